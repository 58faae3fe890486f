/*
 * Keeps a CRadioDataModel as an editable profile document: it opens files, templates and radio
 * images, writes the profile with the save rules applied, and changes channels, frequency rows and
 * attributes. Loads go through Loaded and edits through Guard; both turn a CTarnCPSException into
 * a stored trace, a message to the user and a failed result. Confirmed repeats a model call once
 * the user answers Yes to the rule script's question. Each stored edit passes through Stored,
 * which names the current Step, sets the modified state and emits Changed with a ProfileChange
 * that tells views which tree node and position changed. ModifiedChanged is emitted only when the
 * modified state actually flips.
 */
#include "model/ProfileDocument.h"
#include "model/AudioSettings.h"
#include "model/ProfileFile.h"
#include "model/ProfileImage.h"
#include "model/ProfileQueries.h"
#include "model/RadioDataModel.h"
#include "model/ScriptNode.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The answer the rule script takes as Yes when a call is repeated.
constexpr int kConfirmed = IDYES;

// Builds the catch trace's operation name; "Open" becomes "CProfileDocument::Open".
QString FullOperation(const char *operation)
{
    return QStringLiteral("CProfileDocument::") + QLatin1String(operation);
}

// Index among the parent's element children, or -1 for a null element, one with no parent, or one
// not found among those children.
int PositionOf(const xmlNode *element)
{
    if (!element || !element->parent)
        return -1;
    const std::vector<xmlNode *> siblings = ElementChildren(element->parent);
    const auto at = std::find(siblings.begin(), siblings.end(), element);
    return at == siblings.end() ? -1 : static_cast<int>(at - siblings.begin());
}

// The part of the tree whose form shows an attribute of the setting.
ProfileNode SettingNode(const QString &attribute)
{
    // These match only PLcode124 to PLcode129 and PLcode214 to PLcode219; the checks run in order,
    // so a "_but" suffix wins, and any attribute matching none goes to General Settings.
    static const QRegularExpression customPL(QStringLiteral("^PLcode12[4-9]$"));
    static const QRegularExpression customDPL(QStringLiteral("^PLcode21[4-9]$"));
    if (attribute.endsWith(QLatin1String("_but")))
        return ProfileNode::Buttons;
    if (customPL.match(attribute).hasMatch())
        return ProfileNode::CustomizedPL;
    if (customDPL.match(attribute).hasMatch())
        return ProfileNode::CustomizedDPL;
    if (IsAudioSettingAttribute(attribute))
        return ProfileNode::AudioSettings;
    return ProfileNode::GeneralSettings;
}

// What the tree calls the part an element belongs to.
ProfileChange AttributeChange(const CDataItem &item, const QString &attribute)
{
    // Only channel and frequency elements get a position; an element not named below keeps the
    // change's default node.
    ProfileChange change;
    change.kind = ProfileChange::Kind::Attribute;
    change.element = item.Name();
    change.attribute = attribute;
    if (change.element == QLatin1String("channel")) {
        change.node = ProfileNode::Channel;
        change.position = PositionOf(item.Node());
    } else if (change.element == QLatin1String("frequency")) {
        change.node = ProfileNode::Frequencies;
        change.position = PositionOf(item.Node());
    } else if (change.element == QLatin1String("frequencies")) {
        change.node = ProfileNode::Frequencies;
    } else if (change.element == QLatin1String("channels")) {
        change.node = ProfileNode::Channels;
    } else if (change.element == QLatin1String("setting")) {
        change.node = SettingNode(attribute);
    } else if (change.element == QLatin1String("preset")) {
        change.node = ProfileNode::Buttons;
    } else if (change.element == QLatin1String("limit")) {
        change.node = ProfileNode::GeneralSettings;
    }
    return change;
}

ProfileChange ItemChange(ProfileChange::Kind kind, ProfileNode node, int position)
{
    // Describes a whole item rather than one attribute, so element and attribute stay empty.
    ProfileChange change;
    change.kind = kind;
    change.node = node;
    change.position = position;
    return change;
}

// A number with a fraction is no value of a whole-number attribute, whatever
// it would round to: the rule script must see it and refuse it.
bool IsWholeIfNumber(const QVariant &value)
{
    // Only Double and Float values are tested; integers, strings and other types count as whole.
    // So 3.0 is whole, while 3.5, NaN and infinity are not.
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return true;
    const double number = value.toDouble();
    return std::isfinite(number) && std::trunc(number) == number;
}

// The stored value and a new one, compared as the stored value's type.
bool SameValue(const QVariant &stored, const QVariant &value)
{
    // Lets WriteAttribute skip a write that changes nothing. A text for a Bool is true only as "1"
    // or "true" after trimming, so " true " matches stored true and "TRUE" does not. For Int and
    // UInt, 3.5 never equals a stored 3, so such a value reaches the rule script; other types
    // compare as text.
    switch (stored.typeId()) {
    case QMetaType::Bool: {
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            return stored.toBool() == (text == QLatin1String("1") || text == QLatin1String("true"));
        }
        return stored.toBool() == value.toBool();
    }
    case QMetaType::Int: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        return ok && IsWholeIfNumber(value) && number == stored.toLongLong();
    }
    case QMetaType::UInt: {
        bool ok = false;
        const qulonglong number = value.toULongLong(&ok);
        return ok && IsWholeIfNumber(value) && number == stored.toULongLong();
    }
    default:
        return stored.toString() == value.toString();
    }
}

} // namespace

CProfileDocument::CProfileDocument(CUserPrompt &prompt, QObject *parent)
    : QObject(parent)
    , m_prompt(&prompt)
    , m_model(std::make_unique<CRadioDataModel>(&prompt))
{
    // Registering the type lets ProfileChange travel through queued signal connections.
    qRegisterMetaType<ProfileChange>();
}

CProfileDocument::~CProfileDocument() = default;

const CDataItem &CProfileDocument::Root() const
{
    return m_model->RootItem();
}

bool CProfileDocument::IsLoaded() const
{
    // A profile counts as loaded once the model's root item holds an element.
    return !m_model->RootItem().IsEmpty();
}

// ---------------------------------------------------------------------------
// Opening

template<typename Load>
bool CProfileDocument::Loaded(const char *operation, Load load)
{
    // A load that returns false gives false with no message; a thrown error stores its trace and
    // tells its message. Only a successful load resets the frequency form and announces a
    // replacement of the whole profile.
    try {
        if (!load())
            return false;
    } catch (CTarnCPSException &e) {
        e.AddCatchTrace(FullOperation(operation).toLatin1().constData(), __LINE__);
        m_lastTrace = e.Trace();
        m_prompt->Tell(e.MessageId());
        return false;
    }
    // A newly loaded profile starts the frequency form at its first row.
    SetFrequencyPosition(0, 0);
    emit Changed(ItemChange(ProfileChange::Kind::Replaced, ProfileNode::Radio, -1));
    return true;
}

bool CProfileDocument::Openable(const QString &path)
{
    QString refused;
    // On refusal CheckFileToOpen fills in the text shown to the user as a warning.
    if (CheckFileToOpen(path, &refused))
        return true;
    m_prompt->Tell(refused, MB_OK | MB_ICONWARNING);
    return false;
}

bool CProfileDocument::Compatible(const QString &path)
{
    QString trace;
    // The check itself talks to the user through the prompt; only its trace is kept here.
    if (CheckProfileCompatibility(path, *m_prompt, &trace))
        return true;
    m_lastTrace = trace;
    return false;
}

bool CProfileDocument::Open(const QString &path)
{
    // Short-circuits in order, so a file that is refused or incompatible is never read; the path,
    // history and modified state change only on success.
    const bool opened = Openable(path) && Compatible(path) && Loaded("Open", [&] {
        QString text;
        return LoadTextFile(path, text) && m_model->LoadProfile(text, false);
    });
    if (opened) {
        m_path = path;
        ResetHistory(true);
        SetModifiedFlag(false);
    }
    return opened;
}

bool CProfileDocument::NewFromTemplate(const QString &templatePath)
{
    const bool made = Openable(templatePath) && Compatible(templatePath)
                      && Loaded("NewFromTemplate", [&] { return m_model->LoadProfile(templatePath, true); });
    if (made) {
        m_path.clear();
        ResetHistory(true);
        SetModifiedFlag(false);
    }
    return made;
}

bool CProfileDocument::NewFromImage(const VirtualCP &image)
{
    // A profile made from an image has no file and starts modified, so it must be saved before it
    // matches anything on disk.
    const bool made = Loaded("NewFromImage", [&] { return ::SetVirtualCPData(*m_model, image); });
    if (made) {
        m_path.clear();
        ResetHistory(false);
        SetModifiedFlag(true);
    }
    return made;
}

bool CProfileDocument::ReplaceFromImage(const VirtualCP &image)
{
    // The Step spans the whole replacement; the modified state is set before loading, so it stays
    // set even when the load fails. Path and history are kept.
    const Step step(*this, tr("Read from Radio"));
    SetModifiedFlag(true);
    return Loaded("ReplaceFromImage", [&] { return ::SetVirtualCPData(*m_model, image); });
}

// ---------------------------------------------------------------------------
// Saving and the image

template<typename Apply>
auto CProfileDocument::WithSaveRules(Apply apply)
{
    // The rules change the open profile; views showing what they change
    // must hear of it.
    const QString before = m_model->ProfileText();
    // The destructor runs when apply returns or throws, so views hear of changes the rules made
    // even when an error follows.
    struct Announce
    {
        CProfileDocument &document;
        // Refers to the local before above, which is declared earlier and so outlives announce.
        const QString &before;
        ~Announce()
        {
            if (document.m_model->ProfileText() != before)
                emit document.Changed(ItemChange(ProfileChange::Kind::SaveRules, ProfileNode::Channels, -1));
        }
    } announce{*this, before};
    return apply();
}

QString CProfileDocument::ApplySaveRulesAndTakeText()
{
    return WithSaveRules([&] { return ::ApplySaveRulesAndTakeText(*m_model); });
}

bool CProfileDocument::ApplySaveRulesAndWrite(const QString &path, FileAccess access)
{
    // Taken before the rules run, so a failed write can tell whether the rules changed the profile
    // anyway.
    const QString before = m_model->ProfileText();
    QString text;
    QString error;
    try {
        text = ApplySaveRulesAndTakeText();
    } catch (CTarnCPSException &e) {
        e.AddCatchTrace("CProfileDocument::ApplySaveRulesAndWrite", __LINE__);
        m_lastTrace = e.Trace();
        error = LoadString(e.MessageId());
    }
    // An error from the rules skips the write; WriteProfileFile fills error when it fails itself.
    if (error.isEmpty() && WriteProfileFile(path, text, &error, access)) {
        m_path = path;
        SetModifiedFlag(false);
        return true;
    }
    // The file on disk no longer matches a profile the rules changed.
    if (m_model->ProfileText() != before)
        SetModifiedFlag(true);
    m_prompt->Tell(error, MB_OK | MB_ICONERROR);
    return false;
}

bool CProfileDocument::AreFrequenciesWithinLimits() const
{
    return ::AreFrequenciesWithinLimits(Root());
}

int CProfileDocument::GetVirtualCPData(VirtualCP &image, const CRadioIdentity &radio)
{
    // Goes through WithSaveRules so views hear of what the rules change while the image is built.
    return WithSaveRules([&] { return ::GetVirtualCPData(*m_model, image, radio); });
}

bool CProfileDocument::SetVirtualCPData(const VirtualCP &image)
{
    // Unlike Loaded, errors are not caught here and the modified state is left alone.
    if (!::SetVirtualCPData(*m_model, image))
        return false;
    SetFrequencyPosition(0, 0);
    emit Changed(ItemChange(ProfileChange::Kind::Replaced, ProfileNode::Radio, -1));
    return true;
}

// ---------------------------------------------------------------------------
// Writes

template<typename Edit>
EditResult CProfileDocument::Guard(const char *operation, Edit edit)
{
    // Every edit runs inside this; a thrown error stores its trace, tells its message and comes
    // back as Failed with that message id.
    try {
        return edit();
    } catch (CTarnCPSException &e) {
        e.AddCatchTrace(FullOperation(operation).toLatin1().constData(), __LINE__);
        m_lastTrace = e.Trace();
        m_prompt->Tell(e.MessageId());
        return {EditStatus::Failed, e.MessageId()};
    }
}

template<typename Call>
EditResult CProfileDocument::Confirmed(Call call)
{
    // The call returns 0 when stored, 1 when refused (with an optional message) and anything else
    // when the rule script asks first. E.g. a first call returning 2 with message M asks M; Yes
    // repeats the call with kConfirmed, and a 0 from that gives Stored. A question with no message
    // is refused without asking, and a second question falls through to Refused.
    int message = 0;
    int style = 0;
    int status = call(0, message, style);
    if (status != 0 && status != 1) {
        // The rule script asks first; Yes repeats the call with the answer.
        if (message == 0)
            return {EditStatus::Refused};
        if (m_prompt->Ask(message, unsigned(style)) != IDYES)
            return {EditStatus::Cancelled, message};
        status = call(kConfirmed, message, style);
    }
    if (status == 0)
        return {EditStatus::Stored};
    if (status == 1 && message != 0) {
        m_prompt->Tell(message, unsigned(style));
        return {EditStatus::Refused, message};
    }
    return {EditStatus::Refused};
}

void CProfileDocument::Stored(const ProfileChange &change)
{
    // Names the step first and sets modified before emitting, so listeners to Changed already see
    // the document as modified.
    NameStep(change);
    SetModified(true);
    emit Changed(change);
}

EditResult CProfileDocument::WriteAttribute(const CDataItem &item, const QString &name, const QVariant &value,
                                           const WriteOptions &options)
{
    const auto write = [&]() -> EditResult {
        // Checked inside write so the raised error passes through Guard or the catch below, like
        // any other failure.
        if (item.IsEmpty())
            TARN_RAISE(131, QStringLiteral("Attribute='%1': the item holds no element").arg(name),
                       "CProfileDocument::WriteAttribute");
        // An attribute the item lacks is always written, so adding it still goes through the
        // rules.
        if (!options.evenIfUnchanged && item.HasAttribute(name) && SameValue(item.GetAttributeValue(name), value))
            return {EditStatus::Unchanged};
        // Opened unnamed; Stored names it from the change.
        const Step step(*this, QString());
        CDataItem target = item;
        EditResult result;
        // With a refusal message there is one call, so any nonzero status, including a question,
        // is a refusal and the user sees that message instead of the rule script's.
        if (options.refusalMessage == 0) {
            result = Confirmed([&](int confirm, int &message, int &style) {
                return target.SetAttributeValue(name, value, message, confirm, style);
            });
        } else {
            // One call: a question of the rule script counts as a refusal.
            int message = 0;
            int style = 0;
            result.status = target.SetAttributeValue(name, value, message, 0, style) == 0 ? EditStatus::Stored
                                                                                          : EditStatus::Refused;
        }
        if (result.status == EditStatus::Stored)
            Stored(AttributeChange(target, name));
        return result;
    };
    // Without a refusal message, errors go through Guard and tell their own message.
    if (options.refusalMessage == 0)
        return Guard("WriteAttribute", write);

    EditResult result;
    try {
        result = write();
    } catch (CTarnCPSException &e) {
        e.AddCatchTrace("CProfileDocument::WriteAttribute", __LINE__);
        m_lastTrace = e.Trace();
        result.status = EditStatus::Failed;
    }
    // Any result that does not count as succeeded, including a caught error, is reported with the
    // caller's refusal message.
    if (!result.Succeeded()) {
        m_prompt->Tell(options.refusalMessage);
        result.messageId = options.refusalMessage;
    }
    return result;
}

bool CProfileDocument::CanAddChannel() const
{
    try {
        // Not loaded or any error means a channel cannot be added.
        return Element(QStringLiteral("channels")).CanAddChild();
    } catch (const CTarnCPSException &) {
        return false;
    }
}

bool CProfileDocument::CanDeleteChannel(int position) const
{
    try {
        const CDataItem channel = Channel(position);
        return !channel.IsEmpty() && channel.CanDeleteChild();
    } catch (const CTarnCPSException &) {
        return false;
    }
}

EditResult CProfileDocument::AddChannel()
{
    const Step step(*this, tr("Add Channel"));
    return Guard("AddChannel", [&]() -> EditResult {
        CDataItem channels = Element(QStringLiteral("channels"));
        if (!channels.CanAddChild())
            return {EditStatus::Refused};
        CDataItem added;
        channels.AddNewChild(added);
        if (added.IsEmpty())
            return {EditStatus::Refused};
        // Reads numberChannels after the add: if it reads 16, the new channel's position is 15.
        const int count = Element(QStringLiteral("setting")).GetAttributeValue(QStringLiteral("numberChannels")).toInt();
        EditResult result{EditStatus::Stored};
        result.position = count - 1;
        Stored(ItemChange(ProfileChange::Kind::Added, ProfileNode::Channel, result.position));
        return result;
    });
}

EditResult CProfileDocument::DeleteChannel(int position)
{
    const Step step(*this, tr("Delete Channel"));
    return Guard("DeleteChannel", [&]() -> EditResult {
        const CDataItem channel = Channel(position);
        if (channel.IsEmpty())
            TARN_RAISE(133, QStringLiteral("Index='%1'").arg(position), "CProfileDocument::DeleteChannel");
        // The last enabled channel stays; a disabled one may go.
        bool allowed = true;
        // With at most one enabled channel left, only a channel with disable_channel true may go;
        // e.g. the sole enabled channel is refused, while a disabled one is allowed.
        if (GetEnabledChannelCount(Root()) <= 1)
            allowed = channel.HasAttribute(QStringLiteral("disable_channel"))
                      && channel.GetAttributeValue(QStringLiteral("disable_channel")).toBool();
        // The same message is told when the model itself refuses the deletion.
        if (!allowed || !channel.CanDeleteChild()) {
            m_prompt->Tell(Msg::LastChannelNotDeletable);
            return {EditStatus::Refused, Msg::LastChannelNotDeletable};
        }
        CDataItem channels = Element(QStringLiteral("channels"));
        int message = 0;
        int style = 0;
        // Status 2 means the rule script asks first; any nonzero status left after that is refused
        // with no message.
        int status = channels.RemoveChildByIndex(position, message, 0, style);
        if (status == 2) {
            // On a preset button: deleting it changes the button too.
            if (m_prompt->Ask(message, unsigned(style)) != IDYES)
                return {EditStatus::Cancelled, message};
            status = channels.RemoveChildByIndex(position, message, kConfirmed, style);
        }
        if (status != 0)
            return {EditStatus::Refused};
        Stored(ItemChange(ProfileChange::Kind::Deleted, ProfileNode::Channel, position));
        return {EditStatus::Stored};
    });
}

EditResult CProfileDocument::SetChannelDisabled(int position, bool disabled)
{
    const Step step(*this, disabled ? tr("Disable Channel") : tr("Enable Channel"));
    return Guard("SetChannelDisabled", [&]() -> EditResult {
        const CDataItem channel = Channel(position);
        if (channel.IsEmpty())
            TARN_RAISE(133, QStringLiteral("Index='%1'").arg(position), "CProfileDocument::SetChannelDisabled");
        CDataItem setting = Element(QStringLiteral("setting"));
        std::vector<CDataItem> presets;
        // Presets are the setting's preset children in document order; preset k is the k-th of
        // them.
        for (int i = 0; i < setting.GetChildCount(); ++i) {
            CDataItem child;
            setting.GetChildByIndex(i, child);
            if (child.Name() == QLatin1String("preset"))
                presets.push_back(child);
        }
        auto selects = [&](std::size_t k) {
            return k < presets.size() && presets[k].GetAttributeValue(QStringLiteral("channel")).toInt() == position;
        };
        // Preset k is the button function 9 + k.
        auto onAButton = [&](int function) {
            for (const char *button : {"upper_right_but", "lower_left_but", "lower_right_but"})
                if (setting.HasAttribute(QLatin1String(button))
                    && setting.GetAttributeValue(QLatin1String(button)).toInt() == function)
                    return true;
            return false;
        };
        bool presetTarget = false;
        // Only disabling on a non-repeater model touches presets; the user is asked only on
        // display models, when preset 0 sits on button function 9 or preset 1 on function 10.
        if (disabled && !IsRepeaterModel(Root())) {
            presetTarget = std::any_of(presets.begin(), presets.end(), [&](const CDataItem &preset) {
                return preset.GetAttributeValue(QStringLiteral("channel")).toInt() == position;
            });
            const bool onButton = presetTarget && IsDisplayModel(Root())
                                  && ((onAButton(9) && selects(0)) || (onAButton(10) && selects(1)));
            if (onButton && m_prompt->Ask(Msg::ConfirmDisablePresetChannel, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return {EditStatus::Cancelled, Msg::ConfirmDisablePresetChannel};
        }
        // The nested write does its own check and Step, and does nothing if the channel is already
        // in that state.
        EditResult result = WriteAttribute(channel, QStringLiteral("disable_channel"), disabled);
        if (result.status != EditStatus::Stored || !presetTarget)
            return result;
        QList<int> enabled;
        const int count = setting.GetAttributeValue(QStringLiteral("numberChannels")).toInt();
        for (int i = 0; i < count; ++i)
            if (!Channel(i).GetAttributeValue(QStringLiteral("disable_channel")).toBool())
                enabled << i;
        // Each preset that pointed at the channel moves to enabled channel k, or to the last
        // enabled one: with enabled {0, 2, 5}, preset 1 goes to 2 and preset 4 goes to 5. With
        // none enabled, presets stay.
        for (std::size_t k = 0; k < presets.size(); ++k) {
            if (!selects(k) || enabled.isEmpty())
                continue;
            const int now = enabled[std::min<qsizetype>(qsizetype(k), enabled.size() - 1)];
            presets[k].SetAttributeValue(QStringLiteral("channel"), now);
            Stored(AttributeChange(presets[k], QStringLiteral("channel")));
        }
        return result;
    });
}

EditResult CProfileDocument::RenameChannel(int position, const QString &name)
{
    // A blank name is ignored before any Step opens.
    const QString text = name.trimmed();
    if (text.isEmpty())
        return {EditStatus::Unchanged};
    const Step step(*this, tr("Rename Channel"));
    return Guard("RenameChannel", [&]() -> EditResult {
        CDataItem channel = Channel(position);
        if (channel.IsEmpty())
            TARN_RAISE(133, QStringLiteral("Index='%1'").arg(position), "CProfileDocument::RenameChannel");
        int message = 0;
        int style = 0;
        // One call with no confirmation; a question from the rule script counts as a refusal.
        if (channel.SetAttributeValue(QStringLiteral("name"), text, message, 0, style) != 0) {
            if (message != 0)
                m_prompt->Tell(message, unsigned(style));
            return {EditStatus::Refused, message};
        }
        Stored(ItemChange(ProfileChange::Kind::Renamed, ProfileNode::Channel, position));
        return {EditStatus::Stored};
    });
}

bool CProfileDocument::CanAddFrequency() const
{
    try {
        return Element(QStringLiteral("frequencies")).CanAddChild();
    } catch (const CTarnCPSException &) {
        return false;
    }
}

EditResult CProfileDocument::AddFrequency(quint32 frequency, quint32 bandwidth, quint32 power, quint32 compander)
{
    const Step step(*this, tr("Add Frequency"));
    return Guard("AddFrequency", [&]() -> EditResult {
        CDataItem frequencies = Element(QStringLiteral("frequencies"));
        int message = 0;
        int style = 0;
        if (!frequencies.AddFrequency(frequency, bandwidth, power, compander, message, style)) {
            if (message != 0)
                m_prompt->Tell(message, unsigned(style));
            return {EditStatus::Refused, message};
        }
        EditResult result{EditStatus::Stored};
        // Takes the new row as the last child: with 8 rows after the add, its position is 7.
        result.position = frequencies.GetChildCount() - 1;
        Stored(ItemChange(ProfileChange::Kind::Added, ProfileNode::Frequencies, result.position));
        return result;
    });
}

EditResult CProfileDocument::EditFrequency(int position, quint32 frequency, quint32 bandwidth, quint32 power,
                                           quint32 compander)
{
    const Step step(*this, tr("Edit Frequency"));
    return Guard("EditFrequency", [&]() -> EditResult {
        CDataItem frequencies = Element(QStringLiteral("frequencies"));
        const EditResult result = Confirmed([&](int confirm, int &message, int &style) {
            return frequencies.SetFreqAttributeValue(position, frequency, bandwidth, power, compander, message, style,
                                                     confirm);
        });
        if (result.status == EditStatus::Stored) {
            // Tagged as a frequency element with no attribute, since all four values of the row
            // may change.
            ProfileChange change = ItemChange(ProfileChange::Kind::Attribute, ProfileNode::Frequencies, position);
            change.element = QStringLiteral("frequency");
            Stored(change);
        }
        return result;
    });
}

EditResult CProfileDocument::DeleteFrequencies(QList<int> positions)
{
    const Step step(*this, tr("Delete Frequencies"));
    // Sorting and dropping duplicates makes the downward shift below correct.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    int removed = 0;
    const EditResult result = Guard("DeleteFrequencies", [&]() -> EditResult {
        CDataItem frequencies = Element(QStringLiteral("frequencies"));
        bool anyDeletable = false;
        bool anyInUse = false;
        for (int position : positions) {
            (frequencies.CanDeleteFrequency(position) ? anyDeletable : anyInUse) = true;
            if (anyDeletable && anyInUse)
                break;
        }
        if (anyDeletable && m_prompt->Ask(Msg::ConfirmDeleteItems, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return {EditStatus::Cancelled, Msg::ConfirmDeleteItems};
        if (anyInUse) {
            m_prompt->Tell(Msg::FrequencyUsedByChannel);
            if (!anyDeletable)
                return {EditStatus::Refused, Msg::FrequencyUsedByChannel};
        }
        // Each position moves down by the number of rows removed before it.
        for (int position : positions) {
            // With rows {1, 3, 4} all deletable, the rows removed are 1, then 3 - 1 = 2, then 4 -
            // 2 = 2. If row 3 cannot go, row 4 is tried at 3.
            const int now = position - removed;
            if (!frequencies.CanDeleteFrequency(now))
                continue;
            int message = 0;
            int style = 0;
            const int status = frequencies.RemoveChildByIndex(now, message, 0, style);
            if (status == 0)
                ++removed;
            else if (status == 1 && message != 0)
                m_prompt->Tell(message, unsigned(style));
        }
        // Empty input finds nothing deletable or in use, so it is refused with no message and no
        // question.
        return {removed > 0 ? EditStatus::Stored : EditStatus::Refused, anyInUse ? int(Msg::FrequencyUsedByChannel) : 0};
    });
    // Rows removed before an error are gone all the same.
    if (removed > 0)
        Stored(ItemChange(ProfileChange::Kind::Deleted, ProfileNode::Frequencies, -1));
    return result;
}

// ---------------------------------------------------------------------------
// State

void CProfileDocument::SetModifiedFlag(bool modified)
{
    // Only clearing the flag marks the history as saved; setting it leaves the history alone.
    if (!modified)
        m_history.MarkSaved();
    SetModified(modified);
}

void CProfileDocument::SetModified(bool modified)
{
    // ModifiedChanged fires only when the state flips.
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit ModifiedChanged(modified);
}

int CProfileDocument::FrequencyRow() const
{
    return m_model->frequencyRow;
}

int CProfileDocument::FrequencyScroll() const
{
    return m_model->frequencyScroll;
}

void CProfileDocument::SetFrequencyPosition(int row, int scroll)
{
    // Held in the model; Loaded and SetVirtualCPData reset it to 0, 0.
    m_model->frequencyRow = row;
    m_model->frequencyScroll = scroll;
}

CDataItem CProfileDocument::Element(const QString &name) const
{
    CDataItem item;
    // Empty when nothing is loaded or no child has that name; callers test IsEmpty.
    if (IsLoaded())
        Root().GetChildByName(name, item);
    return item;
}

CDataItem CProfileDocument::Channel(int position) const
{
    CDataItem item;
    // Position is the index among the channels element's children; an empty item means no such
    // channel.
    if (IsLoaded())
        Element(QStringLiteral("channels")).GetChildByIndex(position, item);
    return item;
}

CDataItem CProfileDocument::Frequency(int position) const
{
    CDataItem item;
    if (IsLoaded())
        Element(QStringLiteral("frequencies")).GetChildByIndex(position, item);
    return item;
}
