// The main window's commands: what they are connected to and when they are
// enabled. The Edit commands act on the focused text field when there is one
// and on the navigation tree otherwise (Copy and Paste on its channels).

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/HelpView.h"
#include "app/MainFrame.h"
#include "app/TarnCPSDoc.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"
#include "views/TarnCPSTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTextEdit>

namespace {

// The focused text field as the Edit commands see it.
struct TextField
{
    // Null when the focus is on none of the three edit kinds, which leaves every flag false and
    // sends Copy and Paste to the tree; Cut then has nothing to act on.
    QWidget *widget = nullptr;
    bool readOnly = false;
    // Set only for a QLineEdit whose echo mode is not Normal; Cut, Copy and Paste then stay
    // disabled, so masked text never leaves or enters the field through the clipboard.
    bool password = false;
    bool hasSelection = false;
};

// The casts are tried in turn: a line edit, a plain text edit, then a QTextEdit that is not a
// QTextBrowser. A focused QTextBrowser therefore counts as no text field, and the Edit commands
// fall through to the tree's branch.
TextField FocusedTextField()
{
    TextField field;
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        field.widget = line;
        field.readOnly = line->isReadOnly();
        field.password = line->echoMode() != QLineEdit::Normal;
        field.hasSelection = line->hasSelectedText();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        field.widget = plain;
        field.readOnly = plain->isReadOnly();
        field.hasSelection = plain->textCursor().hasSelection();
    } else if (auto *text = qobject_cast<QTextEdit *>(focus); text && !qobject_cast<QTextBrowser *>(text)) {
        field.widget = text;
        field.readOnly = text->isReadOnly();
        field.hasSelection = text->textCursor().hasSelection();
    }
    return field;
}

// A clipboard holding only an empty text counts as no text, so Paste stays disabled rather than
// pasting nothing.
bool ClipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

// Casts the widget to its concrete class so that the generic lambda is instantiated once for each
// edit type and can call that class's own members; a null widget or any other kind does nothing.
template<typename Edit>
void OnTextField(QWidget *widget, Edit edit)
{
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        edit(line);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        edit(plain);
    else if (auto *text = qobject_cast<QTextEdit *>(widget))
        edit(text);
}

} // namespace

// Every command id used here must already have its action, since Action() is dereferenced at once,
// and m_documents must exist; the procedure is set up last, after the commands are wired.
void CMainFrame::ConnectCommands()
{
    CDocumentManager &documents = *m_documents;
    connect(Action(Cmd::FileNew), &QAction::triggered, &documents, &CDocumentManager::OnFileNew);
    connect(Action(Cmd::FileOpen), &QAction::triggered, &documents, &CDocumentManager::OnFileOpen);
    // Save first stores a channel name still being typed into the tree; a refused name drops the
    // save.
    connect(Action(Cmd::FileSave), &QAction::triggered, this, [this] {
        if (CTarnCPSDoc *document = ActiveDocumentWithLabelCommitted())
            document->Save();
    });
    connect(Action(Cmd::FileSaveAs), &QAction::triggered, this, [this] {
        if (CTarnCPSDoc *document = m_documents->ActiveDocument())
            document->SaveAs();
    });
    connect(Action(Cmd::FileClose), &QAction::triggered, m_mdiArea, &QMdiArea::closeActiveSubWindow);
    connect(Action(Cmd::DealerInfo), &QAction::triggered, this, &CMainFrame::OnDealerInfo);
    connect(Action(Cmd::DeviceRead), &QAction::triggered, this, &CMainFrame::OnRead);
    connect(Action(Cmd::DeviceWrite), &QAction::triggered, this, &CMainFrame::OnWrite);
    connect(Action(Cmd::DeviceReset), &QAction::triggered, this, &CMainFrame::OnReset);
    connect(Action(Cmd::Report), &QAction::triggered, this, &CMainFrame::OnReport);
    // Each Edit command captures its own id, and all of them go through RouteEditCommand, which
    // picks the text field or the tree at the moment of the click.
    for (int command : {Cmd::EditAdd, Cmd::EditDelete, Cmd::EditRename, Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste,
                        Cmd::EditUndo, Cmd::EditRedo})
        connect(Action(command), &QAction::triggered, this, [this, command] { RouteEditCommand(command); });
    connect(Action(Cmd::HelpPane), &QAction::triggered, this, [this] {
        if (CTarnCPSDoc *document = m_documents->ActiveDocument())
            document->Switcher().ToggleHelpPane();
    });

    connect(&documents, &CDocumentManager::WindowsChanged, this, &CMainFrame::OnWindowsChanged);
    connect(&documents, &CDocumentManager::RecentFilesChanged, this, &CMainFrame::UpdateRecentFiles);
    // Changing the active profile window, the focus or the clipboard changes what the commands may
    // do, so each recomputes their states.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateCommandStates(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { WatchFocus(now); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateCommandStates);

    SetUpProcedure();
}

// Only one field is watched at a time: every connection from the previous field to this window is
// dropped first. The QPointer turns null when that field has been deleted, and the disconnect is
// then skipped.
void CMainFrame::WatchFocus(QWidget *now)
{
    // A selection made in a text field changes what Cut, Copy and Delete may do.
    if (m_watchedField)
        disconnect(m_watchedField, nullptr, this, nullptr);
    m_watchedField = nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(now)) {
        m_watchedField = line;
        connect(line, &QLineEdit::selectionChanged, this, &CMainFrame::UpdateCommandStates);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(now)) {
        m_watchedField = plain;
        connect(plain, &QPlainTextEdit::selectionChanged, this, &CMainFrame::UpdateCommandStates);
    } else if (auto *text = qobject_cast<QTextEdit *>(now)) {
        m_watchedField = text;
        connect(text, &QTextEdit::selectionChanged, this, &CMainFrame::UpdateCommandStates);
    }
    UpdateCommandStates();
}

// The menus are rebuilt only when the presence of documents flips. Opening a first window (0 to 1)
// builds the document menus and emits FirstDocumentShown; a second window (1 to 2) does neither.
// Closing the last window returns to the menus without a document.
void CMainFrame::OnWindowsChanged()
{
    const bool any = !m_documents->Windows().isEmpty();
    if (any != m_documentMenus) {
        BuildMenus(any);
        if (any)
            emit FirstDocumentShown();
    }
    // Each profile window's tree and help pane tell the window about their
    // state; connections made twice are made once.
    for (CDocumentWindow *window : m_documents->Windows()) {
        CChildFrame &frame = window->Frame();
        // This runs on every change to the window list, so without Qt::UniqueConnection each
        // existing window would gain one more connection per change and update the states several
        // times.
        connect(&frame, &CChildFrame::CommandStateChanged, this, &CMainFrame::UpdateCommandStates, Qt::UniqueConnection);
        connect(&frame, &CChildFrame::HelpPaneToggled, this, &CMainFrame::SetHelpPaneFlag, Qt::UniqueConnection);
        connect(&frame, &CChildFrame::HelpFocusTaken, this, &CMainFrame::UpdateCommandStates, Qt::UniqueConnection);
        connect(&window->Document().Profile(), &CProfileDocument::HistoryChanged, this,
                &CMainFrame::UpdateCommandStates, Qt::UniqueConnection);
    }
    UpdateCommandStates();
}

// Returns null when there is no active window or the typed name is refused; callers treat null as
// "do nothing".
CTarnCPSDoc *CMainFrame::ActiveDocumentWithLabelCommitted()
{
    // A channel name being typed into the tree is committed first; when it is
    // refused the command is dropped.
    CDocumentWindow *window = m_documents->ActiveWindow();
    if (!window)
        return nullptr;
    if (!window->Frame().CommitTreeLabel())
        return nullptr;
    return &window->Document();
}

CTarnCPSDoc *CMainFrame::ActiveDocumentWithEntriesCommitted()
{
    CTarnCPSDoc *document = ActiveDocumentWithLabelCommitted();
    // The form's pending entry is committed only after the tree's label was accepted; a refusal at
    // either step yields null.
    return document && document->Switcher().CommitActiveForm() ? document : nullptr;
}

CTarnCPSDoc *CMainFrame::ActiveDocumentReadyToWrite()
{
    CTarnCPSDoc *document = ActiveDocumentWithEntriesCommitted();
    if (!document)
        return nullptr;
    // The dealer is told why nothing happens, and the caller gets null, so no write starts with a
    // channel outside the radio's limits.
    if (!document->Profile().AreFrequenciesWithinLimits()) {
        AppPrompt().Tell(Msg::FrequencyOutOfRange);
        return nullptr;
    }
    return document;
}

// Recent entries are found by their "recentFile" property and deleted before the list is rebuilt.
// The placeholder shows only when the list is empty. The new entries go before the action that
// follows the placeholder, in order; when the placeholder is last, `before` is null and they are
// appended. Two files a and b give "&1 a" and "&2 b".
void CMainFrame::UpdateRecentFiles()
{
    for (QAction *action : m_fileMenu->actions())
        if (action->property("recentFile").isValid())
            delete action;
    const QStringList files = m_documents->Recent().Files();
    QAction *placeholder = Action(Cmd::FileRecent);
    placeholder->setVisible(files.isEmpty());
    placeholder->setEnabled(false);
    const QList<QAction *> actions = m_fileMenu->actions();
    const qsizetype at = actions.indexOf(placeholder);
    QAction *before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        auto *action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()), m_fileMenu);
        action->setProperty("recentFile", path);
        action->setToolTip(path);
        action->setStatusTip(path);
        connect(action, &QAction::triggered, this, [this, path] { m_documents->OpenRecentFile(path); });
        m_fileMenu->insertAction(before, action);
    }
}

// Returns at once while the MDI area does not exist; m_documents is null-checked for the same
// reason.
void CMainFrame::UpdateCommandStates()
{
    if (!m_mdiArea)
        return;
    CDocumentWindow *window = m_documents ? m_documents->ActiveWindow() : nullptr;
    const bool document = window != nullptr;
    CTarnCPSTreeView *tree = window ? window->Frame().Tree() : nullptr;
    // The help pane holding the focus keeps the tree's commands from acting.
    const bool helpFocused = window && window->Frame().Help() && window->Frame().Help()->hasFocus();
    const bool treeAdd = tree && !helpFocused && tree->CanAdd();
    const bool treeDelete = tree && !helpFocused && tree->CanDelete();
    const bool treeRename = tree && !helpFocused && tree->CanRename();
    const TextField field = FocusedTextField();

    // The active profile's title joins the program's in the caption, with
    // the star of unsaved changes. A maximised profile window appends its own
    // title ("Name[*]") to the caption unless the caption holds it already,
    // so the caption carries it in exactly that form; with the bare name the
    // window added its title a second time: "... - [Profile1] - [Profile1]".
    setWindowTitle(window ? QStringLiteral("%1 - [%2[*]]").arg(kAppName, window->Document().Title()) : kAppName);
    // With the "[*]" placeholder in the caption, this flag decides whether the star of unsaved
    // changes is shown.
    setWindowModified(window && window->Document().Profile().IsModified());

    Action(Cmd::FileSave)->setEnabled(document);
    Action(Cmd::FileSaveAs)->setEnabled(document);
    Action(Cmd::FileClose)->setEnabled(document);
    Action(Cmd::HelpPane)->setEnabled(document);
    Action(Cmd::HelpPane)->setChecked(window && window->Frame().HelpPaneShown());
    Action(Cmd::Report)->setEnabled(document);
    Action(Cmd::FileExportChannels)->setEnabled(document);
    Action(Cmd::FileImportChannels)->setEnabled(document);
    Action(Cmd::FileCompareFile)->setEnabled(document);
    Action(Cmd::WindowCascade)->setEnabled(document);
    Action(Cmd::WindowTile)->setEnabled(document);

    // Undo and Redo name the step they would take back or make again.
    const CProfileDocument *profile = window ? &window->Document().Profile() : nullptr;
    const bool undo = profile && profile->CanUndo();
    const bool redo = profile && profile->CanRedo();
    Action(Cmd::EditUndo)->setEnabled(undo);
    Action(Cmd::EditUndo)->setText(undo ? tr("&Undo %1").arg(profile->UndoName()) : tr("&Undo"));
    Action(Cmd::EditRedo)->setEnabled(redo);
    Action(Cmd::EditRedo)->setText(redo ? tr("&Redo %1").arg(profile->RedoName()) : tr("&Redo"));

    Action(Cmd::EditAdd)->setEnabled(treeAdd);
    Action(Cmd::EditRename)->setEnabled(treeRename);
    // In an editable field, Delete works on the selection but is also enabled by the tree;
    // RouteEditCommand falls back to the tree in the same way when the field has no selection.
    if (field.widget && !field.readOnly)
        Action(Cmd::EditDelete)->setEnabled(field.hasSelection || treeDelete);
    else
        Action(Cmd::EditDelete)->setEnabled(treeDelete);
    // Cut is only ever a text field command; the tree has no Cut.
    Action(Cmd::EditCut)->setEnabled(field.widget && !field.readOnly && !field.password && field.hasSelection);
    // Without a text field, Copy and Paste act on the tree's channels.
    if (field.widget) {
        Action(Cmd::EditCopy)->setEnabled(!field.password && field.hasSelection);
        Action(Cmd::EditPaste)->setEnabled(!field.readOnly && !field.password && ClipboardHasText());
    } else {
        Action(Cmd::EditCopy)->setEnabled(tree && !helpFocused && tree->CanCopyChannels());
        Action(Cmd::EditPaste)->setEnabled(tree && !helpFocused && tree->CanPasteChannels() && ClipboardHasChannels());
    }

    // Read and Reset need only a radio reported by the cable monitor and a free cable; Write,
    // Compare With Radio and Program Many Radios also need an active profile.
    const bool busy = m_cableStatus.IsBusy();
    Action(Cmd::DeviceRead)->setEnabled(m_deviceFlag && !busy);
    Action(Cmd::DeviceReset)->setEnabled(m_deviceFlag && !busy);
    Action(Cmd::DeviceWrite)->setEnabled(document && m_deviceFlag && !busy);
    Action(Cmd::FileCompareRadio)->setEnabled(document && m_deviceFlag && !busy);
    Action(Cmd::DeviceProgramMany)->setEnabled(document && m_deviceFlag && !busy);
    // Dealer information stays available in every state.
    Action(Cmd::DealerInfo)->setEnabled(true);
}

// A focused text field takes precedence over the tree. Cut with no field does nothing, because
// OnTextField ignores a null widget.
void CMainFrame::RouteEditCommand(int command)
{
    const TextField field = FocusedTextField();
    CDocumentWindow *window = m_documents->ActiveWindow();
    CTarnCPSTreeView *tree = window ? window->Frame().Tree() : nullptr;
    switch (command) {
    case Cmd::EditCut:
        OnTextField(field.widget, [](auto *edit) { edit->cut(); });
        break;
    case Cmd::EditCopy:
        if (field.widget)
            OnTextField(field.widget, [](auto *edit) { edit->copy(); });
        else if (tree && tree->CanCopyChannels())
            CopyChannels();
        break;
    case Cmd::EditPaste:
        if (field.widget)
            OnTextField(field.widget, [](auto *edit) { edit->paste(); });
        else if (tree && tree->CanPasteChannels() && ClipboardHasChannels())
            PasteChannels();
        break;
    case Cmd::EditDelete:
        if (field.widget && !field.readOnly && field.hasSelection) {
            OnTextField(field.widget, [](auto *edit) {
                // decltype(edit) is the lambda's concrete pointer type. QLineEdit deletes its
                // selection with del(); the two other editors remove it through a cursor, which
                // edits the document it was taken from.
                if constexpr (std::is_same_v<decltype(edit), QLineEdit *>)
                    edit->del();
                else
                    edit->textCursor().removeSelectedText();
            });
        } else if (tree && tree->CanDelete()) {
            tree->DeleteSelectedItem();
        }
        break;
    case Cmd::EditAdd:
        if (tree && tree->CanAdd())
            tree->AddNewItem();
        break;
    case Cmd::EditRename:
        if (tree && tree->CanRename())
            tree->RenameSelectedItem();
        break;
    case Cmd::EditUndo:
    case Cmd::EditRedo:
        // A name being typed into the tree or an entry pending in the form is
        // stored first: it is the dealer's latest change, so Undo takes it
        // back. A refused entry stops the command.
        if (CTarnCPSDoc *document = ActiveDocumentWithEntriesCommitted())
            command == Cmd::EditUndo ? document->Profile().Undo() : document->Profile().Redo();
        break;
    }
    // Any Edit command can change the selection, the history or the tree, so the states are
    // recomputed after each one.
    UpdateCommandStates();
}

// The effect comes from the report together with the cable's busy state, whether the count message
// is already showing, and the last cable that could not be opened.
void CMainFrame::OnCableReport(bool available, int count)
{
    const CableReportEffect effect = ApplyCableReport(available, count, m_cableStatus.IsBusy(), m_countMessageOpen,
                                                      m_cableStatus.LastUnopened());
    m_deviceFlag = effect.deviceCommandsEnabled;
    if (effect.setStatusText)
        SetCableStatusText(effect.statusText);
    // The command states are refreshed before the message appears, so they are already correct
    // while it waits on screen.
    UpdateCommandStates();
    if (effect.showCountMessage) {
        // The message is not stacked while it is still on screen.
        m_countMessageOpen = true;
        // The flag stays true while Tell runs, so a cable report handled in that time sees the
        // message as open and does not stack a second one.
        AppPrompt().Tell(effect.countMessage, MB_OK | MB_ICONWARNING);
        m_countMessageOpen = false;
    }
}
