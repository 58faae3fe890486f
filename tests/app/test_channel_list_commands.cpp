// File > Export Channels... and File > Import Channels... in the main window:
// the active profile's plan written as a channel list, a list read into it
// as one step to undo, and a refused list leaving the profile as it was with
// the refusals shown.

#include "app/CommandIds.h"
#include "model/ChannelCsv.h"
#include "model/ProfileDocument.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "settings/XmlDocument.h"
#include "support/MainFrameFixture.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>

namespace {

// Each test works on its own copy of the display template, written into the test folder and opened
// from there, so an import or export touches only that copy.
class ChannelListCommandsTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        QString text;
        ASSERT_TRUE(LoadTextFile(StagedInstallation() + QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display "
                                                                       "(ZUD51610).ra9"),
                                 text));
        const QString path = WriteFile(dir.filePath(QStringLiteral("shop.ra9")), text.toUtf8());
        window = frame->Documents().OpenDocumentFile(path);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // The dialog hook is static on CMainFrame, so it is emptied here; otherwise the next test
        // would inherit this test's answer.
        CMainFrame::SetChannelListDialog({});
        MainFrameFixture::TearDown();
    }

    // Runs a command with `path` as the dialog's answer.
    void Run(int command, const QString &path)
    {
        // The hook ignores the text it is given and answers `path` every time.
        CMainFrame::SetChannelListDialog([path](const QString &) { return path; });
        // A disabled command fails this assertion and leaves Run without triggering anything; the
        // calling test then goes on.
        ASSERT_TRUE(frame->Action(command)->isEnabled());
        frame->Action(command)->trigger();
    }

    CProfileDocument &Profile() { return window->Document().Profile(); }

    CDocumentWindow *window = nullptr;
};

TEST_F(ChannelListCommandsTest, ExportWritesThePlanForTheDealerAlone)
{
    const QString path = dir.filePath(QStringLiteral("plan.csv"));
    Run(Cmd::FileExportChannels, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), ChannelListText(Profile().Root()));
    // The exported file must grant no group read, other read or other write permission; only those
    // three bits are masked.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(ChannelListCommandsTest, ImportIsOneStepToUndo)
{
    const QString before = Profile().Model().ProfileText();
    QString text = ChannelListText(Profile().Root());
    // Renaming the first channel to OFFICE in the text relies on its name field being followed by
    // a comma.
    text.replace(QStringLiteral("CH01,"), QStringLiteral("OFFICE,"));
    const QString path = WriteFile(dir.filePath(QStringLiteral("plan.csv")), text.toUtf8());
    Run(Cmd::FileImportChannels, path);
    EXPECT_EQ(Xml::Attribute(Profile().Channel(0).Node(), "name"), QStringLiteral("OFFICE"));
    EXPECT_TRUE(Profile().IsModified());
    ASSERT_TRUE(frame->Action(Cmd::EditUndo)->isEnabled());
    EXPECT_TRUE(frame->Action(Cmd::EditUndo)->text().contains(LoadString(Msg::StepImportChannels)))
        << frame->Action(Cmd::EditUndo)->text().toStdString();
    // One Undo after the import must bring back the exact profile text captured before it.
    frame->Action(Cmd::EditUndo)->trigger();
    EXPECT_EQ(Profile().Model().ProfileText(), before);
}

TEST_F(ChannelListCommandsTest, ARefusedImportShowsWhereAndWhyAndChangesNothing)
{
    const QString before = Profile().Model().ProfileText();
    QString text = ChannelListText(Profile().Root());
    text.replace(QStringLiteral("CH01,"), QStringLiteral("OFFICE,"));
    // CH02's receive frequency becomes 151.5 MHz, which the expected message says is not
    // supported; the OFFICE rename on the row before it must then not be applied either.
    text.replace(QStringLiteral("CH02,461.050000"), QStringLiteral("CH02,151.500000"));
    const QString path = WriteFile(dir.filePath(QStringLiteral("plan.csv")), text.toUtf8());
    Run(Cmd::FileImportChannels, path);
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.texts[0].startsWith(LoadString(Msg::ChannelListNothingImported))) << prompt.texts[0].toStdString();
    // The refusal names its place: the second channel is expected as row 3, and the receive
    // frequency as column 2.
    EXPECT_TRUE(prompt.texts[0].contains(QStringLiteral("Row 3, column 2 (Receive Frequency (MHz)): ")
                                         + LoadString(Msg::FrequencyNotSupported)))
        << prompt.texts[0].toStdString();
    // The one expected message is removed once it has been checked.
    prompt.texts.clear();
    EXPECT_EQ(Profile().Model().ProfileText(), before);
    // Nothing is stored: no modified flag and no step to undo.
    EXPECT_FALSE(Profile().IsModified());
    EXPECT_FALSE(frame->Action(Cmd::EditUndo)->isEnabled());
}

} // namespace
