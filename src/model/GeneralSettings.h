#pragma once
// The radio-wide settings of a profile as the radio understands them: which
// of them a model offers, and how the backlight, the transmit time-out timer
// and the number fields are stored. The general settings form shows them; a
// report or the command-line tool reads them the same way.

#include "model/DataItem.h"

#include <array>

#include <QString>
#include <QStringList>

// The radio-wide settings, one per row of the general settings form.
enum class GeneralSetting {
    Password,           // setting/password (with its confirmation)
    PowerUpText,        // setting/powerupString
    StationId,          // setting/stationID (repeater)
    RepeaterIdMode,     // setting/rep_id_mode (repeater)
    DisableLeds,        // setting/disableLED; off when limit/disable_busy_led_mode is true
    DisableFactoryReset, // setting/disableRestoreFactoryDefault; off when limit/factory_reset_disable is true
    ProgrammingMode,    // limit/programming_mode_enabled
    DisableBatterySave, // setting/disableBatterySave; off when limit/disable_battery_save_feature is true
    Backlight,          // setting/backlight_enabled with setting/backlight_timeout
    HangTime,           // setting/rep_hangtime (repeater)
    LowBatteryTime,     // setting/low_battery_tx (repeater)
    BatteryAlert,       // setting/onbatt_alert (repeater)
    CourtesyBeep,       // setting/courtesy_over (repeater)
    TimeoutTimer,       // setting/timeoutTimer; off when limit/disable_time_out_timer is true
    ReverseBurst,       // setting/reverseBurst; on only when limit/enable_reverse_burst is true
    BatteryType,        // setting/batteryType
};

// The rows of the general settings form, top to bottom: each setting's
// label and field controls (the password has two rows, the second for its
// confirmation).
struct GeneralSettingRow
{
    GeneralSetting setting;
    int label;
    int field;
    int caption; // the label's string id
};
const std::array<GeneralSettingRow, 17> &GeneralSettingRows();

// Where a setting is stored: the child element of the profile root and its
// attribute (for the backlight, the flag; its time-out goes with it).
struct GeneralSettingPlace
{
    const char *element;
    const char *attribute;
};
GeneralSettingPlace PlaceOf(GeneralSetting setting);

// Whether the profile's model has the setting: its limits do not switch it
// off, and the profile holds its attribute (the repeater settings are
// optional and only a repeater's profile has them). The profile's root item.
bool IsGeneralSettingOffered(const CDataItem &root, GeneralSetting setting);

// The backlight choices: 0 off, 1 five seconds, 2 ten seconds. Off is stored
// as backlight_enabled false with backlight_timeout 0; the others as true
// with the time in seconds.
struct BacklightValues
{
    bool enabled;
    int timeout;
};
BacklightValues BacklightValuesOf(int choice);
// The choice that stored values show; -1 for a time the choices lack.
int BacklightChoice(bool enabled, int timeout);

// The transmit time-out timer's choices are 60, 120 and 180 seconds.
int TimeoutTimerSeconds(int choice);
// -1 for a stored time the choices lack.
int TimeoutTimerChoice(int seconds);

// The entries of the setting's list on the general settings form, in list
// order and in the current language (repeater ID mode, backlight, battery
// alert, time-out timer, reverse burst, battery type); empty for a setting
// the form shows as a text field or a check box.
QStringList GeneralSettingChoices(GeneralSetting setting);
// The entry the profile's stored values select in that list; -1 when they
// select none (a value the list lacks) or the setting has no list. The
// profile's root item.
int GeneralSettingChoice(const CDataItem &root, GeneralSetting setting);

// The number a digit field's text gives: its leading digits, 0 for none
// (an empty field), and no more than the largest int.
int LeadingNumber(const QString &text);

// A codeplug password is four digits or nothing: an entry of one to three
// characters is unfinished.
bool IsUnfinishedPassword(const QString &text);
