// File > Compare With File... and Compare With Radio: what differs between
// the active profile and a profile file or the radio on the cable, in a
// window grouped by the tree's nodes. The radio is read as Device > Read
// reads it (the transfer procedure with every check); what was read is
// compared, never opened or stored.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/CompareWindow.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/MainFrame.h"
#include "app/TarnCPSDoc.h"
#include "model/ProfileDiff.h"
#include "model/ProfileDocument.h"
#include "radio/TransferChecks.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"
#include "views/TarnCPSTreeView.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>

namespace {

CMainFrame::PathChooser &CompareChooser()
{
    static CMainFrame::PathChooser chooser;
    return chooser;
}

} // namespace

void CMainFrame::SetCompareDialog(PathChooser chooser)
{
    CompareChooser() = std::move(chooser);
}

void CMainFrame::CreateCompareCommands()
{
    QAction *file = MakeAction(Cmd::FileCompareFile, Msg::MenuCompareWithFile);
    QAction *radio = MakeAction(Cmd::FileCompareRadio, Msg::MenuCompareWithRadio);
    // After the channel list commands, before the recent files.
    QAction *recent = Action(Cmd::FileRecent);
    m_fileMenu->insertAction(recent, file);
    m_fileMenu->insertAction(recent, radio);
    m_fileMenu->insertSeparator(recent);
    connect(file, &QAction::triggered, this, &CMainFrame::OnCompareWithFile);
    connect(radio, &QAction::triggered, this, &CMainFrame::OnCompareWithRadio);
}

void CMainFrame::OnCompareWithFile()
{
    CTarnCPSDoc *document = ActiveDocumentWithEntriesCommitted();
    CDocumentWindow *window = m_documents->ActiveWindow();
    if (!document || !window)
        return;
    const QString folder = document->Profile().Path().isEmpty() ? QDir::homePath()
                                                                : QFileInfo(document->Profile().Path()).path();
    QString path;
    if (CompareChooser()) {
        path = CompareChooser()(folder);
    } else {
        const QString filter = QStringLiteral("%1 %2 (*.ra9);;%3 (*)")
                                   .arg(kAppName, LoadString(Msg::FilterFiles), LoadString(Msg::FilterAllFiles));
        path = QFileDialog::getOpenFileName(this, LoadString(Msg::MenuCompareWithFile).remove(QLatin1Char('&')),
                                            folder, filter);
    }
    if (path.isEmpty())
        return;
    // The file is opened as File > Open opens it (its checks tell why a file
    // is refused), into a document nobody sees.
    CProfileDocument other(AppPrompt());
    if (!other.Open(path))
        return;
    ShowComparison(window, other.Root(), QFileInfo(path).fileName());
}

void CMainFrame::OnCompareWithRadio()
{
    if (!Action(Cmd::FileCompareRadio)->isEnabled() || !ActiveDocumentWithEntriesCommitted())
        return;
    m_compareTarget = m_documents->ActiveWindow();
    m_compareRead = true;
    StartOperation(OperationKind::Read);
}

void CMainFrame::CompareReadImage()
{
    CDocumentWindow *window = m_compareTarget;
    m_compareTarget = nullptr;
    if (!window)
        return; // the profile window was closed while the radio was read
    // The image goes through the checks of a read that opens a new profile
    // (an image that does not convert says why), then into a document
    // nobody sees.
    if (DecideAfterRead(m_image, false, AppPrompt()) != AfterReadAction::NewProfile)
        return;
    CProfileDocument other(AppPrompt());
    if (!other.NewFromImage(m_image))
        return;
    ShowComparison(window, other.Root(), LoadString(Msg::CompareRadioName));
}

void CMainFrame::ShowComparison(CDocumentWindow *window, const CDataItem &other, const QString &otherName)
{
    if (m_compareWindow)
        m_compareWindow->close();
    auto *compare = new CCompareWindow(window->Document().Title(), otherName,
                                       CompareProfiles(window->Document().Profile().Root(), other), this);
    m_compareWindow = compare;
    // Choosing a difference shows its node in the profile window, as long
    // as that window is open.
    const QPointer<CDocumentWindow> target = window;
    connect(compare, &CCompareWindow::NodeChosen, this, [this, target](ProfileNode node, int position) {
        if (!target)
            return;
        m_mdiArea->setActiveSubWindow(target);
        target->Frame().Tree()->SelectNode(node, position);
    });
    compare->show();
}

CCompareWindow *CMainFrame::CompareWindow() const
{
    return m_compareWindow;
}
