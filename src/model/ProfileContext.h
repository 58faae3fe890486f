#pragma once
// What every data item of one loaded profile shares: the profile document,
// the schema's declarations, and the rule-script host. Data items hold it
// by shared reference, so a view that keeps an item never outlives the
// document under it.

#include "model/SchemaInfo.h"
#include "model/ScriptHost.h"
#include "settings/XmlDocument.h"

#include <memory>
#include <vector>

class CUserPrompt;

class CProfileContext
{
public:
    // Messages of the profile (script errors among them) go to the prompt.
    explicit CProfileContext(CUserPrompt &prompt);
    ~CProfileContext();
    CProfileContext(const CProfileContext &) = delete;
    CProfileContext &operator=(const CProfileContext &) = delete;

    CScriptHost &Script() { return m_script; }
    CUserPrompt &Prompt() { return m_prompt; }
    CSchemaInfo &Schema() { return m_schema; }

    xmlDoc *Document() const { return m_document.get(); }
    // A new profile document replaces the current one. The old one is kept
    // until the profile closes, because the rule script may still hold nodes
    // of it.
    void SetDocument(XmlDocPtr document);
    // Makes the current document read as `target` in place, so that nothing
    // is kept beside it: every element keeps its place and identity while
    // its name agrees with the target's element at the same place, takes the
    // target's attributes and children, and what the target lacks is taken
    // out and kept (detached), as script objects may hold it. False when the
    // root elements differ or a copy fails; the document may then be part
    // way there, and the caller replaces it.
    bool TakeContentOf(xmlDoc *target);

    // Nodes the rule script created or removed and that belong to no document
    // tree yet; those still unattached when the profile closes are freed then.
    void KeepDetached(xmlNode *node) { m_detached.push_back(node); }

    // A copy of a document's content taken before a rule runs, to put back
    // when the rule fails. It remembers which copied element stands for which
    // live one, so that the live elements themselves get their old content
    // back: data items and script objects that point at them stay valid.
    class Snapshot
    {
    public:
        Snapshot() = default;
        bool IsEmpty() const { return !m_copy; }

    private:
        friend class CProfileContext;
        xmlDoc *m_document = nullptr;
        XmlDocPtr m_copy;
        std::vector<std::pair<xmlNode *, xmlNode *>> m_elements; // live element, its copy
    };
    // Empty while a whole edit is guarded (below): the edit puts the whole
    // profile back itself when a rule fails.
    Snapshot TakeSnapshot(xmlDoc *document) const;
    // While one lives, rules take no snapshot of their own: an edit that is
    // kept whole or not at all (an import, a paste of many values) restores
    // the profile it started from when any rule fails, so a copy of the
    // profile before every rule would only cost time.
    class WholeEditGuard
    {
    public:
        explicit WholeEditGuard(CProfileContext &context)
            : m_context(context)
        {
            ++m_context.m_wholeEdits;
        }
        ~WholeEditGuard() { --m_context.m_wholeEdits; }
        WholeEditGuard(const WholeEditGuard &) = delete;
        WholeEditGuard &operator=(const WholeEditGuard &) = delete;

    private:
        CProfileContext &m_context;
    };
    // Puts every element the snapshot saw back in its place with its old
    // attributes and children, in place. Elements the failed rule created are
    // taken out and kept (detached), since script objects may still hold
    // them; elements it removed are put back.
    void Restore(const Snapshot &snapshot);

private:
    bool TakeElementContent(xmlNode *live, xmlNode *wanted, xmlDoc *from);

    // Declared first, destroyed last: the documents outlive the script engine
    // and the nodes its objects point at.
    CUserPrompt &m_prompt;
    int m_wholeEdits = 0;
    std::vector<XmlDocPtr> m_documents;
    XmlDocPtr m_document;
    std::vector<xmlNode *> m_detached;
    CSchemaInfo m_schema;
    CScriptHost m_script;
};
