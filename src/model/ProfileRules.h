#pragma once
// What every profile is checked against: the installation's schema,
// compiled, and the rule script's text. A profile's data model reads and
// compiles them at each load; a run over many profiles (tarncps-cli with
// several files) reads them once and shares them while a CSharedProfileRules
// is alive. Each profile still gets a model of its own: its own documents
// and its own script engine, started the first time a rule is asked, so that
// nothing one profile does reaches the next.

#include "settings/XmlDocument.h"

#include <QString>
#include <memory>

class CUserPrompt;
struct _xmlSchema;

class CProfileRules
{
public:
    ~CProfileRules();
    CProfileRules(const CProfileRules &) = delete;
    CProfileRules &operator=(const CProfileRules &) = delete;

    // DataProfile.xsd of the installation, compiled. Nothing (after message
    // 315) when it is missing or empty; raises 136 when it does not parse or
    // compile.
    static std::shared_ptr<const CProfileRules> LoadSchema(CUserPrompt &prompt);
    // The schema, and the rule script DataProfile.js read and run once in an
    // engine of its own to prove that it starts. Nothing (after message 315)
    // when a file is missing; raises 136 (schema) or 137 (script) otherwise.
    static std::shared_ptr<const CProfileRules> Load(CUserPrompt &prompt);

    _xmlSchema *Schema() const { return m_schema; }
    // The schema as a document, for the declaration lookups; the compiled
    // schema points into it, so it lives as long as the rules.
    const XmlDocPtr &SchemaDocument() const { return m_schemaDocument; }
    QString SchemaPath() const;
    // The rule script as read (empty for rules loaded without it).
    const QString &ScriptText() const { return m_scriptText; }
    const QString &ScriptPath() const { return m_scriptPath; }
    bool HasScript() const { return !m_scriptPath.isEmpty(); }

    // The rules shared by the models made now (nullptr when none are).
    static std::shared_ptr<const CProfileRules> Shared();

private:
    CProfileRules() = default;

    XmlDocPtr m_schemaDocument;
    _xmlSchema *m_schema = nullptr;
    QString m_scriptPath;
    QString m_scriptText;

    friend class CSharedProfileRules;
    static inline std::shared_ptr<const CProfileRules> s_shared;
};

// While alive, every data model made takes these rules instead of reading
// its own. Scopes do not nest: the one before is put back at the end.
class CSharedProfileRules
{
public:
    explicit CSharedProfileRules(std::shared_ptr<const CProfileRules> rules);
    ~CSharedProfileRules();
    CSharedProfileRules(const CSharedProfileRules &) = delete;
    CSharedProfileRules &operator=(const CSharedProfileRules &) = delete;

private:
    std::shared_ptr<const CProfileRules> m_before;
};
