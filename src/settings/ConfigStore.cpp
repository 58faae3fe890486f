/*
 * Implements the two-level INI store on QSettings. Both paths come from the XDG environment
 * variables. The machine file is the first candidate that exists, and the user file has a fixed
 * path. Every read opens a fresh QSettings on the file and treats a missing file like a missing
 * key. The typed readers convert the QVariant that Read returns. Every write goes to the user file
 * through Write, which first makes sure the store exists, syncs at once, and undoes the change in
 * memory when the save fails. The free accessors at the end map named settings to keys and supply
 * -1 or empty defaults.
 */
#include "settings/ConfigStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace ConfigStore {

namespace {

QString RelativeFile()
{
    return QStringLiteral("%1/%2.conf").arg(QLatin1String(kOrganisation), QLatin1String(kApplication));
}

QStringList MachineFolders()
{
    // The variable is a colon list with empty entries dropped: "/a::/b" gives /a and /b. When it
    // is unset or empty, /etc/xdg is used.
    QStringList folders = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (folders.isEmpty())
        folders << QStringLiteral("/etc/xdg");
    return folders;
}

QString UserFolder()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // When it is unset or empty, the folder is the home directory plus "/.config".
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config");
    return folder;
}

std::optional<QVariant> Read(Level level, const QString &key)
{
    const QString file = level == Level::Machine ? MachineFile() : UserFile();
    // A store that is absent reads exactly like an absent key, so callers need only one check.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return std::nullopt;
    QSettings settings(file, QSettings::IniFormat);
    if (!settings.contains(key))
        return std::nullopt;
    return settings.value(key);
}

bool Write(const QString &key, const QVariant &value)
{
    // The folder and file are created first; when that fails, nothing is written.
    if (!EnsureUserStore())
        return false;
    QSettings settings(UserFile(), QSettings::IniFormat);
    // The old state is captured before setValue so a failed save can be rolled back.
    const bool had = settings.contains(key);
    const QVariant previous = settings.value(key);
    settings.setValue(key, value);
    // Calling sync here makes status() report this write's outcome now rather than at some later
    // flush.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    // Qt keeps a change it could not save in its per-process cache of the
    // file, where every later reader would see it and the next writer would
    // save it. Put back what the file holds, so that a failed write changes
    // nothing.
    if (had)
        settings.setValue(key, previous);
    else
        settings.remove(key);
    return false;
}

} // namespace

QStringList MachineFileCandidates()
{
    QStringList files;
    // Every candidate is listed whether or not it exists, in the same order that MachineFile
    // searches.
    for (const QString &folder : MachineFolders())
        files << folder + QLatin1Char('/') + RelativeFile();
    return files;
}

QString MachineFile()
{
    // The first existing file wins, so a file in an earlier folder hides the same file in later
    // ones.
    for (const QString &folder : MachineFolders()) {
        const QString path = folder + QLatin1Char('/') + RelativeFile();
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QString UserFile()
{
    return UserFolder() + QLatin1Char('/') + RelativeFile();
}

QString ReadString(Level level, const QString &key)
{
    std::optional<QVariant> value = Read(level, key);
    if (!value)
        return QString();
    // An INI value holding a comma reads back as a list; it is still one string.
    QString text = value->typeId() == QMetaType::QStringList ? value->toStringList().join(QStringLiteral(", "))
                                                              : value->toString();
    return text.left(kMaxStringLength);
}

std::optional<int> ReadInt(Level level, const QString &key)
{
    std::optional<QVariant> value = Read(level, key);
    if (!value)
        return std::nullopt;
    bool ok = false;
    // Base 0 accepts prefixes, so "12" gives 12, "0x10" gives 16 and "010" gives 8. Trimming lets
    // " 7 " read as 7, and non-numeric text gives nullopt.
    int number = value->toString().trimmed().toInt(&ok, 0);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QStringList> ReadMultiString(Level level, const QString &key)
{
    std::optional<QVariant> value = Read(level, key);
    if (!value)
        return std::nullopt;
    // A plain string value reads back as a one-element list.
    return value->toStringList();
}

bool HasKey(Level level, const QString &key)
{
    const QString file = level == Level::Machine ? MachineFile() : UserFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return false;
    // The key is treated as a group. The result is true only when some value lies below it:
    // "Language/German" is true when, for example, "Language/German/HelpFileName" exists.
    settings.beginGroup(key);
    return !settings.allKeys().isEmpty();
}

bool WriteString(const QString &key, const QString &value)
{
    return Write(key, value);
}

bool WriteInt(const QString &key, int value)
{
    return Write(key, value);
}

bool WriteMultiString(const QString &key, const QStringList &value)
{
    // A one-element list would be stored as a plain string and an empty list
    // not at all; both read back the same through ReadMultiString.
    return Write(key, value.isEmpty() ? QVariant(QString()) : QVariant(value));
}

bool EnsureUserStore()
{
    const QString file = UserFile();
    // mkpath also succeeds when the folder already exists. Opening ReadWrite creates a missing
    // file without truncating an existing one, and the probe closes when it goes out of scope.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QFile probe(file);
    return probe.open(QIODevice::ReadWrite);
}

} // namespace ConfigStore

using ConfigStore::Level;

QString GetInstallPath()
{
    return ConfigStore::ReadString(Level::Machine, QStringLiteral("InstallPath"));
}

QString GetCurrentLanguage()
{
    return ConfigStore::ReadString(Level::User, QStringLiteral("CurrentLanguage"));
}

bool SetCurrentLanguage(const QString &name)
{
    return ConfigStore::WriteString(QStringLiteral("CurrentLanguage"), name);
}

QString GetDefaultLanguage()
{
    return ConfigStore::ReadString(Level::Machine, QStringLiteral("DefaultLanguage"));
}

int GetShowContextHelp()
{
    // An absent key and a non-integer value both give -1.
    return ConfigStore::ReadInt(Level::User, QStringLiteral("ShowContextHelp")).value_or(-1);
}

bool SetShowContextHelp(int flag)
{
    // Any non-zero flag is stored as 1, so readers see only 0 or 1.
    return ConfigStore::WriteInt(QStringLiteral("ShowContextHelp"), flag != 0 ? 1 : 0);
}

int GetMachineShowContextHelp()
{
    return ConfigStore::ReadInt(Level::Machine, QStringLiteral("ShowContextHelp")).value_or(-1);
}

namespace {

// InstallPath + "/" + the machine value of a language's sub-key.
QString LanguageFilePath(const QString &language, const QString &valueName)
{
    // The result is empty without a language, and also when the machine level names no file.
    // Otherwise it joins the two: install "/opt/app" with "help/de.chm" gives
    // "/opt/app/help/de.chm".
    if (language.isEmpty())
        return QString();
    const QString file =
        ConfigStore::ReadString(Level::Machine, QStringLiteral("Language/%1/%2").arg(language, valueName));
    if (file.isEmpty())
        return QString();
    return GetInstallPath() + QLatin1Char('/') + file;
}

} // namespace

QString GetHelpFilePath(const QString &language)
{
    return LanguageFilePath(language, QStringLiteral("HelpFileName"));
}

QString GetGUIResourcePath()
{
    // Uses the current language stored at the user level.
    return LanguageFilePath(GetCurrentLanguage(), QStringLiteral("GUIResource"));
}
