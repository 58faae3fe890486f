/*
 * Answers what the channel form offers for a profile's model and what its lists show. Feature
 * checks read the non-zero flags on the root's "limit" child. The list entries are loaded in the
 * current language. A frequency table entry is shown only while its hertz lie within the limit's
 * bounds.
 */
#include "model/ChannelFields.h"
#include "model/FormAttributes.h"
#include "model/FrequencyTexts.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

bool IsChannelFeatureOffered(const CDataItem &root, ChannelFeature feature)
{
    const CDataItem limit = ChildNamed(root, "limit");
    const auto flag = [&limit](const char *attribute) { return AttributeNumber(limit, attribute) != 0; };
    switch (feature) {
    case ChannelFeature::Power: return flag("power_cntrl_enabled");
    case ChannelFeature::Scramble: return !flag("disable_scramble_feature");
    case ChannelFeature::Repeater: return !flag("disable_repeater_feature");
    // Talkaround scan needs two conditions: the repeater feature must not be disabled, and
    // talkaround_scan_enable must be set. So a model without the repeater never offers it,
    // whatever its own flag says.
    case ChannelFeature::TalkaroundScan: return !flag("disable_repeater_feature") && flag("talkaround_scan_enable");
    case ChannelFeature::AutoScan: return !flag("disable_scan_mode");
    case ChannelFeature::DisableChannel: return flag("disable_channel_enable");
    }
    return false;
}

QStringList ChannelBandwidthEntries()
{
    // Only the dot of the 12.5 entry is replaced. With a comma as the decimal separator it reads
    // "12,5", while "25" stays as loaded.
    return {LoadString(Msg::ItemBandwidth12k5).replace(QLatin1Char('.'), CAppContext::Instance().DecimalSeparator()),
            LoadString(Msg::ItemBandwidth25)};
}

QStringList ChannelPowerEntries()
{
    return {LoadString(Msg::ItemLow), LoadString(Msg::ItemHigh)};
}

QStringList ScrambleCodeEntries()
{
    QStringList entries;
    for (const int id : {Msg::ItemScrambleOff, Msg::ItemScrambleCode1, Msg::ItemScrambleCode2, Msg::ItemScrambleCode3})
        entries << LoadString(id);
    return entries;
}

bool IsChannelFrequencyOffered(const CDataItem &root, quint32 hertz)
{
    const CDataItem limit = ChildNamed(root, "limit");
    // Both bounds are included. A frequency equal to start_freq or end_freq is offered.
    return hertz >= limit.GetAttributeValue(QStringLiteral("start_freq")).toUInt()
           && hertz <= limit.GetAttributeValue(QStringLiteral("end_freq")).toUInt();
}

QString ChannelFrequencyEntry(int position, quint32 hertz)
{
    // Positions count from 0 but are shown from 1: position 2 gives the prefix "3 - ".
    return QString::asprintf("%d - ", position + 1) + MegahertzText(hertz);
}

QString ChannelFrequencyText(const CDataItem &root, int position)
{
    CDataItem frequency;
    ChildNamed(root, "frequencies").GetChildByIndex(position, frequency);
    // An empty child means the position names no table entry. That case, and an entry outside the
    // limit, both fall through to "Out of range".
    if (!frequency.IsEmpty()) {
        const quint32 hertz = frequency.GetAttributeValue(QStringLiteral("freq")).toUInt();
        if (IsChannelFrequencyOffered(root, hertz))
            return ChannelFrequencyEntry(position, hertz);
    }
    return LoadString(Msg::ItemOutOfRange);
}
