// The FT232R as the USB host sees it, on its own (no USB): its descriptors,
// the control requests it answers or stalls, the baud rate it makes of a
// divisor, the IN packets with their two status bytes and the latency timer,
// the purges, and the pacing of what comes in on its line.

#include "sim/Ft232rChip.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Clock = CFt232rChip::Clock;
using namespace std::chrono_literals;

// A line whose far end the test plays.
class FakeLine : public CChipLine
{
public:
    struct Shared
    {
        QByteArray sent;
        QByteArray toReceive;
    };
    explicit FakeLine(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }
    void Send(const QByteArray &bytes) override { m_shared->sent += bytes; }
    QByteArray Receive() override
    {
        QByteArray bytes = m_shared->toReceive;
        m_shared->toReceive.clear();
        return bytes;
    }

private:
    std::shared_ptr<Shared> m_shared;
};

CFt232rChip::Setup Vendor(quint8 request, quint16 value, quint16 index = 0, bool in = false, quint16 length = 0)
{
    CFt232rChip::Setup setup;
    setup.requestType = in ? 0xC0 : 0x40;
    setup.request = request;
    setup.value = value;
    setup.index = index;
    setup.length = length;
    return setup;
}

CFt232rChip::Setup GetDescriptor(quint8 type, quint8 index, quint16 length)
{
    CFt232rChip::Setup setup;
    setup.requestType = 0x80;
    setup.request = 0x06;
    setup.value = quint16(type << 8 | index);
    setup.index = index == 0 ? 0 : 0x0409;
    setup.length = length;
    return setup;
}

class ChipTest : public ::testing::Test
{
protected:
    void SetUp() override { chip.SetLine(std::make_unique<FakeLine>(line)); }

    // A byte count of received bytes, 0x00, 0x01, ...
    void Receive(int count)
    {
        for (int k = 0; k < count; ++k)
            line->toReceive.append(char(next++));
    }

    CFt232rChip chip{"QX CPS Cable", "TQX00001"};
    std::shared_ptr<FakeLine::Shared> line = std::make_shared<FakeLine::Shared>();
    Clock::time_point t0 = Clock::now();
    int next = 0;
};

// ---------------------------------------------------------------------------
// Descriptors

TEST(Ft232rDescriptors, DeviceAndConfigurationAreThoseOfAnFt232r)
{
    const QByteArray device = CFt232rChip::DeviceDescriptor();
    ASSERT_EQ(device.size(), 18);
    EXPECT_EQ(quint8(device[1]), 0x01);
    EXPECT_EQ(quint8(device[8]) | quint8(device[9]) << 8, 0x0403);
    EXPECT_EQ(quint8(device[10]) | quint8(device[11]) << 8, 0x6001);
    EXPECT_EQ(quint8(device[12]) | quint8(device[13]) << 8, 0x0600);
    EXPECT_EQ(QByteArray(device.mid(14, 3)), QByteArray("\x01\x02\x03", 3)); // manufacturer, product, serial
    EXPECT_EQ(quint8(device[17]), 1);

    const QByteArray configuration = CFt232rChip::ConfigurationDescriptor();
    ASSERT_EQ(configuration.size(), 32);
    EXPECT_EQ(quint8(configuration[2]), 32); // total length
    EXPECT_EQ(quint8(configuration[4]), 1);  // one interface
    // The interface: two endpoints, vendor specific.
    EXPECT_EQ(quint8(configuration[9 + 4]), 2);
    EXPECT_EQ(quint8(configuration[9 + 5]), 0xFF);
    // Bulk IN 0x81 and bulk OUT 0x02, 64-byte packets.
    const struct
    {
        int at;
        quint8 address;
    } endpoints[] = {{18, 0x81}, {25, 0x02}};
    for (const auto &endpoint : endpoints) {
        EXPECT_EQ(quint8(configuration[endpoint.at + 1]), 0x05);
        EXPECT_EQ(quint8(configuration[endpoint.at + 2]), endpoint.address);
        EXPECT_EQ(quint8(configuration[endpoint.at + 3]), 0x02);
        EXPECT_EQ(quint8(configuration[endpoint.at + 4]), 64);
    }
}

TEST_F(ChipTest, StringsAreUtf16WithTheLanguageListFirst)
{
    struct Case
    {
        quint8 index;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {0, QByteArray("\x04\x03\x09\x04", 4)},
        {1, QByteArray("\x0A\x03" "F\0T\0D\0I\0", 10)},
        {2, QByteArray("\x1A\x03" "Q\0X\0 \0C\0P\0S\0 \0C\0a\0b\0l\0e\0", 26)},
        {3, QByteArray("\x12\x03" "T\0Q\0X\0" "0\0" "0\0" "0\0" "0\0" "1\0", 18)},
        {4, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.index));
        EXPECT_EQ(chip.Control(GetDescriptor(0x03, c.index, 255), {}, t0), c.expected);
    }
    // The host asks for the length first: the answer is cut to what it asked.
    EXPECT_EQ(chip.Control(GetDescriptor(0x03, 2, 2), {}, t0), QByteArray("\x1A\x03", 2));
}

// ---------------------------------------------------------------------------
// Vendor requests

struct BaudCase
{
    quint16 value;
    quint16 index;
    double rate;
};

class BaudRateTest : public ::testing::TestWithParam<BaudCase>
{
};

TEST_P(BaudRateTest, DivisorGivesTheRate)
{
    EXPECT_NEAR(CFt232rChip::DecodeBaudRate(GetParam().value, GetParam().index), GetParam().rate, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Divisors, BaudRateTest,
    ::testing::Values(BaudCase{0xC0B6, 0x0001, 3000000.0 / 182.875}, // what libftdi sends for 16406
                      BaudCase{0x4138, 0x0000, 9600},                 // 312.5
                      BaudCase{0x001A, 0x0000, 3000000.0 / 26},       // 115200 rounded to a whole divisor
                      BaudCase{0x0000, 0x0000, 3000000},              // the two special divisors
                      BaudCase{0x0001, 0x0000, 2000000},
                      BaudCase{0x8010, 0x0000, 3000000.0 / 16.25},    // code 2: a quarter
                      BaudCase{0x4010, 0x0001, 3000000.0 / 16.625})); // code 5: five eighths

TEST_F(ChipTest, LineSettingsFlowControlModemLinesAndLatencyAreKept)
{
    // 7 data bits, even parity, 2 stop bits; RTS/CTS; DTR up, RTS down; 1 ms.
    const CFt232rChip::Setup requests[] = {
        Vendor(CFt232rChip::DataCharacteristics, 0x1207), Vendor(CFt232rChip::FlowControl, 0, 0x0101),
        Vendor(CFt232rChip::ModemControl, 0x0301), Vendor(CFt232rChip::SetLatencyTimer, 1, 1),
        Vendor(CFt232rChip::BaudRate, 0xC0B6, 0x0001)};
    for (const CFt232rChip::Setup &setup : requests)
        EXPECT_EQ(chip.Control(setup, {}, t0), QByteArray());
    const CFt232rChip::Settings settings = chip.CurrentSettings();
    EXPECT_EQ(settings.dataBits, 7);
    EXPECT_EQ(settings.parity, 2);
    EXPECT_EQ(settings.stopBits, 2);
    EXPECT_EQ(settings.flowControl, 1);
    EXPECT_TRUE(settings.dtr);
    EXPECT_FALSE(settings.rts);
    EXPECT_EQ(settings.latencyMs, 1);
    EXPECT_NEAR(settings.baudRate, 16404.65, 0.01);
    EXPECT_EQ(chip.Control(Vendor(CFt232rChip::GetLatencyTimer, 0, 0, true, 1), {}, t0), QByteArray("\x01", 1));
    EXPECT_EQ(chip.Control(Vendor(CFt232rChip::PollModemStatus, 0, 0, true, 2), {}, t0), QByteArray("\x01\x60", 2));
    EXPECT_EQ(chip.VendorCalls().size(), 7);
    // A 10-bit character at the rate: 1 start, 7 data, parity, 2 stop bits = 11 bits here.
    EXPECT_NEAR(double(chip.ByteTime().count()), 11e9 / settings.baudRate, 1.0);

    // A reset on the USB brings the power-up settings back.
    chip.PowerUp();
    EXPECT_EQ(chip.CurrentSettings().latencyMs, CFt232rChip::kDefaultLatencyMs);
    EXPECT_EQ(chip.CurrentSettings().baudRate, 9600);
}

TEST_F(ChipTest, RequestsTheChipDoesNotKnowAreStalled)
{
    const CFt232rChip::Setup stalled[] = {
        Vendor(CFt232rChip::DataCharacteristics, 0x0005), // 5 data bits
        Vendor(CFt232rChip::DataCharacteristics, 0x0508), // parity 5
        Vendor(CFt232rChip::SetLatencyTimer, 0),          // 0 ms
        Vendor(CFt232rChip::Reset, 3),                    // no such purge
        Vendor(0x42, 0),                                  // no such request
        Vendor(0x90, 0, 0, true, 2),                      // the EEPROM is not emulated
        GetDescriptor(0x0F, 0, 5),                        // no such descriptor
    };
    for (const CFt232rChip::Setup &setup : stalled) {
        SCOPED_TRACE(CFt232rChip::VendorCall{setup}.ToText().toStdString());
        EXPECT_EQ(chip.Control(setup, {}, t0), std::nullopt);
    }
    EXPECT_EQ(chip.CurrentSettings().dataBits, 8);
    EXPECT_EQ(chip.CurrentSettings().latencyMs, CFt232rChip::kDefaultLatencyMs);
}

// ---------------------------------------------------------------------------
// IN packets

struct PacketCase
{
    const char *name;
    int received;         // bytes in the chip's buffer
    int sinceLastPacketMs; // the latency timer is 16 ms
    int room;              // the host's buffer
    int packets;
    int statusOnly;
    bool ended;
    int dataBytes;

    friend void PrintTo(const PacketCase &c, std::ostream *out) { *out << c.name; }
};

class PacketTest : public ChipTest, public ::testing::WithParamInterface<PacketCase>
{
};

TEST_P(PacketTest, StatusBytesHeadEveryPacketAndTheLatencyTimerSendsShortOnes)
{
    const PacketCase &c = GetParam();
    // A first status packet starts the latency timer at t0.
    ASSERT_EQ(chip.BulkIn(4096, t0).statusOnly, 1);
    Receive(c.received);
    const Clock::time_point now = t0 + std::chrono::milliseconds(c.sinceLastPacketMs);
    const CFt232rChip::InPackets in = chip.BulkIn(c.room, now);
    EXPECT_EQ(in.packets, c.packets);
    EXPECT_EQ(in.statusOnly, c.statusOnly);
    EXPECT_EQ(in.ended, c.ended);

    // Every packet begins with 01 60, then the bytes in the order received.
    QByteArray data;
    for (int at = 0; at < in.bytes.size(); at += CFt232rChip::kPacketSize) {
        EXPECT_EQ(in.bytes.mid(at, 2), QByteArray("\x01\x60", 2)) << "packet at " << at;
        data += in.bytes.mid(at + 2, CFt232rChip::kPacketSize - 2);
    }
    ASSERT_EQ(data.size(), c.dataBytes);
    for (int k = 0; k < data.size(); ++k)
        ASSERT_EQ(quint8(data[k]), quint8(k)) << "byte " << k;
    EXPECT_EQ(chip.Buffered(now), c.received - c.dataBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, PacketTest,
    ::testing::Values(PacketCase{"NothingBeforeTheTimer", 0, 5, 4096, 0, 0, false, 0},
                      PacketCase{"StatusOnlyWhenTheTimerRunsOut", 0, 16, 4096, 1, 1, true, 0},
                      PacketCase{"FewBytesWaitForTheTimer", 5, 15, 4096, 0, 0, false, 0},
                      PacketCase{"FewBytesWithTheTimer", 5, 16, 4096, 1, 0, true, 5},
                      // A full packet goes at once but does not end the transfer.
                      PacketCase{"FullPacketAtOnce", 62, 1, 4096, 1, 0, false, 62},
                      PacketCase{"AlmostFullPacketWithTheTimer", 61, 16, 4096, 1, 0, true, 61},
                      // Sending a packet starts the timer again: the rest waits.
                      PacketCase{"FullPacketsThenTheRestWaits", 130, 16, 4096, 2, 0, false, 124},
                      PacketCase{"FullHostBufferEndsIt", 100, 1, 64, 1, 0, true, 62}),
    [](const ::testing::TestParamInfo<PacketCase> &info) { return info.param.name; });

TEST_F(ChipTest, TransferOfFullPacketsEndsWithTheNextShortPacket)
{
    chip.BulkIn(4096, t0);
    Receive(62);
    CFt232rChip::InPackets in = chip.BulkIn(4096, t0 + 1ms);
    ASSERT_FALSE(in.ended);
    // The host keeps the transfer going with the room that is left.
    in = chip.BulkIn(4096 - 64, t0 + 1ms + 16ms);
    EXPECT_TRUE(in.ended);
    EXPECT_EQ(in.bytes, QByteArray("\x01\x60", 2));
    EXPECT_EQ(chip.StatusOnlyPackets(), 2);
    EXPECT_EQ(chip.DataPackets(), 1);
}

// ---------------------------------------------------------------------------
// The line

TEST_F(ChipTest, OutBytesGoOnTheLineAndWithoutALineAreLost)
{
    chip.BulkOut("\xF2\x23\x09\xE1", t0);
    EXPECT_EQ(line->sent, QByteArray("\xF2\x23\x09\xE1"));
    EXPECT_EQ(chip.BytesSent(), 4);
    chip.SetLine(nullptr);
    chip.BulkOut("more", t0);
    EXPECT_EQ(line->sent.size(), 4);
    EXPECT_EQ(chip.BytesSent(), 8);
}

TEST_F(ChipTest, PacedLineDeliversOneByteAfterAnotherAtTheBaudRate)
{
    chip.SetPacing(true);
    ASSERT_EQ(chip.Control(Vendor(CFt232rChip::BaudRate, 0xC0B6, 0x0001), {}, t0), QByteArray());
    const auto byte = chip.ByteTime();
    EXPECT_NEAR(double(byte.count()), 10e9 / 16404.65, 100.0); // about 0.61 ms
    Receive(10);
    chip.Poll(t0);
    EXPECT_EQ(chip.Buffered(t0), 0);
    EXPECT_EQ(chip.Buffered(t0 + byte), 1);
    EXPECT_EQ(chip.Buffered(t0 + 4 * byte + byte / 2), 4);
    EXPECT_EQ(chip.Buffered(t0 + 10 * byte), 10);
    EXPECT_EQ(chip.InTransit(t0 + 4 * byte), 6);

    // Bytes that come while the line is busy queue behind those before.
    Receive(2);
    chip.Poll(t0 + 5 * byte);
    EXPECT_EQ(chip.Buffered(t0 + 11 * byte), 11);
    EXPECT_EQ(chip.Buffered(t0 + 12 * byte), 12);
}

// The cable hands every byte sent back as it goes out: the echo is due from
// the time the bytes were sent, however late the far end's copy of it shows
// up; what follows the echo queues behind it.
TEST_F(ChipTest, EchoIsDueFromTheTimeTheBytesWentOut)
{
    chip.SetPacing(true);
    const auto byte = chip.ByteTime();
    chip.BulkOut("\xF2\x23\x09\xE1", t0);
    line->toReceive = QByteArray("\xF2\x23\x09\xE1") + QByteArray("\x50\xF4", 2);
    chip.Poll(t0 + byte / 2);
    EXPECT_EQ(chip.Buffered(t0 + byte), 1);
    EXPECT_EQ(chip.Buffered(t0 + 4 * byte), 4);
    EXPECT_EQ(chip.Buffered(t0 + 6 * byte), 6);

    // Bytes nobody sent for start when they come.
    const Clock::time_point later = t0 + 100 * byte;
    line->toReceive = QByteArray("\x50", 1);
    chip.Poll(later);
    EXPECT_EQ(chip.Buffered(later), 6);
    EXPECT_EQ(chip.Buffered(later + byte), 7);
}

TEST_F(ChipTest, NextPacketIsAFullOneOrTheLatencyTimer)
{
    chip.BulkIn(4096, t0); // the timer starts
    EXPECT_EQ(chip.NextPacket(t0), t0 + 16ms);
    EXPECT_EQ(chip.NextPacket(t0 + 20ms), t0 + 20ms);
    chip.SetPacing(true);
    const auto byte = chip.ByteTime();
    Receive(70);
    chip.Poll(t0);
    // 62 bytes at 9600 bit/s take longer than the timer.
    EXPECT_EQ(chip.NextPacket(t0), t0 + 16ms);
    ASSERT_EQ(chip.Control(Vendor(CFt232rChip::SetLatencyTimer, 255), {}, t0), QByteArray());
    EXPECT_EQ(chip.NextPacket(t0), t0 + 62 * byte);
}

TEST_F(ChipTest, ReceivePurgeDropsWhatArrivedButNotWhatIsStillOnTheWire)
{
    chip.SetPacing(true);
    const auto byte = chip.ByteTime(); // 9600 bit/s after power-up
    Receive(6);
    chip.Poll(t0);
    const Clock::time_point now = t0 + 2 * byte + byte / 2;
    ASSERT_EQ(chip.Control(Vendor(CFt232rChip::Reset, 2), {}, now), QByteArray());
    EXPECT_EQ(chip.Buffered(now), 0);
    EXPECT_EQ(chip.InTransit(now), 4);
    EXPECT_EQ(chip.PurgesOfReceiveBuffer(), 1);
    // The transmit purge has nothing to drop: the chip sends at once.
    ASSERT_EQ(chip.Control(Vendor(CFt232rChip::Reset, 1), {}, now), QByteArray());
    EXPECT_EQ(chip.PurgesOfTransmitBuffer(), 1);
    EXPECT_EQ(chip.Buffered(t0 + 6 * byte), 4);

    // Without pacing everything that came is in the buffer and goes with it.
    chip.SetPacing(false);
    Receive(3);
    ASSERT_EQ(chip.Control(Vendor(CFt232rChip::Reset, 0), {}, t0 + 7 * byte), QByteArray());
    EXPECT_EQ(chip.Buffered(t0 + 7 * byte), 0);
    EXPECT_EQ(chip.InTransit(t0 + 7 * byte), 0);
}

} // namespace
