/*
 * Holds the table of channel fields and the conversions between stored channel values and their
 * texts in channel list files. Each kFields entry gives a column's attribute, value kind, side,
 * optional feature and its English and German headings. The lookups find an entry by column, by
 * control or by heading. ChannelFileText turns a stored value into file text.
 * ListValueFromFileText and CodeFromFileText read file text back. Codes have three text forms:
 * standard codes come from kStandardFileTexts, custom PL and DPL codes are a prefix plus their
 * number, and inverted DPL codes are their standard text plus " Inverted".
 */
#include "model/ChannelTable.h"
#include "codeplug/CodeNumbers.h"
#include "model/FormAttributes.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

using C = ChannelColumn;
using K = ChannelValueKind;
using S = ChannelSide;
using F = ChannelFeature;

// A field whose feature is kAlways is offered on every model (see IsChannelFieldOffered).
constexpr std::optional<ChannelFeature> kAlways = std::nullopt;

// ChannelFieldOf indexes this array by the ChannelColumn value. The entries must stay in the
// enum's order, or each column would resolve to another field.
const ChannelField kFields[] = {
    {C::Name, "name", K::Name, S::Both, kAlways, Msg::ColumnName, 1009, 1085, u"Name", u"Name", u"$#Name"},
    {C::RxFrequency, "rx_freq_ndx", K::Frequency, S::Receive, kAlways, Msg::LabelChannelFrequencyMHz, 1003, 1016,
     u"Receive Frequency (MHz)", u"Empfangsfrequenz (MHz)", nullptr},
    {C::TxFrequency, "tx_freq_ndx", K::Frequency, S::Transmit, kAlways, Msg::LabelChannelFrequencyMHz, 1025, 1017,
     u"Transmit Frequency (MHz)", u"Sendefrequenz (MHz)", nullptr},
    {C::RxBandwidth, "rx_bw", K::Bandwidth, S::Receive, kAlways, Msg::LabelBandwidthKHz, 1004, 1018,
     u"Receive Bandwidth (KHz)", u"Empfangsbandbreite (KHz)", nullptr},
    {C::TxBandwidth, "tx_bw", K::Bandwidth, S::Transmit, kAlways, Msg::LabelBandwidthKHz, 1026, 1020,
     u"Transmit Bandwidth (KHz)", u"Sendebandbreite (KHz)", nullptr},
    {C::TalkaroundPower, "talkaround_power", K::Power, S::Receive, F::Power, Msg::LabelTalkaroundPower, 1031, 1028,
     u"Talkaround Power", u"Talkaround-Leistung", nullptr},
    {C::RepeaterPower, "repeater_power", K::Power, S::Transmit, F::Power, Msg::LabelRepeaterPower, 1030, 1021,
     u"Repeater Power", u"Repeater-Leistung", u"$#Repeater Power"},
    {C::RxCode, "rx_code", K::Code, S::Receive, kAlways, Msg::LabelPlDplCode, 1008, 1019, u"Receive PL/DPL Code",
     u"Empfangs-PL/DPL-Code", nullptr},
    {C::TxCode, "tx_code", K::Code, S::Transmit, kAlways, Msg::LabelPlDplCode, 1029, 1022, u"Transmit PL/DPL Code",
     u"Sende-PL/DPL-Code", nullptr},
    {C::Scramble, "scramble_code", K::Scramble, S::Both, F::Scramble, Msg::LabelScramble, 1005, 1023, u"Scramble",
     u"Verschlüsselung", nullptr},
    {C::Repeater, "repeater", K::Repeater, S::Both, F::Repeater, Msg::LabelRepeater, 1006, 1024,
     u"Repeater/Talkaround", u"Repeater/Talkaround", u"$#Repeater/Talkaround"},
    {C::AutoScan, "autoScan", K::Flag, S::Both, F::AutoScan, Msg::LabelAutoScan, 1007, 1027, u"Auto Scan",
     u"Automatischer Suchlauf", u"$#Auto Scan"},
    {C::ScanList, "in_scanlist", K::Flag, S::Both, F::AutoScan, Msg::TreeScanList, 0, 0, u"Scan List", u"Suchliste",
     nullptr},
    {C::Disabled, "disable_channel", K::Flag, S::Both, F::DisableChannel, Msg::LabelDisableChannel, 1010, 1032,
     u"Disable Channel", u"Kanal sperren", u"$#Disable Channel"},
};

// The standard codes as a file writes them; DPL codes by their octal digits.
constexpr const char16_t *kStandardFileTexts[] = {
    u"",         u"67.0 Hz",  u"71.9 Hz",  u"74.4 Hz",  u"77.0 Hz",  u"79.7 Hz",  u"82.5 Hz",  u"85.4 Hz",
    u"88.5 Hz",  u"91.5 Hz",  u"94.8 Hz",  u"97.4 Hz",  u"100.0 Hz", u"103.5 Hz", u"107.2 Hz", u"110.9 Hz",
    u"114.8 Hz", u"118.8 Hz", u"123.0 Hz", u"127.3 Hz", u"131.8 Hz", u"136.5 Hz", u"141.3 Hz", u"146.2 Hz",
    u"151.4 Hz", u"156.7 Hz", u"162.2 Hz", u"167.9 Hz", u"173.8 Hz", u"179.9 Hz", u"186.2 Hz", u"192.8 Hz",
    u"203.5 Hz", u"210.7 Hz", u"218.1 Hz", u"225.7 Hz", u"233.6 Hz", u"241.8 Hz", u"250.3 Hz", u"023",
    u"025",      u"026",      u"031",      u"032",      u"043",      u"047",      u"051",      u"054",
    u"065",      u"071",      u"072",      u"073",      u"074",      u"114",      u"115",      u"116",
    u"125",      u"131",      u"132",      u"134",      u"143",      u"152",      u"155",      u"156",
    u"162",      u"165",      u"172",      u"174",      u"205",      u"223",      u"226",      u"243",
    u"244",      u"245",      u"251",      u"261",      u"263",      u"265",      u"271",      u"306",
    u"311",      u"315",      u"331",      u"343",      u"346",      u"351",      u"364",      u"365",
    u"371",      u"411",      u"412",      u"413",      u"423",      u"431",      u"432",      u"445",
    u"464",      u"465",      u"466",      u"503",      u"506",      u"516",      u"532",      u"546",
    u"565",      u"606",      u"612",      u"624",      u"627",      u"631",      u"632",      u"654",
    u"662",      u"664",      u"703",      u"712",      u"723",      u"731",      u"732",      u"734",
    u"743",      u"754",      u"69.30 Hz", u"645",
};
// Keeps the text table and the code numbering the same length, so indexing by any code from 0 to
// kLastStandardCode stays in bounds.
static_assert(std::size(kStandardFileTexts) == CodeNumbers::kLastStandardCode + 1, "codes 0 to 123");

const QString kInverted = QStringLiteral(" Inverted");
const QString kCustomPL = QStringLiteral("Customized PL ");
const QString kCustomDPL = QStringLiteral("Customized DPL ");

bool IsTone(int code)
{
    return (code >= CodeNumbers::kFirstTone && code <= CodeNumbers::kLastTone) || code == CodeNumbers::kExtraTone;
}

bool IsDpl(int code)
{
    return (code >= CodeNumbers::kFirstDpl && code <= CodeNumbers::kLastDpl) || code == CodeNumbers::kExtraDpl;
}

// The standard code inverted by an inverted code.
int InvertedCode(int code)
{
    // Maps an inverted code back to the standard code whose digits it shows. It is the reverse of
    // the inversion in CodeFromFileText, including the one code that does not follow the fixed
    // distance.
    return code == CodeNumbers::kLastInvertedDpl ? CodeNumbers::kExtraDpl : code - CodeNumbers::kInversionDistance;
}

// A tone in tenths of a hertz, rounded: "69.30 Hz" and "69.3" are one tone.
std::optional<int> ToneTenths(QString text)
{
    // The unit is cut case-insensitively, so "88.5 Hz", "88.5hz" and "88.5" all give 885.
    text = text.trimmed();
    if (text.endsWith(QLatin1String("hz"), Qt::CaseInsensitive))
        text.chop(2);
    bool ok = false;
    const double hertz = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Rounding to tenths makes "69.30 Hz" and "69.3" both give 693, so they find the same table
    // tone.
    return int(std::lround(hertz * 10));
}

QString Simplified(const QString &text)
{
    // Trims and collapses inner runs of whitespace, so "Receive  Frequency (MHz) " still matches
    // its heading.
    return text.simplified();
}

} // namespace

std::span<const ChannelField> ChannelFieldTable()
{
    return kFields;
}

QString ChannelFieldName(const ChannelField &field)
{
    // Any language other than German gets the English heading.
    const bool german = CAppContext::Instance().CurrentLanguage() == QLatin1String("German");
    return QString::fromUtf16(german ? field.germanHeading : field.heading);
}

const ChannelField &ChannelFieldOf(ChannelColumn column)
{
    return kFields[int(column)];
}

const ChannelField *ChannelFieldForControl(int control)
{
    // Fields with control 0 are never returned, so a control of 0 finds nothing.
    for (const ChannelField &field : kFields)
        if (control != 0 && field.control == control)
            return &field;
    return nullptr;
}

const ChannelField *ChannelFieldForHeading(const QString &heading)
{
    // Either language's heading matches, ignoring case. A file with German headings is read like
    // an English one.
    const QString wanted = Simplified(heading);
    for (const ChannelField &field : kFields)
        if (wanted.compare(QString::fromUtf16(field.heading), Qt::CaseInsensitive) == 0
            || wanted.compare(QString::fromUtf16(field.germanHeading), Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

bool IsChannelFieldOffered(const CDataItem &root, const ChannelField &field)
{
    // A field without a feature is always offered. Otherwise the model's limit flags decide.
    return !field.feature || IsChannelFeatureOffered(root, *field.feature);
}

QVariant StoredChannelValue(const CDataItem &channel, const ChannelField &field)
{
    // Names are returned as text, and every other kind as the stored number.
    if (field.kind == ChannelValueKind::Name)
        return AttributeText(channel, field.attribute);
    return AttributeNumber(channel, field.attribute);
}

QString ChannelFileText(const CDataItem &root, const CDataItem &channel, const ChannelField &field)
{
    // The number is read for every kind. Names ignore it and return the attribute text instead.
    const int value = AttributeNumber(channel, field.attribute);
    switch (field.kind) {
    case ChannelValueKind::Name: return AttributeText(channel, field.attribute);
    case ChannelValueKind::Frequency: {
        CDataItem frequency;
        ChildNamed(root, "frequencies").GetChildByIndex(value, frequency);
        if (frequency.IsEmpty())
            return QString();
        // Stored hertz are written as MHz with six decimals: 461025000 gives "461.025000". A
        // position with no table entry gives an empty text.
        return QString::asprintf("%.6f", AttributeNumber(frequency, "freq") * 0.000001);
    }
    case ChannelValueKind::Code: return CodeFileText(value);
    default: break;
    }
    const QStringList texts = ListFileTexts(field.kind);
    // A value outside the list's texts is written as its number, e.g. a stored scramble 7 becomes
    // "7".
    return value >= 0 && value < texts.size() ? texts[value] : QString::number(value);
}

QStringList ListFileTexts(ChannelValueKind kind)
{
    switch (kind) {
    case ChannelValueKind::Bandwidth: return {QStringLiteral("12.5"), QStringLiteral("25")};
    case ChannelValueKind::Power: return {QStringLiteral("Low"), QStringLiteral("High")};
    case ChannelValueKind::Scramble:
        return {QStringLiteral("OFF"), QStringLiteral("Scramble Code 1"), QStringLiteral("Scramble Code 2"),
                QStringLiteral("Scramble Code 3")};
    case ChannelValueKind::Repeater: return {QStringLiteral("Talkaround"), QStringLiteral("Repeater")};
    case ChannelValueKind::Flag: return {QStringLiteral("No"), QStringLiteral("Yes")};
    default: return {};
    }
}

std::optional<int> ListValueFromFileText(ChannelValueKind kind, const QString &text)
{
    // The file texts are tried first, ignoring case. Only then are the extra spellings below
    // accepted.
    const QString wanted = Simplified(text);
    const QStringList texts = ListFileTexts(kind);
    for (int value = 0; value < texts.size(); ++value)
        if (wanted.compare(texts[value], Qt::CaseInsensitive) == 0)
            return value;
    const auto any = [&wanted](std::initializer_list<const char *> words) {
        for (const char *word : words)
            if (wanted.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // Besides the exact texts, bandwidth accepts a comma decimal, flags accept ON/OFF, 1/0 and
    // German Ja/Nein, and power accepts German Niedrig/Hoch. Scramble and repeater accept only
    // their listed texts.
    switch (kind) {
    case ChannelValueKind::Bandwidth:
        if (wanted == QLatin1String("12,5"))
            return 0;
        break;
    case ChannelValueKind::Flag:
        if (any({"ON", "1", "Ja"}))
            return 1;
        if (any({"OFF", "0", "Nein"}))
            return 0;
        break;
    case ChannelValueKind::Power:
        if (any({"Niedrig"}))
            return 0;
        if (any({"Hoch"}))
            return 1;
        break;
    default: break;
    }
    return std::nullopt;
}

QString CodeFileText(int code)
{
    // Code 0 maps to the empty first entry, so a channel without a code writes an empty cell.
    if (code >= 0 && code <= CodeNumbers::kLastStandardCode)
        return QString::fromUtf16(kStandardFileTexts[code]);
    if (code >= CodeNumbers::kFirstCustomPL && code <= CodeNumbers::kLastCustomPL)
        return kCustomPL + QString::number(code);
    // An inverted code is written as its standard DPL digits plus " Inverted", e.g. "023
    // Inverted".
    if (code >= CodeNumbers::kFirstInvertedDpl && code <= CodeNumbers::kLastInvertedDpl)
        return QString::fromUtf16(kStandardFileTexts[InvertedCode(code)]) + kInverted;
    if (code >= CodeNumbers::kFirstCustomDPL && code <= CodeNumbers::kLastCustomDPL)
        return kCustomDPL + QString::number(code);
    return QString::number(code);
}

std::optional<int> CodeFromFileText(const QString &fileText)
{
    QString text = Simplified(fileText);
    // An empty cell or "None" reads as no code.
    if (text.isEmpty() || text.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        return CodeNumbers::kNone;
    for (const auto &[prefix, first, last] : {std::tuple{kCustomPL, CodeNumbers::kFirstCustomPL, CodeNumbers::kLastCustomPL},
                                              std::tuple{kCustomDPL, CodeNumbers::kFirstCustomDPL,
                                                         CodeNumbers::kLastCustomDPL}}) {
        // Once a custom prefix matches, its number must parse and lie in that prefix's range, or
        // the text is refused. A prefixed text never falls through to the other forms.
        if (text.startsWith(prefix, Qt::CaseInsensitive)) {
            bool ok = false;
            const int code = text.mid(prefix.size()).toInt(&ok);
            if (ok && code >= first && code <= last)
                return code;
            return std::nullopt;
        }
    }
    bool inverted = false;
    // The suffix is removed before the digits are read, so "DPL 023 Inverted" reduces to "023".
    if (text.endsWith(kInverted, Qt::CaseInsensitive)) {
        inverted = true;
        text = text.chopped(kInverted.size()).trimmed();
    }
    if (text.startsWith(QLatin1String("DPL "), Qt::CaseInsensitive))
        text = text.mid(4).trimmed();
    // Exactly three octal digits are read as DPL only. For example, "100" is looked up among DPL
    // texts and refused, not read as the 100.0 Hz tone.
    static const QRegularExpression octal(QStringLiteral("^[0-7]{3}$"));
    if (octal.match(text).hasMatch()) {
        // Only DPL codes are compared, so a tone entry can never match here.
        for (int code = 1; code <= CodeNumbers::kLastStandardCode; ++code) {
            if (!IsDpl(code) || text != QString::fromUtf16(kStandardFileTexts[code]))
                continue;
            if (!inverted)
                return code;
            // Mirrors InvertedCode: the extra DPL code inverts to kLastInvertedDpl, and every
            // other code moves by kInversionDistance.
            return code == CodeNumbers::kExtraDpl ? CodeNumbers::kLastInvertedDpl
                                                  : code + CodeNumbers::kInversionDistance;
        }
        return std::nullopt;
    }
    // Only DPL codes can be inverted, so " Inverted" on a tone is refused.
    if (inverted)
        return std::nullopt;
    const std::optional<int> tenths = ToneTenths(text);
    if (!tenths)
        return std::nullopt;
    // Tones are matched by rounded tenths against every tone in the table, including the extra one
    // written "69.30 Hz".
    for (int code = 1; code <= CodeNumbers::kLastStandardCode; ++code)
        if (IsTone(code) && ToneTenths(QString::fromUtf16(kStandardFileTexts[code])) == tenths)
            return code;
    return std::nullopt;
}
