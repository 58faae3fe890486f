// tarncps-cli identify, read, write and reset against the simulated radio on
// a virtual cable: whole transfers, the transfer checks' refusals, the
// password gate, faults on the line and a cable another copy is using.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "model/ProfileImage.h"
#include "model/RadioDataModel.h"
#include "settings/TextFile.h"
#include "radio/RadioBackups.h"
#include "radio/RadioRegister.h"
#include "support/PostgresServer.h"
#include "support/SimulatedRadio.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <sys/stat.h>

namespace {

using VC = VirtualCP;

constexpr quint32 kSettingsBlock = SimRadioMap::kSettingsBlock;
constexpr quint32 kCloneByte = SimRadioMap::kCloneCompatibility;
// Limit record byte 18: the largest code a radio of newer firmware takes.
constexpr quint32 kLargestCodeByte = SimRadioMap::kLimitRecord + 18;
// Settings byte 6, bits 6-0: the number of channels.
constexpr quint32 kNumberChannelsByte = kSettingsBlock + 6;

const char kCommunicationError[] = "Error: Communication Error.";

class TransferCommandsTest : public SimulatedRadioTest
{
protected:
    struct Result
    {
        int status = -1;
        QString out;
        QString err;
        qint64 elapsedMs = 0;
    };

    void SetUp() override
    {
        m_config.InstallMachineLevel(StagedInstallation());
        SimulatedRadioTest::SetUp();
    }

    QProcess *Start(const QStringList &arguments)
    {
        auto *process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARNCPS_VIRTUAL_CABLES"), Folder());
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(TARN_CLI_PATH), arguments);
        return process;
    }

    static Result Finish(QProcess *process, const QElapsedTimer &clock, int waitMs = 60000)
    {
        EXPECT_TRUE(process->waitForFinished(waitMs));
        Result result{process->exitCode(), QString::fromUtf8(process->readAllStandardOutput()),
                      QString::fromUtf8(process->readAllStandardError()), clock.elapsed()};
        delete process;
        return result;
    }

    Result Cli(const QStringList &arguments, int waitMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        return Finish(Start(arguments), clock, waitMs);
    }

    QString Path(const QString &name) const { return m_files.filePath(name); }

    // How many requests that store something in the radio it has served.
    int Writes() const
    {
        int writes = 0;
        for (const SimLogEntry &entry : sim.Log())
            if (entry.kind == SimRequestKind::WriteMemory || entry.kind == SimRequestKind::WriteFrequencyRecord ||
                entry.kind == SimRequestKind::SetFrequencyCount)
                ++writes;
        return writes;
    }

    // The radio holding what a write of the template would give it, firmware R17.
    static VirtualCP TemplateImage(const QString &path)
    {
        QString text;
        EXPECT_TRUE(LoadTextFile(path, text));
        CRadioDataModel model;
        EXPECT_TRUE(model.LoadProfile(text, false)) << path.toStdString();
        CRadioIdentity radio;
        radio.codeplugVersion = 3;
        VirtualCP image;
        GetVirtualCPData(model, image, radio);
        image.Set(VC::kFirmwarePhase, quint8('R'));
        image.SetCharacter(VC::kFirmwareVersion, quint8('1'));
        image.SetCharacter(VC::kFirmwareRevision, quint8('7'));
        return image;
    }

    // The built-in radio read into a profile file.
    QString ReadProfile(const QString &name = QStringLiteral("radio.ra9"))
    {
        const Result read = Cli({QStringLiteral("read"), QStringLiteral("-o"), Path(name)});
        EXPECT_EQ(read.status, 0) << read.err.toStdString();
        return Path(name);
    }

private:
    ScopedConfig m_config;
    QTemporaryDir m_files;
};

TEST_F(TransferCommandsTest, IdentifyPrintsTheRadiosIdentityRecord)
{
    sim.WithRadio([](CSimRadio &radio) {
        radio.SetPassword("12");
        radio.SetCodeplug('D', 2);
    });
    const Result identify = Cli({QStringLiteral("identify")});
    ASSERT_EQ(identify.status, 0) << identify.err.toStdString();
    for (const char *line : {"model\tZUD51610\n", "firmware\tR17\n", "codeplug phase\tD\n", "codeplug version\t2\n",
                             "password\tset\n", "valid frequencies\t16\n", "largest code\t219\n"})
        EXPECT_TRUE(identify.out.contains(QLatin1String(line))) << line << " in:\n" << identify.out.toStdString();
    EXPECT_EQ(Writes(), 0);
}

// Each staged template in a radio: read it into a profile that opens and
// validates, then write that profile back: the radio ends as it was, except
// for the names a new document gives to channels without one.
TEST_F(TransferCommandsTest, EveryTemplateReadIntoAValidProfileAndWrittenBackLeavesTheRadioAsItWas)
{
    QDir folder(StagedInstallation() + QStringLiteral("/profiletemplate"));
    const QStringList templates = folder.entryList({QStringLiteral("*.ra9")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(templates.isEmpty());
    for (const QString &name : templates) {
        SCOPED_TRACE(name.toStdString());
        const VirtualCP source = TemplateImage(folder.filePath(name));
        sim.WithRadio([&](CSimRadio &radio) { radio.LoadImage(source); });
        const QString profile = Path(QStringLiteral("read.ra9"));
        const QString image = Path(QStringLiteral("read.bin"));
        QFile::remove(profile);

        const Result read = Cli({QStringLiteral("read"), QStringLiteral("-o"), profile, QStringLiteral("--image"), image});
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        EXPECT_TRUE(read.err.contains(QStringLiteral("Read Successfully!")));
        const Result validate = Cli({QStringLiteral("validate"), profile});
        EXPECT_EQ(validate.status, 0) << validate.out.toStdString() << validate.err.toStdString();
        QFile imageFile(image);
        ASSERT_TRUE(imageFile.open(QIODevice::ReadOnly));
        VirtualCP readImage;
        ASSERT_TRUE(readImage.Load(imageFile.readAll()));
        EXPECT_EQ(readImage.Get(VC::kMaxChannels), source.Get(VC::kMaxChannels));
        EXPECT_EQ(readImage.Get(VC::kMaxValidFreqs), source.Get(VC::kMaxValidFreqs));

        // What a write of the profile may change: the names a new document
        // gives to channels without one (name and check byte), and the
        // frequency records the radio counts but the template leaves all zero:
        // such a record is no frequency, and the one it reads as does not
        // pack back into zeros.
        std::set<quint32> mayChange;
        for (int slot = 0; slot < source.Get(VC::kMaxChannels); ++slot) {
            if (!source.GetString(slot, VC::Channel::kName).isEmpty())
                continue;
            const quint32 record =
                kSettingsBlock + SimRadioMap::kChannelRecordsOffset + quint32(SimRadioMap::kChannelRecordSize * slot);
            for (int k = 5; k < SimRadioMap::kChannelRecordSize; ++k)
                mayChange.insert(record + quint32(k));
        }
        for (int slot = 0; slot < source.Get(VC::kMaxValidFreqs); ++slot) {
            const auto record = source.Bytes().begin() + VC::kFrequencyTableOffset + VC::kFrequencyRecordSize * slot;
            if (std::any_of(record, record + VC::kFrequencyRecordSize, [](quint8 byte) { return byte != 0; }))
                continue;
            for (int k = 0; k < SimRadioMap::kFrequencyRecordSize; ++k)
                mayChange.insert(SimRadioMap::kFrequencyRecords + quint32(SimRadioMap::kFrequencyRecordSize * slot + k));
        }
        const CSimMemory before = sim.Memory();
        sim.ClearLog();
        const Result write = Cli({QStringLiteral("write"), profile});
        ASSERT_EQ(write.status, 0) << write.err.toStdString();
        EXPECT_TRUE(write.err.contains(QStringLiteral("Write Successfully!")));
        EXPECT_GT(Writes(), 0);
        const CSimMemory after = sim.Memory();
        for (quint32 address : Changed(before, after))
            EXPECT_TRUE(mayChange.count(address)) << "radio byte 0x" << std::hex << address << " changed from "
                                                  << int(before.At(address)) << " to " << int(after.At(address));
    }
}

TEST_F(TransferCommandsTest, WriteChecksRefuseWithTheirTextsAndWriteNothing)
{
    // A profile whose first channel uses code 150, read from the radio.
    const VirtualCP builtIn = [this] {
        const Result read = Cli({QStringLiteral("read"), QStringLiteral("-o"), Path(QStringLiteral("plain.ra9")),
                                 QStringLiteral("--image"), Path(QStringLiteral("plain.bin"))});
        EXPECT_EQ(read.status, 0) << read.err.toStdString();
        QFile file(Path(QStringLiteral("plain.bin")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        VirtualCP image;
        EXPECT_TRUE(image.Load(file.readAll()));
        return image;
    }();
    VirtualCP highCode = builtIn;
    highCode.Set(0, VC::Channel::kRxCode, 150);
    sim.WithRadio([&](CSimRadio &radio) { radio.LoadImage(highCode); });
    const QString highCodeProfile = ReadProfile(QStringLiteral("code150.ra9"));
    const CSimMemory radioMemory = sim.Memory();

    struct Case
    {
        const char *name;
        std::function<void(CRadioSimulator &)> radio;
        const char *text;
    };
    const Case cases[] = {
        {"unsupported region", [](CRadioSimulator &s) { s.WithRadio([](CSimRadio &r) { r.SetModel("ZVD41630"); }); },
         "The CPS does not support this radio model."},
        {"another region", [](CRadioSimulator &s) { s.WithRadio([](CSimRadio &r) { r.SetModel("ZVD41620"); }); },
         "The radio being programmed does not match the model in the current profile."},
        {"newer codeplug", [](CRadioSimulator &s) { s.WithRadio([](CSimRadio &r) { r.SetCodeplug('P', 4); }); },
         "Codeplug version of CPS and radio are incompatible! Please update your CPS."},
        {"clone class",
         [](CRadioSimulator &s) { s.WriteMemory(kCloneByte, QByteArray(1, char(s.ReadMemory(kCloneByte, 1)[0] + 1))); },
         "The current profile is not compatible with the radio."},
        {"codes beyond range", [](CRadioSimulator &s) { s.WriteMemory(kLargestCodeByte, QByteArray(1, char(122))); },
         "Some profile information is not supported by the host radio and therefore will not be transferred(PL/DPL "
         "Code)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.WithRadio([&](CSimRadio &radio) { radio.Memory() = radioMemory; });
        c.radio(sim);
        const CSimMemory before = sim.Memory();
        sim.ClearLog();
        const Result write = Cli({QStringLiteral("write"), highCodeProfile, QStringLiteral("--yes")});
        EXPECT_EQ(write.status, 1);
        EXPECT_TRUE(write.err.contains(QLatin1String(c.text))) << write.err.toStdString();
        EXPECT_EQ(Writes(), 0);
        EXPECT_TRUE(sim.Memory() == before);
    }
}

// A radio takes profiles of its own band only: every template written into a
// radio that is the template's model in every other respect but of the
// other band is refused before anything is sent, and taken by the radio of
// its own band.
TEST_F(TransferCommandsTest, EveryTemplateIsRefusedByARadioOfTheOtherBand)
{
    const QString kBand = QStringLiteral("Invalid frequency: This frequency is not supported by this radio.");
    QDir folder(StagedInstallation() + QStringLiteral("/profiletemplate"));
    const QStringList templates = folder.entryList({QStringLiteral("*.ra9")}, QDir::Files, QDir::Name);
    ASSERT_EQ(templates.size(), 6);
    for (const QString &name : templates) {
        const VirtualCP source = TemplateImage(folder.filePath(name));
        const QByteArray model = source.Model();
        ASSERT_EQ(model.size(), 8) << name.toStdString();
        const bool vhf = name.contains(QStringLiteral(" VHF "));
        ASSERT_EQ(model[1], vhf ? 'V' : 'U') << "the template's model code names its band: " << name.toStdString();
        ASSERT_EQ(model[3], vhf ? '4' : '5') << name.toStdString();
        for (const bool sameBand : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (sameBand ? " into a radio of its band" : " into a radio of the other band"));
            QByteArray radioModel = model;
            if (!sameBand) {
                radioModel[1] = vhf ? 'U' : 'V';
                radioModel[3] = vhf ? '5' : '4';
            }
            sim.WithRadio([&](CSimRadio &radio) {
                radio.LoadImage(source);
                radio.SetModel(radioModel);
            });
            const CSimMemory before = sim.Memory();
            sim.ClearLog();
            const Result write = Cli({QStringLiteral("write"), folder.filePath(name), QStringLiteral("--yes")});
            if (sameBand) {
                EXPECT_EQ(write.status, 0) << write.err.toStdString();
                EXPECT_GT(Writes(), 0);
                continue;
            }
            EXPECT_EQ(write.status, 1);
            EXPECT_TRUE(write.err.contains(kBand)) << write.err.toStdString();
            EXPECT_EQ(Writes(), 0);
            EXPECT_TRUE(sim.Memory() == before);
            for (const SimLogEntry &entry : sim.Log())
                EXPECT_NE(entry.kind, SimRequestKind::SessionStart) << "refused before the session";
        }
    }
}

// A memory answer with fewer bytes than asked for is a bad answer: the read
// fails and makes no profile and no backup, and a write whose backup read
// gets one writes nothing.
TEST_F(TransferCommandsTest, AShortMemoryAnswerFailsTheReadAndTheBackupBeforeAWrite)
{
    const QString profile = ReadProfile(QStringLiteral("good.ra9"));
    const QString backups = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/tarncps/backups");
    const auto backupFiles = [&backups] {
        QStringList files;
        QDirIterator it(backups, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    };
    const QStringList kept = backupFiles();
    const QString output = Path(QStringLiteral("short.ra9"));
    const QStringList commands[] = {
        {QStringLiteral("read"), QStringLiteral("-o"), output},
        {QStringLiteral("write"), profile},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.first().toStdString());
        // The 16th request (after the identify, which reads the serial number
        // too) is the first read of the settings block: its answer carries
        // one of the 32 bytes asked for.
        sim.ClearLog();
        const int served = sim.RequestCount();
        SimFaults faults;
        faults.answers[served + 16] = QByteArray::fromHex("50FF800005010000007A");
        sim.SetFaults(faults);
        const Result run = Cli(command);
        const QList<SimLogEntry> log = sim.Log();
        const auto shortened = std::find_if(log.begin(), log.end(),
                                            [served](const SimLogEntry &e) { return e.number == served + 16; });
        ASSERT_NE(shortened, log.end());
        EXPECT_EQ(shortened->kind, SimRequestKind::ReadMemory);
        EXPECT_EQ(shortened->address, kSettingsBlock);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QLatin1String(kCommunicationError))) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(output));
        EXPECT_EQ(backupFiles(), kept);
        EXPECT_EQ(Writes(), 0);
        sim.SetFaults({});
    }
}

TEST_F(TransferCommandsTest, TierQuestionWritesOnlyWhenAnsweredYes)
{
    const QString profile = ReadProfile();
    sim.WithRadio([](CSimRadio &radio) { radio.SetModel("ZUD50410"); });
    const QString question = QStringLiteral("When converting from high-tier radio to low-tier radio");

    sim.ClearLog();
    const Result no = Cli({QStringLiteral("write"), profile});
    EXPECT_EQ(no.status, 1);
    EXPECT_TRUE(no.err.contains(question + QStringLiteral(", some data may be lost. Do you want to continue? [no]")))
        << no.err.toStdString();
    EXPECT_EQ(Writes(), 0);

    const Result yes = Cli({QStringLiteral("write"), profile, QStringLiteral("--yes")});
    EXPECT_EQ(yes.status, 0) << yes.err.toStdString();
    EXPECT_TRUE(yes.err.contains(QStringLiteral("[yes]")));
    EXPECT_GT(Writes(), 0);
    EXPECT_EQ(sim.Memory().At(kNumberChannelsByte) & 0x7F, 4);
}

TEST_F(TransferCommandsTest, PasswordGateLetsOnlyTheRightPasswordThrough)
{
    sim.WithRadio([](CSimRadio &radio) { radio.SetPassword("4711"); });
    struct Case
    {
        QStringList password;
        int status;
        const char *text;
    };
    const Case cases[] = {
        {{}, 1, "The radio has a password: give it with --password."},
        {{QStringLiteral("--password"), QStringLiteral("4712")}, 1, "The password is not correct. Please check it!"},
        {{QStringLiteral("--password"), QStringLiteral("4711")}, 0, "Read Successfully!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString profile = Path(QStringLiteral("locked.ra9"));
        const Result read = Cli(QStringList{QStringLiteral("read"), QStringLiteral("-o"), profile} + c.password);
        EXPECT_EQ(read.status, c.status);
        EXPECT_TRUE(read.err.contains(QLatin1String(c.text))) << read.err.toStdString();
        EXPECT_EQ(QFileInfo::exists(profile), c.status == 0);
        if (c.status != 0) {
            // Refused at the gate: nothing beyond the identify step was asked.
            for (const SimLogEntry &entry : sim.Log())
                EXPECT_NE(entry.kind, SimRequestKind::SessionStart);
        }
    }
    // The write asks at the same gate.
    const QString profile = Path(QStringLiteral("locked.ra9"));
    sim.ClearLog();
    EXPECT_EQ(Cli({QStringLiteral("write"), profile}).status, 1);
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(Cli({QStringLiteral("write"), profile, QStringLiteral("--password"), QStringLiteral("4711")}).status, 0);
    EXPECT_GT(Writes(), 0);
}

// Faults on the line end in the failure message within the link's time-outs
// (a byte gets at most 20 tries of 120 ms, a request two attempts), with
// exit status 1 and no profile file.
TEST_F(TransferCommandsTest, FaultsEndInTheFailureMessageWithoutAProfileFile)
{
    struct Case
    {
        const char *name;
        QStringList command;
        std::function<void(SimFaults &, int served)> fault;
        const char *transfer; // the end of a transfer that began, or nullptr
    };
    const QString profile = ReadProfile(QStringLiteral("good.ra9"));
    const QString output = Path(QStringLiteral("faulty.ra9"));
    const Case cases[] = {
        {"no acknowledge", {QStringLiteral("read"), QStringLiteral("-o"), output},
         [](SimFaults &f, int) { f.noAcknowledge = CSimTrigger::All(); }, nullptr},
        {"cable pulled during the read", {QStringLiteral("read"), QStringLiteral("-o"), output},
         [](SimFaults &f, int served) { f.silentAfter = served + 12; }, "Read Failed!"},
        // Past the identify (7 requests), the session start and the backup read (24).
        {"cable pulled during the write", {QStringLiteral("write"), profile},
         [](SimFaults &f, int served) { f.silentAfter = served + 60; }, "Write Failed!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimFaults faults;
        c.fault(faults, sim.RequestCount());
        sim.SetFaults(faults);
        const Result run = Cli(c.command);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QLatin1String(kCommunicationError))) << run.err.toStdString();
        if (c.transfer) {
            EXPECT_TRUE(run.err.contains(QLatin1String(c.transfer))) << run.err.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(output));
        EXPECT_LT(run.elapsedMs, 20000);
    }
}

TEST_F(TransferCommandsTest, TraceHasEveryFrameSentAndReceived)
{
    const QString trace = Path(QStringLiteral("trace.txt"));
    const Result read = Cli({QStringLiteral("read"), QStringLiteral("-o"), Path(QStringLiteral("traced.ra9")),
                             QStringLiteral("--trace"), trace});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int sent = 0;
    int received = 0;
    for (const QString &line : lines) {
        sent += line.contains(QStringLiteral(" ms  >  ")) ? 1 : 0;
        received += line.contains(QStringLiteral(" ms  <  ")) ? 1 : 0;
    }
    // Identify, session start, read and reset: every request the radio served.
    EXPECT_EQ(sent, sim.RequestCount());
    EXPECT_EQ(received, sim.RequestCount());
    const QList<SimLogEntry> log = sim.Log();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(lines.first().endsWith(QString::fromLatin1(log.first().request.toHex(' ').toUpper())))
        << lines.first().toStdString();
    EXPECT_EQ(Cli({QStringLiteral("reset"), QStringLiteral("--trace"), Path(QStringLiteral("no/such/dir/t.txt"))}).status, 1);
}

// A reset holds the cable for the radio's 2 s restart; another copy that
// wants the cable meanwhile is told it is busy and waits for it, or gives up
// after --wait seconds without sending anything.
TEST_F(TransferCommandsTest, SecondCopyWaitsForTheBusyCableOrGivesUp)
{
    QElapsedTimer clock;
    clock.start();
    QProcess *reset = Start({QStringLiteral("reset")});
    ASSERT_TRUE(sim.WaitForRequests(1, 10000));
    const int served = sim.RequestCount();

    const Result givesUp = Cli({QStringLiteral("identify"), QStringLiteral("--wait"), QStringLiteral("0")});
    EXPECT_EQ(givesUp.status, 1);
    EXPECT_TRUE(givesUp.err.contains(QStringLiteral("The cable is busy: another copy of the program is using it.")))
        << givesUp.err.toStdString();
    EXPECT_EQ(sim.RequestCount(), served);

    const Result waits = Cli({QStringLiteral("identify")});
    EXPECT_EQ(waits.status, 0) << waits.err.toStdString();
    EXPECT_TRUE(waits.err.contains(QStringLiteral("waiting up to 30 s")));
    const Result first = Finish(reset, clock);
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    // The identify ran after the reset's restart wait.
    const QList<SimLogEntry> log = sim.Log();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log.first().kind, SimRequestKind::Reset);
    EXPECT_GE(log[1].elapsedMs - log.first().elapsedMs, 1900);
}

// The backups of `read` and `write`, listed by `backups`.
TEST_F(TransferCommandsTest, ReadAndWriteKeepBackupsThatBackupsListsNewestFirst)
{
    const QString profile = ReadProfile();
    const Result first = Cli({QStringLiteral("backups")});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    const QStringList firstLines = first.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(firstLines.size(), 1) << first.out.toStdString();
    const QStringList fields = firstLines[0].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 5);
    const QString serial = fields[0];
    EXPECT_EQ(fields[1], QStringLiteral("ZUD51610"));
    EXPECT_TRUE(fields[3].startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/tarncps/backups/") + serial));
    EXPECT_TRUE(QFileInfo::exists(fields[3]) && QFileInfo::exists(fields[4]));

    struct Step
    {
        QStringList command;
        int backups; // listed afterwards
        bool verified;
    };
    const Step steps[] = {
        {{QStringLiteral("read"), QStringLiteral("-o"), Path(QStringLiteral("again.ra9")), QStringLiteral("--no-backup")},
         1, false},
        {{QStringLiteral("write"), profile}, 2, true},
        {{QStringLiteral("write"), profile, QStringLiteral("--no-backup"), QStringLiteral("--no-verify")}, 2, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.command.join(QLatin1Char(' ')).toStdString());
        sim.ClearLog();
        const Result run = Cli(step.command);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.err.contains(QStringLiteral("Verifying what was written ...")), step.verified);
        const Result listed = Cli({QStringLiteral("backups"), QStringLiteral("--serial"), serial});
        EXPECT_EQ(listed.out.count(QLatin1Char('\n')), step.backups) << listed.out.toStdString();
        // The newest first: the one just made heads the list.
        if (run.err.contains(QStringLiteral("Backup kept: "))) {
            const QString kept = run.err.section(QStringLiteral("Backup kept: "), 1).section(QLatin1Char('\n'), 0, 0);
            EXPECT_EQ(listed.out.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\t'), 3, 3), kept);
        }
    }
    const Result other = Cli({QStringLiteral("backups"), QStringLiteral("--serial"), QStringLiteral("000AAA0000")});
    EXPECT_EQ(other.status, 0);
    EXPECT_TRUE(other.out.isEmpty());
}

// A radio that spoils what it stores: the write fails at the verify, names
// the record and the backup, and the command it names writes the radio back.
TEST_F(TransferCommandsTest, WriteThatDoesNotVerifyNamesTheRecordAndItsBackupWritesTheRadioBack)
{
    const QString profile = ReadProfile();
    // Once written, the radio holds the profile as a write packs it (a new
    // document names the unnamed channels): that is what the backup keeps.
    ASSERT_EQ(Cli({QStringLiteral("write"), profile, QStringLiteral("--no-backup")}).status, 0);
    const QByteArray before = sim.ReadMemory(kSettingsBlock, 410);
    SimFaults faults;
    faults.flipWrites = CSimTrigger::All();
    sim.SetFaults(faults);
    const Result write = Cli({QStringLiteral("write"), profile});
    EXPECT_EQ(write.status, 1);
    for (const char *part : {"Verify failed: settings record at radio address 0x10000 reads back",
                             "The radio may now hold a mix of old and new settings.", "Write Failed!"})
        EXPECT_TRUE(write.err.contains(QLatin1String(part))) << part << " in:\n" << write.err.toStdString();
    EXPECT_NE(sim.ReadMemory(kSettingsBlock, 410), before);

    const QString backup = write.err.section(QStringLiteral("Backup kept: "), 1).section(QLatin1Char('\n'), 0, 0);
    ASSERT_TRUE(backup.endsWith(QStringLiteral(".ra9"))) << write.err.toStdString();
    EXPECT_TRUE(write.err.contains(QStringLiteral("write it back with: tarncps-cli write '%1'").arg(backup)));
    sim.SetFaults({});
    const Result restore = Cli({QStringLiteral("write"), backup, QStringLiteral("--no-backup")});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    // Back as it was wherever the image owns the radio's bytes: the settings
    // record, the 16 channel records and the code words. (The radio's own
    // bytes beyond them are not in an image, so no backup can restore them.)
    const QByteArray after = sim.ReadMemory(kSettingsBlock, 410);
    for (int k = 0; k < 326; ++k)
        if (k < 36 + 14 * 16 || k >= 302) {
            EXPECT_EQ(quint8(after[k]), quint8(before[k])) << "settings block byte " << k;
        }
}

TEST_F(TransferCommandsTest, DiagnosticsHoldTheLastTransfersFrames)
{
    const QString trace = Path(QStringLiteral("identify.trace"));
    ASSERT_EQ(Cli({QStringLiteral("identify"), QStringLiteral("--trace"), trace}).status, 0);
    const QString log = Path(QStringLiteral("diagnostics.txt"));
    const Result run = Cli({QStringLiteral("diagnostics"), QStringLiteral("-o"), log});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QFile traceFile(trace);
    QFile logFile(log);
    ASSERT_TRUE(traceFile.open(QIODevice::ReadOnly) && logFile.open(QIODevice::ReadOnly));
    const QByteArray text = logFile.readAll();
    EXPECT_TRUE(text.contains("Program: tarncps-cli "));
    EXPECT_TRUE(text.contains("QX CPS Cable\t(programming cable)"));
    EXPECT_TRUE(text.endsWith(traceFile.readAll()));
}

TEST_F(TransferCommandsTest, WrongUsageExitsWithTwo)
{
    const QStringList cases[] = {
        {QStringLiteral("read")},
        {QStringLiteral("read"), QStringLiteral("-o"), Path(QStringLiteral("x.ra9")), QStringLiteral("extra")},
        {QStringLiteral("write")},
        {QStringLiteral("write"), QStringLiteral("a.ra9"), QStringLiteral("b.ra9")},
        {QStringLiteral("identify"), QStringLiteral("--wait"), QStringLiteral("soon")},
        {QStringLiteral("reset"), QStringLiteral("--bogus")},
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(Cli(arguments).status, 2);
    }
    EXPECT_EQ(sim.RequestCount(), 0);
}

TEST_F(TransferCommandsTest, NoCableNoTransfer)
{
    sim.Stop();
    const Result identify = Cli({QStringLiteral("identify")});
    EXPECT_EQ(identify.status, 1);
    EXPECT_TRUE(identify.err.contains(QStringLiteral("No programming cable is attached.")));
}

// ---------------------------------------------------------------------------
// What other users and the terminal must not get

mode_t ModeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

// The radio's password (4711: 34 37 31 31) is in the identify's answer: the
// --trace file shows it as ** unless --trace-secrets asks for it.
TEST_F(TransferCommandsTest, TraceMasksThePasswordUnlessAskedToKeepIt)
{
    ASSERT_TRUE(sim.WithRadio([](CSimRadio &radio) { return radio.SetPassword("4711"); }));
    struct Case
    {
        const char *what;
        QStringList options;
        bool withPassword;
    };
    const Case cases[] = {{"masked", {}, false}, {"kept", {QStringLiteral("--trace-secrets")}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString trace = Path(QStringLiteral("identify-%1.trace").arg(QLatin1String(c.what)));
        const Result run = Cli(QStringList{QStringLiteral("identify"), QStringLiteral("--trace"), trace} + c.options);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        QFile file(trace);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_EQ(text.contains("01 00 09 34 37 31 31 "), c.withPassword) << text.toStdString();
        EXPECT_EQ(text.contains("01 00 09 ** ** ** ** "), !c.withPassword) << text.toStdString();
    }
    EXPECT_EQ(Cli({QStringLiteral("identify"), QStringLiteral("--trace-secrets")}).status, 2);
}

// A fresh user's data folder after a read, a write and a diagnostic log:
// every folder the program made 0700, every file in them 0600, the log 0600.
TEST_F(TransferCommandsTest, DataFolderIsPrivateAfterAReadAWriteAndADiagnosticLog)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_TRUE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    const QString profile = ReadProfile();
    ASSERT_EQ(Cli({QStringLiteral("write"), profile}).status, 0);
    const QString log = Path(QStringLiteral("diagnostics.txt"));
    ASSERT_EQ(Cli({QStringLiteral("diagnostics"), QStringLiteral("-o"), log}).status, 0);
    EXPECT_EQ(ModeOf(log), 0600u);

    int folders = 0;
    int files = 0;
    QDirIterator it(data + QStringLiteral("/tarncps"), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    EXPECT_EQ(ModeOf(data + QStringLiteral("/tarncps")), 0700u);
    while (it.hasNext()) {
        const QString path = it.next();
        const bool folder = it.fileInfo().isDir();
        (folder ? folders : files) += 1;
        EXPECT_EQ(ModeOf(path), folder ? 0700u : 0600u) << path.toStdString();
    }
    // backups, transfers and the radio's folder; two backups of two files,
    // last-prune, the traces of two identifies, a read and a write.
    EXPECT_EQ(folders, 3);
    EXPECT_GE(files, 9);
}

// A backup whose profile cannot be made is its image alone: that is the
// backup named.
TEST_F(TransferCommandsTest, BackupKeptNamesTheImageWhenNoProfileCouldBeMade)
{
    const QString serial =
        CRadioBackups::SafeName(QString::fromLatin1(sim.ReadMemory(SimRadioMap::kHeader, 10)));
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/tarncps/backups/") + serial;
    // Folders where the next seconds' profiles would go.
    const QDateTime start = QDateTime::currentDateTime();
    for (int second = 0; second < 30; ++second)
        ASSERT_TRUE(QDir().mkpath(folder + QLatin1Char('/') +
                                  start.addSecs(second).toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
                                  QStringLiteral(".ra9")));
    const Result read = Cli({QStringLiteral("read"), QStringLiteral("-o"), Path(QStringLiteral("radio.ra9"))});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    const QString kept = read.err.section(QStringLiteral("Backup kept: "), 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(kept.startsWith(folder + QLatin1Char('/'))) << read.err.toStdString();
    EXPECT_TRUE(kept.endsWith(QStringLiteral(".img"))) << read.err.toStdString();
    EXPECT_TRUE(QFileInfo(kept).isFile());
}

// File names in the backups folder and the model bytes a radio gave are
// printed escaped: a line break in a name does not forge a line of the
// listing, an escape character from a radio does not reach the terminal.
TEST_F(TransferCommandsTest, BackupsListingEscapesNamesAndTheRadiosBytes)
{
    VirtualCP image = TemplateImage(StagedInstallation() +
                                    QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display (ZUD51610).ra9"));
    image.SetModelCharacter(0, 0x1B);
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/tarncps/backups/AAA");
    WriteFile(folder + QStringLiteral("/2025-06-15_12-00-00\nAAA\tforged\tline.img"), image.Save());
    const Result listed = Cli({QStringLiteral("backups")});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    const QStringList lines = listed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << listed.out.toStdString();
    EXPECT_EQ(lines[0].split(QLatin1Char('\t')).size(), 5);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\\x1bUD51610"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("2025-06-15_12-00-00\\nAAA\\tforged\\tline.img")))
        << lines[0].toStdString();
    EXPECT_FALSE(listed.out.contains(QChar(0x1B)));
}

} // namespace

namespace {

// Every read and write lands in the radio register; the register command
// lists it newest first, filtered, and as CSV.
TEST_F(TransferCommandsTest, ReadsAndWritesAreRecordedAndTheRegisterCommandListsThem)
{
    sim.WriteMemory(SimRadioMap::kHeader, QByteArray("777ABC0007"));
    const QString profile = ReadProfile(QStringLiteral("bench.ra9"));
    const Result write = Cli({QStringLiteral("write"), profile});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();

    const Result all = Cli({QStringLiteral("register")});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    const QStringList lines = all.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << all.out.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\t777ABC0007\tZUD51610\tR17\twrite\tsucceeded\tbench.ra9\t")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\t777ABC0007\tZUD51610\tR17\tread\tsucceeded\t\t")))
        << lines[1].toStdString();

    const Result other = Cli({QStringLiteral("register"), QStringLiteral("--serial"), QStringLiteral("OTHER")});
    EXPECT_EQ(other.status, 0);
    EXPECT_TRUE(other.out.isEmpty()) << other.out.toStdString();
    EXPECT_TRUE(other.err.contains(QStringLiteral("No records"))) << other.err.toStdString();

    const Result csv = Cli({QStringLiteral("register"), QStringLiteral("--serial"), QStringLiteral("777ABC0007"),
                            QStringLiteral("--since"), QDate::currentDate().addDays(-1).toString(Qt::ISODate),
                            QStringLiteral("--csv")});
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    const QStringList rows = csv.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << csv.out.toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("time,serial,model,")));
    EXPECT_TRUE(rows[1].contains(QStringLiteral(",777ABC0007,ZUD51610,R17,"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].contains(QStringLiteral(",write,bench.ra9,"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].contains(QStringLiteral(",read,,"))) << rows[2].toStdString();

    const Result later = Cli({QStringLiteral("register"), QStringLiteral("--since"), QStringLiteral("2999-01-01")});
    EXPECT_EQ(later.status, 0);
    EXPECT_TRUE(later.out.isEmpty());
    const Result wrong = Cli({QStringLiteral("register"), QStringLiteral("--since"), QStringLiteral("yesterday")});
    EXPECT_EQ(wrong.status, 2);
}

} // namespace

namespace {

QStringList FleetWrites()
{
    QStringList written;
    for (const RegisterRecord &record : CRadioRegister().List({}))
        if (record.operation == QLatin1String("fleet write"))
            written.prepend(record.serial + QLatin1Char(' ') + record.result);
    return written;
}

// Forty radios in a row, the twentieth refusing every write: one line each,
// the run goes on after the failure, every radio lands in the register, and
// the exit status says that not all succeeded.
TEST_F(TransferCommandsTest, FleetWriteProgramsFortyRadiosInARowAndGoesOnAfterAFailingOne)
{
    constexpr int kRadios = 40;
    constexpr int kFailing = 20;
    const QString profile = ReadProfile(QStringLiteral("fleet.ra9"));
    SimRadioLine line;
    QStringList expected;
    for (int i = 1; i <= kRadios; ++i) {
        line.serials << QStringLiteral("100ABC0%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        expected << QStringLiteral("100ABC0%1 %2").arg(i, 3, 10, QLatin1Char('0')).arg(i == kFailing ? "failed" : "succeeded");
    }
    line.failing << QStringLiteral("100ABC0%1").arg(kFailing, 3, 10, QLatin1Char('0')).toLatin1();
    sim.SetRadioLine(line);

    // The radios go at their own pace: about two seconds each.
    const Result fleet = Cli({QStringLiteral("fleet"), QStringLiteral("write"), profile, QStringLiteral("--count"),
                              QString::number(kRadios)},
                             270000);
    EXPECT_EQ(fleet.status, 1) << fleet.err.toStdString();
    const QStringList lines = fleet.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kRadios) << fleet.out.toStdString() << fleet.err.toStdString();
    QStringList told;
    for (const QString &text : lines) {
        const QStringList fields = text.split(QLatin1Char('\t'));
        ASSERT_GE(fields.size(), 6) << text.toStdString();
        EXPECT_EQ(fields[2], QStringLiteral("ZUD51610"));
        told << fields[1] + QLatin1Char(' ') + fields[4];
    }
    EXPECT_EQ(told, expected);
    EXPECT_TRUE(lines[kFailing - 1].contains(QStringLiteral("Error: "))) << lines[kFailing - 1].toStdString();
    EXPECT_TRUE(fleet.err.contains(QStringLiteral("Attach the next radio")));
    EXPECT_TRUE(fleet.err.contains(QStringLiteral("Done: remove the radio 100ABC0001.")));
    EXPECT_TRUE(fleet.err.contains(QStringLiteral("39 radios written, 1 failed.")));
    EXPECT_EQ(FleetWrites(), expected);
}

// Ctrl+C: the radio being written is finished and told, then the run ends;
// with every radio written successfully the exit status is 0.
TEST_F(TransferCommandsTest, FleetWriteInterruptedFinishesTheRadioBeingWrittenFirst)
{
    const QString profile = ReadProfile(QStringLiteral("fleet.ra9"));
    sim.SetRadioLine({{"200ABC0001", "200ABC0002", "200ABC0003", "200ABC0004", "200ABC0005", "200ABC0006"}, 0, {}});
    QElapsedTimer clock;
    clock.start();
    QProcess *process = Start({QStringLiteral("fleet"), QStringLiteral("write"), profile});
    ASSERT_TRUE(process->waitForStarted());
    // Interrupted while the second radio is being written.
    QString err;
    while (!err.contains(QStringLiteral("Writing radio 200ABC0002")) && process->state() == QProcess::Running) {
        process->waitForReadyRead(200);
        err += QString::fromUtf8(process->readAllStandardError());
    }
    ::kill(pid_t(process->processId()), SIGINT);
    Result result = Finish(process, clock);
    result.err.prepend(err);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.out.toStdString() << result.err.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2\t200ABC0002\t"))) << lines[1].toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("Interrupted: the radio being written is finished first")))
        << result.err.toStdString();
    EXPECT_EQ(FleetWrites(), (QStringList{QStringLiteral("200ABC0001 succeeded"), QStringLiteral("200ABC0002 succeeded")}));
    EXPECT_EQ(sim.RadioOnCable(), QByteArray("200ABC0003")) << "the third radio was never touched";
}

} // namespace

namespace {

// The register on a PostgreSQL server of the test's own: the transfers go on
// while the server is stopped (their records wait in the bench's file and
// `register` lists those, saying why), and once it runs again the next
// command sends them, once.
TEST_F(TransferCommandsTest, TransfersWhileTheRegistersServerIsDownAreSentOnceItIsBack)
{
    const QString programs = ServerPrograms();
    if (programs.isEmpty())
        GTEST_SKIP() << "The PostgreSQL server programs (initdb, pg_ctl under /usr/lib/postgresql/*/bin) are not "
                        "installed: install the package postgresql to test the register on a server.";
    PostgresServer server(programs);
    QString error;
    ASSERT_TRUE(server.Make(&error) && server.Start(&error)) << error.toStdString();
    const QByteArray old = qgetenv("TARNCPS_REGISTER");
    qputenv("TARNCPS_REGISTER", server.Uri().toUtf8());
    const auto serverSerials = [] {
        QStringList serials;
        for (const RegisterRecord &record : CRadioRegister().List({}))
            serials << record.serial + QLatin1Char(' ') + record.operation;
        return serials;
    };

    sim.WriteMemory(SimRadioMap::kHeader, QByteArray("500ABC0001"));
    ReadProfile(QStringLiteral("before.ra9"));
    EXPECT_EQ(serverSerials(), QStringList{"500ABC0001 read"});

    ASSERT_TRUE(server.Stop(&error)) << error.toStdString();
    const QString profile = ReadProfile(QStringLiteral("offline.ra9"));
    const Result write = Cli({QStringLiteral("write"), profile});
    EXPECT_EQ(write.status, 0) << "the write goes on without the server: " << write.err.toStdString();
    const Result listed = Cli({QStringLiteral("register")});
    EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.err.contains(QStringLiteral("cannot be reached"))) << listed.err.toStdString();
    EXPECT_EQ(listed.out.count(QLatin1Char('\n')), 3) << "the bench's own records: " << listed.out.toStdString();

    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    const Result back = Cli({QStringLiteral("register")});
    EXPECT_EQ(back.status, 0) << back.err.toStdString();
    EXPECT_FALSE(back.err.contains(QStringLiteral("cannot be reached"))) << back.err.toStdString();
    EXPECT_EQ(serverSerials(), (QStringList{"500ABC0001 write", "500ABC0001 read", "500ABC0001 read"}));
    // Listed again: nothing sent twice.
    EXPECT_EQ(Cli({QStringLiteral("register")}).out, back.out);
    EXPECT_EQ(serverSerials().size(), 3);

    if (old.isNull())
        qunsetenv("TARNCPS_REGISTER");
    else
        qputenv("TARNCPS_REGISTER", old);
}

} // namespace
