// The audio settings form and the channels overview driven as a dealer
// drives them: made by the form factory over a profile opened from a display
// (ZUD51610) or a rotary (ZUR50420) template, with the installed rule script
// deciding; lists are chosen from their pop-ups, check boxes and buttons
// clicked. What is checked is what the user sees (texts, shown rows and where
// they sit, enabled states, messages, what a screen reader names) and what
// the profile then holds. The channels overview's Add and its background
// clicks are also driven in the main window, where the navigation tree and
// the Edit menu answer them.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/MainFrame.h"
#include "app/TarnCPSDoc.h"
#include "model/ProfileDocument.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "settings/XmlDocument.h"
#include "support/MainFrameFixture.h"
#include "support/TestEnvironment.h"
#include "views/BaseView.h"
#include "views/FormFactory.h"
#include "views/TarnCPSTreeView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const char *const kDisplay = "ZR4480 UHF 16CH Display (ZUD51610)"; // 16 of 16 channels, no voice chip
const char *const kRotary = "ZR4400 UHF 4CH Rotary (ZUR50420)";    // 4 of 4 channels, no iVOX

QString Template(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

struct Edit
{
    const char *attribute;
    const char *value;
};

// The ids of the audio form's rows, label and field, top to bottom.
struct Row
{
    int label;
    int field;
};
constexpr Row kAudioRows[] = {{1020, 1025}, {1021, 1026}, {1022, 1027}, {1023, 1028},
                              {1029, 1030}, {1024, 1017}, {1014, 1018}};

class FormsTest : public ::testing::Test
{
protected:
    void SetUp() override { UseInstallation(StagedInstallation()); }

    void TearDown() override
    {
        EXPECT_TRUE(prompt.texts.isEmpty()) << "not expected: " << qPrintable(prompt.texts.join(QLatin1Char('\n')));
        form.reset();
        CAppContext::Instance().Reset();
    }

    void UseInstallation(const QString &path)
    {
        config.InstallMachineLevel(path);
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
    }

    // A template with the first occurrence of each attribute replaced, as a
    // profile file in the test folder.
    QString Profile(const char *templateName, std::initializer_list<Edit> edits = {})
    {
        QString text;
        EXPECT_TRUE(LoadTextFile(Template(templateName), text)) << templateName;
        for (const Edit &e : edits)
            text = WithAttribute(text, QLatin1String(e.attribute), QLatin1String(e.value));
        return WriteFile(dir.filePath(QStringLiteral("profile%1.ra9").arg(++files)), text.toUtf8());
    }

    // Opens the profile and shows the form of the kind, as the frame does.
    void ShowForm(FormKind kind, const QString &path)
    {
        form.reset();
        ASSERT_TRUE(doc.Open(path)) << qPrintable(Shown().join(QLatin1Char('\n')));
        form.reset(qobject_cast<CBaseView *>(CreateForm(kind, doc, 0, nullptr)));
        ASSERT_TRUE(form) << "no designed form of this kind";
        form->resize(560, 420);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QStringList Shown()
    {
        const QStringList texts = prompt.texts;
        prompt.texts.clear();
        return texts;
    }

    template<typename Widget>
    Widget *Get(int id) const
    {
        auto *control = qobject_cast<Widget *>(form->Control(id));
        EXPECT_TRUE(control) << "no control " << id << " of the expected kind";
        return control;
    }
    bool Hidden(int id) const { return !form->Control(id) || form->Control(id)->isHidden(); }
    // The identifiers of the form's shown controls, in ascending order.
    QList<int> ShownIds() const
    {
        QList<int> ids;
        for (QWidget *control : form->Page()->findChildren<QWidget *>())
            if (const QVariant id = control->property(CBaseView::kIdProperty); id.isValid() && !control->isHidden())
                ids << id.toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QString Stored(const char *attribute) const
    {
        return Xml::Attribute(doc.Element(QStringLiteral("setting")).Node(), attribute);
    }
    QString Text(int id) const
    {
        if (auto *list = qobject_cast<QComboBox *>(form->Control(id)))
            return list->currentText();
        auto *label = qobject_cast<QLabel *>(form->Control(id));
        return label ? label->text() : QString();
    }

    // Opens the list's pop-up and picks the entry with the keyboard, as a
    // user does; picking the entry already shown is a choice too.
    void Choose(int id, const QString &entry)
    {
        auto *list = Get<QComboBox>(id);
        ASSERT_TRUE(list);
        const int wanted = list->findText(entry);
        ASSERT_GE(wanted, 0) << qPrintable(entry) << " is not in list " << id;
        list->setFocus();
        list->showPopup();
        QAbstractItemView *popup = list->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
        int at = popup->currentIndex().row();
        for (; at < wanted; ++at)
            QTest::keyClick(popup, Qt::Key_Down);
        for (; at > wanted; --at)
            QTest::keyClick(popup, Qt::Key_Up);
        QTest::keyClick(popup, Qt::Key_Return);
        ASSERT_FALSE(popup->isVisible());
    }
    void Click(int id)
    {
        QWidget *control = form->Control(id);
        ASSERT_TRUE(control);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }

    // The tops of the shown audio rows, top to bottom; a row whose label and
    // field are not level, or shown by halves, fails the test.
    QList<int> ShownRowTops() const
    {
        QList<int> tops;
        for (const Row &row : kAudioRows) {
            EXPECT_EQ(Hidden(row.label), Hidden(row.field)) << "row " << row.label << " shown by halves";
            if (Hidden(row.label))
                continue;
            EXPECT_EQ(form->GetCtrlRect(row.label).top(), form->GetCtrlRect(row.field).top()) << "row " << row.label;
            tops << form->GetCtrlRect(row.label).top();
        }
        return tops;
    }

    ScopedConfig config;
    QTemporaryDir dir;
    int files = 0;
    CapturingPrompt prompt;
    CProfileDocument doc{prompt};
    std::unique_ptr<CBaseView> form;
};

// ===== both forms ==========================================================

TEST_F(FormsTest, EachModelShowsWhatIsOfferedCentredUnderATitleAsWideAsThePane)
{
    const QList<int> allAudio = {1014, 1017, 1018, 1019, 1020, 1021, 1022, 1023,
                                 1024, 1025, 1026, 1027, 1028, 1029, 1030};
    const auto without = [&](std::initializer_list<int> gone) {
        QList<int> ids = allAudio;
        for (int id : gone)
            ids.removeAll(id);
        return ids;
    };
    const struct
    {
        const char *what;
        FormKind kind;
        int title;
        const char *model;
        std::initializer_list<Edit> edits;
        QList<int> shown;
    } cases[] = {
        // VisibleSetting.stv leaves the announcement language out on display
        // models, even with a voice chip.
        {"audio, display", FormKind::AudioSettings, 1019, kDisplay, {{"voice_chip_enable", "1"}}, without({1029, 1030})},
        // The rotary template's limits switch iVOX off.
        {"audio, rotary", FormKind::AudioSettings, 1019, kRotary, {}, without({1023, 1028})},
        {"channels, display", FormKind::Channels, 1061, kDisplay, {}, {1041, 1061, 1068}},
        {"channels, rotary", FormKind::Channels, 1061, kRotary, {}, {1041, 1061, 1068}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ShowForm(c.kind, Profile(c.model, c.edits));
        EXPECT_EQ(ShownIds(), c.shown);
        EXPECT_EQ(form->ControlsWithoutAccessibleName(), QStringList());

        // The title band runs from 15 pixels after the pane's left edge to 15
        // before its right one; the rest stays centred under it, on the page.
        const int pane = form->Page()->width();
        const QRect title = form->GetCtrlRect(c.title);
        EXPECT_EQ(title, QRect(15, 15, pane - 30, 28));
        QRect content;
        for (int id : ShownIds())
            if (id != c.title)
                content |= form->GetCtrlRect(id);
        EXPECT_NEAR(content.center().x(), title.center().x(), 1);
        EXPECT_GE(content.left(), 15);
        EXPECT_LE(content.bottom(), form->Page()->height());
    }
}

// ===== audio settings ======================================================

TEST_F(FormsTest, AudioListsShowTheStoredValueAndWriteTheChoice)
{
    const struct
    {
        const char *attribute;
        int field;
        const char *stored;
        const char *shown;
        const char *choose;
        const char *written;
    } cases[] = {
        {"microphoneGain", 1025, "0", "Low", "High", "2"},
        {"accessoryMicrophoneGain", 1026, "2", "High", "Low", "0"},
        {"vox_level", 1027, "3", "OFF", "Low", "0"},
        {"vox_level", 1027, "1", "Medium", "OFF", "3"},
        {"ivol_level", 1028, "2", "High", "Medium", "1"},
        // The announcement language stores 0, 1, 2 and 7; anything else
        // announces in English.
        {"voice_language", 1030, "0", "English", "French", "1"},
        {"voice_language", 1030, "1", "French", "Spanish", "2"},
        {"voice_language", 1030, "2", "Spanish", "OFF", "7"},
        {"voice_language", 1030, "7", "OFF", "English", "0"},
        {"voice_language", 1030, "3", "English", "OFF", "7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.attribute << " " << c.stored);
        ShowForm(FormKind::AudioSettings,
                 Profile(kRotary, {{"disable_ivox_feature", "0"}, {c.attribute, c.stored}}));
        EXPECT_EQ(Text(c.field), QLatin1String(c.shown));
        Choose(c.field, QLatin1String(c.choose));
        EXPECT_EQ(Stored(c.attribute), QLatin1String(c.written));
        EXPECT_EQ(Text(c.field), QLatin1String(c.choose));
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(FormsTest, AudioFieldsAreNamedByTheirCaptionsAndListTheirChoices)
{
    ShowForm(FormKind::AudioSettings, Profile(kRotary, {{"disable_ivox_feature", "0"}}));
    EXPECT_EQ(Text(1019), QStringLiteral("Audio Settings"));
    const struct
    {
        int field;
        const char *name;
        QStringList entries; // a list's entries, in order
    } fields[] = {
        {1025, "Microphone Gain", {"Low", "Medium", "High"}},
        {1026, "Accessory Microphone Gain", {"Low", "Medium", "High"}},
        {1027, "VOX Level", {"Low", "Medium", "High", "OFF"}},
        {1028, "iVOX Level", {"Low", "Medium", "High"}},
        {1030, "Channel Announcement Language", {"English", "French", "Spanish", "OFF"}},
        {1017, "Roger Beep Tone", {}},
        {1018, "Keypad Beep", {}},
    };
    for (const auto &f : fields) {
        SCOPED_TRACE(f.field);
        EXPECT_EQ(CBaseView::AccessibleName(form->Control(f.field)), QLatin1String(f.name));
        QStringList entries;
        if (auto *list = qobject_cast<QComboBox *>(form->Control(f.field)))
            for (int i = 0; i < list->count(); ++i)
                entries << list->itemText(i);
        EXPECT_EQ(entries, f.entries);
    }
    // The template: no roger beep, keypad beep on.
    EXPECT_FALSE(Get<QCheckBox>(1017)->isChecked());
    EXPECT_TRUE(Get<QCheckBox>(1018)->isChecked());

    // A list is not named by the entry it shows: without its label it is
    // reported.
    ASSERT_EQ(form->ControlsWithoutAccessibleName(), QStringList());
    Get<QLabel>(1020)->setBuddy(nullptr);
    EXPECT_EQ(form->ControlsWithoutAccessibleName(), QStringList{QStringLiteral("1025")});
}

TEST_F(FormsTest, ARowTheModelLacksIsLeftOutAndTheRowsBelowCloseUp)
{
    // Every row shown: the designed pitch.
    ShowForm(FormKind::AudioSettings, Profile(kRotary, {{"disable_ivox_feature", "0"}}));
    const QList<int> designed = ShownRowTops();
    ASSERT_EQ(designed.size(), 7);
    const int pitch = designed[1] - designed[0];
    EXPECT_GT(pitch, 0);
    for (int i = 1; i < designed.size(); ++i)
        EXPECT_EQ(designed[i] - designed[i - 1], pitch) << "row " << i;

    const struct
    {
        const char *flag;
        const char *value;
        Row gone;
    } cases[] = {
        {"disable_vox_feature", "1", {1022, 1027}},
        {"disable_ivox_feature", "1", {1023, 1028}},
        {"voice_chip_enable", "0", {1029, 1030}},
        {"disable_roger_beep_feature", "1", {1024, 1017}},
        {"disable_keypad_beep_feature", "1", {1014, 1018}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag);
        ShowForm(FormKind::AudioSettings,
                 Profile(kRotary, {{"disable_ivox_feature", "0"}, {c.flag, c.value}}));
        for (const Row &row : kAudioRows) {
            const bool gone = row.label == c.gone.label;
            EXPECT_EQ(Hidden(row.label), gone) << row.label;
            EXPECT_EQ(Hidden(row.field), gone) << row.field;
        }
        // The rows below take the places of the rows above them.
        EXPECT_EQ(ShownRowTops(), designed.mid(0, 6));
    }
}

TEST_F(FormsTest, EveryChoiceIsWrittenEvenTheStoredOne)
{
    ShowForm(FormKind::AudioSettings, Profile(kRotary));
    QStringList changes;
    QObject::connect(&doc, &CProfileDocument::Changed, form.get(),
                     [&](const ProfileChange &change) { changes << change.attribute; });
    ASSERT_FALSE(doc.IsModified());

    // The template's microphone gain is Medium; choosing Medium writes it.
    ASSERT_EQ(Text(1025), QStringLiteral("Medium"));
    Choose(1025, QStringLiteral("Medium"));
    EXPECT_EQ(Stored("microphoneGain"), QStringLiteral("1"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(changes, QStringList{QStringLiteral("microphoneGain")});

    // Check boxes store 0 and 1.
    Click(1017);
    EXPECT_EQ(Stored("rogerBeepTone"), QStringLiteral("1"));
    Click(1017);
    EXPECT_EQ(Stored("rogerBeepTone"), QStringLiteral("0"));
    Click(1018);
    EXPECT_EQ(Stored("keypadBeep"), QStringLiteral("0"));
    EXPECT_FALSE(Get<QCheckBox>(1018)->isChecked());
    EXPECT_EQ(changes.size(), 4);
}

TEST_F(FormsTest, WhatTheProfileDoesNotTakeShowsInvalidValueAndTheControlGoesBack)
{
    // Rules for the microphone gain and the keypad beep: High is refused with
    // a message of the rule's own, Low breaks the rule, and Medium is asked
    // about (and would be stored on Yes); the keypad beep is refused without
    // a message.
    QTemporaryDir installationDir;
    const QString installation = CopyInstallation(installationDir.path());
    const QString schemaPath = installation + QStringLiteral("/profiletemplate/DataProfile.xsd");
    QFile schemaFile(schemaPath);
    ASSERT_TRUE(schemaFile.open(QIODevice::ReadOnly));
    QString schema = QString::fromUtf8(schemaFile.readAll());
    schemaFile.close();
    for (const char *hook : {"microphoneGain\" type=\"u8\"|SetGainForTest", "keypadBeep\" type=\"xs:boolean\"|SetBeepForTest"}) {
        const QStringList parts = QString::fromLatin1(hook).split(QLatin1Char('|'));
        const QString declaration = QStringLiteral("<xs:attribute name=\"%1 use=\"required\"/>").arg(parts[0]);
        ASSERT_EQ(schema.count(declaration), 1) << qPrintable(declaration);
        schema.replace(declaration, QStringLiteral("<xs:attribute name=\"%1 use=\"required\"><xs:annotation><xs:appinfo>"
                                                   "<ccps:SchemaExtension SetVal=\"%2\"/></xs:appinfo></xs:annotation>"
                                                   "</xs:attribute>")
                                        .arg(parts[0], parts[1]));
    }
    WriteFile(schemaPath, schema.toUtf8());
    QFile script(installation + QStringLiteral("/profiletemplate/DataProfile.js"));
    ASSERT_TRUE(script.open(QIODevice::Append));
    script.write("\nfunction SetGainForTest(setting, attribute, value, message, confirm, style) {\n"
                 "    if (value == 2)\n"
                 "        return Refuse(message, MSG_HANG_TIME_RANGE);\n"
                 "    if (value == 0)\n"
                 "        throw new Error(\"a broken rule\");\n"
                 "    if (confirm !== ANSWER_YES)\n"
                 "        return Ask(message, MSG_CHANNELS_USING_FREQUENCY_CHANGE, style);\n"
                 "    setting.setAttribute(attribute.nodeName, value);\n"
                 "    return DONE;\n"
                 "}\n"
                 "function SetBeepForTest(setting, attribute, value, message, confirm, style) {\n"
                 "    return REFUSED;\n"
                 "}\n");
    script.close();
    UseInstallation(installation);

    const QString invalid = LoadString(Msg::InvalidValue);
    const struct
    {
        const char *choice;
        const char *scriptError; // what the script engine's own report says first, if anything
    } cases[] = {
        {"High", nullptr},          // not the rule's own message
        {"Medium", nullptr},        // no question either, though Yes would store it
        {"Low", "a broken rule"},   // the engine reports the error, then the form
    };
    prompt.answer = IDYES;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        ShowForm(FormKind::AudioSettings, Profile(kRotary));
        Choose(1025, QLatin1String(c.choice));
        const QStringList shown = Shown();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.back(), invalid);
        if (c.scriptError) {
            ASSERT_EQ(shown.size(), 2);
            EXPECT_TRUE(shown.front().startsWith(QLatin1String("IActiveScriptSite::OnScriptError()")));
            EXPECT_TRUE(shown.front().contains(QLatin1String(c.scriptError))) << qPrintable(shown.front());
        } else {
            EXPECT_EQ(shown.size(), 1);
        }
        EXPECT_EQ(Text(1025), QStringLiteral("Medium"));
        EXPECT_EQ(Stored("microphoneGain"), QStringLiteral("1"));
        EXPECT_FALSE(doc.IsModified());
    }

    Click(1018);
    EXPECT_EQ(Shown(), QStringList{invalid});
    EXPECT_TRUE(Get<QCheckBox>(1018)->isChecked());
    EXPECT_EQ(Stored("keypadBeep"), QStringLiteral("1"));
    EXPECT_FALSE(doc.IsModified());

    // What the rules leave alone is written as ever.
    Choose(1026, QStringLiteral("High"));
    EXPECT_EQ(Shown(), QStringList());
    EXPECT_EQ(Stored("accessoryMicrophoneGain"), QStringLiteral("2"));
}

// ===== channels overview ===================================================

TEST_F(FormsTest, TheAddButtonIsOfferedExactlyWhenTheRuleScriptAllowsAnotherChannel)
{
    const struct
    {
        const char *model;
        const char *inUse;
        bool offered;
    } cases[] = {
        {kDisplay, "16", false},
        {kDisplay, "15", true},
        {kRotary, "4", false},
        {kRotary, "1", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << ", " << c.inUse << " channels");
        ShowForm(FormKind::Channels, Profile(c.model, {{"numberChannels", c.inUse}}));
        auto *add = Get<QPushButton>(1041);
        ASSERT_TRUE(add);
        EXPECT_EQ(add->isEnabled(), c.offered);
    }

    // A picture, no text; a screen reader reads the text beside it, which
    // sits level with the button below the title.
    auto *add = Get<QPushButton>(1041);
    ASSERT_TRUE(add);
    EXPECT_EQ(Text(1061), QStringLiteral("Channels"));
    EXPECT_EQ(Text(1068), QStringLiteral("Add Channel"));
    EXPECT_TRUE(add->text().isEmpty());
    EXPECT_FALSE(add->icon().pixmap(add->iconSize()).isNull());
    EXPECT_EQ(CBaseView::AccessibleName(add), QStringLiteral("Add Channel"));
    EXPECT_EQ(form->GetCtrlRect(1041).center().y(), form->GetCtrlRect(1068).center().y());
    EXPECT_GT(form->GetCtrlRect(1041).top(), form->GetCtrlRect(1061).bottom());
}

TEST_F(FormsTest, TheAddButtonFollowsChannelsAddedAndDeletedElsewhere)
{
    ShowForm(FormKind::Channels, Profile(kDisplay));
    auto *add = Get<QPushButton>(1041);
    ASSERT_TRUE(add);
    ASSERT_FALSE(add->isEnabled());

    prompt.answer = IDYES; // the channel may be on a preset button
    ASSERT_EQ(doc.DeleteChannel(15).status, EditStatus::Stored);
    Shown();
    EXPECT_TRUE(add->isEnabled());

    ASSERT_EQ(doc.AddChannel().status, EditStatus::Stored);
    EXPECT_FALSE(add->isEnabled());
}

// ===== in the main window ==================================================

class FormsInMainWindowTest : public MainFrameFixture
{
protected:
    // A profile of the rotary template with three of its four channels in
    // use, opened in a profile window, the Channels node selected from the
    // tree (which keeps the focus).
    void ShowChannelsForm()
    {
        QString text;
        ASSERT_TRUE(LoadTextFile(Template(kRotary), text));
        const QString path = WriteFile(dir.filePath(QStringLiteral("three.ra9")),
                                       WithAttribute(text, QStringLiteral("numberChannels"), QStringLiteral("3")).toUtf8());
        window = frame->Documents().OpenDocumentFile(path);
        ASSERT_TRUE(window);
        tree = window->Frame().Tree();
        const QList<QTreeWidgetItem *> found =
            tree->findItems(LoadString(Msg::TreeChannels), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        channels = found.front();
        tree->setFocus();
        tree->scrollToItem(channels);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(channels).center());
        ASSERT_EQ(window->Frame().CurrentKind(), FormKind::Channels);
        channelsForm = qobject_cast<CBaseView *>(window->Frame().Form());
        ASSERT_TRUE(channelsForm);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(channelsForm));
    }

    QList<bool> EditCommands() const
    {
        return {frame->Action(Cmd::EditAdd)->isEnabled(), frame->Action(Cmd::EditDelete)->isEnabled(),
                frame->Action(Cmd::EditRename)->isEnabled()};
    }

    CDocumentWindow *window = nullptr;
    CTarnCPSTreeView *tree = nullptr;
    QTreeWidgetItem *channels = nullptr;
    QPointer<CBaseView> channelsForm;
};

TEST_F(FormsInMainWindowTest, TheAddButtonHasTheTreeAddAChannelAndShowItsForm)
{
    ShowChannelsForm();
    ASSERT_EQ(channels->childCount(), 3);
    auto *add = qobject_cast<QPushButton *>(channelsForm->Control(1041));
    ASSERT_TRUE(add);
    ASSERT_TRUE(add->isEnabled());

    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return channels->childCount() == 4; }));
    const CProfileDocument &profile = window->Document().Profile();
    // One channel, added by the tree alone: nothing more is on its way.
    QCoreApplication::processEvents();
    EXPECT_EQ(channels->childCount(), 4);
    EXPECT_EQ(profile.Element(QStringLiteral("setting")).GetAttributeValue(QStringLiteral("numberChannels")).toInt(), 4);
    EXPECT_TRUE(profile.IsModified());
    // The new channel's node is selected and its form shown.
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem(), channels->child(3));
    EXPECT_EQ(tree->currentItem()->text(0), Xml::Attribute(profile.Channel(3).Node(), "name"));
    EXPECT_EQ(window->Frame().CurrentKind(), FormKind::Channel);
    EXPECT_EQ(window->Document().Switcher().GetCurrentPosition(), 3);
    EXPECT_FALSE(channelsForm) << "the overview made way for the channel's form";
}

TEST_F(FormsInMainWindowTest, ClickingTheOverviewsBackgroundTurnsTheEditCommandsOffUntilTheTreeHasTheFocus)
{
    ShowChannelsForm();
    frame->UpdateCommandStates();
    ASSERT_EQ(EditCommands(), (QList<bool>{true, false, false})) << "Add, Delete, Rename on the Channels node";

    // Below the button's row, on nothing but the form.
    const QPoint background(channelsForm->GetCtrlRect(1041).left(), channelsForm->GetCtrlRect(1041).bottom() + 30);
    ASSERT_EQ(channelsForm->Page()->childAt(background), nullptr);
    QTest::mouseClick(channelsForm->Page(), Qt::LeftButton, {}, background);
    EXPECT_EQ(EditCommands(), (QList<bool>{false, false, false}));
    EXPECT_EQ(QApplication::focusWidget(), channelsForm->Control(1061)) << "the title takes the focus";

    // Back in the tree, the commands are the tree's again.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(channels).center());
    EXPECT_TRUE(tree->hasFocus());
    EXPECT_EQ(EditCommands(), (QList<bool>{true, false, false}));
}

} // namespace
