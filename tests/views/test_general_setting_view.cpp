// The general settings form driven as a dealer drives it, on a display
// model, a rotary model and the repeater, with the installed rule script
// deciding each write.

#include "settings/MessageIds.h"
#include "support/FormFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <set>

using namespace FormTest;

namespace {

// Tests the general settings form on a display, a rotary and a repeater profile. Each case opens a
// profile, shows the form, and drives its controls with simulated mouse, key, clipboard and
// input-method events. It then checks which rows are shown, what the document stores, which
// messages appear and where the focus ends. The fixture helpers act by control identifier:
// OpenWith and Open load an edited profile, Enter, Choose and MoveOnTo act as the user, and
// ExpectRefocused checks the state after a refusal. Every test opens a document before calling
// ShowSettings, and table cases reopen for each row so no row sees another's edits.
const char *const kRepeater = "ZR4400 UHF 4CH Repeater (ZUR50470)";

// The fields of the form by identifier.
constexpr int kPassword = 1059;
constexpr int kConfirmation = 1002;
constexpr int kPowerUpText = 1003;
constexpr int kStationId = 1004;
constexpr int kIdMode = 1061;
constexpr int kDisableLeds = 1037;
constexpr int kFactoryReset = 1039;
constexpr int kProgrammingMode = 1041;
constexpr int kBatterySave = 1040;
constexpr int kBacklight = 1060;
constexpr int kHangTime = 1005;
constexpr int kLowBattery = 1006;
constexpr int kBatteryAlert = 1063;
constexpr int kCourtesyBeep = 1038;
constexpr int kTimeoutTimer = 1026;
constexpr int kReverseBurst = 1028;
constexpr int kBatteryType = 1029;
// Unlike the fields above, this heading has no entry in kLabelOf, so ShownFields never reports it
// and the tests check it on its own.
constexpr int kBatteryHeading = 1049;

// The label before each field.
const std::pair<int, int> kLabelOf[] = {
    {kPassword, 1050},    {kConfirmation, 1051}, {kPowerUpText, 1052},  {kStationId, 1054},   {kIdMode, 1058},
    {kDisableLeds, 1053}, {kFactoryReset, 1055}, {kProgrammingMode, 1057}, {kBatterySave, 1024},
    {kBacklight, 1056},   {kHangTime, 1062},     {kLowBattery, 1066},   {kBatteryAlert, 1064}, {kCourtesyBeep, 1065},
    {kTimeoutTimer, 1016}, {kReverseBurst, 1018}, {kBatteryType, 1019},
};

// Adds to FormFixture the lookups and user actions used on the general settings form; they read
// form and doc, so each test opens a document and shows the form before calling them.
class GeneralSettingTest : public FormFixture
{
protected:
    void ShowSettings() { Show(FormKind::GeneralSettings); }

    // Open with the edits of a table row.
    void OpenWith(const char *model, const std::vector<Edit> &edits)
    {
        QString text;
        ASSERT_TRUE(LoadTextFile(Template(model), text)) << model;
        for (const Edit &e : edits)
            text = WithAttribute(text, QLatin1String(e.attribute), QLatin1String(e.value), e.occurrence);
        // The counter gives each edited copy a new file name, so a later case never writes over a
        // file an earlier case opened.
        const QString path = WriteFile(dir.filePath(QStringLiteral("edited%1.ra9").arg(++files)), text.toUtf8());
        // On failure the messages shown so far are printed, so the test output says why the
        // document was refused.
        ASSERT_TRUE(doc.Open(path)) << qPrintable(Shown().join(QLatin1Char('\n')));
    }

    QLineEdit *Field(int id) const { return Control<QLineEdit>(id); }
    QComboBox *List(int id) const { return Control<QComboBox>(id); }
    QCheckBox *Box(int id) const { return Control<QCheckBox>(id); }
    // isHidden answers only whether the control itself was hidden, so the result does not depend
    // on whether the form window is on screen.
    bool Shows(int id) const { return !form->Control(id)->isHidden(); }
    QString Limit(const char *attribute) const
    {
        // Reads from the document's limit element, where settings such as the programming mode are
        // kept rather than in the general setting.
        return Xml::Attribute(doc.Element(QStringLiteral("limit")).Node(), attribute);
    }

    std::set<int> ShownFields() const
    {
        std::set<int> shown;
        for (const auto &[field, label] : kLabelOf) {
            // EXPECT rather than ASSERT, so every field whose label is shown or hidden differently
            // from it is reported, not just the first.
            EXPECT_EQ(Shows(field), Shows(label)) << "label and field of " << field;
            if (Shows(field))
                shown.insert(field);
        }
        return shown;
    }

    // Chooses an entry as a user does (the list's activation).
    void Choose(int id, const QString &text)
    {
        QComboBox *list = List(id);
        const int index = list->findText(text);
        // In a helper, a failing ASSERT returns from the helper only; the test is marked failed
        // but goes on.
        ASSERT_GE(index, 0) << qPrintable(text);
        // setCurrentIndex alone does not emit activated, which is the signal Qt emits for a user's
        // choice, so the test emits it to make the form react as it would to a user.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    // Clicks into the field and replaces its text: typed, pasted, or
    // deleted when the text is empty. Characters a key press cannot carry
    // come as an input method's text.
    void Enter(int id, const QString &text, bool paste = false)
    {
        QLineEdit *field = Field(id);
        QTest::mouseClick(field, Qt::LeftButton);
        Settle(); // what leaving the field before does, before the typing starts
        // The focus must be in the field, or the keys below would go elsewhere and the case would
        // test nothing.
        ASSERT_EQ(QApplication::focusWidget(), field);
        // Selects everything first, so the typed, pasted or deleted text replaces the whole entry
        // instead of adding to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Delete);
        } else if (paste) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else if (std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; })) {
            QTest::keyClicks(field, text);
        } else {
            QInputMethodEvent event;
            event.setCommitString(text);
            QApplication::sendEvent(field, &event);
        }
    }

    // The focus moves on to another control of the form.
    void MoveOnTo(int id)
    {
        // TabFocusReason makes the focus change look like tabbing to the form, which is what
        // triggers the writing of the field being left.
        form->Control(id)->setFocus(Qt::TabFocusReason);
        Settle();
    }

    // The re-focus request has put the focus back, the entry kept and all
    // of it selected for the user to correct.
    void ExpectRefocused(int id, const QString &entry)
    {
        EXPECT_EQ(QApplication::focusWidget(), form->Control(id));
        EXPECT_EQ(Field(id)->text(), entry);
        // The selected text equalling the entry means the whole entry is selected, not just part
        // of it.
        EXPECT_EQ(Field(id)->selectedText(), entry);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// What the form shows

TEST_F(GeneralSettingTest, EachModelShowsTheRowsItOffers)
{
    // The rows every model shows unless a case takes some away.
    const std::set<int> common = {kPassword,     kConfirmation,  kDisableLeds,  kFactoryReset,
                                  kProgrammingMode, kBacklight, kTimeoutTimer, kBatteryType};
    auto with = [&common](std::initializer_list<int> more) {
        std::set<int> fields = common;
        fields.insert(more);
        return fields;
    };
    // Takes the set by value and returns a reduced copy, so common is never changed.
    auto without = [](std::set<int> fields, std::initializer_list<int> less) {
        for (int id : less)
            fields.erase(id);
        return fields;
    };
    const struct
    {
        const char *name;
        const char *model;
        std::vector<Edit> edits;
        std::set<int> fields;
    } cases[] = {
        // The power-up text is for the display; the repeater settings only
        // where the profile has them, whatever the visible-setting page says.
        {"display", kDisplay, {}, with({kPowerUpText, kBatterySave, kReverseBurst})},
        // No reverse burst in its limits.
        {"rotary", kRotary, {}, with({kBatterySave})},
        // No battery save in its limits.
        {"repeater", kRepeater, {},
         with({kStationId, kIdMode, kHangTime, kLowBattery, kBatteryAlert, kCourtesyBeep, kReverseBurst})},
        {"display with every limit set", kDisplay,
         {{"disable_time_out_timer", 0, "1"}, {"factory_reset_disable", 0, "1"}, {"enable_reverse_burst", 0, "0"},
          {"disable_battery_save_feature", 0, "1"}, {"disable_busy_led_mode", 0, "1"}},
         without(with({kPowerUpText}), {kTimeoutTimer, kFactoryReset, kDisableLeds})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenWith(c.model, c.edits);
        ShowSettings();
        EXPECT_EQ(ShownFields(), c.fields);
        // These two controls are not in kLabelOf and are expected on every model.
        EXPECT_TRUE(Shows(1048) && Shows(kBatteryHeading));
        // An empty list means no control of the shown form lacks an accessible name.
        EXPECT_EQ(form->ControlsWithoutAccessibleName(), QStringList());
    }
}

TEST_F(GeneralSettingTest, RowsBelowAMissingRowMoveUp)
{
    Open(kDisplay);
    ShowSettings();
    // Positions are measured first with the reverse burst row present, then the profile is
    // reopened without it.
    const QRect burst = form->GetCtrlRect(kReverseBurst);
    const int heading = form->GetCtrlRect(kBatteryHeading).top();
    const int battery = form->GetCtrlRect(kBatteryType).top();

    Open(kDisplay, {{"enable_reverse_burst", 0, "0"}});
    ShowSettings();
    EXPECT_EQ(form->GetCtrlRect(kBatteryHeading).top(), burst.top());
    // Every row below moves up by the gap between the burst row and the heading. For example, with
    // the burst row at 200 and the heading at 230, the battery type row at 260 moves to 230.
    EXPECT_EQ(form->GetCtrlRect(kBatteryType).top(), battery - (heading - burst.top()));
    // The time-out timer row above is expected one such step above the vacated position, 170 in
    // the example.
    EXPECT_EQ(form->GetCtrlRect(kTimeoutTimer).top(), burst.top() - (heading - burst.top()));
}

TEST_F(GeneralSettingTest, TheStoredValuesAreShown)
{
    Open(kRepeater, {{"password", 0, "4711"},
                     {"stationID", 0, "KB1XYZ"},
                     {"rep_id_mode", 0, "3"},
                     {"disableLED", 0, "1"},
                     {"programming_mode_enabled", 0, "1"},
                     {"backlight_enabled", 0, "1"},
                     {"backlight_timeout", 0, "10"},
                     {"rep_hangtime", 0, "7"},
                     {"low_battery_tx", 0, "200"},
                     {"onbatt_alert", 0, "4"},
                     {"courtesy_over", 0, "0"},
                     {"timeoutTimer", 0, "120"},
                     {"reverseBurst", 0, "1"},
                     {"batteryType", 0, "0"}});
    ShowSettings();
    EXPECT_EQ(Field(kPassword)->text(), "4711");
    EXPECT_EQ(Field(kConfirmation)->text(), "4711");
    // text holds the stored digits while displayText does not show them, which is how the masking
    // is checked.
    EXPECT_FALSE(Field(kPassword)->displayText().contains(QLatin1String("4711"))) << "masked";
    EXPECT_FALSE(Field(kConfirmation)->displayText().contains(QLatin1String("4711"))) << "masked";
    EXPECT_EQ(Field(kStationId)->text(), "KB1XYZ");
    EXPECT_EQ(List(kIdMode)->currentText(), LoadString(Msg::ItemStationIdAfterConversation));
    EXPECT_TRUE(Box(kDisableLeds)->isChecked());
    EXPECT_FALSE(Box(kFactoryReset)->isChecked());
    EXPECT_TRUE(Box(kProgrammingMode)->isChecked());
    EXPECT_EQ(List(kBacklight)->currentText(), "10");
    EXPECT_EQ(Field(kHangTime)->text(), "7");
    EXPECT_EQ(Field(kLowBattery)->text(), "200");
    // The stored 4 is shown as 60 min; the choice test below stores 3 for 45 min.
    EXPECT_EQ(List(kBatteryAlert)->currentText(), "60 min");
    EXPECT_FALSE(Box(kCourtesyBeep)->isChecked());
    EXPECT_EQ(List(kTimeoutTimer)->currentText(), "120");
    EXPECT_EQ(List(kReverseBurst)->currentText(), "240");
    EXPECT_EQ(List(kBatteryType)->currentText(), "Alkaline");
    // Only filling the form from the profile must not mark the document modified.
    EXPECT_FALSE(doc.IsModified());

    // A backlight switched off shows "OFF" whatever time it keeps.
    Open(kDisplay, {{"backlight_enabled", 0, "0"}, {"backlight_timeout", 0, "10"}});
    ShowSettings();
    EXPECT_EQ(List(kBacklight)->currentText(), "OFF");
    // WELCOME is what the display template already holds; the text-field cases expect it to stay
    // after a refused entry.
    EXPECT_EQ(Field(kPowerUpText)->text(), "WELCOME");
}

// ---------------------------------------------------------------------------
// Lists and boxes

TEST_F(GeneralSettingTest, EachChoiceIsStoredAsTheRadioKeepsIt)
{
    // One choice may write several attributes, as the backlight list writes both its switch and
    // its time.
    struct Stored
    {
        const char *attribute;
        const char *value;
    };
    const struct
    {
        const char *model;
        int list;
        const char *choice;
        std::vector<Stored> stored;
    } cases[] = {
        {kDisplay, kTimeoutTimer, "180", {{"timeoutTimer", "180"}}},
        {kDisplay, kBacklight, "OFF", {{"backlight_enabled", "0"}, {"backlight_timeout", "0"}}},
        {kRotary, kBacklight, "10", {{"backlight_enabled", "1"}, {"backlight_timeout", "10"}}},
        {kDisplay, kReverseBurst, "240", {{"reverseBurst", "1"}}},
        {kDisplay, kBatteryType, "Alkaline", {{"batteryType", "0"}}},
        {kRepeater, kIdMode, "30 min", {{"rep_id_mode", "2"}}},
        {kRepeater, kBatteryAlert, "45 min", {{"onbatt_alert", "3"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        Open(c.model);
        ShowSettings();
        Choose(c.list, QLatin1String(c.choice));
        for (const Stored &s : c.stored)
            EXPECT_EQ(Setting(s.attribute), QLatin1String(s.value)) << s.attribute;
        EXPECT_TRUE(doc.IsModified());
    }

    // The boxes; the programming mode lives in the limits.
    Open(kRepeater);
    ShowSettings();
    for (int id : {kDisableLeds, kFactoryReset, kProgrammingMode, kCourtesyBeep})
        QTest::mouseClick(Box(id), Qt::LeftButton, {}, QPoint(5, Box(id)->height() / 2));
    EXPECT_EQ(Setting("disableLED"), "1");
    // The factory-reset box writes disableRestoreFactoryDefault, and the programming-mode box
    // writes to the limits rather than the setting.
    EXPECT_EQ(Setting("disableRestoreFactoryDefault"), "1");
    EXPECT_EQ(Limit("programming_mode_enabled"), "1");
    EXPECT_EQ(Setting("courtesy_over"), "0");
}

TEST_F(GeneralSettingTest, ARefusedChoiceSaysInvalidValueAndKeepsWhatIsBeingTyped)
{
    // A rule script that refuses 180 s of time-out, with a message of its own.
    const QString installation = InstallationCopy();
    // Annotating the attribute with SetVal makes the named rule-script function decide every write
    // of timeoutTimer.
    Patch(installation + QStringLiteral("/profiletemplate/DataProfile.xsd"),
          QStringLiteral("<xs:attribute name=\"timeoutTimer\" type=\"u8\" use=\"required\"/>"),
          QStringLiteral("<xs:attribute name=\"timeoutTimer\" type=\"u8\" use=\"required\">"
                         "<xs:annotation><xs:appinfo><ccps:SchemaExtension SetVal=\"SetTimeout\"/></xs:appinfo>"
                         "</xs:annotation></xs:attribute>"));
    QFile script(installation + QStringLiteral("/profiletemplate/DataProfile.js"));
    ASSERT_TRUE(script.open(QIODevice::Append));
    // The appended function refuses any whole number above 120 and otherwise writes the value and
    // returns DONE.
    script.write("\nfunction SetTimeout(setting, attribute, value, message, confirm, style)\n{\n"
                 "    if (WholeNumber(value) > 120)\n"
                 "        return Refuse(message, MSG_INVALID_VALUE);\n"
                 "    setting.setAttribute(attribute.nodeName, WholeNumber(value));\n"
                 "    return DONE;\n}\n");
    script.close();
    Install(installation);
    Open(kDisplay);
    ShowSettings();

    // Text is left pending in another field first, to check that a refused choice does not lose
    // it.
    Enter(kPowerUpText, QStringLiteral("HI"));
    Choose(kTimeoutTimer, QStringLiteral("180"));
    EXPECT_EQ(Shown(), Texts({Msg::InvalidInputValue})) << "the form's message, not the rule script's";
    // After the refusal the setting keeps 60 and the list shows 60 again.
    EXPECT_EQ(Setting("timeoutTimer"), "60");
    EXPECT_EQ(List(kTimeoutTimer)->currentText(), "60");
    EXPECT_EQ(Field(kPowerUpText)->text(), "HI");

    // 120 is not above the script's limit, so it is written with no message.
    Choose(kTimeoutTimer, QStringLiteral("120"));
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(Setting("timeoutTimer"), "120");
    // The commit then writes the power-up text that was still pending.
    EXPECT_TRUE(form->CommitData());
    EXPECT_EQ(Setting("powerupString"), "HI");
}

// ---------------------------------------------------------------------------
// The text fields

TEST_F(GeneralSettingTest, ATextFieldIsWrittenWhenTheFocusMovesOnWithinTheForm)
{
    // Each row types into one field, moves the focus to the backlight list, and checks the stored
    // value, the field's text, the message and where the focus is.
    const struct
    {
        const char *model;
        int field;
        const char *attribute;
        const char *entry; // typed (or pasted)
        bool paste;
        const char *shown; // in the field afterwards
        const char *stored;
        int message; // 0 for none
    } cases[] = {
        {kDisplay, kPowerUpText, "powerupString", "HELLO 1", false, "HELLO 1", "HELLO 1", 0},
        {kDisplay, kPowerUpText, "powerupString", " OK ", false, "OK", "OK", 0},
        {kDisplay, kPowerUpText, "powerupString", "", false, "", "", 0},
        {kDisplay, kPowerUpText, "powerupString", "hello", false, "hello", "WELCOME", Msg::PowerUpTextCharacters},
        {kDisplay, kPowerUpText, "powerupString", "\u00c9T\u00c9", false, "\u00c9T\u00c9", "WELCOME",
         Msg::PowerUpTextCharacters}, // Latin-1, but not on the display
        {kDisplay, kPowerUpText, "powerupString", "CH\u20ac", false, "CH\u20ac", "WELCOME",
         Msg::PowerUpTextCharacters}, // beyond Latin-1
        {kDisplay, kPowerUpText, "powerupString", "GOOD DAY TO YOU", true, "GOOD DAY", "GOOD DAY", 0},
        {kDisplay, kPowerUpText, "powerupString", "a~b", true, "a~b", "WELCOME", Msg::PowerUpTextCharacters},
        {kRepeater, kStationId, "stationID", "KB1XYZ", false, "KB1XYZ", "KB1XYZ", 0},
        {kRepeater, kStationId, "stationID", "KB-1", false, "KB-1", "", Msg::StationIdCharacters},
        {kRepeater, kStationId, "stationID", "ST\u00d8RE", true, "ST\u00d8RE", "", Msg::StationIdCharacters},
        {kRepeater, kHangTime, "rep_hangtime", "50", false, "50", "50", 0},
        {kRepeater, kHangTime, "rep_hangtime", "51", false, "51", "3", Msg::HangTimeRange},
        {kRepeater, kHangTime, "rep_hangtime", "", false, "0", "0", 0},
        {kRepeater, kLowBattery, "low_battery_tx", "1x2", false, "12", "12", 0}, // only digits go in
        {kRepeater, kLowBattery, "low_battery_tx", "007", false, "7", "7", 0},
        {kRepeater, kLowBattery, "low_battery_tx", "256", false, "256", "10", Msg::LowBatteryTimeRange},
    };
    for (const auto &c : cases) {
        const QString entry = QString::fromUtf8(c.entry);
        SCOPED_TRACE(qPrintable(entry));
        Open(c.model);
        ShowSettings();
        Enter(c.field, entry, c.paste);
        EXPECT_TRUE(doc.IsModified()) << "typing marks the document at once";
        MoveOnTo(kBacklight);
        EXPECT_EQ(Setting(c.attribute), QString::fromUtf8(c.stored));
        // A refused entry is not written; the focus goes back to the field with the entry kept.
        if (c.message) {
            EXPECT_EQ(Shown(), Texts({c.message}));
            ExpectRefocused(c.field, QString::fromUtf8(c.shown));
            // Still pending: leaving again says so again.
            MoveOnTo(kBacklight);
            EXPECT_EQ(Shown(), Texts({c.message}));
            ExpectRefocused(c.field, QString::fromUtf8(c.shown));
        } else {
            // An accepted entry lets the focus stay where it was moved.
            EXPECT_EQ(Shown(), QStringList());
            EXPECT_EQ(Field(c.field)->text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(QApplication::focusWidget(), form->Control(kBacklight));
        }
    }
}

TEST_F(GeneralSettingTest, LeavingTheFormLeavesTheEntriesToTheCommitInTheirOrder)
{
    Open(kRepeater);
    ShowSettings();
    // Each typed, then the focus out to the tree and back.
    for (auto [id, entry] : {std::pair{kStationId, "ABC"}, {kLowBattery, "300"}, {kHangTime, "99"}}) {
        Enter(id, QLatin1String(entry));
        outside->setFocus();
        Settle();
    }
    EXPECT_EQ(Shown(), QStringList()) << "nothing said on the way out";
    // The hang time still holds 3 here, showing the typed 99 was not written on the way out.
    EXPECT_EQ(Setting("rep_hangtime"), "3");

    // Hang time before low-battery time: the first refusal stops the commit.
    EXPECT_FALSE(form->CommitData());
    Settle();
    EXPECT_EQ(Shown(), Texts({Msg::HangTimeRange}));
    ExpectRefocused(kHangTime, QStringLiteral("99"));
    EXPECT_EQ(Setting("stationID"), "ABC");
    EXPECT_EQ(Setting("low_battery_tx"), "10");

    Enter(kHangTime, QStringLiteral("20"));
    outside->setFocus();
    Settle();
    // With the hang time fixed, the second commit stops at the low-battery time of 300 instead.
    EXPECT_FALSE(form->CommitData());
    Settle();
    EXPECT_EQ(Shown(), Texts({Msg::LowBatteryTimeRange}));
    ExpectRefocused(kLowBattery, QStringLiteral("300"));
    EXPECT_EQ(Setting("rep_hangtime"), "20");

    Enter(kLowBattery, QStringLiteral("30"));
    outside->setFocus();
    Settle();
    // With all three valid, the commit succeeds and writes the last one.
    EXPECT_TRUE(form->CommitData());
    EXPECT_EQ(Setting("low_battery_tx"), "30");
    EXPECT_EQ(Shown(), QStringList());
}

// ---------------------------------------------------------------------------
// The password pair

namespace {

// One step of a dealer's entry: type into a field (clicking into it and
// replacing what it holds), move the focus on, or commit.
struct Step
{
    // A Leave step with target 0 moves the focus out of the form instead of onto a control.
    enum Kind { Type, Leave, Commit } kind;
    int target = 0; // the field typed into or the control the focus goes to (0: out of the form)
    const char *text = "";
    bool committed = true; // what the commit answers
};
Step Type(int field, const char *text) { return {Step::Type, field, text}; }
Step Leave(int to) { return {Step::Leave, to}; }
// Only a Commit step uses committed; Type and Leave keep the default true.
Step Commit(bool committed) { return {Step::Commit, 0, "", committed}; }

// Equal to Step's default target, so a Leave step with kOut goes out of the form.
constexpr int kOut = 0;

} // namespace

TEST_F(GeneralSettingTest, ThePasswordPairIsWrittenOnceBothHoldTheSameFourDigits)
{
    const struct
    {
        const char *name;
        const char *stored; // the profile's password before
        std::vector<Step> steps;
        std::vector<int> messages;
        const char *password; // stored afterwards
        const char *fields;   // both fields afterwards, "password/confirmation"
        int focus;            // where the focus ends (kOut: outside the form)
    } cases[] = {
        {"two digits, then another field", "",
         {Type(kPassword, "12"), Leave(kBacklight)}, {Msg::EnterFourDigits}, "", "12/", kPassword},
        {"two digits, then the confirmation", "",
         {Type(kPassword, "12"), Leave(kConfirmation)}, {Msg::EnterFourDigits}, "", "12/", kPassword},
        {"four digits wait for the confirmation", "",
         {Type(kPassword, "1234"), Leave(kConfirmation)}, {}, "", "1234/", kConfirmation},
        {"the same four digits in both", "",
         {Type(kPassword, "1234"), Leave(kConfirmation), Type(kConfirmation, "1234"), Leave(kBacklight)},
         {}, "1234", "1234/1234", kBacklight},
        {"the confirmation typed first", "",
         {Type(kConfirmation, "5555"), Leave(kPassword), Type(kPassword, "5555"), Leave(kPowerUpText)},
         {}, "5555", "5555/5555", kPowerUpText},
        {"a confirmation that differs", "",
         {Type(kPassword, "1234"), Leave(kConfirmation), Type(kConfirmation, "4321"), Leave(kBacklight)},
         {Msg::PasswordsDiffer}, "", "/", kPassword},
        {"a new password left with the old confirmation", "9876",
         {Type(kPassword, "1234"), Leave(kBacklight)}, {Msg::PasswordsDiffer}, "9876", "/", kPassword},
        {"an unfinished confirmation", "",
         {Type(kPassword, "1234"), Leave(kConfirmation), Type(kConfirmation, "123"), Leave(kBacklight)},
         {Msg::EnterFourDigits}, "", "1234/123", kConfirmation},
        {"letters are not taken", "",
         {Type(kPassword, "abcd"), Leave(kBacklight)}, {}, "", "/", kBacklight},
        {"letters among digits", "",
         {Type(kPassword, "1a2b"), Leave(kBacklight)}, {Msg::EnterFourDigits}, "", "12/", kPassword},
        {"both emptied: no password", "9876",
         {Type(kPassword, ""), Leave(kConfirmation), Type(kConfirmation, ""), Leave(kBacklight)},
         {}, "", "/", kBacklight},
        {"passing through without typing", "9876",
         {Leave(kPassword), Leave(kConfirmation), Leave(kBacklight)}, {}, "9876", "9876/9876", kBacklight},
        {"out of the form, then committed", "",
         {Type(kPassword, "2468"), Leave(kConfirmation), Type(kConfirmation, "2468"), Leave(kOut), Commit(true)},
         {}, "2468", "2468/2468", kOut},
        {"committed without a confirmation", "",
         {Type(kPassword, "2468"), Leave(kOut), Commit(false)}, {Msg::PasswordsDiffer}, "", "/", kPassword},
        {"committed with an unfinished password", "",
         {Type(kPassword, "24"), Leave(kOut), Commit(false)}, {Msg::EnterFourDigits}, "", "24/", kPassword},
        {"committed with an unfinished confirmation", "",
         {Type(kConfirmation, "24"), Leave(kOut), Type(kPassword, "2468"), Leave(kOut), Commit(false)},
         {Msg::EnterFourDigits}, "", "2468/24", kConfirmation},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Open(kDisplay, {{"password", 0, c.stored}});
        ShowSettings();
        for (const Step &step : c.steps) {
            switch (step.kind) {
            case Step::Type: Enter(step.target, QLatin1String(step.text)); break;
            case Step::Leave:
                // Leaving to kOut gives the focus to the control outside the form; any other
                // target gets it by tabbing.
                if (step.target == kOut)
                    outside->setFocus();
                else
                    form->Control(step.target)->setFocus(Qt::TabFocusReason);
                Settle();
                break;
            case Step::Commit:
                EXPECT_EQ(form->CommitData(), step.committed);
                Settle();
                break;
            }
        }
        QStringList messages;
        for (int id : c.messages)
            messages << LoadString(id);
        EXPECT_EQ(Shown(), messages);
        EXPECT_EQ(Setting("password"), QLatin1String(c.password));
        EXPECT_EQ(Field(kPassword)->text() + QLatin1Char('/') + Field(kConfirmation)->text(),
                  QLatin1String(c.fields));
        // kOut compares with the outside control, any other value with the form's control of that
        // identifier.
        EXPECT_EQ(QApplication::focusWidget(), c.focus == kOut ? static_cast<QWidget *>(outside) : form->Control(c.focus));
        // A refused pair leaves the whole text selected in the field that has the focus.
        if (c.focus == kPassword || c.focus == kConfirmation) {
            EXPECT_EQ(Field(c.focus)->selectedText(), Field(c.focus)->text()) << "all of it selected";
        }
    }
}

TEST_F(GeneralSettingTest, APasswordTheRuleScriptRefusesEmptiesBothFields)
{
    const QString installation = InstallationCopy();
    // The script's pattern is changed so that 0000 no longer matches, while any other four digits
    // or an empty entry still do.
    Patch(installation + QStringLiteral("/profiletemplate/DataProfile.js"), QStringLiteral("/^([0-9]{4})?$/"),
          QStringLiteral("/^((?!0000)[0-9]{4})?$/"));
    Install(installation);
    Open(kDisplay, {{"password", 0, "1357"}});
    ShowSettings();
    Enter(kPassword, QStringLiteral("0000"));
    Enter(kConfirmation, QStringLiteral("0000"));
    MoveOnTo(kBacklight);
    EXPECT_EQ(Shown(), Texts({Msg::InvalidValue}));
    EXPECT_EQ(Setting("password"), "1357");
    // A password refused by the script empties both fields and keeps the stored 1357.
    EXPECT_EQ(Field(kPassword)->text(), QString());
    EXPECT_EQ(Field(kConfirmation)->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), form->Control(kPassword));

    // The same at the commit, which fails with it.
    Enter(kPassword, QStringLiteral("0000"));
    Enter(kConfirmation, QStringLiteral("0000"));
    outside->setFocus();
    Settle();
    // The same refusal at the commit makes CommitData return false and gives the focus to the
    // password field.
    EXPECT_FALSE(form->CommitData());
    Settle();
    EXPECT_EQ(Shown(), Texts({Msg::InvalidValue}));
    EXPECT_EQ(Setting("password"), "1357");
    EXPECT_EQ(QApplication::focusWidget(), form->Control(kPassword));
}

TEST_F(GeneralSettingTest, ThePasswordFieldsTakeNoPasteAndOfferNoMenu)
{
    Open(kDisplay);
    ShowSettings();
    for (int id : {kPassword, kConfirmation}) {
        SCOPED_TRACE(id);
        QLineEdit *field = Field(id);
        QGuiApplication::clipboard()->setText(QStringLiteral("1234"));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // Both the Ctrl+V and Shift+Insert paste keys are tried.
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(field->text(), QString());

        // A right click would open the field's menu (with Paste on it).
        QPointer<QWidget> menu;
        // The timer fires during the wait below, records any popup then open and closes it, so a
        // menu cannot block the test. The QPointer becomes null if the popup is deleted.
        QTimer::singleShot(50, [&menu] {
            menu = QApplication::activePopupWidget();
            if (menu)
                menu->close();
        });
        // The context-menu event is sent with the same point as a local and a global position, as
        // a right click would give.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &click);
        QTest::qWait(100);
        // A null pointer means no popup was open when the timer fired.
        EXPECT_FALSE(menu);
    }
    // Nothing pasted into either field reached the stored password.
    EXPECT_EQ(Setting("password"), "");

    // The other text fields take a paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("HELLO"));
    QTest::mouseClick(Field(kPowerUpText), Qt::LeftButton);
    QTest::keyClick(Field(kPowerUpText), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Field(kPowerUpText), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Field(kPowerUpText)->text(), "HELLO");
}

// A commit with a typed password stores the other fields typed meanwhile.
TEST_F(GeneralSettingTest, ACommitStoresThePasswordAndTheTextsTypedWithIt)
{
    Open(kDisplay);
    ShowSettings();
    Enter(kPowerUpText, QStringLiteral("THERE"));
    outside->setFocus(); // to the tree, and from there back into the password fields
    Enter(kPassword, QStringLiteral("1111"));
    Enter(kConfirmation, QStringLiteral("1111"));
    outside->setFocus();
    Settle();
    // Leaving the form with a typed password writes neither it nor the power-up text typed
    // earlier.
    EXPECT_EQ(Setting("password"), "");
    EXPECT_EQ(Setting("powerupString"), "WELCOME");

    // The commit writes the password together with the power-up text typed before it.
    EXPECT_TRUE(form->CommitData());
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(Setting("password"), "1111");
    EXPECT_EQ(Setting("powerupString"), "THERE");
}
