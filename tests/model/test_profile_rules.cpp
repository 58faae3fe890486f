// The rules of the installed rule script, exercised through the data items the
// way the forms and the navigation tree call them, on profiles made from the
// installation's templates: what each rule accepts, what it refuses with which
// message, what it asks first, and what the profile looks like afterwards.

#include "model/DataItem.h"
#include "model/RadioDataModel.h"
#include "settings/AppContext.h"
#include "settings/ConfigStore.h"
#include "settings/SettingDocuments.h"
#include "settings/TarnCPSException.h"
#include "settings/XmlDocument.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Template names as they appear under profiletemplate; Load appends the .ra9 extension.
const char *const kDisplay = "ZR4480 UHF 16CH Display (ZUD51610)";  // 16 channels, 20 of 32 frequencies
const char *const kRepeater = "ZR4400 UHF 4CH Repeater (ZUR50470)"; // receive and transmit edges 450-470 MHz
const char *const kFixedPower = "ZR4400 UHF 4CH Rotary (ZUR50420)"; // no power selection, no customised codes

// Passed as the confirm argument to answer a rule that asks first. Tests pass 0 to call without an
// answer.
constexpr int kYes = 6;
// The style value a rule writes to the last output argument when it asks before changing the
// profile.
constexpr int kYesNoWarning = 0x34;

// Reads an attribute of the item's XML node as text, so numbers are compared as strings such as
// "15".
QString Attr(const CDataItem &item, const char *name)
{
    return Xml::Attribute(item.Node(), name);
}

class ProfileRulesTest : public ::testing::Test
{
protected:
    // Each test starts on the staged installation. UseInstallation also serves the copied one in
    // the failure test.
    void SetUp() override { UseInstallation(StagedInstallation()); }

    void TearDown() override
    {
        // A prompt text left in the sink fails the test. Tests that expect one clear the sink
        // before they end.
        EXPECT_TRUE(sink.texts.isEmpty()) << qPrintable(sink.texts.join(QLatin1Char('\n')));
        // Resets the application context so the settings loaded here are not carried into the next
        // test.
        CAppContext::Instance().Reset();
    }

    void UseInstallation(const QString &path)
    {
        // Registers the path as the machine-level installation before the context reloads, so
        // LoadAll reads that installation's settings.
        config.InstallMachineLevel(path);
        CAppContext &context = CAppContext::Instance();
        context.Reset();
        context.Settings().LoadAll();
        // The region name is set after LoadAll because it is taken from the settings just loaded.
        context.SetRegionName(context.Settings().GetRegionName());
    }

    void Load(const char *templateName)
    {
        // Templates are looked up under the installation path, so a copied installation supplies
        // its own templates.
        const QString path = GetInstallPath() + QStringLiteral("/profiletemplate/") + QLatin1String(templateName)
                             + QStringLiteral(".ra9");
        // Tests that loop call Load again on the same model to start each case from the template.
        ASSERT_TRUE(model.LoadProfile(path, true)) << templateName;
    }

    // Looks up a child of the root by name and returns the item by value.
    CDataItem Item(const char *name)
    {
        CDataItem item;
        model.RootItem().GetChildByName(QLatin1String(name), item);
        return item;
    }
    // Reads the parent afresh on every call, so the result reflects removals and additions made
    // earlier in the test.
    CDataItem Child(const char *parent, int index)
    {
        CDataItem item;
        Item(parent).GetChildByIndex(index, item);
        return item;
    }
    CDataItem Channel(int index) { return Child("channels", index); }
    CDataItem Frequency(int index) { return Child("frequencies", index); }
    // Presets are the children of the setting element, not of the root.
    CDataItem Preset(int index) { return Child("setting", index); }

    // Attributes without a hook are set directly: how a test prepares a profile.
    void Prepare(CDataItem item, const char *attribute, const QVariant &value)
    {
        // A failed ASSERT inside a void helper only leaves the helper. The calling test goes on
        // after a failed preparation.
        ASSERT_EQ(item.SetAttributeValue(QLatin1String(attribute), value), 0) << attribute;
    }

    // Names of every channel entry in table order, unused slots included.
    QStringList ChannelNames()
    {
        QStringList names;
        for (int i = 0; i < Item("channels").GetChildCount(); ++i)
            names << Attr(Channel(i), "name");
        return names;
    }

    // The frequency (Hz) a channel receives (rx) or transmits (tx) on.
    QString FrequencyOf(int channel, const char *side)
    {
        // Follows the channel's index attribute into the frequency table. For side rx_freq_ndx and
        // an index of 13, it returns entry 13's freq.
        return Attr(Frequency(Attr(Channel(channel), side).toInt()), "freq");
    }

    // The preset's channel attribute is a channel position. Returning that channel's name lets a
    // test tell whether a preset still selects the same channel after positions shift.
    QString PresetTarget(int preset) { return Attr(Channel(Attr(Preset(preset), "channel").toInt()), "name"); }

    // The edited profile still satisfies the schema: its text opens again.
    void ExpectStillValid()
    {
        // A separate model reads the text, leaving the edited one untouched. A thrown exception is
        // reported with its trace instead of ending the test.
        CRadioDataModel again;
        try {
            EXPECT_TRUE(again.LoadProfile(model.ProfileText(), false));
        } catch (const CTarnCPSException &e) {
            ADD_FAILURE() << qPrintable(e.Trace());
        }
    }

    ScopedConfig config;
    CapturingPrompt sink;
    // Declared last, so the model is destroyed before the sink and the installation configuration.
    CRadioDataModel model;
};

// result is what SetAttributeValue returns: 0 when accepted, 1 when refused in these cases.
// message is the id written to the first output argument.
struct SetCase
{
    const char *attribute;
    QVariant value;
    int result;
    int message;
    const char *stored; // the attribute's text afterwards (for a refusal: as before)
};

// Runs the cases in order on one item, so each stored value is what earlier cases left. After
// "&%.+/\-'" is accepted, the refused "hello" still finds that text.
void ExpectSetCases(CDataItem item, CRadioDataModel &model, std::initializer_list<SetCase> cases)
{
    for (const SetCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.attribute << " = " << qPrintable(c.value.toString()));
        const QString before = model.ProfileText();
        // Outputs start at -1, so a rule that never writes them shows up as a mismatch.
        int a = -1, b = -1;
        EXPECT_EQ(item.SetAttributeValue(QLatin1String(c.attribute), c.value, a, 0, b), c.result);
        EXPECT_EQ(a, c.message);
        // None of these rules asks first, so the style output must come back as 0.
        EXPECT_EQ(b, 0);
        EXPECT_EQ(Attr(item, c.attribute), QString::fromUtf8(c.stored));
        if (c.result != 0) {
            // A refusal is checked against the whole profile text, not just the one attribute.
            EXPECT_EQ(model.ProfileText(), before) << "a refusal changes nothing";
        }
    }
}

// ===== radio-wide settings =================================================

TEST_F(ProfileRulesTest, SettingTextsAndNumbersAreCheckedAndStoredByTheirRule)
{
    Load(kRepeater);
    // The cases show each rule trimming surrounding spaces in powerupString. Texts such as
    // lowercase hello, an accented letter or WELCOME 1 are refused with 280. stationID takes at
    // most nine letters and digits (491). Other ranges: rep_hangtime 0 to 50 (492), low_battery_tx
    // 0 to 255 (506), PLcode124 and PLcode129 670 to 2550 (2049), PLcode214 and PLcode219 1 to 511
    // (2050). password takes four digits or nothing (327).
    ExpectSetCases(Item("setting"), model,
                   {
                       {"powerupString", QStringLiteral("HELLO"), 0, 0, "HELLO"},
                       {"powerupString", QStringLiteral(" bdr*{}? "), 0, 0, "bdr*{}?"},
                       {"powerupString", QStringLiteral("&%.+/\\-'"), 0, 0, "&%.+/\\-'"},
                       {"powerupString", QStringLiteral("hello"), 1, 280, "&%.+/\\-'"},
                       {"powerupString", QStringLiteral("CAF\u00c9"), 1, 280, "&%.+/\\-'"},
                       {"powerupString", QStringLiteral("WELCOME 1"), 1, 280, "&%.+/\\-'"},
                       {"powerupString", QStringLiteral("HI THERE"), 0, 0, "HI THERE"},
                       {"powerupString", QString(), 0, 0, ""},

                       {"stationID", QStringLiteral("RPT7abc"), 0, 0, "RPT7abc"},
                       {"stationID", QStringLiteral("RPT-1"), 1, 491, "RPT7abc"},
                       {"stationID", QStringLiteral("ABCDE1234"), 0, 0, "ABCDE1234"},
                       {"stationID", QStringLiteral("ABCDE12345"), 1, 491, "ABCDE1234"},
                       {"stationID", QString(), 0, 0, ""},

                       {"rep_hangtime", 0, 0, 0, "0"},
                       {"rep_hangtime", 50, 0, 0, "50"},
                       {"rep_hangtime", QStringLiteral("12"), 0, 0, "12"},
                       {"rep_hangtime", 51, 1, 492, "12"},
                       {"rep_hangtime", -1, 1, 492, "12"},
                       {"rep_hangtime", 2.5, 1, 492, "12"},
                       {"rep_hangtime", QStringLiteral("1x"), 1, 492, "12"},

                       {"low_battery_tx", 255, 0, 0, "255"},
                       {"low_battery_tx", 0, 0, 0, "0"},
                       {"low_battery_tx", 256, 1, 506, "0"},

                       {"PLcode124", 670, 0, 0, "670"},
                       {"PLcode124", 2550, 0, 0, "2550"},
                       {"PLcode124", QStringLiteral("1318"), 0, 0, "1318"},
                       {"PLcode124", 669, 1, 2049, "1318"},
                       {"PLcode129", 2551, 1, 2049, "1899"},
                       {"PLcode219", 511, 0, 0, "511"},
                       {"PLcode214", 1, 0, 0, "1"},
                       {"PLcode214", 0, 1, 2050, "1"},
                       {"PLcode219", 512, 1, 2050, "511"},

                       {"password", QStringLiteral("0123"), 0, 0, "0123"},
                       {"password", QStringLiteral("123"), 1, 327, "0123"},
                       {"password", QStringLiteral("12a4"), 1, 327, "0123"},
                       {"password", QStringLiteral("12345"), 1, 327, "0123"},
                       {"password", QString(), 0, 0, ""},
                   });
    // The values left by the last cases must still satisfy the schema.
    ExpectStillValid();
}

TEST_F(ProfileRulesTest, ASettingTheModelDoesNotCarryIsNotCreated)
{
    Load(kFixedPower); // no repeater settings, maxCodes 122: no customised codes
    CDataItem setting = Item("setting");
    // Snapshot taken before the loop: no refused attribute may add anything to the profile.
    const QString before = model.ProfileText();
    const struct
    {
        const char *attribute;
        QVariant value;
        int message;
    } cases[] = {{"PLcode124", 1000, 2049}, {"PLcode214", 100, 2050}, {"rep_hangtime", 5, 492},
                 {"stationID", QStringLiteral("ABC"), 491}, {"low_battery_tx", 5, 506}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attribute);
        int a = 0, b = 0;
        EXPECT_EQ(setting.SetAttributeValue(QLatin1String(c.attribute), c.value, a, 0, b), 1);
        EXPECT_EQ(a, c.message);
        // The attribute is not even created empty, so the refusal is the whole effect.
        EXPECT_FALSE(setting.HasAttribute(QLatin1String(c.attribute)));
    }
    EXPECT_EQ(model.ProfileText(), before);
}

TEST_F(ProfileRulesTest, AFunctionGoesOnOneButtonOnlyExceptNoFunction)
{
    Load(kDisplay); // buttons 7 4 9 10 11
    CDataItem setting = Item("setting");
    // Button values joined in a fixed order (side1, side2, upper_right, lower_left, lower_right)
    // for comparison with the after strings.
    const auto buttons = [&] {
        QStringList codes;
        for (const char *b : {"side1_but", "side2_but", "upper_right_but", "lower_left_but", "lower_right_but"})
            codes << Attr(setting, b);
        return codes.join(QLatin1Char(' '));
    };
    // Steps run in order on one profile. A function already on another button is refused with 281,
    // while a button's own function is accepted again. 0 may sit on several buttons. 16, -1 and a
    // non-numeric text are refused with 327.
    const struct
    {
        const char *attribute;
        QVariant value;
        int result;
        int message;
        const char *after;
    } steps[] = {
        {"upper_right_but", 7, 1, 281, "7 4 9 10 11"},
        {"side2_but", 11, 1, 281, "7 4 9 10 11"},
        {"upper_right_but", 9, 0, 0, "7 4 9 10 11"}, // its own function again
        {"side1_but", 0, 0, 0, "0 4 9 10 11"},
        {"side2_but", 0, 0, 0, "0 0 9 10 11"}, // no function on two buttons
        {"side1_but", 10, 1, 281, "0 0 9 10 11"},
        {"side1_but", QStringLiteral("13"), 0, 0, "13 0 9 10 11"},
        {"lower_left_but", 16, 1, 327, "13 0 9 10 11"},
        {"lower_left_but", -1, 1, 327, "13 0 9 10 11"},
        {"lower_left_but", QStringLiteral("Preset 2"), 1, 327, "13 0 9 10 11"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(testing::Message() << s.attribute << " = " << qPrintable(s.value.toString()));
        int a = -1, b = -1;
        EXPECT_EQ(setting.SetAttributeValue(QLatin1String(s.attribute), s.value, a, 0, b), s.result);
        EXPECT_EQ(a, s.message);
        EXPECT_EQ(buttons(), QLatin1String(s.after));
    }

    // Button Reset on the buttons form: every button to 0, then the defaults.
    for (const char *b : {"side1_but", "side2_but", "upper_right_but", "lower_left_but", "lower_right_but"})
        EXPECT_EQ(setting.SetAttributeValue(QLatin1String(b), 0), 0) << b;
    // Defaults go on only after every button holds 0. Setting 7 while another button still carried
    // 7 would be refused with 281, as the steps above show.
    const int defaults[] = {7, 4, 9, 10, 11};
    int i = 0;
    for (const char *b : {"side1_but", "side2_but", "upper_right_but", "lower_left_but", "lower_right_but"})
        EXPECT_EQ(setting.SetAttributeValue(QLatin1String(b), defaults[i++]), 0) << b;
    EXPECT_EQ(buttons(), QStringLiteral("7 4 9 10 11"));
}

// ===== channel form =========================================================

TEST_F(ProfileRulesTest, ChannelNamesUseTheDisplaysCharactersAndAreUniqueAmongChannelsInUse)
{
    Load(kDisplay); // CH01 ... CH12, RPT1 ... RPT4
    CDataItem first = Channel(0);
    // Names are trimmed and hold up to eight display characters. Too long, blank, or containing
    // characters such as a lowercase a or an underscore gives 222. A name already used by another
    // channel in use gives 298; that check runs after trimming, as " RPT4" shows.
    ExpectSetCases(first, model,
                   {
                       {"name", QStringLiteral("OFFICE"), 0, 0, "OFFICE"},
                       {"name", QStringLiteral("  Lob 2 "), 0, 0, "Lob 2"},
                       {"name", QStringLiteral("ABCDEFGH"), 0, 0, "ABCDEFGH"},
                       {"name", QStringLiteral("ABCDEFGHI"), 1, 222, "ABCDEFGH"},
                       {"name", QStringLiteral("CHa"), 1, 222, "ABCDEFGH"},
                       {"name", QStringLiteral("CH_1"), 1, 222, "ABCDEFGH"},
                       {"name", QString(), 1, 222, "ABCDEFGH"},
                       {"name", QStringLiteral("   "), 1, 222, "ABCDEFGH"},
                       {"name", QStringLiteral("CH02"), 1, 298, "ABCDEFGH"},
                       {"name", QStringLiteral(" RPT4"), 1, 298, "ABCDEFGH"},
                       {"name", QStringLiteral("ch02"), 0, 0, "ch02"}, // c and h are display characters
                       {"name", QStringLiteral("ch02"), 0, 0, "ch02"}, // its own name again
                   });

    // A slot beyond numberChannels is no channel in use: its name is free.
    Prepare(Item("setting"), "numberChannels", 15);
    // RPT4 sits in channel 15, which now lies past numberChannels 15. The name refused with 298
    // above is therefore accepted.
    ExpectSetCases(first, model, {{"name", QStringLiteral("RPT4"), 0, 0, "RPT4"}});
    ExpectStillValid();
}

TEST_F(ProfileRulesTest, ChannelFrequencyIsAnEntryOfTheTableInsideTheReceiveOrTransmitBand)
{
    Load(kDisplay);
    // CH01 talkaround on entry 0; RPT2 (channel 13) receives on 13, transmits on 17.
    // Entry 19 is given the frequency of entry 13.
    Prepare(Frequency(19), "freq", Attr(Frequency(13), "freq"));
    CDataItem talkaround = Channel(0);
    CDataItem repeater = Channel(13);
    // Channel 0 talkaround. The indexes 20 and -1 fall outside entries 0 to 19, so they are
    // refused with 284 and the transmit index stays 0.
    ExpectSetCases(talkaround, model,
                   {
                       {"rx_freq_ndx", 5, 0, 0, "5"},
                       {"rx_freq_ndx", QStringLiteral("6"), 0, 0, "6"},
                       {"tx_freq_ndx", 20, 1, 284, "0"}, // past the table's last entry
                       {"tx_freq_ndx", -1, 1, 284, "0"},
                       {"tx_freq_ndx", 19, 0, 0, "19"},
                       {"rx_freq_ndx", 13, 0, 0, "13"}, // same frequency both ways is talkaround
                   });
    // The repeater channel may not transmit on another entry whose frequency equals its receive
    // frequency (500). Once rx moves to 19, tx 13 is refused because entry 13 matches entry 19,
    // while tx 19 itself is accepted.
    ExpectSetCases(repeater, model,
                   {
                       {"tx_freq_ndx", 19, 1, 500, "17"}, // another entry with the receive frequency
                       {"rx_freq_ndx", 19, 0, 0, "19"},  // now transmit (17) differs
                       {"tx_freq_ndx", 13, 1, 500, "17"},
                       // The very entry of the other side: the channel form moves the transmit side on.
                       {"tx_freq_ndx", 19, 0, 0, "19"},
                   });

    // Entries outside the band are not offered; as receive frequency 501, as transmit frequency 502.
    Prepare(Item("limit"), "end_freq", 463000000);
    // With end_freq lowered to 463 MHz, entry 12 is refused on either side, while entry 11 is
    // still accepted as receive.
    ExpectSetCases(talkaround, model,
                   {
                       {"rx_freq_ndx", 12, 1, 501, "13"},
                       {"tx_freq_ndx", 12, 1, 502, "19"},
                       {"rx_freq_ndx", 11, 0, 0, "11"},
                   });
}

TEST_F(ProfileRulesTest, ModelWithSeparateReceiveAndTransmitEdgesChecksEachSide)
{
    Load(kRepeater);
    int a = 0, b = 0;
    // The new entry is the one the cases below refer to as index 8.
    ASSERT_TRUE(Item("frequencies").AddFrequency(440000000, 2, 3, 2, a, b)); // in the band, below 450 MHz
    // Receiving on entry 8 gives 501 and transmitting on it gives 502, while the transmit index
    // moves freely to entry 5.
    ExpectSetCases(Channel(0), model,
                   {
                       {"rx_freq_ndx", 8, 1, 501, "0"},
                       {"tx_freq_ndx", 8, 1, 502, "4"},
                       {"tx_freq_ndx", 5, 0, 0, "5"},
                   });
}

// ===== frequency table ======================================================

TEST_F(ProfileRulesTest, AddedFrequencyMustBeNewInTheBandAndOfClassesTheModelHas)
{
    Load(kDisplay); // band 400-470 MHz, power selectable, 20 of 32 entries
    CDataItem frequencies = Item("frequencies");
    // Cases add to the same table in order. The 462 MHz entry added by the first case therefore
    // makes the later 462 MHz a duplicate (287).
    const struct
    {
        quint32 frequency;
        quint32 bandwidth, power, compander;
        int message;             // 0: added
        const char *storedEntry; // "freq bandwidth power compander" of the new last entry
    } cases[] = {
        {462000000, 2, 3, 2, 0, "462000000 2 3 2"},
        {400000000, 0, 0, 3, 0, "400000000 0 0 3"},
        {470000000, 1, 1, 2, 0, "470000000 1 1 3"}, // 25 kHz only: compander off
        {399999999, 2, 3, 2, 269, nullptr},
        {470000001, 2, 3, 2, 269, nullptr},
        {0, 2, 3, 2, 284, nullptr},
        {461025000, 2, 3, 2, 287, nullptr}, // the template's first entry
        {462000000, 0, 0, 2, 287, nullptr}, // added above
        {462100000, 4, 3, 2, 285, nullptr},
        {462100000, 2, 4, 2, 286, nullptr},
        {462100000, 2, 3, 5, 327, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frequency);
        const QString before = model.ProfileText();
        const int count = frequencies.GetChildCount();
        int a = -1, b = -1;
        // AddFrequency returns true exactly when no message is written.
        EXPECT_EQ(frequencies.AddFrequency(c.frequency, c.bandwidth, c.power, c.compander, a, b), c.message == 0);
        EXPECT_EQ(a, c.message);
        EXPECT_EQ(b, 0);
        if (c.message != 0) {
            // A refused entry leaves the whole profile unchanged.
            EXPECT_EQ(model.ProfileText(), before);
            continue;
        }
        ASSERT_EQ(frequencies.GetChildCount(), count + 1);
        // The new entry is the last one, so its index is the count before the add.
        const CDataItem entry = Frequency(count);
        EXPECT_EQ(QStringList({Attr(entry, "freq"), Attr(entry, "bandwidth"), Attr(entry, "power_level"),
                               Attr(entry, "compander_lle_mode")})
                      .join(QLatin1Char(' ')),
                  QLatin1String(c.storedEntry));
    }

    // The table takes max_valid_freqs entries.
    int a = 0, b = 0;
    // 20 template entries plus 3 added leave 9 places. New frequencies 12.5 kHz apart from 465 MHz
    // fill the table to 32, and each add is asserted.
    for (quint32 f = 465000000; frequencies.GetChildCount() < 32; f += 12500) {
        ASSERT_TRUE(frequencies.CanAddChild());
        ASSERT_TRUE(frequencies.AddFrequency(f, 2, 3, 2, a, b)) << f;
    }
    EXPECT_FALSE(frequencies.CanAddChild());
    // Once the table is full, even a new in-band frequency is refused, with 327.
    EXPECT_FALSE(frequencies.AddFrequency(466000000, 2, 3, 2, a, b));
    EXPECT_EQ(a, 327);
    EXPECT_EQ(frequencies.GetChildCount(), 32);
    ExpectStillValid();
}

TEST_F(ProfileRulesTest, SelectablePowerIsRefusedWhereTheModelCannotSelectPower)
{
    Load(kFixedPower); // power not selectable; entry 0: 12.5 kHz only, low power only
    CDataItem frequencies = Item("frequencies");
    // Entry 0 keeps this frequency in every SetFreqAttributeValue call below, so only bandwidth
    // and power change.
    const quint32 first = Attr(Frequency(0), "freq").toUInt();
    const struct
    {
        quint32 power;
        bool accepted;
    } cases[] = {{2, false}, {3, false}, {1, true}, {0, true}};
    // Incremented before use, so the first added entry is 462025000 and each case adds a fresh
    // frequency.
    quint32 added = 462000000;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.power);
        int a = -1, b = -1;
        EXPECT_EQ(frequencies.AddFrequency(added += 25000, 0, c.power, 2, a, b), c.accepted);
        EXPECT_EQ(a, c.accepted ? 0 : 286);
        EXPECT_EQ(frequencies.SetFreqAttributeValue(0, first, 0, c.power, 2, a, b, kYes), c.accepted ? 0 : 1);
        EXPECT_EQ(a, c.accepted ? 0 : 286);
        // Refused cases come first, so entry 0 keeps 0 through powers 2 and 3. It then holds 1,
        // and finally 0.
        EXPECT_EQ(Attr(Frequency(0), "power_level"), QString::number(c.accepted ? c.power : 0));
    }
}

TEST_F(ProfileRulesTest, ChangingAFrequencyThatChannelsUseAsksAndThenGivesThemTheNewDefaults)
{
    Load(kDisplay); // CH01 receives and transmits on entry 0: 461.025 MHz, classes 2 and 3
    CDataItem frequencies = Item("frequencies");
    const QString before = model.ProfileText();
    int a = -1, b = -1;
    // Confirm 0 on an entry a channel uses: the rule returns 2, asks with message 394 and style
    // kYesNoWarning, and changes nothing.
    EXPECT_EQ(frequencies.SetFreqAttributeValue(0, 461012500u, 3, 0, 2, a, b, 0), 2);
    EXPECT_EQ(a, 394);
    EXPECT_EQ(b, kYesNoWarning);
    EXPECT_EQ(model.ProfileText(), before) << "nothing changes before the answer";

    // The same request repeated with kYes is applied.
    EXPECT_EQ(frequencies.SetFreqAttributeValue(0, 461012500u, 3, 0, 2, a, b, kYes), 0);
    const CDataItem entry = Frequency(0);
    EXPECT_EQ(Attr(entry, "freq"), QStringLiteral("461012500"));
    EXPECT_EQ(Attr(entry, "bandwidth"), QStringLiteral("3"));
    EXPECT_EQ(Attr(entry, "power_level"), QStringLiteral("0"));
    const CDataItem channel = Channel(0);
    for (const char *attribute : {"rx_bw", "tx_bw"})
        EXPECT_EQ(Attr(channel, attribute), QStringLiteral("1")) << attribute << ": 25 kHz is the new default";
    for (const char *attribute : {"talkaround_power", "repeater_power"})
        EXPECT_EQ(Attr(channel, attribute), QStringLiteral("0")) << attribute << ": low power only";
    EXPECT_EQ(Attr(Channel(1), "rx_bw"), QStringLiteral("0")) << "a channel on another entry keeps its choice";

    // Only the compander: the channels keep their choices and nobody is asked.
    EXPECT_EQ(frequencies.SetFreqAttributeValue(1, 461050000u, 2, 3, 3, a, b, 0), 0);
    EXPECT_EQ(Attr(Frequency(1), "compander_lle_mode"), QStringLiteral("3"));

    // An entry no channel uses changes at once.
    ASSERT_TRUE(frequencies.AddFrequency(462000000, 2, 3, 2, a, b));
    // Index 20 is the entry just added. No channel points at it, so confirm 0 suffices.
    EXPECT_EQ(frequencies.SetFreqAttributeValue(20, 462500000u, 0, 1, 2, a, b, 0), 0);
    EXPECT_EQ(Attr(Frequency(20), "freq"), QStringLiteral("462500000"));
    ExpectStillValid();
}

TEST_F(ProfileRulesTest, AChangedFrequencyIsRefusedBeforeAnythingIsAsked)
{
    Load(kDisplay);
    CDataItem frequencies = Item("frequencies");
    // index is a QVariant, so -1 can be passed as well as a position past the table.
    const struct
    {
        QVariant index;
        quint32 frequency;
        int bandwidth, power, compander;
        int message;
    } cases[] = {
        {2, 461100000, 2, 3, 2, 385}, // entry 3's frequency
        {2, 470000001, 2, 3, 2, 269},
        {2, 0, 2, 3, 2, 284},
        {2, 461075000, 7, 3, 2, 285},
        {2, 461075000, 2, 9, 2, 286},
        {2, 461075000, 2, 3, 0, 327},
        {20, 462000000, 2, 3, 2, 327}, // no entry 20
        {-1, 462000000, 2, 3, 2, 327},
    };
    const QString before = model.ProfileText();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index.toInt() << " " << c.frequency);
        // Each case is tried without and with the Yes answer. Both are refused with the same
        // message, showing the checks come before any question.
        for (int confirm : {0, kYes}) {
            int a = -1, b = -1;
            EXPECT_EQ(frequencies.SetFreqAttributeValue(c.index, c.frequency, c.bandwidth, c.power, c.compander, a, b,
                                                        confirm),
                      1);
            EXPECT_EQ(a, c.message);
        }
    }
    // After every refusal the profile text still equals the snapshot.
    EXPECT_EQ(model.ProfileText(), before);

    // The repeater model: a frequency a channel receives on stays within 450-470 MHz, one it transmits on too.
    Load(kRepeater); // RPT1 receives on entry 0 and transmits on entry 4
    CDataItem repeaterFrequencies = Item("frequencies");
    int a = -1, b = -1;
    // Moving entry 0 to 445 MHz would leave RPT1's receive side below 450 MHz (501). Entry 4 on
    // the transmit side gives 502.
    EXPECT_EQ(repeaterFrequencies.SetFreqAttributeValue(0, 445000000u, 2, 3, 2, a, b, kYes), 1);
    EXPECT_EQ(a, 501);
    EXPECT_EQ(repeaterFrequencies.SetFreqAttributeValue(4, 445000000u, 2, 3, 2, a, b, kYes), 1);
    EXPECT_EQ(a, 502);
}

TEST_F(ProfileRulesTest, DeletingAFrequencyKeepsEveryChannelOnItsFrequencies)
{
    Load(kDisplay);
    CDataItem frequencies = Item("frequencies");
    // In the template each of the 20 entries is used by some channel in use.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(frequencies.CanDeleteFrequency(i)) << i << " is used by a channel";
    EXPECT_FALSE(frequencies.CanDeleteFrequency(20)) << "there is no entry 20";
    int a = -1, b = -1;
    const QString before = model.ProfileText();
    // A direct removal is refused with 288 while a channel uses the entry.
    EXPECT_EQ(frequencies.RemoveChildByIndex(0, a, 0, b), 1);
    EXPECT_EQ(a, 288);
    EXPECT_EQ(model.ProfileText(), before);

    // RPT3 (rx 14, tx 18) and RPT4 (rx 15, tx 19) become unused slots; RPT1 and RPT2 transmit on 16 and 17.
    Prepare(Item("setting"), "numberChannels", 14);
    // Only entries reached solely from unused slots can go. 16 and 17 are still the transmit
    // entries of RPT1 and RPT2.
    for (int i : {14, 15, 18, 19})
        EXPECT_TRUE(frequencies.CanDeleteFrequency(i)) << i;
    for (int i : {12, 13, 16, 17})
        EXPECT_FALSE(frequencies.CanDeleteFrequency(i)) << i;

    QStringList used;
    // Records frequencies, not indexes, for channels 0 to 13 before removal. They must match
    // afterwards even though the indexes shift.
    for (int c = 0; c < 14; ++c)
        used << FrequencyOf(c, "rx_freq_ndx") + QLatin1Char('/') + FrequencyOf(c, "tx_freq_ndx");

    // The frequency form deletes the selected rows 14 and 18 in ascending order, correcting the positions.
    EXPECT_EQ(frequencies.RemoveChildByIndex(14, a, 0, b), 0);
    // Removing 14 first shifts the old entry 18 down to 17.
    EXPECT_EQ(frequencies.RemoveChildByIndex(18 - 1, a, 0, b), 0);
    EXPECT_EQ(frequencies.GetChildCount(), 18);

    QStringList usedAfter;
    for (int c = 0; c < 14; ++c)
        usedAfter << FrequencyOf(c, "rx_freq_ndx") + QLatin1Char('/') + FrequencyOf(c, "tx_freq_ndx");
    EXPECT_EQ(usedAfter, used);
    // RPT1 transmitted on 16. One removed entry below it (14) moves it to 15.
    EXPECT_EQ(Attr(Channel(12), "tx_freq_ndx"), QStringLiteral("15"));
    // The unused slots: RPT3 pointed at both removed entries, RPT4 moves with its entries.
    EXPECT_EQ(Attr(Channel(14), "rx_freq_ndx") + QLatin1Char(' ') + Attr(Channel(14), "tx_freq_ndx"), QStringLiteral("0 0"));
    // RPT4's rx 15 drops by one to 14, and its tx 19 drops by two to 17, since both 14 and 18 lay
    // below it.
    EXPECT_EQ(Attr(Channel(15), "rx_freq_ndx") + QLatin1Char(' ') + Attr(Channel(15), "tx_freq_ndx"), QStringLiteral("14 17"));
    ExpectStillValid();
}

// ===== navigation tree: adding and deleting channels ========================

TEST_F(ProfileRulesTest, DeletedChannelFreesASlotForANewOne)
{
    Load(kDisplay); // all 16 slots in use
    CDataItem channels = Item("channels");
    EXPECT_FALSE(channels.CanAddChild());
    CDataItem none;
    // With no free slot, AddNewChild leaves the out item empty instead of adding a channel.
    channels.AddNewChild(none);
    EXPECT_TRUE(none.IsEmpty());

    int a = -1, b = -1;
    ASSERT_TRUE(Channel(2).CanDeleteChild());
    EXPECT_EQ(channels.RemoveChildByIndex(2, a, 0, b), 0) << "no preset selects CH03";
    EXPECT_EQ(Attr(Item("setting"), "numberChannels"), QStringLiteral("15"));
    EXPECT_EQ(channels.GetChildCount(), 15);
    // CH03 is gone, so positions 1 and 2 now hold CH02 and CH04.
    EXPECT_EQ(ChannelNames().mid(1, 2), QStringList({QStringLiteral("CH02"), QStringLiteral("CH04")}));
    EXPECT_EQ(PresetTarget(0), QStringLiteral("CH01"));
    // Presets on channels before the deleted one keep their positions.
    EXPECT_EQ(PresetTarget(1), QStringLiteral("CH02"));

    ASSERT_TRUE(channels.CanAddChild());
    CDataItem added;
    channels.AddNewChild(added);
    ASSERT_FALSE(added.IsEmpty());
    // After the delete, 15 entries are all in use, so the new channel is appended at position 15.
    EXPECT_EQ(added.Node(), Channel(15).Node()) << "the new channel takes the first unused slot";
    EXPECT_EQ(Attr(Item("setting"), "numberChannels"), QStringLiteral("16"));
    const struct
    {
        const char *attribute;
        const char *value;
    } expected[] = {
        {"name", "CHAN 1"},  {"rx_freq_ndx", "0"}, {"tx_freq_ndx", "0"}, {"rx_code", "0"},
        {"tx_code", "0"},    {"rx_bw", "0"},       {"tx_bw", "0"},       {"talkaround_power", "1"},
        {"repeater_power", "1"}, {"repeater", "0"}, {"disable_channel", "0"}, {"in_scanlist", "0"},
    };
    // Default attributes of a new channel, as the rule writes them.
    for (const auto &e : expected)
        EXPECT_EQ(Attr(added, e.attribute), QLatin1String(e.value)) << e.attribute;
    EXPECT_FALSE(channels.CanAddChild());
    ExpectStillValid();
}

TEST_F(ProfileRulesTest, NewChannelReplacesTheFirstUnusedSlotWithAFreeNameAndTheFirstFrequencyOfTheBand)
{
    Load(kDisplay);
    Prepare(Item("setting"), "numberChannels", 14); // RPT3 and RPT4 become unused slots
    Prepare(Item("limit"), "start_freq", 461100000); // entries 0-2 leave the band
    // Taking CHAN 1 for channel 0 makes the rule pick CHAN 2 for the new channel.
    ExpectSetCases(Channel(0), model, {{"name", QStringLiteral("CHAN 1"), 0, 0, "CHAN 1"}});

    CDataItem channels = Item("channels");
    CDataItem added;
    channels.AddNewChild(added);
    ASSERT_FALSE(added.IsEmpty());
    EXPECT_EQ(channels.GetChildCount(), 16);
    // The new channel replaces RPT3's slot at 14. The count stays 16 because no element is
    // appended.
    EXPECT_EQ(added.Node(), Channel(14).Node());
    EXPECT_EQ(ChannelNames().mid(13), QStringList({QStringLiteral("RPT2"), QStringLiteral("CHAN 2"), QStringLiteral("RPT4")}));
    // Entry 3 is the first entry left inside the band after start_freq moved to 461.1 MHz.
    EXPECT_EQ(Attr(added, "rx_freq_ndx"), QStringLiteral("3"));
    EXPECT_EQ(Attr(added, "tx_freq_ndx"), QStringLiteral("3"));
    EXPECT_EQ(Attr(Item("setting"), "numberChannels"), QStringLiteral("15"));
    // RPT4's slot at 15 is still unused, so another channel can be added.
    EXPECT_TRUE(channels.CanAddChild());
    ExpectStillValid();
}

TEST_F(ProfileRulesTest, DeletingAChannelOnAPresetButtonAsksFirst)
{
    Load(kDisplay); // preset 1 selects CH01 and button A carries Preset 1
    Prepare(Preset(1), "channel", 5);
    CDataItem channels = Item("channels");
    const QString before = model.ProfileText();
    int a = -1, b = -1;
    // Without an answer the rule asks: it returns 2 with message 401.
    EXPECT_EQ(channels.RemoveChildByIndex(0, a, 0, b), 2);
    EXPECT_EQ(a, 401);
    EXPECT_EQ(b, kYesNoWarning);
    EXPECT_EQ(model.ProfileText(), before);

    EXPECT_EQ(channels.RemoveChildByIndex(0, a, kYes, b), 0);
    EXPECT_EQ(Attr(Item("setting"), "numberChannels"), QStringLiteral("15"));
    EXPECT_EQ(ChannelNames().first(), QStringLiteral("CH02"));
    // Preset 1 pointed at the deleted CH01 and moves to position 0, which now holds CH02.
    EXPECT_EQ(Attr(Preset(0), "channel"), QStringLiteral("0")) << "the first enabled channel";
    EXPECT_EQ(PresetTarget(1), QStringLiteral("CH06")) << "preset 2 stays on its channel";
    ExpectStillValid();
}

TEST_F(ProfileRulesTest, DeletingAChannelKeepsThePresetsOnTheirChannelsOrMovesThemToEnabledOnes)
{
    // Each case reloads the template, frees both preset buttons, and sets numberChannels, the
    // disabled channels and the two presets. It then deletes one channel without an answer.
    const struct
    {
        const char *what;
        int inUse;
        std::vector<int> disabled;
        int preset1, preset2;
        int deleted;
        const char *presetsAfter;
    } cases[] = {
        {"presets before and right after the deleted channel", 16, {}, 0, 4, 3, "0 3"},
        {"both on the deleted channel, the next one disabled", 16, {1}, 0, 0, 0, "1 2"},
        {"fewer enabled channels than presets", 2, {}, 1, 1, 1, "0 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Load(kDisplay);
        CDataItem setting = Item("setting");
        // Clearing these buttons avoids the question a preset on a button raises, so the delete
        // returns 0 with confirm 0.
        for (const char *button : {"upper_right_but", "lower_left_but"}) // no button selects a preset
            ASSERT_EQ(setting.SetAttributeValue(QLatin1String(button), 0), 0);
        Prepare(setting, "numberChannels", c.inUse);
        for (int d : c.disabled)
            Prepare(Channel(d), "disable_channel", true);
        Prepare(Preset(0), "channel", c.preset1);
        Prepare(Preset(1), "channel", c.preset2);

        int a = -1, b = -1;
        EXPECT_EQ(Item("channels").RemoveChildByIndex(c.deleted, a, 0, b), 0);
        // Case one: preset 4 sat after the deleted channel 3 and moves to 3, while preset 0 stays.
        // Case three: with two channels in use and both presets on 1, deleting 1 leaves only
        // channel 0 for both.
        EXPECT_EQ(Attr(Preset(0), "channel") + QLatin1Char(' ') + Attr(Preset(1), "channel"),
                  QLatin1String(c.presetsAfter));
        EXPECT_EQ(Attr(Item("setting"), "numberChannels"), QString::number(c.inUse - 1));
        // In every case, each preset ends on an enabled channel.
        for (int p : {0, 1})
            EXPECT_EQ(Attr(Channel(Attr(Preset(p), "channel").toInt()), "disable_channel"), QStringLiteral("0"))
                << "preset " << p + 1 << " selects an enabled channel";
    }
}

TEST_F(ProfileRulesTest, TheLastEnabledChannelCannotBeDeleted)
{
    Load(kDisplay);
    Prepare(Item("setting"), "numberChannels", 3);
    Prepare(Channel(1), "disable_channel", true);
    Prepare(Channel(2), "disable_channel", true);
    // Channel 0 is the only enabled channel in use, so it cannot be deleted. A disabled channel or
    // an unused slot can be.
    EXPECT_FALSE(Channel(0).CanDeleteChild());
    EXPECT_TRUE(Channel(1).CanDeleteChild());
    EXPECT_TRUE(Channel(10).CanDeleteChild()) << "an unused slot";

    CDataItem channels = Item("channels");
    const QString before = model.ProfileText();
    int a = -1, b = -1;
    // Even with kYes, the last enabled channel is refused with 338.
    EXPECT_EQ(channels.RemoveChildByIndex(0, a, kYes, b), 1);
    EXPECT_EQ(a, 338);
    EXPECT_EQ(model.ProfileText(), before);

    EXPECT_EQ(channels.RemoveChildByIndex(1, a, kYes, b), 0) << "Yes: preset 2 selected it";
    EXPECT_EQ(Attr(Item("setting"), "numberChannels"), QStringLiteral("2"));
    // Deleting an unused slot removes an element but leaves numberChannels at 2. The table then
    // holds 16 - 2 = 14 entries.
    EXPECT_EQ(channels.RemoveChildByIndex(10, a, 0, b), 0) << "an unused slot";
    EXPECT_EQ(Attr(Item("setting"), "numberChannels"), QStringLiteral("2"));
    EXPECT_EQ(channels.GetChildCount(), 14);
    ExpectStillValid();
}

// ===== failures ============================================================

TEST_F(ProfileRulesTest, ARuleThatThrowsAfterItsChangeLeavesTheProfileAsItWas)
{
    // The shipped rules, each wrapped so that it throws once it has done its work.
    QTemporaryDir dir;
    // A copy in a temporary directory, so the appended script never touches the staged
    // installation.
    const QString installation = CopyInstallation(dir.path());
    QFile script(installation + QStringLiteral("/profiletemplate/DataProfile.js"));
    ASSERT_TRUE(script.open(QIODevice::Append));
    // Each named rule is replaced by a wrapper that runs it and then throws, so the change is made
    // before the error.
    script.write("\nfunction FailAfter(rule) {\n"
                 "    return function () { rule.apply(null, arguments); throw new Error('failed after the change'); };\n"
                 "}\n"
                 "DeleteChannel = FailAfter(DeleteChannel);\n"
                 "SetFrequencyAttributes = FailAfter(SetFrequencyAttributes);\n"
                 "SetChannelName = FailAfter(SetChannelName);\n"
                 "AddNewChannel = FailAfter(AddNewChannel);\n");
    script.close();
    UseInstallation(installation);
    Load(kDisplay);
    // Frees one slot, so adding a channel is not refused for lack of room.
    Prepare(Item("setting"), "numberChannels", 15);
    const QString before = model.ProfileText();

    const std::pair<const char *, std::function<void()>> calls[] = {
        {"DeleteChannel", [&] { int a, b; Item("channels").RemoveChildByIndex(0, a, kYes, b); }},
        {"SetFrequencyAttributes",
         [&] { int a, b; Item("frequencies").SetFreqAttributeValue(0, 461012500u, 3, 0, 2, a, b, kYes); }},
        {"SetChannelName", [&] { int a, b; Channel(3).SetAttributeValue(QStringLiteral("name"), QStringLiteral("NEW"), a, 0, b); }},
        {"AddNewChannel", [&] { CDataItem added; Item("channels").AddNewChild(added); }},
    };
    // One snapshot serves every call. Each failing rule must leave the profile as it was, so the
    // next call starts from the same text.
    for (const auto &[rule, call] : calls) {
        SCOPED_TRACE(rule);
        sink.texts.clear();
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const CTarnCPSException &e) {
            // The script error reaches the caller as message 131.
            EXPECT_EQ(e.MessageId(), 131);
        }
        EXPECT_EQ(model.ProfileText(), before);
        EXPECT_EQ(sink.texts.size(), 1) << "the script error is shown";
    }
    // Cleared so the TearDown check for an empty sink passes after the expected script messages.
    sink.texts.clear();
}

} // namespace
