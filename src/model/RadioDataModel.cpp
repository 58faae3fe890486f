/*
 * Loads a profile's XML into the data model and takes it out again in the codeplug's form. A load
 * reads the text into an operation document and reads codeplug_version from factory_setting. From
 * the installation's up/down-grade setting it lists, in an auxiliary document, the fields that
 * version lacks, adds them, fixes the model's band letter and validates the result against the
 * compiled schema. Only once the profile passes is that list adopted and a copy installed as the
 * model's document with a root CDataItem. TakeOffDoc reparses the current profile text and strips
 * those fields again. Snapshot and Restore carry text and version for undoing.
 */
#include "model/RadioDataModel.h"
#include "model/ModelCode.h"
#include "model/ProfileContext.h"
#include "model/ProfileRules.h"
#include "model/ScriptNode.h"
#include "settings/AppContext.h"
#include "settings/ConfigStore.h"
#include "settings/UserPrompt.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"

#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <libxml/xmlschemas.h>

namespace {

const xmlChar *X(const char *s)
{
    // A bare cast with no conversion: the string must already be UTF-8.
    return reinterpret_cast<const xmlChar *>(s);
}

// The first error the schema library reports, with the node it concerns.
struct FirstError
{
    bool seen = false;
    QString message;
    int line = 0;
    xmlNode *node = nullptr;
};

// Same callback as for schema compiling, but it also keeps the node; that node points into the
// validated document and is only usable while that document lives.
void RecordFirstError(void *userData, xmlErrorPtr error)
{
    auto *first = static_cast<FirstError *>(userData);
    if (first->seen || !error)
        return;
    first->seen = true;
    first->message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    first->line = error->line;
    first->node = static_cast<xmlNode *>(error->node);
}

// libxml2 gives the line of a schema violation but no column when it
// validates a parsed document. The position is found in the line itself:
// the offending attribute when the message names one, else the element's
// start tag, else the first character that is not blank. 1-based.
int FindPosition(const QString &lineText, const FirstError &error)
{
    static const QRegularExpression attributeInMessage(QStringLiteral("attribute '([^']+)'"));
    const QRegularExpressionMatch match = attributeInMessage.match(error.message);
    if (match.hasMatch()) {
        // The lookbehind keeps a name from matching inside a longer one. Example: for attribute
        // 'freq' in `<ch start_freq="1" freq="2">`, "start_freq=" is skipped because '_' precedes
        // "freq", the match is at index 19 and the position returned is 20.
        const QRegularExpression attribute(QStringLiteral("(?<![\\w.:-])%1\\s*=").arg(QRegularExpression::escape(match.captured(1))));
        const qsizetype at = lineText.indexOf(attribute);
        if (at >= 0)
            return static_cast<int>(at) + 1;
    }
    if (error.node && error.node->type == XML_ELEMENT_NODE) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(error.node->name));
        // The optional prefix allows `<dfns:channel`; the lookahead keeps "channel" from matching
        // "<channels".
        const QRegularExpression tag(QStringLiteral("<(\\w+:)?%1(?![\\w.:-])").arg(QRegularExpression::escape(name)));
        const qsizetype at = lineText.indexOf(tag);
        if (at >= 0)
            return static_cast<int>(at) + 1;
    }
    for (qsizetype i = 0; i < lineText.size(); ++i)
        if (!lineText[i].isSpace())
            return static_cast<int>(i) + 1;
    // A line of only blanks gives 1; an empty line, or an unknown one, gives 0.
    return lineText.isEmpty() ? 0 : 1;
}

QString LineOf(const QString &text, int line)
{
    // Line numbers are 1-based; 0 from the library means no line is known.
    if (line <= 0)
        return QString();
    // Removing '\r' lets CRLF text yield the same line as LF text.
    return text.section(QLatin1Char('\n'), line - 1, line - 1).remove(QLatin1Char('\r'));
}

// What message 223 names as the file: the path, or the start of a profile
// text given directly (a whole profile would drown the report).
QString SourceName(const QString &textOrPath, bool isPath)
{
    // Example: a 200-character profile text is shown as its first 80 characters plus "...", 83 in
    // all.
    if (isPath || textOrPath.size() <= 80)
        return textOrPath;
    return textOrPath.left(80) + QStringLiteral("...");
}

[[noreturn]] void RaiseLoadingError(const QString &textOrPath, bool isPath, const QString &reason, int line, int position,
                                    const QString &source, int codeLine)
{
    // "Profile Loading Error.\r\nFile: %s\r\nDesc: %s\r\nLine: %d, Pos: %d\r\nSRC: %s"
    const QString detail = FormatText(EnglishString(223), {SourceName(textOrPath, isPath), reason, QString::number(line),
                                                           QString::number(position), source});
    // Always throws; codeLine is the caller's line, so the trace points at the check that failed.
    throw CTarnCPSException(135, detail, "CRadioDataModel::LoadProfile", codeLine);
}

xmlNode *NewElement(xmlDoc *doc, xmlNode *parent, const QString &name)
{
    // The namespace is looked up by href on the root, so the new element joins the profile
    // namespace like its siblings; with no such declaration ns is null.
    xmlNs *ns = xmlSearchNsByHref(doc, xmlDocGetRootElement(doc), X(kProfileNamespace));
    xmlNode *element = xmlNewDocNode(doc, ns, reinterpret_cast<const xmlChar *>(name.toUtf8().constData()), nullptr);
    xmlAddChild(parent, element);
    return element;
}

// The element children of `parent` in the profile namespace.
std::vector<xmlNode *> ProfileChildren(xmlNode *parent)
{
    std::vector<xmlNode *> children;
    // A null parent gives an empty list; text, comments and elements of other namespaces are
    // skipped.
    for (xmlNode *child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && child->ns && xmlStrEqual(child->ns->href, X(kProfileNamespace)))
            children.push_back(child);
    return children;
}

// The profile-namespace elements named `name` anywhere in the document, in
// document order.
std::vector<xmlNode *> DescendantsNamed(xmlDoc *doc, const char *name)
{
    std::vector<xmlNode *> found;
    // Held in a std::function so that the lambda can call itself.
    const std::function<void(xmlNode *)> walk = [&](xmlNode *node) {
        for (xmlNode *child : ProfileChildren(node)) {
            if (xmlStrEqual(child->name, X(name)))
                found.push_back(child);
            walk(child);
        }
    };
    xmlNode *root = xmlDocGetRootElement(doc);
    // The root is checked here because walk only looks at children.
    if (root && root->ns && xmlStrEqual(root->ns->href, X(kProfileNamespace)) && xmlStrEqual(root->name, X(name)))
        found.push_back(root);
    walk(root);
    return found;
}

// The migration entries of one group (the region's own, or RegionCommon) of
// a version element whose isExist is `exist`.
std::vector<xmlNode *> Entries(xmlNode *version, const char *group, const char *exist)
{
    std::vector<xmlNode *> entries;
    for (xmlNode *groupNode : ProfileChildren(version)) {
        if (!xmlStrEqual(groupNode->name, X(group)))
            continue;
        for (xmlNode *entry : ProfileChildren(groupNode)) {
            // The returned string is a copy owned by the caller, hence the xmlFree below.
            xmlChar *value = xmlGetNoNsProp(entry, X("isExist"));
            if (value && xmlStrEqual(value, X(exist)))
                entries.push_back(entry);
            xmlFree(value);
        }
    }
    return entries;
}

// A profile of an earlier version of this program names no band in its
// model code; it gets the letter of the band its limits give.
void GiveModelItsBandLetter(xmlDoc *doc)
{
    // The first factory_setting and the first limit in the document are used.
    xmlNode *factory = Xml::SelectSingle(doc, QStringLiteral("//dfns:factory_setting"));
    xmlNode *limit = Xml::SelectSingle(doc, QStringLiteral("//dfns:limit"));
    if (!factory || !limit)
        return; // the schema refuses the profile
    const QString model = Xml::Attribute(factory, "model");
    const QString corrected = ModelCode::WithBandLetter(model, Xml::Attribute(limit, "start_freq").toUInt(),
                                                        Xml::Attribute(limit, "end_freq").toUInt());
    // Written only when WithBandLetter changed the code, so a model that already names its band is
    // left as it was.
    if (corrected != model)
        xmlSetProp(factory, X("model"), X(corrected.toUtf8().constData()));
}

// Whether the schema takes the document; the first violation goes to
// `violation` when given.
bool Validate(xmlSchema *schema, xmlDoc *doc, FirstError *violation)
{
    // A fresh validation context per call, freed on every way out.
    std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxt *)> validator(xmlSchemaNewValidCtxt(schema),
                                                                                  xmlSchemaFreeValidCtxt);
    if (!validator)
        TARN_RAISE(134, QStringLiteral("create Msxml2.XMLSchemaCache.4.0 failed"), "CRadioDataModel::LoadProfile");
    FirstError ignored;
    // Without a caller's record the errors still need a target; they are gathered in `ignored` and
    // dropped.
    xmlSchemaSetValidStructuredErrors(validator.get(), RecordFirstError, violation ? violation : &ignored);
    // The library returns 0 only for a valid document; violations and internal failures both count
    // as refusal.
    return xmlSchemaValidateDoc(validator.get(), doc) == 0;
}

} // namespace

CRadioDataModel::CRadioDataModel(CUserPrompt *prompt)
    : m_context(std::make_shared<CProfileContext>(prompt ? *prompt : AppPrompt()))
    , m_rules(CProfileRules::Shared())
{
}

CRadioDataModel::~CRadioDataModel() = default;

CUserPrompt &CRadioDataModel::Prompt() const
{
    return m_context->Prompt();
}

xmlDoc *CRadioDataModel::ProfileDocument() const
{
    return m_context->Document();
}

QString CRadioDataModel::ProfileText() const
{
    return Xml::ToText(m_context->Document());
}

QString CRadioDataModel::OperationText() const
{
    return Xml::ToText(m_operation.get());
}

bool CRadioDataModel::Initialize()
{
    // With shared rules the engine is only told what to start on first use; without them the
    // model's script is started now and a failure ends initialising.
    if (m_rules && m_rules->HasScript())
        m_context->Script().StartOnFirstUse(m_rules->ScriptText(), m_rules->ScriptPath());
    else if (!m_context->Script().Initialize())
        return false;
    m_initialized = true;
    // The auxiliary document holds the added-field lists; its root is in the profile namespace so
    // NewElement finds that namespace by href.
    m_auxiliary = Xml::ParseText(QStringLiteral("<root xmlns=\"%1\"/>").arg(QLatin1String(kProfileNamespace)));
    if (!m_auxiliary)
        TARN_RAISE(134, QStringLiteral("create MSXML2::DOMDocument40 failed"), "CRadioDataModel::Initialize");
    return true;
}

bool CRadioDataModel::LoadProfile(const QString &textOrPath, bool isPath, LoadFor purpose)
{
    try {
        if (!m_initialized && !Initialize())
            return false;

        std::shared_ptr<const CProfileRules> rules = m_rules ? m_rules : CProfileRules::LoadSchema(Prompt());
        if (!rules)
            return false;

        bool readable = false;
        OperationState state = ReadOperationDoc(textOrPath, isPath, &readable);
        // ReadOperationDoc reports unreadable only when the file could not be read; parse failures
        // have already thrown. The error then carries no reason or position.
        if (!readable)
            RaiseLoadingError(textOrPath, isPath, QString(), 0, 0, QString(), __LINE__);
        // Until the profile has passed, nothing of the model changes: the
        // new state is dropped again on every way out but the last.
        struct DiscardUnlessAdopted
        {
            OperationState &state;
            // Runs on every exit, exceptions included; after Adopt the state is empty, so nothing
            // is freed on the success path.
            ~DiscardUnlessAdopted() { Discard(state); }
        } guard{state};
        // New tags are added only for profiles loaded from a file.
        ApplyAddedFields(state, isPath);
        GiveModelItsBandLetter(state.operation.get());

        // The profile as migrated is validated, and the model edits a copy
        // of it (the profile itself when it is only checked). Only a profile
        // the schema refuses is written out and parsed again, so that the
        // refusal names the line and position in the migrated text.
        XmlDocPtr profile;
        // The first check collects no error: a profile that passes is never serialised again.
        if (Validate(rules->Schema(), state.operation.get(), nullptr)) {
            if (purpose == LoadFor::Checking)
                profile = std::move(state.operation);
            else
                profile = XmlDocPtr(xmlCopyDoc(state.operation.get(), 1), XmlDocDeleter());
            if (!profile)
                TARN_RAISE(135, QStringLiteral("out of memory"), "CRadioDataModel::LoadProfile");
        } else {
            const QString text = Xml::ToText(state.operation.get());
            XmlParseError parseError;
            // Parsed again so that the error line refers to the serialised migrated text, which is
            // what the report quotes.
            profile = Xml::ParseText(text, &parseError);
            if (!profile)
                RaiseLoadingError(textOrPath, isPath, parseError.reason, parseError.line, parseError.column,
                                  parseError.sourceText, __LINE__);
            FirstError violation;
            if (!Validate(rules->Schema(), profile.get(), &violation)) {
                const QString line = LineOf(text, violation.line);
                RaiseLoadingError(textOrPath, isPath,
                                  violation.seen ? violation.message : QStringLiteral("validation failed"),
                                  violation.line, FindPosition(line, violation), line, __LINE__);
            }
        }

        // Only now does the model change: the field list and version are taken over, and the
        // schema document is set before the profile that is checked against it.
        Adopt(state);
        m_context->Schema().SetSchemaDocument(rules->SchemaDocument());
        m_context->SetDocument(std::move(profile));
        m_root = CDataItem(xmlDocGetRootElement(m_context->Document()), m_context);
        return true;
    } catch (CTarnCPSException &e) {
        e.AddCatchTrace("CRadioDataModel::LoadProfile", __LINE__);
        throw;
    }
}

ProfileSnapshot CRadioDataModel::Snapshot() const
{
    return {ProfileText(), m_codeplugVersion};
}

void CRadioDataModel::Restore(const ProfileSnapshot &snapshot)
{
    XmlParseError error;
    XmlDocPtr profile = Xml::ParseText(snapshot.text, &error);
    if (!profile)
        TARN_RAISE(135, QStringLiteral("Snapshot\nDesc: %1").arg(error.reason), "CRadioDataModel::Restore");
    if (snapshot.codeplugVersion != m_codeplugVersion) {
        // Saving takes off the fields of the snapshot's version, not those
        // of the profile it replaces.
        OperationState state;
        // Parsed a second time so the operation document is a separate tree from the profile that
        // takes over the model.
        state.operation = Xml::ParseText(snapshot.text);
        state.codeplugVersion = snapshot.codeplugVersion;
        BuildAddedFieldList(snapshot.codeplugVersion, state);
        Adopt(state);
    }
    // Taken over in place where it can be, so that undoing and redoing keep
    // one document; replaced whole (the old one kept) when not.
    if (!m_context->TakeContentOf(profile.get()) || ProfileText() != snapshot.text)
        m_context->SetDocument(std::move(profile));
    m_root = CDataItem(xmlDocGetRootElement(m_context->Document()), m_context);
}

bool CRadioDataModel::InitialOperaDoc(const QString &textOrPath, bool isPath)
{
    bool readable = false;
    OperationState state = ReadOperationDoc(textOrPath, isPath, &readable);
    // Unlike LoadProfile there is no migration or validation; the state is adopted exactly as
    // read.
    if (readable)
        Adopt(state);
    return readable;
}

CRadioDataModel::OperationState CRadioDataModel::ReadOperationDoc(const QString &textOrPath, bool isPath, bool *readable)
{
    OperationState state;
    *readable = false;
    try {
        QString text = textOrPath;
        // A file that cannot be read returns with readable false and no exception; a text that
        // does not parse throws below.
        if (isPath && !LoadTextFile(textOrPath, text))
            return state;
        XmlParseError error;
        state.operation = Xml::ParseText(text, &error);
        if (!state.operation)
            TARN_RAISE(135, QStringLiteral("File='%1'\nDesc: %2").arg(SourceName(textOrPath, isPath), error.reason),
                       "CRadioDataModel::InitialOperaDoc"); // "Invalid profile."

        xmlNode *factory = Xml::SelectSingle(state.operation.get(), QStringLiteral("//dfns:factory_setting"));
        if (!factory)
            throw CTarnCPSException::FromComponent(136, QStringLiteral("no element matches"),
                                                   QStringLiteral("//dfns:factory_setting"), QStringLiteral("libxml2"),
                                                   "CRadioDataModel::InitialOperaDoc", __LINE__);
        // A missing or non-numeric codeplug_version reads as 0.
        state.codeplugVersion = Xml::Attribute(factory, "codeplug_version").trimmed().toInt();
        BuildAddedFieldList(state.codeplugVersion, state);
        *readable = true;
        return state;
    } catch (CTarnCPSException &e) {
        // Frees any added-field list already built, so a failed read leaves nothing in the
        // auxiliary document.
        Discard(state);
        e.AddCatchTrace("CRadioDataModel::InitialOperaDoc", __LINE__);
        throw;
    }
}

void CRadioDataModel::Adopt(OperationState &state)
{
    // The old list is kept aside and freed only after the new one is in place; the caller's state
    // is emptied so its own Discard frees nothing.
    OperationState old;
    old.addedNode = m_addedNode;
    m_operation = std::move(state.operation);
    m_codeplugVersion = state.codeplugVersion;
    m_addedNode = state.addedNode;
    m_addedFields = ElementChildren(m_addedNode);
    state = OperationState();
    Discard(old);
}

void CRadioDataModel::Discard(OperationState &state)
{
    if (state.addedNode) {
        // Unlinked first so the auxiliary root keeps no pointer to freed memory.
        xmlUnlinkNode(state.addedNode);
        xmlFreeNode(state.addedNode);
    }
    state = OperationState();
}

void CRadioDataModel::BuildAddedFieldList(int version, OperationState &state)
{
    xmlDoc *rules = CAppContext::Instance().Settings().UpDownGradeSetting();
    const QString region = CAppContext::Instance().RegionName();
    xmlDoc *aux = m_auxiliary.get();
    xmlNode *auxRoot = xmlDocGetRootElement(aux);
    // Without a setting, or with a region that is not a plain name, state.addedNode stays null and
    // no field is added.
    if (!rules || !Xml::IsPlainName(region))
        return;
    // Asked at every load, so the setting is walked directly rather than
    // through XPath searches: the version elements are the children of every
    // CodePlugSetting element, wherever it is.
    const QByteArray regionName = region.toUtf8();
    std::vector<xmlNode *> versions;
    for (xmlNode *setting : DescendantsNamed(rules, "CodePlugSetting"))
        for (xmlNode *child : ProfileChildren(setting))
            versions.push_back(child);
    // Example: version 3 gives "CPVer3", the element name whose fields the profile already has.
    const QByteArray thisVersion = QByteArrayLiteral("CPVer") + QByteArray::number(version);

    // The fields a profile of this version has: the region's own entries
    // and the common ones.
    QSet<QString> kept;
    for (const char *group : {regionName.constData(), "RegionCommon"})
        for (xmlNode *versionNode : versions)
            if (xmlStrEqual(versionNode->name, X(thisVersion.constData())))
                for (xmlNode *entry : Entries(versionNode, group, "1"))
                    kept.insert(Xml::Attribute(entry, "name"));

    // Every field some version has and this one lacks, the newest version
    // first; the first version element only tells what version 1 lacks.
    xmlNode *added = NewElement(aux, auxRoot, QStringLiteral("addField_G%1").arg(version));
    state.addedNode = added;
    QSet<QString> addedNames;
    for (int i = static_cast<int>(versions.size()) - 1; i >= 1; --i) {
        // Version elements are taken by position: the one at index i stands for version i+1.
        // Example with three elements and version 2: index 2 gives its isExist 1 entries, index 1
        // (this version) its isExist 0 entries, and index 0 is not read.
        const char *exist = version == i + 1 ? "0" : "1";
        for (const char *group : {regionName.constData(), "RegionCommon"})
            for (xmlNode *entry : Entries(versions[static_cast<size_t>(i)], group, exist)) {
                const QString name = Xml::Attribute(entry, "name");
                // A name already kept or already added is skipped, so the newest version's entry
                // for a field wins.
                if (!addedNames.contains(name) && !kept.contains(name)) {
                    addedNames.insert(name);
                    // Option 2 copies the entry with its attributes but without children, into the
                    // auxiliary document.
                    xmlAddChild(added, xmlDocCopyNode(entry, aux, 2));
                }
            }
    }
}

void CRadioDataModel::ApplyAddedFields(const OperationState &state, bool isPath)
{
    xmlDoc *doc = state.operation.get();
    for (xmlNode *entry : ElementChildren(state.addedNode)) {
        const QString kind = Xml::NodeName(entry);
        if (kind == QLatin1String("CPField")) {
            const QString target = Xml::Attribute(entry, "nodename");
            if (!Xml::IsPlainName(target))
                continue;
            const QString name = Xml::Attribute(entry, "name");
            const QString replaceBy = Xml::Attribute(entry, "replaceby");
            const QByteArray attribute = name.toUtf8();
            // Names that are not valid XML names are skipped rather than set.
            if (xmlValidateName(X(attribute.constData()), 0) != 0)
                continue;
            for (xmlNode *element : Xml::Select(doc, QStringLiteral("//dfns:%1").arg(target))) {
                // Example: with replaceby "old_x" and an element holding old_x="5", the new
                // attribute gets "5"; with old_x missing or empty it gets the default.
                QString value = Xml::Attribute(entry, "defaulvalue");
                if (!replaceBy.isEmpty()) {
                    const QString older = Xml::Attribute(element, replaceBy.toUtf8().constData());
                    if (!older.isEmpty())
                        value = older;
                }
                // An attribute the element already has is overwritten.
                xmlSetProp(element, X(attribute.constData()), X(value.toUtf8().constData()));
            }
        } else if (kind == QLatin1String("CPTag") && isPath) {
            const QString parent = Xml::Attribute(entry, "parentNode");
            const QString name = Xml::Attribute(entry, "name");
            if (!Xml::IsPlainName(parent) || !Xml::IsPlainName(name))
                continue;
            for (xmlNode *element : Xml::Select(doc, QStringLiteral("//dfns:%1").arg(parent)))
                NewElement(doc, element, name);
        }
    }
}

void CRadioDataModel::TakeOffDoc()
{
    try {
        XmlParseError error;
        // m_operation is rebuilt from the current profile text; the model's own document is left
        // untouched.
        XmlDocPtr operation = Xml::ParseText(ProfileText(), &error);
        if (!operation)
            throw CTarnCPSException::FromComponent(533, error.reason, QStringLiteral("line %1").arg(error.line),
                                                   QStringLiteral("libxml2"), "CRadioDataModel::TakeOffDoc", __LINE__);
        m_operation = std::move(operation);
        xmlDoc *doc = m_operation.get();
        for (xmlNode *entry : m_addedFields) {
            const QString kind = Xml::NodeName(entry);
            const QString name = Xml::Attribute(entry, "name");
            if (kind == QLatin1String("CPField")) {
                const QString target = Xml::Attribute(entry, "nodename");
                if (!Xml::IsPlainName(target))
                    continue;
                for (xmlNode *element : Xml::Select(doc, QStringLiteral("//dfns:%1").arg(target)))
                    xmlUnsetProp(element, X(name.toUtf8().constData()));
            } else if (kind == QLatin1String("CPTag")) {
                const QString parent = Xml::Attribute(entry, "parentNode");
                if (!Xml::IsPlainName(parent))
                    continue;
                for (xmlNode *element : Xml::Select(doc, QStringLiteral("//dfns:%1").arg(parent))) {
                    for (xmlNode *child = element->children; child;) {
                        // The next sibling is saved before the child can be freed.
                        xmlNode *next = child->next;
                        if (child->type == XML_ELEMENT_NODE && Xml::NodeName(child) == name) {
                            xmlUnlinkNode(child);
                            xmlFreeNode(child);
                        }
                        child = next;
                    }
                }
            }
        }
    } catch (CTarnCPSException &e) {
        e.AddCatchTrace("CRadioDataModel::TakeOffDoc", __LINE__);
        throw;
    }
}
