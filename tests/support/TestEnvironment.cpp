/*
 * Shared test support: ScopedConfig points the XDG variables at a temporary root and restores them
 * when it goes, and writes the machine and user configuration there as QSettings INI files. The
 * installation helpers copy the staged folder and rewrite profile text. CapturingPrompt makes
 * itself the program's prompt and records messages instead of showing them.
 * ProfileTestInstallation combines these: it copies the installation, swaps in the schema, writes
 * the machine configuration and reloads CAppContext from it.
 */
#include "support/TestEnvironment.h"
#include "settings/AppContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

#include <atomic>

// The old values are read in the initializer list, before the body sets anything, so the
// destructor can put them back. qgetenv gives a null array for an unset variable.
ScopedConfig::ScopedConfig()
    : m_oldDirs(qgetenv("XDG_CONFIG_DIRS"))
    , m_oldHome(qgetenv("XDG_CONFIG_HOME"))
    , m_oldData(qgetenv("XDG_DATA_HOME"))
    , m_oldRuntime(qgetenv("XDG_RUNTIME_DIR"))
    , m_oldCache(qgetenv("XDG_CACHE_HOME"))
{
    QDir(m_root.path()).mkpath(QStringLiteral("machine"));
    QDir(m_root.path()).mkpath(QStringLiteral("user"));
    QDir(m_root.path()).mkpath(QStringLiteral("data"));
    QDir(m_root.path()).mkpath(QStringLiteral("runtime"));
    // The runtime folder is limited to its owner (0700), as the XDG base directory rules require
    // of a runtime folder.
    QFile::setPermissions(RuntimeHome(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_DIRS", (m_root.path() + QStringLiteral("/machine")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_root.path() + QStringLiteral("/user")).toUtf8());
    qputenv("XDG_DATA_HOME", DataHome().toUtf8());
    qputenv("XDG_RUNTIME_DIR", RuntimeHome().toUtf8());
    qputenv("XDG_CACHE_HOME", CacheHome().toUtf8());
}

ScopedConfig::~ScopedConfig()
{
    qputenv("XDG_CONFIG_DIRS", m_oldDirs);
    qputenv("XDG_CONFIG_HOME", m_oldHome);
    qputenv("XDG_DATA_HOME", m_oldData);
    // A variable that was unset before (a null array) is unset again, not set to an empty value.
    if (m_oldCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", m_oldCache);
    if (m_oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
}

QString UniqueTestScope()
{
    // The counter is atomic, so each call in the process gets a new number. For example, the third
    // call in process 4321 ends in "-4321-3".
    static std::atomic<int> serial{0};
    return QStringLiteral("tarncps-test-%1-%2-%3")
        .arg(QLatin1String(TARN_TEST_TAG))
        .arg(QCoreApplication::applicationPid())
        .arg(++serial);
}

QString ScopedConfig::MachineFile() const
{
    return m_root.path() + QStringLiteral("/machine/Velmora/Tarn QX Dealer Asia CPS.conf");
}

QString ScopedConfig::UserFile() const
{
    return m_root.path() + QStringLiteral("/user/Velmora/Tarn QX Dealer Asia CPS.conf");
}

// Each write opens the INI file anew. QSettings writes it back when the object goes at the end of
// the function.
void ScopedConfig::WriteMachine(const QString &key, const QVariant &value)
{
    QSettings settings(MachineFile(), QSettings::IniFormat);
    settings.setValue(key, value);
}

void ScopedConfig::WriteUser(const QString &key, const QVariant &value)
{
    QSettings settings(UserFile(), QSettings::IniFormat);
    settings.setValue(key, value);
}

QVariant ScopedConfig::ReadUser(const QString &key) const
{
    QSettings settings(UserFile(), QSettings::IniFormat);
    return settings.value(key);
}

void ScopedConfig::InstallMachineLevel(const QString &installPath)
{
    WriteMachine(QStringLiteral("InstallPath"), installPath);
    WriteMachine(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
    WriteMachine(QStringLiteral("ShowContextHelp"), 1);
    WriteMachine(QStringLiteral("Language/English/HelpFileName"), QStringLiteral("help/English"));
    WriteMachine(QStringLiteral("Language/German/GUIResource"), QStringLiteral("languages/tarncps_de.qm"));
    WriteMachine(QStringLiteral("Language/German/HelpFileName"), QStringLiteral("help/German"));
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes)
{
    // SIGXFSZ is ignored first, so an oversized write fails with an error instead of ending the
    // process. Only the soft limit is lowered; the hard limit is kept, which lets the destructor
    // raise it again.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    // The limit is restored before the handler, so SIGXFSZ never gets its default action while the
    // low limit holds.
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

QString StagedInstallation()
{
    return QStringLiteral(TARN_STAGE_DIR);
}

QString CopyInstallation(const QString &dir)
{
    const QString source = StagedInstallation();
    const QString target = dir + QStringLiteral("/tarncps");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The relative part is kept. For example, source /s and file /s/a/b.x give target/a/b.x.
        // Only files are listed, so empty folders are not copied.
        const QString copy = target + file.mid(source.size());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::copy(file, copy);
    }
    return target;
}

QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncate means a shorter rewrite leaves no tail of the old text. When the open fails,
    // nothing is written but the path is still returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

CapturingPrompt::CapturingPrompt()
{
    SetAppPrompt(this);
}

CapturingPrompt::~CapturingPrompt()
{
    SetAppPrompt(nullptr);
}

int CapturingPrompt::Show(const QString &text, unsigned)
{
    texts << text;
    return answer;
}

std::optional<QString> CapturingPrompt::AskPassword()
{
    if (passwords.empty())
        return std::nullopt;
    // Each call takes one queued entry. A queued empty optional gives nullopt just as an empty
    // queue does, but it is used up.
    const QString entry = passwords.front().value_or(QString());
    const bool given = passwords.front().has_value();
    passwords.pop_front();
    return given ? std::optional<QString>(entry) : std::nullopt;
}

ProfileTestInstallation::ProfileTestInstallation(const QString &schemaPath)
    : m_path(CopyInstallation(m_dir.path()))
{
    const QString target = m_path + QStringLiteral("/profiletemplate/DataProfile.xsd");
    // The old schema is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(target);
    QFile::copy(schemaPath, target);
    m_config.InstallMachineLevel(m_path);
    CAppContext &context = CAppContext::Instance();
    context.Reset();
    context.Settings().LoadAll();
    context.SetRegionName(context.Settings().GetRegionName());
}

ProfileTestInstallation::~ProfileTestInstallation()
{
    CAppContext::Instance().Reset();
}

QString WithAttribute(QString text, const QString &name, const QString &value, int occurrence)
{
    // The pattern includes the leading whitespace, and the replacement puts back a single space.
    const QRegularExpression attribute(QStringLiteral("\\s%1=\"[^\"]*\"").arg(name));
    QRegularExpressionMatchIterator it = attribute.globalMatch(text);
    // Matches count from 0. For name a in ` a="1" a="2"`, occurrence 1 turns the second match into
    // ` a="v"`.
    for (int i = 0; it.hasNext(); ++i) {
        const QRegularExpressionMatch match = it.next();
        if (i == occurrence)
            return text.replace(match.capturedStart(), match.capturedLength(), QStringLiteral(" %1=\"%2\"").arg(name, value));
    }
    ADD_FAILURE() << "no attribute " << name.toStdString() << " #" << occurrence;
    return text;
}
