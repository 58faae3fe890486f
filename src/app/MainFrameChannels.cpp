// File > Export Channels... and File > Import Channels...: the active
// profile's channel plan as a channel list a spreadsheet opens, and back.
// Edit > Copy and Paste on the tree's channels: the same channel list on the
// clipboard, pasted through the same import after the channels in use.

#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/MainFrame.h"
#include "app/TarnCPSDoc.h"
#include "app/ChildFrame.h"
#include "model/ChannelCsv.h"
#include "model/ProfileDocument.h"
#include "model/ProfileQueries.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"
#include "views/TarnCPSTreeView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

namespace {

CMainFrame::PathChooser &ChannelListChooser()
{
    static CMainFrame::PathChooser chooser;
    return chooser;
}

// A refused list's message: what did not happen, then each refusal.
void TellRefusals(int nothingDone, const std::vector<ChannelListRefusal> &refusals)
{
    QStringList lines{LoadString(nothingDone)};
    for (const ChannelListRefusal &refusal : refusals)
        lines << RefusalText(refusal);
    AppPrompt().Tell(lines.join(QLatin1Char('\n')), MB_OK | MB_ICONWARNING);
}

} // namespace

void CMainFrame::SetChannelListDialog(PathChooser chooser)
{
    ChannelListChooser() = std::move(chooser);
}

void CMainFrame::CreateChannelListCommands()
{
    QAction *exportList = MakeAction(Cmd::FileExportChannels, Msg::MenuExportChannels);
    QAction *importList = MakeAction(Cmd::FileImportChannels, Msg::MenuImportChannels);
    // Beside the profile commands, before the recent files.
    QAction *recent = Action(Cmd::FileRecent);
    m_fileMenu->insertAction(recent, exportList);
    m_fileMenu->insertAction(recent, importList);
    m_fileMenu->insertSeparator(recent);
    connect(exportList, &QAction::triggered, this, &CMainFrame::OnExportChannels);
    connect(importList, &QAction::triggered, this, &CMainFrame::OnImportChannels);
}

QString CMainFrame::ChooseChannelList(bool save, const QString &suggested)
{
    if (ChannelListChooser())
        return ChannelListChooser()(suggested);
    const QString filter = LoadString(Msg::ChannelListFileFilter);
    return save ? QFileDialog::getSaveFileName(this, LoadString(Msg::MenuExportChannels).remove(QLatin1Char('&')),
                                               suggested, filter)
                : QFileDialog::getOpenFileName(this, LoadString(Msg::MenuImportChannels).remove(QLatin1Char('&')),
                                               suggested, filter);
}

void CMainFrame::OnExportChannels()
{
    CDocumentWindow *window = m_documents->ActiveWindow();
    if (!window)
        return;
    CProfileDocument &profile = window->Document().Profile();
    const QString base = profile.Path().isEmpty() ? window->Document().Title()
                                                  : QFileInfo(profile.Path()).completeBaseName();
    const QString path = ChooseChannelList(true, QDir::home().filePath(base + QStringLiteral(".csv")));
    if (path.isEmpty())
        return;
    // A channel plan is the customer's, as the profile it comes from.
    QString error;
    if (!WriteFileAtomically(path, ChannelListText(profile.Root()).toUtf8(), &error, FileAccess::Private))
        AppPrompt().Tell(error, MB_OK | MB_ICONWARNING);
}

void CMainFrame::OnImportChannels()
{
    CDocumentWindow *window = m_documents->ActiveWindow();
    if (!window)
        return;
    const QString path = ChooseChannelList(false, QDir::homePath());
    if (path.isEmpty())
        return;
    QString text;
    QString error;
    if (!ReadChannelListFile(path, text, error)) {
        AppPrompt().Tell(error, MB_OK | MB_ICONWARNING);
        return;
    }
    const std::vector<ChannelListRefusal> refusals = ImportChannelList(window->Document().Profile(), text);
    if (!refusals.empty())
        TellRefusals(Msg::ChannelListNothingImported, refusals);
}

bool CMainFrame::ClipboardHasChannels()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QLatin1String(kChannelsMimeType));
}

void CMainFrame::CopyChannels()
{
    CDocumentWindow *window = m_documents->ActiveWindow();
    if (!window || !window->Frame().CommitTreeLabel())
        return;
    const std::vector<int> positions = window->Frame().Tree()->SelectedChannels();
    if (positions.empty())
        return;
    // The plain text is what a spreadsheet or a text editor takes; Paste
    // takes only the private type, so text copied elsewhere never reaches
    // an import by accident.
    const QString text = ChannelListText(window->Document().Profile().Root(), positions);
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(QLatin1String(kChannelsMimeType), text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

void CMainFrame::PasteChannels()
{
    CTarnCPSDoc *document = ActiveDocumentWithEntriesCommitted();
    if (!document)
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QLatin1String(kChannelsMimeType)))
        return;
    QString text;
    if (!ChannelListFromBytes(data->data(QLatin1String(kChannelsMimeType)), text)) {
        TellRefusals(Msg::ChannelListNothingPasted, {{0, 0, {}, LoadString(Msg::ChannelListNotUtf8)}});
        return;
    }
    CProfileDocument &profile = document->Profile();
    const int before = ListedChannelCount(profile.Root());
    const std::vector<ChannelListRefusal> refusals = AppendChannelList(profile, text);
    if (!refusals.empty()) {
        TellRefusals(Msg::ChannelListNothingPasted, refusals);
        return;
    }
    // The pasted channels are selected, the form shows the first of them.
    if (CDocumentWindow *window = m_documents->ActiveWindow())
        window->Frame().Tree()->SelectChannels(before, ListedChannelCount(profile.Root()) - before);
}
