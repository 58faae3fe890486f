/*
 * Drives one read, write or reset from start to result on top of CTransferRunner. Begin starts the
 * runner's identify or reset, and OnRunnerFinished receives its end. AfterIdentify then runs the
 * transfer checks from a queued call and starts the transfer, or hands it to the host callback.
 * The procedure ends through AfterTransfer or the reset timer, both of which reach Finish.
 * m_running allows one procedure at a time, and m_transferring marks that the next runner finish
 * belongs to this procedure's transfer. Finish writes the register record and clears m_running
 * before it emits Finished, so a listener can start the next procedure; RunToEnd waits for that
 * signal in a local event loop.
 */
#include "radio/TransferProcedure.h"
#include "model/RadioDataModel.h"
#include "radio/RadioRegister.h"
#include "radio/TransferChecks.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QTimer>

QString ProcedureResultName(ProcedureResult result)
{
    switch (result) {
    case ProcedureResult::Succeeded:
        return QStringLiteral("succeeded");
    case ProcedureResult::Refused:
        return QStringLiteral("refused");
    case ProcedureResult::CableBusy:
        return QStringLiteral("cable busy");
    case ProcedureResult::Stopped:
        return QStringLiteral("stopped");
    case ProcedureResult::Failed:
    case ProcedureResult::NotRun:
        break;
    }
    // Failed and NotRun both record as "failed".
    return QStringLiteral("failed");
}

namespace {

// How a transfer that did not succeed ended: the cable taken by another
// copy, stopped by the dealer, or failed.
ProcedureResult FailureResult(const TransferOutcome &outcome)
{
    // cableBusy is tested first, so an outcome with both flags set counts as cable busy.
    if (outcome.cableBusy)
        return ProcedureResult::CableBusy;
    return outcome.stopped ? ProcedureResult::Stopped : ProcedureResult::Failed;
}

} // namespace

CTransferProcedure::CTransferProcedure(CTransferRunner &runner, CUserPrompt &prompt, QObject *parent)
    : QObject(parent)
    , m_runner(runner)
    , m_prompt(prompt)
{
    // Registration lets ProcedureOutcome travel through queued signal connections.
    qRegisterMetaType<ProcedureOutcome>();
    connect(&m_runner, &CTransferRunner::Finished, this, &CTransferProcedure::OnRunnerFinished);
    // The first failure's text is the outcome's message; the runner tells
    // its listeners each one as it comes.
    const auto remember = [this](int, const QString &text) {
        // Only the first failure text of a running procedure is kept; later ones reach the message
        // only through AfterTransfer.
        if (m_running && m_firstFailure.isEmpty())
            m_firstFailure = text;
    };
    connect(&m_runner, &CTransferRunner::Failed, this, remember);
    connect(&m_runner, &CTransferRunner::RadioWarning, this, remember);
}

bool CTransferProcedure::Begin(TransferStep step)
{
    // Also refuses while the runner is busy on behalf of another caller.
    if (m_running || m_runner.IsRunning())
        return false;
    m_outcome = ProcedureOutcome{};
    m_outcome.step = step;
    m_firstFailure.clear();
    m_transferring = false;
    m_running = true;
    // Busy is set before the runner starts and cleared again when the start fails, so a refused
    // start leaves no busy flag behind.
    m_runner.SetBusy(true);
    const bool started = step == TransferStep::Reset ? m_runner.StartReset()
                                                     : m_runner.StartIdentify(m_outcome.radio, &m_outcome.serial);
    if (!started) {
        m_running = false;
        m_runner.SetBusy(false);
    }
    return started;
}

bool CTransferProcedure::StartRead(VirtualCP &image)
{
    if (m_running)
        return false;
    m_profile = nullptr;
    m_image = &image;
    // A read has no profile hash up front; Record hashes the image that was read instead.
    m_profileHash.clear();
    return Begin(TransferStep::Read);
}

bool CTransferProcedure::StartWrite(CRadioDataModel *profile, VirtualCP &image)
{
    if (m_running)
        return false;
    m_profile = profile;
    m_image = &image;
    // The hash is taken when the write starts, so the record shows the profile as it was sent,
    // even if it is edited afterwards.
    m_profileHash = profile ? CRadioRegister::Hash(profile->OperationText().toUtf8()) : QByteArray();
    return Begin(TransferStep::Write);
}

bool CTransferProcedure::StartReset()
{
    if (m_running)
        return false;
    m_profile = nullptr;
    m_image = nullptr;
    return Begin(TransferStep::Reset);
}

void CTransferProcedure::OnRunnerFinished(TransferStep step, const TransferOutcome &outcome)
{
    if (!m_running)
        return; // a procedure of the runner's other callers (the Backups dialog's identify)
    if (step == TransferStep::Identify) {
        if (!outcome.ok) {
            m_runner.SetBusy(false);
            Finish(FailureResult(outcome), m_firstFailure);
            return;
        }
        m_outcome.identified = true;
        // The checks ask questions and may open windows: not from inside
        // the runner's signal.
        QMetaObject::invokeMethod(this, &CTransferProcedure::AfterIdentify, Qt::QueuedConnection);
        return;
    }
    // A reset finish counts only when this procedure is itself a reset.
    if (step == TransferStep::Reset && m_outcome.step == TransferStep::Reset) {
        m_outcome.transfer = outcome;
        if (!outcome.ok) {
            m_runner.SetBusy(false);
            Finish(FailureResult(outcome), m_firstFailure);
            return;
        }
        // A successful reset keeps the busy flag for kAfterResetPauseMs before the procedure
        // finishes.
        QTimer::singleShot(kAfterResetPauseMs, this, [this] {
            m_runner.SetBusy(false);
            Finish(ProcedureResult::Succeeded);
        });
        return;
    }
    // Any other runner finish is ignored unless this procedure started a transfer.
    if (m_transferring) {
        m_transferring = false;
        AfterTransfer(outcome);
    }
}

void CTransferProcedure::AfterIdentify()
{
    // Emitted before the checks, so listeners learn the radio even when the transfer is then
    // refused.
    emit Identified(m_outcome.radio, m_outcome.serial);
    const auto refuse = [this](const CTransferVerdict &verdict) {
        m_runner.SetBusy(false);
        verdict.Show(m_prompt);
        m_outcome.trace = verdict.trace;
        Finish(ProcedureResult::Refused, verdict.message);
    };
    // The optional m_identifiedCheck can refuse silently, with no message.
    if (m_identifiedCheck && !m_identifiedCheck(m_outcome.radio, m_outcome.serial)) {
        refuse(CTransferVerdict::Stop());
        return;
    }
    const TransferStep step = m_outcome.step;
    const CTransferVerdict verdict =
        step == TransferStep::Read
            ? CompleteIdentifyForRead(m_outcome.radio, m_runner.Remembered(), m_prompt)
            : CompleteIdentifyForWrite(m_outcome.radio, m_profile, *m_image, m_runner.Remembered(), m_prompt);
    if (!verdict.proceed) {
        refuse(verdict);
        return;
    }
    emit TransferStarting(step);
    // A host callback replaces the runner's transfer and its outcome is handled at once, so
    // m_transferring is never set on that path.
    if (m_host) {
        AfterTransfer(m_host(step, *m_image));
        return;
    }
    // Set before the runner starts, so that the runner's Finished signal is matched to this
    // transfer.
    m_transferring = true;
    const bool started = step == TransferStep::Read ? m_runner.StartRead(*m_image) : m_runner.StartWrite(*m_image);
    if (!started) {
        m_transferring = false;
        m_runner.SetBusy(false);
        Finish(ProcedureResult::Failed, m_firstFailure);
    }
}

void CTransferProcedure::AfterTransfer(const TransferOutcome &outcome)
{
    m_outcome.transfer = outcome;
    if (outcome.ok) {
        Finish(ProcedureResult::Succeeded, outcome.message);
        return;
    }
    QString message = m_firstFailure;
    // The runner's message is added only when the first failure text does not already contain it,
    // separated by one blank.
    if (!outcome.message.isEmpty() && !message.contains(outcome.message))
        message += (message.isEmpty() ? QString() : QStringLiteral(" ")) + outcome.message;
    Finish(FailureResult(outcome), message);
}

void CTransferProcedure::Finish(ProcedureResult result, const QString &message)
{
    m_outcome.result = result;
    m_outcome.message = message;
    // Recording happens before m_running is cleared, so the record is written before any listener
    // can start a new procedure.
    Record();
    m_running = false;
    emit Finished(m_outcome);
}

void CTransferProcedure::Record()
{
    // A radio that did not answer leaves nothing to record: no serial, no model.
    if (!m_register || !m_outcome.identified || m_outcome.step == TransferStep::Reset)
        return;
    RegisterRecord record = RegisterRecord::FromIdentity(m_outcome.radio, m_outcome.serial);
    const bool read = m_outcome.step == TransferStep::Read;
    // Writes take their operation text from m_writeOperation.
    record.operation = read ? QStringLiteral("read") : m_writeOperation;
    if (read) {
        // What the radio holds: the hash of the image read.
        if (m_outcome.Ok() && m_image)
            record.profileHash = QString::fromLatin1(CRadioRegister::Hash(m_image->Save()));
    } else {
        record.profileName = m_profileName;
        record.profileHash = QString::fromLatin1(m_profileHash);
    }
    record.result = ProcedureResultName(m_outcome.result);
    record.message = m_outcome.message;
    if (m_outcome.transfer.backup)
        record.backupPath = m_outcome.transfer.backup->profilePath.isEmpty() ? m_outcome.transfer.backup->imagePath
                                                                             : m_outcome.transfer.backup->profilePath;
    QString problem;
    // A register failure changes neither the result nor the message; it is only noted in
    // registerProblem and the log.
    if (!m_register->Add(record, &problem)) {
        m_outcome.registerProblem = problem;
        qWarning("The radio register: %s", qPrintable(problem));
    }
}

ProcedureOutcome CTransferProcedure::RunToEnd()
{
    if (m_running) {
        QEventLoop loop;
        connect(this, &CTransferProcedure::Finished, &loop, &QEventLoop::quit);
        // The loop runs only while the procedure is still going: had it already finished, Finished
        // would never come and exec would never return.
        if (m_running)
            loop.exec();
    }
    return m_outcome;
}
