#pragma once
// Where a report goes. The desktop program writes the reports it shows into
// the user's own report folder, never into the installation. The handout's
// pictures go into a folder of the report's own beside it, as a browser
// saves a page ("handout.htm" and "handout_files/1.jpg"), and the report
// refers to them there. A file that this program did not write is never
// replaced: a picture folder holding a file of a picture's name with other
// bytes makes the write refuse before anything is written.

#include "model/ReportMaker.h"

#include "settings/UserFiles.h"

#include <QString>
#include <QStringList>
#include <optional>

class CUserPrompt;

// The user's own folder for the reports the desktop program shows (below
// the user's cache folder); made private (0700) when it is created.
QString UserReportFolder();

// The pictures the handout shows, in order: header, footer, the radio, then
// the numbered controls (1 to 11 without display, 1 to 10 with).
QStringList HandoutPictureNames(bool displayModel);
// The folder of a report's pictures: "<folder>/<name without .htm>_files".
QString PictureFolderOf(const QString &reportPath);
// The handout's text with its pictures' references moved from one folder to
// another: each src="<from>NAME" of a handout picture becomes
// src="<to>NAME". A prefix is a folder as a relative URL with its closing
// "/" ("handout_files/"), or empty for pictures beside the report.
QString PointPicturesAt(QString html, const QString &from, const QString &to);
// The prefix under which a report refers to its picture folder.
QString PicturePrefixOf(const QString &reportPath);

// The handout's pictures a report is written with: taken from `from` (the
// installation's Report folder, or the folder of a report already written),
// those of the display or the rotary model. In the program's own report
// folder (`ownFolder`) older pictures are replaced.
struct ReportPictures
{
    QString from;
    bool displayModel = false;
    bool ownFolder = false;
};

// Writes the report file at `path` (the bytes of ReportFileBytes); with
// `pictures`, first the pictures into PictureFolderOf(path), and the report
// pointing at them there. Pictures that `from` lacks are left out. False,
// with `problem` set and nothing written, when the picture folder is no
// folder or holds a file of a picture's name that is not that picture (and
// not the program's own folder); false when a file cannot be written.
// `access` as for WriteFileAtomically: Private makes the report 0600.
bool WriteReport(const QString &path, const QString &html, const std::optional<ReportPictures> &pictures,
                 QString *problem, FileAccess access = FileAccess::Kept);

// Where a report file went.
struct WrittenReport
{
    QString path;   // the file
    QString folder; // the folder that holds it
};
// Writes the report file named `fileName` into `folder` (created private
// when missing), the handout with its pictures from the installation.
// Nothing, after message 420, when it cannot be written.
std::optional<WrittenReport> WriteReportFile(const QString &folder, const QString &fileName, const QString &html,
                                             const std::optional<ReportPictures> &pictures, CUserPrompt &prompt);

// The names of the handout's pictures present (readable) in `folder`, in
// list order.
QStringList FindHandoutPictures(const QString &folder, bool displayModel);
// The files that go with a report sent by e-mail, as full paths: the
// detailed report alone; for the handout, a copy of it that refers to its
// pictures by their names alone, written into its picture folder (a mail
// program lays attachments side by side), then every picture present there.
// Nothing for a handout whose folder holds none of its pictures, or whose
// copy cannot be written.
std::optional<QStringList> MailAttachments(ReportKind kind, const QString &reportPath, bool displayModel);
