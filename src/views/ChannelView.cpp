#include "views/ChannelView.h"
#include "model/ChannelFields.h"
#include "model/ChannelRules.h"
#include "model/ChannelTable.h"
#include "model/DataItem.h"
#include "model/FrequencyTexts.h"
#include "model/ProfileDocument.h"
#include "model/ProfileQueries.h"
#include "model/SignallingCodes.h"
#include "settings/AppContext.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"
#include "ui_ChannelView.h"
#include "views/PopupComboBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QAbstractItemView>
#include <QSignalBlocker>

namespace {

using L = LayoutEntry;
constexpr LayoutEntry kLayout[] = {
    {1058, L::Title, L::Full},   {1009, 0, L::Full},          {1085, 0, L::Full},  {1010, 0, L::Full},
    {1032, 0, L::Full},          {1111, L::Heading, L::Left}, {1114, L::Frame, L::Left}, {1003, 0, L::Left},
    {1016, 0, L::Left},          {1004, 0, L::Left},          {1018, 0, L::Left},  {1086, 0, L::Left},
    {1031, 0, L::Left},          {1028, 0, L::Left},          {1008, 0, L::Left},  {1019, 0, L::Left},
    {1113, L::Heading, L::Right}, {1115, L::Frame, L::Right}, {1025, 0, L::Right}, {1017, 0, L::Right},
    {1026, 0, L::Right},         {1020, 0, L::Right},         {1087, 0, L::Right}, {1030, 0, L::Right},
    {1021, 0, L::Right},         {1029, 0, L::Right},         {1022, 0, L::Right}, {1005, 0, L::Full},
    {1023, 0, L::Full},          {1006, 0, L::Left},          {1024, 0, L::Left},  {1076, 0, L::Right},
    {1011, 0, L::Full},          {1033, 0, L::Full},          {1007, 0, L::Full},  {1027, 0, L::Full},
};

// The "Out of range" entry of a frequency list carries the stored position
// like any entry, and this mark.
constexpr int kOutOfRangeRole = Qt::UserRole + 1;

// The profile attribute of a channel field.
const char *A(ChannelColumn column)
{
    return ChannelFieldOf(column).attribute;
}

int Flag(const CDataItem &item, const char *attribute)
{
    return item.HasAttribute(QLatin1String(attribute)) ? item.GetAttributeValue(QLatin1String(attribute)).toInt()
                                                        : 0;
}

// The receive and transmit sides have labels of the same text; a screen
// reader tells them apart by the side's heading in front of each.
void NameSides(Ui::ChannelView &ui)
{
    const QString receive = ui.receiveHeading->text();
    for (QLabel *label : {ui.rxFrequencyLabel, ui.rxBandwidthLabel, ui.rxPowerLabel, ui.rxCodeLabel})
        label->setAccessibleName(receive + QStringLiteral(": ") + label->text());
    const QString transmit = ui.transmitHeading->text();
    for (QLabel *label : {ui.txFrequencyLabel, ui.txBandwidthLabel, ui.txPowerLabel, ui.txCodeLabel})
        label->setAccessibleName(transmit + QStringLiteral(": ") + label->text());
}

} // namespace

CChannelView::CChannelView(CProfileDocument &document, int position, QWidget *parent)
    : CBaseView(FormKind::Channel, document, position, kLayout, parent)
    , m_ui(std::make_unique<Ui::ChannelView>())
{
    m_ui->setupUi(Page());
    for (auto [side, receive, frequency] : {std::tuple{&m_rx, true, m_ui->rxFrequency},
                                            std::tuple{&m_tx, false, m_ui->txFrequency}}) {
        const ChannelSideFields fields = SideFields(receive ? ChannelSide::Receive : ChannelSide::Transmit);
        *side = {receive,
                 frequency,
                 FieldControl<QComboBox>(fields.bandwidth),
                 FieldControl<QComboBox>(fields.power),
                 FieldControl<QComboBox>(fields.code),
                 fields.frequency.attribute,
                 fields.bandwidth.attribute,
                 fields.power.attribute,
                 fields.code.attribute,
                 {}};
    }
    m_controlsReady = true;
    QPalette red = m_ui->rxPowerNote->palette();
    // A red dark enough to read on the white page.
    red.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    m_ui->rxPowerNote->setPalette(red);

    for (Side *side : {&m_rx, &m_tx}) {
        connect(side->frequency, &QComboBox::activated, this, [this, side](int index) { OnFrequencyChosen(*side, index); });
        connect(side->frequency, &CPopupComboBox::PopupAboutToShow, this, [this, side] { OnFrequencyPopup(*side); });
    }
    // Every list of a field writes its position; a receive list whose
    // transmit counterpart the model hides writes that one too.
    const ChannelSideFields rx = SideFields(ChannelSide::Receive);
    const ChannelSideFields tx = SideFields(ChannelSide::Transmit);
    const std::pair<const ChannelField *, const ChannelField *> lists[] = {
        {&rx.bandwidth, &tx.bandwidth}, {&rx.power, &tx.power}, {&rx.code, &tx.code}, {&tx.bandwidth, nullptr},
        {&tx.power, nullptr},           {&tx.code, nullptr},    {&ChannelFieldOf(ChannelColumn::Scramble), nullptr},
    };
    for (const auto &[field, copy] : lists) {
        QComboBox *list = FieldControl<QComboBox>(*field);
        QComboBox *copyList = copy ? FieldControl<QComboBox>(*copy) : nullptr;
        const char *attribute = field->attribute;
        const char *copyAttribute = copy ? copy->attribute : nullptr;
        connect(list, &QComboBox::activated, this,
                [=, this] { OnListChosen(list, attribute, copyList, copyAttribute); });
    }
    connect(m_ui->repeater, &QCheckBox::clicked, this, &CChannelView::OnRepeaterClicked);
    connect(m_ui->disable, &QCheckBox::clicked, this, &CChannelView::OnDisableClicked);
    // Talkaround scan has no column in a channel list; its box is the form's.
    for (auto [box, attribute] : {std::pair{FieldControl<QCheckBox>(ChannelFieldOf(ChannelColumn::AutoScan)),
                                            A(ChannelColumn::AutoScan)},
                                  std::pair{m_ui->talkaroundScan, "talkaround_scan"}})
        connect(box, &QCheckBox::clicked, this, [this, attribute](bool on) { Write(attribute, on); });
    m_ui->name->installEventFilter(this);
    // The code texts are longer than the lists are wide: the open list shows
    // them whole.
    for (QComboBox *list : {static_cast<QComboBox *>(m_ui->rxCode), static_cast<QComboBox *>(m_ui->txCode)})
        list->view()->setMinimumWidth(260);
}

CChannelView::~CChannelView() = default;

// ---- reading the profile ----

CDataItem CChannelView::Channel() const
{
    return Document().Channel(Position());
}

int CChannelView::Stored(const char *attribute) const
{
    return Flag(Channel(), attribute);
}

// The frequency table entry's class, or -1 when the position names none.
int CChannelView::FrequencyClass(int position, const char *attribute) const
{
    const CDataItem frequency = Document().Frequency(position);
    return frequency.IsEmpty() ? -1 : Flag(frequency, attribute);
}

bool CChannelView::Write(const char *attribute, const QVariant &value)
{
    return WriteAttribute(Channel(), QLatin1String(attribute), value);
}

void CChannelView::LoadRes()
{
    m_ui->name->setMaxLength(8);
    // The fields' captions come with the fields; the rest are the form's.
    for (const ChannelField &field : ChannelFieldTable())
        if (auto *label = qobject_cast<QLabel *>(Control(field.labelControl)))
            label->setText(LoadString(field.caption));
    const struct
    {
        QLabel *label;
        int id;
    } captions[] = {
        {m_ui->receiveHeading, Msg::GroupReceive},
        {m_ui->transmitHeading, Msg::GroupTransmit},
        {m_ui->rxPowerNote, Msg::HighPowerNotInPmr446},
        {m_ui->txPowerNote, Msg::HighPowerNotInPmr446},
        {m_ui->talkaroundNote, Msg::TalkaroundUsesReceive},
        {m_ui->talkaroundScanLabel, Msg::LabelDynamicTalkaroundScan},
    };
    for (const auto &caption : captions)
        caption.label->setText(LoadString(caption.id));
    NameSides(*m_ui);

    for (QComboBox *list : {m_ui->rxBandwidth, m_ui->txBandwidth})
        list->addItems(ChannelBandwidthEntries());
    for (QComboBox *list : {m_ui->rxPower, m_ui->txPower})
        list->addItems(ChannelPowerEntries());
    m_ui->scramble->addItems(ScrambleCodeEntries());
}

void CChannelView::AddComboListFreq(Side &side)
{
    side.frequency->clear();
    const CDataItem frequencies = Document().Element(QStringLiteral("frequencies"));
    const int count = frequencies.GetChildCount();
    side.listPosition.fill(-1, count);
    for (int position = 0; position < count; ++position) {
        CDataItem frequency;
        frequencies.GetChildByIndex(position, frequency);
        const quint32 hertz = frequency.GetAttributeValue(QStringLiteral("freq")).toUInt();
        if (!IsChannelFrequencyOffered(Document().Root(), hertz))
            continue;
        side.listPosition[position] = side.frequency->count();
        side.frequency->addItem(ChannelFrequencyEntry(position, hertz), position);
    }
}

void CChannelView::AddComboListDPLCode(QComboBox *list)
{
    list->clear();
    const int highest = Flag(Document().Element(QStringLiteral("limit")), "maxCodes");
    for (int code = 0; code <= highest; ++code)
        list->addItem(GetCodeText(code, Document().Root()));
}

void CChannelView::LoadData()
{
    ApplyVisibleSetting(QStringLiteral("Channel"));
    // Read afresh: what was greyed for the stored values before is open again.
    GreyAllButDisable(false);
    // The lists follow the frequency table and the customised codes, which
    // other forms change.
    AddComboListFreq(m_rx);
    AddComboListFreq(m_tx);
    AddComboListDPLCode(m_ui->rxCode);
    AddComboListDPLCode(m_ui->txCode);
    UpdateTitle();
    SetDefaultValue();
    SetEnableDisable(true);
    AdjustLayout();
}

void CChannelView::UpdateTitle()
{
    const QString name = Channel().GetAttributeValue(QLatin1String(A(ChannelColumn::Name))).toString();
    m_ui->name->setText(name);
    m_ui->title->setText(name + QString::asprintf(" (%d)", Position() + 1));
}

void CChannelView::SelectStoredFrequency(Side &side)
{
    RemoveOutOfRange(side.frequency);
    const int stored = Stored(side.frequencyAttribute);
    const int entry = stored >= 0 && stored < side.listPosition.size() ? side.listPosition[stored] : -1;
    if (entry >= 0) {
        side.frequency->setCurrentIndex(entry);
        return;
    }
    side.frequency->addItem(LoadString(Msg::ItemOutOfRange), stored);
    side.frequency->setItemData(side.frequency->count() - 1, true, kOutOfRangeRole);
    side.frequency->setCurrentIndex(side.frequency->count() - 1);
}

void CChannelView::SetRXandTXData()
{
    for (Side *side : {&m_rx, &m_tx}) {
        SelectStoredFrequency(*side);
        side->bandwidth->setCurrentIndex(Stored(side->bandwidthAttribute) ? 1 : 0);
        side->power->setCurrentIndex(Stored(side->powerAttribute) ? 1 : 0);
        const int code = Stored(side->codeAttribute);
        side->code->setCurrentIndex(code < side->code->count() ? code : -1);
    }
}

void CChannelView::SetDefaultValue()
{
    SetRXandTXData();
    m_ui->scramble->setCurrentIndex(Stored(A(ChannelColumn::Scramble)));
    const bool repeater = Stored(A(ChannelColumn::Repeater));
    m_ui->repeater->setChecked(repeater);
    ApplyTransmitColumn(repeater);
    m_ui->talkaroundNote->setVisible(!repeater && !m_ui->repeater->isHidden());
    m_ui->autoScan->setChecked(Stored(A(ChannelColumn::AutoScan)));
    m_ui->talkaroundScan->setChecked(Stored("talkaround_scan"));
    m_ui->disable->setChecked(Stored(A(ChannelColumn::Disabled)));
}

void CChannelView::SetEnableDisable(bool flag)
{
    const CDataItem &root = Document().Root();
    auto hide = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            if (QWidget *control = Control(id))
                control->hide();
    };
    if (!IsChannelFeatureOffered(root, ChannelFeature::Power))
        hide({1030, 1021, 1031, 1028});
    UpdateRepeaterAvailability();
    for (Side *side : {&m_rx, &m_tx}) {
        const int position = Stored(side->frequencyAttribute);
        const std::optional<ClassChoice> bandwidth = ChoiceOfClass(FrequencyClass(position, "bandwidth"));
        const std::optional<ClassChoice> power = ChoiceOfClass(FrequencyClass(position, "power_level"));
        if (bandwidth && !bandwidth->selectable)
            side->bandwidth->setEnabled(false);
        if (!side->power->isHidden() && power && !power->selectable)
            side->power->setEnabled(false);
    }
    if (!IsChannelFeatureOffered(root, ChannelFeature::Scramble))
        hide({1005, 1023});
    if (!IsChannelFeatureOffered(root, ChannelFeature::Repeater))
        hide({1006, 1024, 1076, 1011, 1033});
    if (!IsChannelFeatureOffered(root, ChannelFeature::AutoScan))
        hide({1007, 1027});
    if (!IsChannelFeatureOffered(root, ChannelFeature::TalkaroundScan))
        hide({1011, 1033});
    if (!Stored(A(ChannelColumn::Repeater))) {
        m_ui->talkaroundScanLabel->setEnabled(false);
        m_ui->talkaroundScan->setEnabled(false);
    }
    if (IsChannelFeatureOffered(root, ChannelFeature::DisableChannel)) {
        const bool disabled = Stored(A(ChannelColumn::Disabled));
        if (disabled && flag)
            GreyAllButDisable(true);
        const bool onlyEnabled = !disabled && GetEnabledChannelCount(Document().Root()) <= 1;
        m_ui->disable->setEnabled(!onlyEnabled);
    } else {
        hide({1010, 1032});
    }
}

void CChannelView::GreyAllButDisable(bool grey)
{
    for (const LayoutEntry &entry : kLayout)
        if (entry.role != LayoutEntry::Title && entry.id != 1032 && entry.id != 1010)
            if (QWidget *control = Control(entry.id))
                control->setEnabled(!grey);
}

void CChannelView::UpdateRepeaterAvailability()
{
    // A channel whose only transmit entry is its receive entry cannot work
    // through a repeater; a ticked box stays as it is.
    if (m_ui->repeater->isChecked())
        return;
    m_ui->repeater->setEnabled(!(Stored(m_rx.frequencyAttribute) == Stored(m_tx.frequencyAttribute)
                                 && m_tx.frequency->count() == 1));
}

void CChannelView::ApplyTransmitColumn(bool repeater)
{
    for (QWidget *control : {static_cast<QWidget *>(m_ui->txFrequency), static_cast<QWidget *>(m_ui->txCode),
                             static_cast<QWidget *>(m_ui->txFrequencyLabel), static_cast<QWidget *>(m_ui->txBandwidthLabel),
                             static_cast<QWidget *>(m_ui->txPowerLabel), static_cast<QWidget *>(m_ui->txCodeLabel)})
        control->setEnabled(repeater);
    const int position = Stored(m_tx.frequencyAttribute);
    const auto selectable = [this, position](const char *classAttribute) {
        const std::optional<ClassChoice> choice = ChoiceOfClass(FrequencyClass(position, classAttribute));
        return choice && choice->selectable;
    };
    m_ui->txBandwidth->setEnabled(repeater && selectable("bandwidth"));
    m_ui->txPower->setEnabled(repeater && selectable("power_level"));
}

void CChannelView::AdjustLayout()
{
    // Done once, on the designed places; the visible-setting page and the
    // model's limits have hidden what this model lacks.
    if (m_adjusted)
        return;
    m_adjusted = true;
    auto moveTo = [this](int id, int y) {
        QRect rect = DesignedRect(id);
        rect.moveTop(y);
        SetDesignedRect(id, rect);
    };
    if (m_ui->txPower->isHidden())
        for (auto [transmit, receive] : {std::pair{1026, 1004}, {1020, 1018}, {1029, 1008}, {1022, 1019}})
            moveTo(transmit, DesignedRect(receive).top());

    if (!m_ui->repeater->isHidden())
        return;
    // No repeater operation: one column, "Receive/Transmit", centred.
    m_ui->receiveHeading->setText(FormatText(LoadString(Msg::GroupReceive) + QStringLiteral("/%s"),
                                             {LoadString(Msg::GroupTransmit)}));
    m_ui->rxPowerLabel->setText(LoadString(Msg::LabelTransmitPower));
    NameSides(*m_ui);
    for (int id : {1113, 1115, 1025, 1017, 1026, 1020, 1087, 1030, 1021, 1029, 1022})
        if (QWidget *control = Control(id))
            control->hide();
    const int centre = DesignedRect(1058).center().x();
    auto shift = [this](std::initializer_list<int> ids, int dx) {
        for (int id : ids)
            SetDesignedRect(id, DesignedRect(id).translated(dx, 0));
    };
    const QRect scramble = DesignedRect(1005).united(DesignedRect(1023));
    shift({1009, 1085, 1007, 1027, 1005, 1023, 1010, 1032, 1011, 1033}, centre - scramble.center().x());
    shift({1008, 1019, 1086, 1031, 1028, 1004, 1018, 1003, 1016, 1111, 1114},
          centre - DesignedRect(1111).center().x());
    Write(A(ChannelColumn::Repeater), false);
    m_ui->repeater->setChecked(false);
}

// ---- frequencies ----

bool CChannelView::IsOutOfRange(const QComboBox *list, int index)
{
    return index >= 0 && list->itemData(index, kOutOfRangeRole).toBool();
}

void CChannelView::RemoveOutOfRange(QComboBox *list)
{
    if (IsOutOfRange(list, list->count() - 1))
        list->removeItem(list->count() - 1);
}

void CChannelView::ShowClass(QComboBox *list, int frequencyClass, bool available)
{
    // The one choice greyed; a selectable class's default open to change.
    if (const std::optional<ClassChoice> choice = ChoiceOfClass(frequencyClass)) {
        list->setEnabled(available && choice->selectable);
        list->setCurrentIndex(choice->choice);
    }
}

bool CChannelView::SetFrequency(Side &side, int position)
{
    const bool available = side.receive || m_ui->repeater->isChecked();
    // The lists show the class's choice, whatever the rule writes: a refused
    // write reads the form back from the profile.
    const int bandwidthClass = FrequencyClass(position, "bandwidth");
    const int powerClass = FrequencyClass(position, "power_level");
    const auto shown = [&side](const char *attribute) {
        return attribute == side.bandwidthAttribute ? side.bandwidth->currentIndex()
               : attribute == side.powerAttribute   ? side.power->currentIndex()
                                                    : -1;
    };
    const bool stored = ApplyChannelFrequency(
        Document().Root(), side.receive ? ChannelSide::Receive : ChannelSide::Transmit, position, shown,
        [this, &side, bandwidthClass, powerClass, available](const QString &attribute, const QVariant &value) {
            if (attribute == QLatin1String(side.bandwidthAttribute))
                ShowClass(side.bandwidth, bandwidthClass, available);
            else if (attribute == QLatin1String(side.powerAttribute))
                ShowClass(side.power, powerClass, available);
            return Write(attribute.toLatin1().constData(), value);
        });
    if (stored) {
        ShowClass(side.bandwidth, bandwidthClass, available);
        ShowClass(side.power, powerClass, available);
    }
    return stored;
}

bool CChannelView::SetRxFrequency(int position)
{
    // One column: the transmit side follows the receive side.
    if (m_tx.frequency->isHidden() && !SetTxFrequency(position))
        return false;
    return SetFrequency(m_rx, position);
}

bool CChannelView::SetTxFrequency(int position)
{
    return SetFrequency(m_tx, position);
}

void CChannelView::SwitchToTalkaroundIfSame()
{
    const int rx = Stored(m_rx.frequencyAttribute);
    const int tx = Stored(m_tx.frequencyAttribute);
    auto listed = [](const Side &side, int position) {
        return position >= 0 && position < side.listPosition.size() && side.listPosition[position] >= 0;
    };
    if (SharesEntryWithRepeater(rx, tx, Stored(A(ChannelColumn::Repeater))) && listed(m_rx, rx) && listed(m_tx, tx)) {
        m_ui->repeater->setChecked(false);
        ApplyRepeater(false);
    }
    UpdateRepeaterAvailability();
}

bool CChannelView::MoveTransmitToNextEntry()
{
    QComboBox *list = m_tx.frequency;
    RemoveOutOfRange(list);
    if (list->count() == 0)
        return true;
    const int next = NextEntry(list->currentIndex(), list->count());
    list->setCurrentIndex(next);
    return SetTxFrequency(list->itemData(next).toInt());
}

void CChannelView::OnFrequencyChosen(Side &side, int index)
{
    // One choice is one step to undo, whatever it writes with it.
    const CProfileDocument::Step step(Document(), QString());
    if (index < 0 || IsOutOfRange(side.frequency, index))
        return;
    int position = side.frequency->itemData(index).toInt();
    if (position == Stored(side.frequencyAttribute))
        return;
    RemoveOutOfRange(side.frequency);
    const bool repeaterWorking = !m_ui->repeater->isHidden() && m_ui->repeater->isChecked();
    if (m_tx.frequency->count() < 2) {
        if (side.receive ? SetRxFrequency(position) : SetTxFrequency(position))
            SwitchToTalkaroundIfSame();
        return;
    }
    const int other = Stored(side.receive ? m_tx.frequencyAttribute : m_rx.frequencyAttribute);
    if (side.receive) {
        if (!SetRxFrequency(position))
            return;
        if (repeaterWorking && position == other) {
            Document().Prompt().Tell(Msg::TransmitIndexSameAsReceive);
            MoveTransmitToNextEntry();
        }
        return;
    }
    if (repeaterWorking && position == other) {
        Document().Prompt().Tell(Msg::TransmitIndexSameAsReceive);
        const int next = NextEntry(index, side.frequency->count());
        side.frequency->setCurrentIndex(next);
        position = side.frequency->itemData(next).toInt();
    }
    SetTxFrequency(position);
}

void CChannelView::OnFrequencyPopup(Side &side)
{
    // One choice is one step to undo, whatever it writes with it.
    const CProfileDocument::Step step(Document(), QString());
    // A placeholder is replaced by a real frequency before the list opens.
    QComboBox *list = side.frequency;
    if (!IsOutOfRange(list, list->currentIndex()))
        return;
    RemoveOutOfRange(list);
    if (list->count() == 0) {
        SelectStoredFrequency(side);
        return;
    }
    const int other = Stored(side.receive ? m_tx.frequencyAttribute : m_rx.frequencyAttribute);
    const int index = list->itemData(0).toInt() == other && list->count() > 1 ? 1 : 0;
    list->setCurrentIndex(index);
    const int position = list->itemData(index).toInt();
    if (side.receive ? SetRxFrequency(position) : SetTxFrequency(position))
        SwitchToTalkaroundIfSame();
}

// ---- the other lists and boxes ----

void CChannelView::OnListChosen(QComboBox *list, const char *attribute, QComboBox *hiddenCopy,
                                const char *copyAttribute)
{
    // One choice is one step to undo, whatever it writes with it.
    const CProfileDocument::Step step(Document(), QString());
    const int choice = list->currentIndex();
    if (!Write(attribute, choice))
        return;
    // A transmit list that the model does not show follows its receive list.
    if (hiddenCopy && hiddenCopy->isHidden()) {
        hiddenCopy->setCurrentIndex(choice);
        Write(copyAttribute, choice);
    }
}

void CChannelView::OnRepeaterClicked(bool repeater)
{
    // One choice is one step to undo, whatever it writes with it.
    const CProfileDocument::Step step(Document(), QString());
    ApplyRepeater(repeater);
}

void CChannelView::ApplyRepeater(bool repeater)
{
    m_ui->talkaroundNote->setVisible(!repeater && !m_ui->repeater->isHidden());
    if (!Write(A(ChannelColumn::Repeater), repeater))
        return;
    if (!m_ui->repeater->isHidden() && m_ui->repeater->isChecked()
        && SharesEntryWithRepeater(Stored(m_rx.frequencyAttribute), Stored(m_tx.frequencyAttribute), true)
        && !MoveTransmitToNextEntry())
        return;
    m_ui->talkaroundScanLabel->setEnabled(repeater);
    m_ui->talkaroundScan->setEnabled(repeater);
    ApplyTransmitColumn(repeater);
}

void CChannelView::OnDisableClicked(bool disabled)
{
    // A stored change comes back as the document's change, which reads the
    // channel afresh: greyed while disabled, open again when enabled.
    if (!Document().SetChannelDisabled(Position(), disabled).Succeeded())
        ReadBack();
}

// ---- the name ----

bool CChannelView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_controlsReady && watched == m_ui->name && event->type() == QEvent::FocusOut) {
        // Leaving for another control of this form stores the name now;
        // leaving the form stores it when the form is committed.
        const QWidget *next = QApplication::focusWidget();
        if (next && next != m_ui->name && isAncestorOf(next))
            CommitName();
    }
    return CBaseView::eventFilter(watched, event);
}

bool CChannelView::CommitData()
{
    return CommitName();
}

bool CChannelView::CommitName()
{
    const QString stored = Channel().GetAttributeValue(QLatin1String(A(ChannelColumn::Name))).toString();
    const QString typed = m_ui->name->text();
    if (typed == stored)
        return true;
    const QString trimmed = typed.trimmed();
    if (!trimmed.isEmpty() && Document().RenameChannel(Position(), trimmed).Succeeded()) {
        UpdateTitle();
        return true;
    }
    m_ui->name->setText(stored);
    RequestRefocus(m_ui->name);
    return false;
}

void CChannelView::OnEditFocusRequest(int message, int argument)
{
    Q_UNUSED(argument);
    if (message != RefocusRequest && message != RenameRequest)
        return;
    m_ui->name->setFocus();
    m_ui->name->selectAll();
}
