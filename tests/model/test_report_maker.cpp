// The two reports made from every profile template of the installation, in
// English and German, and the pieces they are made of: file names, dealer
// texts, token order, the range variables, the report file's bytes, and a
// transformation that refuses to write or load anything.

#include "model/CustomCodes.h"
#include "model/FrequencyTexts.h"
#include "model/ProfileDocument.h"
#include "model/RadioDataModel.h"
#include "model/ReportFiles.h"
#include "model/ReportMaker.h"
#include "model/SignallingCodes.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Six profile templates; AllCases pairs each with English and German, giving twelve parameterised
// runs of BothReportsAreComplete.
const QStringList kTemplates = {
    QStringLiteral("ZR4400 UHF 16CH Rotary (ZUR51610)"), QStringLiteral("ZR4400 UHF 4CH Repeater (ZUR50470)"),
    QStringLiteral("ZR4400 UHF 4CH Rotary (ZUR50420)"),  QStringLiteral("ZR4400 VHF 4CH Rotary (ZVR40410)"),
    QStringLiteral("ZR4480 UHF 16CH Display (ZUD51610)"), QStringLiteral("ZR4480 VHF 16CH Display (ZVD41620)"),
};

// The name goes into the path verbatim, spaces and parentheses included, between the staged
// installation's profiletemplate folder and the .ra9 extension.
QString TemplatePath(const QString &name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + name + QStringLiteral(".ra9");
}

// Shared fixture for report tests; each test starts from the staged installation with a freshly
// reset application context.
class ReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context is reset between pointing the machine-level configuration at the staged
        // installation and loading it, so the load starts from a cleared context.
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
    }
    void TearDown() override
    {
        // The language resource is unloaded before the reset so a language chosen with UseLanguage
        // in one test does not carry over into the next.
        UnloadLanguageResource();
        CAppContext::Instance().Reset();
    }

    ScopedConfig config;
    // Collects the texts the code under test would show the user; tests assert it stays empty or
    // holds exactly the expected messages.
    CapturingPrompt prompt;
};

// ---- every template, both reports, both languages

struct Case
{
    // A name from kTemplates, turned into a file by TemplatePath.
    QString profile;
    // A language name passed to UseLanguage, such as English or German.
    QString language;
};

class EveryTemplate : public ReportTest, public ::testing::WithParamInterface<Case>
{
};

// Builds both reports from one template in one language and checks that tokens are translated,
// that dealer texts are escaped, and that the radio identity, codes and frequencies are shown as
// the forms show them.
TEST_P(EveryTemplate, BothReportsAreComplete)
{
    ASSERT_TRUE(UseLanguage(GetParam().language));
    CProfileDocument document(prompt);
    ASSERT_TRUE(document.NewFromTemplate(TemplatePath(GetParam().profile)));
    const CDataItem &root = document.Root();
    // Snapshot of the profile before any report is made, compared at the end to prove making
    // reports leaves the model untouched.
    const QString before = document.Model().ProfileText();

    // The first dealer text mixes markup characters, a CRLF and quotes; the second holds non-Latin
    // script; the third is empty.
    const DealerTexts dealer{QStringLiteral("Müller & Söhne <b>Funk</b>\r\n\"Nord\""), QStringLiteral("Пример 中文"),
                             QString()};
    const std::optional<QString> handout = MakeReportText(ReportKind::Handout, root, dealer, prompt);
    const std::optional<QString> detailed = MakeReportText(ReportKind::Detailed, root, dealer, prompt);
    // On failure the collected prompts are printed, since they hold the reason MakeReportText gave
    // up.
    ASSERT_TRUE(handout && detailed) << qPrintable(prompt.texts.join(QLatin1Char('\n')));
    EXPECT_TRUE(prompt.texts.isEmpty());

    // A remaining "$#" marks a word that was never translated; the two placeholder words must also
    // be replaced in both reports.
    for (const QString *html : {&*handout, &*detailed}) {
        EXPECT_FALSE(html->contains(QStringLiteral("$#"))) << "a word left untranslated at "
                                                            << html->indexOf(QStringLiteral("$#"));
        EXPECT_FALSE(html->contains(QStringLiteral("ABCDEFG")));
        EXPECT_FALSE(html->contains(QStringLiteral("SPLITTER")));
    }
    // The dealer texts as written, never as markup.
    EXPECT_TRUE(handout->contains(QStringLiteral(
        "Müller &amp; Söhne &lt;b&gt;Funk&lt;/b&gt;<BR>&quot;Nord&quot;<BR></td>")));
    // Text without special characters passes through unchanged apart from the single trailing
    // break.
    EXPECT_TRUE(handout->contains(QStringLiteral(">Пример 中文<BR></td>")));
    // The bold tag from the dealer text must never survive as live markup.
    EXPECT_FALSE(handout->contains(QStringLiteral("<b>Funk")));
    // Every numbered control says what it does; no accessory codes without
    // a word of what they are.
    EXPECT_FALSE(handout->contains(QRegularExpression(QStringLiteral("<td class=\"ItemVal\">\\s*</td>"))))
        << "a control without its description";
    // At least ten description cells must exist, so the empty-cell check above cannot pass merely
    // because no such cells were written.
    EXPECT_GE(handout->count(QStringLiteral("<td class=\"ItemVal\">")), 10);
    // The texts of these three string ids must not appear anywhere in the handout.
    for (const int code : {437, 438, 509})
        EXPECT_FALSE(handout->contains(LoadString(code))) << qPrintable(LoadString(code));

    // The radio's identity as the radio information form shows it: the
    // region as the model's last two characters, versions as R01.07.
    const CDataItem factory = document.Element(QStringLiteral("factory_setting"));
    // Reads one attribute of the factory_setting element as text.
    const auto attribute = [&factory](const char *name) {
        return factory.GetAttributeValue(QLatin1String(name)).toString();
    };
    // Appends major and minor to the phase text as two-digit numbers; phase "R", major "1" and
    // minor "7" give "R01.07".
    const auto version = [&](const char *phase, const char *major, const char *minor) {
        return attribute(phase) + QString::asprintf("%02d.%02d", attribute(major).toInt(), attribute(minor).toInt());
    };
    // Each value must fill a whole cell, so the match requires ">" before it and "</td>" after it.
    for (const QString &shown : {attribute("model").right(2), version("firmware_phase", "firmware_version", "firmware_revision"),
                                 version("codeplug_phase", "codeplug_version", "codeplug_dev_version")})
        EXPECT_TRUE(detailed->contains(QStringLiteral(">") + shown + QStringLiteral("</td>"))) << qPrintable(shown);

    // Every channel's codes as the signalling-code table writes them.
    int codes = 0;
    // No channel count is used; channels are read from position 0 until Channel returns an empty
    // item.
    for (int position = 0;; ++position) {
        const CDataItem channel = document.Channel(position);
        if (channel.IsEmpty())
            break;
        for (const char *name : {"rx_code", "tx_code"}) {
            const int code = channel.GetAttributeValue(QLatin1String(name)).toInt();
            // A code of 0 means no code and is skipped; each positive code must appear as the text
            // GetCodeText gives it.
            if (code > 0) {
                ++codes;
                EXPECT_TRUE(detailed->contains(QStringLiteral(">") + GetCodeText(code, root) + QStringLiteral("</td>")))
                    << qPrintable(GetCodeText(code, root));
            }
        }
    }
    // Only the 16-channel templates must show at least one code, so that the check above is not
    // vacuous for them.
    if (GetParam().profile.contains(QStringLiteral("16CH"))) {
        EXPECT_GT(codes, 0) << "the fixture should show some codes";
    }

    // Frequencies with the language's decimal separator.
    const quint32 first = document.Frequency(0).GetAttributeValue(QStringLiteral("freq")).toUInt();
    // The detailed report lists the first frequency as "1 - " followed by this text, using the
    // current decimal separator.
    const QString shown = MegahertzText(first);
    EXPECT_TRUE(shown.contains(CAppContext::Instance().DecimalSeparator()));
    EXPECT_TRUE(detailed->contains(QStringLiteral(">1 - ") + shown + QStringLiteral("</td>")));
    QString other = shown;
    // Swaps in the other language's separator ("." for German, "," otherwise); that variant must
    // be absent, proving the separator is not hard-coded.
    other.replace(CAppContext::Instance().DecimalSeparator(), GetParam().language == QLatin1String("German") ? "." : ",");
    EXPECT_FALSE(detailed->contains(other));

    // Compared with the snapshot taken before either report was made.
    EXPECT_EQ(document.Model().ProfileText(), before) << "a report must not change the profile";
}

std::vector<Case> AllCases()
{
    // Six templates times two languages gives twelve cases.
    std::vector<Case> cases;
    for (const QString &profile : kTemplates)
        for (const char *language : {"English", "German"})
            cases.push_back({profile, QLatin1String(language)});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Reports, EveryTemplate, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             // Test names may only hold letters and digits, so everything else is
                             // stripped; "ZR4400 UHF 4CH Rotary (ZUR50420)" plus "German" becomes
                             // "ZR4400UHF4CHRotaryZUR50420German".
                             QString name = info.param.profile + info.param.language;
                             name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
                             return name.toStdString();
                         });

// ---- the pieces

TEST_F(ReportTest, GermanTextsReplaceTheWords)
{
    // German is loaded first because both localizing functions replace tokens with strings from
    // whichever resource is loaded.
    ASSERT_TRUE(UseLanguage(QStringLiteral("German")));
    QString html = QStringLiteral("[$#User selectable with 12.5 KHz as default][$#Preset 1 Channel][$#Preset 1]"
                                  "[$#15 min][$#15][$#High Power only]");
    LocalizeOverviewTokens(html);
    // The 12.5 inside the first token comes back as "12,5" in string 289; "15 min" and "15" map to
    // different strings, so token matching must be exact and not by prefix.
    const QString expected = QStringLiteral("[%1][%2][%3][%4][%5][%6]")
                                 .arg(FormatText(LoadString(289), {QStringLiteral("12,5")}), LoadString(165),
                                      LoadString(424), LoadString(496), LoadString(493), LoadString(389));
    EXPECT_EQ(html, expected);
    // If the German resource failed to load, the strings would match English and the expectation
    // above would prove nothing.
    EXPECT_NE(LoadString(165), EnglishString(165)) << "the German resource should be loaded";

    QString handout = QStringLiteral("[$#Monitor (default)][$#Monitor][$#Prog 1 (URB)][$#Wevo]");
    LocalizeSpecTokens(handout);
    // "Monitor (default)" becomes two strings joined by a space, string 416 then string 459, while
    // plain "Monitor" gives only string 416.
    EXPECT_EQ(handout, QStringLiteral("[%1 %2][%1][%3][%4]")
                           .arg(LoadString(416), LoadString(459), LoadString(162), LoadString(413)));
}

TEST_F(ReportTest, ReportNamesFollowTheLanguageWhereItsCodePageAllows)
{
    struct Row
    {
        const char *language;
        int codePage;
        bool localized;
    };
    // An empty language never localizes; the other languages need their own code page (Polish
    // 1250, Russian 1251, German 1252, Chinese UTF-8), except English and LaSpanish, which
    // localize even on a foreign code page here.
    const Row rows[] = {
        {"", 1252, false},        {"", kUtf8CodePage, false}, {"English", 1251, true},   {"German", 1252, true},
        {"German", 1251, false},  {"LaSpanish", 1252, true},  {"Polish", 1250, true},     {"Polish", 1252, false},
        {"Russian", 1251, true},  {"Russian", 1252, false},   {"Chinese", 1252, false},   {"Chinese", kUtf8CodePage, true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(UsesLocalizedReportNames(QLatin1String(row.language), row.codePage), row.localized)
            << row.language << " " << row.codePage;

    // Without localization the file names are fixed English names.
    EXPECT_EQ(ReportFileName(ReportKind::Detailed, false), QStringLiteral("Detailed Report.htm"));
    EXPECT_EQ(ReportFileName(ReportKind::Handout, false), QStringLiteral("Customer Handout.htm"));
    ASSERT_TRUE(UseLanguage(QStringLiteral("German")));
    // With localization in German, the handout's name is string 323 followed by ".htm".
    EXPECT_EQ(ReportFileName(ReportKind::Handout, true), LoadString(323) + QStringLiteral(".htm"));
}

TEST_F(ReportTest, DealerTextsAreEscapedOnceAndEndWithOneBreak)
{
    const struct
    {
        const char *text;
        const char *prepared;
    } rows[] = {
        {"", "<BR>"},
        {"A & B\r\nC", "A &amp; B<BR>C<BR>"},
        {"&amp;", "&amp;amp;<BR>"},
        {"ends<BR>", "ends&lt;BR&gt;<BR>"},
        {"line\r\n", "line<BR>"},
        {"\"q\" <x>", "&quot;q&quot; &lt;x&gt;<BR>"},
    };
    // Escaping happens once: "&amp;" is escaped again, a "<BR>" typed by the dealer becomes text,
    // a trailing CRLF becomes the single final break, and empty input yields a lone "<BR>".
    for (const auto &row : rows)
        EXPECT_EQ(PrepareDealerText(QString::fromUtf8(row.text)), QString::fromUtf8(row.prepared)) << row.text;
    // The three texts land in left, center and right aligned cells, in that order in the markup.
    const QString table = DealerTable(QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("R"));
    EXPECT_LT(table.indexOf(QStringLiteral("left\" valign=\"top\">L</td>")),
              table.indexOf(QStringLiteral("center\" valign=\"top\">M</td>")));
    EXPECT_LT(table.indexOf(QStringLiteral("center\" valign=\"top\">M</td>")),
              table.indexOf(QStringLiteral("right\" valign=\"top\">R</td>")));
}

TEST_F(ReportTest, DetailedTemplateTakesTheSeparatorAndTheCommonLimits)
{
    // Set before preparing, because both the SPLITTER token and the "." in the "#.000" number
    // pattern become this separator.
    CAppContext::Instance().SetDecimalSeparator(QStringLiteral(","));
    const QString text = PrepareDetailedTemplate(QStringLiteral(
        "<a s=\"$#SPLITTER\" p=\"#.000\"/>"
        "<xsl:variable name=\"rx_freq_start\" select=\"/TarnProfile/limit/@rx_start_freq\"/>"
        "<xsl:variable name=\"tx_freq_end\" select=\"/TarnProfile/limit/@tx_end_freq\"/>"));
    // The rx start and tx end variables are pointed at the common start_freq and end_freq limits
    // instead of the direction-specific ones.
    EXPECT_EQ(text, QStringLiteral("<a s=\",\" p=\"#,000\"/>"
                                   "<xsl:variable name=\"rx_freq_start\" select=\"/TarnProfile/limit/@start_freq\"/>"
                                   "<xsl:variable name=\"tx_freq_end\" select=\"/TarnProfile/limit/@end_freq\"/>"));
}

TEST_F(ReportTest, DetailedReportShowsTheCommonLimitsAsRanges)
{
    // The repeater template's receive range (450-470 MHz) differs from its
    // common limits (400-470 MHz).
    CProfileDocument document(prompt);
    ASSERT_TRUE(document.NewFromTemplate(TemplatePath(QStringLiteral("ZR4400 UHF 4CH Repeater (ZUR50470)"))));
    const std::optional<QString> html = MakeReportText(ReportKind::Detailed, document.Root(), {}, prompt);
    ASSERT_TRUE(html);
    // The receive range is shown with six decimals from the common 400 to 470 limits, not from the
    // template's own 450 to 470.
    EXPECT_TRUE(html->contains(QStringLiteral("400.000000 - 470.000000")));
    EXPECT_FALSE(html->contains(QStringLiteral("450.000000 - 470.000000")));
}

TEST_F(ReportTest, CustomisedCodesAreShownAsTheDealerTypesThem)
{
    // The comma separator makes tones read like "159,8".
    CAppContext::Instance().SetDecimalSeparator(QStringLiteral(","));
    CProfileDocument document(prompt);
    ASSERT_TRUE(document.NewFromTemplate(TemplatePath(QStringLiteral("ZR4480 UHF 16CH Display (ZUD51610)"))));
    const CDataItem setting = document.Element(QStringLiteral("setting"));
    // Tones in tenths of a hertz, DPL codes as numbers shown in octal.
    const struct
    {
        const char *attribute;
        int value;
        const char *shown;
    } rows[] = {
        {"PLcode124", 1598, "159,8"}, {"PLcode125", 670, "67,0"}, {"PLcode214", 1, "001"},
        {"PLcode215", 15, "017"},     {"PLcode216", 511, "777"},
    };
    // Tones are in tenths of a hertz (1598 gives "159,8") and DPL values are shown in octal padded
    // to three digits (15 gives "017", 511 gives "777").
    for (const auto &row : rows) {
        ASSERT_TRUE(document.WriteAttribute(setting, QLatin1String(row.attribute), row.value).Succeeded()) << row.attribute;
        // Attributes beginning "PLcode2" hold DPL codes and the others hold tones; checking the
        // form's own text first ensures the table agrees with the form before the report is
        // compared with it.
        const QString form = QLatin1String(row.attribute).startsWith(QLatin1String("PLcode2"))
                                 ? CustomCodes::DplText(row.value)
                                 : CustomCodes::ToneText(row.value, QStringLiteral(","));
        ASSERT_EQ(form, QLatin1String(row.shown)) << "the form shows " << qPrintable(form);
    }
    const std::optional<QString> html = MakeReportText(ReportKind::Detailed, document.Root(), {}, prompt);
    ASSERT_TRUE(html);
    for (const auto &row : rows) {
        // Dropping the six characters of "PLcode" leaves the code number, such as "124".
        const QString code = QLatin1String(row.attribute).mid(6);
        // The label cell ends in "(Hz)" or "(OCT)", and the very next cell must hold exactly the
        // shown value.
        const QRegularExpression shown(QStringLiteral("PL Code %1 \\((Hz|OCT)\\)</td>\\s*<td[^>]*>%2</td>")
                                           .arg(code, QLatin1String(row.shown)));
        EXPECT_TRUE(html->contains(shown)) << row.attribute << " should show " << row.shown;
    }
}

TEST_F(ReportTest, ChannelCodesBecomeTheirTextsAndZeroStays)
{
    CProfileDocument document(prompt);
    ASSERT_TRUE(document.NewFromTemplate(TemplatePath(QStringLiteral("ZR4400 UHF 4CH Rotary (ZUR50420)"))));
    // Channel 0 gets a transmit code while its receive code stays 0.
    ASSERT_TRUE(document.WriteAttribute(document.Channel(0), QStringLiteral("tx_code"), 5).Succeeded());
    // The codes are filled into a separate XML copy; the root is still passed so GetCodeText can
    // look codes up in the profile.
    XmlDocPtr copy = MakeReportCopy(document.Root());
    FillChannelCodeTexts(copy.get(), document.Root());
    // The path has no namespace prefix, which only works if the copy carries no namespace.
    xmlNode *channel = Xml::SelectSingle(copy.get(), QStringLiteral("/TarnProfile/channels/channel"));
    ASSERT_NE(channel, nullptr) << "the copy is addressed without a namespace";
    // A zero code stays the digit "0" and is not turned into a text.
    EXPECT_EQ(Xml::Attribute(channel, "rx_code"), QStringLiteral("0"));
    EXPECT_EQ(Xml::Attribute(channel, "tx_code"), GetCodeText(5, document.Root()));
    // The profile itself keeps its numbers.
    EXPECT_EQ(document.Channel(0).GetAttributeValue(QStringLiteral("tx_code")).toInt(), 5);
}

TEST_F(ReportTest, TemplateProblemsShowTheirMessages)
{
    CProfileDocument document(prompt);
    ASSERT_TRUE(document.NewFromTemplate(TemplatePath(QStringLiteral("ZR4400 UHF 4CH Rotary (ZUR50420)"))));
    QTemporaryDir dir;
    // A copied installation lets the test delete and overwrite stylesheets; the document was
    // already loaded from the staged template before the configuration was switched.
    const QString installation = CopyInstallation(dir.path());
    config.InstallMachineLevel(installation);
    const QString report = installation + QStringLiteral("/Report/");

    // A missing handout stylesheet must make MakeReportText fail.
    QFile::remove(report + QStringLiteral("Handout.xsl"));
    EXPECT_FALSE(MakeReportText(ReportKind::Handout, document.Root(), {}, prompt));
    // A stylesheet that parses but calls an unknown function must also fail.
    WriteFile(report + QStringLiteral("Detailed.xsl"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template match=\"/\"><xsl:value-of select=\"no-such-function()\"/></xsl:template>"
              "</xsl:stylesheet>");
    EXPECT_FALSE(MakeReportText(ReportKind::Detailed, document.Root(), {}, prompt));
    // Each failure prompts string 315 once, so two prompts are expected.
    EXPECT_EQ(prompt.texts, QStringList(2, LoadString(315)));
}

// ---- a template may not write files or load anything

class TransformSecurity : public ReportTest
{
protected:
    // Wraps the body in an html element inside one template matching the root; extra namespace
    // declarations go on the stylesheet element so extension prefixes can be declared.
    QString Stylesheet(const QString &namespaces, const QString &body) const
    {
        return QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" %1>"
                              "<xsl:template match=\"/\"><html>%2</html></xsl:template></xsl:stylesheet>")
            .arg(namespaces, body);
    }
};

TEST_F(TransformSecurity, WritesAndLoadsFailAndLeaveNothing)
{
    QTemporaryDir dir;
    // folderTarget lies in a folder that does not exist yet, to check that no folder is created
    // either.
    const QString target = dir.filePath(QStringLiteral("written.html"));
    const QString folderTarget = dir.filePath(QStringLiteral("new/written.html"));
    // A real local file, so that loading it through document() could succeed if it were not
    // refused.
    const QString local = WriteFile(dir.filePath(QStringLiteral("local.xml")), "<secret>s3cret</secret>");
    const struct
    {
        const char *name;
        QString namespaces;
        QString body;
    } rows[] = {
        {"xsl:document", {}, QStringLiteral("<xsl:document href=\"%1\" method=\"html\"><p/></xsl:document>").arg(target)},
        {"exsl:document", QStringLiteral("xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""),
         QStringLiteral("<exsl:document href=\"%1\"><p/></exsl:document>").arg(target)},
        {"libxslt write", QStringLiteral("xmlns:lx=\"http://xmlsoft.org/XSLT/namespace\" extension-element-prefixes=\"lx\""),
         QStringLiteral("<lx:write file=\"%1\"><p/></lx:write>").arg(target)},
        {"saxon output into a new folder",
         QStringLiteral("xmlns:saxon=\"http://icl.com/saxon\" extension-element-prefixes=\"saxon\""),
         QStringLiteral("<saxon:output href=\"%1\"><p/></saxon:output>").arg(folderTarget)},
        {"document() of a URL", {}, QStringLiteral("<xsl:copy-of select=\"document('http://127.0.0.1:9/x.xml')\"/>")},
        {"document() of a local file", {},
         QStringLiteral("<xsl:copy-of select=\"document('file://%1')\"/>").arg(local)},
    };
    CProfileDocument document(prompt);
    ASSERT_TRUE(document.NewFromTemplate(TemplatePath(QStringLiteral("ZR4400 UHF 4CH Rotary (ZUR50420)"))));
    XmlDocPtr copy = MakeReportCopy(document.Root());
    for (const auto &row : rows) {
        try {
            // A stylesheet that returns normally counts as a failure and prints its output;
            // otherwise the exception must carry id 315.
            const QString html = TransformReport(Stylesheet(row.namespaces, row.body), copy.get());
            ADD_FAILURE() << row.name << " was let through: " << qPrintable(html);
        } catch (const CTarnCPSException &e) {
            EXPECT_EQ(e.MessageId(), 315) << row.name;
        }
        // After every row, neither file nor the new folder may exist, so a write that happened
        // before the exception is still caught.
        EXPECT_FALSE(QFile::exists(target)) << row.name;
        EXPECT_FALSE(QFile::exists(folderTarget)) << row.name;
        EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("new"))).exists()) << row.name;
    }
    // The same stylesheet without the write goes through.
    EXPECT_TRUE(TransformReport(Stylesheet({}, QStringLiteral("<p>ok</p>")), copy.get()).contains(QStringLiteral("<p>ok</p>")));
}

// Including or importing a real stylesheet that defines the called template must throw; the file
// exists, so the refusal cannot come from a missing file.
TEST_F(TransformSecurity, IncludesAndImportsAreRefused)
{
    QTemporaryDir dir;
    const QString part = WriteFile(dir.filePath(QStringLiteral("part.xsl")),
                                   "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                   "<xsl:template name=\"t\">included</xsl:template></xsl:stylesheet>");
    CProfileDocument document(prompt);
    ASSERT_TRUE(document.NewFromTemplate(TemplatePath(QStringLiteral("ZR4400 UHF 4CH Rotary (ZUR50420)"))));
    XmlDocPtr copy = MakeReportCopy(document.Root());
    for (const char *element : {"include", "import"}) {
        const QString text = QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                            "<xsl:%1 href=\"file://%2\"/>"
                                            "<xsl:template match=\"/\"><xsl:call-template name=\"t\"/></xsl:template>"
                                            "</xsl:stylesheet>")
                                 .arg(QLatin1String(element), part);
        EXPECT_THROW(TransformReport(text, copy.get()), CTarnCPSException) << element;
    }
}

// ---- the report file

TEST_F(ReportTest, ReportFileIsBomTextAndZero)
{
    const QByteArray bytes = ReportFileBytes(QStringLiteral("<p>Ж</p>"));
    // Three byte-order-mark bytes, then nine bytes of UTF-8 text (the Cyrillic letter takes two),
    // twelve in all, followed by one zero byte: thirteen bytes.
    EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBF<p>\xD0\x96</p>", 12) + QByteArray(1, '\0'));
}

// The reports the desktop program shows tell a customer's settings: the
// user's report folder is made 0700 and the report 0600, whatever the umask.
// Nowhere to write: message 420.
TEST_F(ReportTest, TheUsersReportFolderAndReportArePrivate)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("cache/tarncps/Report"));
    // With umask 022 an ordinary mkdir would give 0755 and a new file 0644, so 0700 and 0600 show
    // the modes are set explicitly; the old mask is restored straight after the write.
    const mode_t umask = ::umask(022);
    const std::optional<WrittenReport> written =
        WriteReportFile(folder, QStringLiteral("Detailed Report.htm"), QStringLiteral("<p/>"), std::nullopt, prompt);
    ::umask(umask);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->path, folder + QStringLiteral("/Detailed Report.htm"));
    QFile file(written->path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ReportFileBytes(QStringLiteral("<p/>")));
    // Qt reports the User flags alongside the Owner flags because the test process owns the
    // folder, so this equals mode 0700.
    EXPECT_EQ(QFile::permissions(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                              | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(QFile::permissions(written->path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_TRUE(prompt.texts.isEmpty());

    // A regular file named blocker makes blocker/Report impossible to create; WriteReportFile must
    // return nothing and prompt string 420 exactly once.
    WriteFile(dir.filePath(QStringLiteral("blocker")), "a file where a folder should be");
    EXPECT_FALSE(WriteReportFile(dir.filePath(QStringLiteral("blocker/Report")), QStringLiteral("Detailed Report.htm"),
                                 QStringLiteral("<p/>"), std::nullopt, prompt));
    EXPECT_EQ(prompt.texts, QStringList{LoadString(420)});
}

} // namespace
