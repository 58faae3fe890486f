// The Device commands: read, write and reset the radio on the programming
// cable. The transfer procedure does every step; the main window hands it
// the active profile, shows the progress dialog as its transfer and, after a
// read, asks what to do with what was read.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/MainFrame.h"
#include "app/ReadWriteDialog.h"
#include "app/TarnCPSDoc.h"
#include "radio/TransferChecks.h"
#include "reports/ReportOptionDlg.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"
#include "views/TarnCPSTreeView.h"

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include <utility>

void CMainFrame::SetUpProcedure()
{
    m_procedure.SetRegister(&m_register);
    m_procedure.SetTransferHost([this](TransferStep step, VirtualCP &image) { return ShowTransfer(step, image); });
    // A backup being written back into a radio of another serial number is
    // asked about before any other check.
    m_procedure.SetIdentifiedCheck([this](const CRadioIdentity &, const QByteArray &serial) {
        m_radioSerial = serial;
        return m_operation != OperationKind::Write || ConfirmBackupRadio();
    });
    connect(&m_procedure, &CTransferProcedure::Finished, this, &CMainFrame::OnProcedureFinished);
}

void CMainFrame::StartOperation(OperationKind kind)
{
    m_operation = kind;
    m_transferShown = false;
    m_transferAccepted = false;
    m_deviceFlag = false; // until the cable monitor reports the cable free again
    m_runner.SetCableIndex(m_cableStatus.CableIndex());
    m_runner.SetCableWait(-1);
    if (kind == OperationKind::Reset) {
        m_procedure.StartReset();
    } else if (kind == OperationKind::Read) {
        m_procedure.StartRead(m_image);
    } else {
        CTarnCPSDoc *document = m_documents->ActiveDocument();
        m_procedure.SetProfileName(document ? QFileInfo(document->PathName()).fileName() : QString());
        m_procedure.SetWriteOperation(m_backupSerial.isEmpty() ? QStringLiteral("write") : QStringLiteral("restore"));
        m_procedure.StartWrite(document ? &document->Profile().Model() : nullptr, m_image);
    }
    UpdateCommandStates();
}

void CMainFrame::OnRead()
{
    if (!Action(Cmd::DeviceRead)->isEnabled())
        return;
    StartOperation(OperationKind::Read);
}

void CMainFrame::OnWrite()
{
    if (!Action(Cmd::DeviceWrite)->isEnabled())
        return;
    if (!ActiveDocumentReadyToWrite())
        return;
    StartOperation(OperationKind::Write);
}

void CMainFrame::OnReset()
{
    if (!Action(Cmd::DeviceReset)->isEnabled())
        return;
    StartOperation(OperationKind::Reset);
}

void CMainFrame::OnReport()
{
    CTarnCPSDoc *document = ActiveDocumentWithEntriesCommitted();
    if (!document)
        return;
    CReportOptionDlg dialog(document->Profile().Root(), this);
    dialog.exec();
}

TransferOutcome CMainFrame::ShowTransfer(TransferStep step, VirtualCP &image)
{
    // The dialog starts the transfer on the runner; its end is the outcome.
    std::optional<TransferOutcome> ended;
    const QMetaObject::Connection watch = connect(
        &m_runner, &CTransferRunner::Finished, this, [&ended, step](TransferStep finished, const TransferOutcome &outcome) {
            if (finished == step)
                ended = outcome;
        });
    m_transferShown = true;
    m_transferDialogOpen = true;
    CReadWriteDialog dialog(m_runner, step, image, this);
    connect(&dialog, &CReadWriteDialog::StatusText, m_messagePane, &QLabel::setText);
    m_transferAccepted = dialog.exec() == QDialog::Accepted;
    m_transferDialogOpen = false;
    disconnect(watch);
    m_messagePane->clear();
    return ended.value_or(TransferOutcome{});
}

void CMainFrame::OnProcedureFinished(const ProcedureOutcome &outcome)
{
    UpdateCommandStates();
    // The progress dialog has told its own transfer's failures, the checks
    // their refusals; what is left is a radio that did not answer the
    // identify (or a reset that failed).
    if (!m_transferShown && (outcome.result == ProcedureResult::Failed || outcome.result == ProcedureResult::CableBusy) &&
        !outcome.message.isEmpty())
        AppPrompt().Tell(outcome.message, MB_OK | MB_ICONWARNING);
    if (!outcome.trace.isEmpty())
        qWarning("%s", qPrintable(outcome.trace));
    const bool compare = std::exchange(m_compareRead, false);
    if (outcome.step == TransferStep::Read && outcome.Ok() && m_transferAccepted)
        compare ? CompareReadImage() : UseReadImage();
}

void CMainFrame::UseReadImage()
{
    CDocumentWindow *window = m_documents->ActiveWindow();
    switch (DecideAfterRead(m_image, window != nullptr, AppPrompt())) {
    case AfterReadAction::NewProfile:
        m_documents->NewDocumentFromImage(m_image);
        break;
    case AfterReadAction::ReplaceProfile:
        if (window->Document().Profile().ReplaceFromImage(m_image))
            window->Document().Switcher().ResetViews();
        break;
    case AfterReadAction::Nothing:
        break;
    }
}
