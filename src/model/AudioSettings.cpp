#include "model/AudioSettings.h"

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
    const auto flag = [&](const char *name) { return limit.GetAttributeValue(QLatin1String(name)).toBool(); };
    switch (feature) {
    case AudioFeature::Vox: return !flag("disable_vox_feature");
    case AudioFeature::Ivox: return !flag("disable_ivox_feature");
    case AudioFeature::RogerBeep: return !flag("disable_roger_beep_feature");
    case AudioFeature::KeypadBeep: return !flag("disable_keypad_beep_feature");
    case AudioFeature::ChannelAnnouncement: return flag("voice_chip_enable");
    }
    return false;
}

int AnnouncementLanguageChoice(int stored)
{
    for (size_t choice = 0; choice < kLanguageValues.size(); ++choice)
        if (kLanguageValues[choice] == stored)
            return int(choice);
    return 0;
}

int AnnouncementLanguageValue(int choice)
{
    return choice >= 0 && choice < int(kLanguageValues.size()) ? kLanguageValues[size_t(choice)] : -1;
}
