#pragma once
// One conversation with the radio at a time: identify it, start a
// programming session, read it into a codeplug image, write an image into
// it, reset it. Each procedure opens the cable, talks, closes it again and
// reports through the transfer message (TransferMessage.h) to its target:
// progress, completed, failed with the failing step's return value, or a
// radio warning with the radio's status code. Nothing is reported while no
// target is set.
//
// Failure: a step that fails reports its return value (-1 for a protocol
// failure, 0 for an answer without the data that was needed) and closes the
// cable; a close that fails adds a failure -1. A radio whose status is not 0
// when Identify, ReadRadio or WriteRadio begins gets a radio warning and the
// procedure stops; nothing is read or written.
//
// Locks, always in this order: a worker takes the system-wide cable mutex
// for its whole run (CSessionWorker), then every procedure except
// StartSession holds the process-wide session lock for its own duration.
//
// The procedures also answer whether they ended with "completed"; the
// workers use that to decide whether to go on after StartSession.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "radio/RadioLink.h"
#include "radio/SystemLock.h"
#include "radio/TransferMessage.h"
#include "radio/WriteVerify.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class CCableStatus;
class CRememberedPassword;

class CRadioSession : public QObject
{
    Q_OBJECT
public:
    // How long the radio gets to restart after a reset before the cable closes.
    static constexpr int kResetWaitMs = 2000;
    // The response buffer of the short requests.
    static constexpr int kResponseSize = 128;
    // The work buffer of a write; only the first 410 bytes are used.
    static constexpr int kWorkBufferSize = 1000;

    using Handler = std::function<void(int kind, int value)>;

    // The session opens the cable at this driver device index.
    explicit CRadioSession(int cableIndex = 0, QObject *parent = nullptr);
    ~CRadioSession() override;

    CRadioLink &Link() { return *m_link; }
    int CableIndex() const { return m_cableIndex; }

    // The transfer message goes to handler on receiver's thread, always
    // queued (also when the sender runs on that thread). Replaces the
    // previous target. Any thread.
    void SetTarget(QObject *receiver, Handler handler);
    void ClearTarget();

    // The wait after a reset ends early when this event is set (shutdown).
    void SetStopEvent(CStopEvent *stop) { m_stop = stop; }

    // The process-wide session lock.
    static std::mutex &SessionLock();

    // With `serial`, the radio's serial number (header bytes 0-9, up to the
    // first zero byte) is read last, too.
    bool Identify(CRadioIdentity &identity, QByteArray *serial = nullptr);
    bool StartSession();
    bool ReadRadio(VirtualCP &image);
    // With `written`, every range stored in the radio's memory is recorded
    // there as it went out (WriteVerify.h), for VerifyRadio.
    bool WriteRadio(const VirtualCP &image, WrittenRanges *written = nullptr);
    // Reads the ranges back (progress 10 ... 100 as they come) and compares
    // them with what was written. A byte that differs fails the procedure
    // with kVerifyMismatch; LastMismatch() then names it.
    bool VerifyRadio(const WrittenRanges &written);
    bool ResetRadio();

    // How far the last WriteRadio came: nothing stored yet, some of it
    // stored (after a failure the radio may then hold a mix of old and new),
    // or all of it.
    enum class WriteState { Nothing, Partly, Completely };
    WriteState LastWriteState() const { return m_writeState; }
    // The byte that failed the last VerifyRadio, if one did. Any thread,
    // after the failure was posted.
    std::optional<VerifyMismatch> LastMismatch() const;

    // A write worker's announcements (TransferMessage.h).
    void PostPhase(TransferPhase phase) { Post(TransferKind::Phase, int(phase)); }
    void PostBackupRead() { Post(TransferKind::BackupRead, 0); }

signals:
    void TransferMessage(int kind, int value);

private:
    void Post(TransferKind kind, int value);
    // Reports failure v, then closes and reports.
    void Fail(int value);
    // Closes the cable; a failed close reports failure -1.
    void CloseAndReport();
    // Closes and posts completed (or failure -1); true when completed.
    bool CloseAndComplete();
    // Reads the radio status: true when it is 0. Otherwise the failure or
    // the radio warning is reported and the cable closed.
    bool CheckRadioStatus();
    // Reads `length` bytes at `address`; false (after reporting and
    // closing) when the result is 0 or less.
    bool ReadBlock(quint32 address, int length, quint8 *destination);
    // A request result below 0 fails the write (reported, closed).
    bool Require(int result);

    int m_cableIndex = 0;
    std::unique_ptr<CRadioLink> m_link;
    std::atomic<CStopEvent *> m_stop{nullptr};
    std::mutex m_targetMutex;
    QMetaObject::Connection m_targetConnection;
    std::atomic<WriteState> m_writeState{WriteState::Nothing};
    mutable std::mutex m_mismatchMutex;
    std::optional<VerifyMismatch> m_mismatch;
};

// The four workers, each on a thread of its own. Every worker takes the
// system-wide cable mutex first (waiting for it on the cable status's stop
// event, so shutdown frees it) and releases it at the end.
//
//   identify  target; Identify
//   read      target; StartSession; if it completed and the transfer still
//             runs: ReadRadio, then ResetRadio; release; clear the busy flags
//   write     target; StartSession; if it completed and the transfer still
//             runs: the backup read (ReadRadio, then the backup-read message
//             and a wait for AnswerBackup) when the plan asks for one,
//             WriteRadio unless the backup failed or was not kept, VerifyRadio
//             when the plan asks and the write completed, then ResetRadio,
//             release, clear the busy flags and, when the write ran, remember
//             the image's password; otherwise release and clear
//   reset     target; ResetRadio
//
// A worker that the stop event (or GiveUpCable) keeps from the cable mutex
// does nothing and clears the busy flags.
// What a write worker does around the write itself. The image and ranges
// must outlive the worker.
struct SessionWritePlan
{
    // The radio's contents are read into this image first (nullptr: no backup read).
    VirtualCP *backup = nullptr;
    // The ranges written go here (nullptr: not recorded, no verify).
    WrittenRanges *written = nullptr;
    bool verify = false;
};

class CSessionWorker
{
public:
    struct Target
    {
        QObject *receiver = nullptr;
        CRadioSession::Handler handler;
    };
    using WritePlan = SessionWritePlan;

    // The session's wait after a reset is tied to the cable status's stop event.
    CSessionWorker(CRadioSession &session, CCableStatus &cableStatus);
    // Sets nothing: waits for the thread. Set the stop event first at shutdown.
    ~CSessionWorker();
    CSessionWorker(const CSessionWorker &) = delete;
    CSessionWorker &operator=(const CSessionWorker &) = delete;

    // Each answers false while a worker of this object still runs. The
    // identity record and the images must outlive the worker.
    bool StartIdentify(CRadioIdentity &identity, Target target, QByteArray *serial = nullptr);
    // transferRunning: the progress dialog's flag; nullptr for always.
    bool StartRead(VirtualCP &image, Target target, const std::atomic<bool> *transferRunning = nullptr);
    bool StartWrite(const VirtualCP &image, Target target, CRememberedPassword *remembered = nullptr,
                    const std::atomic<bool> *transferRunning = nullptr, WritePlan plan = {});
    bool StartReset(Target target);

    bool IsRunning() const;
    // Waits for the worker to end: true when it has (or none runs).
    bool Wait(int timeoutMs);
    // Ends the running worker's wait for the cable mutex as the stop event
    // would, without setting that event: the cable status's monitor and
    // poller end on it, and they must go on. A worker that already has the
    // cable goes on. Any thread.
    void GiveUpCable();
    // The answer to the backup-read message: true once the backup is kept,
    // false to write nothing. Also ends the wait at shutdown. Any thread.
    void AnswerBackup(bool keepGoing);

private:
    // Waits for AnswerBackup (or the stop event: false).
    bool WaitForBackupAnswer();

    bool Launch(std::function<void()> body);
    // Takes the cable mutex; false when the stop event came first.
    bool TakeCable();
    void ReleaseCable();

    CRadioSession &m_session;
    CCableStatus &m_cableStatus;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_running = false;
    std::optional<bool> m_backupAnswer;
    CStopEvent m_giveUp;
};
