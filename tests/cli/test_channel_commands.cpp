// tarncps-cli channels export / import and diff against the simulated radio:
// a channel plan edited as a dealer edits a spreadsheet goes into a profile,
// into the radio and back out unchanged; a refused list writes nothing; and
// the comparison of two profiles lists exactly what was edited.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "model/ChannelCsv.h"
#include "model/ProfileImage.h"
#include "model/RadioDataModel.h"
#include "settings/TextFile.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "support/SimulatedRadio.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ChannelCommandsTest : public SimulatedRadioTest
{
protected:
    struct Result
    {
        int status = -1;
        QString out;
        QString err;
    };

    void SetUp() override
    {
        m_config.InstallMachineLevel(StagedInstallation());
        // The machine-level configuration is installed before the base class runs its own set-up.
        SimulatedRadioTest::SetUp();
    }

    // Each call starts a new CLI process with the system environment plus TARNCPS_VIRTUAL_CABLES
    // set to the base fixture's Folder(). It waits up to 60 seconds and returns the exit code and
    // both outputs decoded as UTF-8. A timeout fails the check but still returns a result.
    Result Cli(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARNCPS_VIRTUAL_CABLES"), Folder());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TARN_CLI_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString Path(const QString &name) const { return m_files.filePath(name); }

    static QString Contents(const QString &path)
    {
        QFile file(path);
        // Returns an empty string when the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    static void Write(const QString &path, const QString &text)
    {
        QFile file(path);
        // Truncate clears the old contents, so a shorter text leaves no tail from the file's
        // earlier contents. Because ASSERT_TRUE sits in a void function, a failure ends only this
        // helper, not the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // The radio on the cable read into a profile file.
    QString ReadRadio(const QString &name)
    {
        const Result read = Cli({QStringLiteral("read"), QStringLiteral("-o"), Path(name)});
        EXPECT_EQ(read.status, 0) << read.err.toStdString();
        // The path is returned even when the read fails, so a failed read shows up twice: here,
        // and again when the missing file is used.
        return Path(name);
    }

    // The radio holding what a write of the 16-channel display template
    // gives it (20 of 32 frequencies used), firmware R17.
    static QString TemplatePath()
    {
        return StagedInstallation() + QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display (ZUD51610).ra9");
    }

    void LoadTemplateIntoRadio()
    {
        QString text;
        ASSERT_TRUE(LoadTextFile(TemplatePath(), text));
        CRadioDataModel model;
        ASSERT_TRUE(model.LoadProfile(text, false));
        CRadioIdentity identity;
        identity.codeplugVersion = 3;
        VirtualCP image;
        // The model loaded from the template is turned into a radio image using the identity set
        // above.
        GetVirtualCPData(model, image, identity);
        image.Set(VirtualCP::kFirmwarePhase, quint8('R'));
        image.SetCharacter(VirtualCP::kFirmwareVersion, quint8('1'));
        image.SetCharacter(VirtualCP::kFirmwareRevision, quint8('7'));
        // Only after the firmware fields are set is the image handed to the simulated radio, so
        // reads see the template's data with firmware R17.
        sim.WithRadio([&](CSimRadio &radio) { radio.LoadImage(image); });
    }

    ScopedConfig m_config;
    QTemporaryDir m_files;
};

// A channel list as rows of cells (the cells of these tests hold no commas).
QList<QStringList> Rows(const QString &text)
{
    QList<QStringList> rows;
    // Splitting on CRLF with SkipEmptyParts drops the empty piece after the last line, so a list
    // of a heading row and 16 channels gives 17 rows.
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows << line.split(QLatin1Char(','));
    return rows;
}

QString Text(const QList<QStringList> &rows)
{
    QString text;
    // Ends every row, the last one included, with CRLF, so Text(Rows(t)) gives back t for any list
    // these tests use.
    for (const QStringList &row : rows)
        text += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    return text;
}

void Set(QList<QStringList> &rows, int channel, const char *heading, const QString &value)
{
    // Row 0 holds the headings, so the column is looked up there and channel n is row n + 1. For
    // example, Set(rows, 2, "Name", ...) edits row 3, which the diff calls CH03.
    const qsizetype column = rows.front().indexOf(QLatin1String(heading));
    // Because ASSERT_GE sits in a void function, an unknown heading ends only this call, and the
    // test goes on.
    ASSERT_GE(column, 0) << heading;
    rows[channel + 1][column] = value;
}

TEST_F(ChannelCommandsTest, AnEditedPlanGoesIntoTheRadioAndComesBackAsEdited)
{
    // A profile read from a radio fills every slot of its frequency table;
    // the template leaves room for a new frequency.
    LoadTemplateIntoRadio();
    // The radio is read before any edit, so it can be compared at the end with the radio after the
    // write.
    const QString radio = ReadRadio(QStringLiteral("radio.ra9"));
    const QString profile = Path(QStringLiteral("profile.ra9"));
    ASSERT_TRUE(QFile::copy(TemplatePath(), profile));

    const QString plan = Path(QStringLiteral("plan.csv"));
    const Result exported =
        Cli({QStringLiteral("channels"), QStringLiteral("export"), profile, QStringLiteral("-o"), plan});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    // The exported plan may be read only by its owner; neither group nor others have read
    // permission.
    EXPECT_EQ(QFileInfo(plan).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    QList<QStringList> rows = Rows(Contents(plan));
    // One heading row plus the template's 16 channels.
    ASSERT_EQ(rows.size(), 17);
    // The channel numbers are zero-based: 2 is CH03, 1 is CH02, 3 is CH04 and 4 is CH05, as in the
    // expected diff below.
    Set(rows, 2, "Name", QStringLiteral("OFFICE"));
    Set(rows, 1, "Receive Frequency (MHz)", QStringLiteral("463.000000"));
    Set(rows, 1, "Transmit Frequency (MHz)", QStringLiteral("463.000000"));
    Set(rows, 3, "Receive PL/DPL Code", QStringLiteral("67.0 Hz"));
    Set(rows, 3, "Transmit PL/DPL Code", QStringLiteral("023 Inverted"));
    Set(rows, 4, "Disable Channel", QStringLiteral("Yes"));
    Write(plan, Text(rows));

    const QString edited = Path(QStringLiteral("edited.ra9"));
    const Result imported = Cli({QStringLiteral("channels"), QStringLiteral("import"), profile, plan,
                                 QStringLiteral("-o"), edited});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();

    // The comparison lists the edits and nothing else.
    const QStringList edits = {
        QStringLiteral("CH02 (2) Receive Frequency (MHz): 461.050000 → 463.000000"),
        QStringLiteral("CH02 (2) Transmit Frequency (MHz): 461.050000 → 463.000000"),
        QStringLiteral("CH03 (3) Name: CH03 → OFFICE"),
        QStringLiteral("CH04 (4) Receive PL/DPL Code: (empty) → 67.0 Hz"),
        QStringLiteral("CH04 (4) Transmit PL/DPL Code: (empty) → 023 Inverted"),
        QStringLiteral("CH05 (5) Disable Channel: No → Yes"),
    };
    const Result diff = Cli({QStringLiteral("diff"), profile, edited});
    // diff exits with 1 when the profiles differ.
    EXPECT_EQ(diff.status, 1) << diff.err.toStdString();
    // The new 463 MHz frequency takes the first free slot, 21, after the template's 20 used
    // frequencies. That slot's line comes first, followed by the channel edits in channel order.
    EXPECT_EQ(diff.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList{QStringLiteral("RF Frequency 21: — → 463.000000")} + edits)
        << diff.out.toStdString();

    const Result write = Cli({QStringLiteral("write"), edited});
    ASSERT_EQ(write.status, 0) << write.err.toStdString();
    const QString back = ReadRadio(QStringLiteral("back.ra9"));
    // Without -o, the export goes to standard output, so it can be compared directly with the text
    // that was imported.
    const Result again = Cli({QStringLiteral("channels"), QStringLiteral("export"), back});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, Text(rows));

    // The radio as it was read before, against the radio now.
    const Result radioDiff = Cli({QStringLiteral("diff"), radio, QStringLiteral("--radio")});
    EXPECT_EQ(radioDiff.status, 1) << radioDiff.err.toStdString();
    // Each edit need only appear among the lines, because the radio read before the write may
    // differ from the edited profile in more than these edits.
    for (const QString &edit : edits)
        EXPECT_TRUE(radioDiff.out.contains(edit + QLatin1Char('\n'))) << edit.toStdString() << " in\n"
                                                                      << radioDiff.out.toStdString();
    const Result same = Cli({QStringLiteral("diff"), back, QStringLiteral("--radio")});
    // A profile read from the radio just after the write must match the radio exactly: exit 0 and
    // no output.
    EXPECT_EQ(same.status, 0) << same.out.toStdString() << same.err.toStdString();
    EXPECT_TRUE(same.out.isEmpty());
}

TEST_F(ChannelCommandsTest, ARefusedListWritesNothingAndSaysWhereAndWhy)
{
    // No template is loaded here, so this reads the simulated radio as the base fixture set it up.
    const QString radio = ReadRadio(QStringLiteral("radio.ra9"));
    const Result exported = Cli({QStringLiteral("channels"), QStringLiteral("export"), radio});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    QList<QStringList> rows = Rows(exported.out);
    // A valid edit is placed before the bad one, so the whole list must be refused, not just the
    // bad cell.
    Set(rows, 0, "Receive Frequency (MHz)", QStringLiteral("151.500000"));
    Set(rows, 2, "Receive PL/DPL Code", QStringLiteral("68.0 Hz"));
    const QString plan = Path(QStringLiteral("plan.csv"));
    Write(plan, Text(rows));
    const QString edited = Path(QStringLiteral("edited.ra9"));
    const Result imported = Cli({QStringLiteral("channels"), QStringLiteral("import"), radio, plan,
                                 QStringLiteral("-o"), edited});
    EXPECT_EQ(imported.status, 1);
    EXPECT_FALSE(QFile::exists(edited));
    EXPECT_TRUE(imported.err.contains(LoadString(Msg::ChannelListNothingImported))) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains(
        QStringLiteral("Row 4, column 8 (Receive PL/DPL Code): \"68.0 Hz\" is no PL/DPL code")))
        << imported.err.toStdString();
}

TEST_F(ChannelCommandsTest, AListThatIsNoPlainFileIsNotRead)
{
    const QString radio = ReadRadio(QStringLiteral("radio.ra9"));
    const QString plan = Path(QStringLiteral("plan.csv"));
    Write(plan, QStringLiteral("Name\r\nA\r\n"));
    const QString link = Path(QStringLiteral("link.csv"));
    // On Unix, QFile::link makes a symbolic link. The link points to a valid plan, so only its
    // being a link can cause the refusal.
    ASSERT_TRUE(QFile::link(plan, link));
    const Result imported = Cli({QStringLiteral("channels"), QStringLiteral("import"), radio, link,
                                 QStringLiteral("-o"), Path(QStringLiteral("out.ra9"))});
    EXPECT_EQ(imported.status, 1);
    EXPECT_TRUE(imported.err.contains(QStringLiteral("is not a regular file"))) << imported.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.ra9"))));
}

TEST_F(ChannelCommandsTest, DiffAnswersTwoOnTrouble)
{
    // A profile that does not exist gives 2, not the 1 that means the profiles differ.
    const Result missing = Cli({QStringLiteral("diff"), Path(QStringLiteral("none.ra9")), Path(QStringLiteral("b.ra9"))});
    EXPECT_EQ(missing.status, 2);
    // One profile without --radio is a usage error, which also gives 2.
    const Result usage = Cli({QStringLiteral("diff"), Path(QStringLiteral("none.ra9"))});
    EXPECT_EQ(usage.status, 2);
}

} // namespace
