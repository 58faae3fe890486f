/*
 * Builds the application's main window. It makes one QAction per command, kept in m_actions by
 * command number and shared by the menus, the toolbar proxies and the status-tip table. It hosts
 * an MDI area whose profile windows CDocumentManager handles, and a status bar with cable and lock
 * panes. The constructor's order matters: actions before menus, menus before window switching,
 * status tips before the toolbar copies them, and toggle connections before the checks that fire
 * them. Cable reports drive the command states, and Shutdown stops the transfer runner and the
 * cable monitor once, whether the window closes or is destroyed.
 */
#include "app/MainFrame.h"
#include "app/AboutDialog.h"
#include "app/CommandIds.h"
#include "app/DealerInfoDialog.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/HelpViewer.h"
#include "app/LockIndicators.h"
#include "app/TarnCPSDoc.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"
#include "settings/ConfigStore.h"
#include "settings/UserPrompt.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QMimeData>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The texts of the toolbar buttons follow each other in toolbar order.
constexpr int kToolbarTextNew = Msg::ToolbarNew;

// Holds the window geometry as base64 text of saveGeometry; it is read at the user level when the
// window is built and written when it closes.
const QString kGeometryKey = QStringLiteral("Settings/WindowGeometry");

// A menu text as a tooltip or a name reads it: without the accelerator marks,
// an "&&" kept as the "&" it shows, and without the shortcut after the tab.
QString WithoutAccelerators(const QString &text)
{
    QString plain;
    const QString shown = text.section(QLatin1Char('\t'), 0, 0);
    // An "&" is dropped and the character after it kept, so "&&" leaves one "&" and a last lone
    // "&" stays. Example: "&Save\tCtrl+S" gives "Save", and "A&&B" gives "A&B".
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == QLatin1Char('&') && i + 1 < shown.size())
            ++i;
        plain += shown[i];
    }
    return plain;
}

// Pairs a command number with its source description. QT_TRANSLATE_NOOP only marks the text under
// the "CMainFrame" context, so the tr() call in the constructor, which uses that context, finds
// its translation.
struct CommandDescription
{
    int command;
    const char *text;
};

// What each command does, in one line: the status bar shows it while the
// pointer is over the command's menu item or toolbar button.
constexpr CommandDescription kDescriptions[] = {
    {Cmd::FileNew, QT_TRANSLATE_NOOP("CMainFrame", "Create a new profile from a model's template")},
    {Cmd::FileOpen, QT_TRANSLATE_NOOP("CMainFrame", "Open a profile file")},
    {Cmd::FileClose, QT_TRANSLATE_NOOP("CMainFrame", "Close the active profile")},
    {Cmd::FileSave, QT_TRANSLATE_NOOP("CMainFrame", "Save the active profile")},
    {Cmd::FileSaveAs, QT_TRANSLATE_NOOP("CMainFrame", "Save the active profile under a new name")},
    {Cmd::AppExit, QT_TRANSLATE_NOOP("CMainFrame", "Quit the program, asking to save changed profiles")},
    {Cmd::EditUndo, QT_TRANSLATE_NOOP("CMainFrame", "Undo the last change to the profile")},
    {Cmd::EditRedo, QT_TRANSLATE_NOOP("CMainFrame", "Redo the change just undone")},
    {Cmd::EditAdd, QT_TRANSLATE_NOOP("CMainFrame", "Add a channel or an RF frequency")},
    {Cmd::EditCut, QT_TRANSLATE_NOOP("CMainFrame", "Cut the selection to the clipboard")},
    {Cmd::EditCopy, QT_TRANSLATE_NOOP("CMainFrame", "Copy the selection to the clipboard")},
    {Cmd::EditPaste, QT_TRANSLATE_NOOP("CMainFrame", "Paste from the clipboard")},
    {Cmd::EditDelete, QT_TRANSLATE_NOOP("CMainFrame", "Delete the selected channel or RF frequencies")},
    {Cmd::EditRename, QT_TRANSLATE_NOOP("CMainFrame", "Rename the selected channel")},
    {Cmd::DealerInfo, QT_TRANSLATE_NOOP("CMainFrame", "Edit the dealer's texts printed on the reports")},
    {Cmd::ViewToolbar, QT_TRANSLATE_NOOP("CMainFrame", "Show or hide the toolbar")},
    {Cmd::ViewStatusBar, QT_TRANSLATE_NOOP("CMainFrame", "Show or hide the status bar")},
    {Cmd::HelpPane, QT_TRANSLATE_NOOP("CMainFrame", "Show or hide the help pane beside the forms")},
    {Cmd::DeviceRead, QT_TRANSLATE_NOOP("CMainFrame", "Read the radio on the cable into a profile")},
    {Cmd::DeviceWrite, QT_TRANSLATE_NOOP("CMainFrame", "Write the active profile into the radio on the cable")},
    {Cmd::DeviceReset, QT_TRANSLATE_NOOP("CMainFrame", "Restart the radio on the cable")},
    {Cmd::DeviceBackups, QT_TRANSLATE_NOOP("CMainFrame", "List the radios' backups; open one or write it back")},
    {Cmd::DeviceProgramMany,
     QT_TRANSLATE_NOOP("CMainFrame", "Write the active profile into one radio after another")},
    {Cmd::DeviceRadioRegister,
     QT_TRANSLATE_NOOP("CMainFrame", "List every radio read and written; open a record's backup")},
    {Cmd::DeviceBackupBeforeWrite,
     QT_TRANSLATE_NOOP("CMainFrame", "Keep a backup of the radio's contents before every write")},
    {Cmd::DeviceVerifyAfterWrite, QT_TRANSLATE_NOOP("CMainFrame", "Read back and compare every write")},
    {Cmd::Report, QT_TRANSLATE_NOOP("CMainFrame", "Make a report of the active profile")},
    {Cmd::FileCompareFile, QT_TRANSLATE_NOOP("CMainFrame", "Show what differs between the active profile and a profile file")},
    {Cmd::FileCompareRadio,
     QT_TRANSLATE_NOOP("CMainFrame", "Read the radio on the cable and show what differs from the active profile")},
    {Cmd::WindowCascade, QT_TRANSLATE_NOOP("CMainFrame", "Arrange the profile windows overlapping")},
    {Cmd::WindowTile, QT_TRANSLATE_NOOP("CMainFrame", "Arrange the profile windows side by side")},
    {Cmd::HelpContent, QT_TRANSLATE_NOOP("CMainFrame", "Open the help")},
    {Cmd::HelpDiagnosticLog,
     QT_TRANSLATE_NOOP("CMainFrame", "Save the version, the cables and the last transfers for a bug report")},
    {Cmd::AppAbout, QT_TRANSLATE_NOOP("CMainFrame", "Show the program's version")},
};

} // namespace

// m_runner is handed the cable monitor and m_procedure the runner. Members are built in
// declaration order, not list order, so that order must keep each one ahead of the one that
// receives it.
CMainFrame::CMainFrame(QWidget *parent, const QString &cableScope)
    : QMainWindow(parent)
    , m_cableStatus(cableScope)
    , m_runner(&m_cableStatus)
    , m_procedure(m_runner, CurrentAppPrompt())
{
    setWindowTitle(kAppName);
    setWindowIcon(QIcon(QStringLiteral(":/bitmaps/tarncps.png")));
    setAcceptDrops(true);
    setObjectName(QStringLiteral("MainFrame"));
    // Read once here so that the matching language command starts checked.
    m_selectedLanguage = CAppContext::Instance().CurrentLanguage();
    // Only a stored value of 1 turns the help pane on; the destructor writes the flag back as 1 or
    // 0.
    m_helpPane = GetShowContextHelp() == 1;

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setViewMode(QMdiArea::SubWindowView);
    m_mdiArea->setObjectName(QStringLiteral("documentArea"));
    setCentralWidget(m_mdiArea);
    // The manager gets a function rather than a copy of the flag, so each call reads m_helpPane as
    // it is at that moment.
    m_documents = std::make_unique<CDocumentManager>(*m_mdiArea, [this] { return m_helpPane; });

    // Every command exists once; the menus and the toolbar share the actions.
    MakeAction(Cmd::FileNew, 350, QKeySequence(Qt::CTRL | Qt::Key_N));
    // The second argument is a string table number passed to EnglishString; 0 leaves the text
    // empty for the caller to set.
    MakeAction(Cmd::FileOpen, 351, QKeySequence(Qt::CTRL | Qt::Key_O));
    MakeAction(Cmd::FileClose, 352);
    MakeAction(Cmd::FileSave, 353, QKeySequence(Qt::CTRL | Qt::Key_S));
    MakeAction(Cmd::FileSaveAs, 354);
    MakeAction(Cmd::FileRecent, 180);
    MakeAction(Cmd::AppExit, 355);
    MakeAction(Cmd::EditAdd, 356, QKeySequence(Qt::CTRL | Qt::Key_A));
    MakeAction(Cmd::EditCut, 357, QKeySequence(Qt::CTRL | Qt::Key_X));
    MakeAction(Cmd::EditCopy, 358, QKeySequence(Qt::CTRL | Qt::Key_C));
    MakeAction(Cmd::EditPaste, 359, QKeySequence(Qt::CTRL | Qt::Key_V));
    MakeAction(Cmd::EditDelete, 360);
    MakeAction(Cmd::EditRename, 361, QKeySequence(Qt::Key_F2));
    MakeAction(Cmd::DealerInfo, 362);
    // The string table has no texts for these two: they name the step they
    // act on ("Undo Rename Channel") and are set with the command states.
    MakeAction(Cmd::EditUndo, 0, QKeySequence(Qt::CTRL | Qt::Key_Z))->setText(tr("&Undo"));
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z; the first in the list is the primary shortcut
    // that menus show.
    QAction *redo = MakeAction(Cmd::EditRedo, 0);
    redo->setText(tr("&Redo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    MakeAction(Cmd::ViewToolbar, 363);
    MakeAction(Cmd::ViewStatusBar, 364);
    MakeAction(Cmd::HelpPane, 399);
    MakeAction(Cmd::DeviceRead, 365, QKeySequence(Qt::CTRL | Qt::Key_R));
    MakeAction(Cmd::DeviceWrite, 366, QKeySequence(Qt::CTRL | Qt::Key_W));
    MakeAction(Cmd::DeviceReset, 367, QKeySequence(Qt::CTRL | Qt::Key_E));
    MakeAction(Cmd::Report, 347);
    MakeAction(Cmd::WindowCascade, 370);
    MakeAction(Cmd::WindowTile, 371);
    MakeAction(Cmd::HelpContent, 369, QKeySequence(Qt::Key_F1));
    MakeAction(Cmd::AppAbout, 368);

    // In the exclusive group, checking one language unchecks the others.
    auto *languages = new QActionGroup(this);
    languages->setExclusive(true);
    for (const LanguageCommand &language : kLanguageCommands) {
        QAction *action = MakeAction(language.command, 0);
        action->setText(QString::fromLatin1(language.name));
        action->setCheckable(true);
        languages->addAction(action);
        const QString name = QString::fromLatin1(language.name);
        // The name is captured by value, so each action passes its own language to
        // OnSelectLanguage.
        connect(action, &QAction::triggered, this, [this, name] { OnSelectLanguage(name); });
    }
    UpdateLanguageChecks();

    Action(Cmd::ViewToolbar)->setCheckable(true);
    Action(Cmd::ViewStatusBar)->setCheckable(true);
    Action(Cmd::HelpPane)->setCheckable(true);
    // Exit goes through close(), so closeEvent asks about changed profiles just as closing the
    // window does.
    connect(Action(Cmd::AppExit), &QAction::triggered, this, &QWidget::close);
    connect(Action(Cmd::AppAbout), &QAction::triggered, this, &CMainFrame::OnAbout);
    connect(Action(Cmd::HelpContent), &QAction::triggered, this, &CMainFrame::OnHelpContent);
    connect(Action(Cmd::WindowCascade), &QAction::triggered, this, &CMainFrame::CascadeWindows);
    // Tiling uses Qt's own arrangement, while cascading has its own placement in CascadeWindows.
    connect(Action(Cmd::WindowTile), &QAction::triggered, m_mdiArea, &QMdiArea::tileSubWindows);

    CreateMenus();
    CreateSafetyCommands();
    CreateChannelListCommands();
    CreateCompareCommands();
    CreateBenchCommands();
    // The status tips are set before CreateToolBar, whose proxies copy each command's tip when
    // they are made.
    for (const CommandDescription &description : kDescriptions)
        Action(description.command)->setStatusTip(tr(description.text));
    CreateWindowSwitching();
    CreateToolBar();
    CreateStatusBar();
    connect(Action(Cmd::ViewToolbar), &QAction::toggled, m_toolBar, &QWidget::setVisible);
    connect(Action(Cmd::ViewStatusBar), &QAction::toggled, statusBar(), &QWidget::setVisible);
    // With the toggled connections already in place, checking both makes the check marks and the
    // visibility agree from the start.
    Action(Cmd::ViewToolbar)->setChecked(true);
    Action(Cmd::ViewStatusBar)->setChecked(true);
    ConnectCommands();

    BuildMenus(false);
    UpdateRecentFiles();
    // An empty or unreadable stored value makes restoreGeometry fail and leaves the default
    // geometry.
    restoreGeometry(QByteArray::fromBase64(ConfigStore::ReadString(ConfigStore::Level::User, kGeometryKey).toLatin1()));

    // The cable monitor reports once a second whether the programming cable
    // is there and free; the Device commands follow it.
    connect(&m_cableStatus, &CCableStatus::CableReport, this, &CMainFrame::OnCableReport);
    // The monitor is started only after its report is connected, so no report goes unheard.
    m_cableStatus.Start();
    UpdateCommandStates();
}

CMainFrame::~CMainFrame()
{
    Shutdown();
    SetShowContextHelp(m_helpPane ? 1 : 0);
    // The profile windows go while the window's members still exist; nothing
    // they announce on the way is acted on.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    disconnect(m_mdiArea, nullptr, this, nullptr);
    disconnect(m_documents.get(), nullptr, this, nullptr);
    delete m_mdiArea;
    m_mdiArea = nullptr;
}

void CMainFrame::Shutdown()
{
    // closeEvent and the destructor both call this; the flag makes the second call return at once.
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The cable threads end within 5 s each; a transfer still waiting for
    // the cable gives up.
    m_runner.Stop();
    m_cableStatus.Shutdown();
}

// Each action carries its command number as data and the object name "command<number>", and is
// registered in m_actions under that number. An empty key sequence leaves it without a shortcut.
QAction *CMainFrame::MakeAction(int command, int textId, const QKeySequence &keys)
{
    auto *action = new QAction(textId ? EnglishString(textId) : QString(), this);
    action->setData(command);
    action->setObjectName(QStringLiteral("command%1").arg(command));
    if (!keys.isEmpty())
        action->setShortcut(keys);
    m_actions.insert(command, action);
    return action;
}

void CMainFrame::CreateMenus()
{
    // The menus are made once and keep their texts; switching between the
    // layouts with and without documents only changes what the bar holds.
    auto menu = [this](int titleId) {
        auto *m = new QMenu(EnglishString(titleId), this);
        m->setObjectName(QStringLiteral("menu%1").arg(titleId));
        return m;
    };
    m_fileMenu = menu(343);
    for (int command : {Cmd::FileNew, Cmd::FileOpen, Cmd::FileClose, Cmd::FileSave, Cmd::FileSaveAs})
        m_fileMenu->addAction(Action(command));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(Action(Cmd::FileRecent));
    m_recentMenu = m_fileMenu; // the recent files follow their placeholder
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(Action(Cmd::AppExit));

    m_editMenu = menu(344);
    m_editMenu->addAction(Action(Cmd::EditUndo));
    m_editMenu->addAction(Action(Cmd::EditRedo));
    m_editMenu->addSeparator();
    for (int command : {Cmd::EditAdd, Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste, Cmd::EditDelete, Cmd::EditRename})
        m_editMenu->addAction(Action(command));
    m_editMenu->addSeparator();
    m_editMenu->addAction(Action(Cmd::DealerInfo));
    m_languageMenu = menu(321);
    for (const LanguageCommand &language : kLanguageCommands)
        m_languageMenu->addAction(Action(language.command));
    // The language list is a submenu at the foot of the Edit menu.
    m_editMenu->addMenu(m_languageMenu);

    m_viewMenu = menu(345);
    for (int command : {Cmd::ViewToolbar, Cmd::ViewStatusBar, Cmd::HelpPane})
        m_viewMenu->addAction(Action(command));

    m_deviceMenu = menu(346);
    for (int command : {Cmd::DeviceRead, Cmd::DeviceWrite, Cmd::DeviceReset})
        m_deviceMenu->addAction(Action(command));

    m_windowMenu = menu(348);
    m_windowMenu->addAction(Action(Cmd::WindowCascade));
    m_windowMenu->addAction(Action(Cmd::WindowTile));

    m_helpMenu = menu(349);
    m_helpMenu->addAction(Action(Cmd::HelpContent));
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(Action(Cmd::AppAbout));
}

void CMainFrame::BuildMenus(bool withDocument)
{
    m_documentMenus = withDocument;
    // Without a document, Close, Save, Save As and the help pane command are hidden, and Report
    // and the Window menu leave the bar.
    for (int command : {Cmd::FileClose, Cmd::FileSave, Cmd::FileSaveAs, Cmd::HelpPane})
        Action(command)->setVisible(withDocument);

    QMenuBar *bar = menuBar();
    // clear() only takes the menus off the bar; they belong to the window and come back with their
    // actions and texts.
    bar->clear();
    bar->addMenu(m_fileMenu);
    bar->addMenu(m_editMenu);
    bar->addMenu(m_viewMenu);
    bar->addMenu(m_deviceMenu);
    if (withDocument) {
        // Report sits on the bar as a command of its own, not inside a menu.
        bar->addAction(Action(Cmd::Report));
        bar->addMenu(m_windowMenu);
    }
    bar->addMenu(m_helpMenu);
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Standard"));
    m_toolBar->setObjectName(QStringLiteral("StandardToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(17, 17));
    m_toolBar->setMovable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);

    // New, Open, Save | Undo, Redo | Add, Delete | Cut, Copy, Paste | Read, Write
    // | Report, About (0 marks a separator). The pictures are cut from two
    // strips in this order: the normal one serves the normal and hot states,
    // the greyed one disabled buttons.
    const int buttons[] = {
        Cmd::FileNew,    Cmd::FileOpen,    Cmd::FileSave,  0,
        Cmd::EditUndo,   Cmd::EditRedo,    0,
        Cmd::EditAdd,    Cmd::EditDelete,  0,
        Cmd::EditCut,    Cmd::EditCopy,    Cmd::EditPaste, 0,
        Cmd::DeviceRead, Cmd::DeviceWrite, 0,
        Cmd::Report,     Cmd::AppAbout,
    };
    const QPixmap normalStrip(QStringLiteral(":/bitmaps/toolbar.png"));
    const QPixmap disabledStrip(QStringLiteral(":/bitmaps/toolbar_disabled.png"));
    constexpr int kPicture = 17;
    int picture = 0;
    int textIndex = 0; // the string table's button texts leave out Undo and Redo
    for (int button : buttons) {
        if (!button) {
            m_toolBar->addSeparator();
            continue;
        }
        // The button has its own short text under the picture, so it gets
        // an action of its own that follows the command's state.
        QAction *command = Action(button);
        // Only buttons advance the picture index; separators do not. The 14 buttons take cells 0
        // to 13, each 17 pixels wide, so Add, the sixth button, is cut from x = 85.
        const QRect cell(picture++ * kPicture, 0, kPicture, kPicture);
        const QPixmap normal = normalStrip.copy(cell);
        QIcon icon;
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(normal, QIcon::Active);
        icon.addPixmap(disabledStrip.copy(cell), QIcon::Disabled);
        const bool history = button == Cmd::EditUndo || button == Cmd::EditRedo;
        // textIndex skips Undo and Redo, whose texts come from tr(). Add, the fourth button with a
        // table text, reads kToolbarTextNew + 3.
        const QString text = !history                  ? LoadString(kToolbarTextNew + textIndex++)
                             : button == Cmd::EditUndo ? tr("Undo")
                                                       : tr("Redo");
        auto *proxy = new QAction(icon, text, m_toolBar);
        proxy->setObjectName(QStringLiteral("toolbar%1").arg(button));
        // The proxy copies the command's enabled state, its menu text without accelerators as the
        // tooltip, and its status tip, both now and on every change of the command.
        auto follow = [command, proxy] {
            proxy->setEnabled(command->isEnabled());
            proxy->setToolTip(WithoutAccelerators(command->text()));
            proxy->setStatusTip(command->statusTip());
        };
        follow();
        connect(command, &QAction::changed, proxy, follow);
        // A click on the button triggers the command itself, so its handlers run once whichever
        // control was used.
        connect(proxy, &QAction::triggered, command, &QAction::trigger);
        m_toolBar->addAction(proxy);
    }
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    m_messagePane = new QLabel;
    m_messagePane->setObjectName(QStringLiteral("messagePane"));
    m_cablePane = new QLabel(LoadString(Msg::CableNotConnected));
    m_cablePane->setObjectName(QStringLiteral("cableStatusPane"));
    // The message pane takes the spare width; the cable pane and the indicators keep to the right.
    bar->addWidget(m_messagePane, 1);
    bar->addPermanentWidget(m_cablePane);
    // The lock indicators show their text while the lock is on, where the
    // platform tells; elsewhere they stay greyed.
    QList<QLabel *> indicators;
    for (const char *indicator : {"CAP", "NUM", "SCRL"}) {
        auto *label = new QLabel(QString::fromLatin1(indicator));
        label->setObjectName(QStringLiteral("indicator%1").arg(QLatin1String(indicator)));
        label->setAccessibleName(QString::fromLatin1(indicator));
        label->setMinimumWidth(label->sizeHint().width());
        label->setEnabled(false);
        bar->addPermanentWidget(label);
        indicators << label;
    }
    auto *poll = new QTimer(this);
    // Every 250 ms each indicator is enabled while its lock is on. Where ReadLockStates knows
    // nothing, the labels keep their greyed start.
    connect(poll, &QTimer::timeout, this, [indicators] {
        const std::optional<LockStates> states = ReadLockStates();
        if (!states)
            return;
        const bool on[] = {states->caps, states->num, states->scroll};
        for (int i = 0; i < 3; ++i)
            indicators[i]->setEnabled(on[i]);
    });
    poll->start(250);
}

void CMainFrame::ShowMaximized()
{
    // Setting the primary screen's free area first makes it the normal geometry, replacing the
    // restored one, before the window is maximised.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void CMainFrame::SetCableStatusText(const QString &text)
{
    m_cablePane->setText(text);
}

QString CMainFrame::CableStatusText() const
{
    return m_cablePane->text();
}

QString CMainFrame::MessageText() const
{
    return m_messagePane->text();
}

void CMainFrame::UpdateLanguageChecks()
{
    // A stored language that matches no command leaves every language unchecked.
    for (const LanguageCommand &language : kLanguageCommands)
        Action(language.command)->setChecked(m_selectedLanguage == QLatin1String(language.name));
}

void CMainFrame::OnSelectLanguage(const QString &language)
{
    const QString previous = GetCurrentLanguage();
    SetCurrentLanguage(language);
    m_selectedLanguage = language;
    UpdateLanguageChecks();
    // The setting is written either way; only a real change brings the restart message.
    if (previous != language)
        AppPrompt().Tell(Msg::RestartForLanguage);
}

void CMainFrame::OnHelpContent()
{
    // Three failures give three messages, tested in order: no help path is set, no file exists at
    // the path, or the viewer cannot show the file.
    const QString path = GetHelpFilePath();
    if (path.isEmpty()) {
        AppPrompt().Tell(Msg::NoHelpPath);
        return;
    }
    if (!QFileInfo::exists(path)) {
        AppPrompt().Tell(Msg::NoHelpFile);
        return;
    }
    if (!CHelpViewer::ShowDefaultTopic(path, this))
        AppPrompt().Tell(Msg::HelpFileInvalid);
}

void CMainFrame::OnAbout()
{
    // The version stays empty when the settings throw, and the dialog gets it as it is.
    QString version;
    try {
        version = CAppContext::Instance().Settings().GetProductVersion();
    } catch (const CTarnCPSException &e) {
        qWarning("%s", e.what()); // a Region.stv without a version still gets its About box
    }
    CAboutDialog about(version, this);
    about.exec();
}

void CMainFrame::OnDealerInfo()
{
    CDealerInfoDialog::ShowDealerInfoDialog(this);
}

void CMainFrame::closeEvent(QCloseEvent *event)
{
    // A refused answer ignores the event: the window stays open and nothing is saved or stopped.
    if (!m_documents->QueryCloseAll()) {
        event->ignore();
        return;
    }
    // The answers are given: the windows close without asking again.
    for (CDocumentWindow *window : m_documents->Windows()) {
        window->Document().Profile().SetModifiedFlag(false);
        window->close();
    }
    // The geometry is stored only for a close that goes ahead, after the profile windows have
    // gone.
    ConfigStore::WriteString(kGeometryKey, QString::fromLatin1(saveGeometry().toBase64()));
    Shutdown();
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag carrying URLs is accepted here; dropEvent sorts out which of them are files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent *event)
{
    // Each local file is opened in turn and other URLs are passed over; the drop is accepted even
    // if nothing opened.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            m_documents->OpenDocumentFile(url.toLocalFile());
    event->acceptProposedAction();
}

void CMainFrame::CreateWindowSwitching()
{
    // Ctrl+Tab and Ctrl+F6 go to the next profile window, with Shift to the
    // one before, whether the windows are maximised or not.
    auto shortcut = [this](QList<QKeySequence> keys, void (QMdiArea::*step)()) {
        auto *action = new QAction(this);
        action->setShortcuts(keys);
        // WindowShortcut, with the action added to the main window, makes the keys work wherever
        // the focus is inside it, including inside a profile window. With Shift held, Tab arrives
        // as Backtab, hence Ctrl+Shift+Backtab.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, m_mdiArea, step);
        addAction(action);
    };
    shortcut({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_F6)},
             &QMdiArea::activateNextSubWindow);
    shortcut({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)},
             &QMdiArea::activatePreviousSubWindow);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &CMainFrame::ListWindows);
}

void CMainFrame::ListWindows()
{
    // The entries of the last time the menu opened go; the list is made anew.
    const char *const kEntry = "tarnWindowEntry";
    // Deleting a tagged action removes it from the menu; Cascade and Tile carry no tag and stay.
    for (QAction *action : m_windowMenu->actions())
        if (action->property(kEntry).toBool())
            delete action;
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    QAction *separator = m_windowMenu->addSeparator();
    separator->setProperty(kEntry, true);
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *window = windows[i];
        QString title = window->windowTitle();
        // Qt's "[*]" mark becomes "*" for a changed profile and is removed otherwise, and "&" is
        // doubled so it shows as itself. Example: "Net & Co[*]", changed and first in the list,
        // reads "&1 Net && Co*".
        title.replace(QLatin1String("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Only the first nine entries get a number key, 1 to 9; the tenth onward show the bare
        // title.
        const QString text = i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(title) : title;
        QAction *entry = m_windowMenu->addAction(text);
        entry->setProperty(kEntry, true);
        entry->setCheckable(true);
        entry->setChecked(window == m_mdiArea->activeSubWindow());
        // A QPointer is used so that a window closed between opening the menu and clicking the
        // entry is skipped rather than used.
        const QPointer<QMdiSubWindow> target(window);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdiArea->setActiveSubWindow(target);
        });
    }
}

void CMainFrame::CascadeWindows()
{
    // Qt's cascade keeps each window's size, which after maximised or tiled
    // windows is the whole area or a sliver; each window gets two thirds of
    // the area instead, one title bar lower and further right than the last.
    QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    const QSize area = m_mdiArea->viewport()->size();
    // The step is the style's title bar height, at least 8 pixels.
    const int step = qMax(8, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    int x = 0;
    int y = 0;
    for (QMdiSubWindow *window : windows) {
        // Minimised and hidden windows keep their place and do not advance the offset.
        if (window->isMinimized() || window->isHidden())
            continue;
        const QSize size = QSize(area.width() * 2 / 3, area.height() * 2 / 3).expandedTo(window->minimumSizeHint());
        // Example: a 900 by 600 area gives 600 by 400 windows unless a window's minimum is larger.
        // With a step of 24, the tenth window would reach y = 216, past 200, so it starts again at
        // 0, 0.
        if (x + size.width() > area.width() || y + size.height() > area.height())
            x = y = 0;
        // showNormal first takes a maximised window out of that state; otherwise it would keep
        // filling the area.
        window->showNormal();
        window->setGeometry(QRect(QPoint(x, y), size));
        window->raise();
        x += step;
        y += step;
    }
    // The window that was active before is raised last, so it ends on top and keeps the focus.
    if (active) {
        active->raise();
        m_mdiArea->setActiveSubWindow(active);
    }
}
