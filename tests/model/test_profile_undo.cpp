// Undo and redo on the profile document: sequences of edits, undos, redos
// and saves, each checked against the profile text recorded when the state
// it should be back at was current, with the modified flag and the names of
// the steps Undo and Redo would take.

#include "model/EditHistory.h"
#include "model/ProfileDocument.h"
#include "model/RadioDataModel.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TextFile.h"
#include "settings/XmlDocument.h"
#include "support/TestEnvironment.h"

#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const char *const kDisplay = "ZR4480 UHF 16CH Display (ZUD51610)"; // 16 channels on 20 of 32 frequencies
const char *const kRotary = "ZR4400 UHF 4CH Rotary (ZUR50420)";    // 4 channels

// Builds the path of a named template in the staged installation's profiletemplate folder, adding
// the .ra9 extension, so Template(kRotary) gives "<staged>/profiletemplate/" followed by that name
// and ".ra9".
QString Template(const char *name)
{
    return StagedInstallation() + QStringLiteral("/profiletemplate/") + QLatin1String(name) + QStringLiteral(".ra9");
}

class ProfileUndoTest : public ::testing::Test
{
protected:
    // The staged installation is configured before the context is reset and loaded, so
    // LoadInstallation reads the staged files; the signal counters are connected before Open,
    // which zeroes them again, so opening itself is never counted.
    void SetUp() override
    {
        config.InstallMachineLevel(StagedInstallation());
        CAppContext::Instance().Reset();
        ASSERT_TRUE(LoadInstallation());
        QObject::connect(&doc, &CProfileDocument::HistoryChanged, [this] { ++historySignals; });
        QObject::connect(&doc, &CProfileDocument::Changed, [this](const ProfileChange &change) {
            // The bool comparison adds 1 or 0, so only Changed signals of kind Restored are
            // counted, not those of ordinary edits.
            restores += change.kind == ProfileChange::Kind::Restored;
        });
        Open(kDisplay);
    }

    void TearDown() override
    {
        // Any prompt text left at the end fails the test, so a test that expects a prompt must
        // clear prompt.texts itself after checking it.
        EXPECT_TRUE(prompt.texts.isEmpty()) << "not expected: " << qPrintable(prompt.texts.join(QLatin1Char('\n')));
        CAppContext::Instance().Reset();
    }

    // A template copied to a file of its own and opened: the saved state.
    void Open(const char *templateName)
    {
        // The template is copied into the temporary directory so that saves write to that copy;
        // every call overwrites the same profile.ra9.
        QString text;
        ASSERT_TRUE(LoadTextFile(Template(templateName), text));
        path = WriteFile(dir.filePath(QStringLiteral("profile.ra9")), text.toUtf8());
        // On failure the message shows whatever texts the prompt was given while opening.
        ASSERT_TRUE(doc.Open(path)) << qPrintable(prompt.texts.join(QLatin1Char('\n')));
        // The map restarts with only the "" entry, the opened profile, which sequences that undo
        // everything must end at.
        texts.clear();
        texts.insert(QString(), Profile());
        historySignals = 0;
        restores = 0;
    }

    // The whole profile text serves as the fingerprint of a state: two states are the same when
    // their texts are equal.
    QString Profile() { return doc.Model().ProfileText(); }
    QString Setting(const char *attribute) const
    {
        // Looks the setting element up again on each call, so it reads the profile as it now
        // stands.
        return Xml::Attribute(doc.Element(QStringLiteral("setting")).Node(), attribute);
    }
    QString ChannelName(int position) const { return Xml::Attribute(doc.Channel(position).Node(), "name"); }

    EditStatus WriteSetting(const char *attribute, const QVariant &value)
    {
        // Only the status of the write result is kept.
        return doc.WriteAttribute(doc.Element(QStringLiteral("setting")), QLatin1String(attribute), value).status;
    }

    // The edits a sequence is made of; each is a step, and the profile text
    // after it is recorded under its name.
    EditStatus Do(const QString &edit)
    {
        // Each edit name maps to one fixed call; "rename" turns channel 0 into FIRST, which later
        // tests read back.
        if (edit == QLatin1String("rename"))
            return doc.RenameChannel(0, QStringLiteral("FIRST")).status;
        if (edit == QLatin1String("power-up text"))
            return WriteSetting("powerupString", QStringLiteral("HI THERE"));
        // Position 5 is the sixth channel, the one StepsPutTheProfileBackInPlace checks by name.
        if (edit == QLatin1String("delete channel"))
            return doc.DeleteChannel(5).status;
        if (edit == QLatin1String("add frequency"))
            return doc.AddFrequency(462000000, 2, 3, 2).status;
        // An unknown edit name fails the test and returns Failed, so the ASSERT_EQ in Run ends
        // that sequence.
        ADD_FAILURE() << "no edit " << qPrintable(edit);
        return EditStatus::Failed;
    }

    // Runs a sequence: "undo", "redo", "save" or an edit.
    void Run(const QStringList &sequence)
    {
        for (const QString &action : sequence) {
            // Each gtest failure raised during this action is tagged with the action's name.
            SCOPED_TRACE(qPrintable(action));
            if (action == QLatin1String("undo")) {
                // EXPECT rather than ASSERT, so a refused undo is reported and the remaining
                // actions still run.
                EXPECT_TRUE(doc.Undo());
            } else if (action == QLatin1String("redo")) {
                EXPECT_TRUE(doc.Redo());
            } else if (action == QLatin1String("save")) {
                // The save goes to the document's own file, the copy made by Open.
                EXPECT_TRUE(doc.ApplySaveRulesAndWrite(path));
                // Saving may change the profile itself; the state is the saved one.
                texts.insert(QStringLiteral("saved"), Profile());
            } else {
                // A fatal failure here returns from Run only; the calling test then goes on with
                // its own checks.
                ASSERT_EQ(Do(action), EditStatus::Stored);
                // insert replaces an earlier entry of the same name, so an edit run twice keeps
                // the text of its latest run.
                texts.insert(action, Profile());
            }
        }
    }

    // Member order matters: prompt is built before doc, which is given it, and doc is destroyed
    // before prompt.
    ScopedConfig config;
    CapturingPrompt prompt;
    QTemporaryDir dir;
    QString path;
    CProfileDocument doc{prompt};
    // The profile text after each edit of the sequence; "" is the profile as opened.
    QMap<QString, QString> texts;
    int historySignals = 0;
    int restores = 0;
};

// Worked case "undo past the save": rename, save, undo leaves the opened text (""), yet the
// document is modified because the saved state is the renamed one, and Redo is named Rename
// Channel.
TEST_F(ProfileUndoTest, SequencesOfStepsEndAtTheStateTheyShould)
{
    const struct
    {
        const char *what;
        QStringList sequence;
        const char *state; // the edit whose profile the document should hold; "" as opened
        bool modified;
        const char *undoName;
        const char *redoName;
    } cases[] = {
        {"nothing undone", {"rename"}, "rename", true, "Rename Channel", ""},
        {"undo back to the opened profile", {"rename", "undo"}, "", false, "", "Rename Channel"},
        {"redo after undo", {"rename", "undo", "redo"}, "rename", true, "Rename Channel", ""},
        {"one of two undone", {"rename", "power-up text", "undo"}, "rename", true, "Rename Channel",
         "Edit General Settings"},
        {"both undone", {"rename", "power-up text", "undo", "undo"}, "", false, "", "Rename Channel"},
        {"both undone and redone", {"rename", "power-up text", "undo", "undo", "redo", "redo"}, "power-up text", true,
         "Edit General Settings", ""},
        {"a new edit drops the redo steps", {"rename", "undo", "power-up text"}, "power-up text", true,
         "Edit General Settings", ""},
        {"channel deleted and undone", {"delete channel", "undo"}, "", false, "", "Delete Channel"},
        {"frequency added and redone", {"add frequency", "undo", "redo"}, "add frequency", true, "Add Frequency", ""},
        {"undo back to the save", {"rename", "save", "power-up text", "undo"}, "saved", false, "Rename Channel",
         "Edit General Settings"},
        {"undo past the save", {"rename", "save", "undo"}, "", true, "", "Rename Channel"},
        {"redo up to the save", {"rename", "save", "undo", "redo"}, "saved", false, "Rename Channel", ""},
        {"redo past a save made after undoing", {"rename", "undo", "save", "redo"}, "rename", true, "Rename Channel",
         ""},
        // The saved state was one of the steps dropped: no count of steps
        // leads back to it.
        {"the saved state dropped with the redo steps", {"rename", "save", "undo", "power-up text"}, "power-up text",
         true, "Edit General Settings", ""},
    };
    // Each case reopens the template, which rewrites the file and starts a fresh history, so
    // neither saves nor steps carry over between cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(kDisplay);
        Run(c.sequence);
        // A case naming a state its sequence never recorded fails here instead of being compared
        // with an empty text.
        ASSERT_TRUE(texts.contains(QLatin1String(c.state))) << c.state;
        // Compared with == so that a failure names the expected state rather than printing two
        // whole profiles.
        EXPECT_TRUE(Profile() == texts.value(QLatin1String(c.state))) << "the profile is not the " << c.state << " one";
        EXPECT_EQ(doc.IsModified(), c.modified);
        // An empty expected name means the step must be absent, not merely unnamed.
        EXPECT_EQ(doc.CanUndo(), *c.undoName != '\0');
        EXPECT_EQ(doc.CanRedo(), *c.redoName != '\0');
        EXPECT_EQ(doc.UndoName(), QLatin1String(c.undoName));
        EXPECT_EQ(doc.RedoName(), QLatin1String(c.redoName));
    }
}

TEST_F(ProfileUndoTest, UndoAndRedoAnnounceTheRestoredProfileAndTheHistory)
{
    // Trace: one edit gives one history signal and no restore; the undo adds one of each; a
    // refused Undo adds no restore; the redo brings restores to 2.
    Run({"rename"});
    EXPECT_EQ(historySignals, 1);
    EXPECT_EQ(restores, 0);
    Run({"undo"});
    // ChannelName fetches channel 0 afresh, so it reads the profile the undo put back.
    EXPECT_EQ(ChannelName(0), QStringLiteral("CH01")) << "a data item fetched afresh reads the restored profile";
    EXPECT_EQ(historySignals, 2);
    EXPECT_EQ(restores, 1);
    EXPECT_FALSE(doc.Undo()) << "nothing left to undo";
    EXPECT_EQ(restores, 1);
    Run({"redo"});
    EXPECT_EQ(ChannelName(0), QStringLiteral("FIRST"));
    EXPECT_FALSE(doc.Redo());
    EXPECT_EQ(restores, 2);
    // The restored profile is the live one: it takes edits, and they are steps.
    Run({"power-up text", "undo", "undo"});
    // After the edit on the redone profile and two undos, the opened text is back, so the step
    // made after the redo joined the same history.
    EXPECT_EQ(Profile(), texts.value(QString()));
}

// The profile is put back in place: items held across a step (a form's, the
// rule script's) read the profile as it now is, and the document stays the
// one the profile was opened in, so steps do not pile up old documents.
TEST_F(ProfileUndoTest, StepsPutTheProfileBackInPlace)
{
    // The underlying XML document pointer of the opened profile, compared after the steps to show
    // that no new document replaced it.
    const xmlDoc *opened = doc.Root().Node()->doc;
    // Items and values taken before any edit and held across all the steps below.
    const CDataItem first = doc.Channel(0);
    const CDataItem setting = doc.Element(QStringLiteral("setting"));
    const QString sixthName = ChannelName(5);
    const QString powerUp = Setting("powerupString");

    Run({"rename", "power-up text", "delete channel"});
    // Three undos reverse the three edits in reverse order, ending at the opened profile.
    Run({"undo", "undo", "undo"});
    EXPECT_EQ(Xml::Attribute(first.Node(), "name"), QStringLiteral("CH01"));
    EXPECT_EQ(Xml::Attribute(setting.Node(), "powerupString"), powerUp);
    // The deleted sixth channel is back at position 5 under its old name.
    EXPECT_EQ(ChannelName(5), sixthName);
    Run({"redo"});
    EXPECT_EQ(Xml::Attribute(first.Node(), "name"), QStringLiteral("FIRST"));
    // The same XML document still holds the profile after undos and a redo.
    EXPECT_EQ(doc.Root().Node()->doc, opened);
    EXPECT_EQ(Profile(), texts.value(QStringLiteral("rename")));
}

// Each case starts with one rename step; the edit under test must emit no history signal and add
// no step, so one undo empties the history.
TEST_F(ProfileUndoTest, WhatChangesNothingIsNoStep)
{
    const struct
    {
        const char *what;
        std::function<EditStatus()> edit;
        EditStatus status;
        QStringList shown;
    } cases[] = {
        {"the stored value written again", [&] { return WriteSetting("timeoutTimer", 60); }, EditStatus::Unchanged, {}},
        {"an empty channel name", [&] { return doc.RenameChannel(1, QStringLiteral("  ")).status; },
         EditStatus::Unchanged, {}},
        {"a value the rule script refuses", [&] { return WriteSetting("powerupString", QStringLiteral("welcome")); },
         EditStatus::Refused, {LoadString(Msg::PowerUpTextCharacters)}},
        {"a deletion answered No",
         [&] {
             // The answer stays set on the shared prompt for the cases that follow.
             prompt.answer = IDNO;
             return doc.DeleteChannel(0).status;
         },
         EditStatus::Cancelled, {LoadString(Msg::ConfirmDeletePresetChannel)}},
        {"a stored write of the value already there",
         [&] {
             // evenIfUnchanged makes the write report Stored, yet the checks below show that no
             // step is recorded because the text is unchanged.
             WriteOptions always;
             always.evenIfUnchanged = true;
             return doc.WriteAttribute(doc.Element(QStringLiteral("setting")), QStringLiteral("timeoutTimer"), 60,
                                       always)
                 .status;
         },
         EditStatus::Stored, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open(kDisplay);
        Run({"rename"});
        const int signalsBefore = historySignals;
        EXPECT_EQ(c.edit(), c.status);
        EXPECT_EQ(prompt.texts, c.shown);
        // Cleared so that the next case, and TearDown, start with no prompt texts.
        prompt.texts.clear();
        EXPECT_EQ(historySignals, signalsBefore);
        EXPECT_EQ(doc.UndoName(), QStringLiteral("Rename Channel"));
        Run({"undo"});
        EXPECT_FALSE(doc.CanUndo()) << "the rename was the only step";
    }
}

TEST_F(ProfileUndoTest, WritesHeldInOneStepAreUndoneTogetherUnderItsName)
{
    {
        // Writes made while a Step lives are gathered into one history entry, recorded under its
        // name when it is destroyed.
        const CProfileDocument::Step step(doc, QStringLiteral("Button Reset"));
        ASSERT_EQ(WriteSetting("callTone", 1), EditStatus::Stored);
        ASSERT_EQ(WriteSetting("timeoutTimer", 120), EditStatus::Stored);
        EXPECT_FALSE(doc.CanUndo()) << "the step is recorded when it ends";
    }
    EXPECT_EQ(doc.UndoName(), QStringLiteral("Button Reset"));
    Run({"undo"});
    // One undo reverses both writes of the step.
    EXPECT_EQ(Profile(), texts.value(QString()));
    EXPECT_FALSE(doc.CanUndo());

    // A step with nothing changed in it is none.
    {
        // This step changes nothing, so it records nothing; the redo step left by the undo above
        // is not dropped, and Redo keeps its name.
        const CProfileDocument::Step step(doc, QStringLiteral("Button Reset"));
        EXPECT_EQ(WriteSetting("timeoutTimer", 60), EditStatus::Unchanged);
    }
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.RedoName(), QStringLiteral("Button Reset"));
}

// The step name follows the element and attribute written: a channel's name gives Rename Channel,
// its other attributes Edit Channel, and a button attribute of the setting element gives Edit
// Buttons.
TEST_F(ProfileUndoTest, AttributeWritesAreNamedAfterThePartTheyChange)
{
    const struct
    {
        const char *element;
        int position;
        const char *attribute;
        QVariant value;
        const char *name;
    } cases[] = {
        {"setting", 0, "timeoutTimer", 120, "Edit General Settings"},
        {"setting", 0, "upper_right_but", 0, "Edit Buttons"},
        {"channel", 2, "name", QStringLiteral("THIRD"), "Rename Channel"},
        {"channel", 2, "rx_freq_ndx", 5, "Edit Channel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attribute);
        Open(kDisplay);
        // Channels are found by position; other elements are found by name, and the position is
        // not used.
        const CDataItem item = QLatin1String(c.element) == QLatin1String("channel")
                                   ? doc.Channel(c.position)
                                   : doc.Element(QLatin1String(c.element));
        ASSERT_EQ(doc.WriteAttribute(item, QLatin1String(c.attribute), c.value).status, EditStatus::Stored);
        EXPECT_EQ(doc.UndoName(), QLatin1String(c.name));
    }
}

TEST_F(ProfileUndoTest, AProfileReadFromARadioIsOneStepBackToTheProfileItReplaced)
{
    // A second document opened on the 4-channel template supplies the image read in, sharing this
    // fixture's prompt.
    CProfileDocument source(prompt);
    ASSERT_TRUE(source.Open(Template(kRotary)));
    CRadioIdentity radio;
    radio.codeplugVersion = 3;
    VirtualCP image;
    // The export must report 1.
    ASSERT_EQ(source.GetVirtualCPData(image, radio), 1);

    // The rename is saved so that the state the read replaces is a saved one.
    Run({"rename", "save"});
    ASSERT_TRUE(doc.ReplaceFromImage(image));
    const QString read = Profile();
    // The read brings in the 4 channels of the second template in place of the 16 of the opened
    // one.
    ASSERT_EQ(doc.Element(QStringLiteral("channels")).GetChildCount(), 4);
    EXPECT_EQ(doc.UndoName(), QStringLiteral("Read from Radio"));
    EXPECT_TRUE(doc.IsModified());

    // Undoing the read restores the saved state exactly, and the document is unmodified again.
    Run({"undo"});
    EXPECT_EQ(Profile(), texts.value(QStringLiteral("saved")));
    EXPECT_EQ(doc.Element(QStringLiteral("channels")).GetChildCount(), 16);
    EXPECT_FALSE(doc.IsModified());
    // The restored profile saves as it did before the read.
    const QString savedBefore = texts.value(QStringLiteral("saved"));
    Run({"save"});
    // Saving the restored profile gives the same text as the first save did.
    EXPECT_EQ(texts.value(QStringLiteral("saved")), savedBefore);

    Run({"redo"});
    EXPECT_EQ(Profile(), read);
    EXPECT_TRUE(doc.IsModified());
}

// Each case first builds a history that can be both undone and redone, then loads; afterwards both
// lists are empty and the document is unmodified.
TEST_F(ProfileUndoTest, OpeningOrMakingAProfileStartsTheHistoryAfresh)
{
    const struct
    {
        const char *what;
        std::function<bool()> load;
        bool modified;
    } cases[] = {
        {"open", [&] { return doc.Open(path); }, false},
        {"new from a template", [&] { return doc.NewFromTemplate(Template(kRotary)); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Run({"rename", "power-up text", "undo"});
        ASSERT_TRUE(doc.CanUndo() && doc.CanRedo());
        ASSERT_TRUE(c.load());
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.CanRedo());
        EXPECT_EQ(doc.IsModified(), c.modified);
        // Reopening resets the file, the document and the counters for the next case.
        Open(kDisplay);
    }
}

// A long session keeps the newest steps only; the saved state, once it has
// fallen off the oldest end, is never reached again, while a save inside the
// kept steps still is.
TEST(EditHistory, KeepsTheNewestStepsAndTheSavedStateWithinThem)
{
    // state(n) gives a snapshot whose text is n, so each target can be checked by number.
    const auto state = [](int n) { return ProfileSnapshot{QString::number(n), 3}; };
    // savedAfter 0 marks no save, since n > 0 excludes it; 5 marks a save before record 5, which
    // lies among the 10 oldest records, the ones dropped.
    for (const int savedAfter : {0, 5}) {
        SCOPED_TRACE(savedAfter);
        CEditHistory history;
        history.Clear(true);
        const int steps = int(CEditHistory::kMaxSteps) + 10;
        for (int n = 0; n < steps; ++n) {
            if (n == savedAfter && n > 0)
                history.MarkSaved();
            history.Record(QStringLiteral("Step %1").arg(n), state(n));
        }
        int undone = 0;
        bool reachedSaved = false;
        while (history.CanUndo()) {
            // Record takes the state before each step, so the k-th undo, counting from 0, targets
            // state(steps - 1 - k); Undone receives the state being left, state(steps - k).
            EXPECT_EQ(history.UndoTarget().text, QString::number(steps - 1 - undone));
            history.Undone(state(steps - undone));
            ++undone;
            reachedSaved |= history.IsAtSaved();
        }
        // Exactly kMaxSteps undos are possible: the 10 oldest records were dropped.
        EXPECT_EQ(undone, int(CEditHistory::kMaxSteps));
        EXPECT_FALSE(reachedSaved) << "both saved states lie before the steps kept";
    }
    CEditHistory history;
    history.Clear(true);
    for (int n = 0; n < int(CEditHistory::kMaxSteps) + 3; ++n)
        history.Record(QStringLiteral("Step"), state(n));
    history.MarkSaved();
    history.Record(QStringLiteral("Step"), state(999));
    // The undo targets state(999), recorded right after the save, so the saved state is reached.
    history.Undone(state(1000));
    EXPECT_TRUE(history.IsAtSaved()) << "a save among the kept steps is found again";
}

} // namespace
