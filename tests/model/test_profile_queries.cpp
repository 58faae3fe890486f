// The profile queries: display and repeater model, enabled channels,
// frequencies within the limits, codes within a highest code, the wide-band
// compander mode and the codeplug versions this installation handles. Each
// case loads a small profile through the data model, with a schema that
// declares just the attributes the queries read.

#include "model/RadioDataModel.h"
#include "settings/AppContext.h"
#include "model/ProfileQueries.h"
#include "settings/TarnCPSException.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// The parts of a test profile: the attribute texts of the single elements
// and of each channel and frequency entry.
struct ProfileParts
{
    // Defaults give a loadable profile with no channel in use: phase R, version 3, a 400 to 470
    // MHz band and numberChannels 0. A test overrides only the part it varies.
    QString factory = QStringLiteral("codeplug_phase=\"R\" codeplug_version=\"3\" model=\"ZUD51610\"");
    QString limit = QStringLiteral("start_freq=\"400000000\" end_freq=\"470000000\"");
    QString setting = QStringLiteral("numberChannels=\"0\"");
    // Each string is the attribute text of one element, as Channel and Frequency build it. A case
    // may also pass raw text to leave an attribute out.
    QStringList channels;
    QStringList frequencies;
};

// Assembles the profile XML in the order factory_setting, limit, setting, channels, frequencies.
// Empty lists still give empty channels and frequencies elements.
QString ProfileText(const ProfileParts &parts)
{
    // The three-argument arg fills %1 to %3 in one pass, so a percent sign inside an attribute
    // text is not substituted a second time.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<TarnProfile xmlns=\"http://www.velmora.com/TarnCPS/DataProfile\">\n"
                                  "  <factory_setting %1/>\n  <limit %2/>\n  <setting %3/>\n  <channels>\n")
                       .arg(parts.factory, parts.limit, parts.setting);
    for (const QString &channel : parts.channels)
        text += QStringLiteral("    <channel %1/>\n").arg(channel);
    text += QStringLiteral("  </channels>\n  <frequencies>\n");
    for (const QString &frequency : parts.frequencies)
        text += QStringLiteral("    <frequency %1/>\n").arg(frequency);
    return text + QStringLiteral("  </frequencies>\n</TarnProfile>\n");
}

// rxIndex and txIndex are positions in the frequencies list, not hertz. Each chained arg fills the
// lowest placeholder still left, so the order of the calls must follow %1 to %5.
QString Channel(int rxIndex, int txIndex, int rxCode = 0, int txCode = 0, bool disabled = false)
{
    return QStringLiteral("rx_freq_ndx=\"%1\" tx_freq_ndx=\"%2\" rx_code=\"%3\" tx_code=\"%4\" disable_channel=\"%5\"")
        .arg(rxIndex)
        .arg(txIndex)
        .arg(rxCode)
        .arg(txCode)
        .arg(disabled ? 1 : 0);
}

// Hertz, then bandwidth and compander. The defaults of bandwidth 2 and compander 0 keep an entry
// out of the bandwidth 1 case that SetWideBandCompanderMode changes.
QString Frequency(quint32 hertz, int bandwidth = 2, int compander = 0)
{
    return QStringLiteral("freq=\"%1\" bandwidth=\"%2\" compander_lle_mode=\"%3\"").arg(hertz).arg(bandwidth).arg(compander);
}

// Builds the setting text; only the first `channels` channel entries count as in use for the
// queries.
QString InUse(int channels)
{
    return QStringLiteral("numberChannels=\"%1\"").arg(channels);
}

class ProfileQueriesTest : public ::testing::Test
{
protected:
    // Loads a profile; the model stays alive until the next load.
    CDataItem &Load(const ProfileParts &parts)
    {
        // Every load builds a new model, so a root taken earlier is not reused: each loop
        // iteration calls Load again before it queries.
        m_model = std::make_unique<CRadioDataModel>();
        EXPECT_TRUE(m_model->LoadProfile(ProfileText(parts), false));
        // Any text the sink captured while loading fails the test and is printed with it.
        EXPECT_TRUE(m_sink.texts.isEmpty()) << qPrintable(m_sink.texts.join(QLatin1Char('\n')));
        return m_model->RootItem();
    }

    // Declared before m_model, so members are destroyed in reverse order: the model goes first,
    // and the sink and installation outlive it.
    CapturingPrompt m_sink;
    // The installation's path also holds the profiletemplate schema that the rule-script test
    // rewrites.
    ProfileTestInstallation m_installation{QStringLiteral(TARN_TESTDATA_DIR "/queries/DataProfile.xsd")};
    std::unique_ptr<CRadioDataModel> m_model;
};

} // namespace

TEST_F(ProfileQueriesTest, DisplayAndRepeaterModelFollowTheModelCode)
{
    // Each row pairs a model code with the expected display and repeater answers. Even the
    // two-character code and the empty one expect plain answers, not an error.
    const struct
    {
        const char *model;
        bool display;
        bool repeater;
    } cases[] = {
        {"ZUD51610", true, false},  {"ZRd41610", true, false},  {"ZVR41610", false, false},
        {"DDR41610", false, false}, {"ZRX41610", false, false}, {"ZVD41670", true, true},
        {"ZUR54073", false, true},  {"ZVD41671", true, false},  {"ZVR41607", false, false},
        {"ZRD4167", true, false},   {"ZR", false, false},       {"", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        // Fresh parts for each case. The factory text leaves out codeplug_phase, and the load must
        // still succeed without it.
        ProfileParts parts;
        parts.factory = QStringLiteral("codeplug_version=\"3\" model=\"%1\"").arg(QLatin1String(c.model));
        const CDataItem &root = Load(parts);
        EXPECT_EQ(IsDisplayModel(root), c.display);
        EXPECT_EQ(IsRepeaterModel(root), c.repeater);
    }
}

TEST_F(ProfileQueriesTest, EnabledChannelCountLooksAtTheChannelsInUseOnly)
{
    ProfileParts parts;
    // Disabled flags by position: 0 enabled, 1 disabled, 2 enabled, 3 disabled, 4 enabled.
    parts.channels = {Channel(0, 0, 0, 0, false), Channel(0, 0, 0, 0, true), Channel(0, 0, 0, 0, false),
                      Channel(0, 0, 0, 0, true), Channel(0, 0, 0, 0, false)};
    parts.frequencies = {Frequency(435000000)};
    // Only the first inUse channels count. With inUse 4 the enabled ones among 0 to 3 are 0 and 2,
    // giving 2. With 5, channel 4 adds a third. With 2 only channel 0 counts, because channel 1 is
    // disabled.
    const struct
    {
        int inUse;
        int enabled;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {4, 2}, {5, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inUse);
        parts.setting = InUse(c.inUse);
        EXPECT_EQ(GetEnabledChannelCount(Load(parts)), c.enabled);
    }
}

TEST_F(ProfileQueriesTest, FrequenciesWithinLimitsBothEndsIncluded)
{
    // Limits 400 MHz to 470 MHz.
    const QStringList frequencies = {
        Frequency(400000000), // 0: start_freq
        Frequency(470000000), // 1: end_freq
        Frequency(435000000), // 2: inside
        Frequency(399999999), // 3: just below
        Frequency(470000001), // 4: just above
    };
    // Each case gives channels as index pairs into the shared list, plus numberChannels. within is
    // true only if every channel in use receives and transmits on entries inside start_freq to
    // end_freq, both ends included.
    const struct
    {
        const char *what;
        QStringList channels;
        int inUse;
        bool within;
    } cases[] = {
        {"no channel in use, though out of range", {Channel(3, 4)}, 0, true},
        {"on both limits", {Channel(0, 1), Channel(1, 0)}, 2, true},
        {"transmit above, receive inside", {Channel(2, 2), Channel(2, 4)}, 2, false},
        {"transmit below, receive inside", {Channel(2, 3)}, 1, false},
        {"receive below, transmit inside", {Channel(3, 2)}, 1, false},
        {"receive above, transmit inside", {Channel(4, 2)}, 1, false},
        {"out of range beyond numberChannels", {Channel(2, 2), Channel(4, 3)}, 1, true},
        {"transmit index past the frequency list", {Channel(2, 5)}, 1, false},
        {"receive index past the frequency list", {Channel(9, 2)}, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ProfileParts parts;
        parts.setting = InUse(c.inUse);
        parts.channels = c.channels;
        // All cases share the five entries above. An index of 5 or 9 therefore points past the
        // list, and the query answers false rather than raising.
        parts.frequencies = frequencies;
        EXPECT_EQ(AreFrequenciesWithinLimits(Load(parts)), c.within);
    }
}

TEST_F(ProfileQueriesTest, LimitsAreTakenFromTheProfile)
{
    ProfileParts parts;
    parts.setting = InUse(1);
    parts.channels = {Channel(0, 1)};
    parts.frequencies = {Frequency(150000000), Frequency(174000000)};
    // With the default 400 to 470 MHz limits, entry 0 at 150 MHz lies below the start, so the
    // answer is false.
    EXPECT_FALSE(AreFrequenciesWithinLimits(Load(parts)));
    parts.limit = QStringLiteral("start_freq=\"136000000\" end_freq=\"174000000\"");
    // Limits of 136 to 174 MHz hold both entries, with 174 MHz sitting exactly on the end limit.
    EXPECT_TRUE(AreFrequenciesWithinLimits(Load(parts)));
    parts.limit = QStringLiteral("start_freq=\"150000001\" end_freq=\"174000000\"");
    // A start one hertz above 150 MHz excludes entry 0 again, which shows that the limits are read
    // from the loaded profile.
    EXPECT_FALSE(AreFrequenciesWithinLimits(Load(parts)));
}

TEST_F(ProfileQueriesTest, CodesWithinTheHighestCode)
{
    // highest is passed to AreCodesWithin. A code equal to it passes and one above it fails. Only
    // channels within numberChannels are checked, as the 214 code in the unused second slot shows.
    const struct
    {
        const char *what;
        QStringList channels;
        int inUse;
        quint32 highest;
        bool within;
    } cases[] = {
        {"no channel in use", {Channel(0, 0, 220, 220)}, 0, 0, true},
        {"both codes at the highest", {Channel(0, 0, 122, 122), Channel(0, 0, 0, 121)}, 2, 122, true},
        {"receive code above", {Channel(0, 0, 0, 0), Channel(0, 0, 123, 0)}, 2, 122, false},
        {"transmit code above", {Channel(0, 0, 0, 123)}, 1, 122, false},
        {"code above beyond numberChannels", {Channel(0, 0, 10, 10), Channel(0, 0, 214, 214)}, 1, 123, true},
        {"customised codes allowed", {Channel(0, 0, 10, 10), Channel(0, 0, 214, 219)}, 2, 219, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ProfileParts parts;
        parts.setting = InUse(c.inUse);
        parts.channels = c.channels;
        // A single frequency entry serves every case; only the codes and the count vary.
        parts.frequencies = {Frequency(435000000)};
        EXPECT_EQ(AreCodesWithin(Load(parts), c.highest), c.within);
    }
}

// A missing element or attribute is the data item's error; the model and
// channel-count queries pass it on with an entry of their own.
TEST_F(ProfileQueriesTest, MissingDataRaisesTheDataItemErrorWithTheQueryTrace)
{
    using Query = std::function<void(const CDataItem &)>;
    // Each query is wrapped so the loop can call any of them the same way. Return values are
    // dropped because only the exception is examined.
    const Query display = [](const CDataItem &root) { IsDisplayModel(root); };
    const Query repeater = [](const CDataItem &root) { IsRepeaterModel(root); };
    const Query count = [](const CDataItem &root) { GetEnabledChannelCount(root); };
    const Query limits = [](const CDataItem &root) { AreFrequenciesWithinLimits(root); };
    const Query codes = [](const CDataItem &root) { AreCodesWithin(root, 219); };

    ProfileParts noModel;
    noModel.factory = QStringLiteral("codeplug_version=\"3\"");
    ProfileParts noFlag;
    noFlag.setting = InUse(1);
    // Raw channel text without disable_channel, so the enabled-channel count reads an attribute
    // that is missing.
    noFlag.channels = {QStringLiteral("rx_freq_ndx=\"0\" tx_freq_ndx=\"0\" rx_code=\"0\" tx_code=\"0\"")};
    // numberChannels counts a channel that the profile lacks.
    ProfileParts tooFew;
    // numberChannels is 2 but only one channel entry exists, so each query reaches for a second
    // channel that is not there.
    tooFew.setting = InUse(2);
    tooFew.channels = {Channel(0, 0)};
    tooFew.frequencies = {Frequency(435000000)};

    // detail is a fragment the trace must contain, naming the missing attribute. Only
    // IsDisplayModel, IsRepeaterModel and GetEnabledChannelCount add an entry of their own.
    const struct
    {
        const char *what;
        ProfileParts parts;
        Query query;
        const char *detail;
        const char *entry; // the query's own trace entry, or none
    } cases[] = {
        {"IsDisplayModel, no model", noModel, display, "Name='model'", "IsDisplayModel"},
        {"IsRepeaterModel, no model", noModel, repeater, "Name='model'", "IsRepeaterModel"},
        {"GetEnabledChannelCount, no flag", noFlag, count, "Name='disable_channel'", "GetEnabledChannelCount"},
        {"GetEnabledChannelCount, too few channels", tooFew, count, "Name='disable_channel'", "GetEnabledChannelCount"},
        {"AreFrequenciesWithinLimits, too few channels", tooFew, limits, "Name='rx_freq_ndx'", nullptr},
        {"AreCodesWithin, too few channels", tooFew, codes, "Name='rx_code'", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CDataItem &root = Load(c.parts);
        try {
            c.query(root);
            ADD_FAILURE() << "no error raised";
        } catch (const CTarnCPSException &e) {
            // 133 is the data item's message id. The query passes it on unchanged instead of
            // raising one of its own.
            EXPECT_EQ(e.MessageId(), 133);
            const QString trace = e.Trace();
            // The trace always opens with the data item's entry, whichever query was called.
            EXPECT_TRUE(trace.startsWith(QStringLiteral("\n(CDataItem::GetAttributeValue:"))) << e.what();
            EXPECT_TRUE(trace.contains(QLatin1String(c.detail))) << e.what();
            if (c.entry) {
                // When the query adds its entry, that entry is the last line: newline, open
                // parenthesis, query name, colon, digits, close parenthesis, space. The trace then
                // holds exactly two lines.
                const QRegularExpression last(QStringLiteral("\\n\\(%1:\\d+\\) $").arg(QLatin1String(c.entry)));
                EXPECT_TRUE(last.match(trace).hasMatch()) << e.what();
                EXPECT_EQ(trace.count(QLatin1Char('\n')), 2) << e.what();
            } else {
                // Without an entry of its own, the trace is the data item's single line.
                EXPECT_EQ(trace.count(QLatin1Char('\n')), 1) << e.what();
            }
        }
    }
}

TEST_F(ProfileQueriesTest, WideBandCompanderModeOnlyOnBandwidthOne)
{
    ProfileParts parts;
    // Bandwidth and compander pairs, in order: (1,0), (2,0), (0,5), (1,2), (3,1).
    parts.frequencies = {Frequency(435000000, 1, 0), Frequency(436000000, 2, 0), Frequency(437000000, 0, 5),
                         Frequency(438000000, 1, 2), Frequency(439000000, 3, 1)};
    CDataItem &root = Load(parts);
    SetWideBandCompanderMode(root);

    CDataItem frequencies;
    // Reads the entries back through the data model after the call, not from the parts that built
    // them.
    root.GetChildByName(QStringLiteral("frequencies"), frequencies);
    ASSERT_EQ(frequencies.GetChildCount(), 5);
    // Only the bandwidth 1 entries become 3, whatever they held before. The other entries keep 0,
    // 5 and 1.
    const quint32 expected[] = {3, 0, 5, 3, 1};
    for (int i = 0; i < 5; ++i) {
        CDataItem entry;
        frequencies.GetChildByIndex(i, entry);
        EXPECT_EQ(entry.GetAttributeValue(QStringLiteral("compander_lle_mode")).toUInt(), expected[i]) << i;
    }
}

// The mode is set through the data item, so a rule-script hook on the
// attribute decides: here it stores the value it is given and marks the entry.
TEST_F(ProfileQueriesTest, WideBandCompanderModeGoesThroughTheRuleScript)
{
    // The installation's copy of the schema. It is edited before Load, so the next model reads the
    // hook.
    const QString schemaPath = m_installation.Path() + QStringLiteral("/profiletemplate/DataProfile.xsd");
    QFile schemaFile(schemaPath);
    ASSERT_TRUE(schemaFile.open(QIODevice::ReadOnly));
    QString schema = QString::fromUtf8(schemaFile.readAll());
    schemaFile.close();
    const QString plain = QStringLiteral("<xs:attribute name=\"compander_lle_mode\" type=\"xs:unsignedLong\"/>");
    // Guards the replace below. If the plain declaration ever differs, the test stops here instead
    // of running without the hook.
    ASSERT_TRUE(schema.contains(plain));
    // The SetVal extension names the script function SetCompanderMode as the setter for this
    // attribute.
    schema.replace(plain, QStringLiteral("<xs:attribute name=\"compander_lle_mode\" type=\"xs:unsignedLong\">"
                                         "<xs:annotation><xs:appinfo>"
                                         "<ccps:SchemaExtension xmlns:ccps=\"http://www.velmora.com/TarnCPS/SchemaExtension\""
                                         " SetVal=\"SetCompanderMode\"/>"
                                         "</xs:appinfo></xs:annotation></xs:attribute>"));
    WriteFile(schemaPath, schema.toUtf8());
    // The hook stores ten times the value it receives and returns 0, which accepts the change.
    WriteFile(m_installation.Path() + QStringLiteral("/profiletemplate/DataProfile.js"),
              "Option Explicit\n"
              "function SetCompanderMode(element, attribute, value, message, confirm, style) {\n"
              "    element.setAttribute(\"compander_lle_mode\", value * 10);\n"
              "    return 0;\n"
              "}\n");

    ProfileParts parts;
    parts.frequencies = {Frequency(435000000, 1, 0), Frequency(436000000, 2, 0), Frequency(437000000, 1, 7)};
    CDataItem &root = Load(parts);
    SetWideBandCompanderMode(root);

    CDataItem frequencies;
    root.GetChildByName(QStringLiteral("frequencies"), frequencies);
    // Bandwidth 1 entries get 3 × 10 = 30, and entry 2 loses its 7 that way. Entry 1, with
    // bandwidth 2, is never set and keeps 0.
    const quint32 expected[] = {30, 0, 30};
    for (int i = 0; i < 3; ++i) {
        CDataItem entry;
        frequencies.GetChildByIndex(i, entry);
        EXPECT_EQ(entry.GetAttributeValue(QStringLiteral("compander_lle_mode")).toUInt(), expected[i]) << i;
    }
    // The hook ran without any prompt text reaching the sink.
    EXPECT_TRUE(m_sink.texts.isEmpty()) << qPrintable(m_sink.texts.join(QLatin1Char('\n')));
}

TEST_F(ProfileQueriesTest, CodeplugVersionSupportedByPhaseDOrTheInstallationsVersion)
{
    // The installation handles codeplug version 3.
    ASSERT_EQ(CAppContext::Instance().Settings().GetCPVersion(), 3);
    // Phase D is supported at every version in the cases. Phase R is supported only up to the
    // installation's version, so R 3 passes and R 4 fails.
    const struct
    {
        char phase;
        int version;
        bool supported;
    } cases[] = {
        {'D', 99, true}, {'D', 3, true}, {'R', 1, true}, {'R', 3, true}, {'R', 4, false}, {'R', 99, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.phase << c.version);
        EXPECT_EQ(IsCodeplugVersionSupported(QLatin1Char(c.phase), c.version), c.supported);
    }

    // The version comes from Region.stv, not from the program.
    const QString regionPath = m_installation.Path() + QStringLiteral("/lib/Region.stv");
    QFile regionFile(regionPath);
    ASSERT_TRUE(regionFile.open(QIODevice::ReadOnly));
    QByteArray region = regionFile.readAll();
    regionFile.close();
    // Guards the textual replace, which would otherwise leave the version at 3 without failing.
    ASSERT_TRUE(region.contains("<CPVersion>3</CPVersion>"));
    region.replace("<CPVersion>3</CPVersion>", "<CPVersion>5</CPVersion>");
    WriteFile(regionPath, region);
    // Settings are reloaded so the edited CPVersion 5 is read. Without the reload the query would
    // still see 3.
    ASSERT_TRUE(CAppContext::Instance().Settings().LoadAll());
    EXPECT_TRUE(IsCodeplugVersionSupported(QLatin1Char('R'), 5));
    // R now passes up to 5 and fails at 6, while D still passes at 6.
    EXPECT_FALSE(IsCodeplugVersionSupported(QLatin1Char('R'), 6));
    EXPECT_TRUE(IsCodeplugVersionSupported(QLatin1Char('D'), 6));
}
