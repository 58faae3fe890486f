// The comparison of two profiles: each edit of the second one named once,
// by the tree node and the form's caption, with both sides' texts.

#include "model/ProfileDiff.h"
#include "model/ProfileDocument.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// This file-name stem picks the template both documents open. The expected lines depend on its
// contents, such as a timeout of 60 and sixteen channels ending in RPT4.
const char *const kDisplay = "ZR4480 UHF 16CH Display (ZUD51610)";

struct DiffCase
{
    const char *name;
    std::function<void(CProfileDocument &)> edit;
    // Each line is the DifferenceText of one difference, as CompareProfiles returns them.
    std::vector<const char16_t *> lines; // every difference, in the tree's order
};

// With PrintTo, gtest prints only a case's name in failure messages, instead of dumping the bytes
// of its std::function.
void PrintTo(const DiffCase &c, std::ostream *out)
{
    *out << c.name;
}

class ProfileDiffFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        const QString path = StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(kDisplay)
                           + QStringLiteral(".ra9");
        ASSERT_TRUE(first.Open(path));
        // Both documents open the same template, so every difference found comes from the edit
        // made to second alone.
        ASSERT_TRUE(second.Open(path));
    }
    void TearDown() override { CAppContext::Instance().Reset(); }

    ScopedConfig config;
    CapturingPrompt prompt;
    CProfileDocument first{prompt};
    CProfileDocument second{prompt};
};

class ProfileDiffTest : public ProfileDiffFixture, public ::testing::WithParamInterface<DiffCase>
{
};

TEST_P(ProfileDiffTest, EachEditIsNamedAsTheFormsShowIt)
{
    // IDYES answers yes to any confirmation the edit asks for. The prompts shown are then cleared,
    // since the test checks only the comparison.
    prompt.answer = IDYES;
    GetParam().edit(second);
    prompt.texts.clear();
    QStringList lines;
    for (const ProfileDifference &difference : CompareProfiles(first.Root(), second.Root()))
        lines << DifferenceText(difference);
    QStringList expected;
    for (const char16_t *line : GetParam().lines)
        expected << QString::fromUtf16(line);
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ProfileDiffTest,
    ::testing::Values(
        DiffCase{"nothing", [](CProfileDocument &) {}, {}},
        DiffCase{"general settings",
                 [](CProfileDocument &doc) {
                     const CDataItem setting = doc.Element(QStringLiteral("setting"));
                     // The template's timeout of 60 becomes 120, and the line shows the form
                     // caption with both sides' texts.
                     ASSERT_EQ(doc.WriteAttribute(setting, QStringLiteral("timeoutTimer"), 120).status,
                               EditStatus::Stored);
                 },
                 {u"General Settings / Transmit Timeout Timer (Sec.): 60 → 120"}},
        DiffCase{"a channel renamed",
                 [](CProfileDocument &doc) {
                     // Index 2 is the third channel. Its caption reads "CH03 (3)" because the
                     // number shown counts from one.
                     ASSERT_EQ(doc.RenameChannel(2, QStringLiteral("YARD")).status, EditStatus::Stored);
                 },
                 {u"CH03 (3) Name: CH03 → YARD"}},
        DiffCase{"the last channel deleted",
                 [](CProfileDocument &doc) { ASSERT_EQ(doc.DeleteChannel(15).status, EditStatus::Stored); },
                 {u"RPT4 (16): RPT4 → —"}}),
    [](const ::testing::TestParamInfo<DiffCase> &info) {
        // Characters other than letters and digits become underscores, so "a channel renamed" can
        // serve as a gtest parameter name.
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// In German the channel fields carry their German names.
TEST_F(ProfileDiffFixture, ChannelFieldsAreNamedInTheProgramsLanguage)
{
    ASSERT_EQ(second.SetChannelDisabled(2, true).status, EditStatus::Stored);
    // The same two documents are compared in each language. The field name follows whichever
    // language is current when CompareProfiles runs.
    CAppContext::Instance().SetCurrentLanguage(QStringLiteral("German"));
    const std::vector<ProfileDifference> differences = CompareProfiles(first.Root(), second.Root());
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].field, QStringLiteral("Kanal sperren"));
    CAppContext::Instance().SetCurrentLanguage(QStringLiteral("English"));
    EXPECT_EQ(CompareProfiles(first.Root(), second.Root())[0].field, QStringLiteral("Disable Channel"));
}

} // namespace
