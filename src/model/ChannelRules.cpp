/*
 * Ties a chosen frequency table entry to the bandwidth and power fields on the same side of the
 * channel. FrequencyClassAt reads an entry's class, and ChoiceOfClass turns the class into a list
 * choice. ApplyChannelFrequency writes those choices and then the position, all through the
 * caller's writer.
 */
#include "model/ChannelRules.h"
#include "model/FormAttributes.h"

std::optional<ClassChoice> ChoiceOfClass(int frequencyClass)
{
    // Class 3 gives choice 1 and leaves it selectable. Class 1 gives choice 1 and fixes it.
    if (frequencyClass < 0)
        return std::nullopt;
    // A value past the four classes is read as the form always has: low or
    // 12.5 kHz, open to change.
    return ClassChoice{frequencyClass == 1 || frequencyClass == 3 ? 1 : 0, frequencyClass >= 2};
}

int FrequencyClassAt(const CDataItem &root, int position, const char *classAttribute)
{
    CDataItem frequency;
    // A negative position leaves `frequency` empty, so the result is -1 and no class applies.
    if (position >= 0)
        ChildNamed(root, "frequencies").GetChildByIndex(position, frequency);
    return frequency.IsEmpty() ? -1 : AttributeNumber(frequency, classAttribute);
}

ChannelSideFields SideFields(ChannelSide side)
{
    using C = ChannelColumn;
    if (side == ChannelSide::Transmit)
        return {ChannelFieldOf(C::TxFrequency), ChannelFieldOf(C::TxBandwidth), ChannelFieldOf(C::RepeaterPower),
                ChannelFieldOf(C::TxCode)};
    return {ChannelFieldOf(C::RxFrequency), ChannelFieldOf(C::RxBandwidth), ChannelFieldOf(C::TalkaroundPower),
            ChannelFieldOf(C::RxCode)};
}

int NextEntry(int index, int count)
{
    // With 5 entries, index 4 wraps to 0. With no entries the result is -1.
    return count <= 0 ? -1 : (index + 1) % count;
}

bool SharesEntryWithRepeater(int rxPosition, int txPosition, bool repeater)
{
    return repeater && rxPosition == txPosition;
}

bool ApplyChannelFrequency(const CDataItem &root, ChannelSide side, int position,
                           const std::function<int(const char *)> &stored, const ChannelWriter &write)
{
    const ChannelSideFields fields = SideFields(side);
    for (const auto &[field, classAttribute] :
         {std::pair{&fields.bandwidth, "bandwidth"}, std::pair{&fields.power, "power_level"}}) {
        const std::optional<ClassChoice> choice = ChoiceOfClass(FrequencyClassAt(root, position, classAttribute));
        // A matching stored value is not rewritten. A refused class write stops the loop before
        // the frequency position is written.
        if (choice && stored(field->attribute) != choice->choice
            && !write(QLatin1String(field->attribute), choice->choice))
            return false;
    }
    // The position is written last, so a refusal of bandwidth or power leaves the frequency as it
    // was.
    return write(QLatin1String(fields.frequency.attribute), position);
}
