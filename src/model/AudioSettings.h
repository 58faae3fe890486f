#pragma once
// The audio settings of a profile as the radio understands them: which
// features the model's limits switch off, and how the channel announcement
// language is stored. The audio form shows them; a report or the
// command-line tool reads them the same way.

#include "model/DataItem.h"

#include <QStringList>

// The audio features that a model may lack.
enum class AudioFeature {
    Vox,                 // off when limit/disable_vox_feature is true
    Ivox,                // off when limit/disable_ivox_feature is true
    RogerBeep,           // off when limit/disable_roger_beep_feature is true
    KeypadBeep,          // off when limit/disable_keypad_beep_feature is true
    ChannelAnnouncement, // on only when limit/voice_chip_enable is true
};

// The attributes of `setting` that the audio settings hold.
bool IsAudioSettingAttribute(const QString &attribute);

// Whether the profile's model has the feature. The profile's root item.
bool IsAudioFeatureOffered(const CDataItem &root, AudioFeature feature);

// setting/voice_language holds 0 English, 1 French, 2 Spanish or 7 (no
// announcement); the choices are offered in that order. A stored value the
// radio does not know announces in English, so it shows as English.
int AnnouncementLanguageChoice(int stored);
// The value stored for a choice (0-3); -1 for a position outside the choices.
int AnnouncementLanguageValue(int choice);

// The entries of an attribute's list on the audio settings form, in list
// order and the current language: Low, Medium, High for the gains and the
// iVOX level, with OFF after them for the VOX level; English, French,
// Spanish and OFF for the announcement language. Empty for an attribute
// the form shows as a check box.
QStringList AudioSettingChoices(const QString &attribute);
// The entry a stored value selects in that list; -1 for none.
int AudioSettingChoice(const QString &attribute, int stored);
