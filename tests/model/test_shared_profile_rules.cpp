// The schema and rule script read once for many profiles (CProfileRules,
// CSharedProfileRules): models made under them load every template as a
// model of its own does, ask the rules of a script they start themselves,
// share no script globals, and no longer need the files once they are read.

#include "model/DataItem.h"
#include "model/ProfileRules.h"
#include "model/RadioDataModel.h"
#include "settings/AppContext.h"
#include "settings/ConfigStore.h"
#include "settings/SettingDocuments.h"
#include "settings/TarnCPSException.h"
#include "settings/XmlDocument.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SharedProfileRules : public ::testing::Test
{
protected:
    void SetUp() override { UseInstallation(StagedInstallation()); }
    void TearDown() override { CAppContext::Instance().Reset(); }

    void UseInstallation(const QString &path)
    {
        config.InstallMachineLevel(path);
        CAppContext &context = CAppContext::Instance();
        context.Reset();
        context.Settings().LoadAll();
        context.SetRegionName(context.Settings().GetRegionName());
    }

    static QStringList Templates()
    {
        QDir folder(GetInstallPath() + QStringLiteral("/profiletemplate"));
        QStringList paths;
        for (const QString &name : folder.entryList({QStringLiteral("*.ra9")}, QDir::Files, QDir::Name))
            paths << folder.filePath(name);
        return paths;
    }

    static CDataItem Item(CRadioDataModel &model, const char *name)
    {
        CDataItem item;
        model.RootItem().GetChildByName(QLatin1String(name), item);
        return item;
    }

    ScopedConfig config;
    CapturingPrompt sink;
};

TEST_F(SharedProfileRules, ModelsLoadEveryTemplateAsAModelOfTheirOwnDoes)
{
    const std::shared_ptr<const CProfileRules> rules = CProfileRules::Load(sink);
    ASSERT_TRUE(rules);
    ASSERT_TRUE(rules->HasScript());
    ASSERT_GE(Templates().size(), 2);
    for (const QString &path : Templates()) {
        SCOPED_TRACE(path.toStdString());
        CRadioDataModel own(&sink);
        ASSERT_TRUE(own.LoadProfile(path, true));
        const CSharedProfileRules sharing(rules);
        CRadioDataModel shared(&sink);
        ASSERT_TRUE(shared.LoadProfile(path, true));
        EXPECT_EQ(shared.ProfileText(), own.ProfileText());
        EXPECT_EQ(shared.CodeplugVersion(), own.CodeplugVersion());
    }
    EXPECT_TRUE(sink.texts.isEmpty()) << qPrintable(sink.texts.join(QLatin1Char('\n')));
    EXPECT_FALSE(CProfileRules::Shared()) << "the sharing ends with its scope";
}

// The script starts in each model's own engine when a rule is first asked:
// the rule answers as in a model of its own, and what one profile's script
// keeps in its globals the next one never sees. The installation's script
// here counts the calls of the hang-time rule in a global and refuses every
// call after the first with a thrown error: with one engine for both
// models, the second model's first call would fail.
TEST_F(SharedProfileRules, RulesRunInAnEngineOfTheModelsOwn)
{
    QTemporaryDir dir;
    const QString copy = CopyInstallation(dir.path());
    const QString script = copy + QStringLiteral("/profiletemplate/DataProfile.js");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\nvar hangTimeCalls = 0;\n"
               "var ruleOfHangTime = SetHangTime;\n"
               "SetHangTime = function () {\n"
               "    hangTimeCalls += 1;\n"
               "    if (hangTimeCalls > 1) throw new Error('a second call in this engine');\n"
               "    return ruleOfHangTime.apply(null, arguments);\n"
               "};\n");
    file.close();
    UseInstallation(copy);
    const CSharedProfileRules sharing(CProfileRules::Load(sink));
    ASSERT_TRUE(CProfileRules::Shared());
    const QString repeater = copy + QStringLiteral("/profiletemplate/ZR4400 UHF 4CH Repeater (ZUR50470).ra9");

    for (int value : {51, 12}) {
        SCOPED_TRACE(value);
        CRadioDataModel model(&sink);
        ASSERT_TRUE(model.LoadProfile(repeater, true));
        CDataItem setting = Item(model, "setting");
        int a = -1, b = -1;
        if (value == 51) {
            EXPECT_EQ(setting.SetAttributeValue(QStringLiteral("rep_hangtime"), value, a, 0, b), 1);
            EXPECT_EQ(a, 492) << "refused by the rule with its message";
        } else {
            EXPECT_EQ(setting.SetAttributeValue(QStringLiteral("rep_hangtime"), value, a, 0, b), 0);
            EXPECT_EQ(Xml::Attribute(setting.Node(), "rep_hangtime"), QStringLiteral("12"));
        }
    }
    EXPECT_TRUE(sink.texts.isEmpty()) << qPrintable(sink.texts.join(QLatin1Char('\n')));

    // The check itself: a second call in one model's engine does fail.
    CRadioDataModel model(&sink);
    ASSERT_TRUE(model.LoadProfile(repeater, true));
    CDataItem setting = Item(model, "setting");
    int a = -1, b = -1;
    EXPECT_EQ(setting.SetAttributeValue(QStringLiteral("rep_hangtime"), 12, a, 0, b), 0);
    EXPECT_THROW(setting.SetAttributeValue(QStringLiteral("rep_hangtime"), 13, a, 0, b), CTarnCPSException);
    sink.texts.clear();
}

// Read once: models made afterwards load with the files gone. Without
// sharing, the same model refuses with message 315.
TEST_F(SharedProfileRules, FilesAreReadOnceAndNotAgainPerProfile)
{
    QTemporaryDir dir;
    const QString copy = CopyInstallation(dir.path());
    UseInstallation(copy);
    const QString profile = Templates().front();
    const std::shared_ptr<const CProfileRules> rules = CProfileRules::Load(sink);
    ASSERT_TRUE(rules);
    ASSERT_TRUE(QFile::remove(copy + QStringLiteral("/profiletemplate/DataProfile.xsd")));
    ASSERT_TRUE(QFile::remove(copy + QStringLiteral("/profiletemplate/DataProfile.js")));
    {
        const CSharedProfileRules sharing(rules);
        CRadioDataModel shared(&sink);
        EXPECT_TRUE(shared.LoadProfile(profile, true));
        int a = -1, b = -1;
        EXPECT_EQ(Item(shared, "setting").SetAttributeValue(QStringLiteral("password"), QStringLiteral("123"), a, 0, b), 1);
        EXPECT_EQ(a, 327) << "the script read before still answers";
    }
    EXPECT_TRUE(sink.texts.isEmpty()) << qPrintable(sink.texts.join(QLatin1Char('\n')));
    CRadioDataModel own(&sink);
    EXPECT_FALSE(own.LoadProfile(profile, true));
    EXPECT_EQ(sink.texts.size(), 1);
}

TEST_F(SharedProfileRules, MissingOrBrokenFilesFailTheLoadOnce)
{
    QTemporaryDir dir;
    const QString copy = CopyInstallation(dir.path());
    UseInstallation(copy);
    const QString script = copy + QStringLiteral("/profiletemplate/DataProfile.js");
    const QString schema = copy + QStringLiteral("/profiletemplate/DataProfile.xsd");

    ASSERT_TRUE(QFile::rename(schema, schema + QStringLiteral(".away")));
    EXPECT_FALSE(CProfileRules::Load(sink));
    ASSERT_EQ(sink.texts.size(), 1);
    ASSERT_TRUE(QFile::rename(schema + QStringLiteral(".away"), schema));

    WriteFile(schema, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"a\" type=\"nosuch\"/></xs:schema>");
    try {
        CProfileRules::Load(sink);
        ADD_FAILURE() << "a schema that does not compile raises";
    } catch (const CTarnCPSException &e) {
        EXPECT_EQ(e.MessageId(), 136);
    }

    WriteFile(script, "function broken( {");
    try {
        CProfileRules::Load(sink);
        ADD_FAILURE() << "a script that does not start raises";
    } catch (const CTarnCPSException &e) {
        EXPECT_EQ(e.MessageId(), 137);
    }
}

} // namespace
