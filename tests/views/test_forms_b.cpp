// The scan list form and the customised PL and DPL forms driven as a user
// drives them: shown in a window beside a stand-in for the navigation tree,
// over a profile document made from a model's template, with the installed
// rule script deciding. Clicks, keys and pastes are real input; what is
// checked is what the user sees (rows, selections, enabled buttons, field
// texts, the focus, the messages) and what the profile holds afterwards.

#include "model/SignallingCodes.h"
#include "settings/MessageIds.h"
#include "support/FormFixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>

#include <utility>
#include <vector>

using namespace FormTest;

// Lets gtest print a QRect in a failure message as its size and then its position, so QRect(15,
// 15, 970, 28) reads "970x28 at (15, 15)" and not as raw bytes.
void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.width() << 'x' << rect.height() << " at (" << rect.x() << ", " << rect.y() << ')';
}

namespace {

using Edit = FormFixture::Edit;

// Reads column 0 of each top-level row in display order. An empty list gives an empty QStringList,
// which is how the tests state that a side holds no rows.
QStringList Rows(const QTreeWidget *list)
{
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        rows << list->topLevelItem(row)->text(0);
    return rows;
}

// Returns the selected rows in row order, not in the order they were clicked. Clicking CH03 and
// then Ctrl-clicking CH02 still reads {"CH02", "CH03"}.
QStringList Selected(const QTreeWidget *list)
{
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->isSelected())
            rows << list->topLevelItem(row)->text(0);
    return rows;
}

// A table row is known by its name (in test names and failure messages).
template<typename Case>
    requires requires(const Case &row) { row.name; }
// Constrained to types with a `name` member, so it matches the case structs but not Buttons or
// QRect. Parameterised tests then print each case by its name and not as a byte dump.
void PrintTo(const Case &row, std::ostream *out)
{
    *out << row.name;
}

using FormsTest = FormFixture;

// ---------------------------------------------------------------------------
// What each form shows of the installation's visible-setting page, per model

struct VisibilityCase
{
    const char *name;
    FormKind kind;
    const char *model;
    // Literal find-and-replace pairs applied to the installed page's text, in order. A pair whose
    // `to` drops a control element removes that control from the page altogether.
    std::vector<std::pair<const char *, const char *>> patches; // VisibleSetting.stv: from -> to
    // Ids of the form's layout that must be hidden. Every other id from LayoutIds must be visible.
    std::vector<int> hidden;
    int helpControl; // clicked for its help page; 0: none (a disabled field takes no click)
    const char *helpPage;
};

// The title comes first in each list. The layout test takes ids.front() as the title and unites
// the rest into the content box. Any other kind gives an empty list.
std::vector<int> LayoutIds(FormKind kind)
{
    switch (kind) {
    // 1047 and 1048 are the available and member lists, and 1033 and 1034 the Add and Remove
    // buttons, as ScanListTest reads them.
    case FormKind::ScanList: return {1035, 1036, 1047, 1033, 1034, 1037, 1048};
    // 1084 to 1089 are the six tone fields that Field(1084 + row) reads. 1079 and 1085 are the row
    // of code 125 that the patched cases hide.
    case FormKind::CustomizedPL: return {1077, 1078, 1084, 1079, 1085, 1080, 1086, 1081, 1087, 1082, 1088, 1083, 1089};
    // The DPL fields are every second id from 1092 to 1102. The other ids are not read as fields
    // here.
    case FormKind::CustomizedDPL: return {1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1099, 1100, 1101, 1102};
    default: return {};
    }
}

// Built on the form fixture rather than TestWithParam, because the fixture supplies Open, Show,
// form and the installation helpers.
class Visibility : public FormsTest, public ::testing::WithParamInterface<VisibilityCase>
{
};

TEST_P(Visibility, ShowsWhatThePageOffersTheModelEveryControlNamedWithItsHelpPage)
{
    const VisibilityCase &c = GetParam();
    // Patches are written into a copy of the installation, and that copy is installed before Open
    // and Show. The form is thus built from the patched page. Cases without patches skip the copy.
    if (!c.patches.empty()) {
        const QString installation = InstallationCopy();
        for (const auto &[from, to] : c.patches)
            Patch(installation + QStringLiteral("/lib/VisibleSetting.stv"), QLatin1String(from), QLatin1String(to));
        Install(installation);
    }
    Open(c.model);
    Show(c.kind);
    // ASSERT and not EXPECT, because the next line dereferences the control and a missing id would
    // crash the case.
    for (const int id : LayoutIds(c.kind)) {
        ASSERT_TRUE(form->Control(id)) << id;
        const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), id) != c.hidden.end();
        EXPECT_EQ(form->Control(id)->isVisible(), !hidden) << "control " << id;
    }
    // An empty list means every control the model shows carries an accessible name.
    EXPECT_EQ(form->ControlsWithoutAccessibleName(), QStringList()) << "a screen reader names every shown control";

    // Zero skips the help check. That is used where the chosen control would be disabled or hidden
    // and would take no click.
    if (c.helpControl) {
        QStringList pages;
        QObject::connect(form, &CFormView::HelpPageRequested, [&](const QString &page) { pages << page; });
        QWidget *control = form->Control(c.helpControl);
        // A list is a scroll area whose mouse input arrives on its viewport, so the click goes
        // there.
        if (auto *list = qobject_cast<QAbstractScrollArea *>(control))
            control = list->viewport();
        QTest::mouseClick(control, Qt::LeftButton);
        // Exactly one page per click. The message joins all requested pages, so a duplicate
        // request is visible in the failure.
        ASSERT_EQ(pages.size(), 1) << qPrintable(pages.join(QLatin1String(" | ")));
        // Checked with endsWith, so the page file and its anchor are what must match, whatever
        // precedes them.
        EXPECT_TRUE(pages.front().endsWith(QLatin1String(c.helpPage))) << qPrintable(pages.front());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Visibility,
    ::testing::Values(
        VisibilityCase{"scan_list_display", FormKind::ScanList, kDisplay, {}, {}, 1048,
                       "ScanList.html#scan-list-members"},
        // Remove switched off, the members' caption not listed at all.
        VisibilityCase{"scan_list_rotary_patched",
                       FormKind::ScanList,
                       kRotary,
                       {{R"(<Control ID="1034" isVisible="1"/>)", R"(<Control ID="1034" isVisible="0"/>)"},
                        {R"(<Control ID="1037" isVisible="1"/><Control ID="1048")", R"(<Control ID="1048")"}},
                       {1034, 1037},
                       1047,
                       "ScanList.html#available-channels"},
        VisibilityCase{"customized_pl_display", FormKind::CustomizedPL, kDisplay, {}, {}, 1086,
                       "CustomizedPL.html#pl-code-126"},
        // The row of code 125 offered to display models only.
        VisibilityCase{"customized_pl_display_patched",
                       FormKind::CustomizedPL,
                       kDisplay,
                       {{R"(<Control ID="1079" isVisible="1"/><Control ID="1085" isVisible="1"/>)",
                         R"(<Display><Control ID="1079" isVisible="1"/><Control ID="1085" isVisible="1"/></Display>)"}},
                       {},
                       1085,
                       "CustomizedPL.html#pl-code-125"},
        VisibilityCase{"customized_pl_rotary_patched",
                       FormKind::CustomizedPL,
                       kRotary,
                       {{R"(<Control ID="1079" isVisible="1"/><Control ID="1085" isVisible="1"/>)",
                         R"(<Display><Control ID="1079" isVisible="1"/><Control ID="1085" isVisible="1"/></Display>)"}},
                       {1079, 1085},
                       0,
                       ""},
        VisibilityCase{"customized_dpl_display", FormKind::CustomizedDPL, kDisplay, {}, {}, 1102,
                       "CustomizedDPL.html#dpl-code-219"},
        VisibilityCase{"customized_dpl_rotary", FormKind::CustomizedDPL, kRotary, {}, {}, 0, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The profile window makes a form without a parent, puts it into its pane
// and shows it then: the form is laid out for the pane's width once shown.
TEST_F(FormsTest, AFormSizedBeforeItIsShownIsCentredUnderATitleAsWideAsThePane)
{
    Open(kDisplay);
    for (const FormKind kind : {FormKind::ScanList, FormKind::CustomizedPL, FormKind::CustomizedDPL}) {
        SCOPED_TRACE(FormPageName(kind).toStdString());
        // Made without a parent, as the profile window makes it. The unique_ptr therefore owns and
        // deletes it.
        std::unique_ptr<CFormView> made(CreateForm(kind, doc, 0, nullptr));
        // Control() is looked up on CBaseView. ASSERT stops this case if the form is not one.
        auto *shown = qobject_cast<CBaseView *>(made.get());
        ASSERT_TRUE(shown);
        // The size is set before show(), so the layout for a width of 1000 can only happen once
        // the form is shown. A title of 970 leaves the 15-pixel margin on each side.
        made->resize(1000, 600);
        made->show();
        // Waits until the window is exposed, so the laying out on show has run before geometries
        // are read.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(made.get()));
        const std::vector<int> ids = LayoutIds(kind);
        const QRect title = shown->Control(ids.front())->geometry();
        EXPECT_EQ(title, QRect(15, 15, 1000 - 30, 28));
        // Starts as a null QRect, which the first |= replaces by the first control's geometry
        // rather than stretching it towards (0, 0).
        QRect content;
        for (auto id = ids.begin() + 1; id != ids.end(); ++id)
            content |= shown->Control(*id)->geometry();
        // QRect::center() rounds halves down, so a content and a title of odd and even widths may
        // differ by one pixel with the content still centred.
        EXPECT_LE(std::abs(content.center().x() - title.center().x()), 1);
    }
}

// ---------------------------------------------------------------------------
// Scan list

const QStringList kDisplayChannels = {"CH01", "CH02", "CH03", "CH04", "CH05", "CH06", "CH07", "CH08",
                                      "CH09", "CH10", "CH11", "CH12", "RPT1", "RPT2", "RPT3", "RPT4"};
// The rotary template's four channels, all of them members as it comes.
const QStringList kRotaryChannels = {"CH01", "CH02", "CH03", "CH04"};

// Takes its list by value, removes each listed name wherever it occurs and keeps the order. Names
// that are not present are ignored: Without({"CH01", "CH02"}, {"CH02", "X"}) gives {"CH01"}.
QStringList Without(QStringList names, const QStringList &removed)
{
    for (const QString &name : removed)
        names.removeAll(name);
    return names;
}

// Whether Add and Remove are enabled. The defaulted == lets EXPECT_EQ compare the pair in one
// step.
struct Buttons
{
    bool add, remove;
    bool operator==(const Buttons &) const = default;
};

// Bools print as 1 or 0, so a failure reads like "add 1, remove 0".
void PrintTo(const Buttons &buttons, std::ostream *out)
{
    *out << "add " << buttons.add << ", remove " << buttons.remove;
}

class ScanListTest : public FormsTest
{
protected:
    QTreeWidget *Available() const { return Control<QTreeWidget>(1047); }
    QTreeWidget *Members() const { return Control<QTreeWidget>(1048); }
    QPushButton *AddButton() const { return Control<QPushButton>(1033); }
    QPushButton *RemoveButton() const { return Control<QPushButton>(1034); }

    // Expects exactly one row with this exact text. It returns the row's centre in viewport
    // coordinates, which is what Click sends to. EXPECT and not ASSERT, because this function
    // returns a value. A missing row yields QPoint(), a click at the viewport's corner.
    static QPoint RowPoint(QTreeWidget *list, const QString &name)
    {
        const QList<QTreeWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << qPrintable(name);
        return found.isEmpty() ? QPoint() : list->visualItemRect(found.front()).center();
    }
    // Taken as empty space below the last row. This holds while the rows end above the viewport's
    // bottom, as they do for the short lists used here.
    static QPoint Empty(QTreeWidget *list) { return QPoint(20, list->viewport()->height() - 4); }

    void Click(QTreeWidget *list, const QPoint &at, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButton button = Qt::LeftButton)
    {
        // Sent to the viewport, where a QTreeWidget takes its mouse input. Coordinates from
        // RowPoint and Empty are relative to it.
        QTest::mouseClick(list->viewport(), button, modifiers, at);
    }
    void DoubleClick(QTreeWidget *list, const QPoint &at)
    {
        // A double click is a click followed by the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // in_scanlist of every channel in use, as the profile holds it.
    QStringList Memberships() const
    {
        QStringList values;
        // Only positions below numberChannels count. Channels past it are not read, so with "0"
        // the result is empty.
        const int count = Setting("numberChannels").toInt();
        for (int position = 0; position < count; ++position)
            values << Xml::Attribute(doc.Channel(position).Node(), "in_scanlist");
        return values;
    }
    // The memberships when exactly `names` are members.
    QStringList MembershipsOf(const QStringList &names) const
    {
        QStringList values;
        const int count = Setting("numberChannels").toInt();
        for (int position = 0; position < count; ++position)
            values << (names.contains(Xml::Attribute(doc.Channel(position).Node(), "name")) ? "1" : "0");
        return values;
    }

    Buttons Enabled() const { return {AddButton()->isEnabled(), RemoveButton()->isEnabled()}; }
};

// CH03 and CH05 are not scanned; CH07 (scanned) and CH08 (not) are disabled.
const std::vector<Edit> kTwoAvailableTwoDisabled = {
    {"in_scanlist", 2, "0"},     {"in_scanlist", 4, "0"}, {"disable_channel", 6, "1"},
    {"disable_channel", 7, "1"}, {"in_scanlist", 7, "0"},
};

struct OpeningCase
{
    const char *name;
    const char *model;
    std::vector<Edit> edits;
    // Expected rows of each list and the selected rows of each, all in display order.
    QStringList available, members, selectedAvailable, selectedMembers;
    Buttons buttons;
};

class ScanListOpening : public ScanListTest, public ::testing::WithParamInterface<OpeningCase>
{
};

// The last check shows that neither the edits that Open applies nor showing the form mark the
// document modified.
TEST_P(ScanListOpening, EnabledChannelsAreListedOnTheirSideWithOneRowSelected)
{
    const OpeningCase &c = GetParam();
    Open(c.model, c.edits);
    Show(FormKind::ScanList);
    EXPECT_EQ(Rows(Available()), c.available);
    EXPECT_EQ(Rows(Members()), c.members);
    EXPECT_EQ(Selected(Available()), c.selectedAvailable);
    EXPECT_EQ(Selected(Members()), c.selectedMembers);
    EXPECT_EQ(Enabled(), c.buttons);
    EXPECT_FALSE(doc.IsModified());
}

// The display case keeps CH08, unscanned but disabled, out of Available, and CH07, scanned but
// disabled, out of Members. CH03, the first available row, is selected.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ScanListOpening,
    ::testing::Values(
        OpeningCase{"disabled_channels_in_neither_list", kDisplay, kTwoAvailableTwoDisabled, {"CH03", "CH05"},
                    Without(kDisplayChannels, {"CH03", "CH05", "CH07", "CH08"}), {"CH03"}, {}, {true, false}},
        // Nothing to add: the first member is selected instead.
        OpeningCase{"every_channel_a_member", kRotary, {}, {}, kRotaryChannels, {}, {"CH01"}, {false, true}},
        OpeningCase{"no_channels_in_use", kRotary, {{"numberChannels", 0, "0"}}, {}, {}, {}, {}, {false, false}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScanListTest, AddMovesTheSelectedChannelsAndSelectsTheRowAfterThem)
{
    // Channels 1 to 5 become unscanned, and CH07 and CH08 are disabled, CH08 also unscanned.
    // Available then lists exactly CH01 to CH05.
    Open(kDisplay, {{"in_scanlist", 0, "0"},
                    {"in_scanlist", 1, "0"},
                    {"in_scanlist", 2, "0"},
                    {"in_scanlist", 3, "0"},
                    {"in_scanlist", 4, "0"},
                    {"disable_channel", 6, "1"},
                    {"disable_channel", 7, "1"},
                    {"in_scanlist", 7, "0"}});
    Show(FormKind::ScanList);
    ASSERT_EQ(Rows(Available()), QStringList({"CH01", "CH02", "CH03", "CH04", "CH05"}));

    // The second and third of five.
    Click(Available(), RowPoint(Available(), "CH02"));
    // Ctrl adds CH03 to the CH02 selection, so both move with one Add.
    Click(Available(), RowPoint(Available(), "CH03"), Qt::ControlModifier);
    QTest::mouseClick(AddButton(), Qt::LeftButton);

    EXPECT_EQ(Rows(Available()), QStringList({"CH01", "CH04", "CH05"}));
    // Of CH01 to CH05, CH02 and CH03 leave. The row after them, CH04, is selected in their place.
    EXPECT_EQ(Selected(Available()), QStringList({"CH04"})) << "the channel that was fourth";
    EXPECT_EQ(QApplication::focusWidget(), Available());
    // Members are every channel except the three still available and the two disabled ones, which
    // neither list shows.
    EXPECT_EQ(Rows(Members()), Without(kDisplayChannels, {"CH01", "CH04", "CH05", "CH07", "CH08"}));
    EXPECT_EQ(Enabled(), (Buttons{true, false}));
    // The disabled member CH07 stays one, the disabled CH08 stays out.
    EXPECT_EQ(Memberships(), MembershipsOf(Without(kDisplayChannels, {"CH01", "CH04", "CH05", "CH08"})));
    EXPECT_TRUE(doc.IsModified());

    // A double click on a member takes it back out; the member after it is selected.
    DoubleClick(Members(), RowPoint(Members(), "CH06"));
    // The returned channel is listed at its position in channel order, after CH05.
    EXPECT_EQ(Rows(Available()), QStringList({"CH01", "CH04", "CH05", "CH06"}));
    // CH07 and CH08 are disabled and not listed, so the member row after CH06 is CH09.
    EXPECT_EQ(Selected(Members()), QStringList({"CH09"}));
    EXPECT_EQ(Selected(Available()), QStringList());
    EXPECT_EQ(QApplication::focusWidget(), Members());
    EXPECT_EQ(Memberships(), MembershipsOf(Without(kDisplayChannels, {"CH01", "CH04", "CH05", "CH06", "CH08"})));
}

// Moving every row of one side across selects the first row of the other.
struct EmptyingCase
{
    const char *name;
    const char *model;
    std::vector<Edit> edits;
    bool add;
    QStringList channels;
};

class ScanListEmptying : public ScanListTest, public ::testing::WithParamInterface<EmptyingCase>
{
};

TEST_P(ScanListEmptying, EmptyingOneSideSelectsTheFirstRowOfTheOther)
{
    const EmptyingCase &c = GetParam();
    Open(c.model, c.edits);
    Show(FormKind::ScanList);
    // `add` chooses the direction. The same steps then empty Available into Members or Members
    // into Available.
    QTreeWidget *from = c.add ? Available() : Members();
    QTreeWidget *to = c.add ? Members() : Available();
    const QStringList before = Memberships();
    const QStringList fromRows = Rows(from);
    // A click on the first row and a Shift-click on the last select the whole side. The ASSERT
    // confirms this before the move.
    Click(from, RowPoint(from, Rows(from).front()));
    Click(from, RowPoint(from, Rows(from).back()), Qt::ShiftModifier);
    ASSERT_EQ(Selected(from), Rows(from));
    QTest::mouseClick(c.add ? AddButton() : RemoveButton(), Qt::LeftButton);

    EXPECT_EQ(Rows(from), QStringList());
    EXPECT_EQ(Rows(to), c.channels);
    EXPECT_EQ(Selected(to), QStringList({c.channels.front()}));
    EXPECT_EQ(QApplication::focusWidget(), to);
    // After the move, only the side that received the rows has a selection. With add, Remove is
    // enabled and Add is not, and the other way round without.
    EXPECT_EQ(Enabled(), (Buttons{!c.add, c.add}));
    EXPECT_EQ(Memberships(), MembershipsOf(c.add ? c.channels : QStringList()));

    // However many channels the move changed, one undo takes it back.
    EXPECT_EQ(doc.UndoName(), QStringLiteral("Edit Scan List"));
    // Returns whether the undo succeeded. The checks after it need the profile, the lists and the
    // modified flag all back as before.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(Memberships(), before);
    EXPECT_EQ(Rows(from), fromRows);
    EXPECT_FALSE(doc.IsModified());
}

// With only CH05 unscanned on the display model, adding it leaves all sixteen channels members. On
// the rotary model, all four start as members.
INSTANTIATE_TEST_SUITE_P(
    Sides, ScanListEmptying,
    ::testing::Values(EmptyingCase{"add_the_last_available", kDisplay, {{"in_scanlist", 4, "0"}}, true, kDisplayChannels},
                      EmptyingCase{"remove_every_member", kRotary, {}, false, kRotaryChannels}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScanListTest, ASelectionInOneListClearsTheOther)
{
    Open(kDisplay, kTwoAvailableTwoDisabled);
    Show(FormKind::ScanList);
    ASSERT_EQ(Selected(Available()), QStringList({"CH03"}));

    Click(Members(), RowPoint(Members(), "CH02"));
    EXPECT_EQ(Selected(Available()), QStringList());
    EXPECT_EQ(Selected(Members()), QStringList({"CH02"}));
    EXPECT_EQ(Enabled(), (Buttons{false, true}));

    // A right click selects too.
    Click(Available(), RowPoint(Available(), "CH05"), {}, Qt::RightButton);
    EXPECT_EQ(Selected(Members()), QStringList());
    EXPECT_EQ(Selected(Available()), QStringList({"CH05"}));
    EXPECT_EQ(Enabled(), (Buttons{true, false}));

    // So does the keyboard, which changes the selection without a click.
    Click(Members(), RowPoint(Members(), "CH02"));
    ASSERT_EQ(Selected(Available()), QStringList());
    Available()->setFocus();
    // Available's current row is still CH05 from the right click. Up moves to the row above it,
    // CH03, and selects it, which clears Members as a click would.
    QTest::keyClick(Available(), Qt::Key_Up);
    EXPECT_EQ(Selected(Available()), QStringList({"CH03"}));
    EXPECT_EQ(Selected(Members()), QStringList());
    EXPECT_EQ(Enabled(), (Buttons{true, false}));

    // A click below the rows of a list leaves neither with a selection.
    Click(Members(), Empty(Members()));
    EXPECT_EQ(Selected(Available()), QStringList());
    EXPECT_EQ(Selected(Members()), QStringList());
    EXPECT_EQ(Enabled(), (Buttons{false, false}));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ScanListTest, ADoubleClickWithoutASelectedRowMovesNothing)
{
    Open(kDisplay, kTwoAvailableTwoDisabled);
    Show(FormKind::ScanList);
    const QStringList before = Memberships();
    ASSERT_EQ(Selected(Available()), QStringList({"CH03"}));

    // In the other list: its press clears the available selection first.
    DoubleClick(Members(), Empty(Members()));
    // The second double click finds no selected row in either list. Nothing moves and the profile
    // stays unmodified.
    DoubleClick(Available(), Empty(Available()));

    EXPECT_EQ(Rows(Available()), QStringList({"CH03", "CH05"}));
    EXPECT_EQ(Memberships(), before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Enabled(), (Buttons{false, false}));
}

TEST_F(ScanListTest, TheListsFollowAMembershipChangedElsewhere)
{
    Open(kRotary);
    Show(FormKind::ScanList);
    // The membership is written straight to the document, as another view would. The lists update
    // without any input to the form.
    ASSERT_TRUE(doc.WriteAttribute(doc.Channel(2), QStringLiteral("in_scanlist"), 0).Succeeded());
    EXPECT_EQ(Rows(Available()), QStringList({"CH03"}));
    EXPECT_EQ(Rows(Members()), QStringList({"CH01", "CH02", "CH04"}));
    EXPECT_EQ(Selected(Available()), QStringList({"CH03"}));
}

// The rule script refuses to scan CH02: with a message of its own, or with
// none, when the form says "Invalid Value.".
struct RefusalCase
{
    const char *name;
    // The message id passed to Refuse in the script. 0 gives none, and `shown` is then the form's
    // own message.
    int scriptMessage;
    int shown;
};

class ScanListRefusal : public ScanListTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ScanListRefusal, ARefusedMoveLeavesTheListsAsTheProfileHoldsThem)
{
    const QString installation = InstallationCopy();
    // Adds a SetVal extension naming SetScanned to in_scanlist's schema declaration. Writes of
    // that attribute then go through the script function appended below.
    Patch(installation + QStringLiteral("/profiletemplate/DataProfile.xsd"),
          QStringLiteral("<xs:attribute name=\"in_scanlist\" type=\"xs:boolean\" use=\"required\"/>"),
          QStringLiteral("<xs:attribute name=\"in_scanlist\" type=\"xs:boolean\" use=\"required\">"
                         "<xs:annotation><xs:appinfo><ccps:SchemaExtension SetVal=\"SetScanned\"/></xs:appinfo>"
                         "</xs:annotation></xs:attribute>"));
    QFile script(installation + QStringLiteral("/profiletemplate/DataProfile.js"));
    // Opened for appending, so the template's script keeps its own functions and only gains
    // SetScanned.
    ASSERT_TRUE(script.open(QIODevice::Append));
    // Refuses setting CH02 as scanned. Any other write is stored and answered with DONE. %1
    // becomes the case's message id.
    script.write(QStringLiteral("\nfunction SetScanned(channel, attribute, value, message, confirm, style)\n{\n"
                                "    if (value && channel.getAttribute(\"name\") === \"CH02\")\n"
                                "        return Refuse(message, %1);\n"
                                "    channel.setAttribute(attribute.nodeName, value);\n"
                                "    return DONE;\n}\n")
                     .arg(GetParam().scriptMessage)
                     .toUtf8());
    script.close();
    Install(installation);
    Open(kDisplay, {{"in_scanlist", 0, "0"}, {"in_scanlist", 1, "0"}, {"in_scanlist", 2, "0"}});
    Show(FormKind::ScanList);

    // On opening, CH01 is the selected first row, so Shift on CH02 extends the selection to both.
    Click(Available(), RowPoint(Available(), "CH02"), Qt::ShiftModifier);
    ASSERT_EQ(Selected(Available()), QStringList({"CH01", "CH02"}));
    QTest::mouseClick(AddButton(), Qt::LeftButton);

    // The refusal is reported once, with the script's text or with the form's "Invalid Value."
    // text.
    EXPECT_EQ(Shown(), QStringList({LoadString(GetParam().shown)}));
    // CH01 came before the refusal and is stored; CH02 stays available,
    // still selected for another try.
    EXPECT_EQ(Memberships(), MembershipsOf(Without(kDisplayChannels, {"CH02", "CH03"})));
    EXPECT_EQ(Rows(Available()), QStringList({"CH02", "CH03"}));
    EXPECT_EQ(Rows(Members()), Without(kDisplayChannels, {"CH02", "CH03"}));
    EXPECT_EQ(Selected(Available()), QStringList({"CH02"}));
    EXPECT_EQ(Enabled(), (Buttons{true, false}));

    // Nothing is kept from the refused move: removing CH01 again writes only that.
    Click(Members(), RowPoint(Members(), "CH01"));
    // Removing CH01 again is a plain write with no refusal. No message appears, and CH01 returns
    // ahead of CH02 and CH03.
    QTest::mouseClick(RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(Rows(Available()), QStringList({"CH01", "CH02", "CH03"}));
}

INSTANTIATE_TEST_SUITE_P(
    Script, ScanListRefusal,
    ::testing::Values(RefusalCase{"with_its_message", Msg::ChannelNotSelectable, Msg::ChannelNotSelectable},
                      RefusalCase{"without_a_message", 0, Msg::InvalidInputValue}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Customised PL and DPL codes

class CustomCodeTest : public FormsTest
{
protected:
    QLineEdit *Field(int id) const { return Control<QLineEdit>(id); }

    // Clicks into the field and replaces its text: typed, pasted, or deleted
    // when the text is empty.
    void Enter(QLineEdit *field, const QString &text, bool paste = false)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), field);
        // Ctrl+A selects the whole text, so what follows replaces it and does not insert into it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            // Delete on the selection empties the field, the way a user clears it.
            QTest::keyClick(field, Qt::Key_Delete);
        } else if (paste) {
            // Pasting through the clipboard sends the text through the same filter as typing, so
            // units and blanks in pasted text are filtered.
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(field, text);
        }
    }

    // The re-focus request has put the focus back, the entry kept and all
    // of it selected for the user to correct.
    void ExpectRefocused(QLineEdit *field, const QString &entry)
    {
        // The whole entry must be selected. The user can then retype it at once.
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->text(), entry);
        EXPECT_EQ(field->selectedText(), entry);
    }
};

// One field of each form: PLcode124 (1598, "159.8") and PLcode214 (15, "017")
// of the display template, typed into and left for the next field.
struct TypingCase
{
    const char *name;
    FormKind form;
    const char *typed; // "" deletes the text
    bool paste;
    const char *shown;  // after typing
    const char *after;  // after the focus moved on to the next field
    const char *stored; // PLcode124 or PLcode214 afterwards
    int message;        // the range message when the entry was refused, else 0
};

class Typing : public CustomCodeTest, public ::testing::WithParamInterface<TypingCase>
{
};

TEST_P(Typing, TheFilterKeepsWhatTheFieldClassAllowsAndTheRuleScriptDecides)
{
    const TypingCase &c = GetParam();
    // Both forms store their codes in attributes named PLcode. The PL form's first field holds
    // code 124 and the DPL form's holds code 214.
    const bool tone = c.form == FormKind::CustomizedPL;
    const char *attribute = tone ? "PLcode124" : "PLcode214";
    Open(kDisplay);
    Show(c.form);
    QLineEdit *field = Field(tone ? 1084 : 1092);
    // PL codes are stored in tenths of a hertz, so 1598 shows as 159.8. DPL codes show in three
    // octal digits, so 15 shows as 017, since 1*8 + 7 = 15.
    ASSERT_EQ(field->text(), QLatin1String(tone ? "159.8" : "017"));

    Enter(field, QString::fromUtf8(c.typed), c.paste);
    EXPECT_EQ(field->text(), QLatin1String(c.shown));
    EXPECT_TRUE(doc.IsModified()) << "any keystroke marks the document modified";
    // The stored value is still the template's until the focus leaves the field.
    EXPECT_EQ(Setting(attribute), QLatin1String(tone ? "1598" : "15")) << "nothing stored while typing";

    // Tab leaves the field for the next one. Only then is the entry stored or refused.
    QTest::keyClick(field, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(Setting(attribute), QLatin1String(c.stored));
    if (c.message) {
        // Shown once, whether the rule script or the form refused the text.
        EXPECT_EQ(Shown(), QStringList({LoadString(c.message)}));
        ExpectRefocused(field, QLatin1String(c.after));
    } else {
        EXPECT_EQ(field->text(), QLatin1String(c.after));
        EXPECT_EQ(Shown(), QStringList());
        // The next field is 1085 on the PL form and 1094 on the DPL form, whose fields lie two ids
        // apart.
        EXPECT_EQ(QApplication::focusWidget(), Field(tone ? 1085 : 1094));
    }
}

constexpr FormKind PL = FormKind::CustomizedPL;
constexpr FormKind DPL = FormKind::CustomizedDPL;
constexpr int kPlRange = Msg::CustomPlRange;
constexpr int kDplRange = Msg::CustomDplRange;

// Tones store tenths: 67 becomes 670. DPL codes store the octal value: 23 becomes 2*8 + 3 = 19 and
// shows as "023". 0777 loses its last digit to the length limit and leaves 077 = 63. "1a9" keeps
// only 1. "8" keeps nothing and is refused, as zero is.
INSTANTIATE_TEST_SUITE_P(
    Fields, Typing,
    ::testing::Values(
        TypingCase{"pl_whole_hertz", PL, "67", false, "67", "67", "670", 0},
        TypingCase{"pl_one_decimal", PL, "131.8", false, "131.8", "131.8", "1318", 0},
        TypingCase{"pl_too_many_characters", PL, "131.85", false, "131.8", "131.8", "1318", 0},
        TypingCase{"pl_second_decimal_cut", PL, "99.85", false, "99.8", "99.8", "998", 0},
        TypingCase{"pl_letters", PL, "1a3b1.8", false, "131.8", "131.8", "1318", 0},
        TypingCase{"pl_second_separator", PL, "67..5", false, "67.5", "67.5", "675", 0},
        TypingCase{"pl_pasted_with_unit", PL, "131.8 Hz", true, "131.8", "131.8", "1318", 0},
        // 675 Hz: the comma is no separator in English.
        TypingCase{"pl_comma_in_english", PL, "67,5", false, "675", "675", "1598", kPlRange},
        TypingCase{"pl_out_of_range", PL, "300", false, "300", "300", "1598", kPlRange},
        TypingCase{"pl_emptied", PL, "", false, "", "", "1598", kPlRange},
        TypingCase{"dpl_two_digits", DPL, "23", false, "23", "023", "19", 0},
        TypingCase{"dpl_not_octal", DPL, "1a9", false, "1", "001", "1", 0},
        TypingCase{"dpl_too_many_characters", DPL, "0777", false, "077", "077", "63", 0},
        TypingCase{"dpl_separator", DPL, "7.5", false, "75", "075", "61", 0},
        TypingCase{"dpl_pasted_with_blank", DPL, "12 3", true, "12", "012", "10", 0},
        TypingCase{"dpl_only_eight", DPL, "8", false, "", "", "15", kDplRange},
        TypingCase{"dpl_zero", DPL, "000", false, "000", "000", "15", kDplRange}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CustomCodeTest, EachFieldShowsItsOwnCode)
{
    // Only codes 124 and 214 are set. Each field's text must come from its own code and not from
    // its neighbour's.
    Open(kDisplay, {{"PLcode124", 0, "1318"}, {"PLcode214", 0, "19"}});
    Show(FormKind::CustomizedPL);
    const char *const tones[] = {"131.8", "165.5", "171.3", "177.3", "183.5", "189.9"};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(Field(1084 + row)->text(), QLatin1String(tones[row])) << "PL code " << 124 + row;

    Show(FormKind::CustomizedDPL);
    // 023 is the 19 set above. 050 (40) and 107 (71) are the template's codes 215 and 216, which
    // the commit test checks as stored values.
    const char *const codes[] = {"023", "050", "107", "110", "117", "145"};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(Field(1092 + 2 * row)->text(), QLatin1String(codes[row])) << "DPL code " << 214 + row;
    // Open's edits leave the document unmodified, and so does reading the fields.
    EXPECT_FALSE(doc.IsModified());
}

// A tone in the user interface's language: shown, typed, stored and named in
// the code lists with its decimal separator; the other language's separator
// is filtered out, which leaves a number out of range.
struct LanguageCase
{
    const char *name;     // the language
    const char *resource; // the language resource, or nullptr for English
    const char *shownStored; // PLcode124 = 1318
    const char *typed;       // two decimals: the second is cut
    const char *kept;
    const char *codeText;    // code 124 after 67.5 is stored
    const char *otherSeparator;
    const char *refusal;
};

class Language : public CustomCodeTest, public ::testing::WithParamInterface<LanguageCase>
{
};

TEST_P(Language, TonesAreTypedAndShownWithTheLanguagesDecimalSeparator)
{
    const LanguageCase &c = GetParam();
    // English needs no resource. Other languages load their translation from the staged
    // installation.
    if (c.resource) {
        const QString resource = StagedInstallation() + QStringLiteral("/languages/") + QLatin1String(c.resource);
        ASSERT_TRUE(LoadLanguageResource(resource));
    }
    // The separator is set from the language name before the profile opens, so the fields are
    // built with it.
    CAppContext::Instance().SetDecimalSeparator(DecimalSeparatorForLanguage(QLatin1String(c.name)));
    Open(kDisplay, {{"PLcode124", 0, "1318"}});
    Show(FormKind::CustomizedPL);
    EXPECT_EQ(Field(1084)->text(), QString::fromUtf8(c.shownStored));

    Enter(Field(1084), QString::fromUtf8(c.typed));
    EXPECT_EQ(Field(1084)->text(), QString::fromUtf8(c.kept));
    QTest::keyClick(Field(1084), Qt::Key_Tab);
    Settle();
    // The stored value does not depend on the separator: 67.5 and 67,5 both store 675.
    EXPECT_EQ(Setting("PLcode124"), QStringLiteral("675"));
    EXPECT_EQ(GetCodeText(124, doc.Root()), QString::fromUtf8(c.codeText));

    // The other language's separator is filtered out of "67?5", leaving 675 Hz. That is above
    // 255.0, so the entry is refused and code 125 keeps its 1655.
    Enter(Field(1085), QStringLiteral("67") + QLatin1String(c.otherSeparator) + QStringLiteral("5"));
    QTest::keyClick(Field(1085), Qt::Key_Tab);
    Settle();
    EXPECT_EQ(Setting("PLcode125"), QStringLiteral("1655"));
    EXPECT_EQ(Shown(), QStringList({QString::fromUtf8(c.refusal)}));
    ExpectRefocused(Field(1085), QStringLiteral("675"));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, Language,
    ::testing::Values(
        LanguageCase{"English", nullptr, "131.8", "67.55", "67.5", "124 - Customized PL (67.5 Hz)", ",",
                     "The PL Code you input is invalid. The valid range is: 67.0 - 255.0 Hz."},
        LanguageCase{"German", "tarncps_de.qm", "131,8", "67,55", "67,5", "124 - Benutzerdefinierter PL (67,5 Hz)", ".",
                     "Der eingegebene PL-Code ist ungültig. Der gültige Bereich ist: 67,0 - 255,0 Hz."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CustomCodeTest, LeavingTheFormStoresNothingUntilTheDocumentAsksForACommit)
{
    Open(kDisplay);
    Show(FormKind::CustomizedPL);
    Enter(Field(1084), QStringLiteral("100"));
    // A click outside the form leaves the field but stores nothing. The field keeps the pending
    // text.
    QTest::mouseClick(outside, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Setting("PLcode124"), QStringLiteral("1598"));
    EXPECT_EQ(Field(1084)->text(), QStringLiteral("100"));

    // The commit stores the pending entry: 100 Hz as 1000 tenths. The focus stays where the user
    // put it.
    EXPECT_TRUE(form->CommitData());
    EXPECT_EQ(Setting("PLcode124"), QStringLiteral("1000"));
    EXPECT_EQ(Field(1084)->text(), QStringLiteral("100"));
    EXPECT_EQ(QApplication::focusWidget(), outside);
}

TEST_F(CustomCodeTest, ACommitStopsAtTheFirstRefusedFieldAndReturnsTheFocusToIt)
{
    Open(kDisplay);
    Show(FormKind::CustomizedDPL);
    // Three entries pending, each left for the tree.
    const struct
    {
        int field;
        const char *text;
    } entries[] = {{1092, "23"}, {1094, ""}, {1096, "777"}};
    for (const auto &entry : entries) {
        Enter(Field(entry.field), QLatin1String(entry.text));
        QTest::mouseClick(outside, Qt::LeftButton);
    }
    Settle();
    ASSERT_EQ(Setting("PLcode214"), QStringLiteral("15"));

    // The commit stores the 23 as 19 (0o23) and stops at the empty field. Code 215 keeps its 40,
    // and 777 is never reached, so code 216 keeps 71 (0o107).
    EXPECT_FALSE(form->CommitData());
    EXPECT_EQ(Shown(), QStringList({LoadString(Msg::CustomDplRange)}));
    EXPECT_EQ(Setting("PLcode214"), QStringLiteral("19"));
    EXPECT_EQ(Field(1092)->text(), QStringLiteral("023"));
    EXPECT_EQ(Setting("PLcode215"), QStringLiteral("40"));
    EXPECT_EQ(Setting("PLcode216"), QStringLiteral("71")) << "not reached";
    // The focus comes back to the refused field only after Settle, and not within CommitData
    // itself.
    Settle();
    ExpectRefocused(Field(1094), QString());

    // Corrected, the refused entry and the one after it are stored.
    QTest::keyClicks(Field(1094), QStringLiteral("7"));
    EXPECT_TRUE(form->CommitData());
    EXPECT_EQ(Setting("PLcode215"), QStringLiteral("7"));
    EXPECT_EQ(Setting("PLcode216"), QStringLiteral("511"));
    EXPECT_EQ(Shown(), QStringList());
}

TEST_F(CustomCodeTest, RefusedFieldsDoNotTakeTheFocusFromEachOtherInTurns)
{
    Open(kDisplay);
    Show(FormKind::CustomizedPL);
    // An out-of-range entry in the second field, left for the tree.
    Enter(Field(1085), QStringLiteral("300"));
    QTest::mouseClick(outside, Qt::LeftButton);
    // Another in the first, left for the second.
    Enter(Field(1084), QStringLiteral("30"));
    // Leaving the first refused entry for the second field, which holds a refused entry of its
    // own. The two must not pass the focus back and forth.
    QTest::mouseClick(Field(1085), Qt::LeftButton);
    Settle();
    Settle();

    // Only one range message results, and the focus stays in the first field with its text
    // selected.
    EXPECT_EQ(Shown(), QStringList({LoadString(Msg::CustomPlRange)}));
    ExpectRefocused(Field(1084), QStringLiteral("30"));
    EXPECT_EQ(Field(1085)->text(), QStringLiteral("300")) << "still pending";
    // The commit refuses again, because of the pending 30 and 300. Code 125 keeps its 1655.
    EXPECT_FALSE(form->CommitData());
    EXPECT_EQ(Shown(), QStringList({LoadString(Msg::CustomPlRange)}));
    EXPECT_EQ(Setting("PLcode125"), QStringLiteral("1655"));
    Settle();
}

TEST_F(CustomCodeTest, CodeTextsShowTheValuesStoredThroughTheForms)
{
    Open(kDisplay);
    QList<ProfileChange> changes;
    // Records each change the document announces. The exactly two expected below are one per
    // commit, each naming its node and attribute.
    QObject::connect(&doc, &CProfileDocument::Changed, [&](const ProfileChange &change) { changes << change; });

    Show(FormKind::CustomizedPL);
    Enter(Field(1084), QStringLiteral("131.8"));
    ASSERT_TRUE(form->CommitData());
    EXPECT_EQ(GetCodeText(124, doc.Root()), QStringLiteral("124 - Customized PL (131.8 Hz)"));

    Show(FormKind::CustomizedDPL);
    // 1102 is the sixth DPL field, 1092 + 2*5, so it holds code 219.
    Enter(Field(1102), QStringLiteral("23"));
    ASSERT_TRUE(form->CommitData());
    EXPECT_EQ(GetCodeText(219, doc.Root()), QStringLiteral("219 - Customized DPL (023)"));

    // Announced, so that the views showing code lists read them again.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].node, ProfileNode::CustomizedPL);
    EXPECT_EQ(changes[0].attribute, QStringLiteral("PLcode124"));
    EXPECT_EQ(changes[1].node, ProfileNode::CustomizedDPL);
    EXPECT_EQ(changes[1].attribute, QStringLiteral("PLcode219"));
}

TEST_F(CustomCodeTest, AValueChangedElsewhereIsShown)
{
    Open(kDisplay);
    Show(FormKind::CustomizedPL);
    const CDataItem setting = doc.Element(QStringLiteral("setting"));
    ASSERT_TRUE(doc.WriteAttribute(setting, QStringLiteral("PLcode125"), 700).Succeeded());
    // 700 tenths shows as 70.0. The decimal is shown even when it is zero.
    EXPECT_EQ(Field(1085)->text(), QStringLiteral("70.0"));
}

TEST_F(CustomCodeTest, AModelWithoutCustomisedCodesHasNothingToEdit)
{
    Open(kRotary);
    for (const FormKind kind : {FormKind::CustomizedPL, FormKind::CustomizedDPL}) {
        Show(kind);
        const int first = kind == FormKind::CustomizedPL ? 1084 : 1092;
        const int step = kind == FormKind::CustomizedPL ? 1 : 2;
        // Every field of both forms is empty and disabled on this model, so there is nothing to
        // type into.
        for (int row = 0; row < 6; ++row) {
            QLineEdit *field = Field(first + step * row);
            EXPECT_EQ(field->text(), QString());
            EXPECT_FALSE(field->isEnabled());
        }
        // A commit with nothing to store succeeds. It writes no PLcode124 attribute and leaves the
        // document unmodified.
        EXPECT_TRUE(form->CommitData());
    }
    EXPECT_FALSE(doc.Element(QStringLiteral("setting")).HasAttribute(QStringLiteral("PLcode124")));
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
