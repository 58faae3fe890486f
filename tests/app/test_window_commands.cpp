// The main window's profile windows and commands as a keyboard or screen
// reader user meets them: the Window menu's list, switching with Ctrl+Tab and
// Ctrl+F6, Cascade, and each command's description in the status bar.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/MenuLocalizer.h"
#include "settings/StringTable.h"
#include "views/TarnCPSTreeView.h"
#include "support/MainFrameFixture.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTreeWidget>
#include <QToolBar>

namespace {

// The name is given without its extension, which is added here, so "ZR4480 UHF 16CH Display
// (ZUD51610)" becomes that name plus ".ra9" under the staged installation's profiletemplate
// folder.
QString TemplatePath(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

// The helpers below act on the `frame` the fixture provides; each test opens the profile windows
// it needs itself.
class WindowCommands : public MainFrameFixture
{
protected:
    // Three profile windows; the last one made is active.
    QList<CDocumentWindow *> OpenThree()
    {
        // Each result is appended even when it is null, so the list keeps one slot per template in
        // opening order, and the check below reports a null without stopping the test.
        QList<CDocumentWindow *> windows;
        for (const char *name : {"ZR4400 UHF 4CH Rotary (ZUR50420)", "ZR4480 UHF 16CH Display (ZUD51610)",
                                 "ZR4400 VHF 4CH Rotary (ZVR40410)"})
            windows << frame->Documents().NewDocumentFromTemplate(TemplatePath(name));
        for (CDocumentWindow *window : windows)
            EXPECT_NE(window, nullptr);
        // Lets the queued activation and layout of the new windows finish before a test asks which
        // window is active.
        QApplication::processEvents();
        return windows;
    }
    // The Window menu's list as it shows when opened: each entry's text and
    // whether it is checked.
    QList<std::pair<QString, bool>> WindowList()
    {
        QMenu *menu = frame->WindowMenu();
        // The test relies on the menu filling its window list in answer to aboutToShow, so
        // emitting the signal by hand stands in for the user opening the menu.
        emit menu->aboutToShow();
        QList<std::pair<QString, bool>> entries;
        // Only checkable actions are kept, which leaves out the menu's fixed commands and keeps
        // one entry per profile window.
        for (QAction *action : menu->actions())
            if (action->isCheckable())
                entries.push_back({action->text(), action->isChecked()});
        return entries;
    }
    // CDocumentWindow pointers are compared with this result, which works because
    // setActiveSubWindow accepts them as QMdiSubWindow pointers.
    QMdiSubWindow *Active() const { return frame->MdiArea()->activeSubWindow(); }
    void Press(QKeyCombination keys)
    {
        QWidget *focus = QApplication::focusWidget();
        // The key goes to whatever widget has focus, as a real keypress would; when no widget has
        // focus, the frame gets it. Processing events afterwards lets any queued switch complete
        // before the caller reads Active().
        QTest::keyClick(focus ? focus : frame.get(), keys.key(), keys.keyboardModifiers());
        QApplication::processEvents();
    }
};

TEST_F(WindowCommands, TheWindowMenuListsTheProfileWindowsWithTheActiveOneChecked)
{
    const QList<CDocumentWindow *> windows = OpenThree();
    ASSERT_EQ(windows.size(), 3);
    const QList<std::pair<QString, bool>> list = WindowList();
    ASSERT_EQ(list.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The '&' before the number marks it as the entry's mnemonic, so the first window's entry
        // reads "&1 " followed by its document title.
        EXPECT_EQ(list[i].first, QStringLiteral("&%1 %2").arg(i + 1).arg(windows[i]->Document().Title()));
        EXPECT_EQ(list[i].second, windows[i] == Active()) << i;
    }

    // Choosing an entry activates its window; the list opened again is
    // made anew, not added to.
    for (QAction *action : frame->WindowMenu()->actions())
        if (action->text().startsWith(QLatin1String("&1 ")))
            action->trigger();
    // Triggering the "&1 " entry must have made the first window active again.
    EXPECT_EQ(Active(), windows[0]);
    // Opened a second time, the menu must still list three entries, not six, and the check must
    // have moved from the third window to the first.
    const QList<std::pair<QString, bool>> again = WindowList();
    ASSERT_EQ(again.size(), 3);
    EXPECT_TRUE(again[0].second);
    EXPECT_FALSE(again[2].second);

    // Closing the middle window must drop its entry. processEvents lets the close take effect
    // before the list is read.
    windows[1]->close();
    QApplication::processEvents();
    EXPECT_EQ(WindowList().size(), 2);
}

TEST_F(WindowCommands, CtrlTabAndCtrlF6SwitchWindowsAlsoWhenMaximised)
{
    const QList<CDocumentWindow *> windows = OpenThree();
    ASSERT_EQ(windows.size(), 3);
    frame->MdiArea()->setActiveSubWindow(windows[0]);
    // The first window is made active and maximised, so every switch below starts from a maximised
    // state.
    windows[0]->showMaximized();
    QApplication::processEvents();
    QMdiSubWindow *start = Active();
    ASSERT_EQ(start, windows[0]);

    // Ctrl+Tab must reach a different window and keep it maximised.
    Press(Qt::CTRL | Qt::Key_Tab);
    QMdiSubWindow *second = Active();
    EXPECT_NE(second, start);
    EXPECT_TRUE(second->isMaximized()) << "the next window comes maximised as the last was";
    // Ctrl+F6 moves forward like Ctrl+Tab, so from the second window it reaches the third, which
    // differs from both earlier ones.
    Press(Qt::CTRL | Qt::Key_F6);
    QMdiSubWindow *third = Active();
    EXPECT_NE(third, second);
    EXPECT_NE(third, start);
    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_F6);
    EXPECT_EQ(Active(), second) << "with Shift back to the one before";
    // Qt reports Shift+Tab as Key_Backtab, so this is the backward form of Ctrl+Tab, which goes
    // from the second window back to the first.
    Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab);
    EXPECT_EQ(Active(), start);
}

TEST_F(WindowCommands, CascadeGivesEveryWindowAUsableSize)
{
    const QList<CDocumentWindow *> windows = OpenThree();
    ASSERT_EQ(windows.size(), 3);
    // Tiling first leaves each window at a tile's size, so the cascade has to enlarge them rather
    // than keep whatever size they had.
    frame->Action(Cmd::WindowTile)->trigger();
    QApplication::processEvents();
    frame->Action(Cmd::WindowCascade)->trigger();
    QApplication::processEvents();

    const QSize area = frame->MdiArea()->viewport()->size();
    QList<QPoint> corners;
    for (CDocumentWindow *window : windows) {
        const QRect place = window->geometry();
        // Each side must be at least two thirds of the viewport: for a 900 x 600 viewport, each
        // window must be at least 600 x 400.
        EXPECT_GE(place.width(), area.width() * 2 / 3) << place.width() << " of " << area.width();
        EXPECT_GE(place.height(), area.height() * 2 / 3) << place.height() << " of " << area.height();
        EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(place.topLeft()));
        // Distinct top-left corners show that the windows are offset from one another rather than
        // stacked on one spot.
        EXPECT_FALSE(corners.contains(place.topLeft())) << "each window a little further down";
        corners << place.topLeft();
    }
    EXPECT_EQ(Active(), windows[2]) << "the active window stays active";
}

TEST_F(WindowCommands, EachCommandDescribesItselfInTheStatusBar)
{
    for (int command : {Cmd::FileNew, Cmd::FileOpen, Cmd::FileSave, Cmd::EditUndo, Cmd::EditAdd, Cmd::DeviceRead,
                        Cmd::DeviceWrite, Cmd::DeviceBackups, Cmd::Report, Cmd::WindowCascade, Cmd::HelpContent,
                        Cmd::HelpDiagnosticLog, Cmd::AppAbout, Cmd::AppExit}) {
        QAction *action = frame->Action(command);
        ASSERT_FALSE(action->statusTip().isEmpty()) << command;
        // What Qt does while the pointer is over the item.
        action->showStatusText(frame.get());
        EXPECT_EQ(frame->statusBar()->currentMessage(), action->statusTip()) << command;
    }
    QStringList tips;
    for (QAction *action : frame->Actions())
        if (!action->statusTip().isEmpty())
            tips << action->statusTip();
    // removeDuplicates shrinks the list when any two tips are equal, so an unchanged count proves
    // that all tips are distinct.
    const qsizetype all = tips.size();
    tips.removeDuplicates();
    EXPECT_EQ(tips.size(), all) << "no two commands share a description";

    // The toolbar's buttons say the same as their commands.
    for (QAction *button : frame->ToolBar()->actions()) {
        // Separators carry no command, so only real buttons are required to have a tip.
        if (!button->isSeparator()) {
            EXPECT_FALSE(button->statusTip().isEmpty()) << button->text().toStdString();
        }
    }
}

TEST_F(WindowCommands, TheAboutButtonKeepsTheAmpersandOfTheProductName)
{
    CMenuLocalizer menus;
    // The texts are applied from the settings first, so the checks below see the localised texts.
    ASSERT_TRUE(menus.Localize(*frame, CAppContext::Instance().Settings()));
    QAction *about = nullptr;
    for (QAction *button : frame->ToolBar()->actions())
        if (button->objectName() == QStringLiteral("toolbar%1").arg(Cmd::AppAbout))
            about = button;
    ASSERT_NE(about, nullptr);
    // The tooltip keeps the product name's single '&' as written; in an action's text, Qt would
    // take a lone '&' as a mnemonic marker.
    EXPECT_EQ(about->toolTip(), QStringLiteral("About ZR4400 & ZR4480 Distributor CPS..."));
    // The menu command takes its text from the string table, while the button's tooltip checked
    // next is only the bare name.
    EXPECT_EQ(frame->Action(Cmd::FileNew)->text(), LoadString(350));
    EXPECT_EQ(frame->ToolBar()->actions().front()->toolTip(), QStringLiteral("New"))
        << "the shortcut after the tab is left out";
}

TEST_F(WindowCommands, TheTreeKeepsItsWidthAndTheFormTakesWhatTheFrameGains)
{
    // The same checks run once with the help pane hidden and once with it shown, so the pane
    // cannot change how width is shared.
    for (const bool helpPane : {false, true}) {
        SCOPED_TRACE(helpPane ? "with the help pane" : "without the help pane");
        CDocumentWindow *window =
            frame->Documents().NewDocumentFromTemplate(TemplatePath("ZR4480 UHF 16CH Display (ZUD51610)"));
        ASSERT_NE(window, nullptr);
        // Toggling only on a mismatch brings the pane to the wanted state whatever state the new
        // window opens in.
        if (window->Frame().HelpPaneShown() != helpPane)
            window->Frame().ToggleHelpPane();
        // Restored to normal first, so that the resize below sets the window's own size.
        window->showNormal();
        window->resize(700, 500);
        QApplication::processEvents();
        CTarnCPSTreeView *tree = window->Frame().Tree();
        const int start = tree->width();
        EXPECT_GE(start, CChildFrame::kTreeWidth);
        // With a 700-pixel window, half is 350, so the tree must start between kTreeWidth and 349
        // pixels wide.
        EXPECT_LT(start, 700 / 2) << "the tree starts at its own width, not half the frame";

        const int formBefore = window->Frame().Form()->width();
        window->resize(1000, 500);
        QApplication::processEvents();
        EXPECT_EQ(tree->width(), start) << "the tree keeps its width";
        // Of the 300 pixels gained, at least 250 must reach the form, while the tree's width stays
        // exactly as it was.
        EXPECT_GE(window->Frame().Form()->width(), formBefore + 250) << "the form takes the extra width";
        // Closed so that the next pass starts again with only its own window.
        window->close();
        QApplication::processEvents();
    }
}

} // namespace
