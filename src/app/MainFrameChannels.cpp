// File > Export Channels... and File > Import Channels...: the active
// profile's channel plan as a channel list a spreadsheet opens, and back.

#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/MainFrame.h"
#include "app/TarnCPSDoc.h"
#include "model/ChannelCsv.h"
#include "model/ProfileDocument.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace {

CMainFrame::PathChooser &ChannelListChooser()
{
    static CMainFrame::PathChooser chooser;
    return chooser;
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
    if (refusals.empty())
        return;
    QStringList lines{LoadString(Msg::ChannelListNothingImported)};
    for (const ChannelListRefusal &refusal : refusals)
        lines << RefusalText(refusal);
    AppPrompt().Tell(lines.join(QLatin1Char('\n')), MB_OK | MB_ICONWARNING);
}
