// The transfer runner against the radio simulator, as its listeners (the
// progress dialog, the command-line tool) see it through its signals: whole
// procedures, the first failure and where the transfer stops, radio
// warnings, a cable another copy holds (waited for, given up on, stopped),
// the cable counted and listed under the cable mutex, and starts refused
// while one runs.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "radio/CableStatus.h"
#include "radio/RadioFrame.h"
#include "radio/RadioMemoryMap.h"
#include "radio/RadioSession.h"
#include "radio/SystemLock.h"
#include "radio/TransferRunner.h"
#include "support/SimulatedRadio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <thread>

namespace {

using VC = VirtualCP;

// Everything the runner told its listeners, in order.
struct Heard
{
    // One WaitingForCable signal: whether the copy holding the cable is transferring, and how long
    // the runner will wait.
    struct Waiting
    {
        bool transferring;
        int waitMs;
    };
    struct Message
    {
        // The failure value for Failed signals, or the radio's code for RadioWarning.
        int value;
        QString text;
    };
    struct End
    {
        TransferStep step;
        TransferOutcome outcome;
    };

    QList<Waiting> waiting;
    QList<int> progress;
    QList<Message> failed;
    QList<Message> warnings;
    // How many CableBusy signals came, which the runner sends when it gives up waiting.
    int cableBusy = 0;
    QList<End> finished;

    // Each handler appends to this object. Every signal of every run is heard, in order, until
    // Clear.
    void Listen(CTransferRunner &runner)
    {
        QObject::connect(&runner, &CTransferRunner::WaitingForCable,
                         [this](bool transferring, int waitMs) { waiting.append({transferring, waitMs}); });
        QObject::connect(&runner, &CTransferRunner::Progress, [this](int percent) { progress.append(percent); });
        QObject::connect(&runner, &CTransferRunner::Failed,
                         [this](int value, const QString &text) { failed.append({value, text}); });
        QObject::connect(&runner, &CTransferRunner::RadioWarning,
                         [this](int code, const QString &text) { warnings.append({code, text}); });
        QObject::connect(&runner, &CTransferRunner::CableBusy, [this] { ++cableBusy; });
        QObject::connect(&runner, &CTransferRunner::Finished,
                         [this](TransferStep step, const TransferOutcome &outcome) { finished.append({step, outcome}); });
    }
    // Assigns a fresh Heard between cases. The connections capture this pointer, not the members,
    // so they keep working.
    void Clear() { *this = Heard{}; }
};

// Processes events until done() or the time is up.
template<typename Predicate>
bool Until(Predicate done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The deadline is checked before each slice, so a predicate already true returns at once.
    // Events are processed in 20 ms slices with a 5 ms sleep so timers and queued signals get
    // delivered.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The text the runner sends for failed exchanges with the radio. Most failure cases below expect
// it, with value -1.
const char kCommunicationError[] = "Error: Communication Error.";

class TransferRunnerTest : public SimulatedRadioTest
{
protected:
    void SetUp() override
    {
        SimulatedRadioTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A scope of its own, so that no other copy of the program (or test)
        // meets this test's cable mutex.
        m_scope = UniqueTestScope();
        status = std::make_unique<CCableStatus>(m_scope);
        runner = std::make_unique<CTransferRunner>(status.get());
        CUsbCable cable;
        // CountCables writes the first cable's index into m_index; exactly one simulated cable is
        // required.
        ASSERT_EQ(cable.CountCables(&m_index), 1);
        runner->SetCableIndex(m_index);
        heard.Listen(*runner);
    }
    void TearDown() override
    {
        // Stops any transfer or wait still running before the runner and its status are destroyed.
        if (runner)
            runner->Stop();
        runner.reset();
        status.reset();
        SimulatedRadioTest::TearDown();
    }

    // The cable mutex as another copy of the program has it.
    std::unique_ptr<CSystemMutex> OtherCopy() const
    {
        // A second mutex on the same scope and name as the status's cable mutex. Locking it looks
        // to the runner like another copy holding the cable.
        return std::make_unique<CSystemMutex>(m_scope, QLatin1String(CCableStatus::kCableMutexName));
    }
    QString Scope() const { return m_scope; }
    int Index() const { return m_index; }

    // The radio as a session reads it directly, without the runner.
    VirtualCP DirectRead()
    {
        // Reads through a session of its own, bypassing the runner's signals and the cable mutex.
        CRadioSession session(m_index);
        VirtualCP image;
        EXPECT_TRUE(session.ReadRadio(image));
        return image;
    }

    void ExpectOneFinished(TransferStep step)
    {
        // An ASSERT here ends only this helper; the calling test carries on.
        ASSERT_EQ(heard.finished.size(), 1);
        EXPECT_EQ(heard.finished[0].step, step);
    }

    std::unique_ptr<CCableStatus> status;
    std::unique_ptr<CTransferRunner> runner;
    Heard heard;

private:
    QString m_scope;
    int m_index = -1;
};

// ---------------------------------------------------------------------------
// Whole procedures

TEST_F(TransferRunnerTest, EachProcedureFinishesOkWithRisingProgressAndOneFinished)
{
    using namespace RadioMemoryMap;
    sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZRR51620"); });
    // Puts 77 in the radio's timeout timer byte, and the direct read confirms the image sees it.
    // This gives the read case something to compare and the write case a value to change.
    sim.WriteMemory(kSettingsBlock + Settings::kTimeoutTimer, QByteArray(1, char(77)));
    const VirtualCP radioImage = DirectRead();
    ASSERT_EQ(radioImage.Get(VC::kTimeoutTimer), 77);

    // One phase each: the write's backup read and verify restart the progress
    // (test_write_safety.cpp follows them).
    runner->SetBackupBeforeWrite(false);
    runner->SetVerifyAfterWrite(false);
    CRadioIdentity identity;
    VirtualCP read;
    VirtualCP toWrite = radioImage;
    // The write changes the timer to 33 and the password to "42", so the check can tell the
    // written values from the radio's own.
    toWrite.Set(VC::kTimeoutTimer, 33);
    toWrite.Set(VC::kPassword, "42");
    struct Case
    {
        TransferStep step;
        bool busy; // the read and write workers clear the busy flags at their end
        std::function<bool()> start;
        std::function<void()> check;
    };
    const Case cases[] = {
        {TransferStep::Identify, false, [&] { return runner->StartIdentify(identity); },
         [&] {
             EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(identity.modelCharacters.data()), 3), QByteArray("ZRR"));
             // The three characters and five digits together make up the model string given to
             // SetModel above.
             EXPECT_EQ(identity.modelDigits, (std::array<quint8, 5>{5, 1, 6, 2, 0}));
             EXPECT_EQ(identity.firmwarePhase, 'R');
         }},
        {TransferStep::Read, true, [&] { return runner->StartRead(read); },
         [&] { EXPECT_EQ(read.Save().toHex(' '), radioImage.Save().toHex(' ')); }},
        {TransferStep::Write, true,
         [&] {
             // The runner keeps its own copy: the caller's image may change
             // or go once the write has started.
             VirtualCP passing = toWrite;
             const bool started = runner->StartWrite(passing);
             // Changing the caller's copy right after the start must not reach the radio. The
             // check expects 33 and "42", not 99.
             passing.Set(VC::kTimeoutTimer, 99);
             passing.Set(VC::kPassword, "99");
             return started;
         },
         [&] {
             EXPECT_EQ(sim.ReadMemory(kSettingsBlock + Settings::kTimeoutTimer, 1), QByteArray(1, char(33)));
             EXPECT_EQ(sim.WithRadio([](CSimRadio &radio) { return radio.Password(); }), QByteArray("42"));
             // The runner keeps the password it wrote.
             EXPECT_EQ(runner->Remembered().Text(), QStringLiteral("42"));
         }},
        {TransferStep::Reset, false, [&] { return runner->StartReset(); },
         [&] { EXPECT_EQ(Served(SimRequestKind::Reset).size(), 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.step));
        heard.Clear();
        sim.ClearLog();
        if (c.busy)
            runner->SetBusy(true);
        ASSERT_TRUE(c.start());
        EXPECT_TRUE(runner->IsRunning());
        const TransferOutcome outcome = runner->RunToEnd();
        EXPECT_FALSE(runner->IsRunning());
        EXPECT_TRUE(outcome.ok);
        EXPECT_FALSE(outcome.failed);
        EXPECT_FALSE(outcome.cableBusy);
        ExpectOneFinished(c.step);
        EXPECT_TRUE(heard.finished.value(0).outcome.ok);
        EXPECT_TRUE(heard.failed.isEmpty());
        EXPECT_TRUE(heard.warnings.isEmpty());
        EXPECT_TRUE(heard.waiting.isEmpty());
        EXPECT_EQ(heard.cableBusy, 0);
        ASSERT_FALSE(heard.progress.isEmpty());
        // Progress never falls and ends at 100. A read or write also starts at 20 or below.
        EXPECT_TRUE(std::is_sorted(heard.progress.begin(), heard.progress.end())) << heard.progress.size();
        EXPECT_EQ(heard.progress.back(), 100);
        if (c.step == TransferStep::Read || c.step == TransferStep::Write) {
            EXPECT_LE(heard.progress.front(), 20);
        }
        c.check();
        EXPECT_FALSE(status->IsBusy());
        // The cable mutex is released after every kind of step.
        EXPECT_FALSE(status->CableMutex().IsLocked());
    }
    // Asked again when nothing runs, the last outcome comes back at once.
    EXPECT_TRUE(runner->RunToEnd().ok);
    // The repeated RunToEnd emitted no second Finished.
    EXPECT_EQ(heard.finished.size(), 1);
}

// ---------------------------------------------------------------------------
// Failures and warnings

// Request numbers k count from the run's first request (1, the session start;
// then 2 status, 3-4 header, 5 synthesiser base, 6 version ... of a read;
// 2 status, 3-15 the block read, 16- the block written of a write).
TEST_F(TransferRunnerTest, FirstFailureIsReportedOnceAndTheTransferStopsThere)
{
    struct Case
    {
        const char *name;
        TransferStep step;
        // Receives k0, the simulator's request count before the start, so request numbers are
        // relative to the run. For example, silentAfter = k0 + 6 is the read's version request in
        // the numbering above.
        std::function<void(SimFaults &, int k0)> inject;
        int value;
        const char *text;
    };
    const Case cases[] = {
        {"cable pulled in the read", TransferStep::Read, [](SimFaults &f, int k0) { f.silentAfter = k0 + 6; }, -1,
         kCommunicationError},
        {"no acknowledge in the read", TransferStep::Read,
         [](SimFaults &f, int k0) { f.noAcknowledge = CSimTrigger::From(k0 + 5); }, -1, kCommunicationError},
        {"cable pulled in the write", TransferStep::Write, [](SimFaults &f, int k0) { f.silentAfter = k0 + 20; }, -1,
         kCommunicationError},
        {"writes refused", TransferStep::Write, [](SimFaults &f, int) { f.refuseWrites = CSimTrigger::All(); }, -1,
         kCommunicationError},
        // A session start answered by a frame without data bytes.
        {"session start without data", TransferStep::Read,
         [](SimFaults &f, int k0) { f.answers[k0 + 1] = SimulatedRadioTest::Answer("FF 22 00 00"); }, 0,
         "Error: Operation Failed (0)."},
    };
    // The radio's own content is written back in the write cases, so only the injected faults can
    // make them fail.
    const VirtualCP source = DirectRead();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.Clear();
        sim.ClearLog();
        SimFaults faults;
        c.inject(faults, sim.RequestCount());
        sim.SetFaults(faults);

        VirtualCP image;
        ASSERT_TRUE(c.step == TransferStep::Read ? runner->StartRead(image) : runner->StartWrite(source));
        const TransferOutcome outcome = runner->RunToEnd();
        // Clears the faults so that they cannot reach the next case.
        sim.SetFaults({});

        ASSERT_EQ(heard.failed.size(), 1);
        EXPECT_EQ(heard.failed[0].value, c.value);
        EXPECT_EQ(heard.failed[0].text, QLatin1String(c.text));
        ExpectOneFinished(c.step);
        // The outcome returned by RunToEnd and the one carried by Finished must agree.
        for (const TransferOutcome &o : {outcome, heard.finished.value(0).outcome}) {
            EXPECT_FALSE(o.ok);
            EXPECT_TRUE(o.failed);
            EXPECT_EQ(o.failure, c.value);
            EXPECT_FALSE(o.cableBusy);
            EXPECT_EQ(o.radioWarning, 0);
        }
        EXPECT_TRUE(heard.warnings.isEmpty());
        EXPECT_EQ(heard.cableBusy, 0);

        // After the failing request: its own second attempt at most, and the
        // reset that ends the radio's programming session; nothing more of
        // the transfer.
        const QList<SimLogEntry> log = sim.Log();
        // The first log entry with a fault applied marks the failing request.
        const auto failing = std::find_if(log.begin(), log.end(), [](const SimLogEntry &e) { return !e.faults.isEmpty(); });
        ASSERT_NE(failing, log.end());
        // After it, only a repeat of the same request or the reset request may follow.
        for (auto it = failing; it != log.end(); ++it)
            EXPECT_TRUE(it->request == failing->request || it->request == RadioFrame::ResetRequest())
                << it->ToText().toStdString();
    }
}

TEST_F(TransferRunnerTest, RadioWarningIsReportedWithItsTextAndNothingIsRead)
{
    struct Case
    {
        TransferStep step;
        int status;
        const char *text;
    };
    // Status codes set on the simulated radio, each with the warning text the runner must report
    // for it.
    const Case cases[] = {
        {TransferStep::Identify, 8,
         "Warning: Radio's memory is corrupted. Please perform factory reset to correct the error."},
        {TransferStep::Read, 3, "Warning: Radio's memory is corrupted. Please return to manufacture for correction."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        heard.Clear();
        sim.ClearLog();
        sim.WithRadio([&](CSimRadio &radio) { radio.SetStatus(quint8(c.status)); });
        CRadioIdentity identity;
        VirtualCP image;
        ASSERT_TRUE(c.step == TransferStep::Identify ? runner->StartIdentify(identity) : runner->StartRead(image));
        const TransferOutcome outcome = runner->RunToEnd();

        ASSERT_EQ(heard.warnings.size(), 1);
        EXPECT_EQ(heard.warnings[0].value, c.status);
        EXPECT_EQ(heard.warnings[0].text, QLatin1String(c.text));
        EXPECT_TRUE(heard.failed.isEmpty());
        ExpectOneFinished(c.step);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.radioWarning, c.status);
        EXPECT_EQ(heard.finished.value(0).outcome.radioWarning, c.status);
        // The warning stops the run before any memory is read or written.
        EXPECT_TRUE(Served(SimRequestKind::ReadMemory).isEmpty());
        EXPECT_TRUE(Served(SimRequestKind::WriteMemory).isEmpty());
    }
}

// ---------------------------------------------------------------------------
// The cable and another copy of the program

TEST_F(TransferRunnerTest, CableHeldPastTheWaitEndsInCableBusyWithNothingSent)
{
    const auto other = OtherCopy();
    // The other copy keeps the mutex for the whole test, so both cases give up.
    ASSERT_TRUE(other->TryLock());
    for (const bool transferring : {false, true}) {
        SCOPED_TRACE(transferring ? "the other copy transfers" : "the other copy counts");
        heard.Clear();
        // A transferring copy has set the busy word of the shared area.
        CCableStatus otherStatus(Scope());
        // The waiting signal must report whether the holder is transferring, as read from the busy
        // word this status shares.
        otherStatus.SetBusy(transferring);
        runner->SetCableWait(300);
        QElapsedTimer clock;
        clock.start();
        CRadioIdentity identity;
        ASSERT_TRUE(runner->StartIdentify(identity));
        // WaitingForCable is already heard when StartIdentify returns, before RunToEnd.
        ASSERT_EQ(heard.waiting.size(), 1);
        EXPECT_EQ(heard.waiting[0].transferring, transferring);
        EXPECT_EQ(heard.waiting[0].waitMs, 300);
        const TransferOutcome outcome = runner->RunToEnd();
        // At least the 300 ms wait, but not far beyond it.
        EXPECT_GE(clock.elapsed(), 300);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(outcome.cableBusy);
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.failed);
        EXPECT_EQ(heard.cableBusy, 1);
        ExpectOneFinished(TransferStep::Identify);
        EXPECT_TRUE(heard.finished.value(0).outcome.cableBusy);
        EXPECT_TRUE(heard.failed.isEmpty());
        // No connection and no request: the runner never opened the cable.
        EXPECT_EQ(sim.Connections(), 0);
        EXPECT_EQ(sim.RequestCount(), 0);
        // Clears the busy word before the next case sets it.
        otherStatus.SetBusy(false);
    }
}

TEST_F(TransferRunnerTest, CableReleasedWithinTheWaitLetsTheIdentifyRun)
{
    const auto other = OtherCopy();
    ASSERT_TRUE(other->TryLock());
    runner->SetCableWait(10000);
    QElapsedTimer clock;
    clock.start();
    // The unlock comes from a timer on this thread, 300 ms into a 10 s wait. The identify then
    // runs and the outcome is ok, with no CableBusy.
    QTimer::singleShot(300, [&] { other->Unlock(); });
    CRadioIdentity identity;
    ASSERT_TRUE(runner->StartIdentify(identity));
    const TransferOutcome outcome = runner->RunToEnd();
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_TRUE(outcome.ok);
    EXPECT_FALSE(outcome.cableBusy);
    EXPECT_EQ(heard.waiting.size(), 1);
    EXPECT_EQ(heard.cableBusy, 0);
    ExpectOneFinished(TransferStep::Identify);
    EXPECT_EQ(identity.modelCharacters[2], 'D');
    EXPECT_GT(sim.RequestCount(), 0);
}

TEST_F(TransferRunnerTest, CountAndListWaitForTheCableMutexAndAnswerNothingWhileItIsHeld)
{
    bool listed = false;
    // With the mutex free, count and listing answer at once, and no waiting signal is sent.
    const std::optional<CTransferRunner::CableCount> counted = runner->CountCables();
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->count, 1);
    EXPECT_EQ(counted->firstIndex, Index());
    const auto devices = runner->ListDevices(&listed);
    ASSERT_TRUE(devices);
    EXPECT_TRUE(listed);
    ASSERT_EQ(devices->size(), 1u);
    EXPECT_EQ(devices->front().index, Index());
    EXPECT_EQ(devices->front().description, QLatin1String(CRadioSimulator::kDefaultDescription));
    EXPECT_TRUE(devices->front().programmingCable);
    EXPECT_TRUE(heard.waiting.isEmpty());

    const auto other = OtherCopy();
    // Free again after each: another copy takes it at once.
    ASSERT_TRUE(other->TryLock());

    runner->SetCableWait(200);
    QElapsedTimer clock;
    clock.start();
    // Each call waits the full 200 ms, then returns nothing and emits one WaitingForCable and one
    // CableBusy, hence two of each.
    EXPECT_FALSE(runner->CountCables());
    EXPECT_GE(clock.elapsed(), 200);
    clock.restart();
    EXPECT_FALSE(runner->ListDevices(&listed));
    EXPECT_GE(clock.elapsed(), 200);
    // A listing given up on leaves listed false.
    EXPECT_FALSE(listed);
    ASSERT_EQ(heard.waiting.size(), 2);
    EXPECT_EQ(heard.waiting[0].waitMs, 200);
    EXPECT_EQ(heard.cableBusy, 2);

    // Released during the wait: the count goes on.
    runner->SetCableWait(10000);
    clock.restart();
    // The release comes from another thread because the count waits on this one.
    std::thread release([&] {
        QThread::msleep(300);
        other->Unlock();
    });
    const auto late = runner->CountCables();
    release.join();
    EXPECT_GE(clock.elapsed(), 300);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->count, 1);
    EXPECT_EQ(heard.waiting.size(), 3);
    // The count has released the mutex again, so another copy can take it at once.
    EXPECT_TRUE(other->TryLock());
    other->Unlock();
}

TEST_F(TransferRunnerTest, StopEndsAWaitForTheCableAtOnce)
{
    const auto other = OtherCopy();
    ASSERT_TRUE(other->TryLock());
    // Stop must end both a -1 wait and a 30 s wait well within 2 s.
    for (const int waitMs : {-1, 30000}) {
        SCOPED_TRACE(waitMs);
        runner->SetCableWait(waitMs);

        heard.Clear();
        QElapsedTimer clock;
        clock.start();
        CRadioIdentity identity;
        ASSERT_TRUE(runner->StartIdentify(identity));
        // Fires during RunToEnd, 200 ms after the start.
        QTimer::singleShot(200, [&] { runner->Stop(); });
        const TransferOutcome outcome = runner->RunToEnd();
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.failed);
        EXPECT_TRUE(outcome.stopped);
        // Stopped, not given up at the deadline.
        EXPECT_FALSE(outcome.cableBusy);
        EXPECT_EQ(heard.cableBusy, 0);
        ExpectOneFinished(TransferStep::Identify);

        // A count waits on the calling thread; Stop comes from another.
        std::thread stop([&] {
            QThread::msleep(200);
            runner->Stop();
        });
        clock.restart();
        EXPECT_FALSE(runner->CountCables());
        stop.join();
        EXPECT_LT(clock.elapsed(), 2000);
    }
    // Neither the stopped identifies nor the stopped counts sent anything to the radio.
    EXPECT_EQ(sim.RequestCount(), 0);
}

TEST_F(TransferRunnerTest, SecondStartWhileOneRunsIsRefused)
{
    const auto other = OtherCopy();
    ASSERT_TRUE(other->TryLock());
    // The long wait keeps the identify in its wait, so it is still running when the other starts
    // come in.
    runner->SetCableWait(10000);
    CRadioIdentity identity;
    ASSERT_TRUE(runner->StartIdentify(identity));
    CRadioIdentity second;
    VirtualCP image;
    // Each start is refused while the identify runs, and none of them adds a waiting signal.
    EXPECT_FALSE(runner->StartIdentify(second));
    EXPECT_FALSE(runner->StartRead(image));
    EXPECT_FALSE(runner->StartWrite(image));
    EXPECT_FALSE(runner->StartReset());
    EXPECT_TRUE(runner->IsRunning());
    EXPECT_EQ(heard.waiting.size(), 1);

    other->Unlock();
    EXPECT_TRUE(runner->RunToEnd().ok);
    ExpectOneFinished(TransferStep::Identify);
    EXPECT_EQ(identity.modelCharacters[2], 'D');
    // The identify ran without a session start or a reset request.
    EXPECT_TRUE(Served(SimRequestKind::SessionStart).isEmpty());
    EXPECT_TRUE(Served(SimRequestKind::Reset).isEmpty());

    // Once it has ended, the next start is taken.
    ASSERT_TRUE(runner->StartIdentify(second));
    EXPECT_TRUE(runner->RunToEnd().ok);
    EXPECT_EQ(heard.finished.size(), 2);
}

// The desktop program's runner shares the main window's cable status, whose
// monitor and poller keep reporting whatever a transfer did.
TEST_F(TransferRunnerTest, GivingUpOnTheCableLeavesTheSharedCableStatusRunning)
{
    int reports = 0;
    QObject::connect(status.get(), &CCableStatus::CableReport, [&](bool, int) { ++reports; });
    // Starts the status's reporting, and the test waits for a first report to know it is running.
    status->Start();
    ASSERT_TRUE(Until([&] { return reports >= 1; }, 5000));

    const auto other = OtherCopy();
    ASSERT_TRUE(other->TryLock());
    runner->SetCableWait(300);
    CRadioIdentity identity;
    ASSERT_TRUE(runner->StartIdentify(identity));
    // The runner gives up on the cable while the shared status keeps running.
    EXPECT_TRUE(runner->RunToEnd().cableBusy);
    other->Unlock();

    reports = 0;
    EXPECT_TRUE(Until([&] { return reports >= 2; }, 5000)) << "the cable monitor has stopped";
    // The poller still counts: the cable pulled shows in the shared area.
    ASSERT_EQ(status->Words().count, 1u);
    // Stopping the simulator removes the cable, so the shared count and connected words must both
    // drop to zero.
    sim.Stop();
    EXPECT_TRUE(Until([&] { return status->Words().count == 0 && status->Words().connected == 0; }, 5000))
        << "the cable poller has stopped";
}

} // namespace
