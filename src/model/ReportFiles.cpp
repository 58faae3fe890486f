/*
 * Writes report HTML files and their handout pictures, and prepares the files mailed with a
 * report. WriteReport first has PlanPictures read every source picture and compare it with any
 * file already at its target, so a clash refuses before any picture is written; it then makes the
 * folder, writes the pictures and writes the report with its picture references moved from bare
 * names to the picture folder. MailAttachments does the reverse: it writes a copy of the handout
 * into that folder that refers to the pictures by their names alone. HandoutPictureNames and
 * PictureFolderOf give the names and folder layout that every function here relies on.
 */
#include "model/ReportFiles.h"

#include "settings/MessageIds.h"
#include "settings/PrivateFiles.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

// No handout picture is near this size; a larger file is not one of them.
constexpr qint64 kLargestPicture = 4 * 1024 * 1024;

// A regular file's bytes (never through a link); nothing for anything else.
std::optional<QByteArray> ReadPicture(const QString &path)
{
    const QFileInfo info(path);
    // A link is refused even when it points at a regular file, because isFile follows links. The
    // size is checked before opening, so an oversized file is never read.
    if (info.isSymLink() || !info.isFile() || info.size() > kLargestPicture)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The read is capped at one byte over the limit, so a file that grows after the size check
    // still yields a bounded buffer.
    return file.read(kLargestPicture + 1);
}

// Always false, so a caller can refuse and return in one statement; the problem text is set only
// when the caller asked for it.
bool Refuse(QString *problem, const QString &text)
{
    if (problem)
        *problem = text;
    return false;
}

// The pictures to write: name and bytes, those already in place left out.
struct PlannedPicture
{
    QString target;
    QByteArray bytes;
};

bool PlanPictures(const QString &folder, const ReportPictures &pictures, std::vector<PlannedPicture> &planned,
                  QString *problem)
{
    const QFileInfo folderInfo(folder);
    // A missing folder passes, because WriteReport creates it later. A file, or a link in place of
    // the folder, refuses the whole write.
    if (folderInfo.exists() && (!folderInfo.isDir() || folderInfo.isSymLink()))
        return Refuse(problem, QStringLiteral("%1 is not a folder; the report's pictures would go there").arg(folder));
    for (const QString &name : HandoutPictureNames(pictures.displayModel)) {
        const std::optional<QByteArray> picture = ReadPicture(pictures.from + QLatin1Char('/') + name);
        // A picture that the source folder lacks or cannot give is left out, not treated as an
        // error.
        if (!picture)
            continue;
        const QString target = folder + QLatin1Char('/') + name;
        const QFileInfo existing(target);
        // exists() follows links, so a dangling link is caught only by isSymLink. ReadPicture
        // gives nothing for a link, so a link at the target never matches and counts as a foreign
        // file.
        if (existing.exists() || existing.isSymLink()) {
            const std::optional<QByteArray> present = ReadPicture(target);
            // The same bytes are already in place, so the picture is not planned and that file is
            // not rewritten.
            if (present == picture)
                continue;
            // In the program's own folder a picture with other bytes is planned and overwritten.
            // Anywhere else the whole write refuses.
            if (!pictures.ownFolder)
                return Refuse(problem, QStringLiteral("%1 holds %2, which is not the report's picture; it is left "
                                                      "as it is (give the report another name)")
                                           .arg(folder, name));
        }
        planned.push_back({target, *picture});
    }
    return true;
}

} // namespace

QString UserReportFolder()
{
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // With no cache location, the report folder falls back to below the temporary folder.
    if (cache.isEmpty())
        cache = QDir::tempPath();
    return cache + QStringLiteral("/tarncps/Report");
}

QStringList HandoutPictureNames(bool displayModel)
{
    QStringList names{QStringLiteral("HandoutHeader.jpg"), QStringLiteral("HandoutFooter.jpg"),
                      displayModel ? QStringLiteral("Display.jpg") : QStringLiteral("Rotary.jpg")};
    // For example, the display model gets 13 names (header, footer, Display.jpg, then 1.jpg to
    // 10.jpg), and the rotary model gets 14 (Rotary.jpg and 1.jpg to 11.jpg).
    const int controls = displayModel ? 10 : 11;
    for (int number = 1; number <= controls; ++number)
        names << QStringLiteral("%1.jpg").arg(number);
    return names;
}

QString PictureFolderOf(const QString &reportPath)
{
    const QFileInfo report(reportPath);
    // For example, "/r/handout.htm" gives "/r/handout_files". completeBaseName drops only the last
    // suffix, so "/r/a.b.htm" gives "/r/a.b_files".
    return report.path() + QLatin1Char('/') + report.completeBaseName() + QStringLiteral("_files");
}

QString PicturePrefixOf(const QString &reportPath)
{
    // The folder name is percent-encoded so that it is a valid relative URL. For example,
    // "Customer Handout_files" becomes "Customer%20Handout_files/".
    return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(PictureFolderOf(reportPath)).fileName()))
           + QLatin1Char('/');
}

QString PointPicturesAt(QString html, const QString &from, const QString &to)
{
    // The rotary names plus Display.jpg cover the pictures of both models, so a report of either
    // model has its references moved.
    QStringList names = HandoutPictureNames(false);
    names << QStringLiteral("Display.jpg");
    for (const QString &name : names)
        html.replace(QStringLiteral("src=\"%1%2\"").arg(from, name), QStringLiteral("src=\"%1%2\"").arg(to, name));
    return html;
}

bool WriteReport(const QString &path, const QString &html, const std::optional<ReportPictures> &pictures,
                 QString *problem, FileAccess access)
{
    if (!pictures)
        return WriteFileAtomically(path, ReportFileBytes(html), problem, access);
    const QString folder = PictureFolderOf(path);
    std::vector<PlannedPicture> planned;
    if (!PlanPictures(folder, *pictures, planned, problem))
        return false;
    // The folder is made only when at least one picture is to be written. The report is still
    // rewritten to point into the folder, where earlier pictures may already lie.
    if (!planned.empty() && !QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return Refuse(problem, QStringLiteral("the folder %1 for the report's pictures cannot be made").arg(folder));
    for (const PlannedPicture &picture : planned)
        if (!WriteFileAtomically(picture.target, picture.bytes, problem))
            return false;
    // The template's references are bare picture names (an empty prefix), and they are moved here
    // to the picture folder.
    return WriteFileAtomically(path, ReportFileBytes(PointPicturesAt(html, QString(), PicturePrefixOf(path))), problem,
                               access);
}

std::optional<WrittenReport> WriteReportFile(const QString &folder, const QString &fileName, const QString &html,
                                             const std::optional<ReportPictures> &pictures, CUserPrompt &prompt)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    // The report tells a customer's settings: the folder is the user's alone
    // and the report 0600.
    if (!MakePrivateFolder(folder) || !WriteReport(path, html, pictures, nullptr, FileAccess::Private)) {
        // The same message is given whether the folder or the report failed; the problem text is
        // not asked for.
        prompt.Tell(Msg::ReportFailed);
        return std::nullopt;
    }
    return WrittenReport{path, folder};
}

QStringList FindHandoutPictures(const QString &folder, bool displayModel)
{
    QStringList found;
    for (const QString &name : HandoutPictureNames(displayModel)) {
        QFile picture(folder + QLatin1Char('/') + name);
        // A picture counts as present when it can be opened for reading; its contents are not
        // checked.
        if (picture.open(QIODevice::ReadOnly))
            found << name;
    }
    return found;
}

std::optional<QStringList> MailAttachments(ReportKind kind, const QString &reportPath, bool displayModel)
{
    if (kind == ReportKind::Detailed)
        return QStringList{reportPath};
    const QString folder = PictureFolderOf(reportPath);
    const QStringList pictures = FindHandoutPictures(folder, displayModel);
    if (pictures.isEmpty())
        return std::nullopt;
    QFile report(reportPath);
    if (!report.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The copy takes the report's own file name inside the picture folder, so it lies beside the
    // pictures it names.
    const QString mailed = folder + QLatin1Char('/') + QFileInfo(reportPath).fileName();
    const QString text = ReportTextFromFile(report.readAll());
    // For example, src="handout_files/1.jpg" becomes src="1.jpg" in the copy; the report file
    // itself is left unchanged.
    if (!WriteFileAtomically(mailed, ReportFileBytes(PointPicturesAt(text, PicturePrefixOf(reportPath), QString()))))
        return std::nullopt;
    QStringList files{mailed};
    for (const QString &name : pictures)
        files << folder + QLatin1Char('/') + name;
    return files;
}
