// The detailed report prints what the forms show. For every profile template
// (and a few edited profiles, such as a radio read holding more channel
// slots than it uses), in English and German, each form the navigation tree
// offers is opened as the dealer opens it, and every value it shows is
// looked up in the report by its place: the report must print the same text
// beside the same label, and must print nothing the form does not show.

#include "model/FormTexts.h"
#include "model/ProfileQueries.h"
#include "model/ReportMaker.h"
#include "support/FormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTableWidget>
#include <QTreeWidget>

#include <libxml/HTMLparser.h>

using namespace FormTest;

namespace {

// One value of a form: where the form shows it (its field and, for a
// labelled row, its label) and the attribute under which the report prints
// it. The report's id of the value is "<report form><row>.<attribute>".
struct Field
{
    FormKind kind;
    const char *reportForm;
    int field;
    const char *attribute;
    int label; // 0: a column of a table, without a label of its own
};

const Field kFields[] = {
    {FormKind::RadioInfo, "RadioInformation", 1066, "model", 1001},
    {FormKind::RadioInfo, "RadioInformation", 1011, "serial", 1002},
    {FormKind::RadioInfo, "RadioInformation", 1012, "firmware_version", 1003},
    {FormKind::RadioInfo, "RadioInformation", 1014, "codeplug_version", 1004},
    {FormKind::RadioInfo, "RadioInformation", 1015, "start_freq", 1005},
    {FormKind::RadioInfo, "RadioInformation", 1018, "rx_start_freq", 1008},
    {FormKind::RadioInfo, "RadioInformation", 1017, "tx_start_freq", 1007},
    {FormKind::RadioInfo, "RadioInformation", 1016, "maxChannels", 1006},

    {FormKind::GeneralSettings, "GeneralSettings", 1003, "powerupString", 1052},
    {FormKind::GeneralSettings, "GeneralSettings", 1004, "stationID", 1054},
    {FormKind::GeneralSettings, "GeneralSettings", 1061, "rep_id_mode", 1058},
    {FormKind::GeneralSettings, "GeneralSettings", 1037, "disableLED", 1053},
    {FormKind::GeneralSettings, "GeneralSettings", 1039, "disableRestoreFactoryDefault", 1055},
    {FormKind::GeneralSettings, "GeneralSettings", 1041, "programming_mode_enabled", 1057},
    {FormKind::GeneralSettings, "GeneralSettings", 1040, "disableBatterySave", 1024},
    {FormKind::GeneralSettings, "GeneralSettings", 1060, "backlight_enabled", 1056},
    {FormKind::GeneralSettings, "GeneralSettings", 1005, "rep_hangtime", 1062},
    {FormKind::GeneralSettings, "GeneralSettings", 1006, "low_battery_tx", 1066},
    {FormKind::GeneralSettings, "GeneralSettings", 1063, "onbatt_alert", 1064},
    {FormKind::GeneralSettings, "GeneralSettings", 1038, "courtesy_over", 1065},
    {FormKind::GeneralSettings, "GeneralSettings", 1026, "timeoutTimer", 1016},
    {FormKind::GeneralSettings, "GeneralSettings", 1028, "reverseBurst", 1018},
    {FormKind::GeneralSettings, "GeneralSettings", 1029, "batteryType", 1019},

    {FormKind::AudioSettings, "AudioSettings", 1025, "microphoneGain", 1020},
    {FormKind::AudioSettings, "AudioSettings", 1026, "accessoryMicrophoneGain", 1021},
    {FormKind::AudioSettings, "AudioSettings", 1027, "vox_level", 1022},
    {FormKind::AudioSettings, "AudioSettings", 1028, "ivol_level", 1023},
    {FormKind::AudioSettings, "AudioSettings", 1030, "voice_language", 1029},
    {FormKind::AudioSettings, "AudioSettings", 1017, "rogerBeepTone", 1024},
    {FormKind::AudioSettings, "AudioSettings", 1018, "keypadBeep", 1014},

    {FormKind::Buttons, "Buttons", 1038, "keypadLock", 1054},
    {FormKind::Buttons, "Buttons", 1001, "side1_but", 1009},
    {FormKind::Buttons, "Buttons", 1002, "side2_but", 1010},
    {FormKind::Buttons, "Buttons", 1003, "upper_right_but", 1011},
    {FormKind::Buttons, "Buttons", 1005, "lower_left_but", 1012},
    {FormKind::Buttons, "Buttons", 1006, "lower_right_but", 1013},
    {FormKind::Buttons, "Buttons", 1017, "disableSelectableScramble", 1016},
    {FormKind::Buttons, "Buttons", 1030, "callTone", 1029},
    {FormKind::Buttons, "Buttons", 1007, "preset1", 1014},
    {FormKind::Buttons, "Buttons", 1008, "preset2", 1015},

    {FormKind::Channel, "Channel", 1085, "name", 0},
    {FormKind::Channel, "Channel", 1032, "disable_channel", 0},
    {FormKind::Channel, "Channel", 1016, "rx_freq_ndx", 0},
    {FormKind::Channel, "Channel", 1018, "rx_bw", 0},
    {FormKind::Channel, "Channel", 1028, "talkaround_power", 0},
    {FormKind::Channel, "Channel", 1019, "rx_code", 0},
    {FormKind::Channel, "Channel", 1017, "tx_freq_ndx", 0},
    {FormKind::Channel, "Channel", 1020, "tx_bw", 0},
    {FormKind::Channel, "Channel", 1021, "repeater_power", 0},
    {FormKind::Channel, "Channel", 1022, "tx_code", 0},
    {FormKind::Channel, "Channel", 1023, "scramble_code", 0},
    {FormKind::Channel, "Channel", 1024, "repeater", 0},
    {FormKind::Channel, "Channel", 1033, "talkaround_scan", 0},
    {FormKind::Channel, "Channel", 1027, "autoScan", 0},
    // The note of a channel in talkaround: printed once for all of them.
    {FormKind::Channel, "Channels", 1076, "talkaround", 0},

    {FormKind::CustomizedPL, "CustomizedPL", 1084, "PLcode124", 1078},
    {FormKind::CustomizedPL, "CustomizedPL", 1085, "PLcode125", 1079},
    {FormKind::CustomizedPL, "CustomizedPL", 1086, "PLcode126", 1080},
    {FormKind::CustomizedPL, "CustomizedPL", 1087, "PLcode127", 1081},
    {FormKind::CustomizedPL, "CustomizedPL", 1088, "PLcode128", 1082},
    {FormKind::CustomizedPL, "CustomizedPL", 1089, "PLcode129", 1083},
    {FormKind::CustomizedDPL, "CustomizedDPL", 1092, "PLcode214", 1091},
    {FormKind::CustomizedDPL, "CustomizedDPL", 1094, "PLcode215", 1093},
    {FormKind::CustomizedDPL, "CustomizedDPL", 1096, "PLcode216", 1095},
    {FormKind::CustomizedDPL, "CustomizedDPL", 1098, "PLcode217", 1097},
    {FormKind::CustomizedDPL, "CustomizedDPL", 1100, "PLcode218", 1099},
    {FormKind::CustomizedDPL, "CustomizedDPL", 1102, "PLcode219", 1101},
};

// The frequency table's columns after the index: attribute by column.
const char *const kFrequencyColumns[] = {"freq", "bandwidth", "power_level", "compander_lle_mode"};

// A printed value: its text and the text of the label cell before it.
struct Printed
{
    QString text;
    QString label;
};

QString ContentOf(xmlNode *node)
{
    xmlChar *content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(content)).simplified();
    xmlFree(content);
    return text;
}

// The report's values by id, and the scan list's members in order.
struct Report
{
    QMap<QString, Printed> values;
    QStringList members;
};

Report ReadReport(const QString &html)
{
    Report report;
    const QByteArray bytes = html.toUtf8();
    XmlDocPtr doc(htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                 HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
                  xmlFreeDoc);
    EXPECT_TRUE(doc) << "the report is no HTML document";
    if (!doc)
        return report;
    for (xmlNode *cell : Xml::Select(doc.get(), QStringLiteral("//td[@id] | //p[@id]"))) {
        const QString id = Xml::Attribute(cell, "id");
        EXPECT_FALSE(report.values.contains(id)) << "printed twice: " << qPrintable(id);
        Printed printed{ContentOf(cell), {}};
        if (xmlNode *label
            = Xml::SelectSingle(doc.get(), QStringLiteral("preceding-sibling::td[@class='ItemName']"), cell))
            printed.label = ContentOf(label);
        report.values.insert(id, printed);
    }
    for (xmlNode *cell : Xml::Select(doc.get(), QStringLiteral("//table[@id='ScanList.members']//td")))
        report.members << ContentOf(cell);
    return report;
}

// What a control shows, as its text.
QString ShownText(QWidget *control)
{
    if (auto *list = qobject_cast<QComboBox *>(control))
        return list->currentText();
    if (auto *field = qobject_cast<QLineEdit *>(control))
        return field->text();
    if (auto *box = qobject_cast<QCheckBox *>(control))
        return CheckBoxText(box->isChecked());
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    ADD_FAILURE() << "no text for a " << control->metaObject()->className();
    return {};
}

struct Case
{
    const char *name;
    const char *profile;
    std::vector<FormFixture::Edit> edits;
    const char *language;
    int channels; // the channels the tree lists
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name << c.language;
}

class ReportValues : public FormFixture, public ::testing::WithParamInterface<Case>
{
protected:
    // Compares one form, as shown, with the report; every value found is
    // taken out of `left`.
    void CompareForm(FormKind kind, int position, const Report &report, QMap<QString, Printed> &left)
    {
        Show(kind, position);
        for (const Field &field : kFields) {
            if (field.kind != kind)
                continue;
            const bool once = QLatin1String(field.reportForm) == QLatin1String("Channels");
            const QString id = QStringLiteral("%1%2.%3").arg(
                QLatin1String(field.reportForm),
                kind == FormKind::Channel && !once ? QString::number(position + 1) : QString(),
                QLatin1String(field.attribute));
            SCOPED_TRACE(qPrintable(id));
            QWidget *control = form->Control(field.field);
            ASSERT_NE(control, nullptr);
            if (once) {
                // Printed when any channel's form shows it.
                if (!control->isHidden()) {
                    ASSERT_TRUE(report.values.contains(id)) << "channel " << position + 1 << " shows it";
                    EXPECT_EQ(report.values[id].text, ShownText(control));
                    onceShown.insert(id);
                }
                continue;
            }
            if (control->isHidden()) {
                EXPECT_FALSE(report.values.contains(id)) << "the form does not show it";
                continue;
            }
            ASSERT_TRUE(report.values.contains(id)) << "the form shows " << qPrintable(ShownText(control));
            EXPECT_EQ(report.values[id].text, ShownText(control));
            if (field.label != 0) {
                EXPECT_EQ(report.values[id].label, ShownText(form->Control(field.label)).remove(QLatin1Char('&')));
            }
            left.remove(id);
        }
    }

    // The values printed once for several forms that the forms showed.
    QSet<QString> onceShown;

    void CompareFrequencyTable(const Report &report, QMap<QString, Printed> &left)
    {
        Show(FormKind::RFFrequency);
        auto *table = qobject_cast<QTableWidget *>(form->Control(1067));
        ASSERT_NE(table, nullptr);
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 1; column < table->columnCount(); ++column) {
                const QString id
                    = QStringLiteral("Frequency%1.%2").arg(row + 1).arg(QLatin1String(kFrequencyColumns[column - 1]));
                ASSERT_TRUE(report.values.contains(id)) << qPrintable(id);
                // The report prints a class's full text, which the cell
                // shows as its tooltip (the cell itself a shorter wording).
                EXPECT_EQ(report.values[id].text, table->item(row, column)->toolTip()) << qPrintable(id);
                left.remove(id);
            }
    }

    void CompareScanList(const Report &report)
    {
        Show(FormKind::ScanList);
        auto *members = qobject_cast<QTreeWidget *>(form->Control(1048));
        ASSERT_NE(members, nullptr);
        QStringList shown;
        for (int i = 0; i < members->topLevelItemCount(); ++i)
            shown << members->topLevelItem(i)->text(0);
        EXPECT_EQ(report.members, shown);
    }
};

TEST_P(ReportValues, EveryValueIsPrintedAsItsFormShowsIt)
{
    const Case &c = GetParam();
    ASSERT_TRUE(UseLanguage(QLatin1String(c.language)));
    Open(c.profile, c.edits);
    // The report is made first: showing a form may put a value right.
    const std::optional<QString> html = MakeReportText(ReportKind::Detailed, doc.Root(), {}, prompt);
    ASSERT_TRUE(html) << qPrintable(Shown().join(QLatin1Char('\n')));
    const Report report = ReadReport(*html);
    ASSERT_FALSE(report.values.isEmpty());
    QMap<QString, Printed> left = report.values;

    ASSERT_EQ(ListedChannelCount(doc.Root()), c.channels) << "the tree lists this many channels";
    for (const FormKind kind :
         {FormKind::RadioInfo, FormKind::GeneralSettings, FormKind::AudioSettings, FormKind::Buttons})
        CompareForm(kind, 0, report, left);
    for (int position = 0; position < c.channels; ++position)
        CompareForm(FormKind::Channel, position, report, left);
    CompareFrequencyTable(report, left);
    if (OffersScanList(doc.Root()))
        CompareScanList(report);
    else
        EXPECT_TRUE(report.members.isEmpty());
    if (OffersCustomizedPL(doc.Root()))
        CompareForm(FormKind::CustomizedPL, 0, report, left);
    if (OffersCustomizedDPL(doc.Root()))
        CompareForm(FormKind::CustomizedDPL, 0, report, left);

    for (const QString &id : onceShown)
        left.remove(id);
    // Nothing printed that no form shows: no phantom channel, no row of a
    // feature the model lacks.
    EXPECT_TRUE(left.isEmpty()) << "printed without a form showing it: "
                                << qPrintable(left.keys().join(QLatin1Char(' ')));
    EXPECT_FALSE(report.values.contains(QStringLiteral("Channel%1.name").arg(c.channels + 1)));
}

std::vector<Case> AllCases()
{
    const std::vector<Case> profiles = {
        {"Rotary16", "ZR4400 UHF 16CH Rotary (ZUR51610)", {}, "", 16},
        {"Repeater4", "ZR4400 UHF 4CH Repeater (ZUR50470)", {}, "", 4},
        {"RotaryUhf4", "ZR4400 UHF 4CH Rotary (ZUR50420)", {}, "", 4},
        {"RotaryVhf4", "ZR4400 VHF 4CH Rotary (ZVR40410)", {}, "", 4},
        {"DisplayUhf16", "ZR4480 UHF 16CH Display (ZUD51610)", {}, "", 16},
        {"DisplayVhf16", "ZR4480 VHF 16CH Display (ZVD41620)", {}, "", 16},
        // A radio read: every channel slot is there, 15 of them in use; the
        // settings as a dealer left them, among them values a list lacks.
        {"RotaryRead",
         "ZR4400 UHF 16CH Rotary (ZUR51610)",
         {{"numberChannels", 0, "15"},
          {"voice_language", 0, "3"},
          {"callTone", 0, "2"},
          {"reverseBurst", 0, "1"},
          {"backlight_enabled", 0, "1"},
          {"backlight_timeout", 0, "10"},
          {"timeoutTimer", 0, "180"},
          {"microphoneGain", 0, "2"},
          {"vox_level", 0, "3"},
          {"disableSelectableScramble", 0, "1"},
          {"batteryType", 0, "1"},
          {"disable_channel", 2, "1"},
          {"scramble_code", 1, "3"},
          {"in_scanlist", 4, "0"}},
         "",
         15},
        {"DisplayRead",
         "ZR4480 UHF 16CH Display (ZUD51610)",
         {{"numberChannels", 0, "15"},
          {"callTone", 0, "5"},
          {"reverseBurst", 0, "1"},
          {"backlight_timeout", 0, "5"},
          {"timeoutTimer", 0, "75"},
          {"keypadLock", 0, "1"},
          {"disable_channel", 0, "1"},
          {"rx_code", 3, "130"},
          {"tx_code", 3, "219"},
          {"rx_freq_ndx", 5, "40"},
          {"talkaround_scan", 1, "1"},
          {"PLcode126", 0, "1318"}},
         "",
         15},
    };
    std::vector<Case> cases;
    for (const char *language : {"English", "German"})
        for (Case c : profiles) {
            c.language = language;
            cases.push_back(c);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Templates, ReportValues, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name) + info.param.language;
                         });

} // namespace
