// tarncps-cli and the files around a command: inputs that are missing or
// folders, outputs that are an input or sit in a missing folder (refused
// before the radio is asked anything), and a disk that runs full while an
// image or a profile read from the radio is written (the previous file
// survives whole, and nothing claims success).

#include "codeplug/VirtualCP.h"
#include "support/CliRunner.h"
#include "support/SimulatedRadio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Reads a whole file. A missing or unreadable file yields a marker text rather than empty bytes,
// so a file that vanished never compares equal to the expected contents.
QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be opened)");
}

QStringList Entries(const QString &folder)
{
    // Lists every entry, hidden and system ones included, sorted by name. Any file a command
    // leaves behind then shows up, and two listings compare in a stable order. The . and ..
    // entries are left out.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// 2148 bytes that differ from their neighbours: any output written over
// them shows.
QByteArray ImageBytes()
{
    // Each byte is 0x5A XORed with i*7, truncated to a char. Byte 0 is 0x5A, byte 1 is 0x5A^7 =
    // 0x5D, byte 2 is 0x5A^14 = 0x54 and byte 3 is 0x5A^21 = 0x4F.
    QByteArray bytes(VirtualCP::kSize, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(0x5A ^ (i * 7));
    return bytes;
}

class CommandFilesTest : public SimulatedRadioTest
{
protected:
    void SetUp() override
    {
        // Installs the machine-level configuration before the simulator fixture's own setup runs.
        // The ScopedConfig member lives for the whole test.
        m_config.InstallMachineLevel(StagedInstallation());
        SimulatedRadioTest::SetUp();
    }

    // The tool on the simulator's cable; with diskBytes the disk runs full
    // after that many bytes of one file (a file-size limit in the child,
    // whose write(2) then fails with EFBIG instead of the child being killed).
    CliRun Cli(const QStringList &arguments, std::optional<rlim_t> diskBytes = std::nullopt) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the child sees this variable. It points the tool at the folder the simulator
        // fixture provides, so the tool finds the simulator's cable there.
        environment.insert(QStringLiteral("TARNCPS_VIRTUAL_CABLES"), Folder());
        process.setProcessEnvironment(environment);
        if (diskBytes) {
            const rlim_t bytes = *diskBytes;
            // The modifier runs in the child between fork and exec, so the limit binds only the
            // tool and never the test process. RLIMIT_FSIZE caps any one file at `bytes`. A write
            // past the cap raises SIGXFSZ, which kills by default. With the signal ignored, the
            // write instead fails with EFBIG, whose system text is "File too large".
            process.setChildProcessModifier([bytes] {
                struct rlimit limit;
                limit.rlim_cur = limit.rlim_max = bytes;
                ::setrlimit(RLIMIT_FSIZE, &limit);
                ::signal(SIGXFSZ, SIG_IGN);
            });
        }
        process.start(QStringLiteral(TARN_CLI_PATH), arguments);
        // The run waits one minute at most. On timeout this expectation fails, but the run is
        // still returned and checked.
        EXPECT_TRUE(process.waitForFinished(60000));
        // A crashed tool is reported as 128 plus Qt's exit code. This keeps it away from the 0, 1
        // and 2 the tests compare against.
        const int status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128 + process.exitCode();
        return {status, QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // Paths inside this fixture's own temporary folder. The folder starts empty and is removed
    // with the fixture after each test.
    QString Path(const QString &name) const { return m_files.filePath(name); }
    QString Files() const { return m_files.path(); }
    static QString Profile() { return QStringLiteral(TARN_TESTDATA_DIR "/profile_three_channels.xml"); }

private:
    ScopedConfig m_config;
    QTemporaryDir m_files;
};

TEST_F(CommandFilesTest, MissingInputsAndFoldersAreRefusedWithWhatIsWrong)
{
    // validate on such inputs is covered with decode and encode in the
    // profile command tests.
    const QString missing = Path(QStringLiteral("missing.ra9"));
    const QString folder = Path(QStringLiteral("a folder.ra9"));
    // The folder carries a profile's extension, so only a check of its type, not its name, can
    // refuse it.
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString image = WriteFile(Path(QStringLiteral("radio.bin")), ImageBytes());
    const QString output = Path(QStringLiteral("out.bin"));
    const struct
    {
        QStringList arguments;
        QString expected;
    } cases[] = {
        {{QStringLiteral("to-image"), missing, QStringLiteral("-o"), output}, missing + QStringLiteral(" does not exist")},
        {{QStringLiteral("to-image"), folder, QStringLiteral("-o"), output}, folder + QStringLiteral(" is a folder")},
        {{QStringLiteral("to-image"), Profile(), QStringLiteral("--base"), missing, QStringLiteral("-o"), output},
         missing + QStringLiteral(" does not exist")},
        {{QStringLiteral("to-image"), Profile(), QStringLiteral("--base"), folder, QStringLiteral("-o"), output},
         folder + QStringLiteral(" is a folder")},
        {{QStringLiteral("from-image"), missing, QStringLiteral("-o"), output}, missing + QStringLiteral(" does not exist")},
        {{QStringLiteral("from-image"), folder, QStringLiteral("-o"), output}, folder + QStringLiteral(" is a folder")},
        {{QStringLiteral("write"), missing}, missing + QStringLiteral(" does not exist")},
        {{QStringLiteral("write"), folder}, folder + QStringLiteral(" is a folder")},
    };
    // Taken after the folder and the image exist. After every refused command, the folder must
    // hold exactly these entries, so no output or temporary file may appear. The image must also
    // stay byte for byte unchanged.
    const QStringList entries = Entries(Files());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = Cli(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.toStdString();
        EXPECT_EQ(Entries(Files()), entries);
        EXPECT_EQ(Contents(image), ImageBytes());
    }
    // Checked once after all eight cases: none of them, write included, sent a single request to
    // the simulated radio.
    EXPECT_EQ(sim.RequestCount(), 0);
}

TEST_F(CommandFilesTest, OutputThatIsTheInputIsRefusedAndTheInputKept)
{
    const QString image = WriteFile(Path(QStringLiteral("radio.bin")), ImageBytes());
    const QString link = Path(QStringLiteral("link.bin"));
    // A relative link target resolves against the link's own folder, so link.bin names radio.bin.
    // Together with sub/../radio.bin, that gives three spellings of the input, and each must be
    // recognised as the same file.
    ASSERT_EQ(::symlink("radio.bin", QFile::encodeName(link).constData()), 0);
    const QString sub = Path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(sub));
    for (const QString &output : {image, link, sub + QStringLiteral("/../radio.bin")}) {
        SCOPED_TRACE(output.toStdString());
        const CliRun run = Cli({QStringLiteral("from-image"), image, QStringLiteral("-o"), output});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("is the same file as the input"))) << run.err.toStdString();
        EXPECT_EQ(Contents(image), ImageBytes());
        // The exact listing proves no out file or temporary file was made beside the input.
        EXPECT_EQ(Entries(Files()), (QStringList{QStringLiteral("link.bin"), QStringLiteral("radio.bin"), QStringLiteral("sub")}));
    }
}

// Where a read's results go is settled before the cable is even counted.
TEST_F(CommandFilesTest, ReadRefusesOutputsItCannotWriteBeforeTheRadio)
{
    const QString profile = Path(QStringLiteral("radio.ra9"));
    const QString noFolder = Path(QStringLiteral("no such folder"));
    const QString existing = WriteFile(Path(QStringLiteral("existing.ra9")), "an earlier read");
    const QString link = Path(QStringLiteral("link.bin"));
    // link.bin points at existing.ra9, so writing the image through it would replace the profile.
    ASSERT_EQ(::symlink("existing.ra9", QFile::encodeName(link).constData()), 0);
    const QString sameFolder = Path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(sameFolder));
    const QString folderLink = Path(QStringLiteral("folder link"));
    // A link to the folder itself makes "folder link/radio.ra9" and radio.ra9 the same file.
    // radio.ra9 does not exist yet, so the comparison has to resolve the folders rather than only
    // existing files.
    ASSERT_EQ(::symlink(".", QFile::encodeName(folderLink).constData()), 0);
    const struct
    {
        const char *what;
        QStringList options;
        QString expected;
    } cases[] = {
        {"profile into a missing folder", {QStringLiteral("-o"), noFolder + QStringLiteral("/radio.ra9")},
         QStringLiteral("the folder %1 does not exist").arg(noFolder)},
        {"image into a missing folder",
         {QStringLiteral("-o"), profile, QStringLiteral("--image"), noFolder + QStringLiteral("/radio.bin")},
         QStringLiteral("the folder %1 does not exist").arg(noFolder)},
        {"image and profile the same name", {QStringLiteral("-o"), profile, QStringLiteral("--image"), profile},
         QStringLiteral("the profile and the image cannot go to the same file")},
        {"image and profile the same file by two spellings",
         {QStringLiteral("-o"), profile, QStringLiteral("--image"), sameFolder + QStringLiteral("/../radio.ra9")},
         QStringLiteral("the profile and the image cannot go to the same file")},
        {"image through a link to the profile", {QStringLiteral("-o"), existing, QStringLiteral("--image"), link},
         QStringLiteral("the profile and the image cannot go to the same file")},
        {"image through a link to the profile's folder",
         {QStringLiteral("-o"), profile, QStringLiteral("--image"), folderLink + QStringLiteral("/radio.ra9")},
         QStringLiteral("the profile and the image cannot go to the same file")},
    };
    // Taken once. No case may add a profile, an image or a temporary file, and none may touch
    // existing.ra9.
    const QStringList entries = Entries(Files());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = Cli(QStringList{QStringLiteral("read")} + c.options);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(c.expected)) << run.err.toStdString();
        EXPECT_EQ(sim.RequestCount(), 0);
        // Zero connections as well as zero requests: the tool refused before it even opened the
        // cable.
        EXPECT_EQ(sim.Connections(), 0);
        EXPECT_EQ(Entries(Files()), entries);
        EXPECT_EQ(Contents(existing), QByteArray("an earlier read"));
    }
}

TEST_F(CommandFilesTest, ToImageOntoAFullDiskFailsAndKeepsThePreviousImage)
{
    const QString previous = WriteFile(Path(QStringLiteral("previous.bin")), ImageBytes());
    const QStringList entries = Entries(Files());
    // An image is 2148 bytes; the disk takes 1024.
    const CliRun run = Cli({QStringLiteral("to-image"), Profile(), QStringLiteral("-o"), previous}, 1024);
    EXPECT_EQ(run.status, 1);
    // The 1024-byte limit cuts the image off partway. The failing write's EFBIG text must end the
    // error, which also names the output path.
    EXPECT_TRUE(run.err.contains(QStringLiteral("cannot write %1: File too large").arg(previous))) << run.err.toStdString();
    // The previous image must still be whole, so the new one was not written in place over it. The
    // listing check shows that no temporary file remains either.
    EXPECT_EQ(Contents(previous), ImageBytes());
    EXPECT_EQ(Entries(Files()), entries) << "a temporary file was left behind";
    // With room on the disk the same command replaces it.
    ASSERT_EQ(Cli({QStringLiteral("to-image"), Profile(), QStringLiteral("-o"), previous}).status, 0);
    EXPECT_NE(Contents(previous), ImageBytes());
}

// The radio is read in full; only the profile cannot be written. The
// command must fail with that, not with a success message.
TEST_F(CommandFilesTest, ReadWhoseProfileCannotBeWrittenFailsAndKeepsThePreviousFile)
{
    const QString output = Path(QStringLiteral("radio.ra9"));
    // Runs twice: once with no file at the output path, and once over a previous profile.
    for (const std::optional<QByteArray> &previous : {std::optional<QByteArray>(), std::optional<QByteArray>("an earlier read")}) {
        SCOPED_TRACE(previous ? "over a previous profile" : "no previous profile");
        // Each pass starts from a known state. Removing a file that is not there only returns
        // false.
        QFile::remove(output);
        if (previous)
            WriteFile(output, *previous);
        const QStringList entries = Entries(Files());
        // Clears the simulator's log so the reset counted below belongs to this run alone.
        sim.ClearLog();
        // A profile read from the built-in radio is tens of kilobytes.
        const CliRun run = Cli({QStringLiteral("read"), QStringLiteral("-o"), output}, 4096);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("The radio was read, but no profile was written."))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("File too large"))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("Read Successfully!"))) << run.err.toStdString();
        // Exactly one reset served shows the read reached its end before the write failed. The
        // failure therefore lies in writing, not in talking to the radio.
        EXPECT_EQ(Served(SimRequestKind::Reset).size(), 1) << "the read did not run to its end";
        // With no previous profile, this also shows that no partial file was left at the output
        // path.
        EXPECT_EQ(Entries(Files()), entries);
        if (previous) {
            EXPECT_EQ(Contents(output), *previous);
        }
    }
}

} // namespace
