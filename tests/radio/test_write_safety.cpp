// The safety net of reads and writes through the transfer runner, against the
// radio simulator: the backup a read keeps, the backup read before a write
// (and a write that does not start without it), the verify that reads a write
// back (against a radio that drops or spoils what it stores), and what a
// write that fails part-way tells the person at the radio.

#include "codeplug/VirtualCP.h"
#include "radio/CableStatus.h"
#include "radio/RadioBackups.h"
#include "radio/RadioMemoryMap.h"
#include "radio/RadioSession.h"
#include "radio/TransferRunner.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "support/SimulatedRadio.h"

#include <QFile>
#include <QUuid>

#include <functional>
#include <memory>

namespace {

using VC = VirtualCP;

// Answers an empty array when the file will not open, so a comparison fails instead of the test
// stopping.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The three request kinds that change what the radio holds; everything else only reads.
bool Stores(const SimLogEntry &entry)
{
    return entry.kind == SimRequestKind::WriteMemory || entry.kind == SimRequestKind::WriteFrequencyRecord ||
           entry.kind == SimRequestKind::SetFrequencyCount;
}

class WriteSafetyTest : public SimulatedRadioTest
{
protected:
    void SetUp() override
    {
        SimulatedRadioTest::SetUp();
        // When the base setup skipped or failed, no runner is made; TearDown checks for that.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The backups' profiles are made with the installation's rule script.
        m_config.InstallMachineLevel(StagedInstallation());
        // CAppContext is a single shared instance, reset here and in TearDown so one test's
        // context does not reach the next.
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        const QString scope = UniqueTestScope();
        m_status = std::make_unique<CCableStatus>(scope);
        // The runner holds a raw pointer to the status object, so TearDown destroys the runner
        // first.
        runner = std::make_unique<CTransferRunner>(m_status.get());
        CUsbCable cable;
        ASSERT_EQ(cable.CountCables(&m_index), 1);
        runner->SetCableIndex(m_index);
        // Each phase appends a fresh progress list, and Progress adds to the last one. A
        // percentage reported before any phase has started is dropped.
        QObject::connect(runner.get(), &CTransferRunner::PhaseStarted, [this](TransferPhase phase) {
            phases.append(phase);
            progress.append(QList<int>());
        });
        QObject::connect(runner.get(), &CTransferRunner::Progress, [this](int percent) {
            if (!progress.isEmpty())
                progress.last().append(percent);
        });
        QObject::connect(runner.get(), &CTransferRunner::Failed,
                         [this](int, const QString &text) { failures.append(text); });
        QObject::connect(runner.get(), &CTransferRunner::BackupKept,
                         [this](const RadioBackup &backup) { kept.append(backup.imagePath); });
        // Finished adds "finished" to the same list, so its order shows whether the backup was
        // kept before the run ended.
        QObject::connect(runner.get(), &CTransferRunner::Finished,
                         [this](TransferStep, const TransferOutcome &) { kept.append(QStringLiteral("finished")); });
    }
    void TearDown() override
    {
        if (runner)
            runner->Stop();
        runner.reset();
        m_status.reset();
        CAppContext::Instance().Reset();
        SimulatedRadioTest::TearDown();
    }

    // The radio read directly by a session: no runner, no backup.
    VirtualCP RadioImage()
    {
        // The direct read keeps nothing, so the reference image taken before a write does not add
        // a backup of its own to the counts below.
        CRadioSession session(m_index);
        VirtualCP image;
        EXPECT_TRUE(session.ReadRadio(image));
        return image;
    }

    TransferOutcome Write(const VirtualCP &image)
    {
        // Clears what the listeners collected, so each call's lists hold only this run.
        phases.clear();
        progress.clear();
        failures.clear();
        kept.clear();
        EXPECT_TRUE(runner->StartWrite(image));
        // Runs the started transfer to its end and returns its outcome.
        return runner->RunToEnd();
    }

    int StoringRequests() const
    {
        // Counts storing requests across the whole log since the last ClearLog.
        const QList<SimLogEntry> log = sim.Log();
        return int(std::count_if(log.begin(), log.end(), Stores));
    }

    // The place, counted from the run's first request, of the first logged
    // request that matches.
    int PlaceOf(const std::function<bool(const SimLogEntry &)> &match) const
    {
        // Places are relative to the first logged entry. Callers clear the log before a run, so
        // place 0 is the run's first request.
        const QList<SimLogEntry> log = sim.Log();
        for (const SimLogEntry &entry : log)
            if (match(entry))
                return entry.number - log.first().number;
        ADD_FAILURE() << "no such request";
        // Answers 0 after recording the failure, so callers go on with a harmless value.
        return 0;
    }

    std::unique_ptr<CTransferRunner> runner;
    QList<TransferPhase> phases;
    QList<QList<int>> progress; // per phase
    QStringList failures;
    QStringList kept; // the images kept, and "finished" where the run ended

private:
    ScopedConfig m_config;
    std::unique_ptr<CCableStatus> m_status;
    int m_index = -1;
};

// ---------------------------------------------------------------------------

TEST_F(WriteSafetyTest, WriteKeepsTheRadiosContentsThenWritesThenReadsItBackEachAsAPhase)
{
    using namespace RadioMemoryMap;
    const VirtualCP before = RadioImage();
    VirtualCP changed = before;
    changed.Set(VC::kTimeoutTimer, 33);
    // Clears the log so it holds only the write run, and places count from its first request.
    sim.ClearLog();

    const TransferOutcome outcome = Write(changed);
    ASSERT_TRUE(outcome.ok) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
    EXPECT_EQ(phases, (QList<TransferPhase>{TransferPhase::Backup, TransferPhase::Write, TransferPhase::Verify}));
    ASSERT_EQ(progress.size(), 3);
    for (const QList<int> &phase : progress) {
        ASSERT_FALSE(phase.isEmpty());
        // Each phase's percentages must never go down and must end at 100.
        EXPECT_TRUE(std::is_sorted(phase.begin(), phase.end()));
        EXPECT_EQ(phase.last(), 100);
    }
    EXPECT_EQ(sim.ReadMemory(kSettingsBlock + Settings::kTimeoutTimer, 1), QByteArray(1, char(33)));

    // The backup is what the radio held before, kept before the first store.
    ASSERT_TRUE(outcome.backup);
    EXPECT_EQ(FileBytes(outcome.backup->imagePath), before.Save());
    EXPECT_TRUE(QFile::exists(outcome.backup->profilePath)) << outcome.backup->profileProblem.toStdString();
    EXPECT_EQ(kept, (QStringList{outcome.backup->imagePath, QStringLiteral("finished")}));
    // The backup is listed under the serial number read from the radio.
    const QList<RadioBackup> listed = runner->Backups().List(QString::fromLatin1(before.GetString(VC::kSerial)));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].profilePath, outcome.backup->profilePath);
    EXPECT_EQ(listed[0].model, QStringLiteral("ZUD51610"));

    // Every range stored is read back after the last store.
    const int lastStore = PlaceOf([&](const SimLogEntry &e) { return e.kind == SimRequestKind::SetFrequencyCount; });
    QList<quint32> readBack;
    for (const SimLogEntry &entry : sim.Log())
        if (entry.number - sim.Log().first().number > lastStore && entry.kind == SimRequestKind::ReadMemory)
            readBack.append(entry.address);
    // The two settings chunks (offsets 0 and 384), the frequency records and the valid-frequency
    // table must each be read back.
    for (quint32 address : {kSettingsBlock, kSettingsBlock + 384, kFrequencyRecords, kValidFrequencies})
        EXPECT_TRUE(readBack.contains(address)) << std::hex << address;
}

// A radio that drops or spoils what it stores fails the write at the first
// record that does not read back, and says where, with the way back.
TEST_F(WriteSafetyTest, RadioThatDoesNotKeepTheWriteFailsTheVerifyNamingTheFirstDifferingRecord)
{
    using namespace RadioMemoryMap;
    const VirtualCP before = RadioImage();
    // Each case below first puts this memory back, so a spoiled write from one case does not carry
    // into the next.
    const CSimMemory original = sim.Memory();
    VirtualCP changed = before;
    changed.Set(VC::kTimeoutTimer, 33);
    // A rehearsal without faults: where each request comes in a write.
    sim.ClearLog();
    ASSERT_TRUE(Write(changed).ok);
    // Finds the place, within a write, of the settings chunk at offset 0x40 and of frequency
    // record 5, so the faults below hit those very requests.
    const int channelChunk = PlaceOf([](const SimLogEntry &e) {
        return e.kind == SimRequestKind::WriteMemory && e.address == kSettingsBlock + 0x40;
    });
    const int frequency5 = PlaceOf([](const SimLogEntry &e) {
        return e.kind == SimRequestKind::WriteFrequencyRecord && e.count == 5;
    });

    struct Case
    {
        const char *name;
        std::function<void(SimFaults &, int first)> set;
        bool verify;
        const char *record; // nullptr: the write succeeds
        quint32 address;
    };
    // Dropping every store fails at the settings record's timeout byte. Spoiling the 0x40 chunk
    // names channel record 2. Spoiling record 5 names frequency record 5. With verify off, the
    // same spoiled record goes unnoticed and the write succeeds.
    const Case cases[] = {
        {"writes dropped", [](SimFaults &f, int) { f.dropWrites = CSimTrigger::All(); }, true, "settings record",
         kSettingsBlock + Settings::kTimeoutTimer},
        {"channel chunk flipped", [&](SimFaults &f, int first) { f.flipWrites = CSimTrigger::Only(first + channelChunk); },
         true, "channel record 2 (channel 3)", kSettingsBlock + 0x40},
        {"frequency record flipped", [&](SimFaults &f, int first) { f.flipWrites = CSimTrigger::Only(first + frequency5); },
         true, "frequency record 5 (frequency 6)", kFrequencyRecords + 30},
        {"frequency record flipped, no verify",
         [&](SimFaults &f, int first) { f.flipWrites = CSimTrigger::Only(first + frequency5); }, false, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.WithRadio([&](CSimRadio &radio) { radio.Memory() = original; });
        SimFaults faults;
        // The next run's first request is numbered RequestCount() + 1. Adding a rehearsal place to
        // it gives the same request, as long as the write sends the same sequence each time.
        c.set(faults, sim.RequestCount() + 1);
        sim.SetFaults(faults);
        runner->SetVerifyAfterWrite(c.verify);
        const TransferOutcome outcome = Write(changed);
        // Faults are cleared right after the write, so nothing later in the case or in the next
        // one runs under them.
        sim.SetFaults({});
        EXPECT_EQ(phases.contains(TransferPhase::Verify), c.verify);
        if (!c.record) {
            EXPECT_TRUE(outcome.ok);
            continue;
        }
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.failure, kVerifyMismatch);
        // A verify mismatch means the stores went out, so the radio counts as changed.
        EXPECT_TRUE(outcome.radioChanged);
        ASSERT_TRUE(outcome.mismatch);
        EXPECT_EQ(outcome.mismatch->record, QLatin1String(c.record));
        EXPECT_EQ(outcome.mismatch->address, c.address);
        ASSERT_EQ(failures.size(), 1);
        // The address is printed in upper-case hex: kSettingsBlock + 0x40 is shown as "0x"
        // followed by its hex digits, such as 40 for a block at 0.
        EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Verify failed: %1 at radio address 0x%2")
                                               .arg(QLatin1String(c.record))
                                               .arg(QString::number(c.address, 16).toUpper())))
            << failures[0].toStdString();
        ASSERT_TRUE(outcome.backup);
        // The message must carry the failure line, the mixed-settings warning, the backup's
        // profile path and the command that restores it.
        for (const QString &part : {failures[0], QStringLiteral("mix of old and new settings"),
                                    outcome.backup->profilePath, CRadioBackups::RestoreCommand(*outcome.backup)})
            EXPECT_TRUE(outcome.message.contains(part)) << part.toStdString() << " in " << outcome.message.toStdString();
    }
}

// Nothing that stores goes to the radio until its contents are kept.
TEST_F(WriteSafetyTest, WriteWhoseBackupFailsSendsNothingThatStores)
{
    VirtualCP changed = RadioImage();
    changed.Set(VC::kTimeoutTimer, 33);
    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        int failure;
    };
    const Case cases[] = {
        // Request 10 lies in the backup's read of the settings block.
        {"the backup read is cut off",
         [&] {
             SimFaults faults;
             // The radio goes silent from the tenth request of the run on, which falls inside the
             // backup read.
             faults.silentAfter = sim.RequestCount() + 10;
             sim.SetFaults(faults);
         },
         -1},
        {"the backup cannot be kept", [] { WriteFile(CRadioBackups::DefaultFolder(), "a file, not a folder"); },
         kBackupNotKept},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        sim.ClearLog();
        const TransferOutcome outcome = Write(changed);
        sim.SetFaults({});
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.failure, c.failure);
        // With no backup there are no stores, so the radio is not changed and the run ends after
        // the Backup phase.
        EXPECT_FALSE(outcome.radioChanged);
        EXPECT_FALSE(outcome.backup);
        EXPECT_EQ(phases, QList<TransferPhase>{TransferPhase::Backup});
        EXPECT_EQ(StoringRequests(), 0);
        EXPECT_TRUE(outcome.message.contains(QStringLiteral("nothing was written"))) << outcome.message.toStdString();
        EXPECT_TRUE(runner->Backups().List().isEmpty());
    }
}

TEST_F(WriteSafetyTest, WriteCutOffPartWaySaysTheRadioMayHoldAMixAndNamesTheBackupAndItsCommand)
{
    VirtualCP changed = RadioImage();
    changed.Set(VC::kTimeoutTimer, 33);
    sim.ClearLog();
    ASSERT_TRUE(Write(changed).ok);
    int seen = 0;
    // The counter goes up only on storing requests, so the match is the fifth store.
    const int fifthStore = PlaceOf([&seen](const SimLogEntry &e) { return Stores(e) && ++seen == 5; });

    SimFaults faults;
    // Place p in the next run is request RequestCount() + 1 + p, so the silence is set at the
    // fifth store's number in the new run.
    faults.silentAfter = sim.RequestCount() + fifthStore + 1;
    sim.SetFaults(faults);
    const TransferOutcome outcome = Write(changed);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failure, -1);
    // Stores had already gone out, so the radio counts as changed. The verify never ran, so there
    // is no mismatch.
    EXPECT_TRUE(outcome.radioChanged);
    EXPECT_FALSE(outcome.mismatch);
    ASSERT_TRUE(outcome.backup);
    for (const QString &part : {QStringLiteral("The write stopped part-way."),
                                QStringLiteral("The radio may now hold a mix of old and new settings."),
                                outcome.backup->profilePath, CRadioBackups::RestoreCommand(*outcome.backup)})
        EXPECT_TRUE(outcome.message.contains(part)) << part.toStdString() << " in " << outcome.message.toStdString();
    // The restore command writes the kept profile back, with the path in single quotes.
    EXPECT_EQ(CRadioBackups::RestoreCommand(*outcome.backup),
              QStringLiteral("tarncps-cli write '%1'").arg(outcome.backup->profilePath));
}

TEST_F(WriteSafetyTest, ReadKeepsItsImageAndProfileBeforeItEndsAndNotWhenTurnedOff)
{
    VirtualCP read;
    // StartRead fills the given image, and RunToEnd waits for the read to finish.
    ASSERT_TRUE(runner->StartRead(read));
    TransferOutcome outcome = runner->RunToEnd();
    ASSERT_TRUE(outcome.ok);
    ASSERT_TRUE(outcome.backup);
    // Kept before the listeners hear that the read has finished.
    EXPECT_EQ(kept, (QStringList{outcome.backup->imagePath, QStringLiteral("finished")}));
    EXPECT_EQ(FileBytes(outcome.backup->imagePath), read.Save());
    EXPECT_TRUE(FileBytes(outcome.backup->profilePath).size() > 0);
    EXPECT_EQ(runner->Backups().List().size(), 1);

    // With backups after reads turned off, a second read keeps nothing, and the list stays at the
    // one backup from the first read.
    runner->SetBackupAfterRead(false);
    ASSERT_TRUE(runner->StartRead(read));
    outcome = runner->RunToEnd();
    ASSERT_TRUE(outcome.ok);
    EXPECT_FALSE(outcome.backup);
    EXPECT_EQ(runner->Backups().List().size(), 1);
}

} // namespace
