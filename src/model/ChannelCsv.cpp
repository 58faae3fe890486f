/*
 * Moves a profile's channel table to and from comma-separated text. Export writes a heading line
 * from ChannelFieldTable and one line per channel, quoting fields where needed. Import runs in
 * stages: ParseCsv splits the text into records, and the Importer maps headings to channel fields
 * and reads and checks every row into a Row. Only when nothing has been refused does it apply the
 * rows through the document's AllOrNothing, collecting each refusal with its row, column and
 * heading. ReadChannelListFile feeds the import from disk, refusing non-regular, oversized or
 * non-UTF-8 files.
 */
#include "model/ChannelCsv.h"
#include "model/ChannelRules.h"
#include "model/ChannelTable.h"
#include "model/FormAttributes.h"
#include "model/FrequencyTexts.h"
#include "model/ProfileDocument.h"
#include "model/ProfileQueries.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <map>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>

namespace {

using C = ChannelColumn;
using K = ChannelValueKind;

// ---- writing ----

QString Quoted(const QString &field)
{
    // A field is quoted when it has a comma, quote, carriage return or line feed, or white space
    // at either end. Inner quotes are doubled, so a"b is written as "a""b".
    static const QRegularExpression special(QStringLiteral("[,\"\\r\\n]|^\\s|\\s$"));
    if (!special.match(field).hasMatch())
        return field;
    QString text = field;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString Line(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << Quoted(field);
    // Each line ends with CR LF; ParseCsv accepts CR LF, a lone CR or a lone LF as one break.
    return quoted.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

// ---- reading values ----

QString Message(int id, const QStringList &values = {})
{
    return FormatText(LoadString(id), values);
}

// Hertz of "151.5" or "151.500000"; "." is the only separator a file has.
std::optional<quint32> HertzOf(const QString &text)
{
    // Takes one to four digits of megahertz and up to six of fraction. The fraction is padded to
    // six digits, so it reads directly as hertz.
    static const QRegularExpression megahertz(QStringLiteral("^(\\d{1,4})(?:\\.(\\d{1,6}))?$"));
    const QRegularExpressionMatch match = megahertz.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const quint64 whole = match.captured(1).toULongLong();
    const quint64 fraction = match.captured(2).leftJustified(6, QLatin1Char('0')).toULongLong();
    // For example, 151.5 gives whole 151 and fraction 500000, so 151500000 Hz.
    const quint64 hertz = whole * 1000000 + fraction;
    // Zero is refused, and so is anything past 32 bits: 9999.999999 reads as 9999999999 Hz, above
    // 4294967295.
    if (hertz == 0 || hertz > 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(hertz);
}

// What a prompt would have shown: kept for the refusal list.
class RecordingPrompt : public CUserPrompt
{
public:
    // Each prompt shown during the edits answers No to yes/no questions and OK to the others. Its
    // text is kept so Check can use it as a refusal message.
    int Show(const QString &text, unsigned style) override
    {
        last = text;
        const unsigned type = style & MB_TYPEMASK;
        return type == MB_YESNO || type == MB_YESNOCANCEL ? IDNO : IDOK;
    }
    // No password is ever given during an import.
    std::optional<QString> AskPassword() override { return std::nullopt; }

    QString last;
};

// One row's values by field, read and checked before anything is written.
struct Row
{
    // The file row the record starts on, used in refusals.
    int row = 0;
    // The channel position the row fills: m_first plus the record's index, minus one.
    int position = 0;
    std::map<C, QVariant> values; // hertz for frequencies, the number for list kinds and codes, text for the name
    std::map<C, int> columns;     // the file column of each value, from 1
};

class Importer
{
public:
    // firstPosition is where the first data row lands: 0 to replace from the start, or the listed
    // channel count to append.
    Importer(CProfileDocument &document, int firstPosition)
        : m_document(document)
        , m_root(document.Root())
        , m_first(firstPosition)
    {
    }

    std::vector<ChannelListRefusal> Run(const QString &text)
    {
        // Each stage stops on its own refusals before the next begins. Nothing is written unless
        // the whole file parses and every heading and value reads.
        const std::vector<CsvRecord> records = ParseCsv(text, m_refusals);
        if (!m_refusals.empty())
            return m_refusals;
        // A heading line alone is refused on its row; a file with no record is refused on row 0,
        // which stands for the whole file.
        if (records.size() < 2) {
            Refuse(records.empty() ? 0 : records.front().row, 0, Message(Msg::ChannelListEmpty));
            return m_refusals;
        }
        ReadHeadings(records.front());
        if (!m_refusals.empty())
            return m_refusals;
        std::vector<Row> rows;
        for (std::size_t i = 1; i < records.size(); ++i)
            rows.push_back(ReadRow(records[i], m_first + int(i) - 1));
        if (!m_refusals.empty())
            return m_refusals;

        RecordingPrompt prompt;
        // m_prompt points at this local prompt only for this call; Check reads it during the
        // edits.
        m_prompt = &prompt;
        const QString step = LoadString(m_first == 0 ? Msg::StepImportChannels : Msg::StepPasteChannels);
        // Every row's values are applied before any disabled flag, and the enabled-channel count
        // is checked last. The lambda's result tells AllOrNothing whether every edit stood.
        m_document.AllOrNothing(step, prompt, [&] {
            for (const Row &row : rows)
                Apply(row);
            for (const Row &row : rows)
                ApplyDisabled(row);
            if (m_refusals.empty() && GetEnabledChannelCount(m_document.Root()) < 1)
                Refuse(0, 0, Message(Msg::ChannelListNoEnabledChannel));
            return m_refusals.empty();
        });
        return m_refusals;
    }

private:
    void Refuse(int row, int column, const QString &message)
    {
        // Column 0 stands for the whole row and row 0 for the whole file. Only a column within the
        // heading line gets a heading.
        const QString heading = column > 0 && column <= m_headings.size() ? m_headings[column - 1] : QString();
        m_refusals.push_back({row, column, heading, message});
    }

    void ReadHeadings(const CsvRecord &record)
    {
        for (int c = 0; c < record.fields.size(); ++c) {
            // Headings are matched with their ends trimmed and inner runs of white space
            // collapsed.
            const QString heading = record.fields[c].simplified();
            m_headings << heading;
            const ChannelField *field = ChannelFieldForHeading(heading);
            if (!field) {
                Refuse(record.row, c + 1, Message(Msg::ChannelListUnknownHeading, {heading}));
                // An unknown heading is not added to m_fields. The loop goes on so that every bad
                // heading is reported at once.
                continue;
            }
            if (std::find(m_fields.begin(), m_fields.end(), field) != m_fields.end())
                Refuse(record.row, c + 1, Message(Msg::ChannelListDuplicateHeading, {heading}));
            m_fields.push_back(field);
        }
    }

    Row ReadRow(const CsvRecord &record, int position)
    {
        Row row;
        row.row = record.row;
        row.position = position;
        // A row with more or fewer fields than headings is refused whole, and none of its values
        // are read.
        if (record.fields.size() != qsizetype(m_fields.size())) {
            Refuse(record.row, 0,
                   Message(Msg::ChannelListFieldCount,
                           {QString::number(record.fields.size()), QString::number(m_fields.size())}));
            return row;
        }
        const int maxChannels = AttributeNumber(ChildNamed(m_root, "limit"), "maxChannels");
        // Positions count from 0, so with maxChannels 16 the rows may fill positions 0 to 15.
        if (position >= maxChannels) {
            Refuse(record.row, 0, Message(Msg::ChannelListTooManyRows, {QString::number(maxChannels)}));
            return row;
        }
        const int maxCodes = AttributeNumber(ChildNamed(m_root, "limit"), "maxCodes");
        for (std::size_t c = 0; c < m_fields.size(); ++c) {
            const ChannelField &field = *m_fields[c];
            // Each value is trimmed, quoted or not, and its file column is recorded from 1 for
            // later refusals.
            const QString text = record.fields[qsizetype(c)].trimmed();
            const int column = int(c) + 1;
            row.columns[field.column] = column;
            switch (field.kind) {
            case K::Name:
                if (text.isEmpty())
                    Refuse(record.row, column, Message(Msg::ChannelListEmptyName));
                row.values[field.column] = text;
                break;
            case K::Frequency:
                if (const std::optional<quint32> hertz = HertzOf(text))
                    row.values[field.column] = *hertz;
                else
                    Refuse(record.row, column, Message(Msg::ChannelListBadFrequency, {text}));
                break;
            case K::Code: {
                // A code above limit/maxCodes reads correctly but is refused because the model
                // does not offer it.
                const std::optional<int> code = CodeFromFileText(text);
                if (!code)
                    Refuse(record.row, column, Message(Msg::ChannelListUnknownCode, {text}));
                else if (*code > maxCodes)
                    Refuse(record.row, column, Message(Msg::ChannelListCodeNotOffered, {text}));
                else
                    row.values[field.column] = *code;
                break;
            }
            default:
                // Every other kind must be one of the texts ListFileTexts gives for it; the
                // refusal lists all of them.
                if (const std::optional<int> value = ListValueFromFileText(field.kind, text))
                    row.values[field.column] = *value;
                else
                    Refuse(record.row, column,
                           Message(Msg::ChannelListUnknownValue,
                                   {text, ListFileTexts(field.kind).join(QLatin1String(", "))}));
                break;
            }
        }
        return row;
    }

    CDataItem Channel(int position) const { return m_document.Channel(position); }

    int Stored(int position, const char *attribute) const { return AttributeNumber(Channel(position), attribute); }

    // A write that was refused goes on the list with what the rule script
    // or the document said.
    bool Check(const EditResult &result, const Row &row, C column)
    {
        if (result.Succeeded())
            return true;
        // The refusal message comes from the result's message id, else from the last prompt text,
        // else a general refusal. The column is 0 when the file has no column for the value.
        QString message = result.messageId ? LoadString(result.messageId) : m_prompt->last;
        if (message.isEmpty())
            message = Message(Msg::ChannelListRefused);
        const auto at = row.columns.find(column);
        Refuse(row.row, at == row.columns.end() ? 0 : at->second, message);
        // Cleared so that a later refusal without a prompt does not repeat this one's text.
        m_prompt->last.clear();
        return false;
    }

    bool Write(const Row &row, C column, const char *attribute, const QVariant &value)
    {
        return Check(m_document.WriteAttribute(Channel(row.position), QLatin1String(attribute), value), row, column);
    }

    std::optional<int> Value(const Row &row, C column) const
    {
        const auto it = row.values.find(column);
        // Empty when the file has no such column.
        return it == row.values.end() ? std::nullopt : std::optional<int>(it->second.toInt());
    }

    // The frequency table's entry of a frequency, added when there is none:
    // with the row's bandwidth and power as the selectable defaults where the
    // model lets the dealer choose.
    std::optional<int> FrequencyPosition(const Row &row, C column, quint32 hertz, std::optional<int> bandwidth,
                                         std::optional<int> power)
    {
        const CDataItem frequencies = ChildNamed(m_document.Root(), "frequencies");
        const int count = frequencies.GetChildCount();
        // The cache is built once per import. Walking down from the last entry lets the lowest
        // position of each frequency overwrite the later ones.
        if (m_frequencyPositions.isEmpty()) {
            // Read once: every typed read asks the schema.
            for (int position = count - 1; position >= 0; --position) {
                CDataItem frequency;
                frequencies.GetChildByIndex(position, frequency);
                m_frequencyPositions.insert(frequency.GetAttributeValue(QStringLiteral("freq")).toUInt(), position);
            }
        }
        if (const auto known = m_frequencyPositions.constFind(hertz); known != m_frequencyPositions.cend())
            return *known;
        // Each class is 2 plus the row's choice, or 2 when the row has none: bandwidth choice 1
        // gives class 3.
        const quint32 bandwidthClass = 2 + quint32(bandwidth.value_or(0));
        quint32 powerClass = 2 + quint32(power.value_or(0));
        if (!IsChannelFeatureOffered(m_document.Root(), ChannelFeature::Power)) {
            // Without a power choice the model's entries share one class.
            CDataItem first;
            frequencies.GetChildByIndex(0, first);
            // The class of the table's first entry, or 0 when the table is empty.
            powerClass = first.IsEmpty() ? 0 : quint32(AttributeNumber(first, "power_level"));
        }
        // The compander is off only for the bandwidth class kBandwidthSelectable25.
        const quint32 compander = bandwidthClass == kBandwidthSelectable25 ? kCompanderOff : kCompanderOn;
        if (!Check(m_document.AddFrequency(hertz, bandwidthClass, powerClass, compander), row, column))
            return std::nullopt;
        // The new entry is recorded at count, the table's size as read before the add.
        m_frequencyPositions.insert(hertz, count);
        return count;
    }

    void Apply(const Row &row)
    {
        const CDataItem &root = m_document.Root();
        // A row past the listed channels adds one. If the added position is not the row's, the row
        // stops, because its writes would land on another channel.
        if (row.position >= ListedChannelCount(root)) {
            const EditResult added = m_document.AddChannel();
            if (!Check(added, row, C::Name) || added.position != row.position)
                return;
        }
        // The name goes through RenameChannel only when it differs from the stored one.
        if (const auto name = row.values.find(C::Name); name != row.values.end()
            && name->second.toString() != AttributeText(Channel(row.position), "name")
            && !Check(m_document.RenameChannel(row.position, name->second.toString()), row, C::Name))
            return;

        // Without the repeater feature, the receive columns stand for both sides and any nonzero
        // repeater value is refused.
        const bool oneColumn = !IsChannelFeatureOffered(root, ChannelFeature::Repeater);
        const char *repeaterAttribute = ChannelFieldOf(C::Repeater).attribute;
        std::optional<int> repeater = Value(row, C::Repeater);
        if (oneColumn && repeater.value_or(0) != 0) {
            Refuse(row.row, row.columns.at(C::Repeater),
                   Message(Msg::ChannelListNotOffered, {ListFileTexts(K::Repeater).front()}));
            return;
        }
        // The transmit side follows the receive side where the model has one column.
        const auto sideValue = [&](C receive, C transmit) {
            return oneColumn ? Value(row, receive) : Value(row, transmit);
        };
        const std::optional<int> rxBandwidth = Value(row, C::RxBandwidth);
        const std::optional<int> txBandwidth = sideValue(C::RxBandwidth, C::TxBandwidth);
        const std::optional<int> rxPower = Value(row, C::TalkaroundPower);
        const std::optional<int> txPower = sideValue(C::TalkaroundPower, C::RepeaterPower);

        // Frequencies first, out of repeater operation, which forbids one
        // frequency on both sides while they change.
        const bool frequencies = row.values.count(C::RxFrequency) || row.values.count(C::TxFrequency);
        const bool wasRepeater = Stored(row.position, repeaterAttribute) != 0;
        // Repeater operation is switched off first only when a frequency changes on a repeater
        // channel.
        if (frequencies && wasRepeater
            && !Write(row, C::Repeater, repeaterAttribute, false))
            return;
        const auto applyFrequency = [&](ChannelSide side, C column, std::optional<int> bandwidth,
                                        std::optional<int> power) {
            const auto hertz = row.values.find(column);
            if (hertz == row.values.end())
                return true;
            const std::optional<int> position =
                FrequencyPosition(row, column, hertz->second.toUInt(), bandwidth, power);
            if (!position)
                return false;
            // The entry it has: nothing to bring (as the form does nothing
            // when the entry chosen is the one stored).
            if (*position == Stored(row.position, SideFields(side).frequency.attribute))
                return true;
            // ApplyChannelFrequency reads stored attributes and writes through Write, so each of
            // its refusals is tied to this column.
            return ApplyChannelFrequency(
                m_document.Root(), side, *position,
                [&](const char *attribute) { return Stored(row.position, attribute); },
                [&](const QString &attribute, const QVariant &value) {
                    return Write(row, column, attribute.toLatin1().constData(), value);
                });
        };
        if (!applyFrequency(ChannelSide::Receive, C::RxFrequency, rxBandwidth, rxPower))
            return;
        if (oneColumn) {
            // As the form does: the hidden transmit side takes the receive side's.
            if (row.values.count(C::RxFrequency)
                && !applyFrequency(ChannelSide::Transmit, C::RxFrequency, txBandwidth, txPower))
                return;
        } else if (!applyFrequency(ChannelSide::Transmit, C::TxFrequency, txBandwidth, txPower)) {
            return;
        }
        // Without the column the channel keeps its operation.
        const bool wantsRepeater = repeater ? *repeater != 0 : wasRepeater;
        if (wantsRepeater) {
            const ChannelSideFields rx = SideFields(ChannelSide::Receive);
            const ChannelSideFields tx = SideFields(ChannelSide::Transmit);
            // When repeater operation is wanted, the two stored entries are checked with
            // SharesEntryWithRepeater. A conflict is refused on the transmit frequency column, or
            // on the whole row when the file lacks that column.
            if (SharesEntryWithRepeater(Stored(row.position, rx.frequency.attribute),
                                        Stored(row.position, tx.frequency.attribute), true)) {
                const auto at = row.columns.find(C::TxFrequency);
                Refuse(row.row, at == row.columns.end() ? 0 : at->second,
                       Message(Msg::ChannelListRepeaterSameFrequency));
                return;
            }
        }
        // The repeater flag is never written in single-column models.
        if (!oneColumn && !Write(row, C::Repeater, repeaterAttribute, wantsRepeater))
            return;

        // Bandwidth and power as the frequency's classes allow.
        for (const auto &[side, value, column] :
             {std::tuple{ChannelSide::Receive, rxBandwidth, C::RxBandwidth},
              std::tuple{ChannelSide::Transmit, txBandwidth, oneColumn ? C::RxBandwidth : C::TxBandwidth}}) {
            // In single-column models the transmit side takes the receive column's value and
            // column, so refusals point at a column the file has.
            if (!ApplyClassed(row, side, value, column, SideFields(side).bandwidth, "bandwidth"))
                return;
        }
        for (const auto &[side, value, column] :
             {std::tuple{ChannelSide::Receive, rxPower, C::TalkaroundPower},
              std::tuple{ChannelSide::Transmit, txPower, oneColumn ? C::TalkaroundPower : C::RepeaterPower}}) {
            if (!ApplyClassed(row, side, value, column, SideFields(side).power, "power_level"))
                return;
        }
        // Codes are written as read. In single-column models the transmit code comes from the
        // receive column.
        for (const auto &[field, column] : {std::pair{C::RxCode, C::RxCode},
                                            std::pair{C::TxCode, oneColumn ? C::RxCode : C::TxCode}}) {
            if (const std::optional<int> code = Value(row, column);
                code && !Write(row, column, ChannelFieldOf(field).attribute, *code))
                return;
        }
        for (const C column : {C::Scramble, C::AutoScan, C::ScanList}) {
            const std::optional<int> value = Value(row, column);
            if (!value)
                continue;
            const ChannelField &field = ChannelFieldOf(column);
            // A field the model does not offer is accepted only when it equals the stored value.
            // Otherwise the refusal names the stored value's text.
            if (!IsChannelFieldOffered(root, field)) {
                const int stored = Stored(row.position, field.attribute);
                if (*value != stored) {
                    Refuse(row.row, row.columns.at(column),
                           Message(Msg::ChannelListNotOffered, {ChannelFileText(root, Channel(row.position), field)}));
                    return;
                }
                continue;
            }
            if (!Write(row, column, field.attribute, *value))
                return;
        }
    }

    bool ApplyClassed(const Row &row, ChannelSide side, std::optional<int> value, C column,
                      const ChannelField &field, const char *classAttribute)
    {
        // There is nothing to do when the file has no value or the value is already stored.
        if (!value || *value == Stored(row.position, field.attribute))
            return true;
        if (!IsChannelFieldOffered(m_document.Root(), field))
            return true; // the power lists of a model without a power choice follow the frequency
        const int position = Stored(row.position, SideFields(side).frequency.attribute);
        const std::optional<ClassChoice> choice =
            ChoiceOfClass(FrequencyClassAt(m_document.Root(), position, classAttribute));
        // A fixed class refuses any other choice and names the one it allows. A selectable class,
        // or no class, lets the value be written.
        if (choice && !choice->selectable && *value != choice->choice) {
            Refuse(row.row, row.columns.at(column),
                   Message(Msg::ChannelListClassFixed, {ListFileTexts(field.kind).value(choice->choice)}));
            return false;
        }
        return Write(row, column, field.attribute, *value);
    }

    void ApplyDisabled(const Row &row)
    {
        const std::optional<int> disabled = Value(row, C::Disabled);
        if (!disabled)
            return;
        const ChannelField &field = ChannelFieldOf(C::Disabled);
        // As in Apply, an unoffered flag must match the stored one.
        if (!IsChannelFieldOffered(m_document.Root(), field)) {
            if (*disabled != Stored(row.position, field.attribute))
                Refuse(row.row, row.columns.at(C::Disabled),
                       Message(Msg::ChannelListNotOffered, {ListFileTexts(K::Flag).value(Stored(row.position, field.attribute))}));
            return;
        }
        // SetChannelDisabled is called only when the flag changes.
        if (*disabled != Stored(row.position, field.attribute))
            Check(m_document.SetChannelDisabled(row.position, *disabled != 0), row, C::Disabled);
    }

    CProfileDocument &m_document;
    const CDataItem &m_root;
    int m_first;
    // Set only while Run's edits are under way.
    RecordingPrompt *m_prompt = nullptr;
    QStringList m_headings;
    std::vector<const ChannelField *> m_fields;
    std::vector<ChannelListRefusal> m_refusals;
    QHash<quint32, int> m_frequencyPositions; // the first entry of each frequency
};

} // namespace

QString ChannelListText(const CDataItem &root)
{
    std::vector<int> positions;
    // Every listed channel, in position order.
    for (int position = 0; position < ListedChannelCount(root); ++position)
        positions.push_back(position);
    return ChannelListText(root, positions);
}

QString ChannelListText(const CDataItem &root, const std::vector<int> &positions)
{
    QStringList headings;
    for (const ChannelField &field : ChannelFieldTable())
        headings << QString::fromUtf16(field.heading);
    QString text = Line(headings);
    const CDataItem channels = ChildNamed(root, "channels");
    for (const int position : positions) {
        CDataItem channel;
        channels.GetChildByIndex(position, channel);
        // A position with no channel is skipped rather than written as an empty line.
        if (channel.IsEmpty())
            continue;
        QStringList fields;
        for (const ChannelField &field : ChannelFieldTable())
            fields << ChannelFileText(root, channel, field);
        text += Line(fields);
    }
    return text;
}

QString RefusalText(const ChannelListRefusal &refusal)
{
    // Row 0 marks a file-wide refusal and column 0 a whole-row one; each gets a shorter text.
    if (refusal.row == 0)
        return refusal.message;
    if (refusal.column == 0)
        return Message(Msg::ChannelListRefusalInRow, {QString::number(refusal.row), refusal.message});
    return Message(Msg::ChannelListRefusalAt,
                   {QString::number(refusal.row), QString::number(refusal.column), refusal.heading, refusal.message});
}

std::vector<CsvRecord> ParseCsv(QString text, std::vector<ChannelListRefusal> &refusals)
{
    // A leading byte order mark is dropped so it does not become part of the first heading.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    std::vector<CsvRecord> records;
    CsvRecord record;
    QString field;
    // line counts breaks, including those inside quoted fields, so record.row is the file line
    // each record starts on.
    int line = 1;
    record.row = 1;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote (and it has closed)
    bool any = false;        // the record has a character or a separator
    const auto endField = [&] {
        record.fields << field;
        field.clear();
        wasQuoted = false;
    };
    const auto endRecord = [&] {
        endField();
        // A record with no character or separator is a blank line and is dropped.
        if (any)
            records.push_back(record);
        record = CsvRecord();
        record.row = line;
        any = false;
    };
    // A malformed field is named by the row its record starts on.
    const auto fail = [&](int id) {
        refusals.push_back({record.row, int(record.fields.size()) + 1, QString(), Message(id)});
        // Any malformed field drops every record, so a bad file yields a refusal and nothing to
        // import.
        records.clear();
        return records;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes is one literal quote, so "b""c" reads as b"c.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            any = true;
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one break, and so does a lone CR or LF.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++line;
            endRecord();
        } else if (wasQuoted) {
            // Only a separator or a line break may follow a closing quote.
            return fail(Msg::ChannelListTextAfterQuote);
        } else if (c == QLatin1Char('"')) {
            // A quote may open only an empty field, so an unquoted a"b is refused.
            if (!field.isEmpty())
                return fail(Msg::ChannelListStrayQuote);
            quoted = true;
            any = true;
        } else {
            any = true;
            field += c;
        }
    }
    if (quoted)
        return fail(Msg::ChannelListUnclosedQuote);
    endRecord();
    return records;
}

std::vector<ChannelListRefusal> ImportChannelList(CProfileDocument &document, const QString &text)
{
    // The import starts at position 0, so rows overwrite the channels from the first one.
    return Importer(document, 0).Run(text);
}

std::vector<ChannelListRefusal> AppendChannelList(CProfileDocument &document, const QString &text)
{
    // Appending starts after the listed channels.
    return Importer(document, ListedChannelCount(document.Root())).Run(text);
}

bool ChannelListFromBytes(const QByteArray &bytes, QString &text)
{
    // The decoder is stateless, so the whole array is one conversion and hasError reports any
    // invalid byte.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder(bytes);
    return !decoder.hasError();
}

bool ReadChannelListFile(const QString &path, QString &text, QString &error)
{
    const auto failed = [&](int id, const QStringList &values) {
        error = Message(id, values);
        return false;
    };
    const QString shown = QDir::toNativeSeparators(path);
    // O_NOFOLLOW refuses a symbolic link, O_NONBLOCK keeps the open from blocking on a FIFO, and
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ELOOP is what O_NOFOLLOW gives for a link, so it is reported as not a regular file.
        if (errno == ELOOP)
            return failed(Msg::ChannelListNotRegularFile, {shown});
        return failed(Msg::ChannelListCannotRead, {shown, QString::fromLocal8Bit(std::strerror(errno))});
    }
    // Closer closes the descriptor on every return below.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status;
    // fstat checks the type and size of the file actually opened, before any read.
    if (::fstat(fd, &status) != 0)
        return failed(Msg::ChannelListCannotRead, {shown, QString::fromLocal8Bit(std::strerror(errno))});
    if (!S_ISREG(status.st_mode))
        return failed(Msg::ChannelListNotRegularFile, {shown});
    if (status.st_size > kMaxChannelListBytes)
        return failed(Msg::ChannelListTooLarge, {shown, QString::number(kMaxChannelListBytes)});
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(Msg::ChannelListCannotRead, {shown, QString::fromLocal8Bit(std::strerror(errno))});
        if (got == 0)
            break;
        bytes.append(buffer, got);
        // The size is checked again while reading, since the file can grow after fstat.
        if (bytes.size() > kMaxChannelListBytes)
            return failed(Msg::ChannelListTooLarge, {shown, QString::number(kMaxChannelListBytes)});
    }
    if (!ChannelListFromBytes(bytes, text))
        return failed(Msg::ChannelListNotUtf8, {});
    return true;
}
