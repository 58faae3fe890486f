// A fleet run against the simulator playing a line of radios: each radio
// written once and recorded, a failing radio in the middle reported while
// the run goes on, a radio that comes back not written again, the count and
// Stop ending the run after the radio being written, and a gap with no radio
// on the cable.

#include "model/RadioDataModel.h"
#include "radio/CableStatus.h"
#include "radio/FleetRun.h"
#include "radio/RadioRegister.h"
#include "radio/TransferChecks.h"
#include "radio/UsbCable.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "support/SimulatedRadio.h"

#include <QTimer>

#include <memory>

namespace {

// Poll interval handed to the fleet in SetUp; the timers below derive from it, e.g. 6 * 100 + 1000
// = 1600 ms before the returning radio is taken off, and 3 * 100 = 300 ms before Stop in the
// waiting test.
constexpr int kPollMs = 100;

class FleetRunTest : public SimulatedRadioTest
{
protected:
    void SetUp() override
    {
        SimulatedRadioTest::SetUp();
        // When the base setup skips or fails, SetUp returns with every pointer member still null,
        // which is why TearDown checks runner before calling Stop.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        status = std::make_unique<CCableStatus>(UniqueTestScope());
        runner = std::make_unique<CTransferRunner>(status.get());
        int index = -1;
        // Exactly one cable must be found; CountCables writes its index through the pointer, and
        // the runner is pointed at that cable.
        ASSERT_EQ(CUsbCable().CountCables(&index), 1);
        runner->SetCableIndex(index);
        runner->SetCableWait(0);
        // The built-in radio's own settings are the profile every radio gets.
        CTransferProcedure reader(*runner, prompt);
        VirtualCP image;
        ASSERT_TRUE(reader.StartRead(image));
        ASSERT_TRUE(reader.RunToEnd().Ok());
        profile = NewProfileFromImage(image, prompt);
        ASSERT_TRUE(profile);
        radioRegister = std::make_unique<CRadioRegister>();
        fleet = std::make_unique<CFleetRun>(*runner, prompt, radioRegister.get());
        fleet->SetProfile(profile.get(), QStringLiteral("customer.ra9"));
        fleet->SetPollMs(kPollMs);
        // Each state is recorded as its number and serial, trimmed, so a state with an empty
        // serial becomes just "0".
        QObject::connect(fleet.get(), &CFleetRun::StateChanged, [this](FleetState state, const QString &serial) {
            states << QStringLiteral("%1 %2").arg(int(state)).arg(serial).trimmed();
        });
    }
    // Members are released in the reverse order of their construction: the fleet holds the runner
    // and the register, and the runner holds the cable status, so each goes before what it points
    // to.
    void TearDown() override
    {
        fleet.reset();
        radioRegister.reset();
        profile.reset();
        if (runner)
            runner->Stop();
        runner.reset();
        status.reset();
        CAppContext::Instance().Reset();
        SimulatedRadioTest::TearDown();
    }

    // Each entry is formatted as "number serial result", e.g. "2 100ABC0002 failed", so that a
    // whole run can be compared as one list.
    static QStringList Lines(const QList<FleetEntry> &done)
    {
        QStringList lines;
        for (const FleetEntry &entry : done)
            lines << QStringLiteral("%1 %2 %3").arg(entry.number).arg(entry.serial, ProcedureResultName(entry.result));
        return lines;
    }

    CapturingPrompt prompt;
    std::unique_ptr<CCableStatus> status;
    std::unique_ptr<CTransferRunner> runner;
    std::unique_ptr<CRadioDataModel> profile;
    std::unique_ptr<CRadioRegister> radioRegister;
    std::unique_ptr<CFleetRun> fleet;
    QStringList states;

private:
    ScopedConfig m_config;
};

TEST_F(FleetRunTest, WritesEveryRadioOfTheLineOnceGoesOnAfterAFailingOneAndRecordsEach)
{
    // A line of three radios with no gap between them; the last list names 100ABC0002 as the radio
    // that fails, and the count of 3 ends the run after the third radio.
    sim.SetRadioLine({{"100ABC0001", "100ABC0002", "100ABC0003"}, 0, {"100ABC0002"}});
    fleet->SetCount(3);
    ASSERT_TRUE(fleet->Start());
    const QList<FleetEntry> done = fleet->RunToEnd();
    EXPECT_EQ(Lines(done), (QStringList{QStringLiteral("1 100ABC0001 succeeded"), QStringLiteral("2 100ABC0002 failed"),
                                        QStringLiteral("3 100ABC0003 succeeded")}));
    ASSERT_EQ(done.size(), 3);
    EXPECT_EQ(done[0].model, QStringLiteral("ZUD51610"));
    EXPECT_TRUE(done[1].message.startsWith(QStringLiteral("Error: "))) << done[1].message.toStdString();
    EXPECT_FALSE(fleet->IsRunning());
    EXPECT_FALSE(status->IsBusy());
    // Waiting, writing, remove: in that order for each radio.
    EXPECT_EQ(states.mid(0, 4), (QStringList{QStringLiteral("0"), QStringLiteral("1 100ABC0001"), QStringLiteral("2 100ABC0001"),
                                             QStringLiteral("0")}));

    // An empty filter lists every record, newest first, so the three records come back in the
    // reverse order of writing.
    const std::vector<RegisterRecord> records = radioRegister->List({});
    ASSERT_EQ(records.size(), 3u);
    QStringList recorded;
    for (const RegisterRecord &record : records) {
        recorded << record.serial + QLatin1Char(' ') + record.result;
        EXPECT_EQ(record.operation, QStringLiteral("fleet write"));
        EXPECT_EQ(record.profileName, QStringLiteral("customer.ra9"));
    }
    EXPECT_EQ(recorded, (QStringList{QStringLiteral("100ABC0003 succeeded"), QStringLiteral("100ABC0002 failed"),
                                     QStringLiteral("100ABC0001 succeeded")}));
}

TEST_F(FleetRunTest, RadioThatComesBackIsNotWrittenAgainUnlessAsked)
{
    sim.SetRadioLine({{"100ABC0001", "100ABC0001", "100ABC0002"}, 0, {}});
    fleet->SetCount(2);
    // The second 100ABC0001 is taken off by hand after a while: it is never written.
    int writesWhileBack = -1;
    // Only after radio 1 is done does a timer fire 1600 ms later; it counts the WriteMemory
    // requests logged so far and then takes the returned 100ABC0001 off the cable. writesWhileBack
    // stays at -1 if the timer never fires.
    const QMetaObject::Connection takeOff = QObject::connect(fleet.get(), &CFleetRun::RadioDone, [&](const FleetEntry &entry) {
        if (entry.number != 1)
            return;
        QTimer::singleShot(6 * kPollMs + 1000, [&] {
            writesWhileBack = 0;
            for (const SimLogEntry &logged : sim.Log())
                writesWhileBack += logged.kind == SimRequestKind::WriteMemory ? 1 : 0;
            sim.NextRadio();
        });
    });
    ASSERT_TRUE(fleet->Start());
    fleet->RunToEnd();
    EXPECT_EQ(Lines(fleet->Done()), (QStringList{QStringLiteral("1 100ABC0001 succeeded"), QStringLiteral("2 100ABC0002 succeeded")}));
    EXPECT_GT(writesWhileBack, 0) << "the first 100ABC0001 was written";
    QObject::disconnect(takeOff);

    // Asked to, the run writes a radio that comes back, once it has seen
    // the cable empty in between.
    sim.SetRadioLine({{"100ABC0001", "100ABC0001"}, 2000, {}});
    fleet->SetRepeatAllowed(true);
    ASSERT_TRUE(fleet->Start());
    EXPECT_EQ(Lines(fleet->RunToEnd()), (QStringList{QStringLiteral("1 100ABC0001 succeeded"), QStringLiteral("2 100ABC0001 succeeded")}));
}

TEST_F(FleetRunTest, StopEndsTheRunOnlyAfterTheRadioBeingWrittenAndAGapIsWaitedOut)
{
    sim.SetRadioLine({{"100ABC0001", "100ABC0002", "100ABC0003"}, 1500, {}});
    // This handler is connected after the one in SetUp, so the state is recorded first; Stop then
    // comes as the writing of the second radio begins, and that radio is still finished and
    // recorded.
    QObject::connect(fleet.get(), &CFleetRun::StateChanged, [this](FleetState state, const QString &serial) {
        if (state == FleetState::Writing && serial == QLatin1String("100ABC0002"))
            fleet->Stop();
    });
    ASSERT_TRUE(fleet->Start());
    const QList<FleetEntry> done = fleet->RunToEnd();
    EXPECT_EQ(Lines(done), (QStringList{QStringLiteral("1 100ABC0001 succeeded"), QStringLiteral("2 100ABC0002 succeeded")}));
    EXPECT_TRUE(states.contains(QStringLiteral("2 100ABC0001")));
    EXPECT_EQ(radioRegister->List({}).size(), 2u);
    // The 1500 ms gap means that, once the second radio has gone, no radio is on the cable when
    // the run ends.
    EXPECT_EQ(sim.RadioOnCable(), QByteArray()) << "the second radio left after its write; the third is still in the gap or not yet written";
}

TEST_F(FleetRunTest, StopWhileWaitingEndsAtOnce)
{
    sim.SetRadioLine({{"100ABC0001"}, 0, {}});
    // With a single radio in the line, NextRadio leaves the cable empty, so the run can only wait.
    sim.NextRadio(); // nobody on the cable
    ASSERT_TRUE(fleet->Start());
    // Stop arrives after 300 ms of waiting; RunToEnd then returns no entries, leaves the cable not
    // busy and records nothing.
    QTimer::singleShot(3 * kPollMs, [this] { fleet->Stop(); });
    EXPECT_TRUE(fleet->RunToEnd().isEmpty());
    EXPECT_FALSE(status->IsBusy());
    EXPECT_TRUE(radioRegister->List({}).empty());
}

} // namespace
