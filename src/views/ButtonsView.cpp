#include "views/ButtonsView.h"
#include "model/ButtonFunctions.h"
#include "model/DataItem.h"
#include "model/ProfileDocument.h"
#include "model/ProfileQueries.h"
#include "settings/AppContext.h"
#include "settings/ConfigStore.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/UserPrompt.h"
#include "ui_ButtonsView.h"

#include <QEvent>
#include <QHash>
#include <QPainter>

namespace {

using L = LayoutEntry;
constexpr LayoutEntry kLayout[] = {
    {1075, L::Title, L::Full}, {1054, 0, L::Full}, {1038, 0, L::Full}, {1058, 0, L::Full},
    {1004, L::Title, L::Full}, {1009, 0, L::Full}, {1001, 0, L::Full}, {1010, 0, L::Full},
    {1002, 0, L::Full},        {1011, 0, L::Full}, {1003, 0, L::Full}, {1012, 0, L::Full},
    {1005, 0, L::Full},        {1013, 0, L::Full}, {1006, 0, L::Full}, {1041, 0, L::Full},
    {1016, 0, L::Full},        {1017, 0, L::Full}, {1014, 0, L::Full}, {1007, 0, L::Full},
    {1015, 0, L::Full},        {1008, 0, L::Full}, {1029, 0, L::Full}, {1030, 0, L::Full},
};

int IdOf(const QWidget *control)
{
    return control->property(CBaseView::kIdProperty).toInt();
}

LayoutItem *ItemOf(std::vector<LayoutItem> &items, const QWidget *control)
{
    const int id = IdOf(control);
    for (LayoutItem &item : items)
        if (item.id == id && item.role != LayoutEntry::EndOfRun)
            return &item;
    return nullptr;
}

// The installation's radio pictures, decoded once for every form: they are
// the same for the life of the program, and decoding one costs more than the
// rest of the form.
QImage RadioPicture(const QString &path)
{
    static QHash<QString, QImage> decoded;
    if (const auto found = decoded.constFind(path); found != decoded.cend())
        return *found;
    QImage picture;
    if (!picture.load(path))
        return {};
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    decoded.insert(path, picture);
    return picture;
}

} // namespace

CButtonsView::CButtonsView(CProfileDocument &document, int position, QWidget *parent)
    : CBaseView(FormKind::Buttons, document, position, kLayout, parent)
    , m_ui(std::make_unique<Ui::ButtonsView>())
{
    m_ui->setupUi(Page());
    m_pictureFrame = m_ui->picture;
    // The picture is drawn, not a control; a screen reader still learns what
    // it shows.
    m_pictureFrame->setAccessibleName(tr("Radio picture"));
    m_pictureFrame->setAccessibleDescription(
        tr("The radio seen from the side and the front, showing where each programmable button sits."));
    // Each row's place in the design is beside one button's list.
    m_rows = {{
        {ButtonCode::Scramble, m_ui->scrambleLabel, m_ui->scramble, m_ui->side1},
        {ButtonCode::CallTone, m_ui->callToneLabel, m_ui->callTone, m_ui->side2},
        {ButtonCode::Preset1, m_ui->preset1Label, m_ui->preset1, m_ui->buttonA},
        {ButtonCode::Preset2, m_ui->preset2Label, m_ui->preset2, m_ui->buttonB},
    }};
    const auto &attributes = ButtonAttributes();
    m_buttons = {{
        {m_ui->side1, attributes[0], true},
        {m_ui->side2, attributes[1], true},
        {m_ui->buttonA, attributes[2], false},
        {m_ui->buttonB, attributes[3], false},
        {m_ui->buttonC, attributes[4], false},
    }};
    for (Button &button : m_buttons)
        connect(button.list, &QComboBox::activated, this, [this, &button] { OnButtonChosen(button); });
    connect(m_ui->scramble, &QComboBox::activated, this, &CButtonsView::OnScrambleModeChosen);
    connect(m_ui->callTone, &QComboBox::activated, this, &CButtonsView::OnCallToneChosen);
    connect(m_ui->keypadLock, &QCheckBox::clicked, this, &CButtonsView::OnKeypadLockClicked);
    for (QComboBox *list : {m_ui->preset1, m_ui->preset2})
        connect(list, &QComboBox::activated, this, [this, list](int index) { OnPresetChosen(list, index); });
    connect(m_ui->buttonReset, &QPushButton::clicked, this, &CButtonsView::OnButtonReset);
}

CButtonsView::~CButtonsView() = default;

// ---- reading the profile ----

CDataItem CButtonsView::Setting() const
{
    return Document().Element(QStringLiteral("setting"));
}

CDataItem CButtonsView::Limit() const
{
    return Document().Element(QStringLiteral("limit"));
}

CDataItem CButtonsView::Preset(int index) const
{
    CDataItem preset;
    Setting().GetChildByIndex(index, preset);
    return preset;
}

int CButtonsView::SettingValue(const char *attribute) const
{
    return Setting().GetAttributeValue(QLatin1String(attribute)).toInt();
}

void CButtonsView::LoadRes()
{
    const struct
    {
        QWidget *control;
        int id;
    } captions[] = {
        {m_ui->title, Msg::TitleButtons},
        {m_ui->keypadLockLabel, Msg::LabelKeypadLock},
        {m_ui->featureHeading, Msg::GroupFeature},
        {m_ui->side1Label, Msg::LabelSideButton1},
        {m_ui->side2Label, Msg::LabelSideButton2},
        {m_ui->buttonALabel, Msg::LabelButtonA},
        {m_ui->buttonBLabel, Msg::LabelButtonB},
        {m_ui->buttonCLabel, Msg::LabelButtonC},
        {m_ui->scrambleLabel, Msg::LabelScrambleButton},
        {m_ui->callToneLabel, Msg::LabelCallTone},
        {m_ui->preset1Label, Msg::LabelPreset1Channel},
        {m_ui->preset2Label, Msg::LabelPreset2Channel},
        {m_ui->buttonReset, Msg::ButtonReset},
    };
    for (const auto &caption : captions)
        caption.control->setProperty("text", LoadString(caption.id));
    m_ui->scramble->addItems(ScrambleModeEntries());
    m_ui->callTone->addItems(CallToneEntries(0));
}

void CButtonsView::LoadData()
{
    const CDataItem limit = Limit();
    m_maxCallTones = limit.GetAttributeValue(QStringLiteral("max_call_tones")).toInt();
    // The lists and the picture are read once; the profile's values as often
    // as it changes.
    if (!m_listsLoaded)
        LoadButtonLists();

    for (Button &button : m_buttons) {
        button.list->clear();
        button.list->addItems(ButtonListEntries(m_features, limit, button.side));
    }
    AddPreComboList(m_ui->preset1);
    AddPreComboList(m_ui->preset2);
    ApplyVisibleSetting(QStringLiteral("Buttons"));
    RefreshButtons();
    SetPreComboSel(m_ui->preset1, 0);
    SetPreComboSel(m_ui->preset2, 1);

    m_ui->keypadLock->setChecked(SettingValue("keypadLock") != 0);
    if (limit.GetAttributeValue(QStringLiteral("disable_keypad_lock_feature")).toBool()) {
        m_ui->keypadLockLabel->hide();
        m_ui->keypadLock->hide();
    }
    m_ui->scramble->setCurrentIndex(SettingValue("disableSelectableScramble") ? 1 : 0);

    m_ui->callTone->clear();
    m_ui->callTone->addItems(CallToneEntries(m_maxCallTones));
    SelectCallTone();

    CDataItem factory;
    Document().Root().GetChildByName(QStringLiteral("factory_setting"), factory);
    m_defaults = ButtonDefaults(factory.GetAttributeValue(QStringLiteral("model")).toString());
}

void CButtonsView::LoadButtonLists()
{
    m_listsLoaded = true;
    CSettingDocuments &settings = CAppContext::Instance().Settings();
    if (!settings.ButtonList()) {
        Document().Prompt().Tell(Msg::ReinstallCps);
        return;
    }
    try {
        const bool display = IsDisplayModel(Document().Root());
        m_features = LoadButtonFeatureLists(display);
        const QString file = settings.GetButtonPicture(display);
        if (file.isEmpty())
            return;
        m_picture = RadioPicture(GetInstallPath() + QStringLiteral("/lib/") + file);
        if (m_picture.isNull())
            Document().Prompt().Tell(Msg::ReinstallCps);
    } catch (const CTarnCPSException &) {
        m_picture = QImage();
        Document().Prompt().Tell(Msg::ReinstallCps);
    }
}

int CButtonsView::FeatureCode(const QString &name, bool side) const
{
    int code = FindFeatureCode(name, m_features.common);
    if (side)
        return code;
    if (code < 0)
        code = FindFeatureCode(name, m_features.model);
    if (code < 0)
        code = FindFeatureCode(name, m_features.preset);
    return code;
}

// ---- the buttons ----

void CButtonsView::ShowButtonValue(Button &button)
{
    try {
        CDataItem setting = Setting();
        const QString attribute = QLatin1String(button.attribute);
        QStringList entries;
        for (int i = 0; i < button.list->count(); ++i)
            entries << button.list->itemText(i);
        const int code = setting.GetAttributeValue(attribute).toInt();
        const ShownButtonEntry shown = ButtonEntryFor(code, entries, m_features);
        // A code the list cannot show becomes "no function": put right in the
        // profile without marking it changed, as the radio takes an unknown
        // code as no function anyway. A damaged ButtonList.stv may list no
        // function of code 0 either, and then the button shows nothing.
        if (code != ButtonCode::NoFunction && (shown.fallback || shown.entry < 0))
            setting.SetAttributeValue(attribute, ButtonCode::NoFunction);
        button.list->setCurrentIndex(shown.entry);
    } catch (CTarnCPSException &error) {
        error.AddCatchTrace("CButtonsView::ShowButtonValue", __LINE__);
        Document().Prompt().Tell(error.Trace());
    }
}

void CButtonsView::UpdateFeatureRow(Button &button)
{
    if (button.list->isHidden())
        return;
    const int code = FeatureCode(button.list->currentText(), false);
    FeatureRow *row = nullptr;
    for (FeatureRow &candidate : m_rows)
        if (candidate.code == code) {
            row = &candidate;
            break;
        }
    if (row && button.row == row)
        return;
    if (button.row) {
        button.row->label->hide();
        button.row->field->hide();
        button.row = nullptr;
    }
    if (row) {
        // A row stands beside one button at a time.
        for (Button &other : m_buttons)
            if (other.row == row)
                other.row = nullptr;
        row->label->show();
        row->field->show();
        button.row = row;
    }
    CollapseAndLayOut();
}

void CButtonsView::RefreshButtons()
{
    for (Button &button : m_buttons)
        ShowButtonValue(button);
    for (Button &button : m_buttons)
        UpdateFeatureRow(button);
}

void CButtonsView::PlaceControls(std::vector<LayoutItem> &items)
{
    // The rows follow their buttons wherever the layout put those: a row that
    // a button shows stands right of its list, the others where the design
    // has them beside their own button.
    for (const FeatureRow &row : m_rows) {
        QComboBox *anchor = row.home;
        bool beside = false;
        for (const Button &button : m_buttons)
            if (button.row == &row) {
                anchor = button.list;
                beside = true;
            }
        LayoutItem *list = ItemOf(items, anchor);
        LayoutItem *label = ItemOf(items, row.label);
        LayoutItem *field = ItemOf(items, row.field);
        if (!list || !label || !field || list->hidden)
            continue;
        const QRect at = list->rect;
        if (beside) {
            label->rect.moveTo(at.x() + at.width(), at.y() + 2);
            field->rect.moveTo(at.x() + at.width() + label->rect.width() + 10, at.y());
        } else {
            const QPoint origin = DesignedRect(IdOf(anchor)).topLeft();
            label->rect.moveTo(at.topLeft() + DesignedRect(label->id).topLeft() - origin);
            field->rect.moveTo(at.topLeft() + DesignedRect(field->id).topLeft() - origin);
        }
    }
}

void CButtonsView::OnButtonChosen(Button &button)
{
    const int code = FeatureCode(button.list->currentText(), button.side);
    if (!button.side && code < 0) {
        Document().Prompt().Tell(Msg::ReinstallCps);
        return;
    }
    if (!SetDataValue(button.attribute, code, Msg::FeatureOnTwoButtons))
        ShowButtonValue(button);
    UpdateFeatureRow(button);
}

bool CButtonsView::SetDataValue(const char *attribute, int value, int refusalMessage)
{
    WriteOptions options;
    options.evenIfUnchanged = true;
    options.refusalMessage = refusalMessage;
    return StoreAttribute(Setting(), QLatin1String(attribute), value, options).Succeeded();
}

// ---- the options ----

void CButtonsView::OnScrambleModeChosen(int index)
{
    if (!SetDataValue("disableSelectableScramble", index, Msg::InvalidInputValue))
        m_ui->scramble->setCurrentIndex(-1);
}

void CButtonsView::SelectCallTone()
{
    const int stored = SettingValue("callTone");
    m_ui->callTone->setCurrentIndex(stored >= 0 && stored < m_ui->callTone->count() ? stored : -1);
}

void CButtonsView::OnCallToneChosen(int index)
{
    if (!SetDataValue("callTone", index, Msg::InvalidInputValue))
        SelectCallTone();
}

void CButtonsView::OnKeypadLockClicked(bool locked)
{
    if (!SetDataValue("keypadLock", locked ? 1 : 0, Msg::InvalidInputValue))
        m_ui->keypadLock->setChecked(SettingValue("keypadLock") != 0);
}

// ---- the preset channels ----

void CButtonsView::AddPreComboList(QComboBox *list)
{
    list->clear();
    list->addItems(PresetChannelEntries(Document().Root()));
}

int CButtonsView::ListIndexToChannel(int index, const QComboBox *list) const
{
    // The lists hold names only: the first channel of the name is meant.
    const QString text = list->itemText(index);
    const int count = SettingValue("numberChannels");
    for (int position = 0; position < count; ++position) {
        const CDataItem channel = Document().Channel(position);
        if (channel.IsEmpty())
            break;
        if (channel.GetAttributeValue(QStringLiteral("name")).toString() == text)
            return position;
    }
    return 0;
}

int CButtonsView::ChannelToListIndex(int channel, const QComboBox *list) const
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return PresetChannelEntry(Document().Root(), channel, entries);
}

void CButtonsView::SetPreComboSel(QComboBox *list, int index)
{
    list->setCurrentIndex(ChannelToListIndex(Preset(index).GetAttributeValue(QStringLiteral("channel")).toInt(), list));
}

bool CButtonsView::SetPreButtonValue(int index, int channel, int refusalMessage)
{
    WriteOptions options;
    options.evenIfUnchanged = true;
    options.refusalMessage = refusalMessage;
    return StoreAttribute(Preset(index), QStringLiteral("channel"), channel, options).Succeeded();
}

void CButtonsView::OnPresetChosen(QComboBox *list, int index)
{
    const int preset = list == m_ui->preset1 ? 0 : 1;
    if (!SetPreButtonValue(preset, ListIndexToChannel(index, list), Msg::ChannelNotSelectable))
        SetPreComboSel(list, preset);
}

// ---- Button Reset ----

bool CButtonsView::AreButtonsAtDefaults() const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (SettingValue(m_buttons[i].attribute) != m_defaults[i])
            return false;
    return true;
}

void CButtonsView::OnButtonReset()
{
    ShowHelpPage(IdOf(m_ui->buttonReset));
    if (Document().Prompt().Ask(Msg::ConfirmResetButtons, MB_YESNO | MB_ICONQUESTION) == IDYES)
        ResetButtons();
}

void CButtonsView::ResetButtons()
{
    // One step for the dealer, however many settings it puts back.
    const CProfileDocument::Step step(Document(), tr("Button Reset"));
    if (!AreButtonsAtDefaults()) {
        // Cleared first: no default can meet its function still on another
        // button.
        for (Button &button : m_buttons)
            SetDataValue(button.attribute, ButtonCode::NoFunction);
        RefreshButtons();
        for (size_t i = 0; i < m_buttons.size(); ++i)
            SetDataValue(m_buttons[i].attribute, m_defaults[i]);
        RefreshButtons();
    }
    if (SettingValue("callTone") != 0) {
        SetDataValue("callTone", 0);
        m_ui->callTone->setCurrentIndex(0);
    }
    if (SettingValue("disableSelectableScramble") != 0) {
        SetDataValue("disableSelectableScramble", 0);
        m_ui->scramble->setCurrentIndex(0);
    }
    SetPreButtonValue(0, ListIndexToChannel(0, m_ui->preset1));
    m_ui->preset1->setCurrentIndex(0);
    const int second = GetEnabledChannelCount(Document().Root()) > 1 ? 1 : 0;
    SetPreButtonValue(1, ListIndexToChannel(second, m_ui->preset2));
    m_ui->preset2->setCurrentIndex(second);
}

// ---- the picture ----

bool CButtonsView::eventFilter(QObject *watched, QEvent *event)
{
    // Drawn before the frame draws its border over it.
    if (watched == m_pictureFrame && m_pictureFrame && event->type() == QEvent::Paint && !m_picture.isNull()) {
        // Scaled again only when the frame's size changes.
        if (m_scaled.size() != m_pictureFrame->size())
            m_scaled = m_picture.scaled(m_pictureFrame->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(m_pictureFrame);
        painter.drawImage(0, 0, m_scaled);
    }
    return CBaseView::eventFilter(watched, event);
}
