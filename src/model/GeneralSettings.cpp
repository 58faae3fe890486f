#include "model/GeneralSettings.h"

#include <climits>

namespace {

constexpr int kBacklightStep = 5;      // seconds per backlight choice
constexpr int kBacklightChoices = 3;
constexpr int kTimeoutStep = 60;       // seconds per time-out timer choice
constexpr int kTimeoutChoices = 3;

bool Flag(const CDataItem &item, const char *attribute)
{
    const QString name = QLatin1String(attribute);
    return item.HasAttribute(name) && item.GetAttributeValue(name).toBool();
}

} // namespace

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
    return {"setting", ""};
}

bool IsGeneralSettingOffered(const CDataItem &root, GeneralSetting setting)
{
    CDataItem limit;
    root.GetChildByName(QStringLiteral("limit"), limit);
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
    if (!element.HasAttribute(QLatin1String(place.attribute)))
        return false;
    return setting != GeneralSetting::Backlight || element.HasAttribute(QStringLiteral("backlight_timeout"));
}

BacklightValues BacklightValuesOf(int choice)
{
    if (choice <= 0 || choice >= kBacklightChoices)
        return {false, 0};
    return {true, choice * kBacklightStep};
}

int BacklightChoice(bool enabled, int timeout)
{
    if (!enabled)
        return 0;
    const int choice = timeout / kBacklightStep;
    return choice >= 0 && choice < kBacklightChoices ? choice : -1;
}

int TimeoutTimerSeconds(int choice)
{
    return (choice + 1) * kTimeoutStep;
}

int TimeoutTimerChoice(int seconds)
{
    const int choice = seconds / kTimeoutStep - 1;
    return choice >= 0 && choice < kTimeoutChoices ? choice : -1;
}

int LeadingNumber(const QString &text)
{
    qint64 number = 0;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            break;
        number = qMin<qint64>(number * 10 + (ch.unicode() - '0'), INT_MAX);
    }
    return int(number);
}

bool IsUnfinishedPassword(const QString &text)
{
    return !text.isEmpty() && text.size() < 4;
}
