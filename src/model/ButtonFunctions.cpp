/*
 * Decides what the five programmable buttons can show. LoadButtonFeatureLists reads the common,
 * model and preset groups of the button list from the application's settings. ButtonListEntries
 * filters those groups through IsButtonFeatureOffered against the profile's limit item and ends
 * each list with the no-function entry. ButtonEntryFor then maps a stored code back to a list
 * position by name. Separate helpers build the scramble, call tone and preset channel lists; the
 * preset lists map stored channel positions to names because disabled channels leave gaps.
 */
#include "model/ButtonFunctions.h"
#include "model/FormAttributes.h"
#include "model/ProfileQueries.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/XmlDocument.h"


const std::array<const char *, kButtonCount> &ButtonAttributes()
{
    static const std::array<const char *, kButtonCount> kAttributes = {
        "side1_but", "side2_but", "upper_right_but", "lower_left_but", "lower_right_but"};
    return kAttributes;
}

std::array<int, kButtonCount> ButtonDefaults(const QString &model)
{
    // size() > 3 guards the index. A model text whose third character is R never gets the display
    // defaults, whatever its fourth is.
    const bool display = model.size() > 3 && (model[3] == QLatin1Char('4') || model[3] == QLatin1Char('5'))
                         && model[2] != QLatin1Char('R');
    if (display)
        return {7, 4, ButtonCode::Preset1, ButtonCode::Preset2, 11};
    return {7, 4, ButtonCode::CallTone, ButtonCode::Preset1, ButtonCode::Preset2};
}

bool IsButtonFeatureOffered(const ButtonFeature &feature, const CDataItem &limit)
{
    // The code range is checked first, then the "none" dependency, then the limit attribute and
    // its sense. Call tones also need max_call_tones above 0.
    if (feature.code <= ButtonCode::NoFunction || feature.code > ButtonCode::Highest)
        return false;
    if (feature.dependency == QLatin1String("none"))
        return true;
    if (!Xml::IsPlainName(feature.dependency) || !limit.HasAttribute(feature.dependency))
        return false;
    if (limit.GetAttributeValue(feature.dependency).toBool() != feature.dependencySense)
        return false;
    if (feature.code == ButtonCode::CallTone)
        return limit.HasAttribute(QStringLiteral("max_call_tones"))
               && limit.GetAttributeValue(QStringLiteral("max_call_tones")).toInt() > 0;
    return true;
}

QStringList OfferedButtonFeatures(const std::vector<ButtonFeature> &features, const CDataItem &limit, int most)
{
    QStringList names;
    // most caps how many leading entries are looked at, not how many are returned. With most 2 and
    // neither of the first two offered, the result is empty even if the third is offered.
    const size_t count = most < 0 ? features.size() : std::min(features.size(), size_t(most));
    for (size_t i = 0; i < count; ++i)
        if (IsButtonFeatureOffered(features[i], limit))
            names << features[i].name;
    return names;
}

int FindFeatureCode(const QString &name, const std::vector<ButtonFeature> &features)
{
    for (const ButtonFeature &feature : features)
        if (feature.name == name)
            return feature.code;
    return -1;
}

const ButtonFeature *FindFeature(int code, const std::vector<ButtonFeature> &features)
{
    for (const ButtonFeature &feature : features)
        if (feature.code == code)
            return &feature;
    return nullptr;
}

const ButtonFeature *ButtonFeatureLists::Find(int code) const
{
    for (const std::vector<ButtonFeature> *features : {&common, &model, &preset})
        if (const ButtonFeature *feature = FindFeature(code, *features))
            return feature;
    return nullptr;
}

ButtonFeatureLists LoadButtonFeatureLists(bool displayModel)
{
    CSettingDocuments &settings = CAppContext::Instance().Settings();
    // The list is localised before the groups are read, so the names returned are in the current
    // language.
    settings.LocaliseButtonList();
    ButtonFeatureLists lists;
    lists.common = settings.GetButtonFeatures(QStringLiteral("COMMON"));
    lists.model = settings.GetButtonFeatures(displayModel ? QStringLiteral("DISPLAY") : QStringLiteral("NONDISPLAY"));
    lists.preset = settings.GetButtonFeatures(QStringLiteral("PREBUTTON"));
    return lists;
}

QStringList ButtonListEntries(const ButtonFeatureLists &lists, const CDataItem &limit, bool side)
{
    QStringList entries = OfferedButtonFeatures(lists.common, limit);
    // Side buttons get only the common group. Buttons A, B and C add the model group and the first
    // maxPresetButtons entries of the preset group.
    if (!side) {
        entries << OfferedButtonFeatures(lists.model, limit);
        entries << OfferedButtonFeatures(lists.preset, limit,
                                         limit.GetAttributeValue(QStringLiteral("maxPresetButtons")).toInt());
    }
    // The choice of no function ends every list.
    if (const ButtonFeature *none = FindFeature(ButtonCode::NoFunction, lists.common))
        entries << none->name;
    return entries;
}

ShownButtonEntry ButtonEntryFor(int code, const QStringList &entries, const ButtonFeatureLists &lists)
{
    // entryOf looks for the code's feature in the three groups, then for the list entry with its
    // name, ignoring letter case. It returns -1 when either is missing.
    const auto entryOf = [&](int shown) {
        const ButtonFeature *feature = lists.Find(shown);
        for (qsizetype i = 0; feature && i < entries.size(); ++i)
            if (entries[i].compare(feature->name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    if (const int entry = entryOf(code); entry >= 0)
        return {entry, false};
    // A stored 0 that the list cannot show has nothing to fall back on, so the result keeps entry
    // -1 without fallback.
    if (code == ButtonCode::NoFunction)
        return {};
    // A damaged ButtonList.stv may list no function of code 0 either.
    const int none = entryOf(ButtonCode::NoFunction);
    return {none, none >= 0};
}

QStringList ScrambleModeEntries()
{
    return {LoadString(Msg::ItemSelectable), LoadString(Msg::ItemOnOff)};
}

QStringList CallToneEntries(int maxCallTones)
{
    QStringList entries{LoadString(Msg::ItemCallToneOff)};
    // Entry n is Call Tone n, so the stored callTone is the position. maxCallTones 3 gives four
    // entries, and 0 or less gives OFF alone.
    for (int tone = 1; tone <= maxCallTones; ++tone)
        entries << QStringLiteral("%1 %2").arg(LoadString(Msg::FunctionCallTone)).arg(tone);
    return entries;
}

QStringList PresetChannelEntries(const CDataItem &root)
{
    const CDataItem channels = ChildNamed(root, "channels");
    const int count = ListedChannelCount(root);
    QStringList entries;
    for (int position = 0; position < count; ++position) {
        CDataItem channel;
        channels.GetChildByIndex(position, channel);
        // Disabled channels are skipped, so entry positions drift from channel positions;
        // PresetChannelEntry therefore maps by name.
        if (!channel.GetAttributeValue(QStringLiteral("disable_channel")).toBool())
            entries << channel.GetAttributeValue(QStringLiteral("name")).toString();
    }
    return entries;
}

int PresetChannelEntry(const CDataItem &root, int channel, const QStringList &entries)
{
    const CDataItem channels = ChildNamed(root, "channels");
    if (channel < 0 || channel >= channels.GetChildCount())
        return -1;
    CDataItem item;
    channels.GetChildByIndex(channel, item);
    // indexOf returns the first entry with the name, so two channels with the same name both show
    // as the earlier one.
    return int(entries.indexOf(item.GetAttributeValue(QStringLiteral("name")).toString()));
}
