// The navigation tree driven as a user drives it: shown beside a stand-in for
// the form, with the focus, over a profile document with the installed rule
// script deciding. Clicks, keys, the context menu and the label editor are
// real input; what is checked is what the user sees (labels, icons, the
// selection, the offered commands, the messages) and what the profile holds.

#include "model/ProfileDocument.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "settings/XmlDocument.h"
#include "support/TestEnvironment.h"
#include "views/TarnCPSTreeView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Both model names are compared by pointer in TemplateNames, so callers pass these constants
// themselves rather than equal strings.
const char *const kDisplay = "ZR4480 UHF 16CH Display (ZUD51610)"; // 16 of 16 channels, codes up to 219
const char *const kRotary = "ZR4400 UHF 4CH Rotary (ZUR50420)";    // 4 of 4 channels, codes up to 122

// Builds the path of a profile template in the staged installation from a model name. For example,
// kRotary gives ".../profiletemplate/ZR4400 UHF 4CH Rotary (ZUR50420).ra9".
QString Template(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

// Packs a node into the value the tree keeps under Qt::UserRole: the node type in the low 16 bits
// and the position shifted into the high 16. So Value(ProfileNode::Channel, 2) is the Channel type
// plus 2 << 16 (131072), and a node without a position gets its bare type.
quint32 Value(ProfileNode type, int position = 0)
{
    return static_cast<quint32>(type) | (static_cast<quint32>(position) << 16);
}

// Looks each message id up in the string table, keeping the given order, so the result can be
// compared with what the prompt recorded.
QStringList Texts(std::initializer_list<int> ids)
{
    QStringList texts;
    for (int id : ids)
        texts << LoadString(id);
    return texts;
}

// The channel names of the templates, the first `count` of them.
QStringList TemplateNames(const char *model, int count)
{
    QStringList names;
    // CH01 to CH12, zero-padded to two digits by the arg field width and fill.
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("CH%1").arg(i, 2, 10, QLatin1Char('0'));
    // A pointer comparison, not a text comparison. The display template's last four channels are
    // RPT1 to RPT4. For example, TemplateNames(kDisplay, 16) ends "CH12, RPT1, RPT2, RPT3, RPT4",
    // and TemplateNames(kRotary, 2) is "CH01, CH02".
    if (model == kDisplay)
        names = names.mid(0, 12) + QStringList{"RPT1", "RPT2", "RPT3", "RPT4"};
    return names.mid(0, count);
}

QImage IconOf(const QTreeWidgetItem *item)
{
    // Renders the icon at the tree's 25×20 size and normalises the pixel format, so two icons
    // compare equal exactly when their pixels match, whatever format the source image had.
    return item->icon(0).pixmap(QSize(25, 20)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A recording prompt that can also act while a message is up, as a message
// box does when it takes the focus.
class MessagePrompt : public CapturingPrompt
{
public:
    int Show(const QString &text, unsigned style) override
    {
        // The base prompt records the text and supplies the answer. The hook runs only after that,
        // so a hook that moves the focus sees the message already recorded.
        const int given = CapturingPrompt::Show(text, style);
        if (whileShown)
            whileShown();
        return given;
    }
    // Left empty unless a test needs the focus to move while a message is up; each such test
    // clears it again.
    std::function<void()> whileShown;
};

struct MenuEntry
{
    QString text;
    bool enabled;
    // The defaulted comparison lets whole lists of entries be checked in one EXPECT_EQ.
    bool operator==(const MenuEntry &) const = default;
};

// Gives gtest a readable form of an entry, such as "&Add\tCtrl+A (off)", in failure output.
void PrintTo(const MenuEntry &entry, std::ostream *out)
{
    *out << entry.text.toStdString() << (entry.enabled ? " (on)" : " (off)");
}

// What the tree offers: Add, Delete, Rename.
struct Flags
{
    bool add, remove, rename;
    bool operator==(const Flags &) const = default;
};

// Prints the three flags as 0 or 1 when an expectation on Offered() fails.
void PrintTo(const Flags &flags, std::ostream *out)
{
    *out << "add " << flags.add << ", delete " << flags.remove << ", rename " << flags.rename;
}

class TreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The staged installation is registered before the context is reset and the installation
        // loaded. A failure here ends the test before its body runs.
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
    }

    void TearDown() override
    {
        // Every message a test causes must be taken with Shown(); anything left over fails the
        // test and is listed.
        EXPECT_TRUE(prompt.texts.isEmpty()) << "not expected: " << qPrintable(prompt.texts.join(QLatin1Char('\n')));
        // The window, and with it the tree that refers to doc, goes before the shared context is
        // reset.
        window.reset();
        CAppContext::Instance().Reset();
    }

    struct Edit
    {
        const char *attribute;
        // Which appearance of the attribute in the template to replace, counted from 0.
        // disable_channel with occurrence 1 is the second channel's flag.
        int occurrence;
        const char *value;
    };
    // A template with attributes replaced, as a profile file in the test folder.
    QString Profile(const char *templateName, std::initializer_list<Edit> edits = {})
    {
        QString text;
        // A missing template fails the expectation and leaves the text empty, so the file written
        // after it is empty too.
        EXPECT_TRUE(LoadTextFile(Template(templateName), text)) << templateName;
        for (const Edit &e : edits)
            text = WithAttribute(text, QLatin1String(e.attribute), QLatin1String(e.value), e.occurrence);
        // Each call writes a new numbered file (profile1.ra9, profile2.ra9, ...), so profiles from
        // earlier in the same test are left as they were.
        return WriteFile(dir.filePath(QStringLiteral("profile%1.ra9").arg(++files)), text.toUtf8());
    }

    // Opens the profile and shows a built tree beside the form's stand-in,
    // the window active and the focus in the tree.
    void ShowTree(const QString &path, const std::function<void()> &beforeBuilding = {})
    {
        // The old tree is destroyed before doc is opened again, so no tree is left reacting to the
        // replaced profile.
        window.reset();
        ASSERT_TRUE(doc.Open(path)) << qPrintable(Shown().join(QLatin1Char('\n')));
        // Runs with the profile open but before any tree exists, so the hook can change the
        // document the tree is then built from.
        if (beforeBuilding)
            beforeBuilding();
        window = std::make_unique<QWidget>();
        auto *layout = new QHBoxLayout(window.get());
        tree = new CTarnCPSTreeView(doc, window.get());
        form = new QLineEdit(window.get());
        layout->addWidget(tree);
        layout->addWidget(form);
        window->resize(420, 760);
        // The counters are cleared and the signals connected before Build. The ItemSelected that
        // building emits for the root is therefore recorded as the single first entry.
        selected.clear();
        renameRequests.clear();
        stateChanges = 0;
        QObject::connect(tree, &CTarnCPSTreeView::ItemSelected, [this](quint32 value) { selected << value; });
        QObject::connect(tree, &CTarnCPSTreeView::RenameRequested, [this](int position) { renameRequests << position; });
        QObject::connect(tree, &CTarnCPSTreeView::CommandStateChanged, [this] { ++stateChanges; });
        window->show();
        window->activateWindow();
        // Clicks and key presses from QTest go to a window that is active; the focus is given to
        // the tree before it is built, so the commands it offers start out enabled.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        tree->setFocus();
        tree->Build();
    }

    QStringList Shown()
    {
        // Hands over the messages recorded so far and forgets them. TearDown then sees only the
        // ones a test did not read.
        const QStringList texts = prompt.texts;
        prompt.texts.clear();
        return texts;
    }

    QTreeWidgetItem *Node(quint32 value) const
    {
        // Visits every item, including those under collapsed parents, and returns the first item
        // whose stored value matches. It gives null when none does, so the tests can also check
        // that a node is absent.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toUInt() == value)
                return *it;
        }
        return nullptr;
    }
    // The value a channel node carries is its position, so after a deletion the same call finds
    // whichever channel now sits at that position.
    QTreeWidgetItem *ChannelNode(int position) const { return Node(Value(ProfileNode::Channel, position)); }
    QTreeWidgetItem *ChannelsNode() const { return Node(Value(ProfileNode::Channels)); }

    QStringList ChannelLabels() const
    {
        QStringList labels;
        const QTreeWidgetItem *channels = ChannelsNode();
        // Without a Channels node the list is empty instead of dereferencing null.
        for (int i = 0; channels && i < channels->childCount(); ++i)
            labels << channels->child(i)->text(0);
        return labels;
    }
    QList<QImage> ChannelIcons() const
    {
        QList<QImage> icons;
        const QTreeWidgetItem *channels = ChannelsNode();
        for (int i = 0; channels && i < channels->childCount(); ++i)
            icons << IconOf(channels->child(i));
        return icons;
    }
    // Reads the name from the profile's XML, not from the tree, so the tests can compare the label
    // shown with what is stored.
    QString StoredName(int position) const { return Xml::Attribute(doc.Channel(position).Node(), "name"); }
    // The names of the first `count` channels as the profile holds them.
    QStringList StoredNames(int count) const
    {
        QStringList names;
        for (int p = 0; p < count; ++p)
            names << StoredName(p);
        return names;
    }

    // A left click on the node, as the user selects it.
    void Click(QTreeWidgetItem *item, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_TRUE(item);
        // visualItemRect gives coordinates in the viewport only for an item scrolled into view;
        // otherwise the click could land outside the viewport.
        tree->scrollToItem(item);
        // No modifiers; the click goes to the centre of the item's row.
        QTest::mouseClick(tree->viewport(), button, {}, tree->visualItemRect(item).center());
    }

    // The label editor, while one is open.
    QLineEdit *Editor() const
    {
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return editor && tree->isAncestorOf(editor) ? editor : nullptr;
    }

    // Whether a label editor is shown.
    bool Editing() const
    {
        // Unlike Editor(), this does not depend on the focus, so it still finds an editor after a
        // message has moved the focus away.
        for (const QLineEdit *editor : tree->viewport()->findChildren<QLineEdit *>())
            if (editor->isVisible())
                return true;
        return false;
    }

    // A right click at `point` of the tree's viewport. While a menu is up its
    // entries are read, and the one called `choose` is picked with the
    // keyboard (Escape closes it otherwise). Empty when no menu came up.
    QList<MenuEntry> RightClickAt(const QPoint &point, const QString &choose = QString())
    {
        QList<MenuEntry> entries;
        QTimer watch;
        int tries = 0;
        // The timer is started before the click, so it can fire while the menu is up even if
        // showing the menu does not return until it closes. Without a popup it tries again every
        // 10 ms, giving up after 50 tries (about half a second), and the list then stays empty.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) {
                if (++tries < 50)
                    watch.start(10);
                return;
            }
            QAction *pick = nullptr;
            // Every entry is recorded with its enabled state, whether or not it is the one chosen.
            for (QAction *action : menu->actions()) {
                entries << MenuEntry{action->text(), action->isEnabled()};
                if (action->text() == choose)
                    pick = action;
            }
            if (pick) {
                // Picking by keyboard on the active action triggers it the way a user would. With
                // no match, Escape closes the menu so the test is not left waiting on it.
                menu->setActiveAction(pick);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        watch.setSingleShot(true);
        watch.start(0);
        // The mouse click selects the node. QTest does not turn a right click into a context menu
        // event, so that event is sent separately and is what brings the menu up.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, point);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, point, tree->viewport()->mapToGlobal(point));
        QApplication::sendEvent(tree->viewport(), &menuEvent);
        // The offscreen platform leaves no window active once a popup has
        // gone; a desktop gives the activation back to the profile window.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return entries;
    }
    QList<MenuEntry> RightClick(QTreeWidgetItem *item, const QString &choose = QString())
    {
        tree->scrollToItem(item);
        // The right click goes to the centre of the node's row, after scrolling it into view.
        return RightClickAt(tree->visualItemRect(item).center(), choose);
    }

    // The three commands the tree reports as available at this moment.
    Flags Offered() const { return {tree->CanAdd(), tree->CanDelete(), tree->CanRename()}; }

    // Members are built in declaration order, so prompt exists before doc is constructed with it,
    // and destroyed in reverse, so window (and the tree in it) goes before doc.
    ScopedConfig config;
    QTemporaryDir dir;
    int files = 0;
    MessagePrompt prompt;
    CProfileDocument doc{prompt};
    // Owns the tree and the form through Qt parenting; tree and form are plain pointers that are
    // only valid while window lives.
    std::unique_ptr<QWidget> window;
    CTarnCPSTreeView *tree = nullptr;
    QLineEdit *form = nullptr;
    // Every value the tree announced through ItemSelected since the last ShowTree, oldest first.
    QList<quint32> selected;
    QList<int> renameRequests;
    int stateChanges = 0;
};

// ===== building ============================================================

TEST_F(TreeViewTest, TheBuiltTreeShowsThePartsOfTheProfileAndSelectsTheRoot)
{
    // Each case names the nodes expected after Channels. Which of them appear depends on the model
    // and on the edited scan mode or maximum code. The rotary template stops at Scan List; raising
    // maxCodes to 214 adds both customized nodes.
    const struct
    {
        const char *what;
        const char *model;
        std::initializer_list<Edit> edits;
        int channels;
        QStringList optional; // the nodes after Channels
    } cases[] = {
        {"display model", kDisplay, {}, 16, {"Scan List", "Customized PL", "Customized DPL"}},
        {"rotary model, standard codes only", kRotary, {}, 4, {"Scan List"}},
        {"scan mode disabled", kDisplay, {{"disable_scan_mode", 0, "1"}}, 16, {"Customized PL", "Customized DPL"}},
        {"codes up to 123", kDisplay, {{"maxCodes", 0, "123"}}, 16, {"Scan List", "Customized PL"}},
        {"codes up to 214", kRotary, {{"maxCodes", 0, "214"}}, 4, {"Scan List", "Customized PL", "Customized DPL"}},
        {"3 of 16 channels in use", kDisplay, {{"numberChannels", 0, "3"}}, 3,
         {"Scan List", "Customized PL", "Customized DPL"}},
    };
    // Turns the expected labels of the optional nodes into the values those nodes must carry.
    const QMap<QString, ProfileNode> optionalTypes{{QStringLiteral("Scan List"), ProfileNode::ScanList},
                                                   {QStringLiteral("Customized PL"), ProfileNode::CustomizedPL},
                                                   {QStringLiteral("Customized DPL"), ProfileNode::CustomizedDPL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ShowTree(Profile(c.model, c.edits));

        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *root = tree->topLevelItem(0);
        EXPECT_EQ(root->text(0), QStringLiteral("ZR4400 & ZR4480 Distributor"));
        QStringList labels;
        QList<quint32> values;
        for (int i = 0; i < root->childCount(); ++i) {
            labels << root->child(i)->text(0);
            values << root->child(i)->data(0, Qt::UserRole).toUInt();
        }
        // The five nodes every case has, in order, before the optional ones.
        QStringList expectedLabels{"General Settings", "Audio Settings", "Buttons", "RF Frequency", "Channels"};
        QList<quint32> expectedValues{Value(ProfileNode::GeneralSettings), Value(ProfileNode::AudioSettings),
                                      Value(ProfileNode::Buttons), Value(ProfileNode::Frequencies),
                                      Value(ProfileNode::Channels)};
        for (const QString &node : c.optional) {
            expectedLabels << node;
            expectedValues << Value(optionalTypes.value(node));
        }
        EXPECT_EQ(labels, expectedLabels);
        EXPECT_EQ(values, expectedValues);

        // With numberChannels at 3 only the first three template names are shown.
        EXPECT_EQ(ChannelLabels(), TemplateNames(c.model, c.channels));
        for (int p = 0; p < c.channels; ++p)
            EXPECT_EQ(ChannelsNode()->child(p)->data(0, Qt::UserRole).toUInt(), Value(ProfileNode::Channel, p)) << p;

        EXPECT_EQ(tree->currentItem(), root);
        EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem *>{root});
        EXPECT_EQ(tree->CurrentItemValue(), Value(ProfileNode::Radio));
        // Exactly one entry: building asked for the root's form once and for nothing else.
        EXPECT_EQ(selected, QList<quint32>{Value(ProfileNode::Radio)}) << "the root's form is shown once";
        EXPECT_TRUE(root->isExpanded());
        EXPECT_TRUE(ChannelsNode()->isExpanded());
        EXPECT_EQ(tree->accessibleName(), QStringLiteral("Navigation"));
    }
}

TEST_F(TreeViewTest, ChannelIconsCarryTheirPositionAndTheDisabledImageAsTheModelAllows)
{
    ShowTree(Profile(kDisplay));
    const QList<QImage> display = ChannelIcons();
    ASSERT_EQ(display.size(), 16);
    // Each pair of channel icons is compared, so all 16 positions must draw differently.
    for (int i = 0; i < display.size(); ++i)
        for (int j = i + 1; j < display.size(); ++j)
            EXPECT_NE(display[i], display[j]) << "positions " << i << " and " << j << " look alike";
    QList<QImage> fixed;
    for (ProfileNode type : {ProfileNode::Radio, ProfileNode::GeneralSettings, ProfileNode::AudioSettings,
                             ProfileNode::Buttons, ProfileNode::Frequencies, ProfileNode::Channels,
                             ProfileNode::ScanList, ProfileNode::CustomizedPL, ProfileNode::CustomizedDPL})
        fixed << IconOf(Node(Value(type)));
    for (int i = 0; i < fixed.size(); ++i)
        for (int j = i + 1; j < fixed.size(); ++j)
            EXPECT_NE(fixed[i], fixed[j]) << "nodes " << i << " and " << j << " look alike";
    // The strip's magenta is its transparent colour.
    for (const QImage &icon : fixed + display) {
        EXPECT_EQ(icon.size(), QSize(25, 20));
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                ASSERT_NE(icon.pixel(x, y), qRgb(255, 0, 255)) << "opaque magenta at " << x << "," << y;
    }

    // The display model lets channels be disabled: the second channel's
    // icon shows it from the start.
    ShowTree(Profile(kDisplay, {{"disable_channel", 1, "1"}}));
    QList<QImage> icons = ChannelIcons();
    EXPECT_NE(icons[1], display[1]);
    EXPECT_EQ(icons[0], display[0]);
    EXPECT_EQ(icons[2], display[2]);

    // The rotary model does not: built, the flag is not shown; refreshed,
    // the channel's own flag is what counts.
    ShowTree(Profile(kRotary));
    const QList<QImage> rotary = ChannelIcons();
    // The rotary model's build ignores the stored flag. RefreshIcons instead reads each channel's
    // own flag, so only the second icon changes.
    ShowTree(Profile(kRotary, {{"disable_channel", 1, "1"}}));
    EXPECT_EQ(ChannelIcons(), rotary);
    tree->RefreshIcons();
    icons = ChannelIcons();
    EXPECT_NE(icons[1], rotary[1]);
    EXPECT_EQ(icons[0], rotary[0]);
}

TEST_F(TreeViewTest, AFrequencyOutsideTheLimitsIsReportedOnceTheTreeIsBuilt)
{
    // The first two channels use 461.025 and 461.050 MHz.
    ShowTree(Profile(kDisplay, {{"start_freq", 0, "461060000"}}));
    EXPECT_EQ(Shown(), Texts({Msg::FrequencyOutOfRange}));
    EXPECT_EQ(ChannelLabels(), TemplateNames(kDisplay, 16));
    EXPECT_EQ(tree->CurrentItemValue(), Value(ProfileNode::Radio));
}

TEST_F(TreeViewTest, BuildingGivesWideBandFrequenciesTheirCompanderMode)
{
    // Occurrence 0 of bandwidth is the first frequency's. After building, that one holds 3 and the
    // second, left as in the template, holds 2.
    ShowTree(Profile(kDisplay, {{"bandwidth", 0, "1"}}));
    EXPECT_EQ(Xml::Attribute(doc.Frequency(0).Node(), "compander_lle_mode"), QStringLiteral("3"));
    EXPECT_EQ(Xml::Attribute(doc.Frequency(1).Node(), "compander_lle_mode"), QStringLiteral("2"));
}

TEST_F(TreeViewTest, AnErrorReadingTheProfileIsShownWithItsMessageAndTheTreeStaysUsable)
{
    // Five channels counted, four present: the frequency check cannot read
    // the fifth. No profile file opens so, so the open profile is changed
    // underneath.
    ShowTree(Profile(kRotary), [this] {
        // Through libxml2 directly, bypassing the document's own editing, so nothing else notices
        // the count becoming larger than the channels present.
        xmlSetProp(doc.Element(QStringLiteral("setting")).Node(), reinterpret_cast<const xmlChar *>("numberChannels"),
                   reinterpret_cast<const xmlChar *>("5"));
    });
    // A single message is expected; the four channels present are still listed and can be
    // selected.
    EXPECT_EQ(Shown(), Texts({Msg::ProgrammingError108}));
    EXPECT_EQ(ChannelLabels(), TemplateNames(kRotary, 4));
    Click(ChannelNode(2));
    EXPECT_EQ(selected.last(), Value(ProfileNode::Channel, 2));
}

// ===== selection and the command state ======================================

TEST_F(TreeViewTest, TheFormCanKeepTheSelection)
{
    ShowTree(Profile(kRotary));
    int asked = 0;
    bool allow = false;
    // The handler is asked before every change of selection; while it returns false the tree stays
    // where it is.
    tree->SetCommitHandler([&] {
        ++asked;
        return allow;
    });
    QTreeWidgetItem *root = tree->topLevelItem(0);

    Click(Node(Value(ProfileNode::GeneralSettings)));
    EXPECT_EQ(asked, 1);
    // A key press is refused the same way as a click: the count rises, but the root stays current
    // and selected.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(tree->currentItem(), root);
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem *>{root});
    // Refused moves emit nothing, so the only form ever asked for is the root's, from building.
    EXPECT_EQ(selected, QList<quint32>{Value(ProfileNode::Radio)}) << "no other form was asked for";

    allow = true;
    // With the handler allowing it, the click is counted again and the selection and announced
    // value follow the channel.
    Click(ChannelNode(1));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem *>{ChannelNode(1)});
    EXPECT_TRUE(ChannelNode(1)->isSelected());
    EXPECT_FALSE(root->isSelected());
    EXPECT_EQ(selected.last(), Value(ProfileNode::Channel, 1));
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(selected.last(), Value(ProfileNode::Channel, 2));
}

TEST_F(TreeViewTest, TheOfferedCommandsFollowTheSelectedNodeAndTheFocus)
{
    // Two of the model's four channels in use, so Add on Channels is possible.
    ShowTree(Profile(kRotary, {{"numberChannels", 0, "2"}})); // room for two more
    const struct
    {
        quint32 node;
        Flags offered;
    } cases[] = {
        {Value(ProfileNode::Radio), {false, false, false}},
        {Value(ProfileNode::GeneralSettings), {false, false, false}},
        {Value(ProfileNode::Channels), {true, false, false}},
        {Value(ProfileNode::Channel, 1), {false, true, true}},
        {Value(ProfileNode::ScanList), {false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node);
        Click(Node(c.node));
        ASSERT_EQ(tree->CurrentItemValue(), c.node);
        EXPECT_EQ(Offered(), c.offered);
    }

    Click(ChannelNode(1));
    stateChanges = 0;
    // Moving the focus to the form clears all three flags and emits one state change. Returning it
    // restores the channel's flags with a second change.
    form->setFocus();
    EXPECT_EQ(Offered(), (Flags{false, false, false})) << "another view has the focus";
    EXPECT_EQ(stateChanges, 1);
    tree->setFocus();
    EXPECT_EQ(Offered(), (Flags{false, true, true}));
    EXPECT_EQ(stateChanges, 2);

    // A full model offers no Add.
    ShowTree(Profile(kRotary));
    Click(ChannelsNode());
    EXPECT_EQ(Offered(), (Flags{false, false, false}));
}

// ===== adding ==============================================================

TEST_F(TreeViewTest, AddingOnTheChannelsNodeUntilTheRuleScriptRefuses)
{
    ShowTree(Profile(kRotary, {{"numberChannels", 0, "2"}}));

    // Only the Channels node adds.
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    tree->AddNewItem(static_cast<int>(ProfileNode::Channel));
    Click(ChannelNode(0));
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ChannelLabels(), TemplateNames(kRotary, 2));
    EXPECT_FALSE(doc.IsModified());

    // New channels are named "CHAN 1", "CHAN 2" in turn; names[position - 2] picks the list
    // expected after adding at position 2 or 3.
    const QStringList names[] = {{"CH01", "CH02", "CHAN 1"}, {"CH01", "CH02", "CHAN 1", "CHAN 2"}};
    for (int position : {2, 3}) {
        SCOPED_TRACE(position);
        Click(ChannelsNode());
        ASSERT_TRUE(tree->CanAdd());
        selected.clear();
        renameRequests.clear();
        QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(ChannelLabels(), names[position - 2]);
        EXPECT_EQ(ChannelLabels().last(), StoredName(position));
        EXPECT_EQ(tree->CurrentItemValue(), Value(ProfileNode::Channel, position));
        EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem *>{ChannelNode(position)});
        // The new channel becomes current and selected, its form is asked for once, a rename is
        // requested for its position, and Delete and Rename become available.
        EXPECT_EQ(selected, QList<quint32>{Value(ProfileNode::Channel, position)});
        EXPECT_EQ(renameRequests, QList<int>{position});
        EXPECT_EQ(Offered(), (Flags{false, true, true}));
        EXPECT_TRUE(doc.IsModified());
    }

    // Four of four: the rule script refuses, and nothing happens.
    Click(ChannelsNode());
    EXPECT_FALSE(tree->CanAdd());
    selected.clear();
    renameRequests.clear();
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ChannelLabels().size(), 4);
    EXPECT_EQ(tree->CurrentItemValue(), Value(ProfileNode::Channels));
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_TRUE(renameRequests.isEmpty());
}

// ===== deleting ============================================================

TEST_F(TreeViewTest, DeletingAMiddleChannelShiftsTheLabelsAndKeepsTheNumberedIcons)
{
    ShowTree(Profile(kDisplay));
    const QList<QImage> before = ChannelIcons();
    Click(ChannelNode(2)); // CH03, on no preset button
    selected.clear();

    // Deleting position 2 of 16 leaves 15 labels with CH03 gone. The icons are tied to positions,
    // so they are the first 15 of before, not the old ones shifted.
    QTest::keyClick(tree, Qt::Key_Delete);
    QStringList expected = TemplateNames(kDisplay, 16);
    expected.removeAt(2);
    EXPECT_EQ(ChannelLabels(), expected);
    EXPECT_EQ(ChannelIcons(), before.mid(0, 15)) << "icons stay with positions";
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem *>{ChannelNode(2)});
    // The selection stays at position 2, which now holds what was CH04, and its form is asked for
    // again.
    EXPECT_EQ(selected, QList<quint32>{Value(ProfileNode::Channel, 2)}) << "the form shows what is now third";
    EXPECT_TRUE(doc.IsModified());

    // The last node goes with the last channel; the one before it is selected.
    Click(ChannelNode(14));
    selected.clear();
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(ChannelLabels(), expected.mid(0, 14));
    EXPECT_EQ(tree->selectedItems(), QList<QTreeWidgetItem *>{ChannelNode(13)});
    EXPECT_EQ(selected, QList<quint32>{Value(ProfileNode::Channel, 13)});
}

TEST_F(TreeViewTest, TheLastEnabledChannelStays)
{
    // Three channels in use, the second and third disabled.
    ShowTree(Profile(kDisplay, {{"numberChannels", 0, "3"}, {"disable_channel", 1, "1"}, {"disable_channel", 2, "1"}}));
    const QList<QImage> before = ChannelIcons();
    Click(ChannelNode(0));
    EXPECT_FALSE(tree->CanDelete());
    selected.clear();

    // Delete is pressed although CanDelete is false. The tree still answers with its message, and
    // changes neither the channels, the selection nor the modified flag.
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(Shown(), Texts({Msg::LastChannelNotDeletable}));
    EXPECT_EQ(ChannelLabels(), TemplateNames(kDisplay, 3));
    EXPECT_EQ(tree->CurrentItemValue(), Value(ProfileNode::Channel, 0));
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_FALSE(doc.IsModified());

    // A disabled one may go; the other disabled channel keeps its image.
    Click(ChannelNode(2));
    EXPECT_TRUE(tree->CanDelete());
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(ChannelLabels(), TemplateNames(kDisplay, 2));
    EXPECT_EQ(ChannelIcons(), before.mid(0, 2));
}

TEST_F(TreeViewTest, AChannelOnAPresetButtonGoesOnlyAfterYes)
{
    const struct
    {
        int answer;
        QStringList labels;
    } cases[] = {
        {IDNO, TemplateNames(kDisplay, 16)},
        {IDYES, TemplateNames(kDisplay, 16).mid(1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        ShowTree(Profile(kDisplay)); // CH01 is preset 1
        Click(ChannelNode(0));
        selected.clear();
        // The prompt returns this answer for the confirmation.
        prompt.answer = c.answer;
        QTest::keyClick(tree, Qt::Key_Delete);
        EXPECT_EQ(Shown(), Texts({Msg::ConfirmDeletePresetChannel}));
        EXPECT_EQ(ChannelLabels(), c.labels);
        // Position 0 stays current either way; after Yes it holds what was CH02.
        EXPECT_EQ(tree->CurrentItemValue(), Value(ProfileNode::Channel, 0));
        const bool deleted = c.answer == IDYES;
        // An empty QList compared with == hands memcmp a null pointer, which
        // the undefined-behaviour sanitizer reports.
        if (deleted)
            EXPECT_EQ(selected, QList<quint32>{Value(ProfileNode::Channel, 0)});
        else
            EXPECT_TRUE(selected.isEmpty());
        EXPECT_EQ(doc.IsModified(), deleted);
    }
}

// ===== renaming ============================================================

TEST_F(TreeViewTest, RenamingThroughTheLabelEditor)
{
    const struct
    {
        const char *what;
        const char *typed;
        Qt::Key end;
        const char *label;
        QStringList shown;
    } cases[] = {
        {"a new name", "NEW 4", Qt::Key_Return, "NEW 4", {}},
        {"nine characters typed, eight taken", "ABCDEFGHI", Qt::Key_Return, "ABCDEFGH", {}},
        {"blanks only", "   ", Qt::Key_Return, "CH04", {}},
        {"a name in use", "CH02", Qt::Key_Return, "CH04", Texts({Msg::ChannelNameExists})},
        {"characters the radio cannot show", "ab", Qt::Key_Return, "CH04", Texts({Msg::ChannelNameCharacters})},
        {"cancelled", "NEW 4", Qt::Key_Escape, "CH04", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ShowTree(Profile(kDisplay));
        Click(ChannelNode(3));
        // F2 opens the editor with the whole current name selected, so the typed text replaces it
        // instead of being appended.
        QTest::keyClick(tree, Qt::Key_F2);
        QLineEdit *editor = Editor();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->selectedText(), QStringLiteral("CH04"));
        QTest::keyClicks(editor, QLatin1String(c.typed));
        EXPECT_LE(editor->text().size(), 8);
        QTest::keyClick(editor, c.end);
        // Events are processed after the key so the editor can finish the edit before the label
        // and stored name are checked.
        QApplication::processEvents(); // the editor ends the edit once the key is through

        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(ChannelNode(3)->text(0), QLatin1String(c.label));
        EXPECT_EQ(StoredName(3), QLatin1String(c.label));
        // The profile counts as modified only when the stored name actually changed, which neither
        // a refused, blank nor cancelled edit does.
        EXPECT_EQ(doc.IsModified(), QLatin1String(c.label) != QLatin1String("CH04"));
        EXPECT_FALSE(Editing());
    }

    // Only channel labels are edited.
    Click(Node(Value(ProfileNode::GeneralSettings)));
    QTest::keyClick(tree, Qt::Key_F2);
    EXPECT_FALSE(Editor());
    EXPECT_FALSE(Editing());
}

TEST_F(TreeViewTest, ACommandDuringEditingCommitsTheNameFirst)
{
    const struct
    {
        const char *what;
        const char *typed;
        bool committed;
        const char *label;
        QStringList shown;
    } cases[] = {
        {"accepted name", "NEW 4", true, "NEW 4", {}},
        {"refused name, shown once", "CH02", false, "CH04", Texts({Msg::ChannelNameExists})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ShowTree(Profile(kDisplay));
        // With no edit open there is nothing to commit, so the command may go ahead.
        EXPECT_TRUE(tree->CommitLabelEdit()) << "no edit, nothing to stop the command";
        Click(ChannelNode(3));
        QTest::keyClick(tree, Qt::Key_F2);
        ASSERT_TRUE(Editor());
        QTest::keyClicks(Editor(), QLatin1String(c.typed));
        // The message takes the focus from the editor, as a message box does.
        prompt.whileShown = [this] { form->setFocus(); };

        // The commit is made by an outside command, not by a key in the editor; either way the
        // editor is gone afterwards.
        EXPECT_EQ(tree->CommitLabelEdit(), c.committed);
        prompt.whileShown = nullptr;
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(ChannelNode(3)->text(0), QLatin1String(c.label));
        EXPECT_EQ(StoredName(3), QLatin1String(c.label));
        EXPECT_FALSE(Editing());
        QApplication::processEvents();
        EXPECT_TRUE(Shown().isEmpty());
    }
}

// ===== the context menu ====================================================

TEST_F(TreeViewTest, TheContextMenuOffersTheItemOperationsOfTheNodeClicked)
{
    ShowTree(Profile(kRotary, {{"numberChannels", 0, "2"}}));
    // Menu texts carry the mnemonic and, after a tab, the shortcut; they must match exactly for
    // RightClick to pick an entry.
    const QString add = QStringLiteral("&Add\tCtrl+A");
    const QString remove = QStringLiteral("&Delete\tDel");
    const QString rename = QStringLiteral("&Rename\tF2");

    // A right click selects the node first.
    EXPECT_EQ(RightClick(ChannelNode(1)), (QList<MenuEntry>{{add, false}, {remove, true}, {rename, true}}));
    EXPECT_EQ(tree->CurrentItemValue(), Value(ProfileNode::Channel, 1));
    EXPECT_EQ(selected.last(), Value(ProfileNode::Channel, 1));
    EXPECT_EQ(RightClick(tree->topLevelItem(0)), (QList<MenuEntry>{{add, false}, {remove, false}, {rename, false}}));

    renameRequests.clear();
    // Choosing Add from the Channels node adds "CHAN 1" at position 2, makes it current and
    // requests its rename, as Ctrl+A does.
    EXPECT_EQ(RightClick(ChannelsNode(), add), (QList<MenuEntry>{{add, true}, {remove, false}, {rename, false}}));
    EXPECT_EQ(ChannelLabels(), (QStringList{"CH01", "CH02", "CHAN 1"}));
    EXPECT_EQ(tree->CurrentItemValue(), Value(ProfileNode::Channel, 2));
    EXPECT_EQ(renameRequests, QList<int>{2});

    // Delete from the menu removes the added channel, bringing back the template's two.
    RightClick(ChannelNode(2), remove);
    EXPECT_EQ(ChannelLabels(), TemplateNames(kRotary, 2));

    // Rename from the menu opens the label editor; Escape cancels it so no message or change
    // follows.
    RightClick(ChannelNode(1), rename);
    ASSERT_TRUE(Editor());
    QTest::keyClick(Editor(), Qt::Key_Escape);

    // Below the last node there is nothing to offer.
    EXPECT_TRUE(RightClickAt(QPoint(10, tree->viewport()->height() - 5)).isEmpty());
}

// ===== changes made elsewhere ==============================================

TEST_F(TreeViewTest, ChangesMadeElsewhereAreShown)
{
    // Fourteen channels are in use, leaving room for one more to be added.
    ShowTree(Profile(kDisplay, {{"numberChannels", 0, "14"}}));
    Click(Node(Value(ProfileNode::GeneralSettings)));
    selected.clear();

    // Renamed by the channel form, or written through the forms' protocol.
    ASSERT_TRUE(doc.RenameChannel(5, QStringLiteral("OTHER")).Succeeded());
    EXPECT_EQ(ChannelNode(5)->text(0), QStringLiteral("OTHER"));
    ASSERT_EQ(doc.WriteAttribute(doc.Channel(6), QStringLiteral("name"), QStringLiteral("WRITTEN")).status,
              EditStatus::Stored);
    EXPECT_EQ(ChannelNode(6)->text(0), QStringLiteral("WRITTEN"));

    // Disabled by the channel form.
    const QImage enabled = IconOf(ChannelNode(7));
    // Writing the disable flag through the document changes the channel's icon.
    ASSERT_EQ(doc.WriteAttribute(doc.Channel(7), QStringLiteral("disable_channel"), true).status, EditStatus::Stored);
    EXPECT_NE(IconOf(ChannelNode(7)), enabled);

    // Added by the channels overview: a node, but the selection stays.
    ASSERT_EQ(doc.AddChannel().status, EditStatus::Stored);
    EXPECT_EQ(ChannelLabels().size(), 15);
    EXPECT_EQ(ChannelLabels().last(), StoredName(14));
    EXPECT_EQ(tree->CurrentItemValue(), Value(ProfileNode::GeneralSettings));
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_TRUE(renameRequests.isEmpty());

    // Replaced by another profile: built anew.
    ASSERT_TRUE(doc.Open(Profile(kRotary)));
    EXPECT_EQ(ChannelLabels(), TemplateNames(kRotary, 4));
    EXPECT_EQ(tree->CurrentItemValue(), Value(ProfileNode::Radio));
    EXPECT_EQ(selected, QList<quint32>{Value(ProfileNode::Radio)});
    EXPECT_FALSE(Node(Value(ProfileNode::CustomizedPL)));
}

} // namespace
