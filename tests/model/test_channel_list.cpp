// Channel lists in and out of an open profile: what an export writes, the
// edits a dealer makes in a spreadsheet going in through the rule script and
// the channel rules as one step to undo, and every kind of refusal leaving
// the profile untouched with the row and column it names.

#include "model/ChannelCsv.h"
#include "model/ChannelTable.h"
#include "model/ProfileDocument.h"
#include "model/RadioDataModel.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "settings/XmlDocument.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// 16 channels: CH01-CH12 in talkaround on the first 12 of 20 frequencies
// (461.025 MHz on in steps of 25 kHz; CH12 with code 60, DPL 143), RPT1-RPT4
// through repeaters, receiving on 463.5125-463.5875 MHz and transmitting on
// 468.5125-468.5875 MHz (entries 12-15 and 16-19). Band 400-470 MHz, room for
// 32 frequencies; every entry 12.5 kHz and high power by default, selectable.
const char *const kDisplay = "ZR4480 UHF 16CH Display (ZUD51610)";

// Builds the path of a profile template in the staged installation from the model text, so
// kDisplay gives ".../profiletemplate/ZR4480 UHF 16CH Display (ZUD51610).ra9".
QString Template(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

// A channel list as rows of cells, for editing as a dealer would in a
// spreadsheet (the cells of these tests hold no commas or quotes).
struct Sheet
{
    // Row 0 holds the headings and row n + 1 holds channel n, which is why Cell adds one to the
    // channel.
    QList<QStringList> rows;

    // Splits only on CRLF and skips empty parts, so the break after the last line adds no empty
    // row. Fields are split at every comma, which holds only because these cells carry no commas
    // or quotes.
    explicit Sheet(const QString &text)
    {
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            rows << line.split(QLatin1Char(','));
    }
    // Finds a heading by its exact text in the first row.
    int Column(const char *heading) const { return int(rows.front().indexOf(QLatin1String(heading))); }
    // Returns a reference, so assigning to it edits the sheet in place before Text writes it out
    // again.
    QString &Cell(int channel, const char *heading) { return rows[channel + 1][Column(heading)]; }
    // Ends every row with CRLF, as the export does, so an unedited sheet gives back the export
    // text character for character; the comparison at the end of the undo test depends on this.
    QString Text() const
    {
        QString text;
        for (const QStringList &row : rows)
            text += row.join(QLatin1Char(',')) + QStringLiteral("\r\n");
        return text;
    }
};

class ChannelListTest : public ::testing::Test
{
protected:
    // The configuration is installed and the context is reset before the installation is loaded,
    // so each test reads it afresh. The profile is opened last, once all of that is in place.
    void SetUp() override
    {
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        Open();
    }

    // Resetting here keeps context changes made by one test, such as the decimal separator, out of
    // the next.
    void TearDown() override { CAppContext::Instance().Reset(); }

    // The template, with its text changed by `edit` first.
    void Open(const std::function<QString(QString)> &edit = {})
    {
        // If an ASSERT fails inside Open it returns only from Open; the failure still stops the
        // test once SetUp or the caller returns.
        QString text;
        ASSERT_TRUE(LoadTextFile(Template(kDisplay), text));
        if (edit)
            text = edit(text);
        // Every call writes the same profile.ra9 in the test's temporary folder, so reopening with
        // an edit replaces the profile opened in SetUp.
        const QString path = WriteFile(dir.filePath(QStringLiteral("profile.ra9")), text.toUtf8());
        // If opening fails, the texts captured by the prompt explain why.
        ASSERT_TRUE(doc.Open(path)) << qPrintable(prompt.texts.join(QLatin1Char('\n')));
        // Clears the prompts raised while opening, so later checks that prompt.texts is empty see
        // only what the import raised.
        prompt.texts.clear();
    }

    // The whole profile text, compared before and after an import to show that nothing was stored.
    QString Profile() { return doc.Model().ProfileText(); }
    // Positions are zero-based channel indexes, so the refusal row number of channel n in a file
    // is n + 2.
    QString Channel(int position, const char *attribute) const
    {
        return Xml::Attribute(doc.Channel(position).Node(), attribute);
    }
    // Frequencies are stored as whole hertz strings, for example 462.5625 MHz as "462562500".
    QString Frequency(int position) const { return Xml::Attribute(doc.Frequency(position).Node(), "freq"); }
    // The template holds 20 entries, so each frequency an import adds raises this count from 20.
    int FrequencyCount() const { return doc.Element(QStringLiteral("frequencies")).GetChildCount(); }

    ScopedConfig config;
    CapturingPrompt prompt;
    QTemporaryDir dir;
    // Declared after prompt because it keeps a reference to it; members are built in declaration
    // order, so prompt already exists.
    CProfileDocument doc{prompt};
};

TEST_F(ChannelListTest, ExportWritesTheHeadingsAndOneRowPerChannelAsTheDealerReadsThem)
{
    const QString text = ChannelListText(doc.Root());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // 18 parts: one heading line, 16 channel lines, and the empty text that split keeps after the
    // final CRLF.
    ASSERT_EQ(lines.size(), 1 + 16 + 1); // headings, channels, nothing after the last line break
    EXPECT_EQ(lines[0], QStringLiteral("Name,Receive Frequency (MHz),Transmit Frequency (MHz),Receive Bandwidth (KHz),"
                                       "Transmit Bandwidth (KHz),Talkaround Power,Repeater Power,Receive PL/DPL Code,"
                                       "Transmit PL/DPL Code,Scramble,Repeater/Talkaround,Auto Scan,Scan List,"
                                       "Disable Channel"));
    // Frequencies carry six decimals, and an empty code cell means the channel uses no code.
    EXPECT_EQ(lines[1], QStringLiteral("CH01,461.025000,461.025000,12.5,12.5,High,High,,,OFF,Talkaround,No,Yes,No"));
    // CH12 is the twelfth talkaround entry: 461.025 + 11 × 0.025 = 461.300 MHz. Its code 60 is
    // written in both code columns as "143".
    EXPECT_EQ(lines[12], QStringLiteral("CH12,461.300000,461.300000,12.5,12.5,High,High,143,143,OFF,Talkaround,No,Yes,No"));
    // RPT4 receives on entry 15 and transmits on entry 19, giving different receive and transmit
    // columns.
    EXPECT_EQ(lines[16], QStringLiteral("RPT4,463.587500,468.587500,12.5,12.5,High,High,,,OFF,Repeater,No,Yes,No"));
    EXPECT_TRUE(lines[17].isEmpty());
}

TEST_F(ChannelListTest, TheDecimalPointStaysAPointWhateverTheLanguage)
{
    // A comma as decimal separator must not leak into the file, where a comma separates fields.
    CAppContext::Instance().SetDecimalSeparator(QStringLiteral(","));
    Sheet sheet(ChannelListText(doc.Root()));
    EXPECT_EQ(sheet.Cell(0, "Receive Frequency (MHz)"), QStringLiteral("461.025000"));
    EXPECT_EQ(sheet.Cell(0, "Receive Bandwidth (KHz)"), QStringLiteral("12.5"));
}

TEST_F(ChannelListTest, ImportingAnUnchangedExportChangesNothing)
{
    const QString before = Profile();
    const std::vector<ChannelListRefusal> refusals = ImportChannelList(doc, ChannelListText(doc.Root()));
    // gtest evaluates the streamed message only when the check fails, so front() is called only
    // when refusals is non-empty.
    EXPECT_TRUE(refusals.empty()) << qPrintable(refusals.front().message);
    EXPECT_EQ(Profile(), before);
    // An import that changes no value leaves the document unmodified and records no undo step.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(ChannelListTest, ADealersEditsGoInAsOneStepToUndo)
{
    const QString before = Profile();
    Sheet sheet(ChannelListText(doc.Root()));
    sheet.Cell(0, "Name") = QStringLiteral("OFFICE");
    // "462.5625" has fewer decimals than the export writes; it still matches, and it comes back in
    // the six-decimal form checked further down.
    sheet.Cell(1, "Receive Frequency (MHz)") = QStringLiteral("462.5625");      // not in the table yet
    sheet.Cell(1, "Transmit Frequency (MHz)") = QStringLiteral("467.562500");   // nor this
    sheet.Cell(1, "Repeater/Talkaround") = QStringLiteral("Repeater");
    sheet.Cell(1, "Transmit Bandwidth (KHz)") = QStringLiteral("25");
    sheet.Cell(2, "Receive PL/DPL Code") = QStringLiteral("67.0 Hz");
    sheet.Cell(2, "Transmit PL/DPL Code") = QStringLiteral("023 Inverted");
    sheet.Cell(3, "Disable Channel") = QStringLiteral("Yes");
    sheet.Cell(4, "Talkaround Power") = QStringLiteral("Low");
    sheet.Cell(4, "Scramble") = QStringLiteral("Scramble Code 2");
    sheet.Cell(5, "Receive Frequency (MHz)") = QStringLiteral("461.050000"); // CH02's entry, reused

    const std::vector<ChannelListRefusal> refusals = ImportChannelList(doc, sheet.Text());
    ASSERT_TRUE(refusals.empty()) << qPrintable(RefusalText(refusals.front()));
    EXPECT_TRUE(prompt.texts.isEmpty()) << qPrintable(prompt.texts.join(QLatin1Char('\n')));

    EXPECT_EQ(Channel(0, "name"), QStringLiteral("OFFICE"));
    // Both new frequencies are appended to the table: 20 + 2 = 22, at indexes 20 and 21.
    ASSERT_EQ(FrequencyCount(), 22);
    EXPECT_EQ(Frequency(20), QStringLiteral("462562500"));
    EXPECT_EQ(Frequency(21), QStringLiteral("467562500"));
    EXPECT_EQ(Channel(1, "rx_freq_ndx"), QStringLiteral("20"));
    EXPECT_EQ(Channel(1, "tx_freq_ndx"), QStringLiteral("21"));
    EXPECT_EQ(Channel(1, "repeater"), QStringLiteral("1"));
    // A transmit bandwidth of 25 kHz is stored as "1".
    EXPECT_EQ(Channel(1, "tx_bw"), QStringLiteral("1"));
    // The code texts map as the code-text tests below show: "67.0 Hz" is 1 and "023 Inverted" is
    // 130.
    EXPECT_EQ(Channel(2, "rx_code"), QStringLiteral("1"));
    EXPECT_EQ(Channel(2, "tx_code"), QStringLiteral("130"));
    EXPECT_EQ(Channel(3, "disable_channel"), QStringLiteral("1"));
    EXPECT_EQ(Channel(4, "talkaround_power"), QStringLiteral("0"));
    EXPECT_EQ(Channel(4, "scramble_code"), QStringLiteral("2"));
    // 461.050 MHz already sits at entry 1, so it is reused and no entry is added.
    EXPECT_EQ(Channel(5, "rx_freq_ndx"), QStringLiteral("1"));

    // What goes in comes out again: the export is the edited sheet.
    EXPECT_EQ(ChannelListText(doc.Root()), sheet.Text().replace(QStringLiteral("462.5625,"),
                                                                QStringLiteral("462.562500,")));

    EXPECT_TRUE(doc.IsModified());
    // All edits from one import share one undo step, so a single Undo brings back the whole
    // profile.
    EXPECT_EQ(doc.UndoName(), QStringLiteral("Import Channels"));
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(Profile(), before);
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(ChannelListTest, AFileOfFewerColumnsInAnyOrderWithGermanHeadingsAByteOrderMarkAndLineFeedsGoesIn)
{
    // German headings, a byte order mark, a quoted name, a blank line and bare LF line ends, with
    // only three of the columns.
    const QString text = QStringLiteral("\uFEFFEmpfangsfrequenz (MHz),Name,Sendefrequenz (MHz)\n"
                                        "461.100000,\"FIRST\",461.100000\n"
                                        "\n"
                                        "461.125000,SECOND,461.125000\n");
    const std::vector<ChannelListRefusal> refusals = ImportChannelList(doc, text);
    ASSERT_TRUE(refusals.empty()) << qPrintable(RefusalText(refusals.front()));
    EXPECT_EQ(Channel(0, "name"), QStringLiteral("FIRST"));
    // 461.100 MHz is 461.025 + 3 × 0.025, so the table's entry 3 is reused.
    EXPECT_EQ(Channel(0, "rx_freq_ndx"), QStringLiteral("3"));
    EXPECT_EQ(Channel(1, "name"), QStringLiteral("SECOND"));
    EXPECT_EQ(Channel(1, "tx_freq_ndx"), QStringLiteral("4"));
    // Channels the file has no row for keep their values.
    EXPECT_EQ(Channel(2, "name"), QStringLiteral("CH03")); // beyond the rows: as it was
}

TEST_F(ChannelListTest, AFrequencyBringsItsBandwidthClass)
{
    // Entry 5 allows 25 kHz only: the channel takes it, and a file that
    // says otherwise is refused.
    Open([](QString text) { return WithAttribute(text, QStringLiteral("bandwidth"), QStringLiteral("1"), 5); });
    Sheet sheet(ChannelListText(doc.Root()));
    sheet.Cell(0, "Receive Frequency (MHz)") = QStringLiteral("461.150000");
    sheet.Cell(0, "Receive Bandwidth (KHz)") = QStringLiteral("25");
    const std::vector<ChannelListRefusal> taken = ImportChannelList(doc, sheet.Text());
    ASSERT_TRUE(taken.empty()) << qPrintable(RefusalText(taken.front()));
    // "1" is the 25 kHz class, the only one entry 5 allows.
    EXPECT_EQ(Channel(0, "rx_bw"), QStringLiteral("1"));

    // The sheet still holds the accepted edit to channel 0. Only channel 1's 12.5 kHz conflicts
    // with the fixed class.
    sheet.Cell(1, "Receive Frequency (MHz)") = QStringLiteral("461.150000");
    sheet.Cell(1, "Receive Bandwidth (KHz)") = QStringLiteral("12.5");
    const std::vector<ChannelListRefusal> refusals = ImportChannelList(doc, sheet.Text());
    ASSERT_EQ(refusals.size(), 1u);
    // Row 3 of the file: heading row 1, channel 0 on row 2, channel 1 on row 3.
    EXPECT_EQ(refusals[0].row, 3);
    EXPECT_EQ(refusals[0].heading, QStringLiteral("Receive Bandwidth (KHz)"));
    EXPECT_EQ(refusals[0].message, FormatText(LoadString(Msg::ChannelListClassFixed), {QStringLiteral("25")}));
}

TEST_F(ChannelListTest, RowsBeyondTheChannelsInUseAddChannels)
{
    // The profile uses two channels, so the file's third row must add one.
    Open([](QString text) { return WithAttribute(text, QStringLiteral("numberChannels"), QStringLiteral("2")); });
    Sheet sheet(QStringLiteral("Name,Receive Frequency (MHz)\r\nA,461.025000\r\nB,461.050000\r\nC,461.075000\r\n"));
    const std::vector<ChannelListRefusal> refusals = ImportChannelList(doc, sheet.Text());
    ASSERT_TRUE(refusals.empty()) << qPrintable(RefusalText(refusals.front()));
    EXPECT_EQ(Xml::Attribute(doc.Element(QStringLiteral("setting")).Node(), "numberChannels"), QStringLiteral("3"));
    EXPECT_EQ(Channel(2, "name"), QStringLiteral("C"));
    // 461.075 MHz is 461.025 + 2 × 0.025, entry 2.
    EXPECT_EQ(Channel(2, "rx_freq_ndx"), QStringLiteral("2"));
}

TEST_F(ChannelListTest, PastedChannelsGoAfterTheChannelsInUse)
{
    // With 14 channels in use, pasted channels take positions 14 and 15 of the model's 16.
    Open([](QString text) { return WithAttribute(text, QStringLiteral("numberChannels"), QStringLiteral("14")); });
    // Exports only channels 0 and 1, with the heading row.
    const QString copied = ChannelListText(doc.Root(), {0, 1});
    // The names are taken in this profile: the pasted ones are renamed.
    Sheet sheet(copied);
    sheet.Cell(0, "Name") = QStringLiteral("COPY1");
    sheet.Cell(1, "Name") = QStringLiteral("COPY2");
    const std::vector<ChannelListRefusal> refusals = AppendChannelList(doc, sheet.Text());
    ASSERT_TRUE(refusals.empty()) << qPrintable(RefusalText(refusals.front()));
    EXPECT_EQ(Channel(14, "name"), QStringLiteral("COPY1"));
    EXPECT_EQ(Channel(15, "name"), QStringLiteral("COPY2"));
    // The copy keeps CH02's receive entry 1.
    EXPECT_EQ(Channel(15, "rx_freq_ndx"), QStringLiteral("1"));
    // A third would be the model's seventeenth channel.
    const std::vector<ChannelListRefusal> beyond = AppendChannelList(doc, ChannelListText(doc.Root(), {2}));
    ASSERT_EQ(beyond.size(), 1u);
    EXPECT_EQ(beyond[0].message, FormatText(LoadString(Msg::ChannelListTooManyRows), {QStringLiteral("16")}));
}

// Each kind of refusal: nothing is stored, and the refusal names the row and
// column (0: the whole row) and says why.
struct RefusalCase
{
    const char *name;
    // Applies the case's change to the sheet and returns the text to import.
    std::function<QString(Sheet &)> edit; // the file's text
    // One-based row of the file, with the headings on row 1; 0 when the refusal concerns the whole
    // file.
    int row;
    // One-based column, so the receive frequency is column 2.
    int column;
    std::function<QString()> message;
    // When set, the profile is reopened from the template changed by this first.
    std::function<QString(QString)> profile = {}; // the template's text changed first
};

// Sets the three button attributes to "0". It is used by the case that disables every channel,
// which then ends in the no-enabled-channel refusal; with the template's buttons, disabling
// channel 0 alone is refused with the preset-channel question instead.
QString NoPresetButtons(QString text)
{
    for (const char *button : {"upper_right_but", "lower_left_but", "lower_right_but"})
        text = WithAttribute(text, QLatin1String(button), QStringLiteral("0"));
    return text;
}

QString Text(int id, const QStringList &values = {})
{
    return FormatText(LoadString(id), values);
}

const RefusalCase kRefusals[] = {
    {"bad frequency", [](Sheet &s) { s.Cell(2, "Receive Frequency (MHz)") = "461.05 MHz"; return s.Text(); }, 4, 2,
     [] { return Text(Msg::ChannelListBadFrequency, {"461.05 MHz"}); }},
    {"frequency outside the band", [](Sheet &s) { s.Cell(0, "Transmit Frequency (MHz)") = "151.500000"; return s.Text(); },
     2, 3, [] { return LoadString(Msg::FrequencyNotSupported); }},
    {"full frequency table", [](Sheet &s) { s.Cell(1, "Receive Frequency (MHz)") = "462.000000"; return s.Text(); }, 3,
     2, [] { return LoadString(Msg::InvalidValue); },
     [](QString text) { return WithAttribute(text, QStringLiteral("max_valid_freqs"), QStringLiteral("20")); }},
    {"unknown code text", [](Sheet &s) { s.Cell(0, "Receive PL/DPL Code") = "68.0 Hz"; return s.Text(); }, 2, 8,
     [] { return Text(Msg::ChannelListUnknownCode, {"68.0 Hz"}); }},
    {"unknown list value", [](Sheet &s) { s.Cell(5, "Talkaround Power") = "Medium"; return s.Text(); }, 7, 6,
     [] { return Text(Msg::ChannelListUnknownValue, {"Medium", "Low, High"}); }},
    {"too many rows",
     [](Sheet &s) {
         // Repeats the last row, making 17 channel rows. The refusal names file row 18 and column
         // 0 for the whole row.
         s.rows << s.rows.back();
         return s.Text();
     },
     18, 0, [] { return Text(Msg::ChannelListTooManyRows, {"16"}); }},
    {"unclosed quote", [](Sheet &s) { s.Cell(3, "Name") = "\"CH04"; return s.Text(); }, 5, 1,
     [] { return LoadString(Msg::ChannelListUnclosedQuote); }},
    {"quote inside a field", [](Sheet &s) { s.Cell(3, "Name") = "CH\"04"; return s.Text(); }, 5, 1,
     [] { return LoadString(Msg::ChannelListStrayQuote); }},
    {"missing field", [](Sheet &s) { s.rows[2].removeLast(); return s.Text(); }, 3, 0,
     [] { return Text(Msg::ChannelListFieldCount, {"13", "14"}); }},
    {"unknown heading", [](Sheet &s) { s.rows[0][12] = "Scan Lists"; return s.Text(); }, 1, 13,
     [] { return Text(Msg::ChannelListUnknownHeading, {"Scan Lists"}); }},
    {"repeater on one frequency", [](Sheet &s) { s.Cell(0, "Repeater/Talkaround") = "Repeater"; return s.Text(); }, 2,
     3, [] { return LoadString(Msg::ChannelListRepeaterSameFrequency); }},
    {"name the rule script refuses", [](Sheet &s) { s.Cell(1, "Name") = "CH01"; return s.Text(); }, 3, 1,
     [] { return LoadString(Msg::ChannelNameExists); }},
    {"no channel left enabled",
     [](Sheet &s) {
         // Disables all 16 channels in the sheet.
         for (int channel = 0; channel < 16; ++channel)
             s.Cell(channel, "Disable Channel") = "Yes";
         return s.Text();
     },
     0, 0, [] { return LoadString(Msg::ChannelListNoEnabledChannel); }, NoPresetButtons},
    {"question of a preset channel answered No", [](Sheet &s) { s.Cell(0, "Disable Channel") = "Yes"; return s.Text(); },
     2, 14, [] { return LoadString(Msg::ConfirmDisablePresetChannel); }},
    {"headings only", [](Sheet &s) { s.rows.erase(s.rows.begin() + 1, s.rows.end()); return s.Text(); }, 1, 0,
     [] { return LoadString(Msg::ChannelListEmpty); }},
};

class ChannelListRefusalTest : public ChannelListTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ChannelListRefusalTest, StoresNothingAndNamesTheRowAndColumn)
{
    const RefusalCase &refusal = GetParam();
    // Reopens from a changed template before the profile text is taken for comparison.
    if (refusal.profile)
        Open(refusal.profile);
    const QString before = Profile();
    Sheet sheet(ChannelListText(doc.Root()));
    // Some good edits first, which must not stay either.
    sheet.Cell(15, "Name") = QStringLiteral("LAST");
    sheet.Cell(14, "Receive Frequency (MHz)") = QStringLiteral("461.300000");
    const std::vector<ChannelListRefusal> refusals = ImportChannelList(doc, refusal.edit(sheet));
    // Every case yields exactly one refusal.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].row, refusal.row);
    EXPECT_EQ(refusals[0].column, refusal.column);
    EXPECT_EQ(refusals[0].message, refusal.message());
    EXPECT_EQ(Profile(), before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
    // No refusal case may show a prompt.
    EXPECT_TRUE(prompt.texts.isEmpty()) << qPrintable(prompt.texts.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Refusals, ChannelListRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase> &info) {
                             // gtest parameter names allow only letters, digits and underscores,
                             // so spaces become underscores.
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

TEST_F(ChannelListTest, ARefusalReadsWithItsRowColumnAndHeading)
{
    // Fields in order: row, column, heading, message.
    const ChannelListRefusal refusal{4, 2, QStringLiteral("Receive Frequency (MHz)"), QStringLiteral("Bad.")};
    EXPECT_EQ(RefusalText(refusal), QStringLiteral("Row 4, column 2 (Receive Frequency (MHz)): Bad."));
    // Column 0 leaves out the column and heading parts.
    EXPECT_EQ(RefusalText({4, 0, {}, QStringLiteral("Bad.")}), QStringLiteral("Row 4: Bad."));
    // Row 0 leaves just the message.
    EXPECT_EQ(RefusalText({0, 0, {}, QStringLiteral("Bad.")}), QStringLiteral("Bad."));
}

// ---- the comma-separated text itself ----

struct CsvCase
{
    const char *name;
    const char16_t *text;
    // Each record pairs the one-based line its first field starts on with its fields.
    std::vector<std::pair<int, QStringList>> records; // row and fields
};

class CsvParseTest : public ::testing::TestWithParam<CsvCase>
{
};

TEST_P(CsvParseTest, ReadsRecordsAsASpreadsheetWritesThem)
{
    std::vector<ChannelListRefusal> refusals;
    // Parse problems go into refusals, which is passed by reference, instead of into the returned
    // records.
    const std::vector<CsvRecord> records = ParseCsv(QString::fromUtf16(GetParam().text), refusals);
    EXPECT_TRUE(refusals.empty());
    ASSERT_EQ(records.size(), GetParam().records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].row, GetParam().records[i].first) << i;
        EXPECT_EQ(records[i].fields, GetParam().records[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Csv, CsvParseTest,
    ::testing::Values(
        CsvCase{"plain", u"a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        CsvCase{"no_line_break_at_the_end", u"a,b\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        CsvCase{"quoted_comma_and_quote", u"\"a,1\",\"say \"\"hi\"\"\"\r\n", {{1, {"a,1", "say \"hi\""}}}},
        CsvCase{"line_break_inside_quotes", u"\"a\r\nb\",c\r\nd,e\r\n", {{1, {"a\r\nb", "c"}}, {3, {"d", "e"}}}},
        CsvCase{"empty_fields", u",,\r\n", {{1, {"", "", ""}}}},
        CsvCase{"byte_order_mark_and_blank_lines", u"\uFEFFa\r\n\r\n\r\nb\r\n", {{1, {"a"}}, {4, {"b"}}}},
        CsvCase{"old_mac_line_ends", u"a\rb\r", {{1, {"a"}}, {2, {"b"}}}}),
    [](const ::testing::TestParamInfo<CsvCase> &info) { return std::string(info.param.name); });

TEST(CsvParse, TextAfterAClosingQuoteIsRefusedWithItsPlace)
{
    std::vector<ChannelListRefusal> refusals;
    EXPECT_TRUE(ParseCsv(QStringLiteral("a,b\r\nc,\"d\"x\r\n"), refusals).empty());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].row, 2);
    EXPECT_EQ(refusals[0].column, 2);
    EXPECT_EQ(refusals[0].message, LoadString(Msg::ChannelListTextAfterQuote));
}

TEST(ChannelListBytes, OnlyUtf8IsText)
{
    QString text;
    // UTF-8 with a byte order mark, which is dropped from the text.
    EXPECT_TRUE(ChannelListFromBytes(QByteArrayLiteral("\xEF\xBB\xBFName\r\nB\xC3\xBC"), text));
    EXPECT_EQ(text, QStringLiteral("Name\r\nBü")); // the mark is no text
    // A lone 0xFC byte is not valid UTF-8, so the bytes are rejected as text.
    EXPECT_FALSE(ChannelListFromBytes(QByteArrayLiteral("Name\r\nB\xFC"), text));
}

// ---- the code texts ----

TEST(ChannelCodeTexts, EveryCodeNumberReadsBackFromItsText)
{
    // Writing each code from 0 to 219 as text and reading it back must give the same number.
    for (int code = 0; code <= 219; ++code)
        EXPECT_EQ(CodeFromFileText(CodeFileText(code)), code) << code << " " << qPrintable(CodeFileText(code));
}

TEST(ChannelCodeTexts, TextsAsTheDealerWritesThem)
{
    const struct
    {
        const char *text;
        std::optional<int> code;
    } cases[] = {
        {"", 0},           {"None", 0},          {"67.0 Hz", 1},        {"67", 1},
        {"69.30 Hz", 122}, {"69.3", 122},        {"023", 39},           {"DPL 023", 39},
        {"645", 123},      {"023 Inverted", 130}, {"645 Inverted", 213}, {"dpl 754 inverted", 212},
        {"Customized PL 124", 124}, {"Customized DPL 219", 219}, {"68.0 Hz", std::nullopt},
        {"024", std::nullopt}, {"67.0 Hz Inverted", std::nullopt}, {"Customized PL 130", std::nullopt},
        {"banana", std::nullopt},
    };
    // std::nullopt marks a text that must not be read as any code.
    for (const auto &c : cases)
        EXPECT_EQ(CodeFromFileText(QLatin1String(c.text)), c.code) << c.text;
    EXPECT_EQ(CodeFileText(1), QStringLiteral("67.0 Hz"));
    EXPECT_EQ(CodeFileText(39), QStringLiteral("023"));
    EXPECT_EQ(CodeFileText(130), QStringLiteral("023 Inverted"));
    EXPECT_EQ(CodeFileText(213), QStringLiteral("645 Inverted"));
}

TEST(ChannelFieldTable, EveryFieldHasOneControlOneHeadingAndTheFormsCaption)
{
    QSet<int> controls;
    QSet<QString> headings;
    for (const ChannelField &field : ChannelFieldTable()) {
        // Looking a field up by its column returns the very same table entry, compared by address.
        EXPECT_EQ(&ChannelFieldOf(field.column), &field);
        EXPECT_FALSE(LoadString(field.caption).isEmpty()) << field.attribute;
        // A control of 0 means the field has no control, so only nonzero controls must be unique.
        if (field.control) {
            EXPECT_FALSE(controls.contains(field.control)) << field.control;
            controls.insert(field.control);
            EXPECT_EQ(ChannelFieldForControl(field.control), &field);
        }
        // Both the English and the German heading must find the field, even when upper-cased, so
        // heading lookup ignores letter case.
        for (const char16_t *heading : {field.heading, field.germanHeading}) {
            EXPECT_EQ(ChannelFieldForHeading(QString::fromUtf16(heading).toUpper()), &field) << field.attribute;
            headings.insert(QString::fromUtf16(heading));
        }
    }
    EXPECT_EQ(ChannelFieldForControl(1058), nullptr); // the title shows no field
    // A text that is no heading finds no field.
    EXPECT_EQ(ChannelFieldForHeading(QStringLiteral("Frequency")), nullptr);
}

} // namespace
