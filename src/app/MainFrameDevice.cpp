// The Device commands: read, write and reset the radio on the programming
// cable. Each command sets the busy flags and identifies the radio; the
// checks between identifying and transferring run here when the identify
// step has finished, then the progress dialog runs the transfer.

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

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

// After a reset the cable stays marked busy a moment longer: the radio is
// still starting.
constexpr int kAfterResetPauseMs = 1000;

} // namespace

void CMainFrame::StartOperation(OperationKind kind)
{
    m_operation = kind;
    m_lastProgress = 0;
    m_runner.SetBusy(true);
    m_deviceFlag = false; // until the cable monitor reports the cable free again
    UpdateCommandStates();
    m_runner.SetCableIndex(m_cableStatus.CableIndex());
    m_runner.SetCableWait(-1);
    // A backup being written back wants the radio's serial number as well.
    QByteArray *serial = kind == OperationKind::Write && !m_backupSerial.isEmpty() ? &m_radioSerial : nullptr;
    const bool started =
        kind == OperationKind::Reset ? m_runner.StartReset() : m_runner.StartIdentify(m_identity, serial);
    if (!started) {
        m_runner.SetBusy(false);
        UpdateCommandStates();
    }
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
    CTarnCPSDoc *document = ActiveDocumentWithEntriesCommitted();
    if (!document)
        return;
    if (!document->Profile().AreFrequenciesWithinLimits()) {
        AppPrompt().Tell(Msg::FrequencyOutOfRange);
        return;
    }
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

void CMainFrame::OnTransferProgress(int percent)
{
    if (!m_transferDialogOpen)
        m_lastProgress = ApplyTransferMessage(int(TransferKind::Progress), percent, m_operation, m_cableStatus.IsBusy(),
                                              m_lastProgress)
                             .lastProgress;
}

void CMainFrame::OnTransferFailed(const QString &text, bool clearBusy)
{
    // The progress dialog shows the failures of its own transfer; the
    // identify before the Backups dialog has nothing to tell.
    if (m_transferDialogOpen || m_quietIdentify)
        return;
    if (clearBusy)
        m_runner.SetBusy(false);
    UpdateCommandStates();
    AppPrompt().Tell(text, MB_OK | MB_ICONWARNING);
}

void CMainFrame::OnTransferFinished(TransferStep step, const TransferOutcome &outcome)
{
    if (m_transferDialogOpen || !outcome.ok)
        return;
    const TransferMessageEffect effect = ApplyTransferMessage(int(TransferKind::Completed), 0, m_operation,
                                                              m_cableStatus.IsBusy(), m_lastProgress);
    m_lastProgress = effect.lastProgress;
    if (step == TransferStep::Reset && effect.clearBusy) {
        QTimer::singleShot(kAfterResetPauseMs, this, [this] {
            m_runner.SetBusy(false);
            UpdateCommandStates();
        });
        return;
    }
    if (step != TransferStep::Identify || !effect.completeIdentify)
        return;
    if (m_operation == OperationKind::Read)
        CompleteRead();
    else if (m_operation == OperationKind::Write)
        CompleteWrite();
}

void CMainFrame::CompleteRead()
{
    const CTransferVerdict verdict = CompleteIdentifyForRead(m_identity, m_runner.Remembered(), AppPrompt());
    if (!verdict.proceed) {
        m_runner.SetBusy(false);
        UpdateCommandStates();
        verdict.Show(AppPrompt());
        return;
    }
    m_transferDialogOpen = true;
    CReadWriteDialog dialog(m_runner, TransferStep::Read, m_image, this);
    connect(&dialog, &CReadWriteDialog::StatusText, m_messagePane, &QLabel::setText);
    const int result = dialog.exec();
    m_transferDialogOpen = false;
    m_messagePane->clear();
    UpdateCommandStates();
    if (result == QDialog::Accepted)
        UseReadImage();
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

void CMainFrame::CompleteWrite()
{
    if (!ConfirmBackupRadio()) {
        m_runner.SetBusy(false);
        UpdateCommandStates();
        return;
    }
    CTarnCPSDoc *document = m_documents->ActiveDocument();
    const CTransferVerdict verdict = CompleteIdentifyForWrite(
        m_identity, document ? &document->Profile().Model() : nullptr, m_image, m_runner.Remembered(), AppPrompt());
    if (!verdict.proceed) {
        m_runner.SetBusy(false);
        UpdateCommandStates();
        verdict.Show(AppPrompt());
        if (!verdict.trace.isEmpty())
            qWarning("%s", qPrintable(verdict.trace));
        return;
    }
    m_transferDialogOpen = true;
    CReadWriteDialog dialog(m_runner, TransferStep::Write, m_image, this);
    connect(&dialog, &CReadWriteDialog::StatusText, m_messagePane, &QLabel::setText);
    dialog.exec();
    m_transferDialogOpen = false;
    m_messagePane->clear();
    UpdateCommandStates();
}
