// The report windows as a dealer uses them: the Report command's dialog, the
// report window with its picture check, print margins, e-mail hand-off
// (through a stand-in xdg-email that records what it was given), Save As and
// Save as PDF.

#include "model/ProfileDocument.h"
#include "model/ReportFiles.h"
#include "model/ReportMaker.h"
#include "reports/ReportDlg.h"
#include "reports/ReportOptionDlg.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "support/PdfInfo.h"
#include "support/TestEnvironment.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

const QString kDisplay = QStringLiteral("ZR4480 UHF 16CH Display (ZUD51610)");
const QString kRotary = QStringLiteral("ZR4400 UHF 4CH Rotary (ZUR50420)");

// A file that cannot be opened reads as empty, so a missing file compares equal to an empty one.
QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ReportWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The installation is copied into the temporary folder, so the tests can check that its
        // report folder gets no report files.
        installation = CopyInstallation(dir.path());
        config.InstallMachineLevel(installation);
        // The dealer texts are stored under English, the language the fixture loads.
        config.WriteUser(QStringLiteral("Language/English/DealerInfoLeft"), QStringLiteral("Radio & Co"));
        config.WriteUser(QStringLiteral("Language/English/DealerInfoMiddle"), QStringLiteral("Open Monday"));
        config.WriteUser(QStringLiteral("Language/English/DealerInfoRight"), QStringLiteral("555 0100"));
        CAppContext::Instance().Reset();
        ASSERT_TRUE(UseLanguage(QStringLiteral("English")));
        ASSERT_TRUE(LoadInstallation());
        // The bin folder is where the xdg-email script is put, ahead of the rest of PATH.
        bin = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        // PATH is kept so TearDown can restore it. TearDown also clears the two variables the
        // script reads, so a later test does not pick them up.
        oldPath = qgetenv("PATH");
    }

    void TearDown() override
    {
        qputenv("PATH", oldPath);
        qunsetenv("TARN_MAIL_ARGS");
        qunsetenv("TARN_MAIL_STATUS");
        CAppContext::Instance().Reset();
    }

    bool Open(const QString &model)
    {
        return document.Open(installation + QStringLiteral("/profiletemplate/") + model + QStringLiteral(".ra9"));
    }

    // A stand-in mail hand-off on the PATH: writes its arguments, one a line,
    // and ends with TARN_MAIL_STATUS.
    QString InstallStandInMail()
    {
        // The script writes each argument on a line of its own to the file named by
        // TARN_MAIL_ARGS. It exits with TARN_MAIL_STATUS, or with 0 when that is unset.
        const QString script = bin + QStringLiteral("/xdg-email");
        WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$TARN_MAIL_ARGS\"\nexit ${TARN_MAIL_STATUS:-0}\n");
        // Without the owner's execute permission the shell could not run the script.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString record = dir.filePath(QStringLiteral("mail-args.txt"));
        qputenv("TARN_MAIL_ARGS", record.toLocal8Bit());
        // Putting bin first makes this script the xdg-email found, before any other on the PATH.
        qputenv("PATH", bin.toLocal8Bit() + ':' + oldPath);
        return record;
    }

    // A folder holding a report file and, in its picture folder, the named
    // pictures of the installation.
    QString ReportFolderWith(const QStringList &pictures, const QString &fileName)
    {
        // Each call makes a new folder, report-1, report-2 and so on, so the rows of a test never
        // share files.
        const QString folder = dir.filePath(QStringLiteral("report-%1").arg(++folders));
        QDir().mkpath(folder);
        WriteFile(folder + QLatin1Char('/') + fileName, ReportFileBytes(QStringLiteral("<html><body><h1>Report</h1></body></html>")));
        const QString pictureFolder = PictureFolderOf(folder + QLatin1Char('/') + fileName);
        QDir().mkpath(pictureFolder);
        for (const QString &name : pictures)
            QFile::copy(ReportFolder() + QLatin1Char('/') + name, pictureFolder + QLatin1Char('/') + name);
        return folder;
    }

    // Members are destroyed in reverse order, so the temporary folder outlives the document and
    // the configuration that refer to it.
    QTemporaryDir dir;
    ScopedConfig config;
    QString installation;
    QString bin;
    QByteArray oldPath;
    int folders = 0;
    CapturingPrompt prompt;
    // The document is built with the prompt, which is declared before it.
    CProfileDocument document{prompt};
};

TEST_F(ReportWindows, TheDialogOffersBothReportsAndShowsTheChosenOne)
{
    ASSERT_TRUE(Open(kDisplay));
    const struct
    {
        int row;
        const char *file;
        const char *heading;
    } rows[] = {{0, "Customer Handout.htm", "Customer Handout"}, {1, "Detailed Report.htm", "Detailed Report"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        // Removing the file first means the exists check at the end proves this pass wrote it.
        QFile::remove(UserReportFolder() + QLatin1Char('/') + QLatin1String(row.file));
        CReportOptionDlg dialog(document.Root());
        bool chose = false, shown = false;
        // The callback runs once the option dialog is modal. The flag is checked after exec to
        // prove that it ran.
        WhenModal<CReportOptionDlg>(
            [&](CReportOptionDlg *options) {
                auto *list = options->findChild<QListWidget *>(QStringLiteral("reportList"));
                // The list offers two entries, the handout first and already chosen.
                ASSERT_EQ(list->count(), 2);
                EXPECT_EQ(list->item(0)->text(), QStringLiteral("Customer Handout"));
                EXPECT_EQ(list->item(1)->text(), QStringLiteral("Detailed Report"));
                EXPECT_EQ(list->currentRow(), 0);
                // The OK button is found by its text from the string table.
                QPushButton *ok = nullptr;
                for (QPushButton *button : options->findChildren<QPushButton *>())
                    if (button->text() == LoadString(Msg::DialogOk))
                        ok = button;
                ASSERT_NE(ok, nullptr);
                EXPECT_TRUE(ok->isEnabled());
                // With no row selected, OK is disabled. Choosing a row enables it again.
                list->clearSelection();
                EXPECT_FALSE(ok->isEnabled()) << "nothing chosen, nothing to make";
                list->setCurrentRow(row.row);
                EXPECT_TRUE(ok->isEnabled());
                // This is registered before OK is clicked, because the click opens the report
                // window modally and would not return until it closes.
                WhenModal<CReportDlg>(
                    [&](CReportDlg *window) {
                        EXPECT_EQ(window->windowTitle(), QStringLiteral("Reports"));
                        const QString text = window->Browser()->toPlainText();
                        EXPECT_TRUE(text.contains(QLatin1String(row.heading)));
                        // No NUL character may appear in the text the browser shows.
                        EXPECT_FALSE(text.contains(QChar(0))) << "the file's closing zero is not shown";
                        // Every picture the report shows is found where it refers to it.
                        int pictures = 0;
                        // Each text fragment is walked. An image fragment carries the picture's
                        // URL in its format, and loadResource gives a null value when no picture
                        // is found there.
                        for (QTextBlock block = window->Browser()->document()->begin(); block.isValid(); block = block.next())
                            for (auto it = block.begin(); !it.atEnd(); ++it)
                                if (it.fragment().charFormat().isImageFormat()) {
                                    const QUrl url(it.fragment().charFormat().toImageFormat().name());
                                    ++pictures;
                                    EXPECT_FALSE(window->Browser()->loadResource(QTextDocument::ImageResource, url).isNull())
                                        << qPrintable(url.toString());
                                }
                        // Only the handout's picture count is bounded. The detailed report may
                        // show none.
                        if (row.row == 0) {
                            EXPECT_GT(pictures, 10);
                        }
                        QStringList buttons;
                        for (QPushButton *button : window->findChildren<QPushButton *>())
                            buttons << button->text();
                        // findChildren lists the buttons in creation order, so the comparison also
                        // fixes their order.
                        EXPECT_EQ(buttons, (QStringList{QStringLiteral("Print Preview"), QStringLiteral("Print"),
                                                        QStringLiteral("E-mail"), QStringLiteral("Save As"),
                                                        QStringLiteral("Save as PDF"), QStringLiteral("Close")}));
                        // Clicking the button named close ends the report window's modal loop,
                        // which lets the click on OK return.
                        window->findChild<QPushButton *>(QStringLiteral("close"))->click();
                    },
                    &shown);
                QTest::mouseClick(ok, Qt::LeftButton);
            },
            &chose);
        // exec blocks until the dialog is closed, so every check in the callbacks has run by the
        // next line.
        dialog.exec();
        EXPECT_TRUE(chose);
        EXPECT_TRUE(shown);
        // The chosen report was written to the user's report folder.
        EXPECT_TRUE(QFile::exists(UserReportFolder() + QLatin1Char('/') + QLatin1String(row.file)));
    }
    // The installation, which every user shares, is never written.
    EXPECT_TRUE(QDir(ReportFolder()).entryList({QStringLiteral("*.htm")}).isEmpty());
    // No subfolder, for pictures or anything else, appears in the installation's report folder
    // either.
    EXPECT_TRUE(QDir(ReportFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(prompt.texts.isEmpty()) << qPrintable(prompt.texts.join(QLatin1Char('|')));
}

TEST_F(ReportWindows, CancelMakesNoReport)
{
    ASSERT_TRUE(Open(kDisplay));
    CReportOptionDlg dialog(document.Root());
    bool ran = false;
    // Rejecting the options makes no report: the user's report folder is not even created.
    WhenModal<CReportOptionDlg>([](CReportOptionDlg *options) { options->reject(); }, &ran);
    dialog.exec();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(QFileInfo::exists(UserReportFolder()));
    EXPECT_TRUE(QDir(ReportFolder()).entryList({QStringLiteral("*.htm")}).isEmpty());
}

// The window prints with the report's margins; the user's own page setup
// comes back when it closes, a value that was absent as an empty text.
TEST_F(ReportWindows, PrintMarginsAreTheReportsOnlyWhileTheWindowIsOpen)
{
    ASSERT_TRUE(Open(kDisplay));
    // Only the left margin has a user value, 0.75. The other three keys are absent before the
    // window opens.
    config.WriteUser(QStringLiteral("PageSetup/margin_left"), QStringLiteral("0.75"));
    CReportOptionDlg options(document.Root());
    bool shown = false;
    WhenModal<CReportDlg>(
        [&](CReportDlg *window) {
            // While the window is open, the printer uses the report's margins in inches, and the
            // user's left-margin setting holds the report's value too.
            const QMarginsF margins = window->Printer().pageLayout().margins(QPageLayout::Inch);
            EXPECT_NEAR(margins.left(), 0.23667, 1e-3);
            EXPECT_NEAR(margins.right(), 0.23667, 1e-3);
            EXPECT_NEAR(margins.top(), 0.16667, 1e-3);
            EXPECT_NEAR(margins.bottom(), 0.16667, 1e-3);
            EXPECT_EQ(config.ReadUser(QStringLiteral("PageSetup/margin_left")).toString(), QStringLiteral("0.23667"));
        },
        &shown);
    EXPECT_TRUE(options.WriteAndShowReport(QStringLiteral("Detailed Report.htm"), QStringLiteral("<p>x</p>"), false));
    EXPECT_TRUE(shown);
    // After the window closes, the user's 0.75 is back.
    EXPECT_EQ(config.ReadUser(QStringLiteral("PageSetup/margin_left")).toString(), QStringLiteral("0.75"));
    for (const char *name : {"margin_right", "margin_top", "margin_bottom"}) {
        const QString key = QStringLiteral("PageSetup/") + QLatin1String(name);
        // The key must exist in the INI file and also read as empty, so a key that was removed
        // would fail the check.
        EXPECT_TRUE(QSettings(config.UserFile(), QSettings::IniFormat).contains(key)) << name;
        EXPECT_EQ(config.ReadUser(key).toString(), QString()) << name;
    }
}

// The handout's pictures are checked when the window opens and mailed with
// it; the detailed report goes alone.
TEST_F(ReportWindows, ThePictureCheckAndTheMailedFilesFollowTheReport)
{
    const QString record = InstallStandInMail();
    // The names of the rotary handout's pictures, in list order.
    const QStringList rotary = HandoutPictureNames(false);
    const struct
    {
        const char *name;
        bool handout;
        bool display;
        // In the first row, mid(0, 2) + mid(3) keeps every name of the rotary list except its
        // third.
        QStringList pictures;
        bool toldAtOpening;
        int mailed; // files handed to the mail program; -1: none, 315 instead
    } rows[] = {
        {"rotary handout without its radio picture", true, false, QStringList(rotary).mid(0, 2) + rotary.mid(3), true, 14},
        {"display handout, every picture", true, true, HandoutPictureNames(true), false, 14},
        {"handout without pictures", true, false, {}, true, -1},
        {"detailed report without pictures", false, false, {}, false, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The prompts and the record are cleared for each row, so nothing left by an earlier row
        // can make this one pass.
        prompt.texts.clear();
        QFile::remove(record);
        const QString fileName = row.handout ? QStringLiteral("Customer Handout.htm") : QStringLiteral("Detailed Report.htm");
        const QString folder = ReportFolderWith(row.pictures, fileName);
        // Building the window runs the picture check. A missing picture is told once, with the
        // reinstall message.
        CReportDlg window(folder + QLatin1Char('/') + fileName, folder, row.handout, row.display);
        EXPECT_EQ(prompt.texts, row.toldAtOpening ? QStringList{LoadString(Msg::ReinstallCps)} : QStringList());
        prompt.texts.clear();

        window.findChild<QPushButton *>(QStringLiteral("email"))->click();
        // For a handout without its pictures, the E-mail button repeats the reinstall message and
        // never runs the script.
        if (row.mailed < 0) {
            EXPECT_EQ(prompt.texts, QStringList{LoadString(Msg::ReinstallCps)});
            EXPECT_FALSE(QFile::exists(record)) << "nothing is handed over";
            continue;
        }
        EXPECT_TRUE(prompt.texts.isEmpty()) << qPrintable(prompt.texts.join(QLatin1Char('|')));
        // The record holds one argument per line. Each value after an --attach is an attached
        // file, and the i + 1 bound keeps a trailing --attach from reading past the end.
        const QStringList arguments = QString::fromUtf8(Contents(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList attached;
        for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
            if (arguments[i] == QLatin1String("--attach"))
                attached << arguments[i + 1];
        ASSERT_EQ(attached.size(), row.mailed) << qPrintable(arguments.join(QLatin1Char(' ')));
        const QString pictureFolder = PictureFolderOf(folder + QLatin1Char('/') + fileName);
        // The report comes first: the handout as a copy among its pictures.
        EXPECT_EQ(attached.front(), (row.handout ? pictureFolder : folder) + QLatin1Char('/') + fileName);
        EXPECT_EQ(Contents(attached.front()), Contents(folder + QLatin1Char('/') + fileName));
        // The pictures follow the report in the row's order: attached[i] is row.pictures[i - 1].
        for (qsizetype i = 1; i < attached.size(); ++i)
            EXPECT_EQ(attached[i], pictureFolder + QLatin1Char('/') + row.pictures[i - 1]) << "pictures in list order";
        EXPECT_FALSE(arguments.contains(QStringLiteral("--subject"))) << "no subject, no recipient";
        EXPECT_TRUE(window.isEnabled()) << "the window takes input again";
    }
}

TEST_F(ReportWindows, WhenNoMailProgramTakesTheReportTheDealerIsTold)
{
    const QString folder = ReportFolderWith({}, QStringLiteral("Detailed Report.htm"));
    const QString page = folder + QStringLiteral("/Detailed Report.htm");
    CReportDlg window(page, folder, false, false);
    auto *email = window.findChild<QPushButton *>(QStringLiteral("email"));

    // With PATH holding only the bin folder, which has no script yet, no mail program is found.
    qputenv("PATH", bin.toLocal8Bit()); // no xdg-email anywhere
    email->click();
    EXPECT_EQ(prompt.texts, QStringList{LoadString(Msg::MapiMissing)});

    prompt.texts.clear();
    InstallStandInMail();
    // Now the script exists but ends with status 3. The one message then names the report's path.
    qputenv("TARN_MAIL_STATUS", "3");
    email->click();
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts.front().contains(QStringLiteral("No mail program took the report")));
    EXPECT_TRUE(prompt.texts.front().contains(page)) << "the dealer can attach it by hand";
}

TEST_F(ReportWindows, SaveAsAndSaveAsPdfWriteWhereTheDealerChooses)
{
    const QString folder = ReportFolderWith(HandoutPictureNames(true), QStringLiteral("Customer Handout.htm"));
    const QString page = folder + QStringLiteral("/Customer Handout.htm");
    CReportDlg window(page, folder, true, true);
    QString answer;
    // The chooser replaces the file dialog and returns answer. An empty answer counts as
    // cancelling.
    window.SetPathChooser([&answer](const QString &, const QString &) { return answer; });
    const QString saved = dir.filePath(QStringLiteral("saved/handout.htm"));
    QDir().mkpath(QFileInfo(saved).absolutePath());

    // The dealer's own files beside the saved report stay as they are; the
    // pictures go into the saved report's own folder, and it refers to them there.
    const QString own = WriteFile(dir.filePath(QStringLiteral("saved/1.jpg")), "the dealer's own picture");
    // After Save As, the picture reference becomes handout_files/1.jpg, while the paragraph text
    // 1.jpg stays as it was: only the src attribute is rewritten.
    WriteFile(page, ReportFileBytes(QStringLiteral("<img src=\"Customer%20Handout_files/1.jpg\"/><p>1.jpg</p>")));
    answer = saved;
    window.findChild<QPushButton *>(QStringLiteral("saveAs"))->click();
    EXPECT_TRUE(prompt.texts.isEmpty()) << qPrintable(prompt.texts.join(QLatin1Char('|')));
    EXPECT_EQ(Contents(saved), ReportFileBytes(QStringLiteral("<img src=\"handout_files/1.jpg\"/><p>1.jpg</p>")));
    // Every handout picture lands in handout_files, byte for byte the same as the installation's
    // copy.
    for (const QString &picture : HandoutPictureNames(true))
        EXPECT_EQ(Contents(dir.filePath(QStringLiteral("saved/handout_files/")) + picture),
                  Contents(ReportFolder() + QLatin1Char('/') + picture))
            << qPrintable(picture);
    EXPECT_EQ(Contents(own), QByteArray("the dealer's own picture"));

    // A picture folder of that name holding a file of the dealer's: told,
    // and nothing is replaced or written.
    const QString other = dir.filePath(QStringLiteral("saved/other.htm"));
    // A file already in other_files stops the save. There is one message naming that folder,
    // other.htm is not written, and the folder still holds only Display.jpg.
    const QString theirs = WriteFile(dir.filePath(QStringLiteral("saved/other_files/Display.jpg")), "the dealer's");
    answer = other;
    window.findChild<QPushButton *>(QStringLiteral("saveAs"))->click();
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts.front().contains(QStringLiteral("other_files"))) << qPrintable(prompt.texts.front());
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(Contents(theirs), QByteArray("the dealer's"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("saved/other_files"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Display.jpg")});
    prompt.texts.clear();

    answer = dir.filePath(QStringLiteral("saved/handout.pdf"));
    window.findChild<QPushButton *>(QStringLiteral("saveAsPdf"))->click();
    // The saved PDF must read as valid and hold one page.
    const PdfInfo info = ReadPdfInfo(answer);
    EXPECT_TRUE(info.valid);
    EXPECT_EQ(info.pages, 1);

    // Saving onto the shown report itself, or into a missing folder, is told
    // and leaves the report as it was.
    const QByteArray before = Contents(page);
    // Both targets, the shown report itself and a folder that does not exist, each give one
    // message, and the report's bytes stay unchanged.
    for (const QString &target : {page, dir.filePath(QStringLiteral("none/r.htm"))}) {
        prompt.texts.clear();
        answer = target;
        window.findChild<QPushButton *>(QStringLiteral("saveAs"))->click();
        EXPECT_EQ(prompt.texts.size(), 1) << qPrintable(target);
    }
    EXPECT_EQ(Contents(page), before);

    // Cancelling the file dialog writes nothing.
    prompt.texts.clear();
    // Cleared, the answer makes Save as PDF do nothing and prompt nothing.
    answer.clear();
    window.findChild<QPushButton *>(QStringLiteral("saveAsPdf"))->click();
    EXPECT_TRUE(prompt.texts.isEmpty());
}

} // namespace
