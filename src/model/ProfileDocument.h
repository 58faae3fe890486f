#pragma once
// One open profile: its data model, its file, whether it has changed since it
// was loaded or saved, and every change made to it. The desktop program's
// document window, the command-line tool and the tests all work through it.
//
// It is the one place that writes: attribute writes with the forms' write
// protocol, adding, deleting and renaming channels, adding, editing and
// deleting frequencies, and replacing the profile with one read from a radio.
// Each write asks the rule script (through the data items), asks the user
// what the rule script wants confirmed, shows what it refuses, marks the
// document modified and announces the change with Changed. Views re-read on
// that signal instead of patching what they show.
//
// Every such change is one step of the document's undo history (see
// "undo and redo" below).
//
// The rule script's numeric protocol (out-parameters, 6 for Yes) stays in
// here; callers see an EditResult. An error of the data model is shown
// through the prompt with the text of its message id, and its trace is kept
// in LastTrace for a log.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "model/DataItem.h"
#include "model/EditHistory.h"
#include "settings/UserFiles.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class CRadioDataModel;
class CUserPrompt;

// The parts of a profile as the navigation tree shows them; a change names
// the part it touched.
enum class ProfileNode : int {
    Radio = 0,
    GeneralSettings = 1,
    AudioSettings = 2,
    Buttons = 3,
    Frequencies = 4,
    Channels = 5,
    Channel = 6,
    ScanList = 7,
    CustomizedPL = 8,
    CustomizedDPL = 9,
};

struct ProfileChange
{
    enum class Kind {
        Attribute, // an attribute written (and whatever the rule script changed with it)
        Added,     // a channel or frequency added at `position`
        Deleted,   // a channel or frequency deleted at `position` (-1: several frequencies)
        Renamed,   // a channel renamed
        Replaced,  // the whole profile replaced (a radio read into this document)
        SaveRules, // saving or building a write image changed transmit settings or the sub-region
        Restored,  // the whole profile put back as it was before or after a step (undo, redo)
    };
    Kind kind = Kind::Attribute;
    ProfileNode node = ProfileNode::Radio;
    int position = -1;   // the channel's or frequency's position, -1 for none
    QString element;     // the element written (Attribute)
    QString attribute;   // the attribute written (Attribute)
};

enum class EditStatus {
    Stored,    // the change is in the profile
    Unchanged, // nothing to do: the value was already stored, or the text was empty
    Refused,   // the rule script refused; its message, if any, has been shown
    Cancelled, // the user answered No to the rule script's question
    Failed,    // an error of the data model; its message has been shown
};

struct EditResult
{
    EditStatus status = EditStatus::Stored;
    int messageId = 0; // the refusal or question that decided the outcome, 0 for none
    int position = -1; // where an added item went

    bool Succeeded() const { return status == EditStatus::Stored || status == EditStatus::Unchanged; }
};

// How WriteAttribute treats a value that is already stored and a value that
// does not go in. The defaults are the forms' write protocol.
struct WriteOptions
{
    // Hand the value to the rule script even when it equals the stored one;
    // a stored write marks the document modified either way.
    bool evenIfUnchanged = false;
    // Not 0: whatever keeps the value out (a refusal, a question of the rule
    // script, an error of the data model) shows this message alone; nothing
    // is asked and the rule script's own message is not shown. An error's
    // trace is still kept in LastTrace.
    int refusalMessage = 0;
};

class CProfileDocument : public QObject
{
    Q_OBJECT
public:
    explicit CProfileDocument(CUserPrompt &prompt, QObject *parent = nullptr);
    ~CProfileDocument() override;

    CUserPrompt &Prompt() const { return *m_prompt; }
    CRadioDataModel &Model() { return *m_model; }
    const CDataItem &Root() const;
    bool IsLoaded() const;

    // ---- opening ----

    // A profile file: the compatibility check (which tells the user why it
    // refuses), then the file's text loaded and validated. On success the
    // document has the path and is unmodified; on failure it is as before.
    bool Open(const QString &path);
    // A new profile from a template (the path flag set, so the migration adds
    // elements as well as attributes). No path; unmodified.
    bool NewFromTemplate(const QString &templatePath);
    // A new profile from an image just read from a radio. No path; modified.
    bool NewFromImage(const VirtualCP &image);
    // The "overwrite" answer after a read: the document is marked modified,
    // then its profile is replaced by the image's (SetVirtualCPData). A
    // refused image leaves the profile as it was. The path stays.
    bool ReplaceFromImage(const VirtualCP &image);

    // ---- saving ----

    // Writes the profile file atomically. Saving changes the profile itself,
    // as it always has: where the model has no repeater operation every
    // channel's transmit settings become its receive settings, and the
    // sub-region is reset (announced as SaveRules when anything changed). On
    // success the path is kept and the document is unmodified; on failure the
    // message (533 or the file system's reason) has been shown, whatever file
    // was at the path is untouched, and a profile the rules changed is
    // marked modified. `access`: who may read the file (UserFiles.h).
    bool ApplySaveRulesAndWrite(const QString &path, FileAccess access = FileAccess::Kept);
    // The text such a save writes, after applying the same rules.
    QString ApplySaveRulesAndTakeText();
    // Every channel's frequencies lie within the profile's limits (what a save
    // from the desktop and a write into a radio require; message 511
    // otherwise, shown by the caller).
    bool AreFrequenciesWithinLimits() const;

    // ---- the codeplug image ----

    // The image a write into this radio sends: copies receive to transmit
    // first where the model has no repeater operation (in the profile itself,
    // as a save does). The conversion's result; errors are raised.
    int GetVirtualCPData(VirtualCP &image, const CRadioIdentity &radio);
    // Replaces the profile with the image's (Changed: Replaced); false when
    // the image or the profile made from it is refused (messages shown).
    // Errors are raised. The modified flag is the caller's.
    bool SetVirtualCPData(const VirtualCP &image);

    // ---- writes ----

    // The forms' write protocol: nothing when the stored value equals the new
    // one (compared as the stored type); otherwise SetAttributeValue asks the
    // rule script; a question it asks is put to the user and the call repeated
    // on Yes; a refusal's message is shown. The options change both ends.
    EditResult WriteAttribute(const CDataItem &item, const QString &name, const QVariant &value,
                              const WriteOptions &options = {});

    bool CanAddChannel() const;
    bool CanDeleteChannel(int position) const;
    // A new channel at the end (the rule script makes it and names it);
    // result.position is its position.
    EditResult AddChannel();
    // The last enabled channel stays (message 338); a channel on a preset
    // button is deleted only after the user agrees (message 401).
    EditResult DeleteChannel(int position);
    // The trimmed text as the channel's name; an empty text changes nothing.
    EditResult RenameChannel(int position, const QString &name);
    // Disables or enables a channel. A channel that a preset button selects
    // (on a display model) is disabled only after the user agrees (534); the
    // presets that selected a disabled channel take, preset 1 the first and
    // preset 2 the second enabled channel (the last one when there are fewer).
    EditResult SetChannelDisabled(int position, bool disabled);

    bool CanAddFrequency() const;
    // frequency in Hz; bandwidth, power level and compander mode as stored.
    EditResult AddFrequency(quint32 frequency, quint32 bandwidth, quint32 power, quint32 compander);
    EditResult EditFrequency(int position, quint32 frequency, quint32 bandwidth, quint32 power, quint32 compander);
    // The rows (any order, no repeats needed) that no channel uses are deleted
    // after "Do you want to delete the selected item(s)?" (378); those in use
    // are kept with message 288 once. Stored when at least one was deleted.
    EditResult DeleteFrequencies(QList<int> positions);

    // ---- undo and redo ----

    // Every write above that changes the profile is one step, and so is a
    // profile replaced by a radio read; a refused, cancelled or unchanged one
    // is none. Opening or making a profile starts the history afresh. A
    // change made of several writes (the buttons reset to their defaults) is
    // made one step by holding a Step while it runs; steps held inside one
    // another make one step under the outermost one's name.
    class Step
    {
    public:
        // An empty name: the step is named after the first change it makes.
        Step(CProfileDocument &document, const QString &name);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        CProfileDocument &m_document;
    };

    // Runs `edit` (the writes above) as one step named `name`, with `prompt`
    // in place of the document's prompt: what the writes show and ask goes
    // there. When `edit` answers false or an error of the data model is
    // raised (its message then goes to `prompt`), the profile is put back as
    // it was, no step remains and the modified flag is as before (Changed:
    // Restored). True when the edit stands. Not inside another step.
    bool AllOrNothing(const QString &name, CUserPrompt &prompt, const std::function<bool()> &edit);

    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    // What the dealer would take back or make again: "Rename Channel".
    QString UndoName() const { return m_history.UndoName(); }
    QString RedoName() const { return m_history.RedoName(); }
    // Puts the profile back as it was before the last step, or as it was
    // after the step last undone (Changed: Restored). The document is
    // unmodified exactly when that is the state last saved. False when there
    // is no such step or the state cannot be put back (its message shown).
    bool Undo();
    bool Redo();

    // ---- state ----

    QString Path() const { return m_path; }
    void SetPath(const QString &path) { m_path = path; }
    bool IsModified() const { return m_modified; }
    // Clearing the flag makes the state now the saved one for undo and redo.
    void SetModifiedFlag(bool modified = true);
    // The trace of the last error of the data model, for a log.
    QString LastTrace() const { return m_lastTrace; }

    // The RF frequency form's selected row and scroll position, kept for the
    // life of the loaded profile.
    int FrequencyRow() const;
    int FrequencyScroll() const;
    void SetFrequencyPosition(int row, int scroll);

    // The items the views read (empty items when absent).
    CDataItem Element(const QString &name) const;
    CDataItem Channel(int position) const;
    CDataItem Frequency(int position) const;

signals:
    void Changed(const ProfileChange &change);
    void ModifiedChanged(bool modified);
    // What Undo and Redo would do changed.
    void HistoryChanged();

private:
    // Runs an edit; an error of the data model becomes Failed after its
    // message has been shown.
    template<typename Edit>
    EditResult Guard(const char *operation, Edit edit);
    // Confirmation protocol of a script call: status 0 stores; 1 shows the
    // message and refuses; another status asks the question and repeats the
    // call with 6 on Yes.
    template<typename Call>
    EditResult Confirmed(Call call);
    void Stored(const ProfileChange &change);
    void SetModified(bool modified);
    // The step under way takes its name from its first change unless it
    // was given one.
    void NameStep(const ProfileChange &change);
    // The outermost step records the profile before it, and at its end a
    // step in the history when the profile changed.
    void BeginStep(const QString &name);
    void EndStep();
    // The history starts afresh with the profile just loaded.
    void ResetHistory(bool saved);
    // Undo and Redo: the target state put back, then the history moved.
    template<typename Move>
    bool Restore(const ProfileSnapshot &target, Move move);
    // Refuses, with its message, a path that names no regular file or a
    // file too large to be a profile (CheckFileToOpen).
    bool Openable(const QString &path);
    // The compatibility check; its trace kept when it refuses.
    bool Compatible(const QString &path);
    // Runs what applies the save rules and announces SaveRules when the
    // profile changed.
    template<typename Apply>
    auto WithSaveRules(Apply apply);
    // Loads through `load`; an error is shown, false.
    template<typename Load>
    bool Loaded(const char *operation, Load load);

    CUserPrompt *m_prompt;
    std::unique_ptr<CRadioDataModel> m_model;
    QString m_path;
    bool m_modified = false;
    QString m_lastTrace;

    CEditHistory m_history;
    int m_stepDepth = 0;
    ProfileSnapshot m_stepBefore;
    QString m_stepName;
    bool m_stepNamed = false; // m_stepName holds the step's name already
};

Q_DECLARE_METATYPE(ProfileChange)
