/*
 * Edits the profile's general settings: a password pair, four text fields, six choice lists and
 * five check boxes. Lists and boxes write to the profile as soon as the user picks, and a refused
 * value puts the stored choices back. Text fields are only marked pending while typed; they are
 * written when the focus moves to another control of the form, or by CommitData. The password pair
 * is written only when both fields agree, its checks run after a focus change has finished, and
 * m_passwordCheck with the refocus fields keeps a message or refocus from starting another check.
 */
#include "views/GeneralSettingView.h"
#include "model/DataItem.h"
#include "model/FormAttributes.h"
#include "model/GeneralSettings.h"
#include "model/ProfileDocument.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserPrompt.h"
#include "ui_GeneralSettingView.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

using L = LayoutEntry;
// The layout the base view arranges the page by: the first entry carries the Title mark, one
// further entry the Heading mark, and all are L::Full.
constexpr LayoutEntry kLayout[] = {
    {1048, L::Title, L::Full}, {1050, 0, L::Full}, {1059, 0, L::Full}, {1051, 0, L::Full},
    {1002, 0, L::Full},        {1052, 0, L::Full}, {1003, 0, L::Full}, {1054, 0, L::Full},
    {1004, 0, L::Full},        {1058, 0, L::Full}, {1061, 0, L::Full}, {1053, 0, L::Full},
    {1037, 0, L::Full},        {1055, 0, L::Full}, {1039, 0, L::Full}, {1057, 0, L::Full},
    {1041, 0, L::Full},        {1024, 0, L::Full}, {1040, 0, L::Full}, {1056, 0, L::Full},
    {1060, 0, L::Full},        {1062, 0, L::Full}, {1005, 0, L::Full}, {1066, 0, L::Full},
    {1006, 0, L::Full},        {1064, 0, L::Full}, {1063, 0, L::Full}, {1065, 0, L::Full},
    {1038, 0, L::Full},        {1016, 0, L::Full}, {1026, 0, L::Full}, {1018, 0, L::Full},
    {1028, 0, L::Full},        {1049, L::Heading, L::Full}, {1019, 0, L::Full}, {1029, 0, L::Full},
};

// The digit class of the numeric filter.
constexpr int kDecimalDigits = 2;

// Selects a position, or none when the choice lies outside the list: with six items, 6 or -1
// leaves the list showing nothing.
void Select(QComboBox *list, int choice)
{
    list->setCurrentIndex(choice >= 0 && choice < list->count() ? choice : -1);
}

} // namespace

CGeneralSettingView::CGeneralSettingView(CProfileDocument &document, int position, QWidget *parent)
    : CBaseView(FormKind::GeneralSettings, document, position, kLayout, parent)
    , m_ui(std::make_unique<Ui::GeneralSettingView>())
{
    m_ui->setupUi(Page());
    // Each entry ties a field to its attribute of the setting element, whether it holds a number,
    // the message for a refused value and its pending flag; an entry's place gives its refocus
    // code, counted from FirstTextField.
    m_texts = {
        {m_ui->powerUpText, "powerupString", false, Msg::PowerUpTextCharacters, false},
        {m_ui->stationId, "stationID", false, Msg::StationIdCharacters, false},
        {m_ui->hangTime, "rep_hangtime", true, Msg::HangTimeRange, false},
        {m_ui->lowBatteryTime, "low_battery_tx", true, Msg::LowBatteryTimeRange, false},
    };
    // Only what the user types or chooses: textEdited, activated and
    // clicked, never the values LoadData puts in.
    for (TextField &text : m_texts) {
        QLineEdit *field = text.field;
        // Typing marks the profile modified and the field pending at once; the value is written
        // when the focus moves on within the form or when CommitData runs.
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            TextField *typed = TextFieldOf(field);
            if (!m_loaded || !typed)
                return;
            Document().SetModifiedFlag(true);
            if (typed->number)
                FilterNumericInput(field, false, kDecimalDigits);
            typed->pending = true;
        });
    }
    for (QLineEdit *field : {m_ui->password, m_ui->confirmation}) {
        // The pair has its own handler, and the filter refuses pastes into it and checks the pair
        // when the focus leaves either field.
        connect(field, &QLineEdit::textEdited, this, [this, field] { OnPasswordTyped(field); });
        field->installEventFilter(this);
    }

    const auto chosen = [this](QComboBox *list, const char *attribute) {
        // These lists store the chosen position itself as the attribute value.
        connect(list, &QComboBox::activated, this, [this, attribute](int choice) { Store("setting", attribute, choice); });
    };
    chosen(m_ui->repeaterIdMode, "rep_id_mode");
    chosen(m_ui->batteryAlert, "onbatt_alert");
    chosen(m_ui->reverseBurst, "reverseBurst");
    chosen(m_ui->batteryType, "batteryType");
    connect(m_ui->timeoutTimer, &QComboBox::activated, this,
            [this](int choice) { Store("setting", "timeoutTimer", TimeoutTimerSeconds(choice)); });
    connect(m_ui->backlight, &QComboBox::activated, this, &CGeneralSettingView::OnBacklightChosen);

    const struct
    {
        QCheckBox *box;
        const char *element;
        const char *attribute;
    } boxes[] = {
        {m_ui->disableLeds, "setting", "disableLED"},
        {m_ui->disableFactoryReset, "setting", "disableRestoreFactoryDefault"},
        {m_ui->programmingMode, "limit", "programming_mode_enabled"},
        {m_ui->disableBatterySave, "setting", "disableBatterySave"},
        {m_ui->courtesyBeep, "setting", "courtesy_over"},
    };
    // Each box stores its checked state; the programming-mode box writes to the limit element, the
    // others to setting.
    for (const auto &box : boxes)
        connect(box.box, &QCheckBox::clicked, this,
                [this, element = box.element, attribute = box.attribute](bool on) { Store(element, attribute, on); });
}

CGeneralSettingView::~CGeneralSettingView() = default;

// ---- captions and values ----

std::array<std::pair<QComboBox *, GeneralSetting>, 6> CGeneralSettingView::Lists() const
{
    // Each list paired with the setting whose choices it offers; LoadRes fills them and
    // ShowChoices selects in them through the same six pairs.
    return {{{m_ui->repeaterIdMode, GeneralSetting::RepeaterIdMode},
             {m_ui->backlight, GeneralSetting::Backlight},
             {m_ui->batteryAlert, GeneralSetting::BatteryAlert},
             {m_ui->timeoutTimer, GeneralSetting::TimeoutTimer},
             {m_ui->reverseBurst, GeneralSetting::ReverseBurst},
             {m_ui->batteryType, GeneralSetting::BatteryType}}};
}

void CGeneralSettingView::LoadRes()
{
    const struct
    {
        QLabel *label;
        int caption;
    } captions[] = {
        {m_ui->title, Msg::TitleGeneralSettings},
        {m_ui->passwordLabel, Msg::LabelCodeplugPassword},
        {m_ui->confirmationLabel, Msg::LabelConfirmPassword},
        {m_ui->powerUpTextLabel, Msg::LabelPowerUpText},
        {m_ui->stationIdLabel, Msg::LabelRepeaterStationId},
        {m_ui->repeaterIdModeLabel, Msg::LabelRepeaterIdMode},
        {m_ui->disableLedsLabel, Msg::LabelDisableAllLeds},
        {m_ui->disableFactoryResetLabel, Msg::LabelDisableFactoryReset},
        {m_ui->programmingModeLabel, Msg::LabelEnableProgrammingMode},
        {m_ui->disableBatterySaveLabel, Msg::LabelDisableBatterySave},
        {m_ui->backlightLabel, Msg::LabelBacklightSec},
        {m_ui->hangTimeLabel, Msg::LabelTxHangtimeSec},
        {m_ui->lowBatteryTimeLabel, Msg::LabelTxLowBatteryMin},
        {m_ui->batteryAlertLabel, Msg::LabelBatteryAlertTone},
        {m_ui->courtesyBeepLabel, Msg::LabelCourtesyOverBeep},
        {m_ui->timeoutTimerLabel, Msg::LabelTimeoutTimerSec},
        {m_ui->reverseBurstLabel, Msg::LabelPlReverseBurst},
        {m_ui->batteryHeading, Msg::GroupAlternateBattery},
        {m_ui->batteryTypeLabel, Msg::LabelAlternateBattery},
    };
    for (const auto &caption : captions)
        caption.label->setText(LoadString(caption.caption));

    // Typing stops at these lengths: four characters for each password field, eight for the
    // power-up text, nine for the station ID, two and three for the two times.
    m_ui->password->setMaxLength(4);
    m_ui->confirmation->setMaxLength(4);
    m_ui->powerUpText->setMaxLength(8);
    m_ui->stationId->setMaxLength(9);
    m_ui->hangTime->setMaxLength(2);
    m_ui->lowBatteryTime->setMaxLength(3);

    for (const auto &[list, setting] : Lists()) {
        // Cleared first, so a repeated call does not append the choices again.
        list->clear();
        list->addItems(GeneralSettingChoices(setting));
    }
}

void CGeneralSettingView::LoadData()
{
    // While false, the text and password handlers and the focus-out check do nothing, so nothing
    // is written before the profile's values are shown.
    m_loaded = false;
    // The rows are decided afresh on every read: a profile read from a radio
    // may offer what the one before did not.
    for (const LayoutEntry &entry : kLayout)
        if (QWidget *control = Control(entry.id))
            control->show();
    // Every row is shown first, then the profile's offers hide some and ApplyVisibleSetting runs;
    // ShowValues fills only the text and password fields still shown.
    ApplyRowRules();
    ApplyVisibleSetting(QStringLiteral("Settings"));
    ShowValues();
    // The fields now hold the stored values: nothing is pending and no pair check is armed until
    // the user types.
    m_passwordPending = false;
    m_confirmationPending = false;
    for (TextField &text : m_texts)
        text.pending = false;
    m_passwordCheck = false;
    m_loaded = true;
}

void CGeneralSettingView::ApplyRowRules()
{
    const CDataItem &root = Document().Root();
    for (const GeneralSettingRow &row : GeneralSettingRows()) {
        if (IsGeneralSettingOffered(root, row.setting))
            continue;
        for (int id : {row.label, row.field})
            if (QWidget *control = Control(id))
                control->hide();
    }
}

void CGeneralSettingView::ShowValues()
{
    const CDataItem setting = Document().Element(QStringLiteral("setting"));
    // The password goes into both fields only when both are visible, so the pair starts out equal.
    if (!m_ui->password->isHidden() && !m_ui->confirmation->isHidden()) {
        const QString password = AttributeText(setting, "password");
        m_ui->password->setText(password);
        m_ui->confirmation->setText(password);
    }
    for (const TextField &text : m_texts)
        if (!text.field->isHidden())
            text.field->setText(text.number ? QString::asprintf("%d", AttributeNumber(setting, text.attribute))
                                            : AttributeText(setting, text.attribute));
    ShowChoices();
}

void CGeneralSettingView::ShowChoices()
{
    const CDataItem setting = Document().Element(QStringLiteral("setting"));
    const CDataItem limit = Document().Element(QStringLiteral("limit"));
    for (const auto &[list, choices] : Lists())
        Select(list, GeneralSettingChoice(Document().Root(), choices));
    m_ui->disableLeds->setChecked(AttributeNumber(setting, "disableLED"));
    m_ui->disableFactoryReset->setChecked(AttributeNumber(setting, "disableRestoreFactoryDefault"));
    m_ui->programmingMode->setChecked(AttributeNumber(limit, "programming_mode_enabled"));
    m_ui->disableBatterySave->setChecked(AttributeNumber(setting, "disableBatterySave"));
    m_ui->courtesyBeep->setChecked(AttributeNumber(setting, "courtesy_over"));
}

// ---- lists and boxes ----

bool CGeneralSettingView::Store(const char *element, const char *attribute, int value)
{
    // Whatever keeps a choice out is "Invalid Value."; only the lists and
    // boxes go back to the profile, so that an entry still being typed into
    // a text field stays.
    WriteOptions options;
    options.refusalMessage = Msg::InvalidInputValue;
    const bool stored =
        StoreAttribute(Document().Element(QLatin1String(element)), QLatin1String(attribute), value, options)
            .Succeeded();
    // A refused value is undone by reading all lists and boxes back from the profile; the text
    // fields keep their typed entries.
    if (!stored)
        ShowChoices();
    return stored;
}

void CGeneralSettingView::OnBacklightChosen(int choice)
{
    // The flag first, then the time; a refused flag writes no time, so the
    // two never disagree.
    const BacklightValues values = BacklightValuesOf(choice);
    // Two writes for one list; with the flag refused, Store has already put the shown choice back.
    if (Store("setting", "backlight_enabled", values.enabled))
        Store("setting", "backlight_timeout", values.timeout);
}

// ---- the text fields ----

CGeneralSettingView::TextField *CGeneralSettingView::TextFieldOf(const QObject *watched)
{
    for (TextField &text : m_texts)
        if (text.field == watched)
            return &text;
    return nullptr;
}

bool CGeneralSettingView::StoreText(TextField &text)
{
    // A numeric field stores the number LeadingNumber reads from its text, a text field the text
    // as typed.
    const QVariant value = text.number ? QVariant(LeadingNumber(text.field->text())) : QVariant(text.field->text());
    WriteOptions options;
    options.refusalMessage = text.message;
    const CDataItem setting = Document().Element(QStringLiteral("setting"));
    if (!StoreAttribute(setting, QLatin1String(text.attribute), value, options).Succeeded())
        return false;
    text.pending = false;
    // What the profile keeps: the rule script drops blanks around a text,
    // and a number shows without leading zeros.
    const QString stored = text.number ? QString::asprintf("%d", AttributeNumber(setting, text.attribute))
                                       : AttributeText(setting, text.attribute);
    // Rewritten only when the stored form differs: a hang time stored as 5 after 05 was typed
    // shows 5.
    if (text.field->text() != stored)
        text.field->setText(stored);
    return true;
}

// The refocus code is FirstTextField plus the entry's place in m_texts: the hang time, third
// entry, gets FirstTextField + 2, which FieldOf turns back into the field.
void CGeneralSettingView::RefuseText(TextField &text)
{
    // The rejected entry stays, still pending, for the user to correct.
    Refocus(FirstTextField + int(&text - m_texts.data()));
}

bool CGeneralSettingView::CommitTexts()
{
    // Written in m_texts order; the first refusal stops the loop, leaving later fields pending,
    // and returns false so the form stays.
    for (TextField &text : m_texts) {
        if (!text.pending)
            continue;
        if (!StoreText(text)) {
            RefuseText(text);
            return false;
        }
    }
    return true;
}

bool CGeneralSettingView::CommitData()
{
    // The password pair first; then the other fields, so that a typed
    // power-up text is not left behind when the password was typed too.
    if ((m_passwordPending || m_confirmationPending) && !CommitPasswords())
        return false;
    return CommitTexts();
}

// ---- the password pair ----

void CGeneralSettingView::OnPasswordTyped(QLineEdit *field)
{
    // Typed text is filtered like a number, marks the profile modified and the field pending, and
    // arms the check on leaving.
    if (!m_loaded)
        return;
    FilterNumericInput(field, false, kDecimalDigits);
    Document().SetModifiedFlag(true);
    (field == m_ui->password ? m_passwordPending : m_confirmationPending) = true;
    m_passwordCheck = true;
}

// Runs once the focus has moved, posted from eventFilter; next is the widget that has it, or null
// if that widget is gone.
void CGeneralSettingView::CheckPasswordsOnLeaving(bool confirmation, const QWidget *next)
{
    // A message about the pair is being shown, or was and the focus is on
    // its way back.
    if (!m_passwordCheck)
        return;
    QLineEdit *own = confirmation ? m_ui->confirmation : m_ui->password;
    QLineEdit *other = confirmation ? m_ui->password : m_ui->confirmation;
    const QString typed = own->text();
    const QString repeated = other->text();
    if (typed.isEmpty() && repeated.isEmpty()) {
        WritePassword(QString());
        return;
    }
    if (IsUnfinishedPassword(typed)) {
        TellAboutPasswords(Msg::EnterFourDigits, confirmation ? ConfirmationField : PasswordField, false);
        return;
    }
    // Example: four digits in the password, an empty confirmation and Tab to it gives no message;
    // leaving the password for any other control with a differing confirmation filled in empties
    // both and refocuses the password.
    if (typed != repeated) {
        // On the way to the other field, the user is about to type it there.
        if (next != other && !repeated.isEmpty())
            TellAboutPasswords(Msg::PasswordsDiffer, PasswordField, true);
        return;
    }
    // Equal texts are written only if the field being left was typed into since the last write.
    if (confirmation ? m_confirmationPending : m_passwordPending)
        WritePassword(typed);
}

bool CGeneralSettingView::CommitPasswords()
{
    const QString password = m_ui->password->text();
    const QString confirmation = m_ui->confirmation->text();
    if (password.isEmpty() && confirmation.isEmpty())
        return WritePassword(QString());
    // The password is checked before the confirmation, so at most one message comes up.
    if (IsUnfinishedPassword(password)) {
        TellAboutPasswords(Msg::EnterFourDigits, PasswordField, false);
        return false;
    }
    if (IsUnfinishedPassword(confirmation)) {
        TellAboutPasswords(Msg::EnterFourDigits, ConfirmationField, false);
        return false;
    }
    if (password != confirmation) {
        TellAboutPasswords(Msg::PasswordsDiffer, PasswordField, true);
        return false;
    }
    return WritePassword(password);
}

bool CGeneralSettingView::WritePassword(const QString &password)
{
    // The refusal's message comes up during the write: no check of the pair
    // may run meanwhile.
    m_passwordCheck = false;
    WriteOptions options;
    options.refusalMessage = Msg::InvalidValue;
    const bool stored = StoreAttribute(Document().Element(QStringLiteral("setting")), QStringLiteral("password"),
                                       password, options)
                            .Succeeded();
    if (stored) {
        m_passwordPending = false;
        m_confirmationPending = false;
        m_passwordCheck = true;
        return true;
    }
    // Message 0 shows nothing further; both fields are emptied and the password field gets the
    // focus back.
    TellAboutPasswords(0, PasswordField, true);
    return false;
}

// Disarms the pair's check first, since the message box and the refocus both move the focus and
// would otherwise start another check; OnEditFocusRequest arms it again.
void CGeneralSettingView::TellAboutPasswords(int message, int refocus, bool emptyBoth)
{
    m_passwordCheck = false;
    if (message != 0)
        Document().Prompt().Tell(message);
    if (emptyBoth) {
        m_ui->password->clear();
        m_ui->confirmation->clear();
    }
    Refocus(refocus);
}

bool CGeneralSettingView::RefusesPaste(QObject *watched, QEvent *event) const
{
    if (watched != m_ui->password && watched != m_ui->confirmation)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection on X11.
        return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
    // The context menu, with its paste entry, and any drag and drop are refused outright.
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// ---- focus ----

void CGeneralSettingView::Refocus(int code)
{
    // The code is kept for OnEditFocusRequest to act on, and m_refocusing tells eventFilter that
    // focus reaching this field is the refocus, not the user's move.
    m_refocusCode = code;
    m_refocusing = FieldOf(code);
    RequestRefocus(m_refocusing);
}

QLineEdit *CGeneralSettingView::FieldOf(int code) const
{
    if (code == PasswordField)
        return m_ui->password;
    if (code == ConfirmationField)
        return m_ui->confirmation;
    const int index = code - FirstTextField;
    return index >= 0 && index < int(m_texts.size()) ? m_texts[size_t(index)].field : nullptr;
}

void CGeneralSettingView::OnEditFocusRequest(int message, int argument)
{
    CBaseView::OnEditFocusRequest(message, argument);
    if (message != RefocusRequest)
        return;
    m_refocusing = nullptr;
    QLineEdit *field = FieldOf(m_refocusCode);
    // Returning to a password field arms the pair's check again.
    if (m_refocusCode == PasswordField || m_refocusCode == ConfirmationField)
        m_passwordCheck = true;
    m_refocusCode = None;
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

bool CGeneralSettingView::eventFilter(QObject *watched, QEvent *event)
{
    if (RefusesPaste(watched, event))
        return true;
    if (event->type() == QEvent::FocusOut && m_loaded) {
        // Written only when the focus stays on the form: leaving the form
        // (for the tree, another window) leaves the entry to CommitData. The
        // write waits until the focus change has completed: a message shown
        // in the middle of it would take the focus from both fields.
        QWidget *next = QApplication::focusWidget();
        // Example: Tab from the power-up text to a list of the form counts; a click on the
        // navigation tree or into another window does not.
        const bool staysOnForm = next && next != watched && (next == this || isAncestorOf(next));
        // Focus arriving at the field being refocused after a message starts no write and no
        // check.
        if (staysOnForm && next != m_refocusing) {
            if (TextField *text = TextFieldOf(watched); text && text->pending) {
                QLineEdit *field = text->field;
                // After the focus change, the entry is looked up again and must still be pending,
                // since a commit may have written it in between.
                QTimer::singleShot(0, this, [this, field] {
                    TextField *left = TextFieldOf(field);
                    if (left && left->pending && !StoreText(*left))
                        RefuseText(*left);
                });
            } else if ((watched == m_ui->password || watched == m_ui->confirmation) && m_passwordCheck) {
                const bool confirmation = watched == m_ui->confirmation;
                // Held as a QPointer, so a widget destroyed before the posted call runs arrives as
                // null.
                QPointer<QWidget> to(next);
                QTimer::singleShot(0, this, [this, confirmation, to] { CheckPasswordsOnLeaving(confirmation, to); });
            }
        }
    }
    return CBaseView::eventFilter(watched, event);
}
