// What a failed rule or a failed reload leaves behind: the profile as it was,
// data items that still read and write the live profile, and a model whose
// migration state belongs to the profile it holds.

#include "model/DataItem.h"
#include "model/ProfileFile.h"
#include "model/RadioDataModel.h"
#include "model/ScriptHost.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture for the rule-failure tests: a test may stage a copy of the installation under m_dir, and
// TearDown puts the process-wide script bound and app context back so the next test does not
// inherit them.
class RuleFailureTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The call bound is static on CScriptHost, so the 300 ms set by two tests below would
        // otherwise also apply to every later test in the process.
        CScriptHost::SetCallBoundMs(CScriptHost::kDefaultCallBoundMs);
        // Resetting drops the installation and rules this test loaded, so the next test starts
        // from its own configuration.
        CAppContext::Instance().Reset();
    }

    // The staged installation with the channel-name rule replaced by `body`
    // (a function of channel, attribute, value, a, confirm, b), loaded as at
    // start-up.
    void InstallWithNameRule(const char *body)
    {
        // The copy lives under m_dir and goes away with the fixture, so the shipped installation
        // is never edited.
        const QString installation = CopyInstallation(m_dir.path());
        QFile script(installation + QStringLiteral("/profiletemplate/DataProfile.js"));
        ASSERT_TRUE(script.open(QIODevice::Append));
        // The assignment is appended after the original script, so when the global code runs it
        // replaces SetChannelName and leaves every other rule as shipped.
        script.write("\nSetChannelName = function (channel, attribute, value, a, confirm, b) {\n");
        script.write(body);
        script.write("\n};\n");
        script.close();
        // Reset after installing, so that LoadInstallation reads the new path instead of a context
        // left over from an earlier load.
        config.InstallMachineLevel(installation);
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
    }

    static QString Fixture(const char *name)
    {
        QString text;
        // ASSERT cannot be used in a function that returns a value, so a failed read is only
        // recorded and the text is still returned.
        EXPECT_TRUE(LoadTextFile(QStringLiteral(TARN_TESTDATA_DIR "/") + QLatin1String(name), text));
        return text;
    }

    static CDataItem Item(CRadioDataModel &model, const char *name)
    {
        CDataItem item;
        // The result of the lookup is not checked, so callers depend on the fixture profile having
        // a child with this name.
        model.RootItem().GetChildByName(QLatin1String(name), item);
        return item;
    }

    // Renames channel 1 through the rule; the id of the error raised, or 0.
    static int RenameFails(CDataItem &channel)
    {
        // Only CTarnCPSException is caught. A rule that returns normally gives 0, and the two
        // out-parameters are discarded.
        try {
            int a = 0, b = 0;
            channel.SetAttributeValue(QStringLiteral("name"), QStringLiteral("NEW"), a, 0, b);
        } catch (const CTarnCPSException &e) {
            return e.MessageId();
        }
        return 0;
    }

    // Restores the machine-level configuration when the fixture ends.
    ScopedConfig config;
    // Collects each message shown to the user, so tests can count them in sink.texts.
    CapturingPrompt sink;
    QTemporaryDir m_dir;
};

TEST_F(RuleFailureTest, ItemsHeldBeforeAFailedRuleStillReadAndWriteTheLiveProfile)
{
    // The rule changes the channel, the setting and the channel list, then fails.
    InstallWithNameRule("channel.setAttribute('name', value);\n"
                        "channel.documentElement.selectSingleNode('dfns:setting').setAttribute('numberChannels', 1);\n"
                        "var extra = channel.createElement('channel');\n"
                        "channel.parentNode.appendChild(extra);\n"
                        "extra.appendChild(channel.parentNode.child(0));\n"
                        "throw new Error('half-way');");
    // The rule changes the name, numberChannels and the channel list, so a full rollback has to
    // undo edits in three places.
    CRadioDataModel model;
    ASSERT_TRUE(model.LoadProfile(Fixture("profile_v1_handheld.xml"), false));
    CDataItem setting = Item(model, "setting");
    CDataItem channels = Item(model, "channels");
    CDataItem first, second;
    channels.GetChildByIndex(0, first);
    channels.GetChildByIndex(1, second);
    // Taken before the call, so the rollback can be compared as whole text.
    const QString before = model.ProfileText();

    // The rule throws after all three edits. The call raises id 131, and the text matches the text
    // from before the call.
    EXPECT_EQ(RenameFails(second), 131);
    EXPECT_EQ(model.ProfileText(), before);
    // The item fetched before the call still reads CH02, so it is bound to the restored node and
    // not to a copy the rule renamed.
    EXPECT_EQ(second.GetAttributeValue(QStringLiteral("name")).toString(), QStringLiteral("CH02"));
    // The rule set numberChannels to 1, and the held setting item reads 4 again.
    EXPECT_EQ(setting.GetAttributeValue(QStringLiteral("numberChannels")).toUInt(), 4u);

    // Writes through the items held before the failure reach the saved text.
    EXPECT_EQ(first.SetAttributeValue(QStringLiteral("rx_code"), 17), 0);
    // The rule also moved a channel into the appended element, so this write checks that held
    // items still write into the live, restored tree.
    EXPECT_EQ(second.SetAttributeValue(QStringLiteral("autoScan"), 1), 0);
    EXPECT_EQ(setting.SetAttributeValue(QStringLiteral("vox_level"), 5), 0);
    const QString saved = ApplySaveRulesAndTakeText(model);
    EXPECT_TRUE(saved.contains(QStringLiteral("rx_code=\"17\""))) << qPrintable(saved);
    EXPECT_TRUE(saved.contains(QStringLiteral("autoScan=\"1\"")));
    EXPECT_TRUE(saved.contains(QStringLiteral("vox_level=\"5\"")));
    // Still four children, so the appended channel element was removed as well.
    EXPECT_EQ(channels.GetChildCount(), 4);
    EXPECT_EQ(sink.texts.size(), 1) << "the script error is shown once";
}

// One thrown value for the parameterised test: the statement runs after the rename, and shown is
// the tail expected at the end of the script-error message.
struct ThrownValue
{
    // Used as the gtest instance name by the lambda below, so it may hold only letters, digits and
    // underscores.
    const char *name;
    const char *statement;
    const char *shown; // in the script-error message
};

// Derives from RuleFailureTest to reuse its staging and its TearDown.
class ThrownValueTest : public RuleFailureTest, public ::testing::WithParamInterface<ThrownValue>
{
};

TEST_P(ThrownValueTest, AnyThrowFailsTheCallAndPutsTheProfileBack)
{
    // The temporary std::string lives until the end of the full expression, so c_str stays valid
    // for the whole call.
    InstallWithNameRule((std::string("channel.setAttribute('name', value);\n") + GetParam().statement).c_str());
    CRadioDataModel model;
    ASSERT_TRUE(model.LoadProfile(Fixture("profile_v1_handheld.xml"), false));
    CDataItem channel;
    Item(model, "channels").GetChildByIndex(1, channel);
    const QString before = model.ProfileText();

    EXPECT_EQ(RenameFails(channel), 131);
    EXPECT_EQ(model.ProfileText(), before);
    ASSERT_EQ(sink.texts.size(), 1);
    // Only the tail is checked, so the head of the message is not pinned here. For example, throw
    // 42 must end with "42".
    EXPECT_TRUE(sink.texts.front().endsWith(QLatin1String(GetParam().shown))) << qPrintable(sink.texts.front());
}

INSTANTIATE_TEST_SUITE_P(Values, ThrownValueTest,
                         ::testing::Values(ThrownValue{"Error", "throw new Error('no');", "Error: no"},
                                           ThrownValue{"String", "throw 'no';", "no"},
                                           ThrownValue{"Number", "throw 42;", "42"},
                                           ThrownValue{"Object", "throw { toString: function () { return 'no'; } };", "no"},
                                           ThrownValue{"Undefined", "throw undefined;", "undefined"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RuleFailureTest, ARuleThatNeverReturnsIsStoppedAndTheEngineWorksAfterwards)
{
    // A short bound makes the endless loop stop quickly, and TearDown restores the default.
    CScriptHost::SetCallBoundMs(300);
    // Only the value NEW loops, after it has set the name. Any other value sets the name and
    // returns 0, which lets the later OTHER call succeed in the same engine.
    InstallWithNameRule("if (value === 'NEW') { channel.setAttribute('name', value); for (;;) {} }\n"
                        "channel.setAttribute('name', value); a.value = 0; return 0;");
    CRadioDataModel model;
    ASSERT_TRUE(model.LoadProfile(Fixture("profile_v1_handheld.xml"), false));
    CDataItem channel;
    Item(model, "channels").GetChildByIndex(1, channel);
    const QString before = model.ProfileText();

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RenameFails(channel), 131);
    // 10000 ms is a loose ceiling far above the 300 ms bound. It tells a stopped call apart from
    // one left running, while leaving room for slow machines.
    EXPECT_LT(clock.elapsed(), 10000) << "stopped near the bound, not left running";
    EXPECT_EQ(model.ProfileText(), before);
    EXPECT_EQ(sink.texts.size(), 1);

    int a = 0, b = 0;
    // The same engine takes a new call after being stopped, and the new name is kept.
    EXPECT_EQ(channel.SetAttributeValue(QStringLiteral("name"), QStringLiteral("OTHER"), a, 0, b), 0);
    EXPECT_EQ(channel.GetAttributeValue(QStringLiteral("name")).toString(), QStringLiteral("OTHER"));
}

TEST_F(RuleFailureTest, ARuleScriptWhoseStartNeverEndsIsStopped)
{
    CScriptHost::SetCallBoundMs(300);
    const QString installation = CopyInstallation(m_dir.path());
    // The whole script is replaced by global code that never ends, so the bound has to stop the
    // script's start.
    WriteFile(installation + QStringLiteral("/profiletemplate/DataProfile.js"), "var n = 0;\nfor (;;) { ++n; }\n");
    config.InstallMachineLevel(installation);
    CAppContext::Instance().Reset();
    // Loading the installation succeeds, so the script has not run yet. It first runs when the
    // model loads a profile below.
    ASSERT_TRUE(LoadInstallation());
    try {
        CRadioDataModel model;
        model.LoadProfile(Fixture("profile_v1_handheld.xml"), false);
        ADD_FAILURE() << "no error";
    } catch (const CTarnCPSException &e) {
        // The same id 137 that test_script_host expects when a script's global code fails.
        EXPECT_EQ(e.MessageId(), 137);
    }
    EXPECT_EQ(sink.texts.size(), 1);
}

TEST_F(RuleFailureTest, ARefusedReloadLeavesTheOpenProfileWithItsOwnFields)
{
    // The shipped installation, unmodified.
    config.InstallMachineLevel(StagedInstallation());
    CAppContext::Instance().Reset();
    ASSERT_TRUE(LoadInstallation());
    const QString path = StagedInstallation() + QStringLiteral("/profiletemplate/ZR4480 UHF 16CH Display (ZUD51610).ra9");
    CRadioDataModel model;
    // Passes a file path with true, where the other tests pass profile text with false.
    ASSERT_TRUE(model.LoadProfile(path, true));
    // The open profile is version 3 and the refused text is version 1, so the checks below show
    // that the version stays the open profile's own.
    ASSERT_EQ(model.CodeplugVersion(), 3);
    CDataItem channel;
    Item(model, "channels").GetChildByIndex(0, channel);
    // Captured before the refused reload, so it serves as the reference for everything that
    // follows.
    const QString expected = ApplySaveRulesAndTakeText(model);
    ASSERT_TRUE(expected.contains(QStringLiteral("disable_channel=")));

    // A version-1 text the schema refuses.
    const QString refused = WithAttribute(Fixture("profile_v1_handheld.xml"), QStringLiteral("numberChannels"),
                                          QStringLiteral("many"));
    try {
        model.LoadProfile(refused, false);
        ADD_FAILURE() << "the refused text loaded";
    } catch (const CTarnCPSException &e) {
        // The schema refuses numberChannels="many", and the reload raises id 135.
        EXPECT_EQ(e.MessageId(), 135);
    }
    EXPECT_EQ(model.CodeplugVersion(), 3);
    // No added fields are kept from the refused version-1 text.
    EXPECT_TRUE(model.AddedFields().empty());
    EXPECT_EQ(ApplySaveRulesAndTakeText(model), expected);
    // The channel item fetched before the refused reload still writes into the profile that stays
    // open.
    EXPECT_EQ(channel.SetAttributeValue(QStringLiteral("rx_code"), 9), 0);
    EXPECT_TRUE(ApplySaveRulesAndTakeText(model).contains(QStringLiteral("rx_code=\"9\"")));
}

} // namespace
