// The ring of the last ten transfers' frame traces that the transfer runner
// keeps, and the diagnostic log written from it, against the simulator.

#include "codeplug/RadioIdentity.h"
#include "radio/CableStatus.h"
#include "radio/RadioFrame.h"
#include "radio/RadioMemoryMap.h"
#include "radio/TraceMask.h"
#include "radio/TransferRunner.h"
#include "radio/TransferTraces.h"
#include "support/SimulatedRadio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QString Text(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The frames sent, as the trace lines show them, in order.
QStringList SentFrames(const QString &trace)
{
    // Each trace line has a timestamp with milliseconds, a "+N ms" offset, then ">" for a frame
    // sent or "<" for one received, then uppercase hex bytes or "*" masks. The pattern is static,
    // so it is compiled once for all calls.
    static const QRegularExpression line(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} +\\+[\\d.]+ ms  ([<>])  ([0-9A-F* ]*)$"));
    QStringList sent;
    for (const QString &text : trace.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        // Every non-empty line must match. A header or any stray line in a single trace therefore
        // fails the test rather than being skipped.
        EXPECT_TRUE(match.hasMatch()) << text.toStdString();
        // Only sent frames are collected, because they are compared against the requests the
        // simulator logged. Trimming drops the spaces the pattern's last group may take up.
        if (match.captured(1) == QLatin1String(">"))
            sent << match.captured(2).trimmed();
    }
    return sent;
}

class TransferTracesTest : public SimulatedRadioTest
{
protected:
    // If the base setup skipped or failed fatally, this returns before the status and runner are
    // created, so both stay null.
    void SetUp() override
    {
        SimulatedRadioTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The runner is built with a raw pointer to this status. That is why the status is created
        // first here and released after the runner in TearDown.
        status = std::make_unique<CCableStatus>(UniqueTestScope());
        runner = std::make_unique<CTransferRunner>(status.get());
        int index = -1;
        CUsbCable cable;
        // Exactly one simulated cable must be visible. The index it reports through the
        // out-parameter is the one the runner is told to use.
        ASSERT_EQ(cable.CountCables(&index), 1);
        runner->SetCableIndex(index);
    }
    void TearDown() override
    {
        // The runner goes first, because it was given a pointer into the status.
        runner.reset();
        status.reset();
        SimulatedRadioTest::TearDown();
    }

    std::unique_ptr<CCableStatus> status;
    std::unique_ptr<CTransferRunner> runner;
};

TEST_F(TransferTracesTest, RingKeepsTheLastTenTransfersEachWithItsOwnFrames)
{
    EXPECT_EQ(runner->Traces().Folder(), CTransferTraces::DefaultFolder());
    // The default folder must lie under XDG_DATA_HOME as the environment has it while the test
    // runs.
    EXPECT_TRUE(CTransferTraces::DefaultFolder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    CRadioIdentity identity;
    // Twelve identify runs are made, and afterwards the list must hold exactly kKept traces, each
    // named as an identify trace.
    for (int run = 0; run < 12; ++run) {
        // The log is cleared on every run, so after the loop it holds only the last run's
        // requests. These are matched against kept.last(), the newest trace.
        sim.ClearLog();
        ASSERT_TRUE(runner->StartIdentify(identity));
        ASSERT_TRUE(runner->RunToEnd().ok);
    }
    const QStringList kept = runner->Traces().List();
    ASSERT_EQ(kept.size(), CTransferTraces::kKept);
    for (const QString &path : kept)
        EXPECT_TRUE(QFileInfo(path).fileName().endsWith(QLatin1String("-identify.trace"))) << path.toStdString();

    // The newest holds exactly the requests of the last run, in the --trace lines.
    QStringList requests;
    for (const SimLogEntry &entry : sim.Log())
        requests << RadioFrame::Hex(entry.request);
    EXPECT_EQ(SentFrames(Text(kept.last())), requests);
    // This rules out a pass in which both the trace's sent frames and the logged requests are
    // empty.
    EXPECT_FALSE(requests.isEmpty());
}

TEST_F(TransferTracesTest, DiagnosticLogHoldsVersionCablesMessagesAndTheTracesNewestLast)
{
    CRadioIdentity identity;
    ASSERT_TRUE(runner->StartIdentify(identity));
    ASSERT_TRUE(runner->RunToEnd().ok);
    ASSERT_TRUE(runner->StartReset());
    ASSERT_TRUE(runner->RunToEnd().ok);
    // List() runs oldest first, so kept.first() is the identify's trace and kept.last() the
    // reset's.
    const QStringList kept = runner->Traces().List();
    ASSERT_EQ(kept.size(), 2);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("diagnostics.txt"));
    // The program string, the cable lines and the messages must all appear verbatim in the log,
    // with the program string after "Program: ".
    const DiagnosticInfo info{QStringLiteral("tarncps 9.8.7"), {QStringLiteral("0\tQX CPS Cable\t(programming cable)")},
                              {QStringLiteral("Error: Communication Error."), QStringLiteral("Write Failed!")}};
    QString error;
    ASSERT_TRUE(runner->Traces().WriteDiagnosticLog(path, info, &error)) << error.toStdString();
    const QString log = Text(path);
    for (const QString &part : {QStringLiteral("Program: tarncps 9.8.7"), info.cables[0], info.messages[0],
                                info.messages[1], Text(kept.first()), Text(kept.last())})
        EXPECT_TRUE(log.contains(part)) << part.toStdString();
    // The reset's frames come last: the newest transfer ends the file.
    EXPECT_TRUE(log.endsWith(Text(kept.last())));
    // This hex sequence in the reset's trace ties kept.last() to the reset rather than to the
    // identify.
    EXPECT_TRUE(Text(kept.last()).contains(QLatin1String("FF 10 00 01 EF")));
    EXPECT_LT(log.indexOf(Text(kept.first())), log.indexOf(Text(kept.last())));
}

// ---------------------------------------------------------------------------
// The radio's password in the traces

mode_t ModeOf(const QString &path)
{
    struct stat status;
    // lstat reports a link's own mode instead of its target's. The 07777 mask keeps the
    // permission, setuid, setgid and sticky bits. On failure the result is mode_t(-1), which never
    // equals 0600 or 0700.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

// The hex of a frame as a kept trace must show it: the bytes of radio
// addresses 0x10009-0x1000C, where the data starting at dataStart belong to
// `address` onward, as "**". Worked out here from the request the simulator
// served, apart from the code that masks.
QString ExpectedHex(const QByteArray &bytes, int dataStart, quint32 address, int count)
{
    // Tokens are one per byte, so dataStart + k indexes the k-th data byte. Example: dataStart 7,
    // address 0x10008, count 4. Then k = 1..3 covers addresses 0x10009..0x1000B, so tokens 8, 9
    // and 10 become "**", while token 7 stays.
    QStringList tokens = RadioFrame::Hex(bytes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int k = 0; k < count; ++k)
        if (address + quint32(k) >= 0x10009 && address + quint32(k) <= 0x1000C)
            tokens[dataStart + k] = QStringLiteral("**");
    return tokens.join(QLatin1Char(' '));
}

// `masked` holds indexes into the whole byte sequence, acknowledge byte included. Example: the
// identify's answer has "50" at index 0 and "FF 80 00 08 01 00 09" at 1..7, so its four data bytes
// sit at 8..11. The written chunk has no acknowledge and starts at address 0x10000, so 0x10009
// falls at index 7 + 9 = 16.
struct MaskCase
{
    const char *what;
    bool sent;
    const char *hex; // without the checksum: SimulatedRadioTest::Frame adds it
    bool answer;     // an acknowledge byte comes first
    QList<int> masked;
};

// This lets gtest name each case by `what` in its output.
void PrintTo(const MaskCase &c, std::ostream *out)
{
    *out << c.what;
}

class TraceMaskTest : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(TraceMaskTest, MasksThePasswordBytesOnly)
{
    const MaskCase &c = GetParam();
    const QByteArray frame = SimulatedRadioTest::Frame(c.hex);
    // The acknowledge byte 0x50 is prepended only for the answer cases.
    const QByteArray bytes = c.answer ? SimulatedRadioTest::Hex("50") + frame : frame;
    EXPECT_EQ(TraceMask::PasswordPositions(bytes, c.sent), c.masked);
    const QString masked = TraceMask::MaskedHex(bytes, c.sent);
    // Each masked byte becomes "**", two characters like its hex, so the lengths stay equal.
    EXPECT_EQ(masked.size(), RadioFrame::Hex(bytes).size()) << "the frame keeps its length";
    EXPECT_EQ(masked.right(2), RadioFrame::Hex(bytes).right(2)) << "the checksum stays";
}

// "a chunk from 0x10008 on" masks 9..11 but not 8, because index 8 holds address 0x10008. The
// chunk ends before 0x1000C. "the next chunk" starts at 0x10020, past the range, so nothing is
// masked.
INSTANTIATE_TEST_SUITE_P(
    Frames, TraceMaskTest,
    ::testing::Values(
        MaskCase{"the identify's password answer", false, "FF 80 00 08 01 00 09 34 37 31 31", true, {8, 9, 10, 11}},
        MaskCase{"the settings block's first chunk read", false,
                 "FF 80 00 24 01 00 00 0102030405060708 0934373131 0D0E0F10111213141516171819 1A1B1C1D1E1F", true,
                 {17, 18, 19, 20}},
        MaskCase{"a chunk from 0x10008 on", false, "FF 80 00 08 01 00 08 00 34 37 31", true, {9, 10, 11}},
        MaskCase{"the next chunk", false, "FF 80 00 08 01 00 20 34 37 31 31", true, {}},
        MaskCase{"the settings block's first chunk written", true,
                 "FF 17 00 24 01 00 00 0102030405060708 0934373131 0D0E0F10111213141516171819 1A1B1C1D1E1F", false,
                 {16, 17, 18, 19}},
        MaskCase{"the write's answer", false, "FF 84 00 04 01 00 00", true, {}},
        MaskCase{"the read request of the password", true, "FF 11 00 05 04 01 00 09", false, {}},
        MaskCase{"the version answer", false, "F4 23 52 31 37", true, {}}));

TEST(TraceMask, FindsTheFrameAfterStrayBytesAndInAnAnswerCutShort)
{
    // The parser skips bytes below 0xF0 after the acknowledge.
    const QByteArray stray = SimulatedRadioTest::Hex("50 01 02") + SimulatedRadioTest::Frame("FF 80 00 08 01 00 09 34 37 31 31");
    // The two stray bytes after the acknowledge shift the identify case's {8, 9, 10, 11} by two.
    EXPECT_EQ(TraceMask::PasswordPositions(stray, false), (QList<int>{10, 11, 12, 13}));
    const QByteArray cut = SimulatedRadioTest::Hex("50 FF 80 00 08 01 00 09 34 37");
    // The answer ends after two data bytes and has no checksum, yet those two bytes are still
    // masked.
    EXPECT_EQ(TraceMask::MaskedHex(cut, false), QStringLiteral("50 FF 80 00 08 01 00 09 ** **"));

    const QString line = QStringLiteral("2025-06-15 12:00:00.000     +1.000 ms  <  50 FF 80 00 08 01 00 09 34 37 31 31 EA");
    // MaskLine masks only the hex after the direction marker; the timestamp and offset stay as
    // they are. A header line and a bare hex line have no marker and come back unchanged.
    EXPECT_EQ(TraceMask::MaskLine(line),
              QStringLiteral("2025-06-15 12:00:00.000     +1.000 ms  <  50 FF 80 00 08 01 00 09 ** ** ** ** EA"));
    for (const QString &other : {QStringLiteral("=== 2025-06-15_12-00-00-000-read.trace ==="), QStringLiteral("34 37 31 31")})
        EXPECT_EQ(TraceMask::MaskLine(other), other);
}

// Every transfer that carries the password, against a radio with the
// password 4711 (34 37 31 31): each kept trace shows every frame as the radio
// and the program exchanged it, with the password's bytes as "**", and the
// diagnostic log bundles them so.
TEST_F(TransferTracesTest, PasswordIsMaskedInEveryTraceAndInTheDiagnosticLog)
{
    ASSERT_TRUE(sim.WithRadio([](CSimRadio &radio) { return radio.SetPassword("4711"); }));
    runner->SetBackupBeforeWrite(false);
    VirtualCP image;
    CRadioIdentity identity;
    const std::vector<std::pair<const char *, std::function<bool()>>> transfers{
        {"identify", [&] { return runner->StartIdentify(identity); }},
        {"read", [&] { return runner->StartRead(image); }},
        {"write", [&] { return runner->StartWrite(image); }},
    };
    int maskedFrames = 0;
    for (const auto &[what, start] : transfers) {
        SCOPED_TRACE(what);
        sim.ClearLog();
        runner->SetBusy(true);
        ASSERT_TRUE(start());
        ASSERT_TRUE(runner->RunToEnd().ok);
        runner->SetBusy(false);
        // The newest trace belongs to the transfer that has just run.
        const QString trace = Text(runner->Traces().List().last());
        EXPECT_FALSE(trace.contains(QLatin1String("34 37 31 31")));
        for (const SimLogEntry &entry : sim.Log()) {
            const bool read = entry.kind == SimRequestKind::ReadMemory;
            const bool written = entry.kind == SimRequestKind::WriteMemory;
            // Written data starts at byte 7 of the request. Read data starts at byte 8 of the
            // answer, after the acknowledge. Every other frame is expected in plain hex.
            const QString request = written ? ExpectedHex(entry.request, 7, entry.address, entry.count)
                                            : RadioFrame::Hex(entry.request);
            const QString answer = read ? ExpectedHex(entry.answer, 8, entry.address, entry.count)
                                        : RadioFrame::Hex(entry.answer);
            // The trailing newline forces the expected frame to end the line, so it cannot match
            // as the prefix of a longer frame.
            EXPECT_TRUE(trace.contains(QStringLiteral(">  ") + request + QLatin1Char('\n'))) << request.toStdString();
            EXPECT_TRUE(trace.contains(QStringLiteral("<  ") + answer + QLatin1Char('\n'))) << answer.toStdString();
            maskedFrames += int(request.contains(QLatin1String("**"))) + int(answer.contains(QLatin1String("**")));
            // Whenever the raw exchange holds the password's four bytes in a row, the expected
            // form must show four masks in a row.
            if (RadioFrame::Hex(entry.request + entry.answer).contains(QLatin1String("34 37 31 31"))) {
                EXPECT_TRUE(request.contains(QLatin1String("** ** ** **")) || answer.contains(QLatin1String("** ** ** **")));
            }
        }
    }
    // The identify's answer, the read's first chunk and the write's and its
    // verify's first chunks.
    EXPECT_GE(maskedFrames, 4);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("diagnostics.txt"));
    // This uses an empty DiagnosticInfo and no error string.
    ASSERT_TRUE(runner->Traces().WriteDiagnosticLog(path, {}));
    const QString log = Text(path);
    EXPECT_TRUE(log.contains(QLatin1String("** ** ** **")));
    EXPECT_FALSE(log.contains(QLatin1String("34 37 31 31")));
    // The log, the folder and every kept trace must carry owner-only modes.
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(runner->Traces().Folder()), 0700u);
    for (const QString &trace : runner->Traces().List())
        EXPECT_EQ(ModeOf(trace), 0600u) << trace.toStdString();
}

// Whatever else is in the transfers folder: a link to a device or to a file
// of someone else's, a pipe, a trace of 1.5 GB, a trace kept before the
// password was masked. The log is written at once, holds none of what is
// not a trace of ours, and masks the old trace.
TEST_F(TransferTracesTest, DiagnosticLogTakesOnlySmallRegularTracesAndMasksThem)
{
    CRadioIdentity identity;
    ASSERT_TRUE(runner->StartIdentify(identity));
    ASSERT_TRUE(runner->RunToEnd().ok);
    // The planted files below use the folder's trace naming with an earlier timestamp. The
    // runner's own identify trace therefore stays the newest, as the final check requires.
    const QString traces = runner->Traces().Folder();
    QTemporaryDir elsewhere;
    const QString secret = WriteFile(elsewhere.filePath(QStringLiteral("shadow")), "root:$6$SECRET-HASH:19000::::::\n");
    // One link points to a device and one to a file outside the folder. Neither target's content
    // may reach the log.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), traces + QStringLiteral("/2000-01-01_00-00-00-000-zero.trace")));
    ASSERT_TRUE(QFile::link(secret, traces + QStringLiteral("/2000-01-01_00-00-00-001-shadow.trace")));
    // This creates a FIFO. Opening it for reading would wait for a writer, so the timer below also
    // guards against this.
    ASSERT_EQ(::mkfifo(QFile::encodeName(traces + QStringLiteral("/2000-01-01_00-00-00-002-pipe.trace")).constData(), 0600), 0);
    {
        QFile huge(traces + QStringLiteral("/2000-01-01_00-00-00-003-huge.trace"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // resize makes a file of 1536 × 1024 × 1024 = 1610612736 bytes, far above the 4194304-byte
        // limit the log reports.
        ASSERT_TRUE(huge.resize(qint64(1536) * 1024 * 1024));
    }
    // This is a trace line with the password in clear. The log must show it masked.
    WriteFile(traces + QStringLiteral("/2000-01-01_00-00-00-004-identify.trace"),
              "2000-01-01 00:00:00.004     +9.000 ms  <  50 FF 80 00 08 01 00 09 34 37 31 31 EA\n");

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("diagnostics.txt"));
    QElapsedTimer timer;
    timer.start();
    QString error;
    ASSERT_TRUE(runner->Traces().WriteDiagnosticLog(path, {}, &error)) << error.toStdString();
    // Writing must finish within three seconds. So the pipe must not block and the huge file must
    // not be read through.
    EXPECT_LT(timer.elapsed(), 3000);
    const QString log = Text(path);
    EXPECT_FALSE(log.contains(QLatin1String("SECRET")));
    EXPECT_FALSE(log.contains(QLatin1String("zero.trace"))) << "a link is not a trace of ours";
    EXPECT_FALSE(log.contains(QLatin1String("pipe.trace")));
    // The oversized trace appears under its header with a "not included" note. The links and the
    // pipe, by contrast, are absent altogether.
    EXPECT_TRUE(log.contains(QLatin1String("=== 2000-01-01_00-00-00-003-huge.trace ===\n(not included: ")));
    EXPECT_TRUE(log.contains(QLatin1String("is larger than 4194304 bytes")));
    EXPECT_TRUE(log.contains(QLatin1String("<  50 FF 80 00 08 01 00 09 ** ** ** ** EA\n")));
    EXPECT_FALSE(log.contains(QLatin1String("34 37 31 31")));
    EXPECT_TRUE(log.endsWith(Text(runner->Traces().List().last()))) << "the newest trace still ends the log";
}

} // namespace
