/*
 * Maps the general settings form onto the profile: each row's controls, the element and attribute
 * that hold each setting, and whether the model offers it. It also converts between stored values
 * and list entries. IsGeneralSettingOffered first checks the limit flags and then requires the
 * attribute in the element that PlaceOf names. The backlight and the time-out timer store seconds
 * while their lists hold choices, so BacklightChoice and TimeoutTimerChoice turn seconds into
 * indexes and BacklightValuesOf and TimeoutTimerSeconds go the other way. GeneralSettingChoice
 * checks every index against the length of the list that GeneralSettingChoices builds.
 */
#include "model/GeneralSettings.h"
#include "model/FormAttributes.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

#include <climits>

namespace {

// Choice 1 is 5 seconds and choice 2 is 10 seconds; choice 0 means off.
constexpr int kBacklightStep = 5;      // seconds per backlight choice
constexpr int kBacklightChoices = 3;
// Choice 0 is 60 seconds, 1 is 120 and 2 is 180.
constexpr int kTimeoutStep = 60;       // seconds per time-out timer choice
constexpr int kTimeoutChoices = 3;

// A missing attribute reads as false, so a limit element without the flag switches nothing off and
// leaves reverse burst unoffered.
bool Flag(const CDataItem &item, const char *attribute)
{
    const QString name = QLatin1String(attribute);
    return item.HasAttribute(name) && item.GetAttributeValue(name).toBool();
}

// Keeps the order of the ids, because the stored choice values index the list in this order.
QStringList Texts(std::initializer_list<int> ids)
{
    QStringList texts;
    for (const int id : ids)
        texts << LoadString(id);
    return texts;
}

} // namespace

// Built once, on the first call, in the form's top-to-bottom order; 17 rows cover 16 settings
// because the password has a second row for its confirmation.
const std::array<GeneralSettingRow, 17> &GeneralSettingRows()
{
    static const std::array<GeneralSettingRow, 17> kRows = {{
        {GeneralSetting::Password, 1050, 1059, Msg::LabelCodeplugPassword},
        {GeneralSetting::Password, 1051, 1002, Msg::LabelConfirmPassword},
        {GeneralSetting::PowerUpText, 1052, 1003, Msg::LabelPowerUpText},
        {GeneralSetting::StationId, 1054, 1004, Msg::LabelRepeaterStationId},
        {GeneralSetting::RepeaterIdMode, 1058, 1061, Msg::LabelRepeaterIdMode},
        {GeneralSetting::DisableLeds, 1053, 1037, Msg::LabelDisableAllLeds},
        {GeneralSetting::DisableFactoryReset, 1055, 1039, Msg::LabelDisableFactoryReset},
        {GeneralSetting::ProgrammingMode, 1057, 1041, Msg::LabelEnableProgrammingMode},
        {GeneralSetting::DisableBatterySave, 1024, 1040, Msg::LabelDisableBatterySave},
        {GeneralSetting::Backlight, 1056, 1060, Msg::LabelBacklightSec},
        {GeneralSetting::HangTime, 1062, 1005, Msg::LabelTxHangtimeSec},
        {GeneralSetting::LowBatteryTime, 1066, 1006, Msg::LabelTxLowBatteryMin},
        {GeneralSetting::BatteryAlert, 1064, 1063, Msg::LabelBatteryAlertTone},
        {GeneralSetting::CourtesyBeep, 1065, 1038, Msg::LabelCourtesyOverBeep},
        {GeneralSetting::TimeoutTimer, 1016, 1026, Msg::LabelTimeoutTimerSec},
        {GeneralSetting::ReverseBurst, 1018, 1028, Msg::LabelPlReverseBurst},
        {GeneralSetting::BatteryType, 1019, 1029, Msg::LabelAlternateBattery},
    }};
    return kRows;
}

GeneralSettingPlace PlaceOf(GeneralSetting setting)
{
    switch (setting) {
    case GeneralSetting::Password: return {"setting", "password"};
    case GeneralSetting::PowerUpText: return {"setting", "powerupString"};
    case GeneralSetting::StationId: return {"setting", "stationID"};
    case GeneralSetting::RepeaterIdMode: return {"setting", "rep_id_mode"};
    case GeneralSetting::DisableLeds: return {"setting", "disableLED"};
    case GeneralSetting::DisableFactoryReset: return {"setting", "disableRestoreFactoryDefault"};
    case GeneralSetting::ProgrammingMode: return {"limit", "programming_mode_enabled"};
    case GeneralSetting::DisableBatterySave: return {"setting", "disableBatterySave"};
    case GeneralSetting::Backlight: return {"setting", "backlight_enabled"};
    case GeneralSetting::HangTime: return {"setting", "rep_hangtime"};
    case GeneralSetting::LowBatteryTime: return {"setting", "low_battery_tx"};
    case GeneralSetting::BatteryAlert: return {"setting", "onbatt_alert"};
    case GeneralSetting::CourtesyBeep: return {"setting", "courtesy_over"};
    case GeneralSetting::TimeoutTimer: return {"setting", "timeoutTimer"};
    case GeneralSetting::ReverseBurst: return {"setting", "reverseBurst"};
    case GeneralSetting::BatteryType: return {"setting", "batteryType"};
    }
    // Reached only for a value outside the enumerators; the attribute name is then empty.
    return {"setting", ""};
}

bool IsGeneralSettingOffered(const CDataItem &root, GeneralSetting setting)
{
    CDataItem limit;
    root.GetChildByName(QStringLiteral("limit"), limit);
    // Limit flags decide first: reverse burst needs its flag set, and each other listed setting is
    // switched off by its flag.
    switch (setting) {
    case GeneralSetting::TimeoutTimer:
        if (Flag(limit, "disable_time_out_timer"))
            return false;
        break;
    case GeneralSetting::DisableFactoryReset:
        if (Flag(limit, "factory_reset_disable"))
            return false;
        break;
    case GeneralSetting::ReverseBurst:
        if (!Flag(limit, "enable_reverse_burst"))
            return false;
        break;
    case GeneralSetting::DisableBatterySave:
        if (Flag(limit, "disable_battery_save_feature"))
            return false;
        break;
    case GeneralSetting::DisableLeds:
        if (Flag(limit, "disable_busy_led_mode"))
            return false;
        break;
    default:
        break;
    }
    const GeneralSettingPlace place = PlaceOf(setting);
    CDataItem element;
    root.GetChildByName(QLatin1String(place.element), element);
    // The repeater settings exist only in a repeater's profile, so a missing attribute means the
    // model lacks the setting.
    if (!element.HasAttribute(QLatin1String(place.attribute)))
        return false;
    // The backlight also needs backlight_timeout, since BacklightChoice reads both attributes.
    return setting != GeneralSetting::Backlight || element.HasAttribute(QStringLiteral("backlight_timeout"));
}

BacklightValues BacklightValuesOf(int choice)
{
    // Choice 0, a negative choice or one past the list all store off with time 0; choice 2 stores
    // {true, 10}.
    if (choice <= 0 || choice >= kBacklightChoices)
        return {false, 0};
    return {true, choice * kBacklightStep};
}

int BacklightChoice(bool enabled, int timeout)
{
    if (!enabled)
        return 0;
    // Integer division rounds down: 10 s gives 2, 7 s gives 1, 15 s gives 3, which becomes -1. An
    // enabled backlight with 0 s shows as choice 0, off.
    const int choice = timeout / kBacklightStep;
    return choice >= 0 && choice < kBacklightChoices ? choice : -1;
}

int TimeoutTimerSeconds(int choice)
{
    // No range check here: choice 0 gives 60 and choice 2 gives 180.
    return (choice + 1) * kTimeoutStep;
}

int TimeoutTimerChoice(int seconds)
{
    // The division truncates: 120 gives 1, 90 gives 0, 30 gives -1 and 240 gives 3, which becomes
    // -1.
    const int choice = seconds / kTimeoutStep - 1;
    return choice >= 0 && choice < kTimeoutChoices ? choice : -1;
}

QStringList GeneralSettingChoices(GeneralSetting setting)
{
    switch (setting) {
    case GeneralSetting::RepeaterIdMode:
        return Texts({Msg::ItemDisable, Msg::ItemStationId15Min, Msg::ItemStationId30Min,
                      Msg::ItemStationIdAfterConversation});
    case GeneralSetting::Backlight: return Texts({Msg::ItemBacklightOff, Msg::ItemBacklight5, Msg::ItemBacklight10});
    case GeneralSetting::BatteryAlert:
        return Texts({Msg::ItemDisable, Msg::ItemBatteryAlert15Min, Msg::ItemBatteryAlert30Min,
                      Msg::ItemBatteryAlert45Min, Msg::ItemBatteryAlert60Min});
    case GeneralSetting::TimeoutTimer: return Texts({Msg::ItemTimeout60, Msg::ItemTimeout120, Msg::ItemTimeout180});
    case GeneralSetting::ReverseBurst: return Texts({Msg::ItemReverseBurst180, Msg::ItemReverseBurst240});
    case GeneralSetting::BatteryType: return Texts({Msg::ItemAlkaline, Msg::ItemNickelLiIon});
    default: return {};
    }
}

int GeneralSettingChoice(const CDataItem &root, GeneralSetting setting)
{
    CDataItem element;
    root.GetChildByName(QStringLiteral("setting"), element);
    int choice = -1;
    switch (setting) {
    case GeneralSetting::RepeaterIdMode: choice = AttributeNumber(element, "rep_id_mode"); break;
    case GeneralSetting::Backlight:
        choice = BacklightChoice(AttributeNumber(element, "backlight_enabled"), AttributeNumber(element, "backlight_timeout"));
        break;
    case GeneralSetting::BatteryAlert: choice = AttributeNumber(element, "onbatt_alert"); break;
    case GeneralSetting::TimeoutTimer: choice = TimeoutTimerChoice(AttributeNumber(element, "timeoutTimer")); break;
    // Reverse burst and battery type store a flag; any non-zero value selects the second entry.
    case GeneralSetting::ReverseBurst: choice = AttributeNumber(element, "reverseBurst") ? 1 : 0; break;
    case GeneralSetting::BatteryType: choice = AttributeNumber(element, "batteryType") ? 1 : 0; break;
    default: return -1;
    }
    // Catches stored numbers that the list lacks, e.g. rep_id_mode 7 against four entries gives
    // -1.
    return choice >= 0 && choice < GeneralSettingChoices(setting).size() ? choice : -1;
}

int LeadingNumber(const QString &text)
{
    qint64 number = 0;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            break;
        // Clamped at every step so a long run of digits cannot overflow: "99999999999" gives
        // 2147483647, and "12a3" stops at "a" and gives 12.
        number = qMin<qint64>(number * 10 + (ch.unicode() - '0'), INT_MAX);
    }
    return int(number);
}

bool IsUnfinishedPassword(const QString &text)
{
    // An empty text means no password and is accepted; "123" is unfinished, and four or more
    // characters are not refused here.
    return !text.isEmpty() && text.size() < 4;
}
