// The channel form driven as a dealer drives it, on a display model (two
// columns, repeater operation, presets on buttons) and a rotary model (one
// column, no repeater), with the installed rule script deciding each write.

#include "model/SignallingCodes.h"
#include "settings/MessageIds.h"
#include "support/FormFixture.h"
#include "views/ChannelView.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace FormTest;

namespace {

// Helpers that drive the channel form through its controls by id, and read back the stored channel
// attributes.
class ChannelViewTest : public FormFixture
{
protected:
    // Positions are zero-based: position 2 is CH03, which the title shows as "CH03 (3)".
    void ShowChannel(int position) { Show(FormKind::Channel, position); }

    QComboBox *List(int id) const { return Control<QComboBox>(id); }
    QCheckBox *Box(int id) const { return Control<QCheckBox>(id); }
    QLineEdit *Name() const { return Control<QLineEdit>(1085); }
    QString Title() const { return Control<QLabel>(1058)->text(); }
    // Reads the attribute straight from the channel's node in the document, not from the form.
    QString Stored(int channel, const char *attribute) const
    {
        return Xml::Attribute(doc.Channel(channel).Node(), attribute);
    }
    QString Preset(int k) const
    {
        CDataItem setting = doc.Element(QStringLiteral("setting"));
        int seen = 0;
        // Counts only children named preset, so other children of setting do not shift the count.
        // Returns empty when fewer than k+1 presets exist.
        for (int i = 0; i < setting.GetChildCount(); ++i) {
            CDataItem child;
            setting.GetChildByIndex(i, child);
            if (child.Name() == QLatin1String("preset") && seen++ == k)
                return Xml::Attribute(child.Node(), "channel");
        }
        return QString();
    }
    // Chooses an entry as a user does (the list's activation).
    void Choose(int id, const QString &text)
    {
        QComboBox *list = List(id);
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << qPrintable(text);
        list->setCurrentIndex(index);
        // activated is raised by hand because setCurrentIndex does not emit it, and the form
        // writes a channel only on a user's activation.
        emit list->activated(index);
    }
    // Clicks 5 px from the left edge, halfway down the box, where its check indicator sits.
    void Click(int id) { QTest::mouseClick(Box(id), Qt::LeftButton, {}, QPoint(5, Box(id)->height() / 2)); }
    QStringList Entries(int id) const
    {
        QStringList texts;
        for (int i = 0; i < List(id)->count(); ++i)
            texts << List(id)->itemText(i);
        return texts;
    }
    bool Shows(int id) const { return !form->Control(id)->isHidden(); }
    // Reports whether a control is greyed, which is separate from being hidden (Shows).
    bool Available(int id) const { return form->Control(id)->isEnabled(); }
};

// The placeholder entry a frequency list shows when its stored entry cannot be shown.
const QString kOutOfRange = QStringLiteral("Out of range");

} // namespace

// ---------------------------------------------------------------------------
// What the form shows

TEST_F(ChannelViewTest, TheStoredChannelIsShownWithTheControlsItsModelOffers)
{
    const struct
    {
        const char *model;
        bool twoColumns, power, scramble, disable;
        int codes;
    } cases[] = {
        {kDisplay, true, true, true, true, 220},
        {kRotary, false, false, false, false, 123},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        Open(c.model);
        ShowChannel(2); // CH03
        EXPECT_EQ(Title(), "CH03 (3)");
        EXPECT_EQ(Name()->text(), "CH03");
        // Frequency entries read "n - frequency" with n counted from 1, so CH03's entry starts "3
        // - ".
        EXPECT_EQ(List(1016)->currentText().left(4), "3 - ");
        EXPECT_EQ(List(1019)->count(), c.codes);
        // The selected code's text is looked up from the code number stored in rx_code.
        EXPECT_EQ(List(1019)->currentText(), GetCodeText(Stored(2, "rx_code").toInt(), doc.Root()));
        // All four transmit-side controls must be shown together, and only on the two-column
        // model.
        EXPECT_EQ(Shows(1113) && Shows(1017) && Shows(1022) && Shows(1024), c.twoColumns);
        EXPECT_EQ(Shows(1028) && Shows(1021), c.power);
        EXPECT_EQ(Shows(1023), c.scramble);
        EXPECT_EQ(Shows(1032), c.disable);
        // The one-column form's heading says its column serves both sides.
        EXPECT_EQ(Control<QLabel>(1111)->text(), c.twoColumns ? "Receive" : "Receive/Transmit");
        EXPECT_EQ(form->ControlsWithoutAccessibleName(), QStringList());
        EXPECT_FALSE(doc.IsModified()) << "the channel is in talkaround already";
    }
}

TEST_F(ChannelViewTest, TalkaroundGreysTheTransmitColumnAndShowsItsNote)
{
    Open(kDisplay);
    ShowChannel(0); // CH01, talkaround
    EXPECT_FALSE(Box(1024)->isChecked());
    EXPECT_TRUE(Shows(1076));
    // In talkaround the transmit column, including its bandwidth and power lists, is greyed.
    EXPECT_FALSE(Available(1017) || Available(1022) || Available(1020) || Available(1021) || Available(1033));
    Click(1024);
    EXPECT_EQ(Stored(0, "repeater"), "1");
    EXPECT_FALSE(Shows(1076));
    EXPECT_TRUE(Available(1017) && Available(1022) && Available(1033));
    // A repeater does not transmit on its receive entry: the transmit side
    // moves on, without a message.
    EXPECT_EQ(Stored(0, "rx_freq_ndx"), "0");
    // Both sides were on entry 0, so switching to repeater moves transmit to the next entry, 1,
    // without asking.
    EXPECT_EQ(Stored(0, "tx_freq_ndx"), "1");
    EXPECT_EQ(List(1017)->currentText(), "2 - 461.050000");
}

TEST_F(ChannelViewTest, AFrequencyOutsideTheBandOrPastTheTableIsOutOfRangeUntilOneIsChosen)
{
    // CH01 receives on the first entry, moved out of the band; CH02 transmits
    // on an entry the table does not have.
    Open(kDisplay, {{"freq", 0, "150000000"}, {"tx_freq_ndx", 1, "30"}});
    // Takes the warning the edited profile raises on opening, so the later checks start from no
    // messages.
    Shown(); // the profile's frequency warning
    ShowChannel(0);
    EXPECT_EQ(List(1016)->currentText(), kOutOfRange);
    // Of the table's 20 entries, the moved one is left out, so 19 remain, plus the placeholder.
    EXPECT_EQ(List(1016)->count(), 20); // 19 in the band and the placeholder
    Choose(1016, QStringLiteral("3 - 461.075000"));
    EXPECT_EQ(Stored(0, "rx_freq_ndx"), "2");
    // Once a real frequency is chosen, the placeholder is removed from the list.
    EXPECT_FALSE(Entries(1016).contains(kOutOfRange));

    ShowChannel(1);
    EXPECT_EQ(List(1017)->currentText(), kOutOfRange);
    // The transmit index stays 30 in the document until the user picks a frequency.
    EXPECT_EQ(Stored(1, "tx_freq_ndx"), "30") << "nothing is written until a frequency is chosen";
}

TEST_F(ChannelViewTest, OpeningAnOutOfRangeListChoosesARealFrequency)
{
    // Puts RPT1's receive index past the table.
    Open(kDisplay, {{"rx_freq_ndx", 12, "30"}}); // RPT1 (repeater, transmits on entry 17)
    Shown();
    ShowChannel(12);
    // Opening and closing the popup is enough. The list then takes and stores its first real
    // entry, 0, and drops the placeholder.
    List(1016)->showPopup();
    List(1016)->hidePopup();
    EXPECT_EQ(Stored(12, "rx_freq_ndx"), "0");
    EXPECT_EQ(List(1016)->currentText(), "1 - 461.025000");
    EXPECT_FALSE(Entries(1016).contains(kOutOfRange));
}

TEST_F(ChannelViewTest, FrequenciesAndBandwidthsUseTheDecimalSeparatorOfTheLanguage)
{
    Open(kDisplay);
    // Set after opening but before the channel is shown, so the form is filled with the comma.
    CAppContext::Instance().SetDecimalSeparator(QStringLiteral(","));
    ShowChannel(0);
    EXPECT_EQ(List(1016)->currentText(), "1 - 461,025000");
    // Bandwidths use the separator too: 12.5 kHz reads "12,5".
    EXPECT_EQ(Entries(1018), QStringList({"12,5", "25"}));
}

// ---------------------------------------------------------------------------
// Frequencies bring their classes

TEST_F(ChannelViewTest, AFrequencyBringsItsBandwidthAndPowerClass)
{
    // Entry 2: 25 kHz only, low power only; entry 3 selectable with 12.5 kHz
    // and high power as defaults.
    Open(kDisplay, {{"bandwidth", 1, "1"}, {"power_level", 1, "0"}});
    ShowChannel(0);
    Choose(1016, QStringLiteral("2 - 461.050000"));
    EXPECT_EQ(List(1018)->currentText(), "25");
    // A fixed class greys its list, so the user cannot pick another bandwidth.
    EXPECT_FALSE(Available(1018));
    EXPECT_EQ(List(1028)->currentText(), "Low");
    EXPECT_FALSE(Available(1028));
    EXPECT_EQ(Stored(0, "rx_bw"), "1");
    // rx_bw 1 stands for 25 kHz and talkaround_power 0 for low power, as the shown texts confirm.
    EXPECT_EQ(Stored(0, "talkaround_power"), "0");

    Choose(1016, QStringLiteral("3 - 461.075000"));
    EXPECT_EQ(List(1018)->currentText(), "12.5");
    EXPECT_TRUE(Available(1018));
    EXPECT_EQ(List(1028)->currentText(), "High");
    Choose(1018, QStringLiteral("25"));
    // On a selectable entry, the user's 25 kHz is stored as 1.
    EXPECT_EQ(Stored(0, "rx_bw"), "1");
    Choose(1016, QStringLiteral("4 - 461.100000")); // the class's default again
    EXPECT_EQ(List(1018)->currentText(), "12.5");
    // Choosing another frequency brings back that entry's default and overwrites the user's 25 kHz
    // choice (rx_bw back to 0).
    EXPECT_EQ(Stored(0, "rx_bw"), "0");
}

TEST_F(ChannelViewTest, ARepeaterReceivingOnItsTransmitEntryMovesTheTransmitSideOn)
{
    const struct
    {
        const char *transmit; // RPT1's transmit entry before
        const char *receive;  // chosen as receive entry
        const char *movedTo;
    } cases[] = {
        {"17", "18 - 468.537500", "18"},  // on to the next entry
        {"19", "20 - 468.587500", "0"},   // from the last entry to the first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.receive);
        Open(kDisplay, {{"tx_freq_ndx", 12, c.transmit}});
        ShowChannel(12); // RPT1
        Choose(1016, QLatin1String(c.receive));
        // The move is announced with one message.
        EXPECT_EQ(Shown(), Texts({Msg::TransmitIndexSameAsReceive}));
        EXPECT_EQ(Stored(12, "tx_freq_ndx"), QLatin1String(c.movedTo));
        EXPECT_NE(Stored(12, "rx_freq_ndx"), Stored(12, "tx_freq_ndx"));
    }
}

TEST_F(ChannelViewTest, WithOneTransmitEntryTheSameEntryOnBothSidesSwitchesToTalkaround)
{
    // Only the first entry lies in the band; RPT1 receives on it.
    Open(kDisplay, {{"end_freq", 0, "461025000"}, {"rx_freq_ndx", 12, "0"}});
    Shown();
    ShowChannel(12);
    // RPT1's transmit index lies outside the shortened band, so its list shows the placeholder.
    ASSERT_EQ(List(1017)->currentText(), kOutOfRange);
    ASSERT_TRUE(Box(1024)->isChecked());
    Choose(1017, QStringLiteral("1 - 461.025000"));
    EXPECT_EQ(Stored(12, "tx_freq_ndx"), "0");
    EXPECT_EQ(Stored(12, "repeater"), "0");
    EXPECT_FALSE(Box(1024)->isChecked());
    // With a single usable entry, repeater operation cannot be turned back on, so the box is
    // greyed.
    EXPECT_FALSE(Available(1024));
}

// ---------------------------------------------------------------------------
// Other lists, boxes and the one-column form

TEST_F(ChannelViewTest, ListsAndBoxesWriteTheirValues)
{
    Open(kDisplay);
    ShowChannel(12); // RPT1: both columns open
    // Code texts are looked up from the document, since their wording depends on the profile.
    const QString code = GetCodeText(44, doc.Root());
    Choose(1019, code);
    Choose(1022, GetCodeText(130, doc.Root()));
    Choose(1023, QStringLiteral("Scramble Code 2"));
    Click(1027);
    EXPECT_EQ(Stored(12, "rx_code"), "44");
    EXPECT_EQ(Stored(12, "tx_code"), "130");
    EXPECT_EQ(Stored(12, "scramble_code"), "2");
    // Box 1027 writes autoScan as 1 when checked.
    EXPECT_EQ(Stored(12, "autoScan"), "1");
}

TEST_F(ChannelViewTest, TheOneColumnFormKeepsTransmitEqualToReceive)
{
    // The third entry lets the user choose the bandwidth.
    Open(kRotary, {{"repeater", 1, "1"}, {"tx_freq_ndx", 1, "3"}, {"bandwidth", 2, "2"}});
    ShowChannel(1); // CH02, stored as a repeater the model cannot be
    EXPECT_EQ(Stored(1, "repeater"), "0");
    // Showing the channel already rewrote repeater to 0, so the document counts as modified before
    // any choice.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Control<QLabel>(1031)->text(), "Transmit Power");
    Choose(1016, QStringLiteral("3 - 446.056250"));
    ASSERT_TRUE(Available(1018));
    Choose(1019, GetCodeText(12, doc.Root()));
    Choose(1018, QStringLiteral("25"));
    // In one column, each receive-side choice is also written to the transmit attributes: entry 3
    // gives index 2 on both sides.
    EXPECT_EQ(Stored(1, "tx_freq_ndx"), "2");
    EXPECT_EQ(Stored(1, "tx_code"), "12");
    EXPECT_EQ(Stored(1, "tx_bw"), "1");
}

// ---------------------------------------------------------------------------
// Undo

TEST_F(ChannelViewTest, EachChoiceIsOneStepToUndoWhateverItWritesWithIt)
{
    const struct
    {
        const char *what;
        const char *profile;
        std::vector<Edit> edits;
        int channel;
        int list;
        const char *choice;
        // The check only requires these to change; other attributes may change too.
        std::vector<const char *> changed; // at least these attributes change
    } rows[] = {
        // The rotary model first: each profile is opened under the form of the row before.
        {"a one-column frequency written to both sides", kRotary, {}, 0, 1016, "3 - 446.056250",
         {"rx_freq_ndx", "tx_freq_ndx"}},
        {"a one-column code written to both sides", kRotary, {}, 0, 1019, nullptr, {"rx_code", "tx_code"}},
        {"a frequency with its bandwidth and power class", kDisplay, {{"bandwidth", 1, "1"}, {"power_level", 1, "0"}},
         0, 1016, "2 - 461.050000", {"rx_freq_ndx", "rx_bw", "talkaround_power"}},
        {"a repeater's receive entry that moves its transmit entry", kDisplay, {{"tx_freq_ndx", 12, "17"}},
         12, 1016, "18 - 468.537500", {"rx_freq_ndx", "tx_freq_ndx"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        Open(row.profile, row.edits);
        ShowChannel(row.channel);
        Shown();
        // The whole profile's text is compared after undo, so a write left behind by the choice
        // would show up.
        const QString before = doc.Model().ProfileText();
        std::vector<QString> old;
        for (const char *attribute : row.changed)
            old.push_back(Stored(row.channel, attribute));
        // Entries are chosen by text, so the choice depends on the profile just opened.
        Choose(row.list, row.choice ? QLatin1String(row.choice) : GetCodeText(12, doc.Root()));
        Shown();
        for (std::size_t i = 0; i < row.changed.size(); ++i)
            EXPECT_NE(Stored(row.channel, row.changed[i]), old[i]) << row.changed[i];

        ASSERT_TRUE(doc.Undo());
        // A single undo must restore every attribute the choice wrote, not just the list's own.
        EXPECT_EQ(doc.Model().ProfileText(), before) << "one undo takes the whole choice back";
        ASSERT_TRUE(doc.Redo());
        // Redo must bring every change back again.
        for (std::size_t i = 0; i < row.changed.size(); ++i)
            EXPECT_NE(Stored(row.channel, row.changed[i]), old[i]) << row.changed[i] << " after redo";
    }
}

// ---------------------------------------------------------------------------
// Disabling

TEST_F(ChannelViewTest, DisablingAPresetChannelOnAButtonAsksAndMovesThePreset)
{
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        // Reopened on each pass, so the IDYES pass starts from an enabled CH01.
        Open(kDisplay); // the upper right button carries Preset 1, which selects CH01
        ShowChannel(0);
        prompt.answer = answer;
        Click(1032);
        EXPECT_EQ(Shown(), Texts({Msg::ConfirmDisablePresetChannel}));
        const bool disabled = answer == IDYES;
        EXPECT_EQ(Stored(0, "disable_channel"), disabled ? "1" : "0");
        EXPECT_EQ(Box(1032)->isChecked(), disabled);
        // Disabling moves preset 1 to the first enabled channel, CH02 at position 1. After a No it
        // stays at CH01, position 0.
        EXPECT_EQ(Preset(0), disabled ? "1" : "0"); // the first enabled channel is CH02 now
        // A disabled channel greys its frequency list, but its disable box stays usable so it can
        // be enabled again.
        EXPECT_EQ(Available(1016), !disabled);
        EXPECT_TRUE(Available(1032));
        // Put back to IDOK so that later prompts are answered as before.
        prompt.answer = IDOK;
    }
    // Enabled again, the channel's controls open as its values allow.
    Click(1032);
    EXPECT_EQ(Stored(0, "disable_channel"), "0");
    EXPECT_TRUE(Available(1016) && Available(1024));
    EXPECT_FALSE(Available(1017)) << "talkaround keeps the transmit column greyed";
}

TEST_F(ChannelViewTest, TheOnlyEnabledChannelCannotBeDisabled)
{
    // Disables every channel but index 2 (CH03), 15 edits in all.
    const std::vector<Edit> allButCh03 = {{"disable_channel", 0, "1"},  {"disable_channel", 1, "1"},
                                              {"disable_channel", 3, "1"},  {"disable_channel", 4, "1"},
                                              {"disable_channel", 5, "1"},  {"disable_channel", 6, "1"},
                                              {"disable_channel", 7, "1"},  {"disable_channel", 8, "1"},
                                              {"disable_channel", 9, "1"},  {"disable_channel", 10, "1"},
                                              {"disable_channel", 11, "1"}, {"disable_channel", 12, "1"},
                                              {"disable_channel", 13, "1"}, {"disable_channel", 14, "1"},
                                              {"disable_channel", 15, "1"}};
    Open(kDisplay, allButCh03);
    ShowChannel(2);
    // The last enabled channel's disable box is greyed.
    EXPECT_FALSE(Available(1032));
    ShowChannel(0);
    EXPECT_TRUE(Available(1032));
    // A disabled channel keeps only its disable box usable.
    EXPECT_FALSE(Available(1085) || Available(1016) || Available(1024));
}

// ---------------------------------------------------------------------------
// The name

TEST_F(ChannelViewTest, TheNameIsStoredWhenTheFocusMovesOnWithinTheForm)
{
    const struct
    {
        const char *typed;
        const char *stored;
        QStringList messages;
    } cases[] = {
        {"  AB12 ", "AB12", {}},
        {"   ", "CH05", {}},
        {"ab~", "CH05", Texts({Msg::ChannelNameCharacters})},
        {"CH06", "CH05", Texts({Msg::ChannelNameExists})},
        {"CH\u20ac1", "CH05", Texts({Msg::ChannelNameCharacters})}, // not a character the radio shows
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Open(kDisplay);
        ShowChannel(4);
        Name()->setFocus();
        Name()->selectAll();
        const QString typed = QString::fromUtf8(c.typed);
        // Key clicks can carry only ASCII, so other text is inserted directly.
        if (std::all_of(typed.begin(), typed.end(), [](QChar ch) { return ch.unicode() < 0x80; }))
            QTest::keyClicks(Name(), typed);
        else
            Name()->insert(typed); // typed through an input method, as a key press cannot carry it
        // Moving the focus to another control of the same form is what stores the name.
        List(1016)->setFocus(); // another control of the form
        // Processes pending events so the focus change has been handled before checking.
        Settle();
        EXPECT_EQ(Shown(), c.messages);
        EXPECT_EQ(Stored(4, "name"), QLatin1String(c.stored));
        EXPECT_EQ(Name()->text(), QLatin1String(c.stored));
        EXPECT_EQ(Title(), QLatin1String(c.stored) + " (5)");
        // Only the refused cases keep CH05, and those must return the focus to the name field.
        if (QLatin1String(c.stored) == QLatin1String("CH05")) {
            EXPECT_TRUE(Name()->hasFocus()) << "a refused name gets the focus back";
        }
    }
}

TEST_F(ChannelViewTest, LeavingTheFormWithATypedNameLeavesItToTheCommit)
{
    Open(kDisplay);
    ShowChannel(4);
    Name()->setFocus();
    Name()->selectAll();
    QTest::keyClicks(Name(), QStringLiteral("NEW"));
    // The focus moves to a widget outside the form, which does not store the name.
    outside->setFocus();
    Settle();
    EXPECT_EQ(Stored(4, "name"), "CH05");
    // The commit stores the typed name and reports success.
    EXPECT_TRUE(form->CommitData());
    EXPECT_EQ(Stored(4, "name"), "NEW");
}

// ---------------------------------------------------------------------------
// What a screen reader hears

TEST_F(ChannelViewTest, AScreenReaderTellsTheReceiveAndTransmitSidesApart)
{
    // Reads the name the form gives a control for accessibility.
    const auto name = [this](int id) { return CBaseView::AccessibleName(form->Control(id)); };
    // Each side's names begin with its group heading and a colon, for example the receive heading
    // followed by ": " and the frequency label.
    const QString rx = LoadString(Msg::GroupReceive) + QStringLiteral(": ");
    const QString tx = LoadString(Msg::GroupTransmit) + QStringLiteral(": ");
    Open(kDisplay);
    ShowChannel(0);
    const struct
    {
        int control;
        QString name;
    } sides[] = {
        {1016, rx + LoadString(Msg::LabelChannelFrequencyMHz)}, {1017, tx + LoadString(Msg::LabelChannelFrequencyMHz)},
        {1018, rx + LoadString(Msg::LabelBandwidthKHz)},        {1020, tx + LoadString(Msg::LabelBandwidthKHz)},
        {1028, rx + LoadString(Msg::LabelTalkaroundPower)},     {1021, tx + LoadString(Msg::LabelRepeaterPower)},
        {1019, rx + LoadString(Msg::LabelPlDplCode)},           {1022, tx + LoadString(Msg::LabelPlDplCode)},
    };
    QStringList names;
    for (const auto &side : sides) {
        EXPECT_EQ(name(side.control), side.name) << side.control;
        names << name(side.control);
    }
    // After duplicates are removed, all eight names must remain, so no two controls share a name.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), int(std::size(sides))) << "every control of the two sides has a name of its own";

    // One column: its heading says it serves both.
    Open(kRotary);
    ShowChannel(0);
    // The one-column heading joins both group names with a slash before the colon.
    EXPECT_EQ(name(1016), FormatText(LoadString(Msg::GroupReceive) + QStringLiteral("/%s"), {LoadString(Msg::GroupTransmit)})
                              + QStringLiteral(": ") + LoadString(Msg::LabelChannelFrequencyMHz));
}

TEST_F(ChannelViewTest, EveryListIsNamedByItsLabelAndValuedByItsSelectedEntry)
{
    Open(kDisplay);
    ShowChannel(12); // RPT1: both sides in use
    const QString rx = LoadString(Msg::GroupReceive) + QStringLiteral(": ");
    const QString tx = LoadString(Msg::GroupTransmit) + QStringLiteral(": ");
    const struct
    {
        int control;
        QString name;
    } lists[] = {
        {1016, rx + LoadString(Msg::LabelChannelFrequencyMHz)}, {1017, tx + LoadString(Msg::LabelChannelFrequencyMHz)},
        {1018, rx + LoadString(Msg::LabelBandwidthKHz)},        {1020, tx + LoadString(Msg::LabelBandwidthKHz)},
        {1028, rx + LoadString(Msg::LabelTalkaroundPower)},     {1021, tx + LoadString(Msg::LabelRepeaterPower)},
        {1019, rx + LoadString(Msg::LabelPlDplCode)},           {1022, tx + LoadString(Msg::LabelPlDplCode)},
        {1023, LoadString(Msg::LabelScramble)},
    };
    for (const auto &list : lists) {
        auto *combo = Control<QComboBox>(list.control);
        ASSERT_TRUE(combo);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(combo);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->role(), QAccessible::ComboBox) << list.control;
        // The accessible name comes from the list's label, while the value is the selected entry's
        // text.
        EXPECT_EQ(accessible->text(QAccessible::Name), list.name) << list.control;
        EXPECT_EQ(accessible->text(QAccessible::Value), combo->currentText()) << list.control;
        // The name must not simply repeat the selected entry.
        EXPECT_NE(accessible->text(QAccessible::Name), combo->currentText()) << list.control;
        // Asking twice must give the same interface object.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(combo), accessible) << "one interface per list";
    }

    // Another entry chosen: the value follows, the name stays.
    auto *bandwidth = Control<QComboBox>(1018);
    ASSERT_GE(bandwidth->count(), 2);
    // Blocks the list's signals, so the new index is not written to the channel; only the
    // accessible value is checked.
    const QSignalBlocker quiet(bandwidth);
    // Switches between the first two entries, whichever is current now.
    bandwidth->setCurrentIndex(bandwidth->currentIndex() == 0 ? 1 : 0);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bandwidth);
    EXPECT_EQ(accessible->text(QAccessible::Name), rx + LoadString(Msg::LabelBandwidthKHz));
    EXPECT_EQ(accessible->text(QAccessible::Value), bandwidth->currentText());
}
