// The real cable's code path end to end, without a cable: libusb lists an
// FT232R on a mocked USB bus, libftdi opens and configures it, and frames go
// through its bulk endpoints to the radio simulator and back, inside this
// process and from tarncps-cli. Listing, the line settings, the kernel's
// serial driver let go and given back, every radio command, and a paced
// chip that takes the wire time.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "radio/RadioLink.h"
#include "radio/RadioSession.h"
#include "radio/UsbCable.h"
#include "support/EmulatedCable.h"

#include <QFileInfo>

#include <cmath>

namespace {

using RealCableTest = EmulatedCableTest;

TEST_F(RealCableTest, ListsTheCableAsAProgrammingCableAndOtherFtdiDevicesUnmarked)
{
    extra.push_back(Plug("FT232R USB UART"));
    extra.push_back(Plug("QX CPS Cable 2"));
    extra.push_back(Plug("QLM Series CPS Cable"));

    CUsbCable counter;
    int first = -1;
    EXPECT_EQ(counter.CountCables(&first), 2);
    EXPECT_EQ(counter.UnopenedDevices(), 0);
    EXPECT_EQ(first, 0);

    const Result cables = Cli({QStringLiteral("cables")});
    EXPECT_EQ(cables.status, 0) << cables.err.toStdString();
    EXPECT_EQ(cables.out, QStringLiteral("0\tQX CPS Cable\t(programming cable)\n"
                                         "1\tFT232R USB UART\n"
                                         "2\tQX CPS Cable 2\n"
                                         "3\tQLM Series CPS Cable\t(programming cable)\n"));
    // Two programming cables: no radio command goes on.
    const Result identify = Cli({QStringLiteral("identify")});
    EXPECT_EQ(identify.status, 1);
    EXPECT_TRUE(identify.err.contains(QStringLiteral("There are 2 USB connections"))) << identify.err.toStdString();
}

TEST_F(RealCableTest, OpenSetsTheLineAndHoldsTheInterfaceUntilClose)
{
    CUsbCable usb;
    int index = -1;
    ASSERT_EQ(usb.CountCables(&index), 1);
    ASSERT_TRUE(usb.Open(index));

    // The cable's own rate, not rounded to a standard one: 3 MHz / 182.875.
    const CFt232rChip::Settings settings = cable->ChipSettings();
    EXPECT_NEAR(settings.baudRate, 16406, 16406 * 0.0005);
    EXPECT_EQ(settings.dataBits, 8);
    EXPECT_EQ(settings.parity, 0);
    EXPECT_EQ(settings.stopBits, 1);
    EXPECT_EQ(settings.flowControl, 0);
    EXPECT_EQ(settings.latencyMs, 1);
    // The port is reset before it is set up.
    const QList<CFt232rChip::VendorCall> calls = cable->VendorCalls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.front().setup.request, CFt232rChip::Reset);
    EXPECT_EQ(calls.front().setup.value, 0);

    Ft232rObserved held = cable->Observed();
    EXPECT_TRUE(held.claimed);
    EXPECT_FALSE(held.driverBound) << "the kernel's serial driver still holds the cable";
    EXPECT_EQ(held.detaches, 1);

    EXPECT_TRUE(usb.Close());
    const Ft232rObserved given = cable->Observed();
    EXPECT_FALSE(given.claimed);
    EXPECT_TRUE(given.driverBound) << "the serial port did not come back";
    EXPECT_EQ(given.attaches, 1);
    EXPECT_EQ(given.ioctls.value(QStringLiteral("unhandled")), 0);
    for (auto it = given.ioctls.begin(); it != given.ioctls.end(); ++it)
        EXPECT_FALSE(it.key().startsWith(QStringLiteral("unhandled"))) << it.key().toStdString();
}

TEST_F(RealCableTest, FramesComeBackWithoutTheChipsStatusBytes)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetStatus(8); });
    CRadioLink link;
    int index = -1;
    ASSERT_EQ(link.Cable().CountCables(&index), 1);
    ASSERT_TRUE(link.Open(index));
    quint8 response[128] = {};
    // F4 23 09 00 s CS: the status is data byte 2.
    ASSERT_EQ(link.ReadStatus(response), 3);
    EXPECT_EQ(response[2] & 0x1F, 8);
    quint32 address = 0x10E18;
    quint8 header[32] = {};
    ASSERT_EQ(link.ReadMemory(32, address, header), 32);
    EXPECT_EQ(address, 0x10E18u);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(header) + 10, 3), QByteArray("ZUD"));
    EXPECT_TRUE(link.Close());

    // Every request was purged before it went, and the chip packed the
    // answers behind its status bytes (the frames parsed, so they were taken
    // off again).
    EXPECT_GE(cable->ReceivePurges(), 2);
    EXPECT_GT(cable->DataPackets(), 0);
    EXPECT_EQ(sim.RequestCount(), 2);
}

// identify, read (with its backup), write (with the backup before and the
// verify after) and reset, each as a dealer runs it, through the chip.
TEST_F(RealCableTest, EveryRadioCommandRunsThroughTheChip)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetCodeplug('D', 2); });
    const Result identify = Cli({QStringLiteral("identify")});
    ASSERT_EQ(identify.status, 0) << identify.err.toStdString();
    for (const char *line : {"model\tZUD51610\n", "firmware\tR17\n", "codeplug phase\tD\n", "valid frequencies\t16\n"})
        EXPECT_TRUE(identify.out.contains(QLatin1String(line))) << line << " in:\n" << identify.out.toStdString();
    sim.WithRadio([](CSimRadio &radio) { radio.SetCodeplug('P', 3); });

    const QString profile = Path(QStringLiteral("radio.ra9"));
    const Result read = Cli({QStringLiteral("read"), QStringLiteral("-o"), profile});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains(QStringLiteral("Read Successfully!")));
    EXPECT_TRUE(read.err.contains(QStringLiteral("Backup kept: ")));
    EXPECT_TRUE(QFileInfo::exists(profile));

    // A radio whose memory differs from the profile: the write puts it back.
    const quint32 nameByte = SimRadioMap::kSettingsBlock + SimRadioMap::kChannelRecordsOffset + 5;
    const CSimMemory before = sim.Memory();
    sim.WriteMemory(nameByte, QByteArray(1, char(before.At(nameByte) ^ 0x01)));
    sim.ClearLog();
    const Result write = Cli({QStringLiteral("write"), profile});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    for (const char *text : {"Reading the radio for the backup ...", "Writing to the radio ...",
                             "Verifying what was written ...", "Write Successfully!"})
        EXPECT_TRUE(write.err.contains(QLatin1String(text))) << text << " in:\n" << write.err.toStdString();
    EXPECT_EQ(sim.Memory().At(nameByte), before.At(nameByte));

    sim.ClearLog();
    const Result reset = Cli({QStringLiteral("reset")});
    ASSERT_EQ(reset.status, 0) << reset.err.toStdString();
    ASSERT_FALSE(sim.Log().isEmpty());
    EXPECT_EQ(sim.Log().back().kind, SimRequestKind::Reset);

    // Each command let the cable go again: the serial port is back.
    const Ft232rObserved observed = cable->Observed();
    EXPECT_TRUE(observed.driverBound);
    EXPECT_FALSE(observed.claimed);
    EXPECT_EQ(observed.detaches, observed.attaches);
    EXPECT_GE(observed.claims, 4);
}

// With the line paced at the rate the cable set, a read through the chip
// cannot beat the wire: every byte of every request and its answer takes its
// time (the echo counted once, as the same bytes on the line).
TEST_F(RealCableTest, PacedChipTakesTheWireTime)
{
    cable.reset();
    ASSERT_TRUE(WaitForDevices(0));
    cable = Plug(QByteArray(CRadioSimulator::kDefaultDescription), sim.SocketPath(), true);
    CRadioSession session(0);
    CRadioIdentity identity;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(session.Identify(identity));
    const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;
    qint64 bytes = 0;
    for (const SimLogEntry &entry : sim.Log())
        bytes += entry.request.size() + entry.answer.size();
    const double boundMs = double(bytes) * 10 * 1000.0 / 16406;
    EXPECT_GT(bytes, 50);
    EXPECT_GE(elapsedMs, boundMs * 0.98);
    EXPECT_LT(elapsedMs, boundMs * 3 + 500);
}

} // namespace
