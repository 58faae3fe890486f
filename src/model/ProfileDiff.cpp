/*
 * Lists what differs between two profile trees, each difference giving a tree node, a position, a
 * place title, a field and the two sides' texts. CompareProfiles pairs the forms ShownForms yields
 * for each side by form name and number, and compares their values attribute by attribute. Channel
 * forms are skipped there and compared field by field by CompareChannels instead; that runs once,
 * at whichever comes first of the first Channel form, the ScanList form or the end of the first
 * side's forms. Forms only the second side has are added last, and a stable sort by node and then
 * position puts the list in the tree's order. DifferenceText turns one difference into one line of
 * text.
 */
#include "model/ProfileDiff.h"
#include "model/ChannelTable.h"
#include "model/FormAttributes.h"
#include "model/FormTexts.h"
#include "model/GeneralSettings.h"
#include "model/ProfileQueries.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"

#include <algorithm>
#include <map>

namespace {

// Marks a value one side lacks; it is compared as ordinary text, so a missing value still differs
// from an empty one.
const QString kAbsent = QStringLiteral("—");

// A form's node in the tree and the message id of its title; title is passed to LoadString.
struct FormPlace
{
    ProfileNode node;
    int title;
};

// The tree node and title of a form of ShownForms.
FormPlace PlaceOf(const QString &form)
{
    // Built once on first call; a form name not listed here falls back to Radio with title 0.
    static const std::map<QString, FormPlace> places = {
        {QStringLiteral("RadioInformation"), {ProfileNode::Radio, Msg::TitleRadioInformation}},
        {QStringLiteral("GeneralSettings"), {ProfileNode::GeneralSettings, Msg::TreeGeneralSettings}},
        {QStringLiteral("AudioSettings"), {ProfileNode::AudioSettings, Msg::TitleAudioSettings}},
        {QStringLiteral("Buttons"), {ProfileNode::Buttons, Msg::TreeButtons}},
        {QStringLiteral("Frequency"), {ProfileNode::Frequencies, Msg::TreeRfFrequency}},
        {QStringLiteral("ScanList"), {ProfileNode::ScanList, Msg::TreeScanList}},
        {QStringLiteral("CustomizedPL"), {ProfileNode::CustomizedPL, Msg::TitleCustomPl}},
        {QStringLiteral("CustomizedDPL"), {ProfileNode::CustomizedDPL, Msg::TitleCustomDpl}},
    };
    const auto it = places.find(form);
    return it == places.end() ? FormPlace{ProfileNode::Radio, 0} : it->second;
}

// A field's name: its caption where the core knows it, else its attribute.
QString FieldName(const QString &form, const ShownValue &value)
{
    // Only GeneralSettings fields are looked up by caption; the caption loses '&' and ':' and is
    // trimmed, so "&Power Up Text:" becomes "Power Up Text". Other forms, and fields not in the
    // rows, use the raw attribute.
    if (form == QLatin1String("GeneralSettings"))
        for (const GeneralSettingRow &row : GeneralSettingRows())
            if (row.field == value.field)
                return LoadString(row.caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
    return value.attribute;
}

// Names a channel by the first profile's channel at that position, or the second's when the first
// has none there; the number is one-based, so position 2 shows as "name (3)".
QString ChannelPlace(const CDataItem &first, const CDataItem &second, int position)
{
    CDataItem channel;
    ChildNamed(first, "channels").GetChildByIndex(position, channel);
    // An item past the first profile's listed count is not taken as its channel, even if
    // GetChildByIndex found one.
    if (channel.IsEmpty() || position >= ListedChannelCount(first))
        ChildNamed(second, "channels").GetChildByIndex(position, channel);
    return AttributeText(channel, "name") + QString::asprintf(" (%d)", position + 1);
}

void CompareChannels(const CDataItem &first, const CDataItem &second, std::vector<ProfileDifference> &out)
{
    // Positions run up to the larger listed count; with a = 3 and b = 5, positions 3 and 4 exist
    // only in the second profile.
    const int a = ListedChannelCount(first);
    const int b = ListedChannelCount(second);
    for (int position = 0; position < qMax(a, b); ++position) {
        ProfileDifference difference{ProfileNode::Channel, position, ChannelPlace(first, second, position), {}, {}, {}};
        CDataItem left;
        CDataItem right;
        ChildNamed(first, "channels").GetChildByIndex(position, left);
        ChildNamed(second, "channels").GetChildByIndex(position, right);
        // A channel on one side only gives a single difference with no field: its name on the side
        // that has it and kAbsent on the other.
        if (position >= a || position >= b) {
            difference.before = position < a ? AttributeText(left, "name") : kAbsent;
            difference.after = position < b ? AttributeText(right, "name") : kAbsent;
            out.push_back(difference);
            continue;
        }
        // A field the radio does not offer on one side reads as kAbsent there, so a field offered
        // on only one side always shows as a difference.
        for (const ChannelField &field : ChannelFieldTable()) {
            const bool offeredLeft = IsChannelFieldOffered(first, field);
            const bool offeredRight = IsChannelFieldOffered(second, field);
            const QString before = offeredLeft ? ChannelFileText(first, left, field) : kAbsent;
            const QString after = offeredRight ? ChannelFileText(second, right, field) : kAbsent;
            if (before == after)
                continue;
            // The same difference is reused for each field; place and position stay, and field,
            // before and after are overwritten before every push.
            difference.field = ChannelFieldName(field);
            difference.before = before;
            difference.after = after;
            out.push_back(difference);
        }
    }
}

} // namespace

// Channels join place and field with a space, other nodes with " / "; an empty field leaves only
// the place.
QString DifferenceText(const ProfileDifference &difference)
{
    QString where = difference.place;
    if (!difference.field.isEmpty())
        where += (difference.node == ProfileNode::Channel ? QStringLiteral(" ") : QStringLiteral(" / "))
                 + difference.field;
    // Only an empty text is replaced by the empty-value message; kAbsent passes through unchanged.
    const auto shown = [](const QString &text) {
        return text.isEmpty() ? LoadString(Msg::DiffEmptyValue) : text;
    };
    return where + QStringLiteral(": ") + shown(difference.before) + QStringLiteral(" → ") + shown(difference.after);
}

std::vector<ProfileDifference> CompareProfiles(const CDataItem &first, const CDataItem &second)
{
    std::vector<ProfileDifference> out;
    // The forms of each side by name and number; channels are compared
    // field by field from the channel table instead.
    std::map<std::pair<QString, int>, ShownForm> right;
    std::vector<std::pair<QString, int>> order;
    // Keyed by form name and number, so "Frequency" rows numbered 1, 2, 3 pair with the first
    // side's rows of the same numbers.
    for (ShownForm &form : ShownForms(second))
        if (form.name != QLatin1String("Channel"))
            right.emplace(std::pair{form.name, form.number}, std::move(form));
    // Keeps CompareChannels to a single run, whichever of the three calls below comes first.
    bool channelsDone = false;
    const auto channels = [&] {
        if (!channelsDone)
            CompareChannels(first, second, out);
        channelsDone = true;
    };
    // Records the first side's keys so the loop over right afterwards adds only forms the first
    // side lacks.
    std::map<std::pair<QString, int>, bool> seen;
    // Position is number - 1, so frequency row 3 gets position 2 and an unnumbered form (number 0)
    // gets -1; a number above 0 is appended to the title.
    const auto compare = [&](const ShownForm *left, const ShownForm *other, const QString &name, int number) {
        const FormPlace place = PlaceOf(name);
        QString title = LoadString(place.title);
        if (number > 0)
            title += QStringLiteral(" %1").arg(number);
        // With one side missing there is a single difference with no field: the present side's
        // first value text (empty if it has none) against kAbsent.
        if (!left || !other) {
            // A row of the frequency table on one side only: its frequency.
            const auto first = [](const ShownForm *form) {
                return !form ? kAbsent : form->values.empty() ? QString() : form->values.front().text;
            };
            out.push_back({place.node, number - 1, title, {}, first(left), first(other)});
            return;
        }
        // Matched attributes are erased as the left side is walked, so what remains afterwards is
        // the attributes only the second side has.
        std::map<QString, QString> values;
        for (const ShownValue &value : other->values)
            values[value.attribute] = value.text;
        for (const ShownValue &value : left->values) {
            const auto it = values.find(value.attribute);
            const QString after = it == values.end() ? kAbsent : it->second;
            if (after != value.text)
                out.push_back({place.node, number - 1, title, FieldName(name, value), value.text, after});
            if (it != values.end())
                values.erase(it);
        }
        for (const ShownValue &value : other->values)
            if (values.count(value.attribute))
                out.push_back({place.node, number - 1, title, FieldName(name, value), kAbsent, value.text});
        // The scan list's members are the channels' Scan List field,
        // compared with the channels.
    };
    // Walks the first side's forms in their order; channel differences are pushed when the first
    // Channel or ScanList form is met.
    for (const ShownForm &form : ShownForms(first)) {
        if (form.name == QLatin1String("Channel")) {
            channels();
            continue;
        }
        // Channels are compared before the scan list; the ScanList form is still compared itself
        // below, since there is no continue.
        if (form.name == QLatin1String("ScanList"))
            channels();
        const auto key = std::pair{form.name, form.number};
        seen[key] = true;
        const auto it = right.find(key);
        compare(&form, it == right.end() ? nullptr : &it->second, form.name, form.number);
    }
    // Covers a first profile with neither a Channel nor a ScanList form.
    channels();
    // Forms only the second side has, in the map's key order, with the left side null.
    for (const auto &[key, form] : right)
        if (!seen.count(key))
            compare(nullptr, &form, key.first, key.second);
    // In the tree's order: a row of the frequency table the second profile
    // has in addition goes with the table's rows.
    std::stable_sort(out.begin(), out.end(), [](const ProfileDifference &a, const ProfileDifference &b) {
        // Stable, so differences with equal node and position keep the order they were found in,
        // e.g. a channel's fields stay in channel-table order.
        return std::pair{int(a.node), a.position} < std::pair{int(b.node), b.position};
    });
    return out;
}
