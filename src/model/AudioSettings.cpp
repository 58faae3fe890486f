/*
 * Answers questions about a profile's audio settings: which setting attributes are audio ones, and
 * whether the model's limit child turns a feature on or off. It also maps the stored announcement
 * language to a list position and back, and gives the localised entries of each list attribute
 * along with the entry that a stored value selects. Both language functions go through one table,
 * so AnnouncementLanguageValue and AnnouncementLanguageChoice undo each other for the four known
 * values.
 */
#include "model/AudioSettings.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

#include <array>

namespace {

// voice_language by choice.
constexpr std::array<int, 4> kLanguageValues = {0, 1, 2, 7};

} // namespace

bool IsAudioSettingAttribute(const QString &attribute)
{
    static const char *const kAttributes[] = {"microphoneGain", "accessoryMicrophoneGain", "vox_level", "ivol_level",
                                              "voice_language", "rogerBeepTone", "keypadBeep"};
    for (const char *name : kAttributes)
        if (attribute == QLatin1String(name))
            return true;
    return false;
}

bool IsAudioFeatureOffered(const CDataItem &root, AudioFeature feature)
{
    CDataItem limit;
    root.GetChildByName(QStringLiteral("limit"), limit);
    // flag reads one attribute of the limit child as a boolean. The disable flags are negated,
    // while the announcement needs voice_chip_enable to read true.
    const auto flag = [&](const char *name) { return limit.GetAttributeValue(QLatin1String(name)).toBool(); };
    switch (feature) {
    case AudioFeature::Vox: return !flag("disable_vox_feature");
    case AudioFeature::Ivox: return !flag("disable_ivox_feature");
    case AudioFeature::RogerBeep: return !flag("disable_roger_beep_feature");
    case AudioFeature::KeypadBeep: return !flag("disable_keypad_beep_feature");
    case AudioFeature::ChannelAnnouncement: return flag("voice_chip_enable");
    }
    // Reached only for a value outside the enumerators.
    return false;
}

int AnnouncementLanguageChoice(int stored)
{
    // A value's index in kLanguageValues is its list entry. Stored 7 gives 3 (OFF), and an unknown
    // value such as 5 falls through to 0.
    for (size_t choice = 0; choice < kLanguageValues.size(); ++choice)
        if (kLanguageValues[choice] == stored)
            return int(choice);
    return 0;
}

int AnnouncementLanguageValue(int choice)
{
    return choice >= 0 && choice < int(kLanguageValues.size()) ? kLanguageValues[size_t(choice)] : -1;
}

QStringList AudioSettingChoices(const QString &attribute)
{
    QList<int> ids;
    // An attribute without a list, such as keypadBeep, gets no ids and so an empty list.
    if (attribute == QLatin1String("voice_language"))
        ids = {Msg::ItemEnglish, Msg::ItemFrench, Msg::ItemSpanish, Msg::ItemOff};
    else if (attribute == QLatin1String("vox_level"))
        ids = {Msg::ItemLow, Msg::ItemMedium, Msg::ItemHigh, Msg::ItemOff};
    else if (attribute == QLatin1String("microphoneGain") || attribute == QLatin1String("accessoryMicrophoneGain")
             || attribute == QLatin1String("ivol_level"))
        ids = {Msg::ItemLow, Msg::ItemMedium, Msg::ItemHigh};
    QStringList texts;
    for (const int id : ids)
        texts << LoadString(id);
    return texts;
}

int AudioSettingChoice(const QString &attribute, int stored)
{
    // The language list is not in stored order, so it goes through the table. For the other
    // attributes the stored value is the position: vox_level 3 selects OFF, while a gain of 3
    // selects nothing.
    if (attribute == QLatin1String("voice_language"))
        return AnnouncementLanguageChoice(stored);
    // A gain or level the list does not have selects nothing.
    return stored >= 0 && stored < AudioSettingChoices(attribute).size() ? stored : -1;
}
