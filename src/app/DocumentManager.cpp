/*
 * Creates, opens and tracks the profile windows inside a multi-document area. New from a template,
 * New from a radio image and Open each build a document and let it load. Only when loading
 * succeeds is the document handed to AddWindow. AddWindow wraps the document in a subwindow,
 * maximizes the first one and activates it. It also connects the document's signals so that saves
 * feed the recent-file list and the last folder, while title changes and window destruction
 * re-emit WindowsChanged. The open dialog is reached through a static hook that can be replaced,
 * and recent entries that fail to open are removed from the list.
 */
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/NewProfileDlg.h"
#include "app/TarnCPSDoc.h"
#include "settings/AppContext.h"
#include "settings/ConfigStore.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>

namespace {

// The folder of the last file saved or opened is stored under this key and becomes the open
// dialog's starting folder.
const QString kLastFolderKey = QStringLiteral("Settings/LastFolder");

QString ShowOpenDialog(const QString &folder)
{
    // Profile files with the .ra9 extension are offered first, followed by an all-files choice.
    const QString filter = QStringLiteral("%1 %2 (*.ra9);;%3 (*)")
                               .arg(kAppName, LoadString(Msg::FilterFiles), LoadString(Msg::FilterAllFiles));
    QFileDialog dialog(QApplication::activeWindow(), QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog or one with no selection returns an empty path, which OnFileOpen treats
    // as doing nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

CDocumentManager::OpenDialog &OpenDialogHook()
{
    // This function-local static is set to the real dialog on first use; SetOpenDialog replaces it
    // for the whole program.
    static CDocumentManager::OpenDialog dialog = ShowOpenDialog;
    return dialog;
}

} // namespace

void CDocumentManager::SetOpenDialog(OpenDialog dialog)
{
    // An empty function puts the real dialog back rather than leaving the hook empty.
    OpenDialogHook() = dialog ? std::move(dialog) : OpenDialog(ShowOpenDialog);
}

CDocumentManager::CDocumentManager(QMdiArea &area, std::function<bool()> helpPaneFlag, QObject *parent)
    : QObject(parent)
    , m_area(area)
    , m_helpPaneFlag(std::move(helpPaneFlag))
{
}

CDocumentWindow *CDocumentManager::AddWindow(std::unique_ptr<CTarnCPSDoc> document)
{
    CTarnCPSDoc *doc = document.get();
    // The window takes ownership of the document, so the raw pointer is kept to connect the
    // document's signals after the move.
    auto *window = new CDocumentWindow(std::move(document), m_helpPaneFlag());
    m_area.addSubWindow(window);
    // Windows delete themselves on close, so their destruction is what tells listeners that a
    // window is gone.
    connect(window, &QObject::destroyed, this, &CDocumentManager::WindowsChanged);
    connect(doc, &CTarnCPSDoc::Saved, this, &CDocumentManager::Remember);
    connect(doc, &CTarnCPSDoc::TitleChanged, this, &CDocumentManager::WindowsChanged);
    // A new window takes the state of the one before it: the first one
    // fills the area.
    if (m_area.subWindowList().size() == 1)
        window->showMaximized();
    else
        window->show();
    m_area.setActiveSubWindow(window);
    emit WindowsChanged();
    return window;
}

void CDocumentManager::Remember(const QString &path)
{
    m_recent.Add(path);
    ConfigStore::WriteString(kLastFolderKey, QFileInfo(path).absolutePath());
    emit RecentFilesChanged();
}

void CDocumentManager::OnFileNew()
{
    const std::optional<QString> path = CNewProfileDlg::Choose(QApplication::activeWindow());
    if (!path)
        return;
    // The chosen template is recorded before the document is made, so it is recorded even if
    // creating the document fails.
    CAppContext::Instance().SetSelectedTemplatePath(*path);
    NewDocumentFromTemplate(*path);
}

CDocumentWindow *CDocumentManager::NewDocumentFromTemplate(const QString &templatePath)
{
    auto document = std::make_unique<CTarnCPSDoc>(AppPrompt());
    if (!document->OnNewDocument(templatePath))
        return nullptr;
    return AddWindow(std::move(document));
}

CDocumentWindow *CDocumentManager::NewDocumentFromImage(const VirtualCP &image)
{
    auto document = std::make_unique<CTarnCPSDoc>(AppPrompt());
    if (!document->OnNewDocumentFromImage(image))
        return nullptr;
    return AddWindow(std::move(document));
}

void CDocumentManager::OnFileOpen()
{
    const QString path = OpenDialogHook()(ConfigStore::ReadString(ConfigStore::Level::User, kLastFolderKey));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

CDocumentWindow *CDocumentManager::OpenDocumentFile(const QString &path)
{
    const QFileInfo file(path);
    QString problem;
    // The path is checked before anything else; a refusal is reported with its reason and opens
    // nothing.
    if (!CheckInputPath(path, &problem)) {
        AppPrompt().Tell(problem, MB_OK | MB_ICONWARNING);
        return nullptr;
    }
    for (CDocumentWindow *window : Windows()) {
        // A file that is already open is matched by QFileInfo equality, and its window is brought
        // forward instead of opening a second copy. Untitled documents have an empty path and
        // never match.
        if (!window->Document().PathName().isEmpty() && QFileInfo(window->Document().PathName()) == file) {
            m_area.setActiveSubWindow(window);
            return window;
        }
    }
    auto document = std::make_unique<CTarnCPSDoc>(AppPrompt());
    if (!document->OnOpenDocument(file.absoluteFilePath()))
        return nullptr;
    // Only a file that opened successfully enters the recent list and sets the last folder.
    Remember(file.absoluteFilePath());
    return AddWindow(std::move(document));
}

void CDocumentManager::OpenRecentFile(const QString &path)
{
    // Looked at before it is opened: a named pipe put in its place would
    // block the window until something writes into it.
    if (QString problem; !CheckFileToOpen(path, &problem)) {
        m_recent.Remove(path);
        emit RecentFilesChanged();
        AppPrompt().Tell(problem, MB_OK | MB_ICONWARNING);
        return;
    }
    QFile file(path);
    // This open only tests that the file can be read; the file is closed at once and opened for
    // real by OpenDocumentFile.
    if (!file.open(QIODevice::ReadOnly)) {
        m_recent.Remove(path);
        emit RecentFilesChanged();
        AppPrompt().Tell(QStringLiteral("%1\n%2").arg(path, file.errorString()), MB_OK | MB_ICONWARNING);
        return;
    }
    file.close();
    // A refusal at this stage also takes the entry off the list, and no message is shown here.
    if (!OpenDocumentFile(path)) {
        m_recent.Remove(path);
        emit RecentFilesChanged();
    }
}

CDocumentWindow *CDocumentManager::ActiveWindow() const
{
    // The cast yields nullptr when no subwindow is active or the active one is not a profile
    // window.
    return qobject_cast<CDocumentWindow *>(m_area.activeSubWindow());
}

CTarnCPSDoc *CDocumentManager::ActiveDocument() const
{
    CDocumentWindow *window = ActiveWindow();
    return window ? &window->Document() : nullptr;
}

QList<CDocumentWindow *> CDocumentManager::Windows() const
{
    QList<CDocumentWindow *> windows;
    for (QMdiSubWindow *window : m_area.subWindowList())
        if (auto *document = qobject_cast<CDocumentWindow *>(window))
            windows << document;
    return windows;
}

bool CDocumentManager::QueryCloseAll()
{
    for (CDocumentWindow *window : Windows()) {
        // Each window is activated before its question so the user can see which profile is being
        // asked about. The loop stops at the first cancel, leaving later windows unasked and
        // nothing closed.
        m_area.setActiveSubWindow(window);
        if (!window->Document().SaveModified())
            return false;
    }
    return true;
}
