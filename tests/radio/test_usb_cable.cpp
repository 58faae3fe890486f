// The cable driver layer over virtual cables, and CUsbCable on top of it:
// finding the cable by its description, opening with its tries, reading with
// tries, writing with echo read-back, purging and the last-status rule; the
// chunked USB write of real cables over a stand-in for the bulk transfer;
// and the udev rule that gives users the cable.

#include "radio/CableDevices.h"
#include "radio/Ftd2xx.h"
#include "radio/UsbCable.h"
#include "support/TestEnvironment.h"
#include "support/VirtualCablePeer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <libusb.h>

#include <algorithm>
#include <array>
#include <set>

namespace {

// Points the virtual cables at a fresh folder (and the user configuration at
// an empty one) for the life of a test.
class CableTest : public ::testing::Test
{
protected:
    // Points the virtual-cable variable at the fresh temporary folder. It then skips the test if
    // any device is still counted. With an empty folder, any device counted must be a USB device
    // attached to the machine, and it would throw off every count below.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Keeps the caller's value so TearDown can put it back once the test ends.
        m_oldFolder = qgetenv("TARNCPS_VIRTUAL_CABLES");
        qputenv("TARNCPS_VIRTUAL_CABLES", m_folder.path().toUtf8());
        std::uint32_t devices = 0;
        ASSERT_EQ(FT_ListDevices(&devices, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
        if (devices != 0)
            GTEST_SKIP() << "FTDI USB devices are attached; these tests count virtual cables only";
    }
    void TearDown() override
    {
        // FailVirtualCablePurges is called on the class, not on an object, so its refused-purge
        // count is shared; setting it back to 0 here keeps one test's refusals out of the next
        // test.
        CableDevices::FailVirtualCablePurges(0);
        qputenv("TARNCPS_VIRTUAL_CABLES", m_oldFolder);
    }

    QString Folder() const { return m_folder.path(); }

    static QByteArray DescriptionAt(int index)
    {
        char description[FT_DESCRIPTION_SIZE] = {};
        // In the FT_LIST_BY_INDEX form, the index travels in the pointer argument itself, so it is
        // cast through uintptr_t rather than passed by address.
        if (FT_ListDevices(reinterpret_cast<void *>(static_cast<std::uintptr_t>(index)), description,
                           FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION) != FT_OK)
            return "<none>";
        return QByteArray(description);
    }

    // Opens the one virtual cable of the folder.
    static void OpenOnlyCable(CUsbCable &cable)
    {
        // An ASSERT in a void helper returns only from the helper. A caller that needs the cable
        // open must check for fatal failures itself, or rely on later failures.
        int index = -1;
        ASSERT_EQ(cable.CountCables(&index), 1);
        ASSERT_TRUE(cable.Open(index));
    }

private:
    // Constructed before the folder, and holds an empty user configuration for the test's life, so
    // no configured folder can take the place of the variable.
    ScopedConfig m_config;
    QTemporaryDir m_folder;
    QByteArray m_oldFolder;
};

// ---------------------------------------------------------------------------
// The driver layer

TEST(CableDriver, ListingWithoutDevicesOrCablesIsEmptyNotAnError)
{
    // Unsets the variable with an empty configuration in place, so neither source names a folder.
    ScopedConfig config;
    const QByteArray old = qgetenv("TARNCPS_VIRTUAL_CABLES");
    qunsetenv("TARNCPS_VIRTUAL_CABLES");
    std::uint32_t devices = 99;
    const FT_STATUS status = FT_ListDevices(&devices, nullptr, FT_LIST_NUMBER_ONLY);
    // Puts the variable back before any check or skip, so the process environment is restored on
    // every path through the test.
    qputenv("TARNCPS_VIRTUAL_CABLES", old);
    EXPECT_EQ(status, FT_OK);
    if (devices != 0)
        GTEST_SKIP() << "FTDI USB devices are attached";
    // Starts from a non-null handle, so the test can see that a failed FT_Open sets it back to
    // null.
    FT_HANDLE handle = reinterpret_cast<FT_HANDLE>(1);
    EXPECT_EQ(FT_Open(0, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);
}

using CableDriverTest = CableTest;

// The peers are made in reverse name order, yet index 0 is "a first": the listing is sorted by
// name. Only sockets whose names end in ".sock" count, and each description is the file name
// without that ending.
TEST_F(CableDriverTest, SocketsOfTheFolderAreDevicesNamedAfterTheirFiles)
{
    VirtualCablePeer second(Folder(), QStringLiteral("b second"));
    VirtualCablePeer first(Folder(), QStringLiteral("a first"));
    // Neither a plain file nor a socket without the ending counts.
    WriteFile(Folder() + QStringLiteral("/c plain.sock"), "not a socket");
    // A real socket is made first, then renamed to end in ".socket", so it is excluded by its name
    // alone.
    VirtualCablePeer unnamed(Folder(), QStringLiteral("d other"));
    ASSERT_TRUE(QFile::rename(unnamed.Path(), Folder() + QStringLiteral("/d other.socket")));

    std::uint32_t devices = 0;
    ASSERT_EQ(FT_ListDevices(&devices, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    ASSERT_EQ(devices, 2u);
    EXPECT_EQ(DescriptionAt(0), "a first");
    EXPECT_EQ(DescriptionAt(1), "b second");
    EXPECT_EQ(DescriptionAt(2), "<none>");
}

TEST_F(CableDriverTest, FolderComesFromTheUserConfigurationWithoutTheVariable)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("Configured Cable"));
    ScopedConfig config;
    config.WriteUser(QStringLiteral("VirtualCables"), Folder());
    // The variable is unset after the configured folder is written, so the folder can only come
    // from the configuration; TearDown restores the variable.
    qunsetenv("TARNCPS_VIRTUAL_CABLES");
    std::uint32_t devices = 0;
    ASSERT_EQ(FT_ListDevices(&devices, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    ASSERT_EQ(devices, 1u);
    EXPECT_EQ(DescriptionAt(0), "Configured Cable");
}

TEST_F(CableDriverTest, OpenConnectsAndCloseDisconnects)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("Cable"));
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_Open(0, &handle), FT_OK);
    // FT_Open returns before the peer has necessarily accepted, so the test waits for the
    // connection before writing.
    ASSERT_TRUE(peer.WaitForConnections(1, 2000));

    std::uint32_t count = 0;
    ASSERT_EQ(FT_Write(handle, "abc", 3, &count), FT_OK);
    EXPECT_EQ(count, 3u);
    char echo[3] = {};
    // The peer sends back whatever it receives, so reading the three bytes written shows the round
    // trip.
    ASSERT_EQ(FT_Read(handle, echo, 3, &count), FT_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(QByteArray(echo, 3), "abc");

    EXPECT_EQ(FT_Close(handle), FT_OK);
    EXPECT_TRUE(peer.WaitForDisconnections(1, 2000));
    // A closed handle is recognised, not followed.
    EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Read(handle, echo, 1, &count), FT_INVALID_HANDLE);
}

TEST_F(CableDriverTest, ReadWaitsForTheTimeOutSetAndReturnsWhatCame)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("Cable"));
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_Open(0, &handle), FT_OK);
    // Sets the read and write time-outs to 300 ms each; the read below depends on the first.
    ASSERT_EQ(FT_SetTimeouts(handle, 300, 300), FT_OK);
    ASSERT_TRUE(peer.WaitForConnections(1, 2000));
    peer.Send("xy");

    char buffer[4] = {};
    std::uint32_t received = 0;
    QElapsedTimer timer;
    timer.start();
    // Four bytes are asked for and only two come. The read waits out the whole 300 ms time-out,
    // then answers FT_OK with the short count, not an error.
    EXPECT_EQ(FT_Read(handle, buffer, 4, &received), FT_OK);
    // The lower bound allows 10 ms of timer slack under the 300 ms time-out.
    EXPECT_GE(timer.elapsed(), 290);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(received, 2u);
    EXPECT_EQ(QByteArray(buffer, 2), "xy");
    FT_Close(handle);
}

TEST_F(CableDriverTest, PulledCableIsAnInputOutputError)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("Cable"));
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_Open(0, &handle), FT_OK);
    ASSERT_TRUE(peer.WaitForConnections(1, 2000));
    // The far end stops sending. A read then reports FT_IO_ERROR rather than an empty FT_OK read,
    // which is how a pulled cable looks.
    peer.CloseSendingSide();
    char byte = 0;
    std::uint32_t received = 0;
    EXPECT_EQ(FT_Read(handle, &byte, 1, &received), FT_IO_ERROR);
    FT_Close(handle);
}

// ---------------------------------------------------------------------------
// Counting cables

struct DescriptionCase
{
    // The name the virtual cable is given, and whether CountCables must take it as a cable.
    const char *description;
    bool accepted;
};

class CableDescriptionTest : public CableTest, public ::testing::WithParamInterface<DescriptionCase>
{
};

// Only an exact, case-sensitive match to one of the two accepted descriptions counts. When nothing
// counts, the index passed in stays at -1.
TEST_P(CableDescriptionTest, OnlyTheWholeDescriptionCounts)
{
    VirtualCablePeer peer(Folder(), QString::fromUtf8(GetParam().description));
    CUsbCable cable;
    int index = -1;
    EXPECT_EQ(cable.CountCables(&index), GetParam().accepted ? 1 : 0);
    EXPECT_EQ(index, GetParam().accepted ? 0 : -1);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, CableDescriptionTest,
                         ::testing::Values(DescriptionCase{"QLM Series CPS Cable", true},
                                           DescriptionCase{"QX CPS Cable", true},
                                           DescriptionCase{"QLM Series CPS Cable 2", false},
                                           DescriptionCase{"QX CPS Cable ", false},
                                           DescriptionCase{"QX CPS Cabl", false},
                                           DescriptionCase{"QLM Series CPS", false},
                                           DescriptionCase{"qx cps cable", false},
                                           DescriptionCase{"FT232R USB UART", false}));

// Sorted by name, the devices are: 0 "FT232R USB UART", 1 "QLM Series CPS Cable", 2 "QLM Series
// CPS Cable 2", 3 "QX CPS Cable". Indexes 1 and 3 match, so the count is 2 and the index given is
// 1, the first match.
TEST_F(CableTest, TwoCablesCountAsTwoAndTheFirstGivesTheIndex)
{
    VirtualCablePeer other(Folder(), QStringLiteral("FT232R USB UART"));
    VirtualCablePeer qlm(Folder(), QStringLiteral("QLM Series CPS Cable"));
    VirtualCablePeer longer(Folder(), QStringLiteral("QLM Series CPS Cable 2"));
    VirtualCablePeer qx(Folder(), QStringLiteral("QX CPS Cable"));
    CUsbCable cable;
    int index = -1;
    EXPECT_EQ(cable.CountCables(&index), 2);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(DescriptionAt(index), "QLM Series CPS Cable");
    EXPECT_EQ(cable.LastStatus(), FT_OK);
}

// ---------------------------------------------------------------------------
// Opening and closing

TEST_F(CableTest, OpenSucceedsOnTheThirdTry)
{
    // Refused at 0 ms and at 500 ms, accepted at 1500 ms.
    VirtualCablePeer peer(Folder(), QStringLiteral("QX CPS Cable"), 1000);
    CUsbCable cable;
    QElapsedTimer timer;
    timer.start();
    // Open blocks through its tries and the waits between them, so the elapsed time shows that the
    // third try was needed.
    ASSERT_TRUE(cable.Open(0));
    EXPECT_GE(timer.elapsed(), 1450);
    EXPECT_TRUE(cable.IsOpen());
    EXPECT_TRUE(peer.WaitForConnections(1, 2000));
    EXPECT_EQ(cable.LastStatus(), FT_OK);
}

TEST_F(CableTest, OpenFailsAfterThreeRefusals)
{
    // kNever makes the peer refuse every try, so all of Open's tries fail.
    VirtualCablePeer peer(Folder(), QStringLiteral("QX CPS Cable"), VirtualCablePeer::kNever);
    CUsbCable cable;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(cable.Open(0));
    EXPECT_GE(timer.elapsed(), 1450);
    // The upper bound checks that Open gives up after a bounded number of tries rather than
    // waiting forever.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(cable.IsOpen());
    unsigned char byte = 0;
    // A cable whose Open failed has no handle, and a read on it answers -1.
    EXPECT_EQ(cable.ReadExactly(&byte, 1), -1);
}

TEST_F(CableTest, CloseAnswersWhetherAHandleWasHeld)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("QX CPS Cable"));
    CUsbCable cable;
    // Close answers false when no handle is held: before the first Open, and again after a Close.
    EXPECT_FALSE(cable.Close());
    OpenOnlyCable(cable);
    EXPECT_TRUE(cable.Close());
    EXPECT_FALSE(cable.IsOpen());
    EXPECT_TRUE(peer.WaitForDisconnections(1, 2000));
    EXPECT_FALSE(cable.Close());
    const unsigned char bytes[] = {1, 2};
    // A write on a closed cable answers -1, as reads do.
    EXPECT_EQ(cable.WriteWithEcho(bytes, 2), -1);
}

// ---------------------------------------------------------------------------
// Reading

TEST_F(CableTest, ReadExactlyTakesBytesThatAreThere)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CUsbCable cable;
    OpenOnlyCable(cable);
    ASSERT_TRUE(peer.WaitForConnections(1, 2000));
    // Bytes of 0x80 and above are included to check that they pass through unchanged.
    peer.Send("\x50\xF3\x01");
    unsigned char bytes[3] = {};
    ASSERT_EQ(cable.ReadExactly(bytes, 3), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(bytes), 3), "\x50\xF3\x01");
}

TEST_F(CableTest, ReadOfASilentRadioFailsAfterTwoTriesAndKeepsTheCableUsable)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CUsbCable cable;
    OpenOnlyCable(cable);
    unsigned char byte = 0;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(cable.ReadExactly(&byte, 1), -1);
    // Two tries of 120 ms each make about 240 ms, less 10 ms of slack.
    EXPECT_GE(timer.elapsed(), 2 * 120 - 10);
    EXPECT_LT(timer.elapsed(), 2000);
    // A short read with the driver's OK records 0: the next transfer goes on.
    EXPECT_EQ(cable.LastStatus(), FT_OK);
    const unsigned char frame[] = {0xF2, 0x23, 0x09, 0xE1};
    EXPECT_EQ(cable.WriteWithEcho(frame, 4), 4);
}

// A byte that comes after about one second is caught with the response
// tries (20 × 120 ms) and missed with the ordinary two.
struct AttemptsCase
{
    // The tries ReadExactly is given, and whether the byte sent after one second must arrive
    // within them.
    int attempts;
    bool caught;
};

class ReadAttemptsTest : public CableTest, public ::testing::WithParamInterface<AttemptsCase>
{
};

// The peer sends one byte after 1000 ms. With kAttempts (2 × 120 ms ≈ 240 ms), the read gives up
// well before 900 ms. With kResponseAttempts (20 × 120 ms ≈ 2400 ms), it is still waiting when the
// byte comes.
TEST_P(ReadAttemptsTest, LateByteIsCaughtOnlyWithEnoughTries)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CUsbCable cable;
    OpenOnlyCable(cable);
    ASSERT_TRUE(peer.WaitForConnections(1, 2000));
    // Sets the tries used by later reads on this object.
    cable.SetReadAttempts(GetParam().attempts);
    peer.Send("\x50", 1000);
    unsigned char byte = 0;
    QElapsedTimer timer;
    timer.start();
    const int result = cable.ReadExactly(&byte, 1);
    if (GetParam().caught) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(byte, 0x50);
        EXPECT_GE(timer.elapsed(), 900);
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_LT(timer.elapsed(), 900);
    }
}

INSTANTIATE_TEST_SUITE_P(Attempts, ReadAttemptsTest,
                         ::testing::Values(AttemptsCase{CUsbCable::kAttempts, false},
                                           AttemptsCase{CUsbCable::kResponseAttempts, true}));

TEST_F(CableTest, PurgeDropsBytesThatArrivedBefore)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CUsbCable cable;
    OpenOnlyCable(cable);
    ASSERT_TRUE(peer.WaitForConnections(1, 2000));
    peer.Send("stale");
    // Purge discards "stale", which was already sent, so the first byte read afterwards is the "N"
    // sent after it.
    cable.Purge();
    peer.Send("N");
    unsigned char byte = 0;
    ASSERT_EQ(cable.ReadExactly(&byte, 1), 1);
    EXPECT_EQ(byte, 'N');
    EXPECT_EQ(cable.LastStatus(), FT_OK);
}

TEST_F(CableTest, RefusedPurgeIsAnsweredButLeavesLaterTransfersOpen)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CUsbCable cable;
    OpenOnlyCable(cable);
    ASSERT_TRUE(peer.WaitForConnections(1, 2000));
    peer.Send("old");
    // Makes the next purge on a virtual cable be refused.
    CableDevices::FailVirtualCablePurges(1);
    EXPECT_FALSE(cable.Purge());
    // A refused purge answers false but does not set the last status, so later reads and writes on
    // this object are not blocked.
    EXPECT_EQ(cable.LastStatus(), FT_OK);

    // Nothing was cleared, and reading and writing go on.
    unsigned char old[3] = {};
    ASSERT_EQ(cable.ReadExactly(old, 3), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(old), 3), "old");
    const unsigned char frame[] = {0xF2, 0x22, 0x16, 0xD5};
    EXPECT_EQ(cable.WriteWithEcho(frame, 4), 4);
    // The one refusal has been used up, so this purge goes through. After Close, Purge has no
    // handle and answers false.
    EXPECT_TRUE(cable.Purge());
    EXPECT_TRUE(cable.Close());
    EXPECT_FALSE(cable.Purge());
}

// ---------------------------------------------------------------------------
// Writing with echo read-back

struct EchoCase
{
    const char *name;
    // How many echoed bytes the peer withholds: 9 loses the first echo of the 9-byte frame, 4 cuts
    // it short, and 18 loses both echoes.
    int droppedEchoBytes;
    // What WriteWithEcho must return: the frame length, or -1 when no try got its echo back.
    int result;
    // How many whole copies of the frame the peer must end up receiving.
    int timesSent;
};

class WriteEchoTest : public CableTest, public ::testing::WithParamInterface<EchoCase>
{
};

TEST_P(WriteEchoTest, MissingEchoSendsTheWholeFrameAgain)
{
    const QByteArray frame("\xFF\x11\x00\x05\x20\x01\x0E\x18\xA3", 9);
    VirtualCablePeer peer(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CUsbCable cable;
    OpenOnlyCable(cable);
    ASSERT_TRUE(peer.WaitForConnections(1, 2000));
    peer.DropEchoes(GetParam().droppedEchoBytes);

    EXPECT_EQ(cable.WriteWithEcho(reinterpret_cast<const unsigned char *>(frame.constData()), frame.size()),
              GetParam().result);
    // Waits for every expected copy to arrive: 9 bytes per send.
    ASSERT_TRUE(peer.WaitForReceived(frame.size() * GetParam().timesSent, 2000));
    // A lost or short echo makes the write send the whole frame again, not just the bytes whose
    // echo is missing. Two tries are the limit: with both echoes lost, the answer is -1 after two
    // sends.
    EXPECT_EQ(peer.Received(), frame.repeated(GetParam().timesSent));

    // The echo has been taken off the line: the next byte read is the radio's.
    if (GetParam().result > 0) {
        peer.Send("\x50");
        unsigned char byte = 0;
        ASSERT_EQ(cable.ReadExactly(&byte, 1), 1);
        EXPECT_EQ(byte, 0x50);
    }
}

INSTANTIATE_TEST_SUITE_P(Echo, WriteEchoTest,
                         ::testing::Values(EchoCase{"Echoed", 0, 9, 1}, EchoCase{"FirstEchoLost", 9, 9, 2},
                                           EchoCase{"FirstEchoCutShort", 4, 9, 2},
                                           EchoCase{"BothEchoesLost", 18, -1, 2}),
                         [](const ::testing::TestParamInfo<EchoCase> &info) { return info.param.name; });

TEST_F(CableTest, WithoutEchoReadBackTheEchoStaysOnTheLine)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CUsbCable cable;
    OpenOnlyCable(cable);
    // With echo read-back off, WriteWithEcho does not take the echo in, so the five echoed bytes
    // are the first thing ReadExactly reads.
    cable.SetEchoReadBack(false);
    const unsigned char frame[] = {0xFF, 0x10, 0x00, 0x01, 0xEF};
    ASSERT_EQ(cable.WriteWithEcho(frame, 5), 5);
    unsigned char echo[5] = {};
    ASSERT_EQ(cable.ReadExactly(echo, 5), 5);
    EXPECT_EQ(0, std::memcmp(echo, frame, 5));
}

TEST_F(CableTest, ShortWritesCallTheHandlerAndFailAfterTwoTries)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CUsbCable cable;
    OpenOnlyCable(cable);
    ASSERT_TRUE(peer.WaitForConnections(1, 2000));
    // The far end takes nothing, so the send queue fills and the write times out.
    peer.SetReading(false);
    int shortWrites = 0;
    // The handler is called once for each try that ends with a short write.
    cable.SetShortWriteHandler([&shortWrites] { ++shortWrites; });
    const std::vector<unsigned char> block(8 * 1024 * 1024, 0x55);
    // Two short writes make the write fail with -1. The last status stays FT_OK, because a short
    // write is not a driver error.
    EXPECT_EQ(cable.WriteWithEcho(block.data(), int(block.size())), -1);
    EXPECT_EQ(shortWrites, 2);
    EXPECT_EQ(cable.LastStatus(), FT_OK);
}

// ---------------------------------------------------------------------------
// The last-status rule

TEST_F(CableTest, DriverErrorStopsEveryLaterTransferOfTheObjectOnly)
{
    VirtualCablePeer peer(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CUsbCable cable;
    OpenOnlyCable(cable);
    ASSERT_TRUE(peer.WaitForConnections(1, 2000));
    peer.CloseSendingSide();
    unsigned char byte = 0;
    // The closed far end makes the read fail with FT_IO_ERROR, and that status is kept in the
    // object.
    EXPECT_EQ(cable.ReadExactly(&byte, 1), -1);
    EXPECT_EQ(cable.LastStatus(), FT_IO_ERROR);

    // Still open, but nothing more goes out on this object.
    const unsigned char frame[] = {0xF2, 0x22, 0x16, 0xD5};
    EXPECT_TRUE(cable.IsOpen());
    // With an error kept, the write answers -1 without sending anything, even though the handle is
    // still open.
    EXPECT_EQ(cable.WriteWithEcho(frame, 4), -1);
    // Gives any bytes that had been sent time to reach the peer before the check that none came.
    QThread::msleep(100);
    EXPECT_TRUE(peer.Received().isEmpty());

    // The next operation's new object starts clean.
    EXPECT_TRUE(cable.Close());
    // The last status belongs to each object, so a new CUsbCable starts at FT_OK and can write
    // again.
    CUsbCable next;
    OpenOnlyCable(next);
    EXPECT_EQ(next.LastStatus(), FT_OK);
    EXPECT_EQ(next.WriteWithEcho(frame, 4), 4);
}

// ---------------------------------------------------------------------------
// The USB write of a real cable, in chunks, over a scripted bulk transfer

struct ChunkedWriteCase
{
    const char *name;
    std::uint32_t count;
    // What each transfer answers, in order: libusb result and bytes moved.
    std::vector<std::pair<int, int>> transfers;
    // The status and byte count WriteInChunks must report.
    FT_STATUS status;
    std::uint32_t written;
    // The bytes each transfer was asked to move.
    std::vector<int> asked;

    // Makes gtest print a case by its name instead of dumping its fields.
    friend void PrintTo(const ChunkedWriteCase &c, std::ostream *out) { *out << c.name; }
};

class ChunkedWriteTest : public ::testing::TestWithParam<ChunkedWriteCase>
{
};

TEST_P(ChunkedWriteTest, TimeOutIsAShortWriteWithTheBytesSentSoFar)
{
    const ChunkedWriteCase &c = GetParam();
    // A 4-byte chunk keeps the cases short: 10 bytes go as 4, 4 and 2.
    constexpr std::uint32_t kChunk = 4;
    std::vector<unsigned char> buffer(c.count);
    // The bytes are numbered 1, 2, 3 and so on, so a transfer that starts at the wrong offset
    // sends bytes the check at the end will not match.
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<unsigned char>(i + 1);

    QByteArray sent;
    std::vector<int> asked;
    // Plays the script one answer per call and records how many bytes each call was asked to move.
    // A call beyond the script fails the test and answers LIBUSB_ERROR_OTHER.
    const CableDevices::BulkTransfer transfer = [&](const unsigned char *data, int length, int *transferred) {
        EXPECT_LT(asked.size(), c.transfers.size()) << "a transfer more than scripted";
        if (asked.size() >= c.transfers.size())
            return int(LIBUSB_ERROR_OTHER);
        const auto [result, moved] = c.transfers[asked.size()];
        asked.push_back(length);
        // Keeps only the bytes the script says were moved, as a device would.
        sent.append(reinterpret_cast<const char *>(data), moved);
        *transferred = moved;
        return result;
    };
    // Starts at a value no case expects, so every case shows that the count was written, including
    // 0 for "NothingToSend".
    std::uint32_t written = 12345;
    EXPECT_EQ(CableDevices::WriteInChunks(buffer.data(), c.count, kChunk, transfer, &written), c.status);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(asked, c.asked);
    // Every transfer starts where the bytes moved so far end.
    EXPECT_EQ(sent, QByteArray(reinterpret_cast<const char *>(buffer.data()), int(sent.size())));
}

// Worked cases with 4-byte chunks. A time-out after 4 + 1 bytes is FT_OK with 5 written. A chunk
// ending early without an error (4, then 2 of 4) stops at 6 with no third transfer. An I/O error
// after 4 bytes is FT_IO_ERROR, with the 4 bytes still counted. Three bytes go as a single 3-byte
// transfer, and zero bytes make no transfer at all.
INSTANTIATE_TEST_SUITE_P(
    Transfers, ChunkedWriteTest,
    ::testing::Values(
        ChunkedWriteCase{"AllInChunks", 10, {{0, 4}, {0, 4}, {0, 2}}, FT_OK, 10, {4, 4, 2}},
        ChunkedWriteCase{"TimeOutInTheFirstChunk", 10, {{LIBUSB_ERROR_TIMEOUT, 3}}, FT_OK, 3, {4}},
        ChunkedWriteCase{"TimeOutInALaterChunk", 10, {{0, 4}, {LIBUSB_ERROR_TIMEOUT, 1}}, FT_OK, 5, {4, 4}},
        ChunkedWriteCase{"TimeOutBeforeAnyByte", 10, {{LIBUSB_ERROR_TIMEOUT, 0}}, FT_OK, 0, {4}},
        ChunkedWriteCase{"ChunkEndedEarlyWithoutError", 10, {{0, 4}, {0, 2}}, FT_OK, 6, {4, 4}},
        ChunkedWriteCase{"ErrorInALaterChunk", 10, {{0, 4}, {LIBUSB_ERROR_IO, 0}}, FT_IO_ERROR, 4, {4, 4}},
        ChunkedWriteCase{"DeviceGone", 3, {{LIBUSB_ERROR_NO_DEVICE, 0}}, FT_IO_ERROR, 0, {3}},
        ChunkedWriteCase{"NothingToSend", 0, {}, FT_OK, 0, {}}),
    [](const ::testing::TestParamInfo<ChunkedWriteCase> &info) { return info.param.name; });

} // namespace

// ---------------------------------------------------------------------------
// The installation's udev rule

namespace {

// Every rule line as its key, operator and value triples, in order; a line
// that is not wholly such triples fails the test.
std::vector<std::vector<std::array<QString, 3>>> RuleLines(const QString &path)
{
    // Blank lines and lines starting with '#' are skipped. Each other line is eaten from the
    // front, one triple at a time. When a line stops matching, the test fails and the line keeps
    // the triples read so far.
    QFile file(path);
    // An expectation, not an assertion: when the file will not open, the test records a failure,
    // and an empty read gives no lines, so the rule checks fail as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // Static, so the pattern is compiled once. It is anchored at the start of the line. "=" comes
    // last among the operators, so "==" and ":=" are not read as "=". The key may carry a {name}
    // attribute, and the value must be double-quoted.
    static const QRegularExpression pair(
        QStringLiteral(R"re(^\s*([A-Z_]+(?:\{[A-Za-z_]+\})?)\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*(?:,|$))re"));
    std::vector<std::vector<std::array<QString, 3>>> lines;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        std::vector<std::array<QString, 3>> triples;
        while (!line.isEmpty()) {
            const QRegularExpressionMatch match = pair.match(line);
            if (!match.hasMatch()) {
                ADD_FAILURE() << "not a udev rule: " << raw.toStdString();
                break;
            }
            triples.push_back({match.captured(1), match.captured(2), match.captured(3)});
            // Drops the matched triple along with its trailing comma, then trims, so the next
            // triple starts the line.
            line = line.mid(match.capturedLength()).trimmed();
        }
        lines.push_back(triples);
    }
    return lines;
}

// True when any triple of the line has exactly this key, operator and value.
bool Has(const std::vector<std::array<QString, 3>> &line, const QString &key, const QString &op, const QString &value)
{
    return std::any_of(line.begin(), line.end(), [&](const std::array<QString, 3> &triple) {
        return triple[0] == key && triple[1] == op && triple[2] == value;
    });
}

} // namespace

// Every FTDI device for the group plugdev; each accepted cable, by its
// product string, for the user at the seat (uaccess) and away from
// ModemManager, on the USB device and on its serial port.
TEST(CableUdevRule, GroupForEveryFtdiDeviceAndSeatAccessForEachCable)
{
    const auto lines = RuleLines(QStringLiteral(TARN_SOURCE_DIR "/installation/udev/60-tarncps-cable.rules"));
    // Matches the vendor on the device itself (ATTR) or on any parent device (ATTRS), as udev
    // does.
    const auto vendor = [](const auto &line) {
        return Has(line, QStringLiteral("ATTR{idVendor}"), QStringLiteral("=="), QStringLiteral("0403")) ||
               Has(line, QStringLiteral("ATTRS{idVendor}"), QStringLiteral("=="), QStringLiteral("0403"));
    };
    // Some single line must give the group and the mode together.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto &line) {
        return vendor(line) && Has(line, QStringLiteral("GROUP"), QStringLiteral("="), QStringLiteral("plugdev")) &&
               Has(line, QStringLiteral("MODE"), QStringLiteral("="), QStringLiteral("0660"));
    }));
    // Gathers every product value, under both ATTR and ATTRS, so an extra or misspelt product
    // shows up in the comparison below.
    std::set<QString> products;
    for (const auto &line : lines)
        for (const auto &triple : line)
            if (triple[0].endsWith(QLatin1String("{product}")))
                products.insert(triple[2]);
    // The products must be exactly the two accepted descriptions: no more and no fewer.
    EXPECT_EQ(products, (std::set<QString>{QLatin1String(CUsbCable::kQxDescription),
                                           QLatin1String(CUsbCable::kQlmDescription)}));
    const QString ignore = QStringLiteral("ENV{ID_MM_DEVICE_IGNORE}");
    for (const QString &product : products) {
        SCOPED_TRACE(product.toStdString());
        // The USB device line names the product on the device itself. The serial-port line names
        // it on a parent, through ATTRS, because a tty node has no product of its own.
        const auto device = [&](const auto &line) {
            return vendor(line) && Has(line, QStringLiteral("SUBSYSTEM"), QStringLiteral("=="), QStringLiteral("usb")) &&
                   Has(line, QStringLiteral("ATTR{product}"), QStringLiteral("=="), product);
        };
        const auto port = [&](const auto &line) {
            return vendor(line) && Has(line, QStringLiteral("SUBSYSTEM"), QStringLiteral("=="), QStringLiteral("tty")) &&
                   Has(line, QStringLiteral("ATTRS{product}"), QStringLiteral("=="), product);
        };
        // The uaccess tag and the ModemManager ignore flag must sit on the same line as the device
        // match.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto &line) {
            return device(line) && Has(line, QStringLiteral("TAG"), QStringLiteral("+="), QStringLiteral("uaccess")) &&
                   Has(line, ignore, QStringLiteral("="), QStringLiteral("1"));
        }));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto &line) {
            return port(line) && Has(line, ignore, QStringLiteral("="), QStringLiteral("1"));
        }));
    }
}
