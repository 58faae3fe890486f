// File > Compare With File...: the differences of the active profile from a
// profile file in a window grouped by the tree's nodes; choosing a line
// shows its node and form in the profile window.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/CompareWindow.h"
#include "model/ChannelTable.h"
#include "model/ProfileDocument.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "support/MainFrameFixture.h"
#include "views/BaseView.h"
#include "views/FormView.h"
#include "views/TarnCPSTreeView.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Each test opens a copy of the display template; `path` keeps that copy's path, so a test can
// compare the profile with the very file it was opened from.
class CompareWindowTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        QString text;
        ASSERT_TRUE(LoadTextFile(StagedInstallation() + QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display "
                                                                       "(ZUD51610).ra9"),
                                 text));
        path = WriteFile(dir.filePath(QStringLiteral("shop.ra9")), text.toUtf8());
        window = frame->Documents().OpenDocumentFile(path);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        CMainFrame::SetCompareDialog({});
        // A compare window still open is closed before the frame's own teardown runs.
        if (frame->CompareWindow())
            frame->CompareWindow()->close();
        MainFrameFixture::TearDown();
    }

    // Compare With File... with `file` as the dialog's answer.
    CCompareWindow *CompareWith(const QString &file)
    {
        // The static hook answers `file` whatever it is asked; TearDown empties it again.
        CMainFrame::SetCompareDialog([file](const QString &) { return file; });
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a helper that returns a
        // pointer; a refused file then yields null from CompareWindow().
        EXPECT_TRUE(frame->Action(Cmd::FileCompareFile)->isEnabled());
        frame->Action(Cmd::FileCompareFile)->trigger();
        // Events queued by the trigger are processed once before the window is fetched.
        QApplication::processEvents();
        return frame->CompareWindow();
    }
    // The window's lines as "node|line".
    static QStringList Lines(const CCompareWindow &compare)
    {
        // Top-level items are the node groups and their children the differences, so a line "Name:
        // A → B" under "YARD (3)" becomes "YARD (3)|Name: A → B"; only column 0 is read.
        QStringList lines;
        const QTreeWidget *list = compare.List();
        for (int g = 0; g < list->topLevelItemCount(); ++g)
            for (int l = 0; l < list->topLevelItem(g)->childCount(); ++l)
                lines << list->topLevelItem(g)->text(0) + QLatin1Char('|') + list->topLevelItem(g)->child(l)->text(0);
        return lines;
    }
    QTreeWidgetItem *Group(const CCompareWindow &compare, const QString &label) const
    {
        // findItems without MatchRecursive searches top-level items only, so only group labels can
        // match; no match or several matches give null.
        const QList<QTreeWidgetItem *> found = compare.List()->findItems(label, Qt::MatchExactly);
        return found.size() == 1 ? found.front() : nullptr;
    }
    CProfileDocument &Profile() { return window->Document().Profile(); }

    QString path;
    CDocumentWindow *window = nullptr;
};

TEST_F(CompareWindowTest, TheEditsAreListedByNodeAndALineShowsItsNodesForm)
{
    // The open profile edited; the file is as it was.
    ASSERT_EQ(Profile().RenameChannel(2, QStringLiteral("YARD")).status, EditStatus::Stored);
    // timeoutTimer becomes 120 in the open profile while the file keeps its value, so the line
    // reads "120 → 60": the profile's value comes first, the file's second.
    ASSERT_EQ(Profile().WriteAttribute(Profile().Element(QStringLiteral("setting")), QStringLiteral("timeoutTimer"), 120).status,
              EditStatus::Stored);
    CCompareWindow *compare = CompareWith(path);
    ASSERT_TRUE(compare);
    EXPECT_TRUE(compare->isVisible());
    EXPECT_EQ(compare->windowTitle(),
              FormatText(LoadString(Msg::CompareTitle), {window->Document().Title(), QStringLiteral("shop.ra9")}));

    // One line per difference, under its node, in the tree's order.
    EXPECT_EQ(compare->Summary(), FormatText(LoadString(Msg::CompareCount), {QStringLiteral("2")}));
    // The General Settings group comes before the channel's group, and the channel at index 2 is
    // labelled with its new name and its one-based number 3.
    EXPECT_EQ(Lines(*compare), (QStringList{QStringLiteral("General Settings|Transmit Timeout Timer (Sec.): 120 → 60"),
                                            QStringLiteral("YARD (3)|Name: YARD → CH03")}));
    EXPECT_EQ(compare->List()->topLevelItem(1)->child(0)->toolTip(0), QStringLiteral("YARD (3) Name: YARD → CH03"));

    // A channel's line: the channel's node and its form.
    CTarnCPSTreeView *tree = window->Frame().Tree();
    compare->List()->setCurrentItem(compare->List()->topLevelItem(1)->child(0));
    // Processing events lets the selection reach the profile window before the tree and the form
    // are checked.
    QApplication::processEvents();
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("YARD"));
    ASSERT_TRUE(window->Frame().Form());
    EXPECT_EQ(window->Frame().Form()->Kind(), FormKind::Channel);
    auto *form = qobject_cast<CBaseView *>(window->Frame().Form());
    ASSERT_TRUE(form);
    // The name field is found through the control that the channel table's Name column names.
    auto *nameField = qobject_cast<QLineEdit *>(form->Control(ChannelFieldOf(ChannelColumn::Name).control));
    ASSERT_TRUE(nameField);
    EXPECT_EQ(nameField->text(), QStringLiteral("YARD"));

    // The General Settings node chosen: its form.
    compare->List()->setCurrentItem(compare->List()->topLevelItem(0));
    QApplication::processEvents();
    EXPECT_EQ(tree->currentItem()->text(0), LoadString(Msg::TreeGeneralSettings));
    EXPECT_EQ(window->Frame().Form()->Kind(), FormKind::GeneralSettings);
}

TEST_F(CompareWindowTest, AnEqualFileShowsNoDifferences)
{
    // The unedited profile compared with its own file gives the no-differences summary, an empty
    // list and a hidden list widget.
    CCompareWindow *compare = CompareWith(path);
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->Summary(), LoadString(Msg::CompareNoDifferences));
    EXPECT_EQ(compare->List()->topLevelItemCount(), 0);
    EXPECT_FALSE(compare->List()->isVisible());
}

TEST_F(CompareWindowTest, AFileThatIsNoProfileIsRefusedAsOpenRefusesIt)
{
    // The .ra9 name is kept, so the refusal must come from the content, with the reason File >
    // Open would give.
    const QString notProfile = WriteFile(dir.filePath(QStringLiteral("notes.ra9")), QByteArray("not a profile\n"));
    EXPECT_EQ(CompareWith(notProfile), nullptr);
    EXPECT_EQ(prompt.texts.size(), 1) << "the reason is told once";
    // The one expected message is removed once it has been counted.
    prompt.texts.clear();
    EXPECT_FALSE(Profile().IsModified());
}

TEST_F(CompareWindowTest, AChannelOnlyOneSideHasSelectsTheChannelsNode)
{
    // A channel the open profile lacks: the file has 16, the profile 15.
    prompt.answer = IDYES;
    // Deleting the sixteenth channel asks a question, answered Yes by the prompt set just before;
    // that question's text is then dropped.
    ASSERT_EQ(Profile().DeleteChannel(15).status, EditStatus::Stored);
    prompt.texts.clear();
    CCompareWindow *compare = CompareWith(path);
    ASSERT_TRUE(compare);
    ASSERT_GE(compare->List()->topLevelItemCount(), 1);
    // The last group is taken to hold the missing channel's difference; choosing it shows the
    // Channels node and form, since the profile has no node for that channel.
    compare->List()->setCurrentItem(compare->List()->topLevelItem(compare->List()->topLevelItemCount() - 1));
    QApplication::processEvents();
    EXPECT_EQ(window->Frame().Tree()->currentItem()->text(0), LoadString(Msg::TreeChannels));
    EXPECT_EQ(window->Frame().Form()->Kind(), FormKind::Channels);
}

} // namespace
