// The buttons form driven as a dealer drives it, on a display model, a
// rotary model and the repeater, with the installed rule script deciding
// each write: the functions each model's buttons offer, the option rows that
// follow the button selecting their function, the preset channels by name,
// Button Reset, and damaged ButtonList.stv files.

#include "settings/MessageIds.h"
#include "support/FormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace FormTest;

namespace {

const char *const kRepeater = "ZR4400 UHF 4CH Repeater (ZUR50470)"; // 4 channels, no keypad lock

// The button lists: side button 1, side button 2, A, B, C.
constexpr int kButtonLists[] = {1001, 1002, 1003, 1005, 1006};
// Parallel to kButtonLists: the attribute at each index is stored by the list at the same index,
// so StoredButtons and ShownButtons line up entry by entry. ButtonReset relies on this when it
// maps a stored code's index back to a list id.
const char *const kButtonAttributes[] = {"side1_but", "side2_but", "upper_right_but", "lower_left_but",
                                         "lower_right_but"};

QStringList Split(const char *names)
{
    // An empty string gives an empty list, whereas splitting "" would give one empty entry. For
    // example, "Monitor|No Operation" gives two entries and "" gives none, as the no-call-tone
    // case needs.
    return names[0] ? QString::fromUtf8(names).split(QLatin1Char('|')) : QStringList();
}

// An attribute of the template replaced: the occurrence-th of that name.
struct AttributeEdit
{
    // The template attribute to replace, matched by name.
    const char *attribute;
    // Zero-based count among the attributes of that name. For example, {"disable_channel", 2, "1"}
    // disables the third channel (CH03), so the preset lists keep CH01, CH02 and CH04.
    int occurrence;
    const char *value;
};

// Helpers that drive the buttons form through its controls, addressed by numeric control id, and
// read back what the document stored.
class ButtonsViewTest : public FormFixture
{
protected:
    // Open with edits kept in a table of cases.
    void OpenEdited(const char *templateName, const std::vector<AttributeEdit> &edits)
    {
        QString text;
        // The template's text is edited in memory, so the installed template file itself is never
        // changed.
        ASSERT_TRUE(LoadTextFile(Template(templateName), text)) << templateName;
        for (const AttributeEdit &e : edits)
            text = WithAttribute(text, QLatin1String(e.attribute), QLatin1String(e.value), e.occurrence);
        // The counter gives each opening its own file name, so a second OpenEdited in one test
        // does not overwrite the profile already open. On failure, the messages shown so far are
        // printed to tell why the open was refused.
        const QString path = WriteFile(dir.filePath(QStringLiteral("edited%1.ra9").arg(++files)), text.toUtf8());
        ASSERT_TRUE(doc.Open(path)) << qPrintable(Shown().join(QLatin1Char('\n')));
    }
    QComboBox *List(int id) const { return Control<QComboBox>(id); }
    QStringList Entries(int id) const
    {
        QStringList texts;
        for (int i = 0; i < List(id)->count(); ++i)
            texts << List(id)->itemText(i);
        return texts;
    }
    // Chooses an entry as a user does (the list's activation).
    void Choose(int id, const QString &text)
    {
        QComboBox *list = List(id);
        // findText returns -1 when no entry carries the text. The ASSERT then ends only this
        // helper, so the calling test goes on unless it checks for fatal failures.
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << qPrintable(text);
        list->setCurrentIndex(index);
        // QComboBox emits activated only on user interaction, not on setCurrentIndex. The signal
        // is therefore raised by hand, as a click on an entry would raise it.
        emit list->activated(index);
    }
    // isHidden reads the control's own hidden flag. It gives the answer whether or not the
    // surrounding window is on screen, which isVisible would not.
    bool Shows(int id) const { return !form->Control(id)->isHidden(); }
    QRect Place(int id) const { return form->Control(id)->geometry(); }
    QString Preset(int k) const
    {
        CDataItem preset;
        // Takes the k-th child of the setting element by position. The tests read 0 for preset 1
        // and 1 for preset 2.
        doc.Element(QStringLiteral("setting")).GetChildByIndex(k, preset);
        return Xml::Attribute(preset.Node(), "channel");
    }
    QStringList StoredButtons() const
    {
        QStringList codes;
        // Codes come back as strings in button order: side 1, side 2, A, B, C.
        for (const char *attribute : kButtonAttributes)
            codes << Setting(attribute);
        return codes;
    }
    QStringList ShownButtons() const
    {
        QStringList shown;
        for (int id : kButtonLists)
            shown << List(id)->currentText();
        return shown;
    }
    // The option row (label, list) stands right of the button's list.
    void ExpectBeside(int labelId, int fieldId, int buttonId) const
    {
        SCOPED_TRACE(testing::Message() << "row " << labelId << " beside " << buttonId);
        const QRect button = Place(buttonId);
        const QRect label = Place(labelId);
        EXPECT_TRUE(Shows(labelId));
        EXPECT_TRUE(Shows(fieldId));
        // The label starts at the button list's right edge, 2 px lower than its top. For example,
        // a list at (100, 50) that is 150 px wide puts the label at (250, 52).
        EXPECT_EQ(label.topLeft(), QPoint(button.x() + button.width(), button.y() + 2));
        // The option list follows the label after a 10 px gap, top-aligned with the button. With
        // the numbers above and an 80 px label, it sits at (340, 50).
        EXPECT_EQ(Place(fieldId).topLeft(), QPoint(button.x() + button.width() + label.width() + 10, button.y()));
    }
    void ClickReset(int answer)
    {
        // Sets the answer the prompt gives to the confirmation that the reset button raises.
        prompt.answer = answer;
        QTest::mouseClick(Control<QPushButton>(1041), Qt::LeftButton);
        // Exactly one message must have been shown, and it must be the reset confirmation; any
        // other message fails the check.
        EXPECT_EQ(Shown(), QStringList{LoadString(Msg::ConfirmResetButtons)});
        // Put back to IDOK so that prompts in the rest of the test are answered as before.
        prompt.answer = IDOK;
    }
};

// ---------------------------------------------------------------------------
// What each model offers

struct ModelCase
{
    const char *name;
    const char *templateName;
    std::vector<AttributeEdit> edits;
    const char *sideFunctions;   // side buttons
    const char *frontFunctions;  // buttons A, B and C
    const char *shown;           // the five buttons' functions
    const char *stored;          // the five codes afterwards
    // The list holds "OFF" plus this many entries, numbered from 1. For example, 5 gives OFF and
    // Call Tone 1 to Call Tone 5.
    int callTones;               // entries of the call tone list after "OFF"
    // Whether the keypad lock label (1054) and box (1038) are shown.
    bool keypadLock;
    // Rows beside a button: label, list, the button's list.
    std::vector<std::array<int, 3>> rowsBeside;
};

// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const ModelCase &c, std::ostream *out)
{
    *out << c.name;
}

class ModelButtons : public ButtonsViewTest, public ::testing::WithParamInterface<ModelCase>
{
};

TEST_P(ModelButtons, ListTheFunctionsTheModelOffersAndShowTheStoredOnes)
{
    const ModelCase &c = GetParam();
    OpenEdited(c.templateName, c.edits);
    Show(FormKind::Buttons);

    // The two side buttons share one function list, and buttons A, B and C share another.
    for (int id : {1001, 1002})
        EXPECT_EQ(Entries(id), Split(c.sideFunctions)) << "list " << id;
    for (int id : {1003, 1005, 1006})
        EXPECT_EQ(Entries(id), Split(c.frontFunctions)) << "list " << id;
    EXPECT_EQ(ShownButtons(), Split(c.shown));
    // Compared as one space-separated string, so a mismatch prints all five codes at once.
    EXPECT_EQ(StoredButtons().join(QLatin1Char(' ')), QLatin1String(c.stored));

    EXPECT_EQ(List(1030)->count(), 1 + c.callTones);
    EXPECT_EQ(List(1030)->itemText(0), QStringLiteral("OFF"));
    // Only when there are call tones is the last entry checked; with none, itemText(0) is the only
    // entry.
    if (c.callTones > 0) {
        EXPECT_EQ(List(1030)->itemText(c.callTones), QStringLiteral("Call Tone %1").arg(c.callTones));
    }
    // The scramble option shows its default, Selectable, on every model here.
    EXPECT_EQ(List(1017)->currentText(), QStringLiteral("Selectable"));
    EXPECT_EQ(Shows(1054), c.keypadLock);
    EXPECT_EQ(Shows(1038), c.keypadLock);
    // Only the rows named in the case are checked. Rows of functions no button holds are covered
    // by the tests that move functions.
    for (const auto &[label, field, button] : c.rowsBeside)
        ExpectBeside(label, field, button);

    // The radio's picture fills the frame: no white is left in its middle.
    const QImage picture = form->Control(1058)->grab().toImage();
    // Samples only the centre pixel of the grabbed picture control.
    EXPECT_NE(picture.pixelColor(picture.rect().center()), QColor(Qt::white));
    // Every control of the form must carry an accessible name.
    EXPECT_TRUE(form->ControlsWithoutAccessibleName().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Models, ModelButtons,
    ::testing::Values(
        ModelCase{"Display", kDisplay, {},
                  "Monitor|Scan/Nuisance Channel Delete|Call Tone|Scramble|Repeater/Talkaround|No Operation",
                  "Monitor|Scan/Nuisance Channel Delete|Call Tone|Scramble|Repeater/Talkaround|Tx Power Selection|"
                  "Backlight|Preset 1|Preset 2|No Operation",
                  "Monitor|Scan/Nuisance Channel Delete|Preset 1|Preset 2|Tx Power Selection", "7 4 9 10 11", 5, true,
                  {{1014, 1007, 1003}, {1015, 1008, 1005}}},
        ModelCase{"Rotary", kRotary, {},
                  "Monitor|Scan/Nuisance Channel Delete|Call Tone|No Operation",
                  "Monitor|Scan/Nuisance Channel Delete|Call Tone|Preset 1|Preset 2|No Operation",
                  "Monitor|Scan/Nuisance Channel Delete|Call Tone|Preset 1|Preset 2", "7 4 3 9 10", 3, true,
                  {{1029, 1030, 1003}, {1014, 1007, 1005}, {1015, 1008, 1006}}},
        ModelCase{"Repeater", kRepeater, {},
                  "Monitor|Scan/Nuisance Channel Delete|Call Tone|Repeater/Talkaround|No Operation",
                  "Monitor|Scan/Nuisance Channel Delete|Call Tone|Repeater/Talkaround|Tx Power Selection|Preset 1|"
                  "Preset 2|No Operation",
                  "Monitor|Scan/Nuisance Channel Delete|Call Tone|Preset 1|Preset 2", "7 4 3 9 10", 3, false,
                  {{1029, 1030, 1003}, {1014, 1007, 1005}, {1015, 1008, 1006}}},
        // One preset button: only the first preset function is listed, and
        // the button holding the second shows (and stores) no function.
        ModelCase{"DisplayWithOnePresetButton", kDisplay, {{"maxPresetButtons", 0, "1"}},
                  "Monitor|Scan/Nuisance Channel Delete|Call Tone|Scramble|Repeater/Talkaround|No Operation",
                  "Monitor|Scan/Nuisance Channel Delete|Call Tone|Scramble|Repeater/Talkaround|Tx Power Selection|"
                  "Backlight|Preset 1|No Operation",
                  "Monitor|Scan/Nuisance Channel Delete|Preset 1|No Operation|Tx Power Selection", "7 4 9 0 11", 5,
                  true, {{1014, 1007, 1003}}},
        // No call tones: the call tone function that depends on a limit is
        // not offered, and its list holds only "OFF".
        ModelCase{"RotaryWithoutCallTones", kRotary, {{"max_call_tones", 0, "0"}, {"monitor_feature_disable", 0, "1"}},
                  "Scan/Nuisance Channel Delete|No Operation",
                  "Scan/Nuisance Channel Delete|Preset 1|Preset 2|No Operation",
                  "No Operation|Scan/Nuisance Channel Delete|No Operation|Preset 1|Preset 2", "0 4 0 9 10", 0, true,
                  {{1014, 1007, 1005}, {1015, 1008, 1006}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ButtonsViewTest, FunctionNamesAreShownInTheCurrentLanguageAndStillStoreTheirCodes)
{
    // Loads the German translation from the staged installation before the profile opens, so the
    // lists are filled with translated names.
    ASSERT_TRUE(LoadLanguageResource(StagedInstallation() + QStringLiteral("/languages/tarncps_de.qm")));
    Open(kDisplay);
    Show(FormKind::Buttons);
    EXPECT_EQ(List(1002)->currentText(), QStringLiteral("Suchlauf/Störkanal löschen"));
    EXPECT_EQ(List(1003)->currentText(), QStringLiteral("Festkanal 1"));
    EXPECT_EQ(Entries(1001).last(), QStringLiteral("Keine Funktion"));

    Choose(1006, QStringLiteral("Hintergrundbeleuchtung"));
    // The translated entry still stores the Backlight code, 13, and the translated "no function"
    // entry stores 0.
    EXPECT_EQ(Setting("lower_right_but"), QStringLiteral("13"));
    Choose(1001, QStringLiteral("Keine Funktion"));
    EXPECT_EQ(Setting("side1_but"), QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Choosing functions

TEST_F(ButtonsViewTest, AnOptionRowFollowsTheButtonThatSelectsItsFunction)
{
    Open(kDisplay);
    Show(FormKind::Buttons);
    ExpectBeside(1014, 1007, 1003);

    // Preset 1 moves from button A to button C.
    Choose(1003, QStringLiteral("No Operation"));
    // Button A no longer holds Preset 1, so the row beside it is hidden, not left standing alone.
    EXPECT_FALSE(Shows(1014));
    EXPECT_FALSE(Shows(1007));
    Choose(1006, QStringLiteral("Preset 1"));
    ExpectBeside(1014, 1007, 1006);
    // Button A now stores 0, and button C stores 9 (Preset 1) in place of 11 (Tx Power Selection).
    EXPECT_EQ(StoredButtons().join(QLatin1Char(' ')), QStringLiteral("7 4 0 10 9"));
    EXPECT_TRUE(doc.IsModified());

    // Scramble on side button 2 brings its row there; a function without a
    // row takes it away again.
    Choose(1002, QStringLiteral("Scramble"));
    ExpectBeside(1016, 1017, 1002);
    Choose(1002, QStringLiteral("Repeater/Talkaround"));
    EXPECT_FALSE(Shows(1016));
    EXPECT_FALSE(Shows(1017));
    // Repeater/Talkaround is stored as code 5.
    EXPECT_EQ(Setting("side2_but"), QStringLiteral("5"));
    // The other rows keep their places while the pane is resized.
    window->resize(1200, 700);
    // Gives the event loop time to deliver the resize and lay the pane out again before places are
    // read.
    QTest::qWait(20);
    ExpectBeside(1014, 1007, 1006);
    ExpectBeside(1015, 1008, 1005);
}

TEST_F(ButtonsViewTest, AFunctionAlreadyOnAnotherButtonIsRefusedAndTheButtonShowsItsOwnAgain)
{
    Open(kRotary);
    Show(FormKind::Buttons);
    Choose(1006, QStringLiteral("Call Tone")); // on button A already
    // Call Tone is already held by button A on the rotary model, so the choice on C is refused
    // with one message.
    EXPECT_EQ(Shown(), QStringList{LoadString(Msg::FeatureOnTwoButtons)});
    EXPECT_EQ(List(1006)->currentText(), QStringLiteral("Preset 2"));
    EXPECT_EQ(Setting("lower_right_but"), QStringLiteral("10"));
    ExpectBeside(1015, 1008, 1006);
    ExpectBeside(1029, 1030, 1003);
    // A refused choice writes nothing, so the document stays unmodified.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ButtonsViewTest, OptionsAndTheKeypadLockAreWrittenAtOnce)
{
    Open(kDisplay);
    Show(FormKind::Buttons);
    Choose(1017, QStringLiteral("ON/OFF"));
    Choose(1030, QStringLiteral("Call Tone 4"));
    // Clicks 5 px in from the box's top-left corner, near its check indicator.
    QTest::mouseClick(Control<QCheckBox>(1038), Qt::LeftButton, {}, QPoint(5, 5));
    // Each control writes its attribute on its own action, without any separate apply step: ON/OFF
    // gives 1 for disableSelectableScramble.
    EXPECT_EQ(Setting("disableSelectableScramble"), QStringLiteral("1"));
    EXPECT_EQ(Setting("callTone"), QStringLiteral("4"));
    EXPECT_EQ(Setting("keypadLock"), QStringLiteral("1"));
    EXPECT_TRUE(Control<QCheckBox>(1038)->isChecked());
}

// ---------------------------------------------------------------------------
// Preset channels

TEST_F(ButtonsViewTest, PresetListsNameTheEnabledChannelsAndFollowARename)
{
    // Disables CH03 (index 2), so the preset lists skip it.
    Open(kRotary, {{"disable_channel", 2, "1"}});
    Show(FormKind::Buttons);
    const QStringList names = {QStringLiteral("CH01"), QStringLiteral("CH02"), QStringLiteral("CH04")};
    // Only enabled channels are listed, by name, in channel order.
    ASSERT_EQ(Entries(1007), names);
    EXPECT_EQ(List(1007)->currentText(), QStringLiteral("CH01"));
    EXPECT_EQ(List(1008)->currentText(), QStringLiteral("CH02"));

    ASSERT_TRUE(doc.RenameChannel(1, QStringLiteral("YARD")).Succeeded());
    // Renaming a channel through the document refills the open preset lists. The entry that preset
    // 2 selects takes the new name.
    EXPECT_EQ(Entries(1008), QStringList({QStringLiteral("CH01"), QStringLiteral("YARD"), QStringLiteral("CH04")}));
    EXPECT_EQ(List(1008)->currentText(), QStringLiteral("YARD"));

    // Choosing the entry after the disabled channel stores that channel's position.
    Choose(1007, QStringLiteral("CH04"));
    // The stored value is the channel's position (CH04 is 3), not its index in the list (2).
    EXPECT_EQ(Preset(0), QStringLiteral("3"));
}

TEST_F(ButtonsViewTest, OfTwoChannelsWithOneNameAPresetSelectsTheFirst)
{
    // Names the fourth channel CH02, so two channels share that name.
    Open(kRotary, {{"name", 3, "CH02"}});
    Show(FormKind::Buttons);
    ASSERT_EQ(List(1007)->itemText(3), QStringLiteral("CH02"));
    // Set by index rather than through Choose, because findText would return the first CH02 at
    // index 1.
    List(1007)->setCurrentIndex(3);
    emit List(1007)->activated(3);
    // The preset stores the position of the first channel with that name, 1. Yet the list keeps
    // the entry the user chose, index 3.
    EXPECT_EQ(Preset(0), QStringLiteral("1"));
    EXPECT_EQ(List(1007)->currentIndex(), 3);
}

// ---------------------------------------------------------------------------
// Button Reset

struct ResetCase
{
    const char *name;
    const char *templateName;
    std::vector<AttributeEdit> edits;
    // The five codes, space-separated, that a reset stores.
    const char *defaults;
    const char *shown;   // the five buttons' functions afterwards
    const char *presets; // preset 1 and 2 afterwards
};

void PrintTo(const ResetCase &c, std::ostream *out)
{
    *out << c.name;
}

class ButtonReset : public ButtonsViewTest, public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P(ButtonReset, PutsTheModelsDefaultsBackAndClearsTheOptions)
{
    const ResetCase &c = GetParam();
    OpenEdited(c.templateName, c.edits);
    Show(FormKind::Buttons);
    // Every button away from its default, the options changed.
    for (int id : kButtonLists)
        Choose(id, QStringLiteral("No Operation"));
    Choose(1001, QStringLiteral("Call Tone"));
    Choose(1003, QStringLiteral("Monitor"));
    Choose(1030, QStringLiteral("Call Tone 2"));
    Choose(1017, QStringLiteral("ON/OFF"));
    // Preset 1 takes the last enabled channel, away from its default.
    Choose(1007, List(1007)->itemText(List(1007)->count() - 1));
    // Every step before the reset must have been accepted without a message.
    ASSERT_EQ(Shown(), QStringList());
    const QStringList before = StoredButtons();
    const QStringList shownBefore = ShownButtons();

    ClickReset(IDNO);
    // Answering No leaves every stored code as it was.
    EXPECT_EQ(StoredButtons(), before);

    ClickReset(IDYES);
    EXPECT_EQ(StoredButtons().join(QLatin1Char(' ')), QLatin1String(c.defaults));
    EXPECT_EQ(Setting("callTone"), QStringLiteral("0"));
    EXPECT_EQ(List(1030)->currentText(), QStringLiteral("OFF"));
    EXPECT_EQ(Setting("disableSelectableScramble"), QStringLiteral("0"));
    EXPECT_EQ(List(1017)->currentText(), QStringLiteral("Selectable"));
    // Preset 1 and preset 2 are read as channel positions. The display model's defaults are "0 1",
    // CH01 and CH02.
    EXPECT_EQ(Preset(0) + QLatin1Char(' ') + Preset(1), QLatin1String(c.presets));
    // The lists and rows show what was stored.
    EXPECT_EQ(ShownButtons(), Split(c.shown));
    // Finds which button now holds Preset 1 (code 9). On the display model that is index 2, button
    // A (1003); on the repeater it is index 3, button B (1005).
    const int presetOneButton = StoredButtons().indexOf(QStringLiteral("9"));
    ExpectBeside(1014, 1007, kButtonLists[presetOneButton]);

    // However many settings it put back, the reset is one step: one undo
    // brings them all back, and the form shows them.
    EXPECT_EQ(doc.UndoName(), QStringLiteral("Button Reset"));
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(StoredButtons(), before);
    EXPECT_EQ(ShownButtons(), shownBefore);
    EXPECT_EQ(List(1030)->currentText(), QStringLiteral("Call Tone 2"));
    EXPECT_EQ(List(1017)->currentText(), QStringLiteral("ON/OFF"));
}

INSTANTIATE_TEST_SUITE_P(
    Models, ButtonReset,
    ::testing::Values(ResetCase{"Display", kDisplay, {}, "7 4 9 10 11",
                                "Monitor|Scan/Nuisance Channel Delete|Preset 1|Preset 2|Tx Power Selection", "0 1"},
                      ResetCase{"Repeater", kRepeater, {}, "7 4 3 9 10",
                                "Monitor|Scan/Nuisance Channel Delete|Call Tone|Preset 1|Preset 2", "0 1"},
                      // One enabled channel: both presets take it.
                      ResetCase{"RotaryWithOneEnabledChannel", kRotary,
                                {{"disable_channel", 0, "1"}, {"disable_channel", 1, "1"}, {"disable_channel", 3, "1"}},
                                "7 4 3 9 10", "Monitor|Scan/Nuisance Channel Delete|Call Tone|Preset 1|Preset 2",
                                "2 2"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ButtonsViewTest, ResetAtTheDefaultsStillResetsTheOptionsAndPresets)
{
    // Starts with call tone 3, while every button already holds its default.
    Open(kDisplay, {{"callTone", 0, "3"}});
    Show(FormKind::Buttons);
    // Moves preset 2 away from its default channel.
    Choose(1008, QStringLiteral("CH07"));
    ClickReset(IDYES);
    EXPECT_EQ(StoredButtons().join(QLatin1Char(' ')), QStringLiteral("7 4 9 10 11"));
    EXPECT_EQ(Setting("callTone"), QStringLiteral("0"));
    // Preset 2 goes back to position 1 (CH02) even though no button code changed.
    EXPECT_EQ(Preset(1), QStringLiteral("1"));
    EXPECT_EQ(List(1008)->currentText(), QStringLiteral("CH02"));
}

// ---------------------------------------------------------------------------
// Damaged ButtonList.stv

class DamagedButtonList : public ButtonsViewTest
{
protected:
    // An installation whose ButtonList.stv has `from` replaced by `to`.
    void InstallWith(const QString &from, const QString &to)
    {
        // A copy of the installation is patched, so other tests keep the intact rule files.
        const QString copy = InstallationCopy();
        // Replaces the text from with to in the copy's lib/ButtonList.stv; an empty to removes the
        // text.
        Patch(copy + QStringLiteral("/lib/ButtonList.stv"), from, to);
        // Installs the patched copy in place of the intact installation.
        Install(copy);
    }
};

TEST_F(DamagedButtonList, WithoutANoFunctionEntryAnUnlistedCodeShowsEmptyInsteadOfHanging)
{
    // Removes the No Operation feature entry from the list file.
    InstallWith(QStringLiteral("<Feature Name=\"No Operation\" Value=\"0\" DependName=\"none\" DependType=\"0\"/>"),
                QString());
    // Stores code 6 on side button 1, which the display model's side list does not offer.
    Open(kDisplay, {{"side1_but", 0, "6"}});
    Show(FormKind::Buttons);
    // -1 is QComboBox's index for no current entry. The list shows nothing when neither the stored
    // code nor a no-function entry matches.
    EXPECT_EQ(List(1001)->currentIndex(), -1);
    EXPECT_FALSE(Entries(1001).contains(QStringLiteral("No Operation")));
    EXPECT_EQ(Setting("side1_but"), QStringLiteral("0"));
    // The other four buttons still show their stored functions.
    EXPECT_EQ(ShownButtons().mid(1).join(QLatin1Char('|')),
              QStringLiteral("Scan/Nuisance Channel Delete|Preset 1|Preset 2|Tx Power Selection"));
    EXPECT_FALSE(doc.IsModified());

    // The other functions still go in.
    Choose(1001, QStringLiteral("Scramble"));
    // Scramble is stored as code 12, and its option row moves beside side button 1.
    EXPECT_EQ(Setting("side1_but"), QStringLiteral("12"));
    ExpectBeside(1016, 1017, 1001);
}

TEST_F(DamagedButtonList, AFunctionWithACodeTheRadioCannotHoldIsNotOffered)
{
    // Gives Monitor the code 20 in place of 7.
    InstallWith(QStringLiteral("<Feature Name=\"Monitor\" Value=\"7\""), QStringLiteral("<Feature Name=\"Monitor\" Value=\"20\""));
    Open(kRotary);
    Show(FormKind::Buttons);
    for (int id : kButtonLists)
        EXPECT_FALSE(Entries(id).contains(QStringLiteral("Monitor"))) << "list " << id;
    // Side button 1 held the monitor's real code, which no entry names now.
    EXPECT_EQ(List(1001)->currentText(), QStringLiteral("No Operation"));
    EXPECT_EQ(Setting("side1_but"), QStringLiteral("0"));
    // The fallback raises no message.
    EXPECT_EQ(Shown(), QStringList());
}

TEST_F(DamagedButtonList, AMissingPictureIsReportedAndTheFormStaysUsable)
{
    // Points the rotary model's picture at a file that does not exist.
    InstallWith(QStringLiteral("NonDisplay=\"RadioRotary.png\""), QStringLiteral("NonDisplay=\"Gone.png\""));
    Open(kRotary);
    Show(FormKind::Buttons);
    // One message tells the user to reinstall, and the form still opens.
    EXPECT_EQ(Shown(), QStringList{LoadString(Msg::ReinstallCps)});
    const QImage picture = form->Control(1058)->grab().toImage();
    // With no picture loaded, the frame's centre stays white.
    EXPECT_EQ(picture.pixelColor(picture.rect().center()), QColor(Qt::white));
    Choose(1003, QStringLiteral("Monitor"));
    // Duplicate checking still works: side button 1 holds Monitor on the rotary model.
    EXPECT_EQ(Shown(), QStringList{LoadString(Msg::FeatureOnTwoButtons)});
    Choose(1003, QStringLiteral("No Operation"));
    EXPECT_EQ(Setting("upper_right_but"), QStringLiteral("0"));
    // Button A gave up Call Tone, so the call tone row beside it is hidden.
    EXPECT_FALSE(Shows(1029));
}

} // namespace
