/*
 * Answers questions about a profile by reading its root: the model code in factory_setting, the
 * limit element, setting's numberChannels, and the channels and frequencies lists.
 * SetWideBandCompanderMode is the only function here that writes. Loops over channels run to
 * numberChannels rather than to the number of channel children, and ListedChannelCount clamps the
 * one to the other. Some queries add a trace to a data-model error and rethrow it.
 */
#include "model/ProfileQueries.h"
#include "codeplug/CodeNumbers.h"
#include "settings/AppContext.h"
#include "settings/TarnCPSException.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace {

QString Model(const CDataItem &root)
{
    CDataItem factory;
    root.GetChildByName(QStringLiteral("factory_setting"), factory);
    return factory.GetAttributeValue(QStringLiteral("model")).toString();
}

// numberChannels of `setting`, and the `channels` element.
int ChannelsInUse(const CDataItem &root, CDataItem &channels)
{
    CDataItem setting;
    root.GetChildByName(QStringLiteral("setting"), setting);
    // The count is a stored attribute, so it can differ from the number of channel children
    // actually present.
    const int count = static_cast<int>(setting.GetAttributeValue(QStringLiteral("numberChannels")).toUInt());
    root.GetChildByName(QStringLiteral("channels"), channels);
    return count;
}

} // namespace

bool IsDisplayModel(const CDataItem &root)
{
    try {
        const QString model = Model(root);
        // True only when the model code has a third character and it is 'D' in either case:
        // "ABd12" gives true, and "AB" gives false.
        return model.size() >= 3 && model.at(2).toUpper() == QLatin1Char('D');
    } catch (CTarnCPSException &e) {
        e.AddTrace("IsDisplayModel", __LINE__, QString());
        throw;
    }
}

bool IsRepeaterModel(const CDataItem &root)
{
    try {
        // right(2) of a code shorter than two characters is the whole code. The comparison ignores
        // case.
        const QString region = Model(root).right(2);
        return region.compare(QLatin1String("70"), Qt::CaseInsensitive) == 0
            || region.compare(QLatin1String("73"), Qt::CaseInsensitive) == 0;
    } catch (CTarnCPSException &e) {
        e.AddTrace("IsRepeaterModel", __LINE__, QString());
        throw;
    }
}

int ListedChannelCount(const CDataItem &root)
{
    CDataItem channels;
    const int inUse = ChannelsInUse(root, channels);
    // With numberChannels 12 and 10 children, the result is 10. A stored count that turns negative
    // in the int cast gives 0.
    return std::max(0, std::min(channels.GetChildCount(), inUse));
}

namespace {

CDataItem Limit(const CDataItem &root)
{
    CDataItem limit;
    root.GetChildByName(QStringLiteral("limit"), limit);
    return limit;
}


} // namespace

bool OffersScanList(const CDataItem &root)
{
    const CDataItem limit = Limit(root);
    // The scan list is offered when the attribute is absent; it is withheld only when the
    // attribute is present and true.
    return !(limit.HasAttribute(QStringLiteral("disable_scan_mode"))
             && limit.GetAttributeValue(QStringLiteral("disable_scan_mode")).toBool());
}

bool OffersCustomizedPL(const CDataItem &root)
{
    // The comparison is strict, so a maxCodes equal to the constant does not offer the page.
    return Limit(root).GetAttributeValue(QStringLiteral("maxCodes")).toUInt() > CodeNumbers::kOffersCustomisedPLAbove;
}

bool OffersCustomizedDPL(const CDataItem &root)
{
    return Limit(root).GetAttributeValue(QStringLiteral("maxCodes")).toUInt() > CodeNumbers::kOffersCustomisedDPLAbove;
}

PageVisibility PageVisibilityFor(const CDataItem &root, const QString &pageName)
{
    // IsDisplayModel can raise an error of the data model, which reaches the caller.
    return CAppContext::Instance().Settings().GetPageVisibility(pageName, IsDisplayModel(root));
}

int GetEnabledChannelCount(const CDataItem &root)
{
    try {
        CDataItem channels;
        const int count = ChannelsInUse(root, channels);
        int enabled = 0;
        for (int i = 0; i < count; ++i) {
            CDataItem channel;
            channels.GetChildByIndex(i, channel);
            // Counts only the first numberChannels children; a channel whose disable_channel is
            // true is left out.
            if (!channel.GetAttributeValue(QStringLiteral("disable_channel")).toBool())
                ++enabled;
        }
        return enabled;
    } catch (CTarnCPSException &e) {
        e.AddTrace("GetEnabledChannelCount", __LINE__, QString());
        throw;
    }
}

bool AreFrequenciesWithinLimits(const CDataItem &root)
{
    CDataItem limit;
    root.GetChildByName(QStringLiteral("limit"), limit);
    // Both bounds are inclusive: with start 400000000 and end 470000000, a frequency of 470000000
    // passes and 470000001 fails.
    const quint32 start = limit.GetAttributeValue(QStringLiteral("start_freq")).toUInt();
    const quint32 end = limit.GetAttributeValue(QStringLiteral("end_freq")).toUInt();
    CDataItem frequencies;
    root.GetChildByName(QStringLiteral("frequencies"), frequencies);

    // An index past the last frequency entry names no frequency at all, so
    // none within the limits.
    const auto within = [&](quint32 index) {
        CDataItem entry;
        // An index above INT_MAX is passed as -1 rather than narrowed by the cast.
        frequencies.GetChildByIndex(index > static_cast<quint32>(INT_MAX) ? -1 : static_cast<int>(index), entry);
        if (entry.IsEmpty())
            return false;
        const quint32 freq = entry.GetAttributeValue(QStringLiteral("freq")).toUInt();
        return freq >= start && freq <= end;
    };

    CDataItem channels;
    const int count = ChannelsInUse(root, channels);
    for (int i = 0; i < count; ++i) {
        CDataItem channel;
        channels.GetChildByIndex(i, channel);
        const quint32 rx = channel.GetAttributeValue(QStringLiteral("rx_freq_ndx")).toUInt();
        const quint32 tx = channel.GetAttributeValue(QStringLiteral("tx_freq_ndx")).toUInt();
        // One channel with either index out of range fails the whole profile; with no channels in
        // use, the result is true.
        if (!within(tx) || !within(rx))
            return false;
    }
    return true;
}

bool AreCodesWithin(const CDataItem &root, quint32 highestCode)
{
    CDataItem channels;
    const int count = ChannelsInUse(root, channels);
    for (int i = 0; i < count; ++i) {
        CDataItem channel;
        channels.GetChildByIndex(i, channel);
        // A code equal to highestCode still counts as within.
        if (channel.GetAttributeValue(QStringLiteral("rx_code")).toUInt() > highestCode
            || channel.GetAttributeValue(QStringLiteral("tx_code")).toUInt() > highestCode)
            return false;
    }
    return true;
}

void SetWideBandCompanderMode(CDataItem &root)
{
    CDataItem frequencies;
    root.GetChildByName(QStringLiteral("frequencies"), frequencies);
    // The rule script may change the list, so its length is read anew each step.
    for (int i = 0; i < frequencies.GetChildCount(); ++i) {
        CDataItem entry;
        frequencies.GetChildByIndex(i, entry);
        // Each entry whose bandwidth is 1 gets compander_lle_mode 3 through SetAttributeValue, so
        // the rule script sees each write.
        if (entry.GetAttributeValue(QStringLiteral("bandwidth")).toUInt() == 1)
            entry.SetAttributeValue(QStringLiteral("compander_lle_mode"), QVariant(3));
    }
}

bool IsCodeplugVersionSupported(QChar codeplugPhase, int version)
{
    // The same test CheckProfileCompatibility makes: with an installation version of 4, a profile
    // version of 4 passes and 5 fails unless the phase is 'D'.
    return codeplugPhase == QLatin1Char('D') || CAppContext::Instance().Settings().GetCPVersion() >= version;
}

namespace {

// The context of the limit texts in the translation.
struct ProfileLimits
{
    // The struct gives tr a translation context for the limit texts; nothing else uses it.
    Q_DECLARE_TR_FUNCTIONS(ProfileLimits)
};

} // namespace

QString ProfileLimitProblem(const CDataItem &root)
{
    CDataItem limit;
    root.GetChildByName(QStringLiteral("limit"), limit);
    const int maxChannels = int(limit.GetAttributeValue(QStringLiteral("maxChannels")).toUInt());
    const int maxFrequencies = int(limit.GetAttributeValue(QStringLiteral("max_valid_freqs")).toUInt());
    CDataItem channels;
    const int inUse = ChannelsInUse(root, channels);
    const int present = channels.GetChildCount();
    CDataItem frequencies;
    root.GetChildByName(QStringLiteral("frequencies"), frequencies);
    const int frequencyCount = frequencies.GetChildCount();
    // The checks run in order and only the first failure is reported. With maxChannels 16, 20
    // children fail the first check; 16 children with numberChannels 18 fail the second; 12
    // children with numberChannels 14 fail the third.
    if (present > maxChannels)
        return ProfileLimits::tr("The profile holds %1 channels, but its model takes at most %2 (maxChannels).")
            .arg(present)
            .arg(maxChannels);
    if (inUse > maxChannels)
        return ProfileLimits::tr(
                   "The profile uses %1 channels (numberChannels), but its model takes at most %2 (maxChannels).")
            .arg(inUse)
            .arg(maxChannels);
    if (inUse > present)
        return ProfileLimits::tr("The profile uses %1 channels (numberChannels), but it holds only %2.")
            .arg(inUse)
            .arg(present);
    if (frequencyCount > maxFrequencies)
        return ProfileLimits::tr("The profile holds %1 RF frequencies, but its model takes at most %2 (max_valid_freqs).")
            .arg(frequencyCount)
            .arg(maxFrequencies);
    // An empty string means every count fits.
    return {};
}
