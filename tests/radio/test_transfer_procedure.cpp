// The transfer procedure against the radio simulator: a read and a write from
// the identify to the result, with the radio's serial number, the busy flags
// and the register's record of each; a radio that fails the identify, the
// password gate or the caller's own question, and a write the radio refuses
// part-way; and a caller that runs the transfer itself.

#include "codeplug/VirtualCP.h"
#include "model/RadioDataModel.h"
#include "radio/CableStatus.h"
#include "radio/RadioRegister.h"
#include "radio/TransferChecks.h"
#include "radio/TransferProcedure.h"
#include "radio/TransferRunner.h"
#include "radio/UsbCable.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "support/SimulatedRadio.h"

#include <QElapsedTimer>

#include <algorithm>
#include <memory>

namespace {

// The serial the fixture stores in the simulated radio's header. Every serial check below compares
// against it: the identify signal, the outcome, the read image and the register records.
const char kSerial[] = "123ABC4567";

// Marks the simulator log entries that change the radio: memory writes, frequency record writes
// and frequency count settings. StoringRequests counts these to show whether a procedure wrote
// anything at all.
bool Stores(const SimLogEntry &entry)
{
    return entry.kind == SimRequestKind::WriteMemory || entry.kind == SimRequestKind::WriteFrequencyRecord ||
           entry.kind == SimRequestKind::SetFrequencyCount;
}

// Wires one cable status, runner, register and procedure onto the simulated radio. It also keeps
// each serial the procedure reports as identified, with whether the cable status was busy at that
// moment.
class TransferProcedureTest : public SimulatedRadioTest
{
protected:
    void SetUp() override
    {
        SimulatedRadioTest::SetUp();
        // The base SetUp may skip the test or fail, and everything after this needs the simulator,
        // so the fixture stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The staged installation goes in at machine level before the context is reset and loaded,
        // so LoadInstallation reads the staged files.
        m_config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        // A scope of its own keeps this status's shared area and cable mutex apart from other
        // tests and running copies of the program.
        status = std::make_unique<CCableStatus>(UniqueTestScope());
        runner = std::make_unique<CTransferRunner>(status.get());
        int index = -1;
        // CountCables writes the first cable's index into index. Exactly one cable, the
        // simulator's, is required, and the runner is pointed at it.
        ASSERT_EQ(CUsbCable().CountCables(&index), 1);
        runner->SetCableIndex(index);
        radioRegister = std::make_unique<CRadioRegister>();
        // The procedure runs its transfers through this runner and puts its questions to the
        // capturing prompt, where tests set answers and read the texts shown.
        procedure = std::make_unique<CTransferProcedure>(*runner, prompt);
        procedure->SetRegister(radioRegister.get());
        // The busy state is captured inside the handler because by the time RunToEnd returns the
        // flags are already cleared.
        QObject::connect(procedure.get(), &CTransferProcedure::Identified,
                         [this](const CRadioIdentity &, const QByteArray &serial) {
                             identified << QString::fromLatin1(serial);
                             busyWhenIdentified = status->IsBusy();
                         });
        QByteArray serial(kSerial);
        // Pads the serial with zero bytes up to ten before it is written to the header; kSerial
        // already has ten characters, so nothing is added here.
        serial.append(QByteArray(10 - serial.size(), '\0'));
        sim.WriteMemory(SimRadioMap::kHeader, serial);
    }
    void TearDown() override
    {
        // The procedure was handed the runner and the register, so it goes first. The runner is
        // stopped before it and its status are destroyed.
        procedure.reset();
        radioRegister.reset();
        if (runner)
            runner->Stop();
        runner.reset();
        status.reset();
        // Resets the context again so the next test does not inherit this one's loaded
        // installation.
        CAppContext::Instance().Reset();
        SimulatedRadioTest::TearDown();
    }

    // Starts a read into image and blocks until the procedure ends. EXPECT rather than ASSERT is
    // used because the function returns a value.
    ProcedureOutcome Read(VirtualCP &image)
    {
        EXPECT_TRUE(procedure->StartRead(image));
        return procedure->RunToEnd();
    }

    // The radio's own settings as a profile, to write back.
    std::unique_ptr<CRadioDataModel> RadioProfile()
    {
        VirtualCP image;
        EXPECT_TRUE(Read(image).Ok());
        QString trace;
        auto profile = NewProfileFromImage(image, prompt, &trace);
        EXPECT_TRUE(profile) << prompt.texts.join(QLatin1Char('|')).toStdString() << trace.toStdString();
        // The read stays recorded in the register. Only the log and identify list are cleared,
        // which is why the write test expects two records and the refusal test counts from before.
        sim.ClearLog();
        identified.clear();
        return profile;
    }

    // Lists every record with an empty filter. The tests take records[0] as the newest.
    std::vector<RegisterRecord> Records() { return radioRegister->List({}); }

    // Counts the storing requests in the simulator log since the last ClearLog.
    int StoringRequests() const
    {
        const QList<SimLogEntry> log = sim.Log();
        return int(std::count_if(log.begin(), log.end(), Stores));
    }

    CapturingPrompt prompt;
    std::unique_ptr<CCableStatus> status;
    std::unique_ptr<CTransferRunner> runner;
    std::unique_ptr<CRadioRegister> radioRegister;
    std::unique_ptr<CTransferProcedure> procedure;
    QStringList identified;
    bool busyWhenIdentified = false;

private:
    ScopedConfig m_config;
};

TEST_F(TransferProcedureTest, ReadIdentifiesWithTheSerialReadsAndRecordsWhatTheRadioHolds)
{
    QList<TransferStep> starting;
    // Gathers each step the procedure announces. A read must announce only TransferStep::Read.
    QObject::connect(procedure.get(), &CTransferProcedure::TransferStarting,
                     [&](TransferStep step) { starting << step; });
    VirtualCP image;
    const ProcedureOutcome outcome = Read(image);
    ASSERT_TRUE(outcome.Ok()) << outcome.message.toStdString();
    EXPECT_EQ(outcome.step, TransferStep::Read);
    EXPECT_EQ(QString::fromLatin1(outcome.serial), QString::fromLatin1(kSerial));
    EXPECT_EQ(identified, QStringList{QString::fromLatin1(kSerial)});
    // Busy when the identify was reported, yet free after the end: the flags span identify and
    // read together.
    EXPECT_TRUE(busyWhenIdentified) << "the busy flags cover the whole procedure";
    EXPECT_FALSE(status->IsBusy());
    EXPECT_EQ(starting, QList<TransferStep>{TransferStep::Read});
    EXPECT_EQ(QString::fromLatin1(image.GetString(VirtualCP::kSerial)), QString::fromLatin1(kSerial));
    EXPECT_EQ(StoringRequests(), 0);

    const std::vector<RegisterRecord> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].serial, QString::fromLatin1(kSerial));
    EXPECT_EQ(records[0].model, QStringLiteral("ZUD51610"));
    EXPECT_EQ(records[0].firmware, QStringLiteral("R17"));
    EXPECT_EQ(records[0].operation, QStringLiteral("read"));
    EXPECT_EQ(records[0].result, QStringLiteral("succeeded"));
    // For a read, the recorded hash is of the saved image bytes, and the backup path is the one
    // the transfer's backup reports.
    EXPECT_EQ(records[0].profileHash, QString::fromLatin1(CRadioRegister::Hash(image.Save())));
    ASSERT_TRUE(outcome.transfer.backup);
    EXPECT_EQ(records[0].backupPath, outcome.transfer.backup->profilePath);
}

TEST_F(TransferProcedureTest, WriteChecksWritesVerifiesAndRecordsTheProfile)
{
    const std::unique_ptr<CRadioDataModel> profile = RadioProfile();
    ASSERT_TRUE(profile);
    procedure->SetProfileName(QStringLiteral("customer.ra9"));
    procedure->SetWriteOperation(QStringLiteral("fleet write"));
    VirtualCP image;
    ASSERT_TRUE(procedure->StartWrite(profile.get(), image));
    // The write has been started but not yet run, and a second start is already refused.
    EXPECT_FALSE(procedure->StartRead(image)) << "one procedure at a time";
    const ProcedureOutcome outcome = procedure->RunToEnd();
    ASSERT_TRUE(outcome.Ok()) << outcome.message.toStdString();
    EXPECT_GT(StoringRequests(), 0);
    EXPECT_FALSE(status->IsBusy());
    ASSERT_TRUE(outcome.transfer.backup) << "the radio was kept before the write";

    const std::vector<RegisterRecord> records = Records();
    // Two records: the read made by RadioProfile and this write, with the write first.
    ASSERT_EQ(records.size(), 2u);
    const RegisterRecord &write = records[0];
    EXPECT_EQ(write.operation, QStringLiteral("fleet write"));
    EXPECT_EQ(write.result, QStringLiteral("succeeded"));
    EXPECT_EQ(write.profileName, QStringLiteral("customer.ra9"));
    // A write's hash is taken over the profile's operation text in UTF-8, not over an image as for
    // a read.
    EXPECT_EQ(write.profileHash, QString::fromLatin1(CRadioRegister::Hash(profile->OperationText().toUtf8())));
    EXPECT_EQ(write.serial, QString::fromLatin1(kSerial));
}

TEST_F(TransferProcedureTest, RadioThatDoesNotAnswerFailsWithTheMessageAndLeavesNoRecord)
{
    SimFaults faults;
    // With silentAfter at 0 the radio answers nothing. The identify never succeeds, so nothing is
    // signalled, prompted or recorded.
    faults.silentAfter = 0;
    sim.SetFaults(faults);
    VirtualCP image;
    const ProcedureOutcome outcome = Read(image);
    EXPECT_EQ(outcome.result, ProcedureResult::Failed);
    EXPECT_FALSE(outcome.identified);
    EXPECT_EQ(outcome.message, QStringLiteral("Error: Communication Error."));
    EXPECT_TRUE(identified.isEmpty());
    EXPECT_FALSE(status->IsBusy());
    EXPECT_TRUE(prompt.texts.isEmpty()) << "the caller tells the identify's failure";
    EXPECT_TRUE(Records().empty());
}

TEST_F(TransferProcedureTest, RefusalsStopBeforeTheTransferAndAreRecorded)
{
    const std::unique_ptr<CRadioDataModel> profile = RadioProfile();
    ASSERT_TRUE(profile);
    // Already includes the read record that RadioProfile left.
    const std::size_t before = Records().size();

    // The radio has a password nobody gives.
    sim.WithRadio([](CSimRadio &radio) { radio.SetPassword("1234"); });
    // The one password question is answered with no value, so the write cannot pass the gate.
    prompt.passwords = {std::nullopt};
    VirtualCP image;
    ASSERT_TRUE(procedure->StartWrite(profile.get(), image));
    ProcedureOutcome outcome = procedure->RunToEnd();
    EXPECT_EQ(outcome.result, ProcedureResult::Refused);
    // The refusal comes after the identify, so the outcome says the radio was identified.
    EXPECT_TRUE(outcome.identified);
    EXPECT_EQ(StoringRequests(), 0);
    EXPECT_FALSE(status->IsBusy());

    // The caller's own question answered No.
    sim.WithRadio([](CSimRadio &radio) { radio.SetPassword(""); });
    int asked = 0;
    // The check gets the identity and serial the identify found. Returning false refuses the
    // write, and the version is compared with the one from the refused run before.
    procedure->SetIdentifiedCheck([&](const CRadioIdentity &radio, const QByteArray &serial) {
        ++asked;
        EXPECT_EQ(serial, QByteArray(kSerial));
        EXPECT_EQ(radio.codeplugVersion, outcome.radio.codeplugVersion);
        return false;
    });
    ASSERT_TRUE(procedure->StartWrite(profile.get(), image));
    outcome = procedure->RunToEnd();
    EXPECT_EQ(outcome.result, ProcedureResult::Refused);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(StoringRequests(), 0);

    // No profile: nothing to write.
    procedure->SetIdentifiedCheck(nullptr);
    // A write with no profile is still started and ends refused when run.
    ASSERT_TRUE(procedure->StartWrite(nullptr, image));
    EXPECT_EQ(procedure->RunToEnd().result, ProcedureResult::Refused);

    const std::vector<RegisterRecord> records = Records();
    // Each of the three refusals is recorded, newest first, so they are the first three entries.
    ASSERT_EQ(records.size(), before + 3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(records[i].result, QStringLiteral("refused")) << i;
    EXPECT_EQ(StoringRequests(), 0);
}

TEST_F(TransferProcedureTest, WriteTheRadioRefusesFailsWithWhatItLeftAndIsRecordedAsFailed)
{
    const std::unique_ptr<CRadioDataModel> profile = RadioProfile();
    ASSERT_TRUE(profile);
    SimFaults faults;
    // The radio refuses every write, so the write fails after the backup read.
    faults.refuseWrites = CSimTrigger::All();
    sim.SetFaults(faults);
    VirtualCP image;
    ASSERT_TRUE(procedure->StartWrite(profile.get(), image));
    const ProcedureOutcome outcome = procedure->RunToEnd();
    EXPECT_EQ(outcome.result, ProcedureResult::Failed);
    EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("Error: "))) << outcome.message.toStdString();
    EXPECT_FALSE(status->IsBusy());
    const std::vector<RegisterRecord> records = Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].result, QStringLiteral("failed"));
    EXPECT_EQ(records[0].message, outcome.message);
    EXPECT_FALSE(records[0].backupPath.isEmpty()) << "the backup to write back is named";
}

TEST_F(TransferProcedureTest, HostRunsTheTransferItselfAfterTheChecks)
{
    QList<TransferStep> hosted;
    // The host runs the read itself on the same runner while the procedure holds the busy flags.
    // The procedure still identifies before it and records after it.
    procedure->SetTransferHost([&](TransferStep step, VirtualCP &image) {
        hosted << step;
        EXPECT_TRUE(status->IsBusy());
        EXPECT_TRUE(runner->StartRead(image));
        return runner->RunToEnd();
    });
    VirtualCP image;
    const ProcedureOutcome outcome = Read(image);
    EXPECT_TRUE(outcome.Ok()) << outcome.message.toStdString();
    EXPECT_EQ(hosted, QList<TransferStep>{TransferStep::Read});
    EXPECT_EQ(QString::fromLatin1(image.GetString(VirtualCP::kSerial)), QString::fromLatin1(kSerial));
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(TransferProcedureTest, ResetKeepsTheCableBusyASecondWhileTheRadioStarts)
{
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(procedure->StartReset());
    const ProcedureOutcome outcome = procedure->RunToEnd();
    EXPECT_TRUE(outcome.Ok());
    // RunToEnd does not return until the pause after the reset has passed.
    EXPECT_GE(clock.elapsed(), CTransferProcedure::kAfterResetPauseMs);
    EXPECT_FALSE(status->IsBusy());
    EXPECT_EQ(Served(SimRequestKind::Reset).size(), 1);
    EXPECT_TRUE(Records().empty()) << "a reset changes nothing worth recording";
}

} // namespace
