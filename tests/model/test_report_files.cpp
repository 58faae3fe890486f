// Where reports go: the handout's pictures in a folder of the report's own
// beside it with the report pointing there, files of the user's that are
// never replaced, the program's own report folder made private, and the
// files a report is mailed with.

#include "model/ReportFiles.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a handout's text refers to, as the template writes it.
const QString kHandoutText = QStringLiteral("<img src=\"HandoutHeader.jpg\"/><img src=\"Display.jpg\"/>"
                                            "<img src=\"7.jpg\"/><img src=\"10.jpg\"/><p>Display.jpg</p>");

class ReportFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
    }
    void TearDown() override { CAppContext::Instance().Reset(); }

    static QString Installed(const QString &name) { return ReportFolder() + QLatin1Char('/') + name; }

    ScopedConfig config;
    QTemporaryDir dir;
    CapturingPrompt prompt;
};

TEST_F(ReportFiles, HandoutPicturesGoIntoAFolderOfTheReportsOwn)
{
    const QString path = dir.filePath(QStringLiteral("Customer Handout.htm"));
    QString problem;
    ASSERT_TRUE(WriteReport(path, kHandoutText, ReportPictures{ReportFolder(), true, false}, &problem))
        << qPrintable(problem);

    const QString folder = dir.filePath(QStringLiteral("Customer Handout_files"));
    EXPECT_EQ(PictureFolderOf(path), folder);
    QStringList expected = HandoutPictureNames(true);
    expected.sort();
    QStringList written = QDir(folder).entryList(QDir::Files);
    written.sort();
    EXPECT_EQ(written, expected);
    for (const QString &name : HandoutPictureNames(true))
        EXPECT_EQ(Contents(folder + QLatin1Char('/') + name), Contents(Installed(name))) << qPrintable(name);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Customer Handout.htm")})
        << "nothing beside the report";

    // The report refers to its pictures there, its text otherwise as made.
    EXPECT_EQ(Contents(path),
              ReportFileBytes(QStringLiteral("<img src=\"Customer%20Handout_files/HandoutHeader.jpg\"/>"
                                             "<img src=\"Customer%20Handout_files/Display.jpg\"/>"
                                             "<img src=\"Customer%20Handout_files/7.jpg\"/>"
                                             "<img src=\"Customer%20Handout_files/10.jpg\"/><p>Display.jpg</p>")));
    const QString back
        = PointPicturesAt(QString::fromUtf8(Contents(path).mid(3).chopped(1)), PicturePrefixOf(path), QString());
    EXPECT_EQ(back, kHandoutText);

    // Written again over itself: the pictures are its own.
    EXPECT_TRUE(WriteReport(path, kHandoutText, ReportPictures{ReportFolder(), true, false}, &problem))
        << qPrintable(problem);
}

TEST_F(ReportFiles, TheDetailedReportHasNoPictureFolder)
{
    const QString path = dir.filePath(QStringLiteral("detailed.htm"));
    ASSERT_TRUE(WriteReport(path, QStringLiteral("<p src=\"1.jpg\"/>"), std::nullopt, nullptr));
    EXPECT_EQ(Contents(path), ReportFileBytes(QStringLiteral("<p src=\"1.jpg\"/>")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("detailed_files"))));
}

// The user's own files, beside the report or in a folder of the report's
// name, are never replaced; where the pictures cannot go, nothing is written.
TEST_F(ReportFiles, NothingTheProgramDidNotWriteIsReplaced)
{
    const struct
    {
        const char *name;
        const char *file; // below the folder of the report
        bool folder;      // made as a folder instead of a file
        bool link;        // a link to a file of the user's
        bool refused;
    } rows[] = {
        {"the user's pictures beside the report", "1.jpg", false, false, false},
        {"the user's header beside the report", "HandoutHeader.jpg", false, false, false},
        {"a picture of the user's in the picture folder", "handout_files/1.jpg", false, false, true},
        {"the user's radio picture in the picture folder", "handout_files/Display.jpg", false, false, true},
        {"a link in the picture folder", "handout_files/10.jpg", false, true, true},
        {"a folder of a picture's name", "handout_files/HandoutFooter.jpg", true, false, true},
        {"a file of the picture folder's name", "handout_files", false, false, true},
        {"another file in the picture folder", "handout_files/notes.txt", false, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString users = folder.filePath(QLatin1String(row.file));
        const QByteArray mine("the user's own file");
        if (row.folder) {
            QDir().mkpath(users);
        } else if (row.link) {
            const QString target = WriteFile(folder.filePath(QStringLiteral("elsewhere.jpg")), mine);
            QDir().mkpath(QFileInfo(users).path());
            ASSERT_TRUE(QFile::link(target, users));
        } else {
            WriteFile(users, mine);
        }
        const QString path = folder.filePath(QStringLiteral("handout.htm"));
        QString problem;
        const bool written = WriteReport(path, kHandoutText, ReportPictures{ReportFolder(), true, false}, &problem);
        EXPECT_EQ(written, !row.refused) << qPrintable(problem);
        if (row.refused) {
            EXPECT_TRUE(problem.contains(PictureFolderOf(path))) << qPrintable(problem);
            EXPECT_FALSE(QFileInfo::exists(path)) << "no report without its pictures";
            EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("handout_files/7.jpg"))))
                << "nothing is written";
        } else {
            EXPECT_EQ(Contents(folder.filePath(QStringLiteral("handout_files/7.jpg"))),
                      Contents(Installed(QStringLiteral("7.jpg"))));
        }
        if (!row.folder) {
            EXPECT_EQ(Contents(users), mine);
        }
        EXPECT_EQ(QFileInfo(users).isSymLink(), row.link);
    }
}

// In the program's own report folder a report made again brings the
// installation's pictures, whatever the folder held before.
TEST_F(ReportFiles, TheProgramsOwnFolderIsPrivateAndTakesNewPictures)
{
    const QString folder = dir.filePath(QStringLiteral("cache/tarncps/Report"));
    ASSERT_TRUE(
        WriteReportFile(folder, QStringLiteral("Detailed Report.htm"), QStringLiteral("<p/>"), std::nullopt, prompt));
    // A folder the program makes is the user's alone.
    struct stat status;
    for (const char *made : {"cache", "cache/tarncps", "cache/tarncps/Report"}) {
        ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QLatin1String(made))).constData(), &status), 0) << made;
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }

    WriteFile(folder + QStringLiteral("/Customer Handout_files/1.jpg"), "an older picture");
    const std::optional<WrittenReport> written
        = WriteReportFile(folder, QStringLiteral("Customer Handout.htm"), kHandoutText,
                          ReportPictures{ReportFolder(), false, true}, prompt);
    ASSERT_TRUE(written);
    EXPECT_TRUE(prompt.texts.isEmpty());
    EXPECT_EQ(written->path, folder + QStringLiteral("/Customer Handout.htm"));
    EXPECT_EQ(written->folder, folder);
    EXPECT_EQ(Contents(folder + QStringLiteral("/Customer Handout_files/1.jpg")),
              Contents(Installed(QStringLiteral("1.jpg"))));
    EXPECT_EQ(FindHandoutPictures(PictureFolderOf(written->path), false), HandoutPictureNames(false));

    // Nowhere to write: message 420.
    WriteFile(dir.filePath(QStringLiteral("blocker")), "a file where a folder should be");
    EXPECT_FALSE(WriteReportFile(dir.filePath(QStringLiteral("blocker/Report")), QStringLiteral("Detailed Report.htm"),
                                 QStringLiteral("<p/>"), std::nullopt, prompt));
    EXPECT_EQ(prompt.texts, QStringList{LoadString(Msg::ReportFailed)});
}

TEST_F(ReportFiles, TheMailedFilesAreTheReportAndThePicturesPresent)
{
    const QString path = dir.filePath(QStringLiteral("Customer Handout.htm"));
    ASSERT_TRUE(WriteReport(path, kHandoutText, ReportPictures{ReportFolder(), false, false}, nullptr));
    QFile::remove(PictureFolderOf(path) + QStringLiteral("/Rotary.jpg"));
    const std::optional<QStringList> files = MailAttachments(ReportKind::Handout, path, false);
    ASSERT_TRUE(files);
    // The mailed handout lies among its pictures and refers to them by name,
    // as a mail program lays attachments side by side.
    const QString mailed = PictureFolderOf(path) + QStringLiteral("/Customer Handout.htm");
    EXPECT_EQ(Contents(mailed), ReportFileBytes(kHandoutText));
    QStringList expected{mailed};
    for (const QString &name : HandoutPictureNames(false))
        if (name != QLatin1String("Rotary.jpg"))
            expected << PictureFolderOf(path) + QLatin1Char('/') + name;
    EXPECT_EQ(*files, expected);

    EXPECT_EQ(MailAttachments(ReportKind::Detailed, path, false), QStringList{path});
    for (const QString &name : HandoutPictureNames(false))
        QFile::remove(PictureFolderOf(path) + QLatin1Char('/') + name);
    EXPECT_FALSE(MailAttachments(ReportKind::Handout, path, false)) << "no picture at all";
}

} // namespace
