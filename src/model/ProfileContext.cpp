#include "model/ProfileContext.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

CProfileContext::CProfileContext(CUserPrompt &prompt)
    : m_prompt(prompt)
    , m_script(&prompt)
{
}

CProfileContext::~CProfileContext()
{
    // The script engine goes first (members are destroyed after this body,
    // so stop it here), then the detached nodes, then the documents.
    m_script.Shutdown();
    std::vector<xmlNode *> roots;
    for (xmlNode *node : m_detached)
        if (!node->parent && std::find(roots.begin(), roots.end(), node) == roots.end())
            roots.push_back(node);
    for (xmlNode *node : roots)
        xmlFreeNode(node);
}

void CProfileContext::SetDocument(XmlDocPtr document)
{
    if (m_document)
        m_documents.push_back(m_document);
    m_document = std::move(document);
}

namespace {

// Whether two elements have the same local name and namespace.
bool SameName(const xmlNode *a, const xmlNode *b)
{
    return xmlStrEqual(a->name, b->name)
           && xmlStrEqual(a->ns ? a->ns->href : nullptr, b->ns ? b->ns->href : nullptr);
}

} // namespace

bool CProfileContext::TakeContentOf(xmlDoc *target)
{
    xmlNode *live = m_document ? xmlDocGetRootElement(m_document.get()) : nullptr;
    xmlNode *wanted = target ? xmlDocGetRootElement(target) : nullptr;
    if (!live || !wanted || !SameName(live, wanted))
        return false;
    return TakeElementContent(live, wanted, target);
}

bool CProfileContext::TakeElementContent(xmlNode *live, xmlNode *wanted, xmlDoc *from)
{
    std::vector<xmlNode *> elements; // the live element's child elements, in order
    while (xmlNode *child = live->children) {
        xmlUnlinkNode(child);
        if (child->type == XML_ELEMENT_NODE)
            elements.push_back(child);
        else
            xmlFreeNode(child); // text and comments: nothing points at them
    }
    xmlFreePropList(live->properties);
    live->properties = wanted->properties ? xmlCopyPropList(live, wanted->properties) : nullptr;

    bool whole = true;
    std::size_t next = 0;
    for (xmlNode *child = wanted->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            xmlAddChild(live, xmlDocCopyNode(child, m_document.get(), 1));
        } else if (next < elements.size() && SameName(elements[next], child)) {
            xmlNode *element = elements[next++];
            xmlAddChild(live, element);
            whole = TakeElementContent(element, child, from) && whole;
        } else {
            // Copied with the live element as its parent-to-be, so that it
            // uses the namespace declared above it instead of declaring its own.
            xmlNode *copy = nullptr;
            if (xmlDOMWrapCloneNode(nullptr, from, child, &copy, m_document.get(), live, 1, 0) != 0 || !copy)
                whole = false;
            else
                xmlAddChild(live, copy);
        }
    }
    for (; next < elements.size(); ++next)
        KeepDetached(elements[next]); // a script object may hold it
    return whole;
}

namespace {

// Pairs every element of a tree with the element at the same place in an
// exact copy of it.
void PairElements(xmlNode *live, xmlNode *copy, std::vector<std::pair<xmlNode *, xmlNode *>> &pairs)
{
    pairs.emplace_back(live, copy);
    for (xmlNode *a = live->children, *b = copy->children; a && b; a = a->next, b = b->next)
        if (a->type == XML_ELEMENT_NODE)
            PairElements(a, b, pairs);
}

} // namespace

CProfileContext::Snapshot CProfileContext::TakeSnapshot(xmlDoc *document) const
{
    Snapshot snapshot;
    xmlNode *root = document ? xmlDocGetRootElement(document) : nullptr;
    if (!root || m_wholeEdits > 0)
        return snapshot;
    snapshot.m_document = document;
    snapshot.m_copy = XmlDocPtr(xmlCopyDoc(document, 1), XmlDocDeleter());
    xmlNode *copyRoot = snapshot.m_copy ? xmlDocGetRootElement(snapshot.m_copy.get()) : nullptr;
    if (!copyRoot) {
        snapshot.m_copy.reset();
        return snapshot;
    }
    PairElements(root, copyRoot, snapshot.m_elements);
    return snapshot;
}

void CProfileContext::Restore(const Snapshot &snapshot)
{
    if (snapshot.IsEmpty())
        return;
    std::unordered_map<const xmlNode *, xmlNode *> liveOf; // copy -> live element
    std::unordered_set<const xmlNode *> original;
    for (const auto &[live, copy] : snapshot.m_elements) {
        liveOf.emplace(copy, live);
        original.insert(live);
    }

    // First every element lets go of what it holds now, so that an element
    // the rule moved elsewhere is free to go back where it was.
    for (const auto &[live, copy] : snapshot.m_elements) {
        while (xmlNode *child = live->children) {
            xmlUnlinkNode(child);
            if (original.count(child))
                continue;
            if (child->type == XML_ELEMENT_NODE)
                KeepDetached(child); // the rule made it; a script object may hold it
            else
                xmlFreeNode(child);  // text and comments: nothing points at them
        }
    }
    for (const auto &[live, copy] : snapshot.m_elements) {
        xmlFreePropList(live->properties);
        live->properties = copy->properties ? xmlCopyPropList(live, copy->properties) : nullptr;
        for (xmlNode *child = copy->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) {
                xmlNode *element = liveOf.at(child);
                xmlUnlinkNode(element); // it may still sit inside an element the rule made
                xmlAddChild(live, element);
            } else {
                xmlAddChild(live, xmlDocCopyNode(child, snapshot.m_document, 1));
            }
        }
    }
}
