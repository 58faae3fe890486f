/*
 * Answers questions about one XML Schema document: where an element or attribute is declared,
 * which extension hooks its annotation carries, and which built-in type an attribute reduces to.
 * Searches run as XPath with fixed xs and ccps prefixes, and only names that pass IsName are put
 * into an expression. Answers are cached per instance in m_hooks and m_types, which
 * SetSchemaDocument clears. They are also cached in one static SharedAnswers tied by weak pointer
 * to a single schema document. GetHook and AttributeBaseType look in their own cache first, then
 * the shared one, and only then search the schema, filling both caches.
 */
#include "model/SchemaInfo.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace {

constexpr char kXsdNamespace[] = "http://www.w3.org/2001/XMLSchema";

const xmlChar *X(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

// Schema selections use their own prefixes: xs for XML Schema, ccps for the
// extension.
std::vector<xmlNode *> SelectXsd(xmlDoc *doc, const QString &expression, xmlNode *context = nullptr)
{
    // An empty list comes back for a null document, a failed context, an evaluation error or any
    // result that is not a node set.
    std::vector<xmlNode *> nodes;
    if (!doc)
        return nodes;
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContext *)> xpath(xmlXPathNewContext(doc),
                                                                          xmlXPathFreeContext);
    if (!xpath)
        return nodes;
    xmlXPathRegisterNs(xpath.get(), X("xs"), X(kXsdNamespace));
    xmlXPathRegisterNs(xpath.get(), X("ccps"), X(kSchemaExtensionNamespace));
    // Relative expressions such as "xs:complexType" are evaluated from the given node; without
    // one, from the root element.
    xpath->node = context ? context : xmlDocGetRootElement(doc);
    const QByteArray expr = expression.toUtf8();
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObject *)> result(
        xmlXPathEvalExpression(X(expr.constData()), xpath.get()), xmlXPathFreeObject);
    if (result && result->type == XPATH_NODESET && result->nodesetval)
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            nodes.push_back(result->nodesetval->nodeTab[i]);
    return nodes;
}

xmlNode *SelectXsdSingle(xmlDoc *doc, const QString &expression, xmlNode *context = nullptr)
{
    std::vector<xmlNode *> nodes = SelectXsd(doc, expression, context);
    return nodes.empty() ? nullptr : nodes.front();
}

// Names come from profile documents; only plain XML names go into expressions.
bool IsName(const QString &name)
{
    // Only letters, digits, '_', '-' and '.' are allowed, so a quote cannot close the
    // [@name='...'] predicate. "rx_code" passes; "1st", "a'b" and "" fail.
    if (name.isEmpty())
        return false;
    for (QChar ch : name)
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('-') || ch == QLatin1Char('.')))
            return false;
    return !name[0].isDigit();
}

QString LocalName(const QString &qualified)
{
    // "xs:string" and "string" both give "string".
    return qualified.section(QLatin1Char(':'), -1);
}

// The prefix of a qualified type name names XML Schema's own types when it is
// bound to the XML Schema namespace where the name is used.
bool IsBuiltInType(xmlNode *where, const QString &qualified)
{
    // An unprefixed name looks up the default namespace in scope. "xs:int" with xs bound to the
    // XML Schema namespace counts as built in; "tns:Freq" does not.
    const QString prefix = qualified.contains(QLatin1Char(':')) ? qualified.section(QLatin1Char(':'), 0, 0) : QString();
    const QByteArray p = prefix.toUtf8();
    xmlNs *ns = xmlSearchNs(where->doc, where, prefix.isEmpty() ? nullptr : X(p.constData()));
    return ns && ns->href && qstrcmp(reinterpret_cast<const char *>(ns->href), kXsdNamespace) == 0;
}

// The answers depend on the schema document alone, which nobody changes once
// it is compiled. Models that share one document (many profiles checked in
// one run) share the answers too, so that each new profile does not search
// the schema again. One document at a time: the first asked while no other
// is alive.
struct SharedAnswers
{
    std::weak_ptr<xmlDoc> schema;
    QHash<QString, QHash<QString, QString>> hooks;
    QHash<QString, QString> types;
};

SharedAnswers *AnswersFor(const XmlDocPtr &schema)
{
    static SharedAnswers answers;
    if (!schema)
        return nullptr;
    // The same document returns the shared answers. A different document that is still alive gets
    // nullptr and no sharing. Once the old document has expired, the answers are reset for the new
    // one.
    const XmlDocPtr current = answers.schema.lock();
    if (current == schema)
        return &answers;
    if (current)
        return nullptr;
    answers = SharedAnswers{schema, {}, {}};
    return &answers;
}

} // namespace

void CSchemaInfo::SetSchemaDocument(XmlDocPtr schema)
{
    // The instance caches belong to the previous document, so they are emptied.
    m_schema = std::move(schema);
    m_hooks.clear();
    m_types.clear();
}

xmlNode *CSchemaInfo::ElementDeclaration(const QString &element)
{
    if (!IsName(element))
        return nullptr;
    // The first match anywhere in the document is taken, including local declarations nested
    // inside types.
    xmlNode *declaration = SelectXsdSingle(m_schema.get(), QStringLiteral("//xs:element[@name='%1']").arg(element));
    return declaration;
}

xmlNode *CSchemaInfo::AttributeDeclaration(const QString &element, const QString &attribute)
{
    xmlNode *declaration = ElementDeclaration(element);
    if (!declaration || !IsName(attribute))
        return nullptr;
    // The element's complex type: inline, or named by the type attribute.
    xmlNode *type = SelectXsdSingle(m_schema.get(), QStringLiteral("xs:complexType"), declaration);
    const QString typeName = Xml::Attribute(declaration, "type");
    if (!type && !typeName.isEmpty() && IsName(LocalName(typeName)))
        type = SelectXsdSingle(m_schema.get(), QStringLiteral("/xs:schema/xs:complexType[@name='%1']").arg(LocalName(typeName)));
    if (!type)
        return nullptr;
    // The search covers the whole type, so attributes inside extensions or nested content are
    // found too.
    const QString find = QStringLiteral(".//xs:attribute[@name='%1']").arg(attribute);
    if (xmlNode *found = SelectXsdSingle(m_schema.get(), find, type))
        return found;
    // Attribute groups used by the type.
    for (xmlNode *ref : SelectXsd(m_schema.get(), QStringLiteral(".//xs:attributeGroup[@ref]"), type)) {
        const QString group = LocalName(Xml::Attribute(ref, "ref"));
        if (!IsName(group))
            continue;
        xmlNode *groupDeclaration =
            SelectXsdSingle(m_schema.get(), QStringLiteral("/xs:schema/xs:attributeGroup[@name='%1']").arg(group));
        if (groupDeclaration)
            if (xmlNode *found = SelectXsdSingle(m_schema.get(), find, groupDeclaration))
                return found;
    }
    return nullptr;
}

QString CSchemaInfo::ResolveBuiltInType(xmlNode *holder, int depth)
{
    // holder is an attribute declaration or a restriction: it names its type
    // (type or base), or holds an inline simple type.
    if (!holder || depth > 32)
        return QString();
    QString type = Xml::Attribute(holder, "type");
    if (type.isEmpty())
        type = Xml::Attribute(holder, "base");
    if (type.isEmpty()) {
        // With neither type nor base, the inline restriction is followed.
        xmlNode *inner = SelectXsdSingle(m_schema.get(), QStringLiteral("xs:simpleType/xs:restriction"), holder);
        return ResolveBuiltInType(inner, depth + 1);
    }
    if (IsBuiltInType(holder, type))
        return LocalName(type);
    if (!IsName(LocalName(type)))
        return QString();
    xmlNode *restriction = SelectXsdSingle(
        m_schema.get(), QStringLiteral("/xs:schema/xs:simpleType[@name='%1']/xs:restriction").arg(LocalName(type)));
    return ResolveBuiltInType(restriction, depth + 1);
}

QHash<QString, QString> CSchemaInfo::ReadHooks(xmlNode *declaration)
{
    QHash<QString, QString> hooks;
    if (!declaration)
        return hooks;
    xmlNode *extension =
        SelectXsdSingle(m_schema.get(), QStringLiteral("xs:annotation//ccps:SchemaExtension"), declaration);
    if (!extension)
        return hooks;
    // Every attribute of the extension element becomes one hook: its name is the kind and its
    // trimmed text is the function.
    for (xmlAttr *attr = extension->properties; attr; attr = attr->next) {
        xmlChar *value = xmlNodeListGetString(extension->doc, attr->children, 1);
        hooks.insert(QString::fromUtf8(reinterpret_cast<const char *>(attr->name)),
                     QString::fromUtf8(reinterpret_cast<const char *>(value)).trimmed());
        xmlFree(value);
    }
    return hooks;
}

bool CSchemaInfo::GetHook(const QString &element, const QString &attribute, const QString &kind, QString &function)
{
    // Keys look like "channel" or "channel@rx_code", so element and attribute hooks never collide.
    const QString key = attribute.isEmpty() ? element : element + QLatin1Char('@') + attribute;
    auto cached = m_hooks.find(key);
    if (cached == m_hooks.end()) {
        SharedAnswers *shared = AnswersFor(m_schema);
        if (shared && shared->hooks.contains(key)) {
            cached = m_hooks.insert(key, shared->hooks.value(key));
        } else {
            xmlNode *declaration = attribute.isEmpty() ? ElementDeclaration(element) : AttributeDeclaration(element, attribute);
            // Empty results are cached as well, so a name without a declaration is searched only
            // once.
            cached = m_hooks.insert(key, ReadHooks(declaration));
            if (shared)
                shared->hooks.insert(key, *cached);
        }
    }
    auto hook = cached->find(kind);
    // A hook given with an empty value counts as absent.
    if (hook == cached->end() || hook->isEmpty())
        return false;
    function = *hook;
    return true;
}

QString CSchemaInfo::AttributeBaseType(const QString &element, const QString &attribute)
{
    const QString key = element + QLatin1Char('@') + attribute;
    auto cached = m_types.constFind(key);
    if (cached != m_types.constEnd())
        return *cached;

    SharedAnswers *shared = AnswersFor(m_schema);
    if (shared) {
        const auto known = shared->types.constFind(key);
        if (known != shared->types.constEnd()) {
            m_types.insert(key, *known);
            return *known;
        }
    }
    // An unresolvable attribute yields an empty string, which is cached like any other answer.
    const QString result = ResolveBuiltInType(AttributeDeclaration(element, attribute), 0);
    m_types.insert(key, result);
    if (shared)
        shared->types.insert(key, result);
    return result;
}
