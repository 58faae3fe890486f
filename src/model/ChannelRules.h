#pragma once
// The rules that keep a channel's fields consistent, wherever a channel is
// changed (the channel form, an imported channel list):
// - a frequency brings its bandwidth and power class: a class of one choice
//   (0, 1) sets that choice and leaves no other, a selectable class (2, 3)
//   sets its default and leaves the choice open;
// - a channel working through a repeater never transmits on the entry it
//   receives on: the transmit side moves on to the next entry (message 514),
//   and where there is no other entry the channel goes to talkaround.
//
// The rules write through the writer they are given, so that the form's
// writes stay the form's (it keeps its controls as they are meanwhile) and a
// list import's writes stay the import's.

#include "model/ChannelTable.h"
#include "model/DataItem.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// What a frequency's bandwidth or power class sets: the list position it
// selects and whether the dealer may choose the other one afterwards.
struct ClassChoice
{
    int choice;
    bool selectable;
};
// Classes 0 and 2 choose 0 (12.5 kHz, low power), 1 and 3 choose 1; 2 and 3
// leave the choice open. Nothing for a negative value (no entry).
std::optional<ClassChoice> ChoiceOfClass(int frequencyClass);

// The class of the frequency table entry at a position ("bandwidth" or
// "power_level"), -1 when the position names no entry.
int FrequencyClassAt(const CDataItem &root, int position, const char *classAttribute);

// The fields of one side of a channel.
struct ChannelSideFields
{
    const ChannelField &frequency;
    const ChannelField &bandwidth;
    const ChannelField &power;
    const ChannelField &code;
};
ChannelSideFields SideFields(ChannelSide side);

// The entry after `index` in a list of `count` entries; after the last
// comes the first.
int NextEntry(int index, int count);

// Whether a channel working through a repeater has both sides on one entry,
// which it may not.
bool SharesEntryWithRepeater(int rxPosition, int txPosition, bool repeater);

// Writes one attribute of the channel; false when it was refused.
using ChannelWriter = std::function<bool(const QString &attribute, const QVariant &value)>;

// A newly chosen frequency for one side: the bandwidth and power its classes
// set (written only when they differ from `stored`), then the position.
// `stored` reads the channel's stored value of an attribute. False at the
// first refused write.
bool ApplyChannelFrequency(const CDataItem &root, ChannelSide side, int position,
                           const std::function<int(const char *)> &stored, const ChannelWriter &write);
