#include "radio/TransferRunner.h"
#include "radio/CableStatus.h"
#include "radio/Ftd2xx.h"
#include "radio/RadioSession.h"
#include "radio/TransferMessage.h"
#include "radio/UsbCable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <climits>

namespace {

// How often the runner looks at its worker and at the cable deadline.
constexpr int kPollMs = 20;

// The procedures that report "completed" in a run that goes well: session
// start, transfer and reset for a read or write, and for a write the backup
// read and the verify when they run.
int Completions(TransferStep step, bool backup, bool verify)
{
    if (step == TransferStep::Write)
        return 3 + int(backup) + int(verify);
    return step == TransferStep::Read ? 3 : 1;
}

QString BackupAdvice(const std::optional<RadioBackup> &backup)
{
    if (!backup)
        return QStringLiteral("No backup was taken before the write.");
    return QStringLiteral("The backup taken before the write is %1; write it back with: %2")
        .arg(backup->profilePath.isEmpty() ? backup->imagePath : backup->profilePath,
             CRadioBackups::RestoreCommand(*backup));
}

} // namespace

CTransferRunner::CTransferRunner(CCableStatus *cableStatus, QObject *parent)
    : QObject(parent)
    , m_ownStatus(cableStatus ? nullptr : std::make_unique<CCableStatus>())
    , m_cableStatus(cableStatus ? cableStatus : m_ownStatus.get())
{
    qRegisterMetaType<TransferOutcome>();
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CTransferRunner::Poll);
}

CTransferRunner::~CTransferRunner()
{
    // A worker still waiting for the cable gives up; one that has it ends
    // within the link's time-outs.
    if (m_worker) {
        m_worker->GiveUpCable();
        m_worker->AnswerBackup(false);
        m_worker->Wait(INT_MAX);
    }
    if (m_session)
        m_session->Link().SetTrace({});
    if (m_ownStatus && m_ownStatus->IsBusy())
        m_ownStatus->SetBusy(false);
}

void CTransferRunner::SetBusy(bool busy)
{
    m_cableStatus->SetBusy(busy);
}

void CTransferRunner::Stop()
{
    m_stopRequested = true;
    m_transferRunning = false;
    m_cableStatus->StopEvent().Set();
}

// ---------------------------------------------------------------------------
// The cable

template<typename Work>
auto CTransferRunner::WithCableMutex(Work work) -> std::optional<decltype(work())>
{
    CSystemMutex &cable = m_cableStatus->CableMutex();
    if (const QString problem = m_cableStatus->Problem(); !problem.isEmpty()) {
        emit CableUnusable(problem);
        return std::nullopt;
    }
    if (!cable.TryLock()) {
        emit WaitingForCable(m_cableStatus->Words().busy != 0, m_cableWaitMs);
        // Stop ends this wait as it ends a start's, deadline or not.
        CStopEvent &stop = m_cableStatus->StopEvent();
        const QDeadlineTimer deadline(m_cableWaitMs); // negative: none
        bool locked = cable.TryLock();
        while (!locked && !deadline.hasExpired() && !stop.Wait(kPollMs))
            locked = cable.TryLock();
        if (!locked) {
            emit CableBusy();
            return std::nullopt;
        }
    }
    auto result = work();
    cable.Unlock();
    return result;
}

std::optional<CTransferRunner::CableCount> CTransferRunner::CountCables()
{
    return WithCableMutex([] {
        CUsbCable cable;
        CableCount counted;
        counted.count = cable.CountCables(&counted.firstIndex);
        counted.unopened = cable.UnopenedDevices();
        return counted;
    });
}

std::optional<std::vector<CableListing>> CTransferRunner::ListDevices(bool *listed)
{
    *listed = false;
    return WithCableMutex([listed] {
        std::vector<CableListing> devices;
        std::uint32_t count = 0;
        if (FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK)
            return devices;
        *listed = true;
        for (std::uint32_t index = 0; index < count; ++index) {
            char description[FT_DESCRIPTION_SIZE] = {};
            const FT_STATUS status = FT_ListDevices(reinterpret_cast<void *>(static_cast<std::uintptr_t>(index)),
                                                    description, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION);
            if (status == FT_DEVICE_NOT_OPENED)
                devices.push_back({int(index), QString(), false, false});
            if (status != FT_OK)
                continue;
            devices.push_back({int(index), QString::fromLatin1(description), CUsbCable::IsCableDescription(description)});
        }
        return devices;
    });
}

// ---------------------------------------------------------------------------
// The procedures

template<typename Start>
bool CTransferRunner::Begin(TransferStep step, Start start)
{
    if (m_running)
        return false;
    if (const QString problem = m_cableStatus->Problem(); !problem.isEmpty()) {
        emit CableUnusable(problem);
        return false;
    }
    if (m_worker)
        m_worker->Wait(INT_MAX);
    m_worker.reset();
    m_session = std::make_unique<CRadioSession>(m_cableIndex);
    static const char *const kStepNames[] = {"identify", "read", "write", "reset"};
    RadioTrace kept = m_traces.Begin(QLatin1String(kStepNames[int(step)]));
    if (kept && m_trace)
        m_session->Link().SetTrace([kept, trace = m_trace](const RadioTraceEntry &entry) {
            kept(entry);
            trace(entry);
        });
    else
        m_session->Link().SetTrace(kept ? kept : m_trace);
    m_worker = std::make_unique<CSessionWorker>(*m_session, *m_cableStatus);

    m_step = step;
    m_completed = 0;
    m_readImage = nullptr;
    m_planBackup = false;
    m_planVerify = false;
    m_phase.reset();
    m_backupProblem.clear();
    m_gaveUp = false;
    m_outcome = TransferOutcome{};
    m_transferRunning = true;
    m_stopRequested = false;
    m_cableStatus->StopEvent().Reset();

    CSystemMutex &cable = m_cableStatus->CableMutex();
    if (cable.TryLock())
        cable.Unlock();
    else
        emit WaitingForCable(m_cableStatus->Words().busy != 0, m_cableWaitMs);

    const CSessionWorker::Target target{this, [this](int kind, int value) { OnMessage(kind, value); }};
    if (!start(target))
        return false;
    m_running = true;
    m_waited.start();
    m_poll.start();
    return true;
}

bool CTransferRunner::StartIdentify(CRadioIdentity &identity, QByteArray *serial)
{
    return Begin(TransferStep::Identify, [&](const CSessionWorker::Target &target) {
        identity = CRadioIdentity{};
        return m_worker->StartIdentify(identity, target, serial);
    });
}

bool CTransferRunner::StartRead(VirtualCP &image)
{
    return Begin(TransferStep::Read, [&](const CSessionWorker::Target &target) {
        image = VirtualCP();
        m_readImage = &image;
        return m_worker->StartRead(image, target, &m_transferRunning);
    });
}

bool CTransferRunner::StartWrite(const VirtualCP &image)
{
    return Begin(TransferStep::Write, [&](const CSessionWorker::Target &target) {
        m_writeImage = image;
        m_planBackup = m_backupBeforeWrite;
        m_planVerify = m_verifyAfterWrite;
        const CSessionWorker::WritePlan plan{m_planBackup ? &m_backupImage : nullptr, &m_written, m_planVerify};
        return m_worker->StartWrite(m_writeImage, target, &m_remembered, &m_transferRunning, plan);
    });
}

bool CTransferRunner::StartReset()
{
    return Begin(TransferStep::Reset,
                 [&](const CSessionWorker::Target &target) { return m_worker->StartReset(target); });
}

void CTransferRunner::OnMessage(int kind, int value)
{
    switch (TransferKind(kind)) {
    case TransferKind::Progress:
        emit Progress(value);
        break;
    case TransferKind::Completed:
        ++m_completed;
        break;
    case TransferKind::Failed:
        if (value == kVerifyMismatch && !m_outcome.failed) {
            m_outcome.mismatch = m_session->LastMismatch();
            if (m_outcome.mismatch) {
                FirstFailure(value, WriteVerify::MismatchText(*m_outcome.mismatch));
                break;
            }
        }
        FirstFailure(value, TransferFailureText(value));
        break;
    case TransferKind::RadioWarning:
        m_transferRunning = false;
        m_outcome.failed = true;
        if (m_outcome.radioWarning == 0)
            m_outcome.radioWarning = value;
        emit RadioWarning(value, RadioWarningText(value));
        break;
    case TransferKind::Phase:
        m_phase = TransferPhase(value);
        emit PhaseStarted(*m_phase);
        break;
    case TransferKind::BackupRead:
        OnBackupRead();
        break;
    }
}

void CTransferRunner::FirstFailure(int value, const QString &text)
{
    // The first failure is the one reported; the worker goes no further
    // than it has come.
    m_transferRunning = false;
    if (!m_outcome.failed) {
        m_outcome.failed = true;
        m_outcome.failure = value;
        emit Failed(value, text);
    }
}

void CTransferRunner::OnBackupRead()
{
    // On this thread, with the worker waiting: the profile is made with the
    // installation's rule script, as after any read.
    std::optional<RadioBackup> kept;
    const bool running = m_transferRunning;
    if (running)
        kept = m_backups.Keep(m_backupImage, &m_backupProblem);
    // The worker is answered before anyone hears of the result: a listener
    // may wait for the run's end (the progress dialog does when it closes on
    // a failure), and the worker waits for this answer.
    if (!kept)
        m_transferRunning = false;
    m_worker->AnswerBackup(kept.has_value());
    if (kept) {
        m_outcome.backup = kept;
        emit BackupKept(*kept);
    } else if (running && !m_outcome.failed) {
        FirstFailure(kBackupNotKept, QStringLiteral("The radio's settings could not be kept as a backup: %1")
                                         .arg(m_backupProblem));
    }
}

QString CTransferRunner::SafetyMessage() const
{
    if (m_outcome.ok || m_step != TransferStep::Write || !m_session)
        return {};
    const QString mix = QStringLiteral("The radio may now hold a mix of old and new settings. ");
    switch (m_session->LastWriteState()) {
    case CRadioSession::WriteState::Nothing:
        if (m_phase == TransferPhase::Backup)
            return QStringLiteral("The backup before the write failed, so nothing was written to the radio.");
        return {};
    case CRadioSession::WriteState::Partly:
        return QStringLiteral("The write stopped part-way. ") + mix + BackupAdvice(m_outcome.backup);
    case CRadioSession::WriteState::Completely:
        if (m_outcome.mismatch)
            return WriteVerify::MismatchText(*m_outcome.mismatch) + QLatin1Char(' ') + mix +
                   BackupAdvice(m_outcome.backup);
        if (m_phase == TransferPhase::Verify && m_outcome.failure != 0)
            return QStringLiteral("The write went through, but it could not be read back to verify it. ") +
                   BackupAdvice(m_outcome.backup);
        return {};
    }
    return {};
}

void CTransferRunner::Poll()
{
    if (!m_worker->Wait(0)) {
        // The worker is told to give up when the wait is over and it still
        // has not got the cable. Not through the cable status's stop event:
        // the main window's cable monitor and poller end on that one. Should
        // the worker take the cable just then, it goes on, and what it
        // completes or fails decides the outcome.
        if (!m_gaveUp && m_cableWaitMs >= 0 && m_waited.hasExpired(m_cableWaitMs)
            && !m_cableStatus->CableMutex().IsLocked()) {
            m_worker->GiveUpCable();
            m_gaveUp = true;
        }
        return;
    }
    End();
}

void CTransferRunner::End()
{
    m_poll.stop();
    // The messages still queued for this run.
    QCoreApplication::sendPostedEvents(this);
    m_traces.End();
    m_cableStatus->StopEvent().Reset();
    m_running = false;

    m_outcome.cableBusy = m_gaveUp && m_completed == 0 && !m_outcome.failed;
    m_outcome.ok = !m_outcome.failed && m_completed >= Completions(m_step, m_planBackup, m_planVerify);
    m_outcome.stopped = m_stopRequested && !m_outcome.ok;
    if (m_step == TransferStep::Write) {
        m_outcome.radioChanged = !m_outcome.ok && m_session->LastWriteState() != CRadioSession::WriteState::Nothing;
        m_outcome.message = SafetyMessage();
    }
    // A read is kept before anyone is asked what to do with it.
    if (m_step == TransferStep::Read && m_outcome.ok && m_backupAfterRead && m_readImage) {
        QString problem;
        m_outcome.backup = m_backups.Keep(*m_readImage, &problem);
        if (m_outcome.backup)
            emit BackupKept(*m_outcome.backup);
        else
            m_outcome.message = QStringLiteral("The radio was read, but no backup could be kept: %1").arg(problem);
    }
    if (m_outcome.cableBusy)
        emit CableBusy();
    emit Finished(m_step, m_outcome);
}

TransferOutcome CTransferRunner::RunToEnd()
{
    if (m_running) {
        QEventLoop loop;
        connect(this, &CTransferRunner::Finished, &loop, &QEventLoop::quit);
        if (m_running)
            loop.exec();
    }
    return m_outcome;
}
