// Edit > Copy and Paste on the navigation tree's channels: channels selected
// in one profile window go to the clipboard as a channel list, and Paste on
// the Channels node (or a channel) of another profile adds them after its
// channels in use as one step to undo; a paste that does not fit changes
// nothing and lists why.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "model/ChannelCsv.h"
#include "model/ChannelTable.h"
#include "model/ProfileDocument.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "support/MainFrameFixture.h"
#include "views/BaseView.h"
#include "views/TarnCPSTreeView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>

namespace {

class ChannelCopyPasteTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(LoadTextFile(StagedInstallation() + QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display "
                                                                       "(ZUD51610).ra9"),
                                 templateText));
        // The source uses all 16 channels of the model, the target 14.
        source = Open(QStringLiteral("source.ra9"), templateText);
        target = Open(QStringLiteral("target.ra9"),
                      WithAttribute(templateText, QStringLiteral("numberChannels"), QStringLiteral("14")));
        ASSERT_TRUE(source && target);
        // Names the target does not have yet.
        ASSERT_EQ(source->Document().Profile().RenameChannel(4, QStringLiteral("DOCK")).status, EditStatus::Stored);
        ASSERT_EQ(source->Document().Profile().RenameChannel(6, QStringLiteral("YARD")).status, EditStatus::Stored);
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        MainFrameFixture::TearDown();
    }

    CDocumentWindow *Open(const QString &name, const QString &text)
    {
        return frame->Documents().OpenDocumentFile(WriteFile(dir.filePath(name), text.toUtf8()));
    }

    // The window made active and its tree given the focus, as a click on it does.
    CTarnCPSTreeView *Activate(CDocumentWindow *window)
    {
        frame->MdiArea()->setActiveSubWindow(window);
        CTarnCPSTreeView *tree = window->Frame().Tree();
        tree->setFocus();
        QApplication::processEvents();
        return tree;
    }
    static QTreeWidgetItem *ChannelsNode(CTarnCPSTreeView *tree)
    {
        const QList<QTreeWidgetItem *> found =
            tree->findItems(LoadString(Msg::TreeChannels), Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.front() : nullptr;
    }
    static QStringList ChannelLabels(CTarnCPSTreeView *tree)
    {
        QStringList labels;
        QTreeWidgetItem *channels = ChannelsNode(tree);
        for (int i = 0; channels && i < channels->childCount(); ++i)
            labels << channels->child(i)->text(0);
        return labels;
    }
    // A click on a channel node, with Ctrl to add it to the selection.
    static void Click(CTarnCPSTreeView *tree, int position, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidgetItem *node = ChannelsNode(tree)->child(position);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, tree->visualItemRect(node).center());
        QApplication::processEvents();
    }
    // The name the shown channel form holds.
    static QString FormName(CDocumentWindow *window)
    {
        auto *form = qobject_cast<CBaseView *>(window->Frame().Form());
        auto *name = form ? qobject_cast<QLineEdit *>(form->Control(ChannelFieldOf(ChannelColumn::Name).control))
                          : nullptr;
        return name ? name->text() : QStringLiteral("<no channel form>");
    }
    bool Enabled(int command) const { return frame->Action(command)->isEnabled(); }

    QString templateText;
    CDocumentWindow *source = nullptr;
    CDocumentWindow *target = nullptr;
};

TEST_F(ChannelCopyPasteTest, TwoChannelsCopiedArePastedIntoAnotherProfileAsOneStep)
{
    CTarnCPSTreeView *from = Activate(source);
    Click(from, 4);
    Click(from, 6, Qt::ControlModifier);
    EXPECT_EQ(from->SelectedChannels(), (std::vector<int>{4, 6}));
    ASSERT_TRUE(Enabled(Cmd::EditCopy));
    frame->Action(Cmd::EditCopy)->trigger();

    // Plain text for a spreadsheet, and the same list under the private type.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    const QString expected = ChannelListText(source->Document().Profile().Root(), {4, 6});
    EXPECT_EQ(data->text(), expected);
    EXPECT_EQ(QString::fromUtf8(data->data(QLatin1String(CMainFrame::kChannelsMimeType))), expected);
    EXPECT_EQ(expected.count(QStringLiteral("\r\n")), 3) << "the headings and two channels";

    CProfileDocument &profile = target->Document().Profile();
    const QString before = profile.Model().ProfileText();
    CTarnCPSTreeView *to = Activate(target);
    to->setCurrentItem(ChannelsNode(to));
    QApplication::processEvents();
    ASSERT_TRUE(Enabled(Cmd::EditPaste));
    frame->Action(Cmd::EditPaste)->trigger();

    const QStringList labels = ChannelLabels(to);
    ASSERT_EQ(labels.size(), 16);
    EXPECT_EQ(labels.mid(14), (QStringList{QStringLiteral("DOCK"), QStringLiteral("YARD")}));
    EXPECT_EQ(to->SelectedChannels(), (std::vector<int>{14, 15})) << "the pasted channels are selected";
    EXPECT_EQ(FormName(target), QStringLiteral("DOCK")) << "the form shows the first of them";
    Click(to, 15);
    EXPECT_EQ(FormName(target), QStringLiteral("YARD"));
    // Their settings came along: the target's list of them is the copied one.
    EXPECT_EQ(ChannelListText(profile.Root(), {14, 15}), expected);

    EXPECT_EQ(frame->Action(Cmd::EditUndo)->text().remove(QLatin1Char('&')),
              QStringLiteral("Undo ") + LoadString(Msg::StepPasteChannels));
    frame->Action(Cmd::EditUndo)->trigger();
    EXPECT_EQ(ChannelLabels(to).size(), 14);
    EXPECT_EQ(profile.Model().ProfileText(), before);
    EXPECT_FALSE(Enabled(Cmd::EditUndo)) << "the paste was one step";
}

TEST_F(ChannelCopyPasteTest, APasteThatDoesNotFitIsRefusedWholeWithItsReasons)
{
    // Two channels from the target pasted into the full source: the first
    // would be the model's seventeenth channel.
    CTarnCPSTreeView *from = Activate(target);
    Click(from, 0);
    Click(from, 1, Qt::ControlModifier);
    frame->Action(Cmd::EditCopy)->trigger();

    CProfileDocument &profile = source->Document().Profile();
    const QString before = profile.Model().ProfileText();
    const bool undoBefore = profile.CanUndo();
    CTarnCPSTreeView *to = Activate(source);
    Click(to, 2); // Paste on a channel adds after the channels in use as well
    ASSERT_TRUE(Enabled(Cmd::EditPaste));
    frame->Action(Cmd::EditPaste)->trigger();

    ASSERT_EQ(prompt.texts.size(), 1);
    const QString beyond = FormatText(LoadString(Msg::ChannelListTooManyRows), {QStringLiteral("16")});
    EXPECT_EQ(prompt.texts[0], QStringList({LoadString(Msg::ChannelListNothingPasted),
                                            FormatText(LoadString(Msg::ChannelListRefusalInRow), {QStringLiteral("2"), beyond}),
                                            FormatText(LoadString(Msg::ChannelListRefusalInRow), {QStringLiteral("3"), beyond})})
                                   .join(QLatin1Char('\n')));
    prompt.texts.clear();
    EXPECT_EQ(profile.Model().ProfileText(), before);
    EXPECT_EQ(ChannelLabels(to).size(), 16);
    EXPECT_EQ(profile.CanUndo(), undoBefore) << "no step was added";
}

// Copy follows the selection (channel nodes), Paste the current node and
// the clipboard's content; a text field with the focus keeps both for itself.
TEST_F(ChannelCopyPasteTest, CopyAndPasteFollowTheSelectionAndTheClipboard)
{
    CTarnCPSTreeView *tree = Activate(target);
    QTreeWidgetItem *general = tree->findItems(LoadString(Msg::TreeGeneralSettings), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_TRUE(general);
    tree->setCurrentItem(general);
    QApplication::processEvents();
    EXPECT_FALSE(Enabled(Cmd::EditCopy)) << "no channel selected";
    EXPECT_FALSE(Enabled(Cmd::EditPaste));

    Click(tree, 3);
    EXPECT_TRUE(Enabled(Cmd::EditCopy));
    EXPECT_FALSE(Enabled(Cmd::EditPaste)) << "the clipboard is empty";
    QGuiApplication::clipboard()->setText(ChannelListText(target->Document().Profile().Root(), {3}));
    QApplication::processEvents();
    EXPECT_FALSE(Enabled(Cmd::EditPaste)) << "plain text is no copied channel";

    // Ctrl+C in the tree is Edit > Copy, not the tree's copy of a label.
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QLatin1String(CMainFrame::kChannelsMimeType)));
    EXPECT_TRUE(Enabled(Cmd::EditPaste));
    tree->setCurrentItem(general);
    QApplication::processEvents();
    EXPECT_FALSE(Enabled(Cmd::EditPaste)) << "General Settings takes no channels";
    EXPECT_FALSE(Enabled(Cmd::EditCopy));

    // In the channel form's name field, Copy and Paste are the field's.
    Click(tree, 3);
    auto *form = qobject_cast<CBaseView *>(target->Frame().Form());
    ASSERT_TRUE(form);
    auto *name = qobject_cast<QLineEdit *>(form->Control(ChannelFieldOf(ChannelColumn::Name).control));
    ASSERT_TRUE(name);
    name->setFocus();
    name->deselect();
    QApplication::processEvents();
    EXPECT_FALSE(Enabled(Cmd::EditCopy)) << "no text selected in the field";
    EXPECT_TRUE(Enabled(Cmd::EditPaste)) << "the clipboard holds text";
    name->selectAll();
    QApplication::processEvents();
    frame->Action(Cmd::EditCopy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), name->text());
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(QLatin1String(CMainFrame::kChannelsMimeType)));
}

} // namespace
