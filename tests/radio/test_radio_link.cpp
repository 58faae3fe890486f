// The frame protocol against the radio simulator: the frame each request puts
// on the wire, the parser with well-formed, odd and broken answers, the
// attempts and their patience, the error codes, block reads and writes in
// chunks of 32 bytes, and the frame trace.

#include "radio/CableDevices.h"
#include "radio/RadioFrame.h"
#include "radio/RadioLink.h"
#include "support/SimulatedRadio.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <array>
#include <functional>

namespace {

using RadioLinkTest = SimulatedRadioTest;

// Copies the bytes of a span into a QByteArray, so buffers filled by the link can be compared with
// simulator memory and with expected data in one EXPECT_EQ.
QByteArray ToByteArray(std::span<const quint8> bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Records the answers the link received, one entry per answer read.
struct ReceivedTrace
{
    // Only answers are kept, so entries.first() is the first answer the parser read. The owner
    // clears the list between cases; the sink never does.
    QList<RadioTraceEntry> entries;
    RadioTrace Sink()
    {
        // The callback captures this, so the ReceivedTrace must outlive every call the link makes
        // through the sink.
        return [this](const RadioTraceEntry &entry) {
            if (entry.direction == RadioTraceEntry::Direction::Received)
                entries.append(entry);
        };
    }
};

// ---------------------------------------------------------------------------
// Requests

TEST_F(RadioLinkTest, EveryRequestGoesOutAsItsFrameAndHandsBackTheAnswersCommand)
{
    CRadioLink link;
    Open(link);
    std::array<quint8, 128> response{};
    // Both the read-memory and the write-memory case assign this. The write runs later, so only
    // the write's address is checked after the loop.
    quint32 address = 0;
    struct Case
    {
        const char *name;
        // Receives a pointer to the command byte that the link reports from the answer. Every case
        // runs on the same open link.
        std::function<int(quint8 *)> send;
        const char *frame; // as it must go on the wire, checksum included
        int result;
        quint8 command;
    };
    // In every expected frame, the last byte is the complement of the low byte of the sum of the
    // bytes before it. For reset, FF+10+00+01 = 0x110, low byte 0x10, complement 0xEF. A long
    // frame (FF) carries a two-byte length that counts the command and its arguments: 00 05 covers
    // 11, 20 and the address 01 0E 18. The short frames F2 and F4 carry two and four such bytes.
    const Case cases[] = {
        {"reset", [&](quint8 *c) { return link.Reset(c); }, "FF 10 00 01 EF", 1, 0x00},
        {"session start", [&](quint8 *c) { return link.StartSession(response, c); }, "F2 22 16 D5", 2, 0x22},
        {"read version", [&](quint8 *c) { return link.ReadVersion(response, c); }, "F2 23 03 E7", 4, 0x23},
        {"read status", [&](quint8 *c) { return link.ReadStatus(response, c); }, "F2 23 09 E1", 3, 0x23},
        {"read memory",
         [&](quint8 *c) {
             // Assigned inside the lambda so each call starts from the address the case asks for,
             // whatever an earlier answer wrote back through the reference.
             address = 0x10E18;
             return link.ReadMemory(32, address, response, c);
         },
         "FF 11 00 05 20 01 0E 18 A3", 32, 0x80},
        {"write memory",
         [&](quint8 *c) {
             address = 0x10C8E;
             const quint8 data[] = {0xAA, 0xBB};
             return link.WriteMemory(data, address, c);
         },
         "FF 17 00 06 01 0C 8E AA BB E3", 0, 0x84},
        {"control", [&](quint8 *c) { return link.Control(0x1F, 0x03, 0x00, c); }, "FF 38 00 05 1F 03 00 00 A1", 1,
         0x38},
        {"write frequency record",
         [&](quint8 *c) {
             const std::array<quint8, 6> record = {1, 2, 3, 4, 5, 6};
             return link.WriteFrequencyRecord(3, record, c);
         },
         "FF 9A 00 09 04 03 01 02 03 04 05 06 41", 1, 0x9A},
        {"set frequency count", [&](quint8 *c) { return link.SetFrequencyCount(16, 1, c); }, "F4 9A 05 10 01 5B", 1,
         0x9A},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared per case, so the single frame checked is the one this request sent.
        sim.ClearLog();
        // Preset to a value no case expects, so a link that leaves the command untouched fails the
        // check.
        quint8 command = 0xEE;
        EXPECT_EQ(c.send(&command), c.result);
        EXPECT_EQ(command, c.command);
        const QList<SimLogEntry> log = sim.Log();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(RadioFrame::Hex(log[0].request), QString::fromLatin1(c.frame));
    }
    // The read carried the radio's address back; the write reached the radio.
    EXPECT_EQ(address, 0x10C8Eu);
    // Reading simulator memory directly confirms the write landed, not only that its frame was
    // well formed.
    EXPECT_EQ(sim.ReadMemory(0x10C8E, 2), SimulatedRadioTest::Hex("AA BB"));
}

TEST_F(RadioLinkTest, RequestsWithArgumentsOutOfRangeSendNothing)
{
    CRadioLink link;
    Open(link);
    std::array<quint8, 64> buffer{};
    const std::array<quint8, 6> record{};
    quint32 address = 0x10000;
    // Needs more than the three address bytes that a memory frame carries.
    quint32 tooHigh = 0x1000000;
    // Read counts must lie in 1..32, and writes must carry 1 to 32 bytes. An index or count of 256
    // does not fit one byte, and a block may not exceed its buffer (10 bytes into 9).
    EXPECT_EQ(link.ReadMemory(0, address, buffer), -1);
    EXPECT_EQ(link.ReadMemory(33, address, buffer), -1);
    EXPECT_EQ(link.ReadMemory(1, tooHigh, buffer), -1);
    EXPECT_EQ(link.WriteMemory(std::span<const quint8>(buffer.data(), 33), address), -1);
    EXPECT_EQ(link.WriteMemory(std::span<const quint8>(), address), -1);
    EXPECT_EQ(link.WriteFrequencyRecord(256, record), -1);
    EXPECT_EQ(link.SetFrequencyCount(256, 0), -1);
    EXPECT_EQ(link.ReadBlock(10, 0x10000, std::span<quint8>(buffer.data(), 9)), -1);
    // None of the refused requests reached the simulator.
    EXPECT_EQ(sim.RequestCount(), 0);
}

TEST_F(RadioLinkTest, AClosedCableFailsEveryRequestWithoutSendingIt)
{
    // Both the never-opened link and the closed one below fail before anything is written to the
    // cable.
    CRadioLink link; // never opened
    std::array<quint8, 128> buffer{};
    quint32 address = 0x10000;
    EXPECT_EQ(link.Reset(), -1);
    EXPECT_EQ(link.ReadStatus(buffer), -1);
    EXPECT_EQ(link.ReadMemory(4, address, buffer), -1);
    EXPECT_EQ(link.ReadBlock(64, 0x10000, buffer), -1);
    EXPECT_EQ(link.WriteBlock(std::span<const quint8>(buffer.data(), 4), 0x10000), -1);
    EXPECT_EQ(link.Control(0x1F, 0, 0), -1);

    CRadioLink closed;
    Open(closed);
    // Close must succeed, so the failure that follows comes from the closed state.
    ASSERT_TRUE(closed.Close());
    EXPECT_EQ(closed.ReadStatus(buffer), -1);
    EXPECT_EQ(sim.RequestCount(), 0);
}

// ---------------------------------------------------------------------------
// The parser

TEST_F(RadioLinkTest, ParserTakesWellFormedAnswersAndRefusesUnboundedOnes)
{
    CRadioLink link;
    Open(link);
    ReceivedTrace trace;
    link.SetTrace(trace.Sink());

    // 74 data bytes is the most that fits: acknowledge, FF, command, two length bytes, 74 data
    // bytes and checksum make 80.
    const QByteArray fill74(74, char(0x11));
    struct Case
    {
        const char *name;
        QByteArray answer;  // the radio's whole answer to every attempt
        int bufferSize;     // the caller's response buffer
        int result;
        // Shape faults leave this 0. Only a missing acknowledge and a checksum mismatch set a
        // code. In the mismatch case, Frame's checksum also covers the 50, while the link's sum
        // starts at the form byte.
        int error;          // the link's error code afterwards
        QByteArray data;    // the data bytes expected (result > 0)
        QByteArray read;    // what the parser read of the first answer; empty: not checked
        // The address the answer must write back. Zero skips the check.
        quint32 address = 0;
    };
    // A long length counts command, address and data: 00 08 in the read-memory answer is 1 + 3 +
    // 4. A short form Fn counts n bytes from the command on, so F3 is 22 plus two data bytes. The
    // read column shows where a refused frame stopped being read: after the length field, the form
    // byte or the command byte.
    const Case cases[] = {
        {"short frame F3 with two data bytes", Answer("F3 22 16 01"), 4, 2, 0, Hex("16 01"), {}},
        {"long frame of length 0", Answer("FF 38 00 00"), 4, 0, 0, {}, {}},
        {"long frame of length 1", Answer("FF 38 00 01"), 4, -1, 0, {}, Hex("50 FF 38 00 01")},
        {"read-memory answer with its address", Answer("FF 80 00 08 01 23 45 D1 D2 D3 D4"), 4, 4, 0,
         Hex("D1 D2 D3 D4"), {}, 0x012345},
        {"stray bytes before the frame", Hex("50 01 7F 20 EF") + Frame("F4 23 09 00 05"), 4, 3, 0, Hex("09 00 05"),
         {}},
        {"checksum over the acknowledge as well", Frame("50 F4 23 09 00 05"), 4, -1, CRadioLink::kChecksumMismatch,
         {}, {}},
        {"no acknowledge byte", Frame("F4 23 09 00 05"), 4, -1, CRadioLink::kNoAcknowledge, {}, Hex("F4")},
        {"short frame with n = 0", Hex("50 F0 23 00 00 EC"), 4, -1, 0, {}, Hex("50 F0")},
        {"short frame with n = 1", Hex("50 F1 23 EB 00 00"), 4, -1, 0, {}, Hex("50 F1")},
        {"address answer too short for its address", Hex("50 FF 80 00 03 01 0E 18 00"), 4, -1, 0, {},
         Hex("50 FF 80 00 03")},
        {"exactly the caller's buffer", Answer("F5 23 01 02 03 04"), 4, 4, 0, Hex("01 02 03 04"), {}},
        {"one byte past the caller's buffer", Answer("F6 23 01 02 03 04 05"), 4, -1, 0, {}, Hex("50 F6 23")},
        {"frame filling the 80-byte receive area", Answer("FF 38 00 4B" + fill74.toHex()), 80, 74, 0, fill74, {}},
        {"frame one byte past the receive area", Hex("50") + Hex("FF 38 00 4C") + QByteArray(76, char(0x11)), 80,
         -1, 0, {}, Hex("50 FF 38 00 4C")},
        {"stray bytes running past the receive area", Hex("50") + QByteArray(90, char(0x01)), 80, -1, 0, {},
         Hex("50") + QByteArray(79, char(0x01))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the code left by the previous case. Without this, flag and code would carry over.
        link.ClearError();
        trace.entries.clear();
        SimFaults faults;
        // Faults are keyed by request number counted since the simulator started. Setting this
        // number and the next pins the case's answer to both attempts a failing read may make.
        const int first = sim.RequestCount() + 1;
        faults.answers[first] = c.answer;
        faults.answers[first + 1] = c.answer;
        sim.SetFaults(faults);

        // With 80 bytes, the bound that refuses a frame is the 80-byte receive area, not the
        // caller's buffer.
        std::vector<quint8> buffer(size_t(c.bufferSize), 0);
        // Reset for each case, because a parsed read-memory answer overwrites it.
        quint32 address = 0x10E18;
        EXPECT_EQ(link.ReadMemory(4, address, buffer), c.result);
        EXPECT_EQ(link.LastError(), c.error);
        EXPECT_EQ(link.ErrorFlag(), c.error != 0);
        // Data is compared only when bytes came back. A result of 0 leaves the buffer as it was.
        if (c.result > 0) {
            EXPECT_EQ(ToByteArray(std::span<const quint8>(buffer.data(), size_t(c.result))), c.data);
        }
        if (c.address) {
            EXPECT_EQ(address, c.address);
        }
        // A failed answer is asked for once more; a parsed one is not.
        EXPECT_EQ(sim.RequestCount() - first + 1, c.result >= 0 ? 1 : 2);
        if (!c.read.isEmpty()) {
            ASSERT_FALSE(trace.entries.isEmpty());
            EXPECT_EQ(RadioFrame::Hex(trace.entries.first().bytes), RadioFrame::Hex(c.read));
        }
    }
}

TEST_F(RadioLinkTest, StrayBytesFromTheRadioAreSkippedInEveryAnswer)
{
    SimFaults faults;
    faults.strayBytes = Hex("00 41 EF");
    sim.SetFaults(faults);
    CRadioLink link;
    Open(link);
    std::array<quint8, 128> response{};
    // Both requests parse on their first attempt despite the stray bytes, which is why the request
    // count stays at 2. The version text sits in bytes 1 to 3 of the four returned.
    EXPECT_EQ(link.ReadVersion(response), 4);
    EXPECT_EQ(ToByteArray(std::span<const quint8>(response.data() + 1, 3)), QByteArray("R17"));
    std::array<quint8, 20> block{};
    // Twenty bytes is a single chunk, so this is one request.
    EXPECT_EQ(link.ReadBlock(20, 0x10A8C, block), 20);
    EXPECT_EQ(ToByteArray(block), sim.ReadMemory(0x10A8C, 20));
    EXPECT_EQ(sim.RequestCount(), 2);
}

// The parser waits up to 20 x 120 ms for the acknowledge and the form byte,
// but only 2 x 120 ms for any byte after the form byte or a stray byte.
TEST_F(RadioLinkTest, PatientOnlyForTheAcknowledgeAndTheFormByte)
{
    CRadioLink link;
    Open(link);
    struct Case
    {
        const char *name;
        QByteArray answer; // then nothing more
        // True where the answer stops before the form byte, so the long wait applies.
        bool patient;
    };
    const Case cases[] = {
        {"nothing at all", {}, true},
        {"the acknowledge only", Hex("50"), true},
        {"acknowledge and form byte", Hex("50 F4"), false},
        {"acknowledge and a stray byte", Hex("50 01"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimFaults faults;
        const int first = sim.RequestCount() + 1;
        faults.answers[first] = c.answer;
        faults.answers[first + 1] = c.answer;
        sim.SetFaults(faults);
        std::array<quint8, 128> response{};
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(link.ReadStatus(response), -1);
        const qint64 elapsed = timer.elapsed();
        EXPECT_EQ(sim.RequestCount() - first + 1, 2);
        // Two patient attempts take 2 × 20 × 120 = 4800 ms, so 4500 allows for timer slack. Two
        // short ones take 2 × 2 × 120 = 480 ms, above the 400 checked.
        if (c.patient) {
            // Two attempts of 20 x 120 ms each.
            EXPECT_GE(elapsed, 4500);
            EXPECT_LT(elapsed, 15000);
        } else {
            // Two attempts of 2 x 120 ms each.
            EXPECT_GE(elapsed, 400);
            EXPECT_LT(elapsed, 2500);
        }
    }
    // The normal tries are back for the bytes outside an answer.
    EXPECT_EQ(link.Cable().ReadAttempts(), CRadioLink::kAttempts);
}

// A radio that went silent (the cable pulled): no echo, no answer. Commands
// with two attempts send twice, each send with its one resend after a
// missing echo; a memory read ends at its first failed send, a memory write
// makes one attempt.
TEST_F(RadioLinkTest, SilenceFailsEveryRequestWithinItsTimeOuts)
{
    SimFaults faults;
    // Zero makes the radio silent from the first request on.
    faults.silentAfter = 0;
    sim.SetFaults(faults);
    CRadioLink link;
    Open(link);
    std::array<quint8, 128> buffer{};
    quint32 address = 0x10000;
    struct Case
    {
        const char *name;
        std::function<int()> send;
        // 4 is two attempts, each a send plus its resend. 2 is a single send plus its resend.
        int frames; // frames that reached the radio
    };
    const Case cases[] = {
        {"reset", [&] { return link.Reset(); }, 4},
        {"read status", [&] { return link.ReadStatus(buffer); }, 4},
        {"control", [&] { return link.Control(0x1F, 0x00, 0x00); }, 4},
        {"read memory", [&] { return link.ReadMemory(32, address, buffer); }, 2},
        {"write memory", [&] { return link.WriteMemory(std::span<const quint8>(buffer.data(), 8), address); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = sim.RequestCount();
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(c.send(), -1);
        EXPECT_LT(timer.elapsed(), 5000);
        // Frames may reach the simulator after the call has returned. The test waits up to 2 s for
        // the expected count, then checks for equality to rule out extra frames.
        ASSERT_TRUE(sim.WaitForRequests(before + c.frames, 2000));
        EXPECT_EQ(sim.RequestCount() - before, c.frames);
        // Silence sets no error code.
        EXPECT_EQ(link.LastError(), 0);
    }
    std::array<quint8, 410> block{};
    QElapsedTimer timer;
    timer.start();
    // The 410-byte block (13 chunks) is held to the same 5 s as a single request.
    EXPECT_EQ(link.ReadBlock(410, 0x10000, block), -1);
    EXPECT_LT(timer.elapsed(), 5000);
}

// ---------------------------------------------------------------------------
// Error codes and retries

TEST_F(RadioLinkTest, ResetAnsweredWithAnotherByteIsRetriedOnceThenFailsWithNoAcknowledge)
{
    SimFaults faults;
    // Every reset is answered with a byte other than the acknowledge.
    faults.wrongAcknowledge = CSimTrigger::All();
    sim.SetFaults(faults);
    CRadioLink link;
    Open(link);
    EXPECT_EQ(link.Reset(), -1);
    EXPECT_EQ(link.LastError(), CRadioLink::kNoAcknowledge);
    EXPECT_TRUE(link.ErrorFlag());
    // Two served resets: the first attempt and its one retry.
    EXPECT_EQ(Served(SimRequestKind::Reset).size(), 2);

    // No byte at all fails without a code.
    faults = SimFaults();
    faults.noAcknowledge = CSimTrigger::All();
    sim.SetFaults(faults);
    // Without this, the flag set by the first part would still be up.
    link.ClearError();
    EXPECT_EQ(link.Reset(), -1);
    EXPECT_EQ(link.LastError(), 0);
    EXPECT_FALSE(link.ErrorFlag());
    // Cumulative with the two above: the silent case also made two attempts.
    EXPECT_EQ(Served(SimRequestKind::Reset).size(), 4);
}

TEST_F(RadioLinkTest, ABadChecksumIsRetriedExceptOnAMemoryWrite)
{
    CRadioLink link;
    Open(link);
    SimFaults faults;
    // Only request 1's answer is corrupt, so the retry parses: 3 status bytes from 2 requests.
    faults.badChecksum = CSimTrigger::Only(1);
    sim.SetFaults(faults);
    std::array<quint8, 128> response{};
    EXPECT_EQ(link.ReadStatus(response), 3);
    EXPECT_EQ(sim.RequestCount(), 2);

    // Request 3 is the write, the next one after the two status requests. A count of 3 shows the
    // write was not retried.
    faults.badChecksum = CSimTrigger::Only(3);
    sim.SetFaults(faults);
    quint32 address = 0x10C8E;
    const quint8 data[] = {0x6F};
    EXPECT_EQ(link.WriteMemory(data, address), -1);
    EXPECT_EQ(link.LastError(), CRadioLink::kChecksumMismatch);
    EXPECT_EQ(sim.RequestCount(), 3);
}

TEST_F(RadioLinkTest, AWriteTheRadioRefusesFailsWithItsCodeAndEndsTheBlock)
{
    CRadioLink link;
    Open(link);
    const QByteArray before = sim.ReadMemory(0x10000, 64);
    SimFaults faults;
    // Writes are refused from request 2 on. Nothing was sent before, so the first chunk is served
    // and the second refused.
    faults.refuseWrites = CSimTrigger::From(2);
    sim.SetFaults(faults);

    // 96 bytes is three chunks of 32, so the third chunk is never sent.
    std::vector<quint8> data(96, 0x5A);
    quint8 command = 0;
    EXPECT_EQ(link.WriteBlock(data, 0x10000, &command), -1);
    // The command is taken from the refusal answer.
    EXPECT_EQ(command, 0x85);
    EXPECT_EQ(link.LastError(), CRadioLink::kWriteRefused);
    EXPECT_TRUE(link.ErrorFlag());
    // The first chunk went in; the refused second one ended the block, unrepeated.
    EXPECT_EQ(Served(SimRequestKind::WriteMemory).size(), 2);
    EXPECT_EQ(sim.ReadMemory(0x10000, 32), QByteArray(32, char(0x5A)));
    // The second chunk's range keeps its old contents.
    EXPECT_EQ(sim.ReadMemory(0x10020, 32), before.mid(32));

    quint32 address = 0x10C8E;
    EXPECT_EQ(link.WriteMemory(std::span<const quint8>(data.data(), 1), address, &command), -1);
    EXPECT_EQ(command, 0x85);
    // A refused write leaves the caller's address as given.
    EXPECT_EQ(address, 0x10C8Eu);
}

// ---------------------------------------------------------------------------
// Blocks

TEST_F(RadioLinkTest, ReadingFourHundredTenBytesTakesTwelveChunksOf32AndOneOf26)
{
    CRadioLink link;
    Open(link);
    std::array<quint8, 410> block{};
    // 410 = 12 × 32 + 26.
    EXPECT_EQ(link.ReadBlock(410, 0x10000, block), 410);
    EXPECT_EQ(ToByteArray(block), sim.ReadMemory(0x10000, 410));

    const QList<SimLogEntry> reads = Served(SimRequestKind::ReadMemory);
    ASSERT_EQ(reads.size(), 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(reads[i].address, 0x10000u + 32u * quint32(i)) << "chunk " << i;
        EXPECT_EQ(reads[i].count, i < 12 ? 32 : 26) << "chunk " << i;
    }
    // A zero count returns 0 without a request, so the count stays at 13.
    EXPECT_EQ(link.ReadBlock(0, 0x10000, block), 0);
    EXPECT_EQ(sim.RequestCount(), 13);
}

// The radio echoes the address of every chunk; an answer from elsewhere, or
// one that names no address, ends the block there, without another request.
TEST_F(RadioLinkTest, ReadBlockFailsAtAnAnswerThatIsNotFromTheAddressAskedFor)
{
    // Hex text of 32 and 8 fill bytes, appended to the Answer strings below.
    const QByteArray fill32 = QByteArray(32, char(0x33)).toHex();
    const QByteArray fill8 = QByteArray(8, char(0x33)).toHex();
    struct Case
    {
        const char *name;
        int request; // the chunk answered: 1 at 0x10E18 (32 bytes), 2 at 0x10E38 (8 bytes)
        QByteArray answer;
        int result;
    };
    // Lengths: 0x24 = 36 = command + 3 address + 32 data, and 0x0C = 12 = 1 + 3 + 8 for the second
    // chunk. FE 80 with 13 more bytes is a short frame of 14 bytes. FF 81 00 21 is 33 = command +
    // 32 data, with no address.
    const Case cases[] = {
        {"the address asked for", 1, Answer("FF 80 00 24 01 0E 18" + fill32), 40},
        {"another address", 1, Answer("FF 80 00 24 02 0E 18" + fill32), -1},
        {"the start address for the second chunk", 2, Answer("FF 80 00 0C 01 0E 18" + fill8), -1},
        {"a short frame, without address", 1, Answer("FE 80" + QByteArray(13, char(0x33)).toHex()), -1},
        {"a long frame without address", 1, Answer("FF 81 00 21" + fill32), -1},
    };
    CRadioLink link;
    Open(link);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearLog();
        SimFaults faults;
        // Request numbers are absolute, so adding c.request targets chunk 1 or 2 of this block.
        faults.answers[sim.RequestCount() + c.request] = c.answer;
        sim.SetFaults(faults);
        std::array<quint8, 40> block{};
        EXPECT_EQ(link.ReadBlock(40, 0x10E18, block), c.result);
        const QList<SimLogEntry> reads = Served(SimRequestKind::ReadMemory);
        // A success reads both chunks. A failure stops at the answered chunk and sends nothing
        // more.
        EXPECT_EQ(reads.size(), c.result > 0 ? 2 : c.request);
        for (int i = 0; i < reads.size(); ++i)
            EXPECT_EQ(reads[i].address, 0x10E18u + 32u * quint32(i)) << "chunk " << i;
    }
}

// A purge the driver refuses is noted in the trace; the request and the rest
// of the operation go on as usual.
TEST_F(RadioLinkTest, ARefusedPurgeIsTracedAndTheOperationGoesOn)
{
    CRadioLink link;
    Open(link);
    QList<RadioTraceEntry> sent;
    link.SetTrace([&sent](const RadioTraceEntry &entry) {
        if (entry.direction == RadioTraceEntry::Direction::Sent)
            sent.append(entry);
    });
    // Only the next purge fails, so only the first of the three sends is marked.
    CableDevices::FailVirtualCablePurges(1);
    std::array<quint8, 40> block{};
    EXPECT_EQ(link.ReadBlock(40, 0x10E18, block), 40);
    EXPECT_EQ(ToByteArray(block), sim.ReadMemory(0x10E18, 40));
    EXPECT_EQ(link.Reset(), 1);
    // The refused purge does not remain as the cable's status.
    EXPECT_EQ(link.Cable().LastStatus(), FT_OK);
    // Three sends: the two chunks of the 40-byte block and the reset.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].failure, QStringLiteral("not purged"));
    EXPECT_EQ(sent[1].failure, QString());
    EXPECT_EQ(sent[2].failure, QString());
    EXPECT_EQ(sim.RequestCount(), 3);
}

// A memory answer with fewer bytes than asked for fails the block like any
// bad answer, without another request: the bytes it lacks are not the
// radio's and must not be taken as its settings.
TEST_F(RadioLinkTest, AShortMemoryAnswerFailsTheBlock)
{
    struct Case
    {
        const char *name;
        int request; // the chunk answered: 1 at 0x10E18 (32 bytes), 2 at 0x10E38 (8 bytes)
        QByteArray answer;
    };
    // Each length counts command + 3 address + data: 08 = 1 + 3 + 4, 23 = 35 = 1 + 3 + 31, 05 = 1
    // + 3 + 1, 04 = 1 + 3 + 0, and 0B = 11 = 1 + 3 + 7 at 0E 38, the second chunk.
    const Case cases[] = {
        {"4 of 32 bytes", 1, Answer("FF 80 00 08 01 0E 18 D1 D2 D3 D4")},
        {"31 of 32 bytes", 1, Answer("FF 80 00 23 01 0E 18" + QByteArray(31, char(0x33)).toHex())},
        {"1 of 32 bytes", 1, Answer("FF 80 00 05 01 0E 18 7A")},
        {"no data bytes", 1, Answer("FF 80 00 04 01 0E 18")},
        {"7 of the last chunk's 8 bytes", 2, Answer("FF 80 00 0B 01 0E 38" + QByteArray(7, char(0x33)).toHex())},
    };
    CRadioLink link;
    Open(link);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearLog();
        SimFaults faults;
        faults.answers[sim.RequestCount() + c.request] = c.answer;
        sim.SetFaults(faults);
        std::array<quint8, 40> block{};
        EXPECT_EQ(link.ReadBlock(40, 0x10E18, block), -1);
        // No further request follows a short answer.
        EXPECT_EQ(Served(SimRequestKind::ReadMemory).size(), c.request);
    }
    // The same block read whole once the radio answers in full.
    sim.SetFaults({});
    std::array<quint8, 40> block{};
    EXPECT_EQ(link.ReadBlock(40, 0x10E18, block), 40);
    EXPECT_EQ(ToByteArray(block), sim.ReadMemory(0x10E18, 40));
}

TEST_F(RadioLinkTest, WriteBlockSendsChunksOf32InFramesOf40AndAddsTheAnswersDataBytes)
{
    CRadioLink link;
    Open(link);
    std::vector<quint8> data(70);
    // Values 1 to 70 make every position distinct, so a misplaced chunk shows.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = quint8(i + 1);
    EXPECT_EQ(link.WriteBlock(data, 0x10C9C), 0);
    EXPECT_EQ(sim.ReadMemory(0x10C9C, 70), ToByteArray(data));

    const QList<SimLogEntry> writes = Served(SimRequestKind::WriteMemory);
    ASSERT_EQ(writes.size(), 3);
    // 70 = 32 + 32 + 6.
    const int sizes[] = {32, 32, 6};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(writes[i].address, 0x10C9Cu + 32u * quint32(i));
        EXPECT_EQ(writes[i].count, sizes[i]);
        // A frame wraps the data in 8 bytes: FF, command, two length bytes, three address bytes
        // and the checksum. So 32 data bytes make 40.
        EXPECT_EQ(writes[i].request.size(), sizes[i] + 8);
        // The low length byte counts command, address and data: 36 for 32 bytes.
        EXPECT_EQ(quint8(writes[i].request[3]), sizes[i] + 4);
    }

    // An answer carrying data bytes counts them.
    SimFaults faults;
    // Requests 1 to 3 were the first block, so request 4 is the first chunk of the next write.
    // Length 6 is command, address 02 00 00 and data AA BB. The result 2 sums both chunks; the
    // second chunk's plain answer adds none.
    faults.answers[4] = Answer("FF 84 00 06 02 00 00 AA BB");
    sim.SetFaults(faults);
    EXPECT_EQ(link.WriteBlock(std::span<const quint8>(data.data(), 40), 0x20000), 2);
    // An empty write returns 0 without a request, so the count stays at 5.
    EXPECT_EQ(link.WriteBlock(std::span<const quint8>(), 0x20000), 0);
    EXPECT_EQ(sim.RequestCount(), 5);
}

// ---------------------------------------------------------------------------
// Trace

TEST_F(RadioLinkTest, TraceWritesEveryFrameSentAndReceivedWithTimes)
{
    CRadioLink link;
    Open(link);
    QBuffer file;
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    link.SetTrace(CRadioLink::TraceTo(&file));
    SimFaults faults;
    // The second ReadStatus finds a bad checksum in its first answer and retries.
    faults.badChecksum = CSimTrigger::Only(2);
    sim.SetFaults(faults);
    std::array<quint8, 128> response{};
    EXPECT_EQ(link.ReadStatus(response), 3);
    EXPECT_EQ(link.ReadStatus(response), 3); // the second attempt

    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList lines = QString::fromUtf8(file.data()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    // Each line starts with date and time to the millisecond, then a plus-signed figure in ms,
    // then two spaces. The marker ">" is sent and "<" is received.
    const QString stamp = QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} +\\+\\d+\\.\\d{3} ms  ");
    const QString sent = stamp + QStringLiteral(">  F2 23 09 E1$");
    // DF is the complement of the low byte of F4+23+09+00+00 = 0x120. The corrupted answer ends in
    // E0 instead.
    const QString received = stamp + QStringLiteral("<  50 F4 23 09 00 00 DF$");
    const QString mismatch = stamp + QStringLiteral("<  50 F4 23 09 00 00 E0  \\(checksum mismatch\\)$");
    // One sent line and one received line per request, over three requests.
    const QString expected[] = {sent, received, sent, mismatch, sent, received};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(QRegularExpression(expected[i]).match(lines[i]).hasMatch()) << lines[i].toStdString();
}

} // namespace
