// tarncps-cli validate, to-image and report over many profiles in one
// process: one line per file, a summary, exit 1 when any failed, and a file
// that fails never changes what the next one gets.

#include "support/CliRunner.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray Contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as a marker text, so a failure message shows that text
    // instead of empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be opened)");
}

QString Template(const char *name)
{
    // Unlike the names used in the window tests, callers here pass the name with its extension.
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name);
}

class BatchCommands : public ::testing::Test
{
protected:
    void SetUp() override { config.InstallMachineLevel(StagedInstallation()); }

    // The handheld fixture with one text replaced, under a name of its own.
    QString Edited(const QString &name, const QString &from, const QString &to)
    {
        // QByteArray::replace changes every occurrence of the text, and the check before it makes
        // a missing text fail loudly. Without that check, the file would be written unchanged and
        // would still validate.
        QByteArray text = Contents(QStringLiteral(TARN_TESTDATA_DIR "/profile_v1_handheld.xml"));
        EXPECT_TRUE(text.contains(from.toUtf8())) << from.toStdString();
        return WriteFile(dir.filePath(name), text.replace(from.toUtf8(), to.toUtf8()));
    }

    // SkipEmptyParts drops the empty piece after the final newline, so "a: OK\n1 passed, 0
    // failed\n" gives two lines.
    static QStringList Lines(const QString &out) { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    ScopedConfig config;
    // Every file a test writes goes into this temporary folder, which QTemporaryDir deletes when
    // the fixture is destroyed, so tests never see each other's files.
    QTemporaryDir dir;
};

// Good profiles between bad ones of every kind: each bad one is named with
// its reason, each good one after it still passes.
TEST_F(BatchCommands, ValidateReportsEveryFileAndSummarises)
{
    const QString rotary = Template("ZR4400 VHF 4CH Rotary (ZVR40410).ra9");
    const QString display = Template("ZR4480 UHF 16CH Display (ZUD51610).ra9");
    // Raising one rx_code attribute to 300 breaks a maximum of 255, which the reason expected
    // below names by value and position.
    const QString violation = Edited(QStringLiteral("violation.xml"), QStringLiteral("rx_code=\"12\""), QStringLiteral("rx_code=\"300\""));
    const QString noFactory = Edited(QStringLiteral("no-factory.xml"), QStringLiteral("factory_setting"), QStringLiteral("works_setting"));
    const QString region = Edited(QStringLiteral("region.xml"), QStringLiteral("model=\"ZRR40410\""), QStringLiteral("model=\"ZRR40455\""));
    // Only a name in the temporary folder; nothing is ever written there.
    const QString missing = dir.filePath(QStringLiteral("missing.ra9"));
    const QString notXml = WriteFile(dir.filePath(QStringLiteral("not-xml.ra9")), "this is no profile");

    // The rotary template comes last as well, after every kind of failure, so that an error left
    // over from an earlier file would show as a failure of a known good profile.
    const CliRun run = RunCli({QStringLiteral("validate"), violation, rotary, noFactory, display, region, missing, notXml, rotary});
    EXPECT_EQ(run.status, 1) << qPrintable(run.err);
    const QStringList lines = Lines(run.out);
    // Nine lines: one for each of the eight files, plus the summary.
    ASSERT_EQ(lines.size(), 9) << qPrintable(run.out);
    // A "says" of OK must match exactly. Any other value only has to appear in a reason that is
    // neither OK nor empty. The empty one for the non-XML file matches any such reason, since
    // QString::contains accepts an empty string.
    const struct
    {
        QString file;
        QString says;
    } expected[] = {
        {violation, QStringLiteral("The value '300' is greater than the maximum value allowed ('255'). (line 12, position 30)")},
        {rotary, QStringLiteral("OK")},
        {noFactory, QStringLiteral("factory_setting")},
        {display, QStringLiteral("OK")},
        {region, QStringLiteral("region")},
        {missing, QStringLiteral("missing.ra9")},
        {notXml, QString()},
        {rotary, QStringLiteral("OK")},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(lines[i].startsWith(expected[i].file + QStringLiteral(": "))) << qPrintable(lines[i]);
        // Skips the file name and the two characters of ": ", leaving only the verdict.
        const QString said = lines[i].mid(expected[i].file.size() + 2);
        if (expected[i].says == QLatin1String("OK"))
            EXPECT_EQ(said, QStringLiteral("OK"));
        else
            EXPECT_TRUE(said != QLatin1String("OK") && !said.isEmpty() && said.contains(expected[i].says)) << qPrintable(said);
    }
    // The three passes are the rotary template twice and the display template once; the other five
    // files fail.
    EXPECT_EQ(lines[8], QStringLiteral("3 passed, 5 failed"));
    // The traces of the failures go to standard error, named by file.
    EXPECT_TRUE(run.err.contains(violation + QStringLiteral(": (CRadioDataModel::LoadProfile"))) << qPrintable(run.err);
    // A file that passed must leave no line of its own on standard error.
    EXPECT_FALSE(run.err.contains(rotary + QStringLiteral(":"))) << qPrintable(run.err);
}

TEST_F(BatchCommands, ValidateOfGoodProfilesExitsWithZero)
{
    QStringList files;
    for (const QString &name : QDir(StagedInstallation() + QStringLiteral("/profiletemplate")).entryList({QStringLiteral("*.ra9")}))
        files << StagedInstallation() + QStringLiteral("/profiletemplate/") + name;
    // At least two templates, so that the run really is a batch.
    ASSERT_GE(files.size(), 2);
    const CliRun run = RunCli(QStringList{QStringLiteral("validate")} + files);
    EXPECT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    // One line per template plus the summary, and the summary counts every template as passed.
    EXPECT_EQ(Lines(run.out).size(), files.size() + 1);
    EXPECT_EQ(Lines(run.out).last(), QStringLiteral("%1 passed, 0 failed").arg(files.size()));
}

// The images of a batch are those the same profiles give one at a time, in
// a folder made for them that only the user may read; a failed file writes
// nothing.
TEST_F(BatchCommands, ToImageWritesEachProfilesImageIntoTheFolder)
{
    const QString rotary = Template("ZR4400 VHF 4CH Rotary (ZVR40410).ra9");
    const QString display = Template("ZR4480 UHF 16CH Display (ZUD51610).ra9");
    const QString violation = Edited(QStringLiteral("violation.xml"), QStringLiteral("rx_code=\"12\""), QStringLiteral("rx_code=\"300\""));
    const QString folder = dir.filePath(QStringLiteral("images"));

    // The failing profile sits between two good ones, so a failure must not keep the next file
    // from being written.
    const CliRun run = RunCli({QStringLiteral("to-image"), rotary, violation, display, QStringLiteral("--output-dir"), folder});
    EXPECT_EQ(run.status, 1) << qPrintable(run.err);
    EXPECT_EQ(Lines(run.out).last(), QStringLiteral("2 passed, 1 failed"));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    // Only the permission bits are compared: 0700 gives the owner read, write and search and gives
    // nothing to group or others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // Sorted by name, the folder must hold exactly the two good images. Each is named after its
    // profile's complete base name with ".img", and the failed profile leaves no file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("ZR4400 VHF 4CH Rotary (ZVR40410).img"), QStringLiteral("ZR4480 UHF 16CH Display (ZUD51610).img")}));

    for (const QString &profile : {rotary, display}) {
        SCOPED_TRACE(profile.toStdString());
        const QString single = dir.filePath(QStringLiteral("single.img"));
        ASSERT_EQ(RunCli({QStringLiteral("to-image"), profile, QStringLiteral("-o"), single}).status, 0);
        // completeBaseName strips only the last suffix, so "ZR4400 VHF 4CH Rotary (ZVR40410).ra9"
        // gives "ZR4400 VHF 4CH Rotary (ZVR40410)".
        const QByteArray batch = Contents(folder + QLatin1Char('/') + QFileInfo(profile).completeBaseName() + QStringLiteral(".img"));
        // The fixed size keeps the comparison below from passing when both runs produce the same
        // wrong output, such as two empty files.
        EXPECT_EQ(batch.size(), 2148);
        EXPECT_EQ(batch, Contents(single));
    }
}

// Two profiles of one name from different folders would both go to
// NAME.img: the first is kept, the second fails and says why.
TEST_F(BatchCommands, ToImageNeverReplacesTheOutputOfAnEarlierFile)
{
    const QString first = WriteFile(dir.filePath(QStringLiteral("a/customer.ra9")), Contents(Template("ZR4400 VHF 4CH Rotary (ZVR40410).ra9")));
    // Both files are named customer.ra9 but hold different templates, so whatever ends up in
    // customer.img shows which file wrote it.
    const QString second = WriteFile(dir.filePath(QStringLiteral("b/customer.ra9")), Contents(Template("ZR4480 UHF 16CH Display (ZUD51610).ra9")));
    const QString folder = dir.filePath(QStringLiteral("images"));
    const CliRun run = RunCli({QStringLiteral("to-image"), first, second, QStringLiteral("--output-dir"), folder});
    EXPECT_EQ(run.status, 1);
    const QStringList lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3) << qPrintable(run.out);
    EXPECT_EQ(lines[0], first + QStringLiteral(": OK"));
    // The second file's line must be a failure that names the earlier file as its reason.
    EXPECT_TRUE(lines[1].startsWith(second + QStringLiteral(": ")) && lines[1].contains(QStringLiteral("earlier file")))
        << qPrintable(lines[1]);

    const QString single = dir.filePath(QStringLiteral("single.img"));
    ASSERT_EQ(RunCli({QStringLiteral("to-image"), first, QStringLiteral("-o"), single}).status, 0);
    // The kept image equals the first profile's image made on its own, so the second file neither
    // replaced it nor changed it.
    EXPECT_EQ(Contents(folder + QStringLiteral("/customer.img")), Contents(single));
}

TEST_F(BatchCommands, ReportWritesOneReportPerProfile)
{
    // A user setting is written before any run, so the batch run and the single runs all read the
    // same settings.
    config.WriteUser(QStringLiteral("Language/English/DealerInfoLeft"), QStringLiteral("Radio Shop"));
    const QString rotary = Template("ZR4400 VHF 4CH Rotary (ZVR40410).ra9");
    const QString display = Template("ZR4480 UHF 16CH Display (ZUD51610).ra9");
    const QString folder = dir.filePath(QStringLiteral("reports"));
    const CliRun run = RunCli({QStringLiteral("report"), rotary, display, QStringLiteral("--detailed"), QStringLiteral("--output-dir"), folder});
    ASSERT_EQ(run.status, 0) << qPrintable(run.out + run.err);
    EXPECT_EQ(Lines(run.out).last(), QStringLiteral("2 passed, 0 failed"));
    QList<QByteArray> reports;
    for (const QString &profile : {rotary, display}) {
        SCOPED_TRACE(profile.toStdString());
        const QString single = dir.filePath(QStringLiteral("single.htm"));
        ASSERT_EQ(RunCli({QStringLiteral("report"), profile, QStringLiteral("--detailed"), QStringLiteral("-o"), single}).status, 0);
        reports << Contents(folder + QLatin1Char('/') + QFileInfo(profile).completeBaseName() + QStringLiteral(".htm"));
        // More than 1000 bytes, so that two empty or nearly empty reports cannot pass the equality
        // check below.
        EXPECT_GT(reports.last().size(), 1000);
        EXPECT_EQ(reports.last(), Contents(single));
    }
    // Different profiles must give different reports, which shows each report was made from its
    // own profile.
    EXPECT_NE(reports[0], reports[1]) << "each profile has its own report";
}

TEST_F(BatchCommands, WrongUsageExitsWithTwoAndWritesNothing)
{
    const QString profile = Template("ZR4400 VHF 4CH Rotary (ZVR40410).ra9");
    const QString out = dir.filePath(QStringLiteral("out"));
    // Each case is a wrong combination: -o with two profiles; -o together with --output-dir;
    // --output-dir with no profile; a report of two profiles to one file; an extra --pdf; and
    // --output-dir for validate, which writes no files.
    const QStringList cases[] = {
        {QStringLiteral("to-image"), profile, profile, QStringLiteral("-o"), out},
        {QStringLiteral("to-image"), profile, QStringLiteral("-o"), out, QStringLiteral("--output-dir"), out},
        {QStringLiteral("to-image"), QStringLiteral("--output-dir"), out},
        {QStringLiteral("report"), profile, profile, QStringLiteral("--detailed"), QStringLiteral("-o"), out},
        {QStringLiteral("report"), profile, QStringLiteral("--detailed"), QStringLiteral("-o"), out, QStringLiteral("--pdf")},
        {QStringLiteral("validate"), profile, QStringLiteral("--output-dir"), out},
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(run.err);
        EXPECT_TRUE(run.out.isEmpty());
        // The output path must not exist afterwards, whether as a file or as a folder, so a usage
        // error is caught before anything is written.
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

} // namespace
