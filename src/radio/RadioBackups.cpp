#include "radio/RadioBackups.h"

#include "model/ProfileDocument.h"
#include "settings/PrivateFiles.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <sys/stat.h>

namespace {

const char kTimeFormat[] = "yyyy-MM-dd_HH-mm-ss";
const char kImageSuffix[] = ".img";
const char kProfileSuffix[] = ".ra9";
const char kLastPrune[] = "last-prune";
// An ISO date and time with a zone, and room to spare.
constexpr qint64 kLastPruneMaxBytes = 64;

// Only what the program itself keeps is listed or removed: regular files in
// folders of the backups folder, never anything a link leads to.
constexpr QDir::Filters kRadioFolders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
constexpr QDir::Filters kBackupFiles = QDir::Files | QDir::NoSymLinks;

bool IsRegularFile(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsRealFolder(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A backup is made without anyone to ask: the conversion's messages are
// collected for the error, and every question is answered No.
class CCollectingPrompt : public CUserPrompt
{
public:
    int Show(const QString &text, unsigned style) override
    {
        messages << text;
        const unsigned type = style & MB_TYPEMASK;
        return type == MB_YESNO ? IDNO : type == MB_OK ? IDOK : IDCANCEL;
    }
    std::optional<QString> AskPassword() override { return std::nullopt; }
    QStringList messages;
};

QString ModelText(const VirtualCP &image)
{
    QString model;
    for (int i = 0; i < VirtualCP::kModelCharacterCount; ++i)
        model += QChar(char16_t(image.ModelCharacter(i)));
    for (int i = 0; i < VirtualCP::kModelDigitCount; ++i)
        model += image.ModelDigit(i) <= 9 ? QChar(u'0' + image.ModelDigit(i)) : QChar(u'?');
    return model;
}

// The time in a backup's base name ("2024-05-01_14-03-07" or "...-2").
QDateTime TakenFrom(const QString &baseName)
{
    return QDateTime::fromString(baseName.left(int(qstrlen(kTimeFormat))), QLatin1String(kTimeFormat));
}

void RemoveBackup(const RadioBackup &backup)
{
    for (const QString &path : {backup.imagePath, backup.profilePath})
        if (!path.isEmpty() && IsRegularFile(path))
            QFile::remove(path);
}

} // namespace

CRadioBackups::CRadioBackups(QString folder)
    : m_folder(folder.isEmpty() ? DefaultFolder() : std::move(folder))
{
}

QString CRadioBackups::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tarncps/backups");
}

QString CRadioBackups::SafeName(const QString &serial)
{
    QString name = serial.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("unknown") : name;
}

QString CRadioBackups::RestoreCommand(const RadioBackup &backup)
{
    const auto quoted = [](QString path) {
        path.replace(QLatin1Char('\''), QLatin1String("'\\''"));
        return QLatin1Char('\'') + path + QLatin1Char('\'');
    };
    if (!backup.profilePath.isEmpty())
        return QStringLiteral("tarncps-cli write %1").arg(quoted(backup.profilePath));
    const QString profile = backup.imagePath.chopped(int(qstrlen(kImageSuffix))) + QLatin1String(kProfileSuffix);
    return QStringLiteral("tarncps-cli from-image %1 -o %2 && tarncps-cli write %2")
        .arg(quoted(backup.imagePath), quoted(profile));
}

QString CRadioBackups::LastPrunePath() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(kLastPrune);
}

std::optional<RadioBackup> CRadioBackups::Keep(const VirtualCP &image, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    RadioBackup backup;
    backup.serial = SafeName(QString::fromLatin1(image.GetString(VirtualCP::kSerial)));
    backup.model = ModelText(image);
    // What a radio holds, its password included, is the user's alone.
    const QDir folder(m_folder + QLatin1Char('/') + backup.serial);
    QString problem;
    if (!MakePrivateFolder(m_folder, &problem) || !MakePrivateFolder(folder.path(), &problem))
        return fail(QStringLiteral("The backup folder %1 cannot be made: %2").arg(folder.path(), problem));

    // Seconds are the name; a second backup within one gets a number.
    backup.taken = Now();
    const QString stamp = backup.taken.toString(QLatin1String(kTimeFormat));
    QString base = stamp;
    for (int n = 2; QFile::exists(folder.filePath(base + QLatin1String(kImageSuffix))); ++n)
        base = stamp + QStringLiteral("-%1").arg(n);
    backup.imagePath = folder.filePath(base + QLatin1String(kImageSuffix));
    backup.profilePath = folder.filePath(base + QLatin1String(kProfileSuffix));

    if (!WriteFileAtomically(backup.imagePath, image.Save(), &problem, FileAccess::Private))
        return fail(problem);
    // The image is the backup; the profile is what a person opens and writes
    // back, made as after any read. Without it the image still restores.
    CCollectingPrompt prompt;
    CProfileDocument document(prompt);
    if (!document.NewFromImage(image) || !document.ApplySaveRulesAndWrite(backup.profilePath, FileAccess::Private)) {
        QStringList why = prompt.messages;
        if (!document.LastTrace().isEmpty())
            why << document.LastTrace().trimmed();
        backup.profilePath.clear();
        backup.profileProblem = why.join(QLatin1Char(' '));
    }
    PruneIfDue();
    return backup;
}

QList<RadioBackup> CRadioBackups::List(const QString &serial) const
{
    QList<RadioBackup> backups;
    const QDir root(m_folder);
    if (!IsRealFolder(m_folder))
        return backups;
    const QStringList radios = serial.isEmpty() ? root.entryList(kRadioFolders) : QStringList{SafeName(serial)};
    for (const QString &radio : radios) {
        const QDir folder(root.filePath(radio));
        if (!IsRealFolder(folder.path()))
            continue;
        for (const QString &name : folder.entryList({QLatin1String("*") + QLatin1String(kImageSuffix)}, kBackupFiles)) {
            RadioBackup backup;
            backup.serial = radio;
            const QString base = name.chopped(int(qstrlen(kImageSuffix)));
            backup.taken = TakenFrom(base);
            if (!backup.taken.isValid())
                continue;
            backup.imagePath = folder.filePath(name);
            const QString profile = folder.filePath(base + QLatin1String(kProfileSuffix));
            if (IsRegularFile(profile))
                backup.profilePath = profile;
            VirtualCP image;
            if (const std::optional<QByteArray> bytes = ReadSmallFile(backup.imagePath, VirtualCP::kSize);
                bytes && image.Load(*bytes))
                backup.model = ModelText(image);
            backups << backup;
        }
    }
    // Newest first; within one second the later number first.
    std::sort(backups.begin(), backups.end(), [](const RadioBackup &a, const RadioBackup &b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        if (a.imagePath.size() != b.imagePath.size())
            return a.imagePath.size() > b.imagePath.size();
        return a.imagePath > b.imagePath;
    });
    return backups;
}

int CRadioBackups::PruneIfDue()
{
    // Anything but a small file of our own there counts as no record.
    if (const std::optional<QByteArray> record = ReadSmallFile(LastPrunePath(), kLastPruneMaxBytes)) {
        const QDateTime last = QDateTime::fromString(QString::fromLatin1(*record).trimmed(), Qt::ISODate);
        if (last.isValid() && last.addDays(1) > Now())
            return 0;
    }
    return Prune();
}

int CRadioBackups::Prune()
{
    // A backups folder that is a link, or not ours, is not pruned at all.
    if (!MakePrivateFolder(m_folder))
        return 0;
    const QDateTime now = Now();
    const QDateTime oldest = now.addDays(-kKeptDays);
    int removed = 0;
    QMap<QString, int> seen; // per radio, newest first
    for (const RadioBackup &backup : List()) {
        if (++seen[backup.serial] <= kKeptPerRadio || backup.taken >= oldest)
            continue;
        RemoveBackup(backup);
        ++removed;
    }
    // A write follows a link; whatever else stands at the name is not ours.
    if (QFileInfo(LastPrunePath()).isSymLink() || (QFileInfo::exists(LastPrunePath()) && !IsRegularFile(LastPrunePath())))
        QFile::remove(LastPrunePath());
    WriteFileAtomically(LastPrunePath(), now.toString(Qt::ISODate).toLatin1(), nullptr, FileAccess::Private);
    return removed;
}
