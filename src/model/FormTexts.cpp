/*
 * Turns a loaded profile into the texts of its forms, each a ShownForm with a name, a number and
 * values that pair an attribute with its shown text and the field id that shows it. ShownForms
 * builds them in a fixed order: radio information, general, audio and button settings, one form
 * per frequency table row, one per listed channel, then the scan list and the customised tone and
 * DPL codes when the model offers them. FormBuilder looks up the page's visibility once per form
 * and drops each value whose field the installation hides. Optional attributes are read through
 * the FormAttributes helpers, so an absent setting reads as 0 or empty text.
 */
#include "model/FormTexts.h"

#include "model/AudioSettings.h"
#include "model/ButtonFunctions.h"
#include "model/ChannelFields.h"
#include "model/CustomCodes.h"
#include "model/FormAttributes.h"
#include "model/FrequencyTexts.h"
#include "model/GeneralSettings.h"
#include "model/ProfileQueries.h"
#include "model/SignallingCodes.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

namespace {

// The entry at `choice`, or nothing when the list has none there.
QString Entry(const QStringList &entries, int choice)
{
    // A stored choice with no entry gives empty text rather than failing: choice 3 in a two-entry
    // list, or -1, both give "".
    return choice >= 0 && choice < entries.size() ? entries[choice] : QString();
}

// Adds values to a form, each only where the installation shows its field.
class FormBuilder
{
public:
    // `number` tells apart forms of one name (channel and frequency rows, counted from 1); 0 for
    // the single forms.
    FormBuilder(const CDataItem &root, const QString &name, const QString &page, int number = 0)
        : m_page(PageVisibilityFor(root, page))
    {
        m_form.name = name;
        m_form.number = number;
    }

    // The field id is kept with the value, and a hidden field's value is dropped here.
    void Add(int field, const char *attribute, const QString &text)
    {
        if (m_page.Allows(field))
            m_form.values.push_back({QLatin1String(attribute), text, field});
    }
    // Lets a caller skip reading a hidden row whose attributes may be absent and would otherwise
    // raise 133.
    bool Allows(int field) const { return m_page.Allows(field); }
    ShownForm &Form() { return m_form; }

private:
    PageVisibility m_page;
    ShownForm m_form;
};

ShownForm RadioInformation(const CDataItem &root)
{
    const CDataItem factory = ChildNamed(root, "factory_setting");
    const CDataItem limit = ChildNamed(root, "limit");
    FormBuilder form(root, QStringLiteral("RadioInformation"), QStringLiteral("RadioProfile"));
    // Only the last two characters of the stored model text are shown.
    form.Add(1066, "model", AttributeText(factory, "model").right(2));
    form.Add(1011, "serial", AttributeText(factory, "serial"));
    form.Add(1012, "firmware_version", VersionText(factory, "firmware_phase", "firmware_version", "firmware_revision"));
    form.Add(1014, "codeplug_version",
             VersionText(factory, "codeplug_phase", "codeplug_version", "codeplug_dev_version"));
    // A hidden range row is not read: its attributes may be absent.
    const struct
    {
        int field;
        const char *low;
        const char *high;
    } ranges[] = {{1015, "start_freq", "end_freq"},
                  {1018, "rx_start_freq", "rx_end_freq"},
                  {1017, "tx_start_freq", "tx_end_freq"}};
    // FrequencyRangeText reads its attributes without a presence check, so a range row is read
    // only when its field is shown.
    for (const auto &range : ranges)
        if (form.Allows(range.field))
            form.Add(range.field, range.low, FrequencyRangeText(limit, range.low, range.high));
    // A profile without maxChannels shows "0".
    form.Add(1016, "maxChannels", QString::number(AttributeNumber(limit, "maxChannels")));
    return form.Form();
}

// Each offered setting except the password becomes one value, its text chosen by the setting's
// kind: texts as stored, times as decimal numbers, switches as on/off, and every other setting as
// an entry of its choice list.
ShownForm GeneralSettings(const CDataItem &root)
{
    FormBuilder form(root, QStringLiteral("GeneralSettings"), QStringLiteral("Settings"));
    for (const GeneralSettingRow &row : GeneralSettingRows()) {
        // The password is the dealer's own; no report prints it.
        if (row.setting == GeneralSetting::Password || !IsGeneralSettingOffered(root, row.setting))
            continue;
        const GeneralSettingPlace place = PlaceOf(row.setting);
        const CDataItem element = ChildNamed(root, place.element);
        QString text;
        switch (row.setting) {
        case GeneralSetting::PowerUpText:
        case GeneralSetting::StationId: text = AttributeText(element, place.attribute); break;
        case GeneralSetting::HangTime:
        case GeneralSetting::LowBatteryTime:
            text = QString::asprintf("%d", AttributeNumber(element, place.attribute));
            break;
        case GeneralSetting::DisableLeds:
        case GeneralSetting::DisableFactoryReset:
        case GeneralSetting::ProgrammingMode:
        case GeneralSetting::DisableBatterySave:
        case GeneralSetting::CourtesyBeep: text = CheckBoxText(AttributeNumber(element, place.attribute) != 0); break;
        // A choice index outside the setting's list shows as empty text through Entry.
        default: text = Entry(GeneralSettingChoices(row.setting), GeneralSettingChoice(root, row.setting)); break;
        }
        form.Add(row.field, place.attribute, text);
    }
    return form.Form();
}

// Rows without a feature are always read; the others only when the model offers that audio
// feature. Check box rows show on/off, the rest an entry of the attribute's choice list.
ShownForm AudioSettings(const CDataItem &root)
{
    const CDataItem setting = ChildNamed(root, "setting");
    FormBuilder form(root, QStringLiteral("AudioSettings"), QStringLiteral("AudioSettings"));
    const struct
    {
        int field;
        const char *attribute;
        std::optional<AudioFeature> feature; // none: every model has it
        bool box;
    } rows[] = {
        {1025, "microphoneGain", std::nullopt, false},
        {1026, "accessoryMicrophoneGain", std::nullopt, false},
        {1027, "vox_level", AudioFeature::Vox, false},
        {1028, "ivol_level", AudioFeature::Ivox, false},
        {1030, "voice_language", AudioFeature::ChannelAnnouncement, false},
        {1017, "rogerBeepTone", AudioFeature::RogerBeep, true},
        {1018, "keypadBeep", AudioFeature::KeypadBeep, true},
    };
    for (const auto &row : rows) {
        if (row.feature && !IsAudioFeatureOffered(root, *row.feature))
            continue;
        const QString attribute = QLatin1String(row.attribute);
        // An absent attribute reads as 0, which then selects the first entry or an unchecked box.
        const int stored = AttributeNumber(setting, row.attribute);
        form.Add(row.field, row.attribute,
                 row.box ? CheckBoxText(stored != 0)
                         : Entry(AudioSettingChoices(attribute), AudioSettingChoice(attribute, stored)));
    }
    return form.Form();
}

ShownForm Buttons(const CDataItem &root)
{
    const CDataItem setting = ChildNamed(root, "setting");
    const CDataItem limit = ChildNamed(root, "limit");
    FormBuilder form(root, QStringLiteral("Buttons"), QStringLiteral("Buttons"));
    // The keypad lock row is left out only when the limit element carries
    // disable_keypad_lock_feature set true; an absent attribute keeps the row.
    if (!(limit.HasAttribute(QStringLiteral("disable_keypad_lock_feature"))
          && limit.GetAttributeValue(QStringLiteral("disable_keypad_lock_feature")).toBool()))
        form.Add(1038, "keypadLock", CheckBoxText(AttributeNumber(setting, "keypadLock") != 0));

    const ButtonFeatureLists lists = LoadButtonFeatureLists(IsDisplayModel(root));
    // One field id per button, in the order of ButtonAttributes.
    const int fields[kButtonCount] = {1001, 1002, 1003, 1005, 1006};
    for (int button = 0; button < kButtonCount; ++button) {
        const char *attribute = ButtonAttributes()[size_t(button)];
        const QStringList entries = ButtonListEntries(lists, limit, button < 2);
        form.Add(fields[button], attribute,
                 Entry(entries, ButtonEntryFor(AttributeNumber(setting, attribute), entries, lists).entry));
    }

    // The option rows: a row beside a button that selects its function, or
    // at its own place; a freshly shown form shows them all.
    form.Add(1017, "disableSelectableScramble",
             Entry(ScrambleModeEntries(), AttributeNumber(setting, "disableSelectableScramble") ? 1 : 0));
    // The call tone list is sized by max_call_tones from the limit element, and the stored
    // callTone picks its entry.
    form.Add(1030, "callTone",
             Entry(CallToneEntries(AttributeNumber(limit, "max_call_tones")), AttributeNumber(setting, "callTone")));
    const QStringList channels = PresetChannelEntries(root);
    const struct
    {
        int field;
        const char *attribute;
    } presets[] = {{1007, "preset1"}, {1008, "preset2"}};
    // The first two children of `setting` hold the two presets; a missing child passes channel -1
    // to PresetChannelEntry.
    for (int k = 0; k < 2; ++k) {
        CDataItem preset;
        setting.GetChildByIndex(k, preset);
        const int channel = preset.IsEmpty() ? -1 : AttributeNumber(preset, "channel");
        form.Add(presets[k].field, presets[k].attribute, Entry(channels, PresetChannelEntry(root, channel, channels)));
    }
    return form.Form();
}

// The whole table is skipped when the page hides field 1067, and the compander column is added
// only when field 1068 is shown. Rows are added directly, not through FormBuilder, so their other
// values are not filtered one by one.
std::vector<ShownForm> FrequencyTable(const CDataItem &root)
{
    std::vector<ShownForm> rows;
    const PageVisibility page = PageVisibilityFor(root, QStringLiteral("Frequency"));
    if (!page.Allows(1067))
        return rows;
    const bool compander = page.Allows(1068);
    const CDataItem frequencies = ChildNamed(root, "frequencies");
    for (int row = 0; row < frequencies.GetChildCount(); ++row) {
        CDataItem frequency;
        frequencies.GetChildByIndex(row, frequency);
        // Rows are numbered from 1: the third child becomes Frequency 3.
        ShownForm form{QStringLiteral("Frequency"), row + 1, {}, {}};
        form.values = {
            {QStringLiteral("freq"),
             MegahertzText(quint32(frequency.GetAttributeValue(QStringLiteral("freq")).toUInt()))},
            {QStringLiteral("bandwidth"), BandwidthText(AttributeNumber(frequency, "bandwidth"))},
            {QStringLiteral("power_level"), PowerLevelText(AttributeNumber(frequency, "power_level"))},
        };
        if (compander)
            form.values.push_back({QStringLiteral("compander_lle_mode"),
                                   CompanderText(AttributeNumber(frequency, "compander_lle_mode"))});
        rows.push_back(std::move(form));
    }
    return rows;
}

// `position` counts from 0 and the form's number from 1. Receive fields always appear; transmit
// fields, the repeater box and its note only in the two-column form.
ShownForm Channel(const CDataItem &root, int position)
{
    CDataItem channel;
    ChildNamed(root, "channels").GetChildByIndex(position, channel);
    FormBuilder form(root, QStringLiteral("Channel"), QStringLiteral("Channel"), position + 1);
    const auto offered = [&root](ChannelFeature feature) { return IsChannelFeatureOffered(root, feature); };
    // Any nonzero stored value selects entry 1, zero selects entry 0.
    const auto entry = [&channel](const QStringList &entries, const char *attribute) {
        return Entry(entries, AttributeNumber(channel, attribute) ? 1 : 0);
    };
    // With no maxCodes in the limit element this is 0, and then only code 0 gets a text.
    const int highestCode = AttributeNumber(ChildNamed(root, "limit"), "maxCodes");
    const auto code = [&](const char *attribute) {
        const int stored = AttributeNumber(channel, attribute);
        // A code outside 0 to maxCodes shows empty: with maxCodes 121 a stored 130 gives "".
        return stored >= 0 && stored <= highestCode ? GetCodeText(stored, root) : QString();
    };
    // Without repeater operation the form shows one column, "Receive/Transmit".
    form.Form().oneColumn = !offered(ChannelFeature::Repeater) || !form.Allows(1024);
    // The disable flag counts only on models that offer disabling a channel.
    form.Form().disabled = offered(ChannelFeature::DisableChannel) && AttributeNumber(channel, "disable_channel");

    form.Add(1085, "name", AttributeText(channel, "name"));
    if (offered(ChannelFeature::DisableChannel))
        form.Add(1032, "disable_channel", CheckBoxText(AttributeNumber(channel, "disable_channel") != 0));
    form.Add(1016, "rx_freq_ndx", ChannelFrequencyText(root, AttributeNumber(channel, "rx_freq_ndx")));
    form.Add(1018, "rx_bw", entry(ChannelBandwidthEntries(), "rx_bw"));
    if (offered(ChannelFeature::Power))
        form.Add(1028, "talkaround_power", entry(ChannelPowerEntries(), "talkaround_power"));
    form.Add(1019, "rx_code", code("rx_code"));
    if (!form.Form().oneColumn) {
        form.Add(1017, "tx_freq_ndx", ChannelFrequencyText(root, AttributeNumber(channel, "tx_freq_ndx")));
        form.Add(1020, "tx_bw", entry(ChannelBandwidthEntries(), "tx_bw"));
        if (offered(ChannelFeature::Power))
            form.Add(1021, "repeater_power", entry(ChannelPowerEntries(), "repeater_power"));
        form.Add(1022, "tx_code", code("tx_code"));
    }
    if (offered(ChannelFeature::Scramble))
        form.Add(1023, "scramble_code", Entry(ScrambleCodeEntries(), AttributeNumber(channel, "scramble_code")));
    if (!form.Form().oneColumn) {
        form.Add(1024, "repeater", CheckBoxText(AttributeNumber(channel, "repeater") != 0));
        // In talkaround the transmit side is greyed and a note says why.
        if (!AttributeNumber(channel, "repeater"))
            form.Add(1076, "talkaround", LoadString(Msg::TalkaroundUsesReceive));
    }
    if (offered(ChannelFeature::TalkaroundScan))
        form.Add(1033, "talkaround_scan", CheckBoxText(AttributeNumber(channel, "talkaround_scan") != 0));
    if (offered(ChannelFeature::AutoScan))
        form.Add(1027, "autoScan", CheckBoxText(AttributeNumber(channel, "autoScan") != 0));
    return form.Form();
}

// Nothing when the model has no scan list or the page hides field 1048. Members are the names of
// listed channels marked in_scanlist and not disabled, in channel order.
std::optional<ShownForm> ScanList(const CDataItem &root)
{
    if (!OffersScanList(root) || !PageVisibilityFor(root, QStringLiteral("ScanList")).Allows(1048))
        return std::nullopt;
    ShownForm form{QStringLiteral("ScanList"), 0, {}, {}};
    const CDataItem channels = ChildNamed(root, "channels");
    const int count = ListedChannelCount(root);
    for (int position = 0; position < count; ++position) {
        CDataItem channel;
        channels.GetChildByIndex(position, channel);
        if (AttributeNumber(channel, "in_scanlist") && !AttributeNumber(channel, "disable_channel"))
            form.members << AttributeText(channel, "name");
    }
    return form;
}

ShownForm CustomCodesForm(const CDataItem &root, bool dpl)
{
    const CDataItem setting = ChildNamed(root, "setting");
    FormBuilder form(root, dpl ? QStringLiteral("CustomizedDPL") : QStringLiteral("CustomizedPL"),
                     dpl ? QStringLiteral("CustomizedDPL") : QStringLiteral("CustomizedPL"));
    // Codes 124-129 for the tones and 214-219 for DPL, from CustomCodes.
    const int first = dpl ? CustomCodes::kFirstDpl : CustomCodes::kFirstTone;
    const int last = dpl ? CustomCodes::kLastDpl : CustomCodes::kLastTone;
    for (int code = first; code <= last; ++code) {
        // The fields: 1084-1089 for the tones, every second one of 1092-1102
        // for the DPL codes.
        const int field = dpl ? 1092 + 2 * (code - first) : 1084 + (code - first);
        const QString attribute = CustomCodes::AttributeName(code);
        bool ok = false;
        // `ok` stays false for an absent attribute or one that is not a whole number, and then the
        // field shows empty text.
        const qint64 value = setting.HasAttribute(attribute) ? setting.GetAttributeValue(attribute).toLongLong(&ok) : 0;
        const QString text = !ok   ? QString()
                             : dpl ? CustomCodes::DplText(value)
                                   : CustomCodes::ToneText(value, CAppContext::Instance().DecimalSeparator());
        form.Add(field, attribute.toLatin1().constData(), text);
    }
    return form.Form();
}

} // namespace

QString CheckBoxText(bool checked)
{
    // The on/off texts come from the string table, so they follow the program's language.
    return LoadString(checked ? Msg::ItemOn : Msg::ItemOff);
}

// The phase text followed by two-digit major and minor numbers: phase empty, 2 and 5 give "02.05".
QString VersionText(const CDataItem &factory, const char *phase, const char *major, const char *minor)
{
    return AttributeText(factory, phase)
           + QString::asprintf("%02d.%02d", AttributeNumber(factory, major), AttributeNumber(factory, minor));
}

// Both attributes must exist; GetAttributeValue raises 133 for a missing one. The two values are
// shown as megahertz joined by " - ".
QString FrequencyRangeText(const CDataItem &limit, const char *low, const char *high)
{
    const auto hertz = [&limit](const char *attribute) {
        return quint32(limit.GetAttributeValue(QLatin1String(attribute)).toUInt());
    };
    return MegahertzText(hertz(low)) + QStringLiteral(" - ") + MegahertzText(hertz(high));
}

// ListedChannelCount is read again on each pass of the channel loop; every channel it counts gets
// one form, in position order.
std::vector<ShownForm> ShownForms(const CDataItem &root)
{
    std::vector<ShownForm> forms{RadioInformation(root), GeneralSettings(root), AudioSettings(root), Buttons(root)};
    for (ShownForm &row : FrequencyTable(root))
        forms.push_back(std::move(row));
    for (int position = 0; position < ListedChannelCount(root); ++position)
        forms.push_back(Channel(root, position));
    if (std::optional<ShownForm> scan = ScanList(root))
        forms.push_back(std::move(*scan));
    if (OffersCustomizedPL(root))
        forms.push_back(CustomCodesForm(root, false));
    if (OffersCustomizedDPL(root))
        forms.push_back(CustomCodesForm(root, true));
    return forms;
}
