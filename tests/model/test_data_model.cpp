// Loading, migrating, validating and saving profiles, and the data items'
// behaviour where no rule-script hook is attached.

#include "model/DataItem.h"
#include "model/ModelCode.h"
#include "model/ProfileFile.h"
#include "model/RadioDataModel.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <libxml/tree.h>

namespace {

// Each test runs against the staged installation and a freshly reset application context. Prompts
// are captured in sink rather than shown.
class DataModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // config is constructed before SetUp runs, so the staged installation is in place before
        // the context is reset and the installation is loaded.
        config.InstallMachineLevel(StagedInstallation());
        // CAppContext is reached through Instance() and shared across tests. It is therefore reset
        // both here and in TearDown, so no test starts with what another left behind.
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
    }
    void TearDown() override { CAppContext::Instance().Reset(); }

    static QString Fixture(const char *name)
    {
        QString text;
        // A fixture that fails to load records a failure through EXPECT but still returns the
        // empty text, so the test goes on and fails at its own checks.
        EXPECT_TRUE(LoadTextFile(QStringLiteral(TARN_TESTDATA_DIR "/") + QLatin1String(name), text));
        return text;
    }

    static QStringList Templates()
    {
        QDir folder(StagedInstallation() + QStringLiteral("/profiletemplate"));
        QStringList paths;
        // Only *.ra9 files are listed, sorted by name, so the templates are walked in the same
        // order on every run.
        for (const QString &name : folder.entryList({QStringLiteral("*.ra9")}, QDir::Files, QDir::Name))
            paths << folder.filePath(name);
        return paths;
    }

    // Every element in document order with its attributes sorted: equal
    // outlines mean the same elements, attributes and values.
    static QStringList Outline(xmlDoc *doc)
    {
        QStringList lines;
        // The walk calls itself for children, which a plain lambda cannot do. That is why it is
        // held in a std::function captured by reference.
        std::function<void(xmlNode *, int)> walk = [&](xmlNode *node, int depth) {
            for (; node; node = node->next) {
                // Text, comment and other non-element nodes are skipped, so whitespace or comment
                // changes never make two outlines differ.
                if (node->type != XML_ELEMENT_NODE)
                    continue;
                QStringList attributes;
                for (xmlAttr *a = node->properties; a; a = a->next)
                    attributes << QStringLiteral("%1=%2").arg(QString::fromUtf8(reinterpret_cast<const char *>(a->name)),
                                                              Xml::Attribute(node, reinterpret_cast<const char *>(a->name)));
                // Sorting makes attribute order irrelevant: x="1" y="2" and y="2" x="1" give the
                // same line.
                attributes.sort();
                // Each line is indented by one space per level, so an element moved to another
                // parent changes the outline even if its attributes stay equal.
                lines << QString(depth, QLatin1Char(' ')) + Xml::NodeName(node) + QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
                walk(node->children, depth + 1);
            }
        };
        walk(xmlDocGetRootElement(doc), 0);
        return lines;
    }
    static QStringList Outline(const QString &text)
    {
        XmlDocPtr doc = Xml::ParseText(text);
        EXPECT_TRUE(doc);
        // A text that does not parse fails the EXPECT and gives an empty outline, which then
        // differs from any real one.
        return doc ? Outline(doc.get()) : QStringList();
    }

    // The error a load raises, or id 0 when it loads.
    static std::pair<int, QString> LoadError(const QString &text)
    {
        try {
            CRadioDataModel model;
            model.LoadProfile(text, false);
        } catch (const CTarnCPSException &e) {
            // Only CTarnCPSException is caught, so any other exception leaves the test as an
            // error.
            return {e.MessageId(), e.Trace()};
        }
        // A load that returns false without throwing also lands here with id 0.
        return {0, QString()};
    }

    ScopedConfig config;
    // Tests check sink.texts to learn which prompts a call showed, and how many.
    CapturingPrompt sink;
};

TEST_F(DataModelTest, EveryTemplateLoadsAndKeepsEveryValueThroughSaveAndReload)
{
    const QStringList templates = Templates();
    // Asking for at least five templates makes an empty or wrong folder fail instead of passing
    // with nothing checked.
    ASSERT_GE(templates.size(), 5);
    for (const QString &path : templates) {
        SCOPED_TRACE(path.toStdString());
        CRadioDataModel model;
        ASSERT_TRUE(model.LoadProfile(path, true));
        EXPECT_TRUE(model.AddedFields().empty()) << "templates are of the newest codeplug version";
        const QStringList loaded = Outline(model.ProfileDocument());

        // The saved text is what gets reloaded, not the model's own document. Any value lost or
        // altered on the way out then shows as a differing outline.
        const QString saved = ApplySaveRulesAndTakeText(model);
        CRadioDataModel reloaded;
        ASSERT_TRUE(reloaded.LoadProfile(saved, false));
        EXPECT_EQ(Outline(reloaded.ProfileDocument()), loaded);
    }
    // Not one prompt may appear for any template, on load, save or reload.
    EXPECT_TRUE(sink.texts.isEmpty()) << sink.texts.join(QLatin1Char('\n')).toStdString();
}

// The second character of a model code names the radio's band. A code of
// the earlier family prefix "ZR" names none; it gets the letter of the band
// the profile's limits give, and any other code is kept as it is.
TEST(ModelCode, TheEarlierFamilyPrefixGetsTheBandLetterOfTheLimits)
{
    // Per the comment above, a code starting "ZR" gets its second letter from the limits. For
    // example, ZRD41620 with 136–174 MHz becomes ZVD41620, and ZRR50470 with 400–470 or 450–470
    // MHz becomes ZUR50470. Limits outside both bands, spanning both, or reversed leave the code
    // unchanged, as does a code of the wrong length.
    const struct
    {
        const char *model;
        quint32 start, end;
        const char *expected;
    } cases[] = {
        {"ZRD41620", 136000000, 174000000, "ZVD41620"},
        {"ZRR50470", 400000000, 470000000, "ZUR50470"},
        {"ZRR50470", 450000000, 470000000, "ZUR50470"},
        {"ZVD41620", 400000000, 470000000, "ZVD41620"}, // a band letter stays, even a wrong one
        {"ZUD51610", 136000000, 174000000, "ZUD51610"},
        {"ZRD41620", 300000000, 350000000, "ZRD41620"}, // limits in no band the family has
        {"ZRD41620", 136000000, 470000000, "ZRD41620"}, // limits across both bands
        {"ZRD41620", 174000000, 136000000, "ZRD41620"}, // limits the wrong way round
        {"ZRD4162", 136000000, 174000000, "ZRD4162"},   // not a model code
        {"", 136000000, 174000000, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.start << "-" << c.end);
        EXPECT_EQ(ModelCode::WithBandLetter(QLatin1String(c.model), c.start, c.end), QLatin1String(c.expected));
    }
}

// A stored profile of the earlier prefix opens, holds the code with its band
// letter, and is saved with it.
TEST_F(DataModelTest, AStoredProfileOfTheEarlierPrefixOpensWithItsBandLetterAndIsSavedWithIt)
{
    const struct
    {
        const char *fixture;
        const char *stored;
        const char *loaded;
    } cases[] = {
        {"profile_v1_handheld.xml", "ZRR40410", "ZVR40410"},
        {"profile_v2_handheld.xml", "ZRD51610", "ZUD51610"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString original = Fixture(c.fixture);
        // This guards the test itself. If the fixture already held the migrated code, the later
        // checks would pass without any migration taking place.
        ASSERT_TRUE(original.contains(QStringLiteral("model=\"%1\"").arg(QLatin1String(c.stored))));
        CRadioDataModel model;
        ASSERT_TRUE(model.LoadProfile(original, false));
        CDataItem factory;
        model.RootItem().GetChildByName(QStringLiteral("factory_setting"), factory);
        EXPECT_EQ(factory.GetAttributeValue(QStringLiteral("model")).toString(), QLatin1String(c.loaded));
        // The model code is checked twice: in the item as loaded, and in the operation text that
        // TakeOffDoc leaves for saving.
        model.TakeOffDoc();
        EXPECT_TRUE(model.OperationText().contains(QStringLiteral("model=\"%1\"").arg(QLatin1String(c.loaded))));
    }
}

TEST_F(DataModelTest, VersionOneProfileGainsTheNewerFieldsAndLosesThemAgainOnSaving)
{
    const QString original = Fixture("profile_v1_handheld.xml");
    CRadioDataModel model;
    ASSERT_TRUE(model.LoadProfile(original, false));
    // The version-one fixture reports codeplug version 1. The fields checked next are ones that
    // version lacks, and the load fills them in.
    EXPECT_EQ(model.CodeplugVersion(), 1);

    CDataItem setting, limit, channels, channel;
    model.RootItem().GetChildByName(QStringLiteral("setting"), setting);
    model.RootItem().GetChildByName(QStringLiteral("limit"), limit);
    model.RootItem().GetChildByName(QStringLiteral("channels"), channels);
    // Index 3 reaches a fourth channel, so the fixture must hold at least four.
    channels.GetChildByIndex(3, channel);
    // accessoryMicrophoneGain takes over the value of microphoneGain.
    EXPECT_EQ(setting.GetAttributeValue(QStringLiteral("accessoryMicrophoneGain")).toUInt(), 2u);
    EXPECT_EQ(setting.GetAttributeValue(QStringLiteral("voice_language")).toUInt(), 7u);
    EXPECT_FALSE(limit.GetAttributeValue(QStringLiteral("voice_chip_enable")).toBool());
    EXPECT_FALSE(channel.GetAttributeValue(QStringLiteral("disable_channel")).toBool());
    // A profile opened as text gets no new elements.
    EXPECT_EQ(Xml::Select(model.ProfileDocument(), QStringLiteral("//dfns:voice_prompts")).size(), 0u);

    // After TakeOffDoc the operation document must match the original exactly, apart from the
    // model code. The added fields are dropped from it while the edited profile keeps them.
    model.TakeOffDoc();
    // Saved as it came, but for the band letter its model code gains.
    EXPECT_EQ(Outline(model.OperationDocument()),
              Outline(QString(original).replace(QStringLiteral("ZRR40410"), QStringLiteral("ZVR40410"))));
    // The profile being edited keeps its added fields after a save.
    EXPECT_TRUE(setting.HasAttribute(QStringLiteral("accessoryMicrophoneGain")));
}

TEST_F(DataModelTest, ProfileLoadedFromAPathGetsTheAddedElementAndLosesItOnSaving)
{
    QTemporaryDir dir;
    // The fixture is written through ScrambleText and opened by path (second argument true). This
    // differs from opening the same profile as text, which per the earlier test gains no
    // voice_prompts element.
    const QString path = WriteFile(dir.filePath(QStringLiteral("old.ra9")), ScrambleText(Fixture("profile_v1_handheld.xml")));
    CRadioDataModel model;
    ASSERT_TRUE(model.LoadProfile(path, true));
    EXPECT_EQ(Xml::Select(model.ProfileDocument(), QStringLiteral("//dfns:setting/dfns:voice_prompts")).size(), 1u);
    model.TakeOffDoc();
    EXPECT_EQ(Xml::Select(model.OperationDocument(), QStringLiteral("//dfns:voice_prompts")).size(), 0u);
}

TEST_F(DataModelTest, VersionTwoProfileGainsOnlyTheVersionThreeFieldsAndKeepsItsOwnElement)
{
    const QString original = Fixture("profile_v2_handheld.xml");
    CRadioDataModel model;
    ASSERT_TRUE(model.LoadProfile(original, false));
    // Names are sorted before comparing, so the order AddedFields returns them in does not matter.
    // Only which four were added does.
    QStringList added;
    for (xmlNode *entry : model.AddedFields())
        added << Xml::Attribute(entry, "name");
    added.sort();
    EXPECT_EQ(added, (QStringList{QStringLiteral("disable_channel"), QStringLiteral("disable_channel_enable"),
                                  QStringLiteral("talkaround_scan"), QStringLiteral("talkaround_scan_enable")}));
    model.TakeOffDoc();
    // Only the four version-three fields are dropped on saving. The rest of the version-two
    // profile, its own element included, must come out as it went in, apart from the band letter.
    EXPECT_EQ(Outline(model.OperationDocument()),
              Outline(QString(original).replace(QStringLiteral("ZRD51610"), QStringLiteral("ZUD51610"))));
}

// The model edits its own copy of the profile as loaded: an edit shows in
// what the conversion reads, never in the document saving starts from. A
// profile loaded only to be checked is the same profile, with nothing kept
// for saving.
TEST_F(DataModelTest, EditsGoToTheModelsCopyAndACheckedProfileKeepsNothingForSaving)
{
    const QString original = Fixture("profile_v2_handheld.xml");
    for (const auto purpose : {CRadioDataModel::LoadFor::Editing, CRadioDataModel::LoadFor::Checking}) {
        const bool editing = purpose == CRadioDataModel::LoadFor::Editing;
        SCOPED_TRACE(editing ? "editing" : "checking");
        CRadioDataModel model;
        ASSERT_TRUE(model.LoadProfile(original, false, purpose));
        EXPECT_EQ(model.AddedFields().size(), 4u);
        const QString loaded = model.ProfileText();
        EXPECT_TRUE(loaded.contains(QStringLiteral("talkaround_scan=")));
        // Loading for Editing puts a copy of the loaded text in the operation document. Loading
        // for Checking leaves it empty.
        EXPECT_EQ(model.OperationText(), editing ? loaded : QString());

        CDataItem channels, channel;
        model.RootItem().GetChildByName(QStringLiteral("channels"), channels);
        channels.GetChildByIndex(0, channel);
        channel.SetAttributeValue(QStringLiteral("name"), QStringLiteral("EDITED"));
        EXPECT_TRUE(model.ProfileText().contains(QStringLiteral("name=\"EDITED\"")));
        // The channel rename shows in ProfileText, but the operation text must stay exactly as it
        // was at load time.
        EXPECT_EQ(model.OperationText(), editing ? loaded : QString());
    }
}

TEST_F(DataModelTest, SchemaViolationNamesTheLineAndTheColumnOfTheOffendingAttribute)
{
    QString text = Fixture("profile_v1_handheld.xml");
    // The fixture is known to hold rx_code="12". The test requires that a value of 300 breaks the
    // schema and that the error points at that attribute.
    text.replace(QStringLiteral("rx_code=\"12\""), QStringLiteral("rx_code=\"300\""));
    const auto [id, trace] = LoadError(text);
    EXPECT_EQ(id, 135);
    // Per the test's name, the line and position are where the replaced attribute stands in the
    // fixture. The trace also quotes that source line.
    EXPECT_TRUE(trace.contains(QStringLiteral("Line: 12, Pos: 30"))) << trace.toStdString();
    EXPECT_TRUE(trace.contains(QStringLiteral("SRC:     <channel rx_freq_ndx=\"2\" rx_code=\"300\""))) << trace.toStdString();
    EXPECT_TRUE(trace.contains(QStringLiteral("Exception Catched")));
}

TEST_F(DataModelTest, BadInputIsRefusedQuicklyWithTheProfileErrors)
{
    const QString good = Fixture("profile_v1_handheld.xml");
    QString channels200;
    {
        // The first channel line is copied 196 times, together with its newline. With the
        // fixture's own channels this gives the count the case names, far past the limit's
        // maxChannels of 4.
        const qsizetype at = good.indexOf(QStringLiteral("    <channel "));
        const QString one = good.mid(at, good.indexOf(QLatin1Char('\n'), at) - at + 1);
        channels200 = good;
        channels200.insert(at, one.repeated(196));
    }
    QByteArray random(4096, '\0');
    // A fixed seed makes the random bytes the same on every run. Writing them to a file and
    // reading them with LoadTextFile decodes them as a real file would be.
    QRandomGenerator generator(7);
    for (char &byte : random)
        byte = static_cast<char>(generator.bounded(256));
    QTemporaryDir dir;
    const QString randomPath = WriteFile(dir.filePath(QStringLiteral("random.ra9")), random);
    QString randomText;
    ASSERT_TRUE(LoadTextFile(randomPath, randomText));

    const struct
    {
        const char *what;
        QString text;
    } cases[] = {
        {"empty", QString()},
        {"random bytes", randomText},
        {"truncated", good.left(good.size() / 2)},
        {"external entity", QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE TarnProfile [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><TarnProfile>&x;</TarnProfile>")},
        {"entity bomb", QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><a>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</a>")},
        {"attribute of 1 MB", QString(good).replace(QStringLiteral("name=\"CH01\""), QStringLiteral("name=\"%1\"").arg(QString(1 << 20, QLatin1Char('A'))))},
        {"200 channels", channels200},
        {"no factory_setting", QStringLiteral("<?xml version=\"1.0\"?><TarnProfile xmlns=\"http://www.velmora.com/TarnCPS/DataProfile\"/>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer timer;
        timer.start();
        const auto [id, trace] = LoadError(c.text);
        // Every bad input must surface as message id 135 or 136. No other id is accepted, and a
        // load that succeeds (id 0) fails the test.
        EXPECT_TRUE(id == 135 || id == 136) << id << trace.toStdString();
        // Nothing from the file the external entity names may appear in the trace.
        EXPECT_FALSE(trace.contains(QStringLiteral("root:"))) << "an external entity was read";
        // Each case must also finish within five seconds, so entity expansion or a huge attribute
        // cannot stall the load.
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

TEST_F(DataModelTest, MissingSchemaStopsTheLoadWithTheInstallationMessage)
{
    QTemporaryDir dir;
    const QString installation = CopyInstallation(dir.path());
    // Only the schema is removed from a copy of the installation, so the failure can be attributed
    // to it alone.
    QFile::remove(installation + QStringLiteral("/profiletemplate/DataProfile.xsd"));
    config.InstallMachineLevel(installation);
    CRadioDataModel model;
    EXPECT_FALSE(model.LoadProfile(Fixture("profile_v1_handheld.xml"), false));
    // The load returns false instead of throwing, and exactly one prompt is shown: string 315 of
    // the string table.
    EXPECT_EQ(sink.texts, QStringList{LoadString(315)});
}

TEST_F(DataModelTest, AttributesAreTypedAsTheSchemaDeclaresThem)
{
    CRadioDataModel model;
    ASSERT_TRUE(model.LoadProfile(Fixture("profile_v1_handheld.xml"), false));
    CDataItem factory, limit;
    model.RootItem().GetChildByName(QStringLiteral("factory_setting"), factory);
    model.RootItem().GetChildByName(QStringLiteral("limit"), limit);
    const QVariant channels = limit.GetAttributeValue(QStringLiteral("maxChannels"));
    // The variant type comes from the schema: maxChannels reads as UInt and
    // disable_repeater_feature as Bool, even though both are stored as attribute text.
    EXPECT_EQ(channels.typeId(), QMetaType::UInt);
    EXPECT_EQ(channels.toUInt(), 4u);
    const QVariant repeater = limit.GetAttributeValue(QStringLiteral("disable_repeater_feature"));
    EXPECT_EQ(repeater.typeId(), QMetaType::Bool);
    EXPECT_TRUE(repeater.toBool());
    EXPECT_EQ(factory.GetAttributeValue(QStringLiteral("model")).typeId(), QMetaType::QString);
}

TEST_F(DataModelTest, NavigationErrorsCarryTheirMessageIdAndDetail)
{
    CRadioDataModel model;
    ASSERT_TRUE(model.LoadProfile(Fixture("profile_v1_handheld.xml"), false));
    CDataItem item, channels;
    model.RootItem().GetChildByName(QStringLiteral("limit"), item);
    EXPECT_EQ(item.Name(), QStringLiteral("limit"));

    // The helper fails the test if the call does not throw. Otherwise it checks the message id and
    // that the trace names the offending name or index.
    auto expectError = [](int id, const QString &detail, const std::function<void()> &call) {
        try {
            call();
            ADD_FAILURE() << "no error for " << detail.toStdString();
        } catch (const CTarnCPSException &e) {
            EXPECT_EQ(e.MessageId(), id);
            EXPECT_TRUE(e.Trace().contains(detail)) << e.Trace().toStdString();
        }
    };
    expectError(132, QStringLiteral("Name='limits'"), [&] { model.RootItem().GetChildByName(QStringLiteral("limits"), item); });
    expectError(133, QStringLiteral("Name='nothing'"), [&] { item.GetAttributeValue(QStringLiteral("nothing")); });
    model.RootItem().GetChildByName(QStringLiteral("channels"), channels);
    int a = 0, b = 0;
    // With index 9 past the fixture's channels, RemoveChildByIndex throws 133. GetChildByIndex
    // with the same index does not throw and only leaves the item empty.
    expectError(133, QStringLiteral("Index='9'"), [&] { channels.RemoveChildByIndex(9, a, 0, b); });
    channels.GetChildByIndex(9, item);
    EXPECT_TRUE(item.IsEmpty());
}

TEST_F(DataModelTest, WithoutAHookTheItemDecidesAlone)
{
    CRadioDataModel model;
    ASSERT_TRUE(model.LoadProfile(Fixture("profile_v1_handheld.xml"), false));
    CDataItem factory, limit;
    model.RootItem().GetChildByName(QStringLiteral("factory_setting"), factory);
    model.RootItem().GetChildByName(QStringLiteral("limit"), limit);
    // With no hook, the item writes the value itself and returns 0. A bool is stored as "1", and
    // the int 3 as "3".
    EXPECT_EQ(limit.SetAttributeValue(QStringLiteral("disable_vox_feature"), true), 0);
    EXPECT_EQ(Xml::Attribute(limit.Node(), "disable_vox_feature"), QStringLiteral("1"));
    EXPECT_EQ(limit.SetAttributeValue(QStringLiteral("max_call_tones"), 3), 0);
    EXPECT_EQ(Xml::Attribute(limit.Node(), "max_call_tones"), QStringLiteral("3"));
    // Without a hook, adding a child is refused: AddNewChild leaves the output item empty.
    EXPECT_FALSE(limit.CanAddChild());
    EXPECT_FALSE(factory.CanDeleteChild());
    CDataItem child;
    limit.AddNewChild(child);
    EXPECT_TRUE(child.IsEmpty());
    QString function;
    // GetScriptHandler reports false when the node has no handler for the event. For channels it
    // finds one and returns the function's name.
    EXPECT_FALSE(limit.GetScriptHandler(limit.Node(), QStringLiteral("CanAddChild"), function));
    CDataItem channels;
    model.RootItem().GetChildByName(QStringLiteral("channels"), channels);
    EXPECT_TRUE(channels.GetScriptHandler(channels.Node(), QStringLiteral("CanAddChild"), function));
    EXPECT_EQ(function, QStringLiteral("CanAddChannel"));
}

TEST_F(DataModelTest, SavingCopiesReceiveToTransmitOnlyWhenTheModelCannotUseRepeatersAndResetsTheSubRegion)
{
    for (bool noRepeater : {true, false}) {
        SCOPED_TRACE(noRepeater);
        QString text = Fixture("profile_v1_handheld.xml");
        text.replace(QStringLiteral("disable_repeater_feature=\"1\""),
                     QStringLiteral("disable_repeater_feature=\"%1\"").arg(noRepeater ? 1 : 0));
        text.replace(QStringLiteral("sub_region=\"0\""), QStringLiteral("sub_region=\"5\""));
        // The channel whose transmit pair is 3/44 gets 4/45. The test name says saving copies
        // receive to transmit, so that channel's receive pair must be 3/44. The old pair comes
        // back only when repeaters are disabled.
        text.replace(QStringLiteral("tx_freq_ndx=\"3\" tx_code=\"44\""), QStringLiteral("tx_freq_ndx=\"4\" tx_code=\"45\""));
        CRadioDataModel model;
        ASSERT_TRUE(model.LoadProfile(text, false));
        const QString saved = ApplySaveRulesAndTakeText(model);
        // Saving writes sub_region 0 in both runs, even though the text set it to 5.
        EXPECT_TRUE(saved.contains(QStringLiteral("sub_region=\"0\"")));
        EXPECT_EQ(saved.contains(QStringLiteral("tx_freq_ndx=\"3\" tx_code=\"44\"")), noRepeater);
    }
}

TEST_F(DataModelTest, ARuleThatFailsLeavesTheProfileAsItWas)
{
    // The channel name hook changes two elements and then throws; the
    // receive-frequency hook names a function the script does not have.
    QTemporaryDir dir;
    const QString installation = CopyInstallation(dir.path());
    // The copied installation's rule script is replaced. Its channel-name handler changes the
    // channel's name and a setting attribute, removes the channel, and then throws.
    WriteFile(installation + QStringLiteral("/profiletemplate/DataProfile.js"),
              "Option Explicit\n"
              "function SetChannelName(channel, attribute, value, a, confirm, b) {\n"
              "    channel.setAttribute('name', value);\n"
              "    channel.documentElement.selectSingleNode('dfns:setting').setAttribute('numberChannels', 0);\n"
              "    channel.parentNode.removeChild(channel);\n"
              "    throw new Error('half-way');\n"
              "}\n");
    config.InstallMachineLevel(installation);

    CRadioDataModel model;
    ASSERT_TRUE(model.LoadProfile(Fixture("profile_v1_handheld.xml"), false));
    const QString before = model.ProfileText();
    CDataItem channels, channel;
    model.RootItem().GetChildByName(QStringLiteral("channels"), channels);
    channels.GetChildByIndex(1, channel);

    for (const char *attribute : {"name", "rx_freq_ndx"}) {
        SCOPED_TRACE(attribute);
        int a = 0, b = 0;
        try {
            // Both attributes must end in message id 131: the handler that throws, and the hook
            // naming a missing function. Either way, ProfileText must equal the text from before
            // the call.
            channel.SetAttributeValue(QLatin1String(attribute), QStringLiteral("NEW"), a, 0, b);
            ADD_FAILURE() << "no error";
        } catch (const CTarnCPSException &e) {
            EXPECT_EQ(e.MessageId(), 131);
        }
        EXPECT_EQ(model.ProfileText(), before);
    }
    EXPECT_EQ(sink.texts.size(), 1) << "the thrown error is shown once; a missing function shows nothing";
}

TEST(ProcessChannelName, EmptyNamesGetUnusedNumberedNames)
{
    const QString profile = QStringLiteral(
        "<?xml version=\"1.0\"?><TarnProfile xmlns=\"http://www.velmora.com/TarnCPS/DataProfile\"><channels>"
        "<channel name=\"\"/><channel name=\"CHAN 1\"/><channel name=\"\"/></channels></TarnProfile>");
    XmlDocPtr doc = Xml::ParseText(CDataItem::ProcessChannelName(profile));
    ASSERT_TRUE(doc);
    QStringList names;
    for (xmlNode *channel : Xml::Select(doc.get(), QStringLiteral("//dfns:channel")))
        names << Xml::Attribute(channel, "name");
    // Empty names are numbered with the lowest number no channel uses yet. CHAN 1 is taken, so the
    // first empty name becomes CHAN 2 and the last becomes CHAN 3.
    EXPECT_EQ(names, (QStringList{QStringLiteral("CHAN 2"), QStringLiteral("CHAN 1"), QStringLiteral("CHAN 3")}));

    try {
        // Text that does not parse is refused with 135, the same id a bad profile load raises.
        CDataItem::ProcessChannelName(QStringLiteral("<not a profile"));
        ADD_FAILURE() << "no error";
    } catch (const CTarnCPSException &e) {
        EXPECT_EQ(e.MessageId(), 135);
    }
}

} // namespace
