#pragma once
// A channel's fields, each described once: the profile attribute that holds
// it, its kind of value, the caption and controls of the channel form, the
// column heading of a channel list file (English, and the German one a file
// may also carry) and the detailed report's token where the report names it.
// The channel form binds its controls from here, the channel list files read
// and write their columns from here, and the profile comparison names the
// fields from here.
//
// The table's order is the order of a channel list file's columns.

#include "model/ChannelFields.h"
#include "model/DataItem.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <span>

enum class ChannelColumn {
    Name,
    RxFrequency,
    TxFrequency,
    RxBandwidth,
    TxBandwidth,
    TalkaroundPower,
    RepeaterPower,
    RxCode,
    TxCode,
    Scramble,
    Repeater,
    AutoScan,
    ScanList,
    Disabled,
};

// What kind of value a field holds, and so how it is written in a file.
enum class ChannelValueKind {
    Name,      // text of at most 8 characters
    Frequency, // a position of the frequency table; in a file its frequency in MHz, "151.500000"
    Bandwidth, // 0 "12.5", 1 "25" (kHz)
    Power,     // 0 "Low", 1 "High"
    Code,      // a signalling code number; in a file "67.0 Hz", "023", "023 Inverted"
    Scramble,  // 0 "OFF", 1-3 "Scramble Code 1" to "Scramble Code 3"
    Repeater,  // 1 "Repeater", 0 "Talkaround"
    Flag,      // 1 "Yes", 0 "No"
};

// The side of the form a field belongs to: the transmit column follows the
// receive column where the model has no repeater operation.
enum class ChannelSide { Both, Receive, Transmit };

struct ChannelField
{
    ChannelColumn column;
    const char *attribute;
    ChannelValueKind kind;
    ChannelSide side;
    // The model setting that must be on for the field to mean anything, if any.
    std::optional<ChannelFeature> feature;
    int caption;      // string id of the form's caption, 0 for none
    int labelControl; // the form's caption control, 0 for none
    int control;      // the form's control, 0 when the channel form has none
    const char16_t *heading;
    const char16_t *germanHeading;
    const char16_t *reportToken; // nullptr when the report has none of its own
};

// Every field, in file column order.
std::span<const ChannelField> ChannelFieldTable();
const ChannelField &ChannelFieldOf(ChannelColumn column);
// The field a control of the channel form shows; nullptr for a control
// that shows none (headings, notes, frames).
const ChannelField *ChannelFieldForControl(int control);
// The field of a file column heading, English or German, ignoring case and
// blanks around it; nullptr for an unknown heading.
const ChannelField *ChannelFieldForHeading(const QString &heading);

// The field's name as the program shows it: its column heading, the German
// one while the program speaks German (the form's captions do not tell the
// receive and transmit sides apart).
QString ChannelFieldName(const ChannelField &field);
// Whether the profile's model has the field (its feature on, or none needed).
bool IsChannelFieldOffered(const CDataItem &root, const ChannelField &field);
// The stored value of a channel's field as a number (0 when absent) or, for
// the name, as text.
QVariant StoredChannelValue(const CDataItem &channel, const ChannelField &field);

// ---- file texts ----
// How a field is written in a channel list file and read back. The texts do
// not depend on the user interface's language, and the decimal separator is
// always ".": a file travels between dealers and spreadsheets.

// The file text of a channel's field. `root` is the profile's root item (for
// the frequency table).
QString ChannelFileText(const CDataItem &root, const CDataItem &channel, const ChannelField &field);
// The file text of a code number: "" for none, "67.0 Hz", "023",
// "023 Inverted", "Customized PL 124", "Customized DPL 214"; the number
// itself for a number without a meaning.
QString CodeFileText(int code);
// The code number of a file text (which may also carry "DPL " before the
// digits, or leave " Hz" out); nothing for an unknown text.
std::optional<int> CodeFromFileText(const QString &text);
// The value of a file text for a field of one of the list kinds (bandwidth,
// power, scramble, repeater, flag); nothing for an unknown text. Also taken:
// "12,5", "ON"/"OFF", "1"/"0" for flags, and the German "Ja"/"Nein".
std::optional<int> ListValueFromFileText(ChannelValueKind kind, const QString &text);
// The texts a list kind's file values are written as, for a refusal's message.
QStringList ListFileTexts(ChannelValueKind kind);
