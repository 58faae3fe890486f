// Faults below libusb, on the emulated chip: each ends the command with the
// same clean message and exit status 1 as over a virtual cable, within the
// link's time-outs, and leaves the cable usable for the next command. And a
// device the user may not open: the cable list, the command-line tool and
// the desktop program's status say so and name the fix.

#include "radio/CableStatus.h"
#include "radio/UsbCable.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "support/EmulatedCable.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <functional>

namespace {

const char kCommunicationError[] = "Error: Communication Error.";

using RealCableFaultTest = EmulatedCableTest;

struct FaultCase
{
    const char *name;
    // Sets the fault up on the chip and on the radio.
    std::function<void(Ft232rFaults &, SimFaults &)> fault;
    QStringList command;
    const char *ending;  // printed after the failure, or nullptr
    qint64 atLeastMs;    // the time-outs the failure has to wait out
    qint64 atMostMs;
    // What the chip saw of it.
    std::function<void(const Ft232rObserved &, const CEmulatedFt232r &)> check;

    friend void PrintTo(const FaultCase &c, std::ostream *out) { *out << c.name; }
};

class FaultTest : public EmulatedCableTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(FaultTest, EndsInTheFailureMessageWithinTheTimeOuts)
{
    const FaultCase &c = GetParam();
    const QString output = Path(QStringLiteral("radio.ra9"));
    QStringList command = c.command;
    command.replaceInStrings(QStringLiteral("OUTPUT"), output);
    Ft232rFaults chipFaults;
    SimFaults radioFaults;
    c.fault(chipFaults, radioFaults);
    cable->SetFaults(chipFaults);
    sim.SetFaults(radioFaults);

    const Result run = Cli(command);
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String(kCommunicationError))) << run.err.toStdString();
    if (c.ending) {
        EXPECT_TRUE(run.err.contains(QLatin1String(c.ending))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_GE(run.elapsedMs, c.atLeastMs);
    EXPECT_LE(run.elapsedMs, c.atMostMs);
    c.check(cable->Observed(), *cable);
}

// The identify a radio command begins with asks 7 requests; a read then
// starts the session (1) and reads the radio.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(
        FaultCase{"DeviceRemovedMidRead", [](Ft232rFaults &f, SimFaults &) { f.goneAfterWrites = 7 + 1 + 6; },
                  {QStringLiteral("read"), QStringLiteral("-o"), QStringLiteral("OUTPUT")}, "Read Failed!", 0, 20000,
                  [](const Ft232rObserved &o, const CEmulatedFt232r &) {
                      EXPECT_TRUE(o.gone);
                      EXPECT_EQ(o.outTransfers, 14);
                  }},
        // Every write takes 2 of its bytes and then stalls until libusb gives
        // up on it after the write time-out (120 ms): two tries of the write,
        // two attempts of the request.
        FaultCase{"WriteTimesOutAfterPartOfTheBytes", [](Ft232rFaults &f, SimFaults &) { f.shortWritesFrom = 1; },
                  {QStringLiteral("identify")}, nullptr, 4 * 120, 20000,
                  [](const Ft232rObserved &o, const CEmulatedFt232r &) {
                      EXPECT_EQ(o.shortWriteBytes, QList<int>({2, 2, 2, 2}));
                      EXPECT_EQ(o.discardedUrbs, 4);
                      EXPECT_TRUE(o.driverBound);
                  }},
        FaultCase{"StalledEndpoint", [](Ft232rFaults &f, SimFaults &) { f.stallInFrom = 3; },
                  {QStringLiteral("identify")}, nullptr, 0, 20000,
                  [](const Ft232rObserved &o, const CEmulatedFt232r &) {
                      EXPECT_EQ(o.stalledTransfers, 1);
                      // The halt is cleared, so the next command finds the cable working.
                      EXPECT_GE(o.clearHalts, 1);
                      EXPECT_TRUE(o.driverBound);
                  }},
        // The radio is gone from the cable: not even the echo comes, and the
        // chip sends nothing but its status bytes every millisecond.
        FaultCase{"OnlyStatusPacketsForLongerThanTheReadTimeOut", [](Ft232rFaults &, SimFaults &s) { s.silentAfter = 0; },
                  {QStringLiteral("identify")}, nullptr, 4 * 2 * 120, 20000,
                  [](const Ft232rObserved &, const CEmulatedFt232r &chip) {
                      EXPECT_EQ(chip.DataPackets(), 0);
                      EXPECT_GT(chip.StatusOnlyPackets(), 4 * 2 * 120 / 4);
                  }},
        // Three opens, 500 and 1000 ms apart, all refused at the claim.
        FaultCase{"KernelDriverCannotBeDetached", [](Ft232rFaults &f, SimFaults &) { f.driverStaysBound = true; },
                  {QStringLiteral("identify")}, nullptr, 1450, 20000,
                  [](const Ft232rObserved &o, const CEmulatedFt232r &) {
                      EXPECT_TRUE(o.driverBound);
                      EXPECT_EQ(o.detaches, 0);
                      EXPECT_EQ(o.claims, 0);
                      EXPECT_GE(o.ioctls.value(QStringLiteral("DISCONNECT_CLAIM")), 3);
                  }}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return info.param.name; });

TEST_F(RealCableFaultTest, StalledEndpointIsClearedForTheNextCommand)
{
    Ft232rFaults faults;
    faults.stallInFrom = 3;
    cable->SetFaults(faults);
    ASSERT_EQ(Cli({QStringLiteral("identify")}).status, 1);
    const Result again = Cli({QStringLiteral("identify")});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("model\tZUD51610\n")));
}

TEST_F(RealCableFaultTest, RemovedCableIsNoLongerListed)
{
    Ft232rFaults faults;
    faults.goneAfterWrites = 2;
    cable->SetFaults(faults);
    EXPECT_EQ(Cli({QStringLiteral("identify")}).status, 1);
    cable->Unplug();
    ASSERT_TRUE(WaitForDevices(0));
    const Result cables = Cli({QStringLiteral("cables")});
    EXPECT_EQ(cables.status, 1);
    EXPECT_TRUE(cables.out.isEmpty());
    EXPECT_TRUE(cables.err.contains(QStringLiteral("No programming cable is attached."))) << cables.err.toStdString();
}

// ---------------------------------------------------------------------------
// A device the user may not open

TEST_F(RealCableFaultTest, DeviceThatCannotBeOpenedIsReportedWithTheFix)
{
    if (!CanDropFileOverrideForChild())
        GTEST_SKIP() << "root without CAP_SETPCAP: the tool it starts would open the node all the same";
    ASSERT_TRUE(cable->SetNodeAccessible(false));
    const QString help = LoadString(Msg::CableAccessHelp);
    ASSERT_TRUE(help.contains(QStringLiteral("60-tarncps-cable.rules")) && help.contains(QStringLiteral("plugdev")));

    const Result cables = Cli({QStringLiteral("cables")}, true);
    EXPECT_EQ(cables.status, 1);
    EXPECT_EQ(cables.out, QStringLiteral("0\t(cannot be opened)\n"));
    EXPECT_TRUE(cables.err.contains(help)) << cables.err.toStdString();
    EXPECT_FALSE(cables.err.contains(QStringLiteral("No programming cable is attached.")));

    const Result identify = Cli({QStringLiteral("identify")}, true);
    EXPECT_EQ(identify.status, 1);
    EXPECT_TRUE(identify.err.contains(help)) << identify.err.toStdString();
    EXPECT_EQ(sim.RequestCount(), 0);

    {
        ScopedWithoutFileOverride asUser;
        CUsbCable counter;
        int index = -1;
        EXPECT_EQ(counter.CountCables(&index), 0);
        EXPECT_EQ(counter.UnopenedDevices(), 1);
    }
    // Given access, the same device is the programming cable again.
    ASSERT_TRUE(cable->SetNodeAccessible(true));
    const Result fixed = Cli({QStringLiteral("cables")}, true);
    EXPECT_EQ(fixed.status, 0) << fixed.err.toStdString();
    EXPECT_EQ(fixed.out, QStringLiteral("0\tQX CPS Cable\t(programming cable)\n"));
}

// The desktop program's status: the cable poller counts the device it could
// not open into the shared area, every copy's monitor reads it back, and the
// status text names the fix instead of "USB Cable Not Connected".
TEST_F(RealCableFaultTest, DesktopStatusNamesTheFixForADeviceThatCannotBeOpened)
{
    ASSERT_TRUE(cable->SetNodeAccessible(false));
    ScopedWithoutFileOverride asUser; // the cable threads started below inherit it
    CCableStatus status(QStringLiteral("tarncps-usb-test-%1").arg(QCoreApplication::applicationPid()));
    int reports = 0;
    bool lastAvailable = true;
    QObject::connect(&status, &CCableStatus::CableReport, &status, [&](bool available, int) {
        ++reports;
        lastAvailable = available;
    });
    status.Start();
    QElapsedTimer clock;
    clock.start();
    while ((status.LastUnopened() != 1 || reports < 2) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(status.LastUnopened(), 1);
    EXPECT_EQ(status.Words().unopened, 1u);
    EXPECT_EQ(status.Words().count, 0u);
    EXPECT_FALSE(lastAvailable);
    const CableReportEffect effect =
        ApplyCableReport(lastAvailable, status.LastCount(), status.IsBusy(), false, status.LastUnopened());
    EXPECT_TRUE(effect.setStatusText);
    EXPECT_EQ(effect.statusText, LoadString(Msg::CableNotAccessible));
    EXPECT_FALSE(effect.deviceCommandsEnabled);
    status.Shutdown();
}

} // namespace
