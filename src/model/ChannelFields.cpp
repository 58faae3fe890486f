#include "model/ChannelFields.h"
#include "model/FrequencyTexts.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

namespace {

CDataItem Child(const CDataItem &root, const char *name)
{
    CDataItem child;
    root.GetChildByName(QLatin1String(name), child);
    return child;
}

bool Flag(const CDataItem &item, const char *attribute)
{
    const QString name = QLatin1String(attribute);
    return item.HasAttribute(name) && item.GetAttributeValue(name).toInt() != 0;
}

} // namespace

bool IsChannelFeatureOffered(const CDataItem &root, ChannelFeature feature)
{
    const CDataItem limit = Child(root, "limit");
    switch (feature) {
    case ChannelFeature::Power: return Flag(limit, "power_cntrl_enabled");
    case ChannelFeature::Scramble: return !Flag(limit, "disable_scramble_feature");
    case ChannelFeature::Repeater: return !Flag(limit, "disable_repeater_feature");
    case ChannelFeature::TalkaroundScan:
        return !Flag(limit, "disable_repeater_feature") && Flag(limit, "talkaround_scan_enable");
    case ChannelFeature::AutoScan: return !Flag(limit, "disable_scan_mode");
    case ChannelFeature::DisableChannel: return Flag(limit, "disable_channel_enable");
    }
    return false;
}

QStringList ChannelBandwidthEntries()
{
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
    const CDataItem limit = Child(root, "limit");
    return hertz >= limit.GetAttributeValue(QStringLiteral("start_freq")).toUInt()
           && hertz <= limit.GetAttributeValue(QStringLiteral("end_freq")).toUInt();
}

QString ChannelFrequencyEntry(int position, quint32 hertz)
{
    return QString::asprintf("%d - ", position + 1) + MegahertzText(hertz);
}

QString ChannelFrequencyText(const CDataItem &root, int position)
{
    CDataItem frequency;
    Child(root, "frequencies").GetChildByIndex(position, frequency);
    if (!frequency.IsEmpty()) {
        const quint32 hertz = frequency.GetAttributeValue(QStringLiteral("freq")).toUInt();
        if (IsChannelFrequencyOffered(root, hertz))
            return ChannelFrequencyEntry(position, hertz);
    }
    return LoadString(Msg::ItemOutOfRange);
}
