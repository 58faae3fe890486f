/*
 * Wraps libxml2 for the settings code. ParseText turns a QString into a shared document, or fills
 * an XmlParseError with reason, line, column and the offending source line, and it refuses any
 * document type declaration. Select and SelectSingle run XPath expressions through one XPath
 * context kept per thread, with the prefix dfns bound to kProfileNamespace. Literal and
 * IsPlainName help build such expressions from arbitrary values. The other helpers read
 * attributes, text content and node names, and ToText serialises a document back to UTF-8; each
 * one that receives a libxml2-allocated string copies it into a QString and frees it.
 */
#include "settings/XmlDocument.h"
#include "settings/TarnCPSException.h"

#include <QList>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace Xml {

namespace {

// Reinterprets a C string as libxml2's unsigned xmlChar without copying, so literals and UTF-8
// byte arrays can be passed to its API; the pointer is valid only as long as the source.
const xmlChar *X(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

// Null maps to a null QString, so callers need not test libxml2 results before converting;
// non-null bytes are read as UTF-8.
QString FromXml(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// Reaches the SAX callback through the parser context's _private pointer and lives on ParseText's
// stack for one parse.
struct ParseState
{
    bool sawDoctype = false;
};

// Called as soon as the parser meets <!DOCTYPE ...>: stop before any
// declaration inside it is read.
void RefuseDoctype(void *userData, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *ctxt = static_cast<xmlParserCtxt *>(userData);
    // The flag lets ParseText report the refusal with its own message instead of libxml2's last
    // error.
    static_cast<ParseState *>(ctxt->_private)->sawDoctype = true;
    xmlStopParser(ctxt);
}

QString LineOf(const QByteArray &utf8, int line)
{
    if (line <= 0)
        return QString();
    const QList<QByteArray> lines = utf8.split('\n');
    if (line > lines.size())
        return QString();
    return QString::fromUtf8(lines[line - 1]).remove(QLatin1Char('\r'));
}

} // namespace

// Returns a document only when the parse produced one, was well-formed and met no doctype;
// otherwise it returns null and, when error is non-null, fills it.
XmlDocPtr ParseText(const QString &text, XmlParseError *error)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty()) {
        // libxml2 makes no parser for zero bytes; an empty text is simply not a document.
        if (error)
            *error = XmlParseError{QStringLiteral("Document is empty"), 1, 1, QString()};
        return nullptr;
    }
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxt *)> ctxt(
        xmlCreateMemoryParserCtxt(utf8.constData(), static_cast<int>(utf8.size())), xmlFreeParserCtxt);
    // Only the reason is written here; line, column and source text keep whatever the caller's
    // struct held.
    if (!ctxt) {
        if (error)
            error->reason = QStringLiteral("out of memory");
        return nullptr;
    }
    // The text is already Unicode: an encoding declaration inside it (profiles
    // say UTF-16) is ignored. Errors are reported through the result, not printed.
    xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR
                                      | XML_PARSE_NOWARNING);
    ParseState state;
    // RefuseDoctype finds the state through _private, so it must be set before xmlParseDocument;
    // the state outlives the parse because ParseText returns only afterwards.
    ctxt->_private = &state;
    ctxt->sax->internalSubset = RefuseDoctype;
    xmlParseDocument(ctxt.get());
    // Ownership of the document moves to the shared pointer and the context forgets it, so the
    // document outlives the context freed on return.
    XmlDocPtr doc(ctxt->myDoc, XmlDocDeleter());
    ctxt->myDoc = nullptr;

    // Any one of three conditions rejects the text: a refused doctype, a parse that was not
    // well-formed, or no document built.
    if (state.sawDoctype || !ctxt->wellFormed || !doc) {
        if (error) {
            const xmlError &last = ctxt->lastError;
            if (state.sawDoctype) {
                error->reason = QStringLiteral("A document type declaration is not allowed.");
                // For a refused doctype the position comes from the SAX locator at the point the
                // parser stopped.
                error->line = xmlSAX2GetLineNumber(ctxt.get());
                error->column = xmlSAX2GetColumnNumber(ctxt.get());
            } else {
                // The message is trimmed of surrounding whitespace such as libxml2's trailing
                // newline, and the column is read from the error's int2 field.
                error->reason = last.message ? FromXml(X(last.message)).trimmed() : QStringLiteral("not well-formed");
                error->line = last.line;
                error->column = last.int2;
            }
            // The caller can show the offending line; it is empty when the reported line is 0.
            error->sourceText = LineOf(utf8, error->line);
        }
        return nullptr;
    }
    return doc;
}

// Matches come back in libxml2's node-set order and belong to the document. A null document, or a
// result that is a number, string or boolean, gives an empty vector. A failed evaluation throws
// with code 131.
std::vector<xmlNode *> Select(xmlDoc *doc, const QString &expression, xmlNode *context)
{
    std::vector<xmlNode *> nodes;
    if (!doc)
        return nodes;
    // A new XPath context registers every XPath function anew, and opening a
    // profile runs hundreds of selections; each thread keeps one context and
    // points it at the document and node of each selection.
    thread_local std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContext *)> kept(nullptr, xmlXPathFreeContext);
    if (!kept) {
        kept.reset(xmlXPathNewContext(nullptr));
        // If creation or the namespace registration fails, the context is discarded so the next
        // call tries again, and this call raises.
        if (!kept || xmlXPathRegisterNs(kept.get(), X("dfns"), X(kProfileNamespace)) != 0) {
            kept.reset();
            TARN_RAISE(131, QStringLiteral("creating an XPath context failed"), "Xml::Select");
        }
    }
    xmlXPathContext *xpath = kept.get();
    // The kept context may last have pointed at another document, so document, node and the size
    // and position it starts with (-1) are reset before every evaluation.
    xpath->doc = doc;
    // A null context node means the selection starts at the root element.
    xpath->node = context ? context : xmlDocGetRootElement(doc);
    xpath->contextSize = -1;
    xpath->proximityPosition = -1;

    const QByteArray expr = expression.toUtf8();
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObject *)> result(
        xmlXPathEvalExpression(X(expr.constData()), xpath), xmlXPathFreeObject);
    if (!result)
        throw CTarnCPSException::FromComponent(131, QStringLiteral("XPath expression failed"), expression,
                                               QStringLiteral("libxml2"), "Xml::Select", __LINE__);
    if (result->type == XPATH_NODESET && result->nodesetval) {
        nodes.reserve(result->nodesetval->nodeNr);
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            nodes.push_back(result->nodesetval->nodeTab[i]);
    }
    return nodes;
}

// Returns the first match in node-set order, or null when nothing matches; it still evaluates the
// whole expression through Select.
xmlNode *SelectSingle(xmlDoc *doc, const QString &expression, xmlNode *context)
{
    std::vector<xmlNode *> nodes = Select(doc, expression, context);
    return nodes.empty() ? nullptr : nodes.front();
}

// Serialises the whole document as UTF-8 into a libxml2 buffer, which is copied and freed; a null
// document gives an empty string.
QString ToText(xmlDoc *doc)
{
    if (!doc)
        return QString();
    xmlChar *buffer = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &buffer, &size, "UTF-8");
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    return text;
}

// An XPath 1.0 string literal has no escape, so this uses single quotes unless the value holds
// one, then double quotes unless it holds one, and otherwise concat() of single-quoted pieces
// joined by a double-quoted apostrophe. For a'b"c the result is concat('a', "'", 'b"c').
QString Literal(const QString &value)
{
    if (!value.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    if (!value.contains(QLatin1Char('"')))
        return QLatin1Char('"') + value + QLatin1Char('"');
    QStringList parts;
    for (const QString &piece : value.split(QLatin1Char('\'')))
        parts << QLatin1Char('\'') + piece + QLatin1Char('\'');
    return QStringLiteral("concat(%1)").arg(parts.join(QStringLiteral(", \"'\", ")));
}

// True for a non-empty name that starts with a letter or underscore and goes on with letters,
// digits, underscores, hyphens or dots, as abc-1.x; letters are tested as Unicode through QChar,
// and a prefixed name such as p:x is refused.
bool IsPlainName(const QString &name)
{
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == QLatin1Char('_')))
        return false;
    for (QChar ch : name)
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char('-') || ch == QLatin1Char('.')))
            return false;
    return true;
}

// Reads an attribute that has no namespace; a null or non-element node, or a missing attribute,
// gives a null string.
QString Attribute(const xmlNode *node, const char *name)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return QString();
    xmlChar *value = xmlGetNoNsProp(node, X(name));
    QString result = FromXml(value);
    xmlFree(value);
    return result;
}

// Unlike Attribute, this tells an empty attribute from a missing one.
bool HasAttribute(const xmlNode *node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlHasNsProp(node, X(name), nullptr) != nullptr;
}

// For an element, xmlNodeGetContent gives the text of all its descendant text nodes joined; a null
// node gives a null string.
QString Content(const xmlNode *node)
{
    if (!node)
        return QString();
    xmlChar *value = xmlNodeGetContent(node);
    QString result = FromXml(value);
    xmlFree(value);
    return result;
}

// node must not be null. Comment and text nodes get #comment and #text; every other type returns
// its libxml2 name.
QString NodeName(const xmlNode *node)
{
    switch (node->type) {
    case XML_COMMENT_NODE:
        return QStringLiteral("#comment");
    case XML_TEXT_NODE:
        return QStringLiteral("#text");
    default:
        return FromXml(node->name);
    }
}

} // namespace Xml
