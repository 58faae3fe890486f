// The RF frequency form driven as a dealer drives it: rows clicked, buttons
// pressed, frequencies typed (in English and with the German decimal comma),
// with the installed rule script deciding every add, edit and delete. What is
// checked is what the dealer sees and what the profile holds afterwards.

#include "model/FrequencyTexts.h"
#include "settings/MessageIds.h"
#include "support/FormFixture.h"
#include "views/FrequencyView.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTableWidget>

using namespace FormTest;

namespace {

class FrequencyViewTest : public FormFixture
{
public:
    // Snapshot of the three buttons' captions and enabled flags, so one EXPECT_EQ checks a whole
    // mode; the defaulted == compares all six fields, and PrintTo below shows them when the
    // comparison fails.
    struct Buttons
    {
        QString add, edit, del;
        bool addOn, editOn, delOn;
        bool operator==(const Buttons &) const = default;
    };

protected:
    // qobject_cast yields null when the form shown is not a CFrequencyView, so the calls through
    // View() rely on Show(FormKind::RFFrequency) having run first.
    CFrequencyView *View() const { return qobject_cast<CFrequencyView *>(form); }
    // Controls are looked up by numeric ID; 1068, the compander list, is the same ID the
    // visibility patch in the hidden-compander test switches off.
    QPushButton *AddButton() const { return Control<QPushButton>(1041); }
    QPushButton *EditButton() const { return Control<QPushButton>(1065); }
    QPushButton *DeleteButton() const { return Control<QPushButton>(1066); }
    QTableWidget *List() const { return Control<QTableWidget>(1067); }
    QLineEdit *Entry() const { return Control<QLineEdit>(1073); }
    QComboBox *Bandwidth() const { return Control<QComboBox>(1063); }
    QComboBox *Power() const { return Control<QComboBox>(1064); }
    QComboBox *Compander() const { return Control<QComboBox>(1068); }

    // Reads every column the list has, so with the compander column hidden a row yields four texts
    // instead of five.
    QStringList Row(int row) const
    {
        QStringList texts;
        for (int column = 0; column < List()->columnCount(); ++column)
            texts << List()->item(row, column)->text();
        return texts;
    }
    // Sorted so that a comparison with a literal such as {9, 10, 11} does not depend on the order
    // in which the selection model reports the rows.
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex &index : List()->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Scrolls first because visualItemRect of a row out of sight lies outside the viewport and the
    // click would miss; it clicks the centre of column 1, the frequency cell, with Ctrl or Shift
    // passed through for multiple selection.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        List()->scrollToItem(List()->item(row, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers,
                          List()->visualItemRect(List()->item(row, 1)).center());
    }
    void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Types into the entry field as a user does, key by key.
    void Type(const QString &text)
    {
        // Focus goes to the field first so the keystrokes land there, and keyClicks sends each
        // character separately, so the field's filter judges every key and not the finished text.
        Entry()->setFocus();
        QTest::keyClicks(Entry(), text);
    }
    // Clears through Backspace rather than setText, so the field sees the removal as a user edit.
    void ClearEntry()
    {
        Entry()->setFocus();
        Entry()->selectAll();
        QTest::keyClick(Entry(), Qt::Key_Backspace);
    }
    // Chooses a list entry as a user does (the list's activation).
    void Choose(QComboBox *list, int position)
    {
        // setCurrentIndex alone does not emit activated, which Qt emits only on user interaction,
        // so the signal is emitted here; emitting it also repeats a choice when the index does not
        // change, as the compander test needs.
        list->setCurrentIndex(position);
        emit list->activated(position);
    }
    // Reads the profile's own value for the frequency at this position, not the table's text, so
    // formatting in the list cannot hide a wrong stored value.
    QString Stored(int position, const char *attribute) const
    {
        return Xml::Attribute(doc.Frequency(position).Node(), attribute);
    }
    QString ChannelAttribute(int position, const char *attribute) const
    {
        return Xml::Attribute(doc.Channel(position).Node(), attribute);
    }
    int FrequencyCount() const { return doc.Element(QStringLiteral("frequencies")).GetChildCount(); }

    Buttons ButtonStates() const
    {
        return {AddButton()->text(), EditButton()->text(), DeleteButton()->text(),
                AddButton()->isEnabled(), EditButton()->isEnabled(), DeleteButton()->isEnabled()};
    }
    // The viewing mode: plain Add, Edit and Delete captions; add is false once the model has no
    // room for another frequency, rowSelected governs Edit and Delete together.
    static Buttons Viewing(bool add = true, bool rowSelected = true)
    {
        return {LoadString(Msg::ButtonAdd), LoadString(Msg::ButtonEdit), LoadString(Msg::ButtonDelete),
                add, rowSelected, rowSelected};
    }
    // While adding, Add is the Save button and Delete is the Cancel button, and Edit is disabled.
    static Buttons Adding()
    {
        return {LoadString(Msg::ButtonSave), LoadString(Msg::ButtonEdit), LoadString(Msg::ButtonCancel),
                true, false, true};
    }
    // While editing, Edit is the Save button and Delete the Cancel button, and Add is disabled.
    static Buttons Editing()
    {
        return {LoadString(Msg::ButtonAdd), LoadString(Msg::ButtonSave), LoadString(Msg::ButtonCancel),
                false, true, true};
    }
};

// googletest finds this by argument-dependent lookup and prints a state as "caption+" for enabled
// and "caption-" for disabled buttons.
void PrintTo(const FrequencyViewTest::Buttons &b, std::ostream *out)
{
    *out << b.add.toStdString() << (b.addOn ? "+" : "-") << ' ' << b.edit.toStdString() << (b.editOn ? "+" : "-")
         << ' ' << b.del.toStdString() << (b.delOn ? "+" : "-");
}

} // namespace

// ---------------------------------------------------------------------------
// Texts of the table and the typed frequency

TEST(FrequencyTexts, ValueClassesAndMegahertzInEnglishAndGerman)
{
    // The context is reset before and after so that the decimal separator set in the loop starts
    // from defaults and does not carry into later tests.
    ScopedConfig config;
    CAppContext::Instance().Reset();
    for (const QString &separator : {QStringLiteral("."), QStringLiteral(",")}) {
        SCOPED_TRACE(separator.toStdString());
        CAppContext::Instance().SetDecimalSeparator(separator);
        // Turns an English literal into the current locale's form, e.g. "12.5 KHz only" becomes
        // "12,5 KHz only" in the comma pass; the power texts hold no decimal and are compared as
        // they are.
        auto local = [&](const char *text) { return QString::fromLatin1(text).replace(QLatin1Char('.'), separator); };
        EXPECT_EQ(BandwidthText(0), local("12.5 KHz only"));
        EXPECT_EQ(BandwidthText(1), local("25 KHz only"));
        EXPECT_EQ(BandwidthText(2), local("User selectable with 12.5 KHz as default"));
        EXPECT_EQ(BandwidthText(3), local("User selectable with 25 KHz as default"));
        EXPECT_EQ(PowerLevelText(3), QStringLiteral("User selectable with high power as default"));
        // The table's shorter wording; the classes that are not selectable
        // keep their texts.
        EXPECT_EQ(BandwidthCellText(2), local("12.5 KHz, selectable"));
        EXPECT_EQ(BandwidthCellText(3), local("25 KHz, selectable"));
        EXPECT_EQ(BandwidthCellText(0), BandwidthText(0));
        EXPECT_EQ(PowerLevelCellText(2), QStringLiteral("Low power, selectable"));
        EXPECT_EQ(PowerLevelCellText(3), QStringLiteral("High power, selectable"));
        EXPECT_EQ(PowerLevelCellText(1), PowerLevelText(1));
        EXPECT_EQ(CompanderText(2), QStringLiteral("ON"));
        EXPECT_EQ(CompanderText(3), QStringLiteral("OFF"));
        // Values outside 0 to 3 show "N/A" for bandwidth and power; the compander gets outside+2,
        // so with -1 it is asked for mode 1, and 6 and 7 follow, all also "N/A".
        for (int outside : {-1, 4, 5})
            EXPECT_EQ(BandwidthText(outside) + PowerLevelText(outside) + CompanderText(outside + 2), "N/AN/AN/A");
        // Six decimals of megahertz: 151500000 Hz shows as 151.500000, and 4294967295, the largest
        // 32-bit unsigned value, as 4294.967295.
        EXPECT_EQ(MegahertzText(151500000), local("151.500000"));
        EXPECT_EQ(MegahertzText(4294967295u), local("4294.967295"));
        // Parsing goes the other way: 461.0125 MHz gives 461012500 Hz; one hertz above 4294.967295
        // gives no value, as do empty and non-numeric text.
        EXPECT_EQ(HertzFromMegahertzText(local("151.5")), 151500000u);
        EXPECT_EQ(HertzFromMegahertzText(local("461.0125")), 461012500u);
        EXPECT_EQ(HertzFromMegahertzText(local("0.0000005")), 1u); // rounded to the nearest hertz
        EXPECT_EQ(HertzFromMegahertzText(local("4294.967295")), 4294967295u);
        EXPECT_EQ(HertzFromMegahertzText(local("4294.967296")), std::nullopt);
        EXPECT_EQ(HertzFromMegahertzText(QString()), std::nullopt);
        EXPECT_EQ(HertzFromMegahertzText(QStringLiteral("abc")), std::nullopt);
    }
    CAppContext::Instance().Reset();
}

// ---------------------------------------------------------------------------
// The list

TEST_F(FrequencyViewTest, TheTableIsListedWithItsValueClassesAndTheFirstRowShown)
{
    // A compander mode the form does not know shows as "N/A".
    Open(kDisplay, {{"compander_lle_mode", 19, "5"}, {"power_level", 0, "1"}, {"compander_lle_mode", 0, "3"}});
    // The overrides give row 1 power 1 and compander 3 and row 20 compander 5, which Row(0) and
    // Row(19) read back as "High power only", "OFF" and "N/A".
    Show(FormKind::RFFrequency);
    // The display profile holds 20 frequencies; the five columns are number, megahertz, bandwidth,
    // power and compander.
    ASSERT_EQ(List()->rowCount(), 20);
    ASSERT_EQ(List()->columnCount(), 5);
    EXPECT_EQ(Row(0), QStringList({"1", "461.025000", "12.5 KHz, selectable", "High power only",
                                   "OFF"}));
    EXPECT_EQ(Row(19), QStringList({"20", "468.587500", "12.5 KHz, selectable", "High power, selectable", "N/A"}));
    // Cells show the short selectable wording while the tool tip keeps the full class text.
    EXPECT_EQ(List()->item(19, 3)->toolTip(), "User selectable with high power as default") << "the full text";
    // On showing, row 0 is selected and the disabled entry fields show it, since nothing can be
    // changed until Add or Edit is pressed.
    EXPECT_EQ(SelectedRows(), QList<int>{0});
    EXPECT_EQ(Entry()->text(), "461.025000");
    EXPECT_EQ(Power()->currentText(), "High power only");
    EXPECT_EQ(Compander()->currentText(), "OFF");
    EXPECT_EQ(ButtonStates(), Viewing());
    for (QWidget *entry : {static_cast<QWidget *>(Entry()), static_cast<QWidget *>(Bandwidth()),
                           static_cast<QWidget *>(Power()), static_cast<QWidget *>(Compander())})
        EXPECT_FALSE(entry->isEnabled());
    EXPECT_EQ(form->ControlsWithoutAccessibleName(), QStringList());

    // Clicking a row fills the fields and stores the row in the document, from where it comes back
    // when the form is shown again.
    ClickRow(12);
    EXPECT_EQ(Entry()->text(), "463.512500");
    EXPECT_EQ(doc.FrequencyRow(), 12);
    // A click that leaves no row selected selects the first row in sight.
    ClickRow(12, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(SelectedRows().size(), 1);
    EXPECT_EQ(SelectedRows().front(), List()->verticalScrollBar()->value());
    EXPECT_NE(SelectedRows().front(), 0);
}

TEST_F(FrequencyViewTest, TheSelectedRowAndScrollPositionComeBackWithTheForm)
{
    Open(kDisplay);
    Show(FormKind::RFFrequency);
    ClickRow(17);
    const int scroll = List()->verticalScrollBar()->value();
    ASSERT_GT(scroll, 0) << "the list should have scrolled to row 18";
    // Switching to another form and back must restore both the selection and the scroll position;
    // row 18 holds 468.5375 MHz.
    Show(FormKind::RadioInfo);
    Show(FormKind::RFFrequency);
    EXPECT_EQ(SelectedRows(), QList<int>{17});
    EXPECT_EQ(List()->verticalScrollBar()->value(), scroll);
    EXPECT_EQ(Entry()->text(), "468.537500");
}

// ---------------------------------------------------------------------------
// Adding

TEST_F(FrequencyViewTest, AnAddedFrequencyIsStoredListedAndSelected)
{
    Open(kDisplay);
    Show(FormKind::RFFrequency);
    // Entering add mode empties the selection, disables the list and focuses the entry, with
    // bandwidth class 0, power class 1 and the compander on as defaults.
    Click(AddButton());
    EXPECT_EQ(ButtonStates(), Adding());
    EXPECT_FALSE(List()->isEnabled());
    EXPECT_TRUE(SelectedRows().isEmpty());
    EXPECT_TRUE(Entry()->hasFocus());
    EXPECT_EQ(Bandwidth()->currentIndex(), 0);
    EXPECT_EQ(Power()->currentIndex(), 1);
    EXPECT_EQ(Compander()->currentText(), "ON");
    ClearEntry();
    Type(QStringLiteral("451.5"));
    // In add mode this button is Save: 451.5 MHz is stored as 451500000 Hz with compander mode 2,
    // which shows as "ON", and the new row is appended as number 21 and selected.
    Click(AddButton());
    ASSERT_EQ(FrequencyCount(), 21);
    EXPECT_EQ(Stored(20, "freq"), "451500000");
    EXPECT_EQ(Stored(20, "bandwidth"), "0");
    EXPECT_EQ(Stored(20, "power_level"), "1");
    EXPECT_EQ(Stored(20, "compander_lle_mode"), "2");
    EXPECT_EQ(Row(20), QStringList({"21", "451.500000", "12.5 KHz only", "High power only", "ON"}));
    EXPECT_EQ(SelectedRows(), QList<int>{20});
    EXPECT_EQ(ButtonStates(), Viewing());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(FrequencyViewTest, ARefusedAddShowsTheRuleScriptsMessageAndKeepsTheEntry)
{
    // Each text typed paired with the one message the rule script must show when refusing it.
    const struct
    {
        const char *typed;
        int message;
    } cases[] = {
        {"151.5", Msg::FrequencyNotSupported},        // outside the model's band
        {"461.025", Msg::AddedFrequencyExists},       // already in the table
        {"", Msg::InvalidFrequency},                  // nothing typed
    };
    Open(kDisplay);
    Show(FormKind::RFFrequency);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Click(AddButton());
        ClearEntry();
        Type(QLatin1String(c.typed));
        Click(AddButton());
        EXPECT_EQ(Shown(), Texts({c.message}));
        EXPECT_EQ(FrequencyCount(), 20);
        // A refusal leaves the form in add mode with the typed text kept, so it can be corrected.
        EXPECT_EQ(View()->CurrentMode(), CFrequencyView::Mode::Adding);
        EXPECT_EQ(Entry()->text(), QLatin1String(c.typed));
        // The Delete button is Cancel while adding, which returns to viewing before the next case
        // starts.
        Click(DeleteButton()); // Cancel
        EXPECT_EQ(ButtonStates(), Viewing());
    }
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FrequencyViewTest, AddIsOfferedWhileTheModelHasRoomForAnotherFrequency)
{
    // A limit of 21 leaves room for one more frequency; after the add the table is full, so Add
    // ends up disabled and Edit and Delete stay enabled.
    Open(kDisplay, {{"max_valid_freqs", 0, "21"}});
    Show(FormKind::RFFrequency);
    ASSERT_TRUE(AddButton()->isEnabled());
    Click(AddButton());
    ClearEntry();
    Type(QStringLiteral("455"));
    Click(AddButton());
    EXPECT_EQ(FrequencyCount(), 21);
    EXPECT_EQ(ButtonStates(), Viewing(false));
}

// ---------------------------------------------------------------------------
// The entry field, the bandwidth and the compander

TEST_F(FrequencyViewTest, TypingIsFilteredAsTheFrequencyFieldAllows)
{
    // Each separator, keys typed and the text the field must end up with; the whole loop runs in
    // one add session, with the separator changed between cases.
    const struct
    {
        const char *separator;
        const char *typed;
        const char *shown;
    } cases[] = {
        {".", "4201", "4201"},            {".", "42012", "4201"},             // no fifth digit before a separator
        {".", "4301", "430"},                                                 // nothing past 4294.967295
        {".", "451.1234567", "451.123456"},                                  // six decimals
        {".", "4294.967296", "4294.96729"}, {".", "4294.967295", "4294.967295"},
        {".", "45a1.x5", "451.5"},          {".", "451.5.2", "451.52"},       // letters, a second separator
        {",", "451,5", "451,5"},            {",", "451.5", "451"},            // the German comma; 4515 is too high
    };
    Open(kDisplay);
    Show(FormKind::RFFrequency);
    Click(AddButton());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        CAppContext::Instance().SetDecimalSeparator(QLatin1String(c.separator));
        ClearEntry();
        Type(QLatin1String(c.typed));
        EXPECT_EQ(Entry()->text(), QLatin1String(c.shown));
    }
    // A pasted text is filtered as a whole.
    CAppContext::Instance().SetDecimalSeparator(QStringLiteral("."));
    ClearEntry();
    // Inserting nine digits at once leaves only "1234", as the checks require.
    Entry()->insert(QStringLiteral("123456789"));
    EXPECT_EQ(Entry()->text(), "1234");
    ClearEntry();
    // Only a bound on the length is required for a long run of leading zeros, not an exact text.
    Entry()->insert(QStringLiteral("000000000000000000451.5"));
    EXPECT_LE(Entry()->text().size(), 16);
}

TEST_F(FrequencyViewTest, TheCompanderFollowsTheBandwidth)
{
    Open(kDisplay);
    Show(FormKind::RFFrequency);
    Click(AddButton());
    // A bandwidth of 25 KHz only forces the compander off and disables it; a selectable bandwidth
    // enables it, with on for the 12.5 KHz default and off for the 25 KHz default.
    Choose(Bandwidth(), 1); // 25 KHz only
    EXPECT_EQ(Compander()->currentText(), "OFF");
    EXPECT_FALSE(Compander()->isEnabled());
    Choose(Bandwidth(), 2); // User selectable with 12.5 KHz as default
    EXPECT_EQ(Compander()->currentText(), "ON");
    EXPECT_TRUE(Compander()->isEnabled());
    Choose(Bandwidth(), 3); // User selectable with 25 KHz as default
    EXPECT_EQ(Compander()->currentText(), "OFF");
    Choose(Compander(), 0);
    // Choosing the bandwidth already chosen must not reset a compander the user set, which is why
    // Choose emits activated even with no change of index.
    Choose(Bandwidth(), 3); // the same again: the user's compander stays
    EXPECT_EQ(Compander()->currentText(), "ON");
}

TEST_F(FrequencyViewTest, AHiddenCompanderStillFollowsTheBandwidthAndTheTableHasFourColumns)
{
    // Works on a copy of the installation so the patched visibility file, which switches off
    // controls 1074 and 1068, does not touch the shared one.
    const QString installation = InstallationCopy();
    Patch(installation + QStringLiteral("/lib/VisibleSetting.stv"),
          QStringLiteral("<Control ID=\"1074\" isVisible=\"1\"/><Control ID=\"1068\" isVisible=\"1\"/>"),
          QStringLiteral("<Control ID=\"1074\" isVisible=\"0\"/><Control ID=\"1068\" isVisible=\"0\"/>"));
    Install(installation);
    Open(kDisplay);
    Show(FormKind::RFFrequency);
    EXPECT_EQ(List()->columnCount(), 4);
    EXPECT_FALSE(Compander()->isVisible());
    const struct
    {
        const char *typed;
        int bandwidth;
        const char *compander;
    } cases[] = {{"455", 0, "2"}, {"455.1", 1, "3"}, {"455.2", 3, "3"}, {"455.3", 2, "2"}};
    // Each add appends after the 20 rows of the profile, so the stored values are read from
    // positions 20, 21, 22 and 23.
    int position = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Click(AddButton());
        ClearEntry();
        Type(QLatin1String(c.typed));
        Choose(Bandwidth(), c.bandwidth);
        Click(AddButton());
        EXPECT_EQ(Stored(position++, "compander_lle_mode"), QLatin1String(c.compander));
    }
}

// ---------------------------------------------------------------------------
// Editing

TEST_F(FrequencyViewTest, EditingAFrequencyChannelsUseAsksFirst)
{
    // Runs once answering yes and once no to the question about the channel's use; Open starts
    // each pass from the unchanged profile.
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        Open(kDisplay);
        Show(FormKind::RFFrequency);
        ClickRow(4); // CH05 receives and transmits on it
        Click(EditButton());
        EXPECT_EQ(ButtonStates(), Editing());
        EXPECT_TRUE(Entry()->hasFocus());
        ClearEntry();
        Type(QStringLiteral("461.1375"));
        Choose(Power(), 0);
        // The canned answer the fixture gives to the next question; it is set back to IDOK
        // afterwards so later questions are not answered yes or no by accident.
        prompt.answer = answer;
        Click(EditButton());
        EXPECT_EQ(Shown(), Texts({Msg::ConfirmFrequencyChange}));
        // Yes stores 461137500 Hz and power class 0 in row 5, shows them, and returns focus to the
        // list; no keeps the stored 461125000 and leaves the typed text in edit mode.
        if (answer == IDYES) {
            EXPECT_EQ(Stored(4, "freq"), "461137500");
            EXPECT_EQ(Stored(4, "power_level"), "0");
            EXPECT_EQ(Row(4).mid(1, 3), QStringList({"461.137500", "12.5 KHz, selectable", "Low power only"}));
            EXPECT_EQ(ButtonStates(), Viewing());
            EXPECT_EQ(SelectedRows(), QList<int>{4});
            EXPECT_TRUE(List()->hasFocus());
        } else {
            EXPECT_EQ(Stored(4, "freq"), "461125000");
            EXPECT_EQ(View()->CurrentMode(), CFrequencyView::Mode::Editing);
            EXPECT_EQ(Entry()->text(), "461.1375");
            Click(DeleteButton()); // Cancel shows the stored row again
            EXPECT_EQ(Entry()->text(), "461.125000");
            EXPECT_EQ(Power()->currentText(), "User selectable with high power as default");
            EXPECT_EQ(ButtonStates(), Viewing());
        }
        prompt.answer = IDOK;
    }
}

// The row the entry fields show is the row highlighted and the row Save
// changes, however it was chosen: Ctrl with an arrow key moves the keyboard's
// row without selecting it, Ctrl+click adds a row to the selection or takes
// one out.
TEST_F(FrequencyViewTest, SaveEditsTheRowTheEntryFieldsShow)
{
    // Each way of choosing a row, with the row index that the fields must show and Save must
    // change.
    const struct
    {
        const char *what;
        std::function<void()> choose;
        int edited;
    } cases[] = {
        {"row 4 clicked, Ctrl+Down", [this] {
             // Ctrl+Down moves the current index but not the selection, so the fields and Save
             // stay with row index 3.
             ClickRow(3);
             QTest::keyClick(List(), Qt::Key_Down, Qt::ControlModifier);
         }, 3},
        {"row 4 clicked, Down twice", [this] {
             ClickRow(3);
             QTest::keyClick(List(), Qt::Key_Down);
             QTest::keyClick(List(), Qt::Key_Down);
         }, 5},
        {"row 4 clicked, row 7 Ctrl+clicked", [this] {
             ClickRow(3);
             // A Ctrl+click adds row index 6 and makes it the row shown; taking it off again
             // brings back row index 3.
             ClickRow(6, Qt::ControlModifier);
         }, 6},
        {"rows 4 and 7, row 7 Ctrl+clicked off again", [this] {
             ClickRow(3);
             ClickRow(6, Qt::ControlModifier);
             ClickRow(6, Qt::ControlModifier);
         }, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(kDisplay);
        Show(FormKind::RFFrequency);
        QStringList before;
        // Every stored frequency is recorded first, so the later comparison proves that only the
        // edited row changed.
        for (int row = 0; row < FrequencyCount(); ++row)
            before << Stored(row, "freq");
        c.choose();
        EXPECT_EQ(Entry()->text(), Row(c.edited)[1]) << "the fields show the row";
        EXPECT_TRUE(SelectedRows().contains(c.edited)) << "the row shown is highlighted";

        Click(EditButton());
        // Entering edit mode reduces a multiple selection to the edited row.
        EXPECT_EQ(SelectedRows(), QList<int>{c.edited}) << "the row edited is the only one highlighted";
        EXPECT_EQ(Entry()->text(), Row(c.edited)[1]);
        ClearEntry();
        Type(QStringLiteral("461.1375"));
        prompt.answer = IDYES; // the row may be used by a channel
        Click(EditButton());
        prompt.answer = IDOK;
        // The messages are collected without being checked, since whether a question is asked
        // depends on the chosen row's use.
        Shown();
        QStringList expected = before;
        expected[c.edited] = QStringLiteral("461137500");
        QStringList after;
        for (int row = 0; row < FrequencyCount(); ++row)
            after << Stored(row, "freq");
        EXPECT_EQ(after, expected);
        EXPECT_EQ(Row(c.edited)[1], QStringLiteral("461.137500"));
        EXPECT_EQ(SelectedRows(), QList<int>{c.edited});
    }
}

TEST_F(FrequencyViewTest, AnEditToAFrequencyAlreadyListedIsRefused)
{
    Open(kDisplay);
    Show(FormKind::RFFrequency);
    // Row 2 holds 461.05 MHz; typing 461.025, the frequency of row 1, must be refused with nothing
    // stored and edit mode kept.
    ClickRow(1);
    Click(EditButton());
    ClearEntry();
    Type(QStringLiteral("461.025"));
    Click(EditButton());
    EXPECT_EQ(Shown(), Texts({Msg::EditedFrequencyExists}));
    EXPECT_EQ(Stored(1, "freq"), "461050000");
    EXPECT_EQ(View()->CurrentMode(), CFrequencyView::Mode::Editing);
}

// ---------------------------------------------------------------------------
// Deleting

TEST_F(FrequencyViewTest, DeletingSelectedRowsKeepsThoseChannelsUse)
{
    // CH11 and CH12 move to the first frequency: rows 11 and 12 are free.
    Open(kDisplay, {{"rx_freq_ndx", 10, "0"}, {"tx_freq_ndx", 10, "0"}, {"rx_freq_ndx", 11, "0"},
                    {"tx_freq_ndx", 11, "0"}});
    // Shift+click extends the selection from row index 9 to 11 after the overrides have moved CH11
    // and CH12 off rows 10 and 11.
    Show(FormKind::RFFrequency);
    ClickRow(9);
    ClickRow(11, Qt::ShiftModifier);
    ASSERT_EQ(SelectedRows(), QList<int>({9, 10, 11}));

    // Answering no deletes nothing.
    prompt.answer = IDNO;
    Click(DeleteButton());
    EXPECT_EQ(Shown(), Texts({Msg::ConfirmDeleteItems}));
    EXPECT_EQ(FrequencyCount(), 20);

    prompt.answer = IDYES;
    // Answering yes deletes the two free rows; row index 9 stays because a channel still uses it,
    // hence the second message.
    Click(DeleteButton());
    EXPECT_EQ(Shown(), Texts({Msg::ConfirmDeleteItems, Msg::FrequencyUsedByChannel}));
    EXPECT_EQ(FrequencyCount(), 18);
    EXPECT_EQ(List()->rowCount(), 18);
    // The rows below move up by two: the former row 13, 463.5125 MHz, is now numbered 11.
    EXPECT_EQ(Row(10).mid(0, 2), QStringList({"11", "463.512500"}));
    EXPECT_EQ(ChannelAttribute(9, "rx_freq_ndx"), "9");   // CH10 keeps its frequency
    // Channel indices follow the move, e.g. 12 becomes 10 and 16 becomes 14.
    EXPECT_EQ(ChannelAttribute(12, "rx_freq_ndx"), "10"); // RPT1 too, one place up
    EXPECT_EQ(ChannelAttribute(12, "tx_freq_ndx"), "14");
    EXPECT_EQ(SelectedRows().size(), 1);
    EXPECT_EQ(ButtonStates(), Viewing());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(FrequencyViewTest, OnlyRowsInUseSelectedDeletesNothing)
{
    Open(kDisplay);
    Show(FormKind::RFFrequency);
    // Row index 2 is used by a channel; with only it selected, no deletion is confirmed and the
    // profile stays unmodified.
    ClickRow(2);
    Click(DeleteButton());
    EXPECT_EQ(Shown(), Texts({Msg::FrequencyUsedByChannel}));
    EXPECT_EQ(FrequencyCount(), 20);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FrequencyViewTest, DeletingTheLastRowLeavesNothingToEditOrDelete)
{
    Open(kDisplay);
    Show(FormKind::RFFrequency);
    // The added frequency is used by no channel, so deleting it asks only the confirmation and
    // brings the count back to 20.
    Click(AddButton());
    ClearEntry();
    Type(QStringLiteral("455"));
    Click(AddButton());
    ASSERT_EQ(SelectedRows(), QList<int>{20});
    prompt.answer = IDYES;
    Click(DeleteButton());
    EXPECT_EQ(Shown(), Texts({Msg::ConfirmDeleteItems}));
    EXPECT_EQ(FrequencyCount(), 20);
    // The last row is gone: the first row is selected and in sight.
    EXPECT_EQ(SelectedRows(), QList<int>{0});
    EXPECT_EQ(List()->verticalScrollBar()->value(), 0);
}

// ---------------------------------------------------------------------------
// The keyboard

TEST_F(FrequencyViewTest, TabLeavesTheTableBothWaysAndTheArrowsMoveWithinIt)
{
    Open(kDisplay);
    Show(FormKind::RFFrequency);
    List()->setFocus();
    ASSERT_TRUE(List()->hasFocus());

    // Down moves the selection from row 0 to row 1 while focus stays in the list.
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(SelectedRows(), QList<int>{1}) << "the arrows move from row to row";
    EXPECT_TRUE(List()->hasFocus());

    // Tab must leave the list for whatever control follows it in the form.
    QTest::keyClick(List(), Qt::Key_Tab);
    QWidget *next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, List()) << "Tab moves on to the next control";

    // Shift+Tab returns to the list, and a second one leaves it towards the control before it.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(List()->hasFocus()) << "Shift+Tab comes back";
    QTest::keyClick(List(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(List()->hasFocus()) << "and leaves the other way";
    EXPECT_EQ(SelectedRows(), QList<int>{1}) << "leaving moves no row";
}

// ---------------------------------------------------------------------------
// Class texts in both languages

TEST_F(FrequencyViewTest, EveryCellAndHeadingShowsWholeInEnglishAndGerman)
{
    for (const char *language : {"English", "German"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(UseLanguage(QLatin1String(language)));
        // The overrides give row 2 bandwidth class 3 and power class 2 and row 3 bandwidth class 1
        // and power class 0, so both columns hold selectable and fixed classes.
        Open(kDisplay, {{"bandwidth", 1, "3"}, {"power_level", 1, "2"}, {"bandwidth", 2, "1"}, {"power_level", 2, "0"}});
        Show(FormKind::RFFrequency);
        Settle();
        // Room for the focus frame margin plus one pixel on each side of a cell's text.
        const int margin = 2 * (List()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, List()) + 1);
        // The header margin counts on both sides of a heading.
        const int headerMargin = 2 * List()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, List());
        QSet<QString> classes;
        for (int column = 0; column < List()->columnCount(); ++column) {
            const QString heading = List()->horizontalHeaderItem(column)->text();
            EXPECT_LE(List()->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + headerMargin,
                      List()->columnWidth(column))
                << "heading " << heading.toStdString();
            for (int row = 0; row < List()->rowCount(); ++row) {
                const QString text = List()->item(row, column)->text();
                EXPECT_LE(List()->fontMetrics().horizontalAdvance(text) + margin, List()->columnWidth(column))
                    << "row " << row << " column " << column << ": " << text.toStdString() << " in "
                    << List()->columnWidth(column) << " pixels";
                // Only the bandwidth and power columns carry a full text in the tool tip next to
                // the short one.
                if (column == 2 || column == 3)
                    classes.insert(List()->item(row, column)->toolTip() + QLatin1Char('=') + text);
            }
        }
        // Each class keeps a text of its own: no two full texts share a shown one.
        QSet<QString> shown;
        // If two full texts shared a short one, the set of short texts would come out smaller than
        // the set of pairs.
        for (const QString &pair : classes)
            shown.insert(pair.section(QLatin1Char('='), 1));
        EXPECT_EQ(shown.size(), classes.size());
        EXPECT_GE(classes.size(), 6) << "the fixture holds both kinds of each column";
    }
}
