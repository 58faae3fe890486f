// The reports of a profile: making the text and writing the file.

#include "model/ReportMaker.h"

#include "model/FormTexts.h"
#include "model/ProfileQueries.h"
#include "model/SignallingCodes.h"
#include "settings/AppContext.h"
#include "settings/ConfigStore.h"
#include "settings/MessageIds.h"
#include "settings/PrivateFiles.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"
#include "settings/UserPrompt.h"

#include <libxml/xmlsave.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <mutex>

namespace {

// One row of a token table. Plain: the entry's text. WithDefault: the text,
// a blank and "(default)". WithValue: the entry is a format whose "%s" takes
// the value entry's text with the user's decimal separator.
struct TokenRow
{
    // This is the exact text searched for in the transformed report. Every token in both tables
    // begins with "$#".
    const char16_t *token;
    int id;
    enum Kind { Plain, WithDefault, WithValue } kind;
    // The string id of the value text. It is read only for WithValue rows and is 0 in every other
    // row.
    int valueId;
};

// The order is binding: where one word begins with another, the longer one
// comes first ("$#Preset 1 Channel" before "$#Preset 1").
// 45 rows, then the descriptions of the controls
const TokenRow kHandoutTokens[] = {
    {u"$#Call Tone (default)", 221, TokenRow::WithDefault, 0},
    {u"$#Call Tone", 221, TokenRow::Plain, 0},
    {u"$#Monitor (default)", 416, TokenRow::WithDefault, 0},
    {u"$#Monitor", 416, TokenRow::Plain, 0},
    {u"$#Preset 1 (default)", 424, TokenRow::WithDefault, 0},
    {u"$#Preset 1", 424, TokenRow::Plain, 0},
    {u"$#Preset 2 (default)", 425, TokenRow::WithDefault, 0},
    {u"$#Preset 2", 425, TokenRow::Plain, 0},
    {u"$#Scan/Nuisance Channel Delete (default)", 417, TokenRow::WithDefault, 0},
    {u"$#Scan/Nuisance Channel Delete", 417, TokenRow::Plain, 0},
    {u"$#No Operation (default)", 422, TokenRow::WithDefault, 0},
    {u"$#No Operation", 422, TokenRow::Plain, 0},
    {u"$#Tx Power Selection (default)", 419, TokenRow::WithDefault, 0},
    {u"$#Tx Power Selection", 419, TokenRow::Plain, 0},
    {u"$#Backlight", 423, TokenRow::Plain, 0},
    {u"$#Repeater/Talkaround", 421, TokenRow::Plain, 0},
    {u"$#Scramble", 237, TokenRow::Plain, 0},
    {u"$#Accessory Jack", 455, TokenRow::Plain, 0},
    {u"$#Channel Selector", 445, TokenRow::Plain, 0},
    {u"$#ZR440", 441, TokenRow::Plain, 0},
    {u"$#Customer Handout", 323, TokenRow::Plain, 0},
    {u"$#Down Button:", 318, TokenRow::Plain, 0},
    {u"$#Li-Ion Battery Pack", 456, TokenRow::Plain, 0},
    {u"$#Menu Button:", 443, TokenRow::Plain, 0},
    {u"$#Menu Mode", 444, TokenRow::Plain, 0},
    {u"$#Microphone", 453, TokenRow::Plain, 0},
    {u"$#Model Number", 452, TokenRow::Plain, 0},
    {u"$#Model", 436, TokenRow::Plain, 0},
    {u"$#Power/Volume Knob", 446, TokenRow::Plain, 0},
    {u"$#Prog 1 (URB)", 162, TokenRow::Plain, 0},
    {u"$#Prog 2 (LLB)", 163, TokenRow::Plain, 0},
    {u"$#Prog 3 (LRB)", 164, TokenRow::Plain, 0},
    {u"$#Push-to-Talk (PTT)", 442, TokenRow::Plain, 0},
    {u"$#QLM", 437, TokenRow::Plain, 0},
    {u"$#Scroll down the menu items/change channel", 448, TokenRow::Plain, 0},
    {u"$#Scroll up the menu items/change channel", 450, TokenRow::Plain, 0},
    {u"$#Serial Number", 153, TokenRow::Plain, 0},
    {u"$#KT940", 438, TokenRow::Plain, 0},
    {u"$#Side Button 1 (SB1)", 160, TokenRow::Plain, 0},
    {u"$#Side Button 2 (SB2)", 161, TokenRow::Plain, 0},
    {u"$#Spring Action Belt Clip", 454, TokenRow::Plain, 0},
    {u"$#Tri-Color LED", 451, TokenRow::Plain, 0},
    {u"$#Up Button:", 449, TokenRow::Plain, 0},
    {u"$#Wevo", 413, TokenRow::Plain, 0},
    {u"$#VBM", 509, TokenRow::Plain, 0},
    // What the controls without a function of the dealer's do; no word above
    // begins any of them.
    {u"$#Turns the radio on and off and sets the volume", Msg::HandoutKnobUse, TokenRow::Plain, 0},
    {u"$#Turn to choose the channel", Msg::HandoutChannelSelectorUse, TokenRow::Plain, 0},
    {u"$#Shows by its colour whether the radio transmits or receives", Msg::HandoutLedUse, TokenRow::Plain, 0},
    {u"$#Press and hold to talk; release to listen", Msg::HandoutPttUse, TokenRow::Plain, 0},
    {u"$#Speak into it while you hold PTT", Msg::HandoutMicrophoneUse, TokenRow::Plain, 0},
    {u"$#For a headset or a speaker microphone", Msg::HandoutAccessoryJackUse, TokenRow::Plain, 0},
};
// 127 rows
const TokenRow kDetailedTokens[] = {
    {u"$#Accessory Microphone Gain", 174, TokenRow::Plain, 0},
    {u"$#After conversation", 495, TokenRow::Plain, 0},
    {u"$#Alkaline", 226, TokenRow::Plain, 0},
    {u"$#Alternate Battery Selection", 210, TokenRow::Plain, 0},
    {u"$#Audio Settings", 172, TokenRow::Plain, 0},
    {u"$#Auto Scan", 239, TokenRow::Plain, 0},
    {u"$#Available Channels", 187, TokenRow::Plain, 0},
    {u"$#Back Light (Sec.)", 205, TokenRow::Plain, 0},
    {u"$#Backlight", 423, TokenRow::Plain, 0},
    {u"$#Bandwidth", 244, TokenRow::Plain, 0},
    {u"$#Buttons", 158, TokenRow::Plain, 0},
    {u"$#Call Tone", 207, TokenRow::Plain, 0},
    {u"$#Channel #", 428, TokenRow::Plain, 0},
    {u"$#Channels", 229, TokenRow::Plain, 0},
    {u"$#Codeplug Version", 155, TokenRow::Plain, 0},
    {u"$#Customized PL", 471, TokenRow::Plain, 0},
    {u"$#Compander", 537, TokenRow::Plain, 0},
    {u"$#Customized DPL", 525, TokenRow::Plain, 0},
    {u"$#Detailed Report", 322, TokenRow::Plain, 0},
    {u"$#Disable All LEDs", 202, TokenRow::Plain, 0},
    {u"$#Disable Battery Save", 211, TokenRow::Plain, 0},
    {u"$#Disable Restore Factory Default", 204, TokenRow::Plain, 0},
    {u"$#Disable Channel", 528, TokenRow::Plain, 0},
    {u"$#Disable", 414, TokenRow::Plain, 0},
    {u"$#Enable Courtesy Over Beep", 488, TokenRow::Plain, 0},
    {u"$#Enable Programming Mode", 240, TokenRow::Plain, 0},
    {u"$#Enable", 415, TokenRow::Plain, 0},
    {u"$#English", 541, TokenRow::Plain, 0},
    {u"$#Firmware Version", 154, TokenRow::Plain, 0},
    {u"$#Frequency Range (MHz)", 156, TokenRow::Plain, 0},
    {u"$#Frequency(Index)", 431, TokenRow::Plain, 0},
    {u"$#Frequency", 426, TokenRow::Plain, 0},
    {u"$#General Settings", 198, TokenRow::Plain, 0},
    {u"$#High Power only", 389, TokenRow::Plain, 0},
    {u"$#High", 192, TokenRow::Plain, 0},
    {u"$#iVOX Level", 176, TokenRow::Plain, 0},
    {u"$#Index", 293, TokenRow::Plain, 0},
    {u"$#Keypad Beep", 178, TokenRow::Plain, 0},
    {u"$#Keypad Lock", 203, TokenRow::Plain, 0},
    {u"$#Low power only", 388, TokenRow::Plain, 0},
    {u"$#Low", 191, TokenRow::Plain, 0},
    {u"$#Maximum Channel", 157, TokenRow::Plain, 0},
    {u"$#Medium", 182, TokenRow::Plain, 0},
    {u"$#MHz", 432, TokenRow::Plain, 0},
    {u"$#Microphone Gain", 173, TokenRow::Plain, 0},
    {u"$#Monitor", 416, TokenRow::Plain, 0},
    {u"$#Name", 429, TokenRow::Plain, 0},
    {u"$#Nickel/LiIon", 227, TokenRow::Plain, 0},
    {u"$#No Operation", 422, TokenRow::Plain, 0},
    {u"$#No PL/DPL code", 435, TokenRow::Plain, 0},
    {u"$#None", 427, TokenRow::Plain, 0},
    {u"$#On Battery Alert Tone", 487, TokenRow::Plain, 0},
    {u"$#ON/OFF", 341, TokenRow::Plain, 0},
    {u"$#OFF", 220, TokenRow::Plain, 0},
    {u"$#Out of range", 510, TokenRow::Plain, 0},
    {u"$#ON", 539, TokenRow::Plain, 0},
    {u"$#PL Code 124 (Hz)", 472, TokenRow::Plain, 0},
    {u"$#PL Code 125 (Hz)", 473, TokenRow::Plain, 0},
    {u"$#PL Code 126 (Hz)", 474, TokenRow::Plain, 0},
    {u"$#PL Code 127 (Hz)", 475, TokenRow::Plain, 0},
    {u"$#PL Code 128 (Hz)", 476, TokenRow::Plain, 0},
    {u"$#PL Code 129 (Hz)", 477, TokenRow::Plain, 0},
    {u"$#PL Reverse Burst", 208, TokenRow::Plain, 0},
    {u"$#PL/DPL Code", 235, TokenRow::Plain, 0},
    {u"$#Power Level", 245, TokenRow::Plain, 0},
    {u"$#Power Up Text", 201, TokenRow::Plain, 0},
    {u"$#Preset 1 Channel", 165, TokenRow::Plain, 0},
    {u"$#Preset 1", 424, TokenRow::Plain, 0},
    {u"$#Preset 2 Channel", 166, TokenRow::Plain, 0},
    {u"$#Preset 2", 425, TokenRow::Plain, 0},
    {u"$#Prog 1 (URB)", 162, TokenRow::Plain, 0},
    {u"$#Prog 2 (LLB)", 163, TokenRow::Plain, 0},
    {u"$#Prog 3 (LRB)", 164, TokenRow::Plain, 0},
    {u"$#PL Code 214", 518, TokenRow::Plain, 0},
    {u"$#PL Code 215", 519, TokenRow::Plain, 0},
    {u"$#PL Code 216", 520, TokenRow::Plain, 0},
    {u"$#PL Code 217", 521, TokenRow::Plain, 0},
    {u"$#PL Code 218", 522, TokenRow::Plain, 0},
    {u"$#PL Code 219", 523, TokenRow::Plain, 0},
    {u"$#Radio Information", 151, TokenRow::Plain, 0},
    {u"$#Receive/Transmit", 430, TokenRow::Plain, 0},
    {u"$#Receive", 232, TokenRow::Plain, 0},
    {u"$#Regional Code", 152, TokenRow::Plain, 0},
    {u"$#Repeater ID Mode", 485, TokenRow::Plain, 0},
    {u"$#Repeater Power", 241, TokenRow::Plain, 0},
    {u"$#Repeater Station ID", 484, TokenRow::Plain, 0},
    {u"$#Repeater/Talkaround", 421, TokenRow::Plain, 0},
    {u"$#Repeater", 238, TokenRow::Plain, 0},
    {u"$#Roger Beep Tone", 177, TokenRow::Plain, 0},
    {u"$#Rx Frequency Range (MHz)", 490, TokenRow::Plain, 0},
    {u"$#Scan List Member", 188, TokenRow::Plain, 0},
    {u"$#Scan List", 184, TokenRow::Plain, 0},
    {u"$#Scan/Nuisance Channel Delete", 417, TokenRow::Plain, 0},
    {u"$#Scramble Button", 339, TokenRow::Plain, 0},
    {u"$#Scramble code 1", 194, TokenRow::Plain, 0},
    {u"$#Scramble code 2", 195, TokenRow::Plain, 0},
    {u"$#Scramble code 3", 196, TokenRow::Plain, 0},
    {u"$#Scramble", 237, TokenRow::Plain, 0},
    {u"$#Selectable", 340, TokenRow::Plain, 0},
    {u"$#Serial Number", 153, TokenRow::Plain, 0},
    {u"$#Side Button 1", 160, TokenRow::Plain, 0},
    {u"$#Side Button 2", 161, TokenRow::Plain, 0},
    {u"$#Talkaround Scan", 529, TokenRow::Plain, 0},
    {u"$#Talkaround Power", 398, TokenRow::Plain, 0},
    {u"$#Transmit Power", 447, TokenRow::Plain, 0},
    {u"$#Transmit Timeout Timer (Sec.)", 206, TokenRow::Plain, 0},
    {u"$#Transmit", 236, TokenRow::Plain, 0},
    {u"$#Tx Frequency Range (MHz)", 489, TokenRow::Plain, 0},
    {u"$#Tx Hangtime (Sec.)", 486, TokenRow::Plain, 0},
    {u"$#Tx Low Battery (Min.)", 505, TokenRow::Plain, 0},
    {u"$#Tx Power Selection", 419, TokenRow::Plain, 0},
    {u"$#User selectable with 12.5 KHz as default", 289, TokenRow::WithValue, 189},
    {u"$#User selectable with 25 KHz as default", 290, TokenRow::WithValue, 190},
    {u"$#User Selectable with high power as default", 295, TokenRow::Plain, 0},
    {u"$#User selectable with low power as default", 294, TokenRow::Plain, 0},
    {u"$#VOX Level", 175, TokenRow::Plain, 0},
    {u"$#Voice Language", 527, TokenRow::Plain, 0},
    {u"$#12.5 KHz only", 386, TokenRow::WithValue, 189},
    {u"$#12.5KHz", 433, TokenRow::WithValue, 189},
    {u"$#15 min", 496, TokenRow::Plain, 0},
    {u"$#15", 493, TokenRow::Plain, 0},
    {u"$#25 KHz only", 387, TokenRow::WithValue, 190},
    {u"$#25KHz", 434, TokenRow::WithValue, 190},
    {u"$#30 min", 497, TokenRow::Plain, 0},
    {u"$#30", 494, TokenRow::Plain, 0},
    {u"$#45 min", 498, TokenRow::Plain, 0},
    {u"$#60 min", 499, TokenRow::Plain, 0},
};

// HandoutText swaps this exact paragraph for the dealer table; the template has to emit it
// character for character.
const QString kPlaceholder = QStringLiteral("<p>ABCDEFGSDGFHWRAZxVBSDFSEWASSX</p>");
// DetailedText replaces every occurrence of this marker with "<tr>" after the transformation.
const QString kRowMarker = QStringLiteral("ABCDEFGTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRFCKUOPQWBFDSA");

QString RowText(const TokenRow &row)
{
    switch (row.kind) {
    case TokenRow::WithDefault:
        // The entry's text, a blank, and the mark text that the string table keeps for the
        // default.
        return LoadString(row.id) + QLatin1Char(' ') + LoadString(Msg::DefaultMark);
    case TokenRow::WithValue: {
        QString value = LoadString(row.valueId);
        // Only the value text takes the user's separator, not the format around it. For example, a
        // value "12.5" becomes "12,5" when the separator is a comma.
        value.replace(QLatin1Char('.'), CAppContext::Instance().DecimalSeparator());
        return FormatText(LoadString(row.id), {value});
    }
    case TokenRow::Plain:
        break;
    }
    return LoadString(row.id);
}

template<std::size_t N>
void Localize(QString &html, const TokenRow (&table)[N])
{
    // Rows are applied in table order, which is why longer tokens must come first. If "$#Preset 1"
    // came first, "$#Preset 1 Channel" would become the Preset 1 text followed by " Channel", and
    // its own row would no longer match.
    for (const TokenRow &row : table) {
        const QString token = QString::fromUtf16(row.token);
        // A token that is absent from the report costs no string load.
        if (html.contains(token))
            html.replace(token, RowText(row));
    }
}

// The libxslt seam: errors collected instead of printed, and every load of
// another document (xsl:import, xsl:include, document()) refused, whatever
// the transformation's own security settings say.
struct XsltErrors
{
    // The collected messages. TransformReport treats any entry as a failure, and
    // RaiseTemplateError joins the entries into one text.
    QStringList messages;
};

void CollectError(void *context, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char buffer[1024];
    // vsnprintf cuts a longer piece to fit the buffer, so one piece keeps at most 1023 bytes.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    auto *errors = static_cast<XsltErrors *>(context);
    // libxslt reports one message in several pieces; a piece without a line
    // break continues the last one.
    const QString piece = QString::fromUtf8(buffer);
    // For example, the pieces "error in " and "template\n" become one entry, and the piece after
    // them starts a new entry.
    if (!errors->messages.isEmpty() && !errors->messages.last().endsWith(QLatin1Char('\n')))
        errors->messages.last() += piece;
    else
        errors->messages << piece;
}

xmlDocPtr RefuseLoad(const xmlChar *uri, xmlDictPtr, int, void *, xsltLoadType)
{
    // The refusal is logged through libxslt's generic error channel. While an ErrorCapture is
    // alive it lands in the collected messages, so the transformation that tried the load fails.
    xsltGenericError(xsltGenericErrorContext, "loading %s refused\n", reinterpret_cast<const char *>(uri));
    return nullptr;
}

void InstallRefusingLoader()
{
    // libxslt's loader is global to the process. call_once sets it once, even when reports are
    // made from several threads, and nothing here ever resets it.
    static std::once_flag once;
    std::call_once(once, [] { xsltSetLoaderFunc(RefuseLoad); });
}

// While alive, libxslt's and libxml2's messages of this thread go to `errors`.
class ErrorCapture
{
public:
    explicit ErrorCapture(XsltErrors &errors)
    {
        // libxslt and libxml2 keep separate handlers, so both are pointed at the same collector;
        // parse errors then land in the same list as transformation errors.
        xsltSetGenericErrorFunc(&errors, CollectError);
        xmlSetGenericErrorFunc(&errors, CollectError);
    }
    ~ErrorCapture()
    {
        // Resetting both handlers when the capture ends keeps them from pointing at an XsltErrors
        // object that no longer exists.
        xsltSetGenericErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
    }
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;
};

[[noreturn]] void RaiseTemplateError(const QString &what, const XsltErrors &errors, int line)
{
    // Every template failure is raised as the reinstall message, with the collected pieces joined
    // into one text and trimmed of the final line break.
    throw CTarnCPSException::FromComponent(Msg::ReinstallCps, what, errors.messages.join(QString()).trimmed(),
                                           QStringLiteral("libxslt"), "ReportMaker::TransformReport", line);
}

struct StylesheetDeleter
{
    void operator()(xsltStylesheet *style) const { xsltFreeStylesheet(style); }
};
struct TransformContextDeleter
{
    void operator()(xsltTransformContext *context) const { xsltFreeTransformContext(context); }
};
struct SecurityPrefsDeleter
{
    void operator()(xsltSecurityPrefs *prefs) const { xsltFreeSecurityPrefs(prefs); }
};

QString TemplatePath(ReportKind kind)
{
    // Both templates live in the installation's Report folder: Handout.xsl for the handout,
    // Detailed.xsl otherwise.
    return ReportFolder() + (kind == ReportKind::Handout ? QStringLiteral("/Handout.xsl") : QStringLiteral("/Detailed.xsl"));
}

// The template's text; nothing after message 315 when it cannot be read or
// is no XML document.
std::optional<QString> LoadTemplate(ReportKind kind, CUserPrompt &prompt)
{
    QString text;
    // The parse here only checks that the text is XML. The parsed document is dropped, and
    // TransformReport parses the text again.
    if (!LoadTextFile(TemplatePath(kind), text) || !Xml::ParseText(text)) {
        prompt.Tell(Msg::ReinstallCps);
        return std::nullopt;
    }
    return text;
}

QString HandoutText(const CDataItem &root, const DealerTexts &dealer, const QString &templateText)
{
    // The transformation works on a reparsed copy, so the profile's own document is never touched.
    XmlDocPtr copy = MakeReportCopy(root);
    QString html = TransformReport(templateText, copy.get());
    // The dealer table goes in before localization, so the tokens are replaced in the finished
    // page.
    html.replace(kPlaceholder, DealerTable(PrepareDealerText(dealer.left), PrepareDealerText(dealer.middle),
                                           PrepareDealerText(dealer.right)));
    LocalizeSpecTokens(html);
    return html;
}

QString DetailedText(const CDataItem &root, const QString &templateText)
{
    XmlDocPtr copy = MakeReportCopy(root);
    // Unlisted channels are removed before the code texts are filled in, so only listed channels
    // have their codes checked and turned into texts.
    AddFormTexts(copy.get(), root);
    FillChannelCodeTexts(copy.get(), root);
    QString html = TransformReport(PrepareDetailedTemplate(templateText), copy.get());
    // The marker is turned into a row start only after the transformation.
    html.replace(kRowMarker, QStringLiteral("<tr>"));
    LocalizeOverviewTokens(html);
    return html;
}

} // namespace

int SystemCodePage()
{
    // This always gives the UTF-8 code page, so UsesLocalizedReportNames then gives true for every
    // non-empty language.
    return kUtf8CodePage;
}

bool UsesLocalizedReportNames(const QString &language, int codePage)
{
    // With no language, the fixed English file names are used.
    if (language.isEmpty())
        return false;
    if (language == QLatin1String("English") || codePage == kUtf8CodePage)
        return true;
    static const QStringList western = {
        QStringLiteral("CaFrench"),   QStringLiteral("Dutch"),        QStringLiteral("French"),
        QStringLiteral("German"),     QStringLiteral("Italian"),      QStringLiteral("LaPortuguese"),
        QStringLiteral("LaSpanish"),  QStringLiteral("Portuguese"),   QStringLiteral("Spanish"),
    };
    // Each listed language needs the one code page paired with it here. For example, German gives
    // true with 1252 and false with 1250; a language not listed gives false.
    if (western.contains(language))
        return codePage == 1252;
    if (language == QLatin1String("Polish"))
        return codePage == 1250;
    if (language == QLatin1String("Russian"))
        return codePage == 1251;
    return false;
}

QString ReportFileName(ReportKind kind, bool localized)
{
    if (!localized)
        return kind == ReportKind::Handout ? QStringLiteral("Customer Handout.htm") : QStringLiteral("Detailed Report.htm");
    // The name comes from the string table in the current language, with ".htm" added.
    QString name = LoadString(kind == ReportKind::Handout ? Msg::ItemCustomerHandout : Msg::ItemDetailedReport)
                   + QStringLiteral(".htm");
    // Each character in this set becomes a blank; ".htm" contains none of them. For example, a
    // name "A/B" gives "A B.htm".
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        name.replace(c, QLatin1Char(' '));
    return name;
}

QString EscapeReportText(const QString &text)
{
    QString escaped = text;
    // The ampersand is escaped first; escaping it later would turn the entities made below into
    // "&amp;lt;" and the like.
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return escaped;
}

QString PrepareDealerText(const QString &text)
{
    QString prepared = EscapeReportText(text);
    // Only CRLF pairs become line breaks; a lone LF is kept as it is. For example, "a\r\nb" gives
    // "a<BR>b<BR>", and an empty text gives "<BR>".
    prepared.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    if (!prepared.endsWith(QStringLiteral("<BR>")))
        prepared += QStringLiteral("<BR>");
    return prepared;
}

QString DealerTable(const QString &left, const QString &middle, const QString &right)
{
    // The layout dealers have always printed: three columns of a third each,
    // across the page (the outer table too, or it would shrink to its text).
    const QString blanks(15, QLatin1Char(' '));
    return QStringLiteral("<table class='std' width=\"100%\"><tr><td><table width=\"100%\" border=\"0\" "
                          "cellpadding=\"0\" cellspacing=\"0\">")
           + blanks + QStringLiteral("<tr>") + blanks
           + QStringLiteral("<td width=\"33%\" class=\"ItemVal\" align=\"left\" valign=\"top\">") + left
           + QStringLiteral("</td>") + blanks
           + QStringLiteral("<td width=\"33%\" class=\"ItemVal\" align=\"center\" valign=\"top\">") + middle
           + QStringLiteral("</td>") + blanks
           + QStringLiteral("<td width=\"33%\" class=\"ItemVal\" align=\"right\" valign=\"top\">") + right
           + QStringLiteral("</td>") + blanks + QStringLiteral("</tr>") + blanks
           + QStringLiteral("</table></td></tr></table>");
}

XmlDocPtr MakeReportCopy(const CDataItem &root)
{
    xmlNode *element = root.Node();
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
    // A root item without a node, or a dump that fails, is raised as a fatal error before any text
    // is taken.
    if (!element || !buffer || xmlNodeDump(buffer.get(), element->doc, element, 0, 0) < 0)
        TARN_RAISE(Msg::FatalError102, QStringLiteral("the profile's text could not be taken"), "ReportMaker::MakeReportCopy");
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer.get())));
    // Without the default namespace the templates address the profile's
    // elements by their plain names.
    text.remove(QStringLiteral(" xmlns=\"%1\"").arg(QLatin1String(kProfileNamespace)));
    XmlParseError error;
    XmlDocPtr copy = Xml::ParseText(text, &error);
    // Parsing the text is what detaches the copy from the profile's document; if it fails, the
    // failure is raised with the parser's reason.
    if (!copy)
        TARN_RAISE(Msg::FatalError102, QStringLiteral("the report copy could not be made: %1").arg(error.reason),
                   "ReportMaker::MakeReportCopy");
    return copy;
}

void FillChannelCodeTexts(xmlDoc *copy, const CDataItem &root)
{
    for (xmlNode *channel : Xml::Select(copy, QStringLiteral("/TarnProfile/channels/channel"))) {
        for (const char *name : {"rx_code", "tx_code"}) {
            const QString value = Xml::Attribute(channel, name);
            bool number = false;
            const int code = value.trimmed().toInt(&number);
            // Each listed channel must hold an integer in both code attributes, with surrounding
            // blanks allowed. An empty or missing attribute fails toInt and raises the reinstall
            // message.
            if (!number)
                throw CTarnCPSException::FromComponent(
                    Msg::ReinstallCps, QStringLiteral("%1 is not a number").arg(QLatin1String(name)), value,
                    QStringLiteral("report copy"), "ReportMaker::FillChannelCodeTexts", __LINE__);
            // Codes above zero are replaced by their texts from GetCodeText; zero and negative
            // codes stay as numbers.
            if (code > 0)
                xmlSetProp(channel, reinterpret_cast<const xmlChar *>(name),
                           reinterpret_cast<const xmlChar *>(GetCodeText(code, root).toUtf8().constData()));
        }
    }
}

void AddFormTexts(xmlDoc *copy, const CDataItem &root)
{
    const auto set = [](xmlNode *node, const QString &attribute, const QString &value) {
        xmlSetProp(node, reinterpret_cast<const xmlChar *>(attribute.toUtf8().constData()),
                   reinterpret_cast<const xmlChar *>(value.toUtf8().constData()));
    };
    // The radio keeps every channel slot; the tree lists numberChannels.
    const std::vector<xmlNode *> channels = Xml::Select(copy, QStringLiteral("/TarnProfile/channels/channel"));
    // Channels at positions from the listed count onward are removed. For example, 16 channel
    // elements with a listed count of 8 lose positions 8 to 15; a count at or above 16 removes
    // none.
    for (size_t position = size_t(ListedChannelCount(root)); position < channels.size(); ++position) {
        // The node is unlinked before it is freed, so the document keeps no pointer to freed
        // memory.
        xmlUnlinkNode(channels[position]);
        xmlFreeNode(channels[position]);
    }
    xmlNode *profile = xmlDocGetRootElement(copy);
    for (const ShownForm &shown : ShownForms(root)) {
        xmlNode *form = xmlNewChild(profile, nullptr, reinterpret_cast<const xmlChar *>("shown"), nullptr);
        set(form, QStringLiteral("form"), shown.name);
        // A row attribute is written only for a number above zero, and the two flags are written
        // as "1" only when they are set. The template therefore has to treat a missing attribute
        // as unset.
        if (shown.number > 0)
            set(form, QStringLiteral("row"), QString::number(shown.number));
        for (const auto &[flag, on] : {std::pair{"oneColumn", shown.oneColumn}, std::pair{"disabled", shown.disabled}})
            if (on)
                set(form, QLatin1String(flag), QStringLiteral("1"));
        for (const ShownValue &value : shown.values)
            set(form, value.attribute, value.text);
        for (const QString &member : shown.members)
            xmlNewTextChild(form, nullptr, reinterpret_cast<const xmlChar *>("member"),
                            reinterpret_cast<const xmlChar *>(member.toUtf8().constData()));
    }
}

QString PrepareDetailedTemplate(QString text)
{
    const QString separator = CAppContext::Instance().DecimalSeparator();
    // For example, with a comma separator, "$#SPLITTER" becomes "," and a number pattern "#.00"
    // becomes "#,00".
    text.replace(QStringLiteral("$#SPLITTER"), separator);
    text.replace(QStringLiteral("#."), QLatin1Char('#') + separator);
    // The report shows the common limits as the receive and transmit ranges,
    // whether or not the profile has separate ones.
    static const char *const ranges[][2] = {
        {"rx_freq_start", "rx_start_freq"},
        {"rx_freq_end", "rx_end_freq"},
        {"tx_freq_start", "tx_start_freq"},
        {"tx_freq_end", "tx_end_freq"},
    };
    for (const auto &range : ranges) {
        // "rx_start_freq".mid(3) is "start_freq", so the variable rx_freq_start is made to select
        // limit/@start_freq instead. Only variable declarations written exactly in this form are
        // redirected.
        const QString common = QLatin1String(range[1]).mid(3); // start_freq / end_freq
        text.replace(QStringLiteral("<xsl:variable name=\"%1\" select=\"/TarnProfile/limit/@%2\"/>")
                         .arg(QLatin1String(range[0]), QLatin1String(range[1])),
                     QStringLiteral("<xsl:variable name=\"%1\" select=\"/TarnProfile/limit/@%2\"/>")
                         .arg(QLatin1String(range[0]), common));
    }
    return text;
}

void LocalizeSpecTokens(QString &html)
{
    Localize(html, kHandoutTokens);
}

void LocalizeOverviewTokens(QString &html)
{
    Localize(html, kDetailedTokens);
}

QString TransformReport(const QString &templateText, xmlDoc *copy)
{
    // The refusing loader is installed before any stylesheet is parsed, so the xsl:import and
    // xsl:include of the parse are refused too.
    InstallRefusingLoader();
    XsltErrors errors;
    // The capture lives until the function returns or throws, which covers every libxml2 and
    // libxslt call below.
    ErrorCapture capture(errors);

    XmlParseError parseError;
    XmlDocPtr parsed = Xml::ParseText(templateText, &parseError);
    if (!parsed) {
        errors.messages << parseError.reason;
        RaiseTemplateError(QStringLiteral("the template is no XML document (line %1)").arg(parseError.line), errors,
                           __LINE__);
    }
    // The stylesheet takes its document over; ours stays with the shared pointer.
    std::unique_ptr<xsltStylesheet, StylesheetDeleter> style(xsltParseStylesheetDoc(xmlCopyDoc(parsed.get(), 1)));
    // Errors found while compiling the stylesheet are counted in style->errors, and any such error
    // fails the report.
    if (!style || style->errors > 0)
        RaiseTemplateError(QStringLiteral("the template is no stylesheet"), errors, __LINE__);
    // The report file is UTF-8 whatever the template declares.
    xmlFree(const_cast<xmlChar *>(style->encoding));
    style->encoding = xmlStrdup(reinterpret_cast<const xmlChar *>("UTF-8"));

    std::unique_ptr<xsltSecurityPrefs, SecurityPrefsDeleter> prefs(xsltNewSecurityPrefs());
    // Every file and network read or write is forbidden for this one transformation's context,
    // alongside the global loader.
    for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_WRITE_NETWORK,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_READ_FILE})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    std::unique_ptr<xsltTransformContext, TransformContextDeleter> context(xsltNewTransformContext(style.get(), copy));
    if (!context || xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0)
        RaiseTemplateError(QStringLiteral("no transformation could be set up"), errors, __LINE__);
    // The context's own error handler goes to the same collector, so messages raised during the
    // transformation are caught as well.
    xsltSetTransformErrorFunc(context.get(), &errors, CollectError);

    XmlDocPtr result(xsltApplyStylesheetUser(style.get(), copy, nullptr, nullptr, nullptr, context.get()), xmlFreeDoc);
    // A refused write or read is reported, not fatal, to libxslt; for a
    // report every message of the transformation is a failure.
    if (!result || context->state != XSLT_STATE_OK || !errors.messages.isEmpty())
        RaiseTemplateError(QStringLiteral("the transformation failed"), errors, __LINE__);

    xmlChar *bytes = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&bytes, &size, result.get(), style.get()) != 0)
        RaiseTemplateError(QStringLiteral("the result could not be written out"), errors, __LINE__);
    // `size` is passed, so the conversion stops at the real end of the output. The buffer is freed
    // with xmlFree because libxml2 allocated it.
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(bytes), size);
    xmlFree(bytes);
    return html;
}

QString ReportFolder()
{
    // The templates are read from the installation path, never from the user's folders.
    return GetInstallPath() + QStringLiteral("/Report");
}

std::optional<QString> MakeReportText(ReportKind kind, const CDataItem &root, const DealerTexts &dealer,
                                      CUserPrompt &prompt)
{
    try {
        const std::optional<QString> templateText = LoadTemplate(kind, prompt);
        // LoadTemplate has already told the user why the template is missing.
        if (!templateText)
            return std::nullopt;
        return kind == ReportKind::Handout ? HandoutText(root, dealer, *templateText) : DetailedText(root, *templateText);
    } catch (CTarnCPSException &e) {
        // The trace names the dialog step the report belongs to before the exception's own message
        // is shown.
        e.AddCatchTrace(kind == ReportKind::Handout ? "CReportOptionDlg::GenSpecReport"
                                                    : "CReportOptionDlg::GenOverviewReport",
                        __LINE__);
        prompt.Tell(e.MessageId());
        return std::nullopt;
    } catch (const std::exception &) {
        prompt.Tell(Msg::ReinstallCps);
        return std::nullopt;
    }
}

QByteArray ReportFileBytes(const QString &html)
{
    // The UTF-8 byte order mark comes first and a terminating NUL byte comes last;
    // ReportTextFromFile removes both again.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += html.toUtf8();
    bytes += '\0';
    return bytes;
}

QString ReportTextFromFile(const QByteArray &bytes)
{
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Text after the first NUL byte is dropped, which also drops the terminator that
    // ReportFileBytes appends.
    const qsizetype end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return QString::fromUtf8(text);
}
