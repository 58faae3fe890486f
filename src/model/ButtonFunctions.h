#pragma once
// The programmable buttons of a profile: the five attributes of `setting`
// that hold a button's function code, the codes the program itself gives a
// meaning, the factory's functions by model, and which functions of
// ButtonList.stv a profile's limits offer. The buttons form shows them; a
// report or the command-line tool reads them the same way.

#include "model/DataItem.h"
#include "settings/SettingDocuments.h"

#include <QStringList>

#include <array>
#include <vector>

namespace ButtonCode {
inline constexpr int NoFunction = 0;
inline constexpr int CallTone = 3;
inline constexpr int Preset1 = 9;
inline constexpr int Preset2 = 10;
inline constexpr int Scramble = 12;
// A code has four bits in the codeplug image: 0-15.
inline constexpr int Highest = 15;
} // namespace ButtonCode

inline constexpr int kButtonCount = 5;

// side1_but, side2_but, upper_right_but, lower_left_but, lower_right_but:
// side button 1, side button 2, buttons A, B and C.
const std::array<const char *, kButtonCount> &ButtonAttributes();

// The codes the factory gives the five buttons, for factory_setting's
// `model`: 7 4 9 10 11 when its fourth character is "4" or "5" and its third
// is not "R" (both exactly), 7 4 3 9 10 otherwise.
std::array<int, kButtonCount> ButtonDefaults(const QString &model);

// Whether the profile's limits offer the function on a button list. Code 0
// (no function) is never listed as a function, nor a code the radio cannot
// hold. "none" offers it; otherwise the boolean attribute of `limit` that it
// names must equal the dependency sense, and a call tone that depends on
// anything is offered only when max_call_tones is above 0. A dependency that
// names no attribute of `limit` offers nothing.
bool IsButtonFeatureOffered(const ButtonFeature &feature, const CDataItem &limit);

// The names of the offered functions, in list order, from at most `most`
// first entries (all of them when `most` is negative).
QStringList OfferedButtonFeatures(const std::vector<ButtonFeature> &features, const CDataItem &limit, int most = -1);

// The code of the first entry of that exact name (letter case counts), -1
// when there is none.
int FindFeatureCode(const QString &name, const std::vector<ButtonFeature> &features);
// The first entry with the code, or nullptr.
const ButtonFeature *FindFeature(int code, const std::vector<ButtonFeature> &features);

// The three groups of ButtonList.stv that a profile's buttons draw on.
struct ButtonFeatureLists
{
    std::vector<ButtonFeature> common; // COMMON: every button
    std::vector<ButtonFeature> model;  // DISPLAY or NONDISPLAY: buttons A, B and C
    std::vector<ButtonFeature> preset; // PREBUTTON: buttons A, B and C

    // The first entry with the code in common, model and preset, in this
    // order; nullptr when none has it.
    const ButtonFeature *Find(int code) const;
};
// The groups for a model with or without a display, from the installation's
// ButtonList.stv, with the names put into the current language first. Raises
// the documents' error for a group that cannot be read.
ButtonFeatureLists LoadButtonFeatureLists(bool displayModel);

// The entries of a button's list, in list order: the offered functions of
// the common group; for buttons A, B and C (not `side`) those of the model
// group and as many of the preset group as limit/maxPresetButtons allows;
// last the name of the common group's entry of no function.
QStringList ButtonListEntries(const ButtonFeatureLists &lists, const CDataItem &limit, bool side);

// The entry of a button's list that shows a stored code: the entry named as
// the code's function (letter case aside). A code the list cannot show is
// shown as no function (`fallback` set; the radio takes it as none). -1
// when the list shows neither.
struct ShownButtonEntry
{
    int entry = -1;
    bool fallback = false;
};
ShownButtonEntry ButtonEntryFor(int code, const QStringList &entries, const ButtonFeatureLists &lists);

// The scramble button's list: "Selectable", "ON/OFF" (disableSelectableScramble
// 0 or 1). The call tone's list: "OFF", then "Call Tone 1" to "Call Tone N"
// for limit/max_call_tones N (callTone is the position).
QStringList ScrambleModeEntries();
QStringList CallToneEntries(int maxCallTones);

// The preset lists: the names of the channels the tree lists that are not
// disabled, in channel order.
QStringList PresetChannelEntries(const CDataItem &root);
// The entry that shows a preset's stored channel position: the first entry
// of that channel's name; -1 for a position without a channel or a name
// the list lacks.
int PresetChannelEntry(const CDataItem &root, int channel, const QStringList &entries);
