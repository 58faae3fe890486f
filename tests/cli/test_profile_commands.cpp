// tarncps-cli decode, encode and validate, run as a dealer's script would:
// round trips, refusals, input from pipes, outputs that must not be
// replaced and a disk that runs full.

#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "support/CliRunner.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What RunCli does not offer: bytes on the tool's standard input, its
// standard output into a file, and a disk that runs full after `diskBytes`
// bytes (a file-size limit in the child, whose write(2) then fails as on a
// full disk instead of the child being killed).
struct Surroundings
{
    // With empty input, the tool's standard input is still written to and then closed, so the tool
    // reads an immediate end of file.
    QByteArray input = {};
    // When empty, standard output stays in a pipe that RunCliIn returns. A path sends it to that
    // file instead, and the returned out is then empty.
    QString outputFile = {};
    // No value means the child gets no file-size limit.
    std::optional<rlim_t> diskBytes = {};
};

CliRun RunCliIn(const QStringList &arguments, const Surroundings &around)
{
    QProcess process;
    if (!around.outputFile.isEmpty())
        process.setStandardOutputFile(around.outputFile);
    if (around.diskBytes) {
        const rlim_t bytes = *around.diskBytes;
        // Runs in the child before exec, so only the tool is limited. Ignoring SIGXFSZ turns the
        // kill at the limit into a write that fails with EFBIG.
        process.setChildProcessModifier([bytes] {
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = bytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
    }
    process.start(QStringLiteral(TARN_CLI_PATH), arguments);
    // The input can only be written once the process is running.
    EXPECT_TRUE(process.waitForStarted());
    process.write(around.input);
    // Closing the write channel gives the tool end of file. Without it, a tool reading standard
    // input to its end would wait until the timeout.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    // An abort is no exit status of ours.
    const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + process.exitCode();
    return {status, QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be opened)");
}

// Uses lstat, so a symbolic link is reported as itself rather than as the file it points to.
// Returns nullopt when the path cannot be examined, a missing path included.
std::optional<struct stat> LinkStatus(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class CliTest : public ::testing::Test
{
protected:
    // Every test runs with the staged installation as machine-level configuration.
    void SetUp() override { config.InstallMachineLevel(StagedInstallation()); }

    static CliRun Cli(const QStringList &arguments) { return RunCli(arguments); }

    // A template from the staged installation, used as input by the decode, stdin and refusal
    // tests.
    QString Template() const
    {
        return StagedInstallation() + QStringLiteral("/profiletemplate/ZR4400 VHF 4CH Rotary (ZVR40410).ra9");
    }

    QString Fixture() const { return QStringLiteral(TARN_TESTDATA_DIR "/profile_v1_handheld.xml"); }

    // Writes the fixture to edited.xml with every occurrence of `from` replaced by `to`,
    // overwriting any earlier edit, and returns the path. The expectation that `from` is present
    // makes an edit that changes nothing fail visibly.
    QString Edited(const QString &from, const QString &to)
    {
        QString text;
        EXPECT_TRUE(LoadTextFile(Fixture(), text));
        EXPECT_TRUE(text.contains(from));
        return WriteFile(dir.filePath(QStringLiteral("edited.xml")), text.replace(from, to).toUtf8());
    }

    ScopedConfig config;
    QTemporaryDir dir;
};

TEST_F(CliTest, DecodeAndEncodeRoundTripTheProfileFileForm)
{
    // With no -o, decode writes the XML to standard output.
    const CliRun decoded = Cli({QStringLiteral("decode"), Template()});
    ASSERT_EQ(decoded.status, 0) << decoded.err.toStdString();
    EXPECT_TRUE(decoded.out.startsWith(QStringLiteral("<?xml")));

    const QString plain = dir.filePath(QStringLiteral("plain.xml"));
    ASSERT_EQ(Cli({QStringLiteral("decode"), Template(), QStringLiteral("-o"), plain}).status, 0);
    const QString encoded = dir.filePath(QStringLiteral("again.ra9"));
    // Decodes to a file, then encodes that file again: this is the round trip under test.
    ASSERT_EQ(Cli({QStringLiteral("encode"), plain, QStringLiteral("-o"), encoded}).status, 0);

    QFile file(encoded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), '<' ^ 0x9B) << "the text is scrambled";
    EXPECT_EQ(bytes[3], '\0');
    // Both files are compared as loaded text, not as bytes. The encoded file must load to exactly
    // the template's text.
    QString original, again;
    ASSERT_TRUE(LoadTextFile(Template(), original));
    ASSERT_TRUE(LoadTextFile(encoded, again));
    EXPECT_EQ(again, original);
}

TEST_F(CliTest, ValidateAcceptsTemplatesAndExplainsWhatItRefuses)
{
    // Every .ra9 template in the staged installation must validate, and validate then prints only
    // "valid" on standard output.
    for (const QString &name : QDir(StagedInstallation() + QStringLiteral("/profiletemplate")).entryList({QStringLiteral("*.ra9")})) {
        const CliRun run = Cli({QStringLiteral("validate"), StagedInstallation() + QStringLiteral("/profiletemplate/") + name});
        EXPECT_EQ(run.status, 0) << name.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.out.trimmed(), QStringLiteral("valid"));
    }

    // Each refusal edits one attribute of the fixture and names the text stderr must contain. Most
    // expected texts come from LoadString and FormatText, so they follow the string table itself.
    const struct
    {
        const char *what;
        QString from;
        QString to;
        QString expected;
    } refusals[] = {
        {"schema violation", QStringLiteral("rx_code=\"12\""), QStringLiteral("rx_code=\"300\""), QStringLiteral("Line: 12, Pos: 30")},
        {"region served by another product", QStringLiteral("model=\"ZRR40410\""), QStringLiteral("model=\"ZRR40430\""),
         LoadString(310) + QLatin1Char(' ') + FormatText(LoadString(503), {QStringLiteral("Tarn QX Dealer Europe CPS")})},
        {"region nobody serves", QStringLiteral("model=\"ZRR40410\""), QStringLiteral("model=\"ZRR40455\""), LoadString(310)},
        {"newer codeplug", QStringLiteral("codeplug_version=\"1\""), QStringLiteral("codeplug_version=\"9\""), LoadString(342)},
        // Four channels where the model takes three: never written into a radio.
        {"more channels than the model takes", QStringLiteral("maxChannels=\"4\""), QStringLiteral("maxChannels=\"3\""),
         QStringLiteral("The profile holds 4 channels, but its model takes at most 3 (maxChannels).")},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.what);
        // Edited overwrites the same edited.xml each time, so every refusal sees exactly one edit
        // on the unchanged fixture.
        const CliRun run = Cli({QStringLiteral("validate"), Edited(r.from, r.to)});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(r.expected)) << run.err.toStdString();
        // A refused profile prints nothing containing "valid" on standard output.
        EXPECT_FALSE(run.out.contains(QStringLiteral("valid")));
    }
}

TEST_F(CliTest, ValidateExplainsInTheUsersLanguage)
{
    // A text of the core outside the string table comes through the same
    // translation as the desktop program's.
    config.WriteUser(QStringLiteral("CurrentLanguage"), QStringLiteral("German"));
    const CliRun run = Cli({QStringLiteral("validate"),
                            Edited(QStringLiteral("maxChannels=\"4\""), QStringLiteral("maxChannels=\"3\""))});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("Das Profil enth\u00e4lt 4 Kan\u00e4le, sein Modell nimmt aber h\u00f6chstens 3 auf (maxChannels).")))
        << run.err.toStdString();
}

// Every malformed command line below must exit with 2: no command, an unknown command, validate
// without a file, and three more.
TEST_F(CliTest, WrongUsageExitsWithTwo)
{
    const QStringList cases[] = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("validate")},
        {QStringLiteral("validate"), QStringLiteral("--output-dir"), QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("encode"), Fixture()},
        {QStringLiteral("decode"), QStringLiteral("--no-such-option"), Fixture()},
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(Cli(arguments).status, 2);
    }
    // A well-formed command that fails on its file exits with 1, which tells it apart from wrong
    // usage.
    EXPECT_EQ(Cli({QStringLiteral("decode"), dir.filePath(QStringLiteral("missing.ra9"))}).status, 1);
}

TEST_F(CliTest, DecodeAndEncodeReadStandardInput)
{
    // Standard input is a pipe: the tool must read it in one pass.
    const CliRun expected = Cli({QStringLiteral("decode"), Template()});
    ASSERT_EQ(expected.status, 0) << expected.err.toStdString();

    // The same template is decoded once as a file and once through the pipe, and the two standard
    // outputs must be identical.
    const CliRun decoded = RunCliIn({QStringLiteral("decode"), QStringLiteral("/dev/stdin")}, {Contents(Template())});
    EXPECT_EQ(decoded.status, 0) << decoded.err.toStdString();
    EXPECT_EQ(decoded.out, expected.out);

    const QString encoded = dir.filePath(QStringLiteral("from stdin.ra9"));
    // The other direction: the XML decoded above is piped in, and the encoded file must load to
    // the template's text.
    const CliRun run = RunCliIn({QStringLiteral("encode"), QStringLiteral("/dev/stdin"), QStringLiteral("-o"), encoded},
                                {expected.out.toUtf8()});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    QString original, again;
    ASSERT_TRUE(LoadTextFile(Template(), original));
    ASSERT_TRUE(LoadTextFile(encoded, again));
    EXPECT_EQ(again, original);
}

TEST_F(CliTest, InputsThatCannotBeReadAreRefusedWithAMessage)
{
    const QString missing = dir.filePath(QStringLiteral("missing.ra9"));
    const struct
    {
        QString path;
        QString expected;
    } inputs[] = {
        {missing, missing + QStringLiteral(" does not exist")},
        {dir.path(), dir.path() + QStringLiteral(" is a folder")},
        // Without end: refused at the bound instead of read until memory runs out.
        {QStringLiteral("/dev/zero"), QStringLiteral("/dev/zero is too large to be a profile or installation file")},
    };
    const QString output = dir.filePath(QStringLiteral("out.ra9"));
    for (const auto &input : inputs) {
        // Each input is tried with all four commands, twelve runs in all. Every run must exit with
        // 1, name the input in its message, print nothing on standard output and create no
        // out.ra9.
        const QStringList commands[] = {
            {QStringLiteral("validate"), input.path},
            {QStringLiteral("decode"), input.path},
            {QStringLiteral("decode"), input.path, QStringLiteral("-o"), output},
            {QStringLiteral("encode"), input.path, QStringLiteral("-o"), output},
        };
        for (const QStringList &arguments : commands) {
            SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
            const CliRun run = Cli(arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.err.contains(input.expected)) << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_FALSE(QFile::exists(output));
        }
    }
}

TEST_F(CliTest, OutputThatIsTheInputOrNotAFileIsRefusedUntouched)
{
    const QString profile = dir.filePath(QStringLiteral("profile.ra9"));
    ASSERT_TRUE(QFile::copy(Template(), profile));
    const QString xml = WriteFile(dir.filePath(QStringLiteral("profile.xml")), Contents(Fixture()));
    const QString link = dir.filePath(QStringLiteral("link.ra9"));
    ASSERT_EQ(::symlink("profile.ra9", QFile::encodeName(link).constData()), 0);
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Opening a named pipe for writing blocks until some reader opens it. A refusal by file type
    // is the only way the command can end here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);

    const struct
    {
        QString command;
        QString input;
        QString output;
        QString expected;
    } cases[] = {
        {QStringLiteral("decode"), profile, profile, QStringLiteral("is the same file as the input")},
        {QStringLiteral("decode"), profile, link, QStringLiteral("is the same file as the input")},
        {QStringLiteral("encode"), xml, xml, QStringLiteral("is the same file as the input")},
        {QStringLiteral("decode"), profile, fifo, QStringLiteral("is not a regular file: it is a named pipe")},
        {QStringLiteral("encode"), xml, fifo, QStringLiteral("is not a regular file: it is a named pipe")},
    };
    // Snapshots taken once. Every case must leave both files' bytes, the link, the pipe and the
    // folder listing as they were.
    const QByteArray profileBytes = Contents(profile);
    const QByteArray xmlBytes = Contents(xml);
    const QStringList entries = Entries(dir.path());
    for (const auto &c : cases) {
        SCOPED_TRACE((c.command + QLatin1Char(' ') + c.input + QStringLiteral(" -o ") + c.output).toStdString());
        const CliRun run = Cli({c.command, c.input, QStringLiteral("-o"), c.output});
        EXPECT_EQ(run.status, 1);
        // The message starts with the output path as given. For the link case it therefore names
        // link.ra9, not the file the link resolves to.
        EXPECT_TRUE(run.err.contains(c.output + QLatin1Char(' ') + c.expected)) << run.err.toStdString();
        EXPECT_EQ(Contents(profile), profileBytes);
        EXPECT_EQ(Contents(xml), xmlBytes);
        ASSERT_TRUE(LinkStatus(link) && LinkStatus(fifo));
        // The link must still be a link and the pipe still a pipe; neither may be replaced by a
        // regular file.
        EXPECT_TRUE(S_ISLNK(LinkStatus(link)->st_mode));
        EXPECT_TRUE(S_ISFIFO(LinkStatus(fifo)->st_mode));
        EXPECT_EQ(Entries(dir.path()), entries);
    }
}

TEST_F(CliTest, FullDiskFailsAndLeavesThePreviousOutputWhole)
{
    // Each output is a few kilobytes; the disk runs full after one.
    const QString previous = dir.filePath(QStringLiteral("previous"));
    const QString xml = WriteFile(dir.filePath(QStringLiteral("profile.xml")), Contents(Fixture()));
    const QString standardOutput = dir.filePath(QStringLiteral("standard output.txt"));
    const struct
    {
        const char *what;
        QStringList arguments;
        QString outputFile;
        QString expected;
    } cases[] = {
        {"encode -o", {QStringLiteral("encode"), xml, QStringLiteral("-o"), previous},
         {}, QStringLiteral("cannot write ") + previous + QStringLiteral(": File too large")},
        {"decode -o", {QStringLiteral("decode"), Template(), QStringLiteral("-o"), previous},
         {}, QStringLiteral("cannot write ") + previous + QStringLiteral(": File too large")},
        {"decode to standard output", {QStringLiteral("decode"), Template()},
         standardOutput, QStringLiteral("cannot write the standard output: File too large")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray old = "the previous output, which must survive";
        // Rewritten before each case, because the two -o cases write to this path.
        WriteFile(previous, old);
        // Removed so the third case starts with no standard output file and the listing below is
        // taken without it.
        QFile::remove(standardOutput);
        const QStringList entries = Entries(dir.path());

        Surroundings fullDisk;
        fullDisk.outputFile = c.outputFile;
        // 1024 bytes is below the few kilobytes each output needs, so every case hits the limit
        // partway through.
        fullDisk.diskBytes = 1024;
        const CliRun run = RunCliIn(c.arguments, fullDisk);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.toStdString();
        EXPECT_EQ(Contents(previous), old);
        QStringList now = Entries(dir.path());
        // The standard output file exists after the third case, so it is dropped before comparing.
        // Any other new entry is a leftover.
        now.removeOne(QStringLiteral("standard output.txt"));
        EXPECT_EQ(now, entries) << "a temporary file was left behind";
    }
}

} // namespace
