// Undo and Redo as a dealer meets them in the main window: the Edit menu's
// texts and enabled states, the keys and toolbar buttons, the star of unsaved
// changes in the caption, and the tree and the form showing the profile as
// the step left it.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/MainFrame.h"
#include "app/TarnCPSDoc.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "support/MainFrameFixture.h"
#include "views/BaseView.h"
#include "views/TarnCPSTreeView.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QUuid>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

QString TemplatePath(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

const char *const kDisplay = "ZR4480 UHF 16CH Display (ZUD51610)";
const char *const kRotary = "ZR4400 UHF 4CH Rotary (ZUR50420)";
constexpr int kChannelName = 1085; // the channel form's name field

class EditHistoryTest : public MainFrameFixture
{
protected:
    // A profile window of the template, saved under a file name of its own.
    CDocumentWindow *OpenSaved(const char *templateName)
    {
        const QString path = dir.filePath(QStringLiteral("customer.ra9"));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TemplatePath(templateName), path));
        CDocumentWindow *window = frame->Documents().OpenDocumentFile(path);
        EXPECT_TRUE(window);
        return window;
    }

    // What the Edit menu shows for a command: its text, "(off)" when disabled.
    QString Item(int command) const
    {
        const QAction *action = frame->Action(command);
        return action->text().remove(QLatin1Char('&')) + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    std::string Caption() const { return frame->windowHandle()->title().toStdString(); }
    std::string CaptionOf(const CDocumentWindow *window, bool modified) const
    {
        return (kAppName + QStringLiteral(" - [") + window->Document().Title() + (modified ? QStringLiteral("*]") : QStringLiteral("]")))
            .toStdString();
    }
    void Press(QKeyCombination keys)
    {
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
        QApplication::processEvents();
    }

    static QTreeWidgetItem *ChannelNode(CTarnCPSTreeView *tree, int position)
    {
        const QList<QTreeWidgetItem *> found =
            tree->findItems(LoadString(Msg::TreeChannels), Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.front()->child(position) : nullptr;
    }
    QLineEdit *NameField(CDocumentWindow *window) const
    {
        auto *form = qobject_cast<CBaseView *>(window->Frame().Form());
        return form ? qobject_cast<QLineEdit *>(form->Control(kChannelName)) : nullptr;
    }

};

TEST_F(EditHistoryTest, TheEditMenuNamesTheStepAndTheCaptionFollowsTheSavedState)
{
    EXPECT_EQ(Item(Cmd::EditUndo), QStringLiteral("Undo (off)")) << "no profile window";
    CDocumentWindow *window = OpenSaved(kDisplay);
    ASSERT_TRUE(window);
    CProfileDocument &profile = window->Document().Profile();
    window->Frame().Tree()->setFocus();
    EXPECT_EQ(Item(Cmd::EditUndo), QStringLiteral("Undo (off)"));
    EXPECT_EQ(Item(Cmd::EditRedo), QStringLiteral("Redo (off)"));

    ASSERT_EQ(profile.RenameChannel(2, QStringLiteral("YARD")).status, EditStatus::Stored);
    EXPECT_EQ(Item(Cmd::EditUndo), QStringLiteral("Undo Rename Channel"));
    EXPECT_EQ(Caption(), CaptionOf(window, true));

    Press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(Item(Cmd::EditUndo), QStringLiteral("Undo (off)"));
    EXPECT_EQ(Item(Cmd::EditRedo), QStringLiteral("Redo Rename Channel"));
    EXPECT_FALSE(profile.IsModified());
    EXPECT_EQ(Caption(), CaptionOf(window, false)) << "back at the saved profile";
    EXPECT_EQ(window->windowTitle(), window->Document().Title() + QStringLiteral("[*]"));
    EXPECT_FALSE(window->isWindowModified());

    // Both redo keys make the step again.
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}) {
        SCOPED_TRACE(QKeySequence(keys).toString().toStdString());
        Press(keys);
        EXPECT_EQ(Item(Cmd::EditUndo), QStringLiteral("Undo Rename Channel"));
        EXPECT_EQ(Item(Cmd::EditRedo), QStringLiteral("Redo (off)"));
        EXPECT_EQ(Caption(), CaptionOf(window, true));
        EXPECT_TRUE(window->isWindowModified());
        Press(Qt::CTRL | Qt::Key_Z);
    }

    // A new edit after an undo leaves nothing to redo.
    ASSERT_EQ(profile.WriteAttribute(profile.Element(QStringLiteral("setting")), QStringLiteral("timeoutTimer"), 120).status,
              EditStatus::Stored);
    EXPECT_EQ(Item(Cmd::EditUndo), QStringLiteral("Undo Edit General Settings"));
    EXPECT_EQ(Item(Cmd::EditRedo), QStringLiteral("Redo (off)"));

    // The toolbar's buttons follow the commands and carry them out.
    QToolBar *toolbar = frame->ToolBar();
    QAction *undoButton = toolbar->findChild<QAction *>(QStringLiteral("toolbar%1").arg(Cmd::EditUndo));
    QAction *redoButton = toolbar->findChild<QAction *>(QStringLiteral("toolbar%1").arg(Cmd::EditRedo));
    ASSERT_TRUE(undoButton && redoButton);
    EXPECT_EQ(undoButton->toolTip(), QStringLiteral("Undo Edit General Settings"));
    EXPECT_FALSE(redoButton->isEnabled());
    undoButton->trigger();
    EXPECT_FALSE(undoButton->isEnabled());
    EXPECT_TRUE(redoButton->isEnabled());
    EXPECT_EQ(redoButton->toolTip(), QStringLiteral("Redo Edit General Settings"));
    EXPECT_FALSE(profile.IsModified());
}

// A name typed into the channel form, stored as the focus moves on, and then
// undone from the menu: the form and the tree show the name as it was, and
// the form stays where it was.
TEST_F(EditHistoryTest, TheFormAndTheTreeShowTheUndoneName)
{
    CDocumentWindow *window = OpenSaved(kDisplay);
    ASSERT_TRUE(window);
    CTarnCPSTreeView *tree = window->Frame().Tree();
    QTreeWidgetItem *node = ChannelNode(tree, 2);
    ASSERT_TRUE(node);
    tree->setCurrentItem(node);
    QApplication::processEvents();
    ASSERT_EQ(window->Frame().Form()->Kind(), FormKind::Channel);
    QPointer<CFormView> form = window->Frame().Form();
    QLineEdit *name = NameField(window);
    ASSERT_TRUE(name);
    ASSERT_EQ(name->text(), QStringLiteral("CH03"));

    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("YARD"));
    QTest::keyClick(name, Qt::Key_Tab);
    ASSERT_EQ(ChannelNode(tree, 2)->text(0), QStringLiteral("YARD"));
    frame->Action(Cmd::EditUndo)->trigger();
    EXPECT_EQ(name->text(), QStringLiteral("CH03"));
    EXPECT_EQ(ChannelNode(tree, 2)->text(0), QStringLiteral("CH03"));
    EXPECT_EQ(tree->currentItem(), ChannelNode(tree, 2)) << "the channel stays selected";
    EXPECT_EQ(window->Frame().Form(), form) << "the form read the profile again in its place";
    EXPECT_EQ(Item(Cmd::EditRedo), QStringLiteral("Redo Rename Channel"));

    frame->Action(Cmd::EditRedo)->trigger();
    EXPECT_EQ(name->text(), QStringLiteral("YARD"));
    EXPECT_EQ(ChannelNode(tree, 2)->text(0), QStringLiteral("YARD"));
}

// Undoing the channel just added takes its node away; the selection goes to
// the last channel there is and its form is shown.
TEST_F(EditHistoryTest, UndoingAnAddedChannelSelectsAChannelStillThere)
{
    CDocumentWindow *window = OpenSaved(kRotary);
    ASSERT_TRUE(window);
    CProfileDocument &profile = window->Document().Profile();
    prompt.answer = IDYES; // the template is full: a channel on a preset button goes first
    ASSERT_EQ(profile.DeleteChannel(3).status, EditStatus::Stored);
    prompt.texts.clear();
    CTarnCPSTreeView *tree = window->Frame().Tree();
    tree->setFocus();
    tree->setCurrentItem(ChannelNode(tree, 0)->parent());
    QApplication::processEvents();
    frame->UpdateCommandStates();
    ASSERT_TRUE(frame->Action(Cmd::EditAdd)->isEnabled());
    frame->Action(Cmd::EditAdd)->trigger();
    QApplication::processEvents();
    ASSERT_EQ(ChannelNode(tree, 0)->parent()->childCount(), 4);
    ASSERT_EQ(Item(Cmd::EditUndo), QStringLiteral("Undo Add Channel"));

    frame->Action(Cmd::EditUndo)->trigger();
    EXPECT_EQ(ChannelNode(tree, 0)->parent()->childCount(), 3);
    EXPECT_EQ(tree->currentItem(), ChannelNode(tree, 2));
    ASSERT_TRUE(window->Frame().Form());
    EXPECT_EQ(window->Frame().Form()->Kind(), FormKind::Channel);
    EXPECT_EQ(window->Document().Switcher().GetCurrentPosition(), 2);
    EXPECT_EQ(NameField(window)->text(), QStringLiteral("CH03"));
    EXPECT_EQ(Item(Cmd::EditUndo), QStringLiteral("Undo Delete Channel"));
}

} // namespace
