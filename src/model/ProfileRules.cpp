/*
 * Loads the installation's profile template files, the rule script and the schema, into one
 * CProfileRules that data models can share. LoadSchema reads DataProfile.xsd, parses it into a
 * document the object keeps, and compiles it with libxml2, recording only the compiler's first
 * complaint for the raised error. Load first proves that the script starts in a throwaway script
 * host, then loads the schema and stores the script's text and path on the new object. Shared
 * returns a static slot that CSharedProfileRules fills for its own lifetime and puts back, as it
 * was, when it ends.
 */
#include "model/ProfileRules.h"
#include "model/ScriptHost.h"
#include "settings/ConfigStore.h"
#include "settings/MessageIds.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"
#include "settings/UserPrompt.h"

#include <libxml/xmlschemas.h>

namespace {

// The first complaint of the schema compiler, with its line.
struct CompileError
{
    // Set by the first report; later reports are ignored, so the message and line stay those of
    // the first one.
    bool seen = false;
    QString message;
    int line = 0;
};

// Structured error callback for the schema compiler; userData is the CompileError registered with
// the parser. A null error is ignored and a null message becomes an empty string.
void RecordCompileError(void *userData, xmlErrorPtr error)
{
    auto *first = static_cast<CompileError *>(userData);
    if (first->seen || !error)
        return;
    first->seen = true;
    first->message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    first->line = error->line;
}

QString TemplateFolder()
{
    return GetInstallPath() + QStringLiteral("/profiletemplate/");
}

} // namespace

CProfileRules::~CProfileRules()
{
    // The compiled schema is freed here in the body, before the member m_schemaDocument it points
    // into is destroyed.
    if (m_schema)
        xmlSchemaFree(m_schema);
}

QString CProfileRules::SchemaPath() const
{
    return TemplateFolder() + QStringLiteral("DataProfile.xsd");
}

std::shared_ptr<const CProfileRules> CProfileRules::LoadSchema(CUserPrompt &prompt)
{
    // Built with new because the constructor is private, which keeps make_shared from reaching it.
    std::shared_ptr<CProfileRules> rules(new CProfileRules);
    const QString schemaPath = rules->SchemaPath();
    QString schemaText;
    // A missing file and an empty one are treated alike: the user is told to reinstall and nullptr
    // is returned instead of an exception.
    if (!LoadTextFile(schemaPath, schemaText) || schemaText.isEmpty()) {
        prompt.Tell(Msg::ReinstallCps);
        return nullptr;
    }
    // The compiler only drops comments and blank text from the document it
    // reads, so the same document answers the declaration lookups.
    XmlParseError schemaError;
    rules->m_schemaDocument = Xml::ParseText(schemaText, &schemaError);
    if (!rules->m_schemaDocument)
        throw CTarnCPSException::FromComponent(136, schemaError.reason, QStringLiteral("line %1").arg(schemaError.line),
                                               schemaPath, "CRadioDataModel::LoadProfile", __LINE__);
    CompileError compileError;
    // The deleter frees the parser context on every way out, the throws below included.
    std::unique_ptr<xmlSchemaParserCtxt, void (*)(xmlSchemaParserCtxt *)> parser(
        xmlSchemaNewDocParserCtxt(rules->m_schemaDocument.get()), xmlSchemaFreeParserCtxt);
    if (!parser)
        TARN_RAISE(134, QStringLiteral("create Msxml2.XMLSchemaCache.4.0 failed"), "CRadioDataModel::LoadProfile");
    xmlSchemaSetParserStructuredErrors(parser.get(), RecordCompileError, &compileError);
    rules->m_schema = xmlSchemaParse(parser.get());
    if (!rules->m_schema)
        throw CTarnCPSException::FromComponent(136, compileError.message, QStringLiteral("line %1").arg(compileError.line),
                                               schemaPath, "CRadioDataModel::LoadProfile", __LINE__);
    return rules;
}

std::shared_ptr<const CProfileRules> CProfileRules::Load(CUserPrompt &prompt)
{
    // The script first, as a model starts it before it reads the schema.
    const QString scriptPath = TemplateFolder() + QStringLiteral("DataProfile.js");
    QString scriptText;
    if (!LoadTextFile(scriptPath, scriptText) || scriptText.isEmpty()) {
        prompt.Tell(Msg::ReinstallCps);
        return nullptr;
    }
    // One start proves that the script compiles and its global code runs;
    // each profile's own engine then starts it from the same text.
    {
        // The host is destroyed at the closing brace, so the test engine is gone before the schema
        // is read.
        CScriptHost host(&prompt);
        if (!host.InitializeFromText(scriptText, scriptPath))
            return nullptr;
    }
    std::shared_ptr<const CProfileRules> loaded = LoadSchema(prompt);
    if (!loaded)
        return nullptr;
    // LoadSchema only just made this object and nothing else holds it yet, so its script fields
    // are filled in here before it is handed out.
    auto rules = std::const_pointer_cast<CProfileRules>(loaded);
    rules->m_scriptPath = scriptPath;
    rules->m_scriptText = scriptText;
    return rules;
}

std::shared_ptr<const CProfileRules> CProfileRules::Shared()
{
    return s_shared;
}

CSharedProfileRules::CSharedProfileRules(std::shared_ptr<const CProfileRules> rules)
    : m_before(std::move(CProfileRules::s_shared))
{
    // m_before has already taken the previous rules out of the slot, so they survive until the
    // destructor moves them back.
    CProfileRules::s_shared = std::move(rules);
}

CSharedProfileRules::~CSharedProfileRules()
{
    CProfileRules::s_shared = std::move(m_before);
}
