#pragma once
// One loaded profile: read, migrated to the installation's codeplug version,
// validated against DataProfile.xsd, edited through its root data item, and
// taken back to the shape of its own codeplug version before it is written.
//
// The migration knows no field names: UpDownGradeSetting.stv says which
// attributes (CPField) and elements (CPTag) each codeplug version has. A
// profile of version V gets every field that some version has and V lacks
// while it is open, and loses them again in TakeOffDoc.

#include "model/DataItem.h"
#include "settings/XmlDocument.h"

#include <QString>
#include <memory>
#include <vector>

class CProfileContext;
class CProfileRules;
class CUserPrompt;

// The whole of a loaded profile as it stands, to be put back later: its text
// and the codeplug version its migration state belongs to.
struct ProfileSnapshot
{
    QString text;
    int codeplugVersion = 0;
};

class CRadioDataModel
{
public:
    // The profile's messages (the installation's, the rule script's) go to
    // the prompt; the program's own when none is given.
    explicit CRadioDataModel(CUserPrompt *prompt = nullptr);
    ~CRadioDataModel();
    CRadioDataModel(const CRadioDataModel &) = delete;
    CRadioDataModel &operator=(const CRadioDataModel &) = delete;

    // Starts the rule script and makes the auxiliary document. False when the
    // rule script is missing or empty; raises 137 when the engine fails. With
    // shared rules (CSharedProfileRules) the script starts when first asked.
    bool Initialize();

    // Loads a profile from a file (isPath) or from its text. True when it was
    // loaded and validated; false when the schema or the rule script is
    // missing (message 315 shown); raises 135 or 136 otherwise. A load
    // replaces all of the model's state or, when it fails, none of it: the
    // profile open before stays open with its own migration state.
    // A model loaded only to be checked (`Checking`) keeps no operation
    // document: it is not to be saved, and the load copies nothing.
    enum class LoadFor { Editing, Checking };
    bool LoadProfile(const QString &textOrPath, bool isPath, LoadFor purpose = LoadFor::Editing);
    // Reads the profile into the operation document and builds the added-field
    // list for its codeplug version. False when the path cannot be read.
    bool InitialOperaDoc(const QString &textOrPath, bool isPath);
    // Leaves in the operation document the profile as it is to be written.
    void TakeOffDoc();

    // The profile as it stands, and the profile put back as a snapshot held
    // it. A snapshot is of a profile this model had loaded and validated, so
    // it is parsed again but not validated; a snapshot of another codeplug
    // version (a radio read in between) brings its own migration state.
    // Raises 135 when the text does not parse.
    ProfileSnapshot Snapshot() const;
    void Restore(const ProfileSnapshot &snapshot);

    CDataItem &RootItem() { return m_root; }
    xmlDoc *ProfileDocument() const;
    xmlDoc *OperationDocument() const { return m_operation.get(); }
    QString ProfileText() const;   // what the conversion into an image reads
    QString OperationText() const; // what saving writes
    int CodeplugVersion() const { return m_codeplugVersion; }
    // The migration entries of the loaded profile (CPField / CPTag elements).
    const std::vector<xmlNode *> &AddedFields() const { return m_addedFields; }
    CUserPrompt &Prompt() const;
    // What the model's data items share.
    CProfileContext &Context() const { return *m_context; }

    // Where the RF frequency form keeps its selected row and scroll position.
    int frequencyRow = 0;
    int frequencyScroll = 0;

private:
    // What reading a profile into an operation document yields, kept apart
    // from the model until the whole load has succeeded.
    struct OperationState
    {
        XmlDocPtr operation;
        int codeplugVersion = 0;
        xmlNode *addedNode = nullptr; // in the auxiliary document; its children are the added fields
    };
    OperationState ReadOperationDoc(const QString &textOrPath, bool isPath, bool *readable);
    void BuildAddedFieldList(int version, OperationState &state);
    static void ApplyAddedFields(const OperationState &state, bool isPath);
    // Makes the state the model's own and drops the one it replaces.
    void Adopt(OperationState &state);
    static void Discard(OperationState &state);

    std::shared_ptr<CProfileContext> m_context;
    // The schema and rule script shared by a run over many profiles; empty
    // when this model reads its own at each load.
    std::shared_ptr<const CProfileRules> m_rules;
    CDataItem m_root;
    XmlDocPtr m_auxiliary;
    XmlDocPtr m_operation;
    xmlNode *m_addedNode = nullptr;
    std::vector<xmlNode *> m_addedFields;
    int m_codeplugVersion = 0;
    bool m_initialized = false;
    int m_loads = 0;
};
