#pragma once
// Runs the radio's procedures for a window or a command: identify, read,
// write and reset through the session workers, on their threads, with the
// rules every caller needs: the completions counted, the first failure
// reported and the transfer stopped there, a radio warning reported, and a
// cable that another copy of the program holds waited for up to a deadline
// (or until Stop). It reports through typed signals on the thread it lives
// on; the desktop program's progress dialog and the command-line tool listen
// to the same signals.
//
// The cable mutex, the stop event and the status words stay in here and in
// the cable status: callers only set the busy flags for a whole command,
// count or list the cables (under the cable mutex, so a count never opens a
// device another copy is transferring on) and start the procedures.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "radio/RadioBackups.h"
#include "radio/RadioLink.h"
#include "radio/RememberedPassword.h"
#include "radio/TransferMessage.h"
#include "radio/TransferTraces.h"
#include "radio/WriteVerify.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class CCableStatus;
class CRadioSession;
class CSessionWorker;

enum class TransferStep { Identify, Read, Write, Reset };

struct TransferOutcome
{
    bool ok = false;        // every procedure completed and nothing failed
    bool cableBusy = false; // the cable stayed with another copy past the deadline; nothing was sent
    bool failed = false;    // a step failed (failure) or the radio warned (radioWarning)
    int failure = 0;        // the first failing step's value (-1, or another value <= 0)
    int radioWarning = 0;   // the radio's status code when it warned (0 when it did not)
    bool stopped = false;   // Stop ended it

    // ---- the safety net of reads and writes ----
    // The backup kept after a read, or before a write.
    std::optional<RadioBackup> backup;
    // A write had stored something in the radio when it failed (also when
    // the verify failed): the radio may hold a mix of old and new settings.
    bool radioChanged = false;
    // The byte that failed the verify after a write.
    std::optional<VerifyMismatch> mismatch;
    // What went wrong and what to do, for the person at the radio: the
    // backup that could not be read or kept (nothing was written), the
    // verify's mismatch, a write stopped part-way, each with the backup to
    // write back and its command; or, after a successful read, why no backup
    // could be kept. Empty otherwise.
    QString message;
};

// One device of the driver list.
struct CableListing
{
    int index = 0;
    QString description;
    bool programmingCable = false;
    // False for a device that could not be opened to read its description
    // (no access): description is empty then.
    bool opened = true;
};

class CTransferRunner : public QObject
{
    Q_OBJECT
public:
    // How long a start waits for a cable another copy holds, unless set.
    static constexpr int kDefaultCableWaitMs = 30000;

    // Shares the cable status of the main window; without one the runner
    // has its own (the command-line tool).
    explicit CTransferRunner(CCableStatus *cableStatus = nullptr, QObject *parent = nullptr);
    // Waits for a running worker to end.
    ~CTransferRunner() override;

    // ---- the cable ----

    // The programming cables among the driver's devices, counted while this
    // runner holds the cable mutex (waiting for it as long as a start
    // would). Nothing when the mutex stayed with another copy.
    struct CableCount
    {
        int count = 0;
        int firstIndex = -1;
        int unopened = 0; // devices that could not be opened (CUsbCable::UnopenedDevices)
    };
    std::optional<CableCount> CountCables();
    // Every device with its description, listed the same way; nothing when
    // the cable stayed busy, an empty list when the devices cannot be listed
    // (listed is then false).
    std::optional<std::vector<CableListing>> ListDevices(bool *listed);

    // The device the procedures open (the first programming cable's index).
    void SetCableIndex(int index) { m_cableIndex = index; }
    // Milliseconds to wait for a cable another copy holds; -1: until Stop.
    void SetCableWait(int ms) { m_cableWaitMs = ms; }
    // Every frame from the next start on goes to the trace.
    void SetTrace(RadioTrace trace) { m_trace = std::move(trace); }

    // ---- the safety net (each on unless turned off) ----

    // A successful read is kept as a backup at its end, before its caller
    // asks anything.
    void SetBackupAfterRead(bool on) { m_backupAfterRead = on; }
    // A write first reads the radio and keeps that as a backup; when that
    // read or keeping it fails, nothing is written.
    void SetBackupBeforeWrite(bool on) { m_backupBeforeWrite = on; }
    // A write is read back and compared with what was sent.
    void SetVerifyAfterWrite(bool on) { m_verifyAfterWrite = on; }
    bool BackupAfterRead() const { return m_backupAfterRead; }
    bool BackupBeforeWrite() const { return m_backupBeforeWrite; }
    bool VerifyAfterWrite() const { return m_verifyAfterWrite; }
    // Where the backups go (by default CRadioBackups::DefaultFolder()).
    CRadioBackups &Backups() { return m_backups; }
    // Every run's frames are also kept in the ring of the last ten transfers
    // (by default under CTransferTraces::DefaultFolder()), for the diagnostic log.
    CTransferTraces &Traces() { return m_traces; }

    // The busy flags, for a read, write or reset command from its identify
    // step to its end (the read and write workers clear them themselves).
    void SetBusy(bool busy);

    CRememberedPassword &Remembered() { return m_remembered; }

    // ---- the procedures ----

    // Each answers false while a procedure still runs. The identity record
    // and the read image must outlive the run; the write image is copied.
    // With `serial` (which must outlive the run too), the radio's serial
    // number is read as well.
    bool StartIdentify(CRadioIdentity &identity, QByteArray *serial = nullptr);
    bool StartRead(VirtualCP &image);
    bool StartWrite(const VirtualCP &image);
    bool StartReset();

    bool IsRunning() const { return m_running; }
    // Ends a wait for the cable and the wait after a reset at once, and keeps
    // a transfer from going further; for shutdown: the cable status's stop
    // event stays set, so the cable threads end too.
    void Stop();
    // Runs an event loop until the procedure has finished; its outcome
    // (at once when none runs: the last one).
    TransferOutcome RunToEnd();
    TransferOutcome LastOutcome() const { return m_outcome; }

signals:
    // Another copy holds the cable; the start waits for it. `transferring`
    // when that copy is moving data rather than counting cables.
    void WaitingForCable(bool transferring, int waitMs);
    // A write's phase begins: the backup read, the write, the verify (only
    // those that run). Progress starts again from 10 in each.
    void PhaseStarted(TransferPhase phase);
    void Progress(int percent);
    // A backup was kept (after a read, or before a write goes on).
    void BackupKept(const RadioBackup &backup);
    // The first failure of the run, with the value of the failing step and
    // its text ("Error: Communication Error." ...).
    void Failed(int value, const QString &text);
    void RadioWarning(int code, const QString &text);
    void CableBusy();
    // The cable status's shared objects cannot be used (CCableStatus::Problem):
    // nothing is counted, listed or started, so that no two copies use the
    // cable at once unawares.
    void CableUnusable(const QString &problem);
    void Finished(TransferStep step, const TransferOutcome &outcome);

private:
    template<typename Start>
    bool Begin(TransferStep step, Start start);
    void OnMessage(int kind, int value);
    void OnBackupRead();
    void FirstFailure(int value, const QString &text);
    // The outcome's message for a read or write that has ended.
    QString SafetyMessage() const;
    void Poll();
    void End();
    template<typename Work>
    auto WithCableMutex(Work work) -> std::optional<decltype(work())>;

    std::unique_ptr<CCableStatus> m_ownStatus;
    CCableStatus *m_cableStatus = nullptr;
    std::unique_ptr<CRadioSession> m_session;
    std::unique_ptr<CSessionWorker> m_worker;
    CRememberedPassword m_remembered;
    RadioTrace m_trace;
    VirtualCP m_writeImage;
    VirtualCP *m_readImage = nullptr;
    VirtualCP m_backupImage;
    WrittenRanges m_written;
    CRadioBackups m_backups;
    CTransferTraces m_traces;
    bool m_backupAfterRead = true;
    bool m_backupBeforeWrite = true;
    bool m_verifyAfterWrite = true;
    // Of the current run: the write's plan and how far it has come.
    bool m_planBackup = false;
    bool m_planVerify = false;
    std::optional<TransferPhase> m_phase;
    QString m_backupProblem;
    int m_cableIndex = 0;
    int m_cableWaitMs = kDefaultCableWaitMs;

    QTimer m_poll;
    QElapsedTimer m_waited;
    TransferStep m_step = TransferStep::Identify;
    bool m_running = false;
    bool m_gaveUp = false;
    int m_completed = 0;
    std::atomic<bool> m_transferRunning{true};
    std::atomic<bool> m_stopRequested{false}; // Stop may come from any thread
    TransferOutcome m_outcome;
};

Q_DECLARE_METATYPE(TransferOutcome)
