// A profile document made to read as another in place (what Undo and Redo
// do): the text comes out as the other's, elements that keep their place keep
// their identity, and what goes is kept aside rather than freed.

#include "model/ProfileContext.h"
#include "settings/XmlDocument.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

QString Profile(const char *body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TarnProfile xmlns=\"urn:tarn:profile\">%1</TarnProfile>\n")
        .arg(QLatin1String(body));
}

xmlNode *FirstElement(xmlNode *node)
{
    for (node = node ? node->children : nullptr; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE)
            return node;
    return nullptr;
}

TEST(ProfileContext, TakesTheContentOfAnotherProfileInPlace)
{
    const struct
    {
        const char *name;
        const char *from;
        const char *to;
        bool firstKept; // the root's first child element is the same element afterwards
    } rows[] = {
        {"attribute changed", "<a x=\"1\"/>", "<a x=\"2\" y=\"3\"/>", true},
        {"attribute removed", "<a x=\"1\" y=\"2\"/>", "<a y=\"2\"/>", true},
        {"element added at the end", "<a/><c/>", "<a/><c/><c n=\"2\"><d/></c>", true},
        {"element removed from the middle", "<a/><c n=\"1\"/><c n=\"2\"/>", "<a/><c n=\"2\"/>", true},
        {"other element first", "<a/><b/>", "<b/><a/>", false},
        {"nested children", "<a><b k=\"1\"/><b k=\"2\"/></a>", "<a><b k=\"3\"/></a><e/>", true},
        {"text and comments", "<a>one</a><!-- old -->", "<!-- new --><a>two<b/>three</a>", true},
        {"everything gone", "<a/><b/>", "", false},
    };
    for (const auto &row : rows) {
        CapturingPrompt prompt;
        CProfileContext context(prompt);
        context.SetDocument(Xml::ParseText(Profile(row.from)));
        xmlNode *root = xmlDocGetRootElement(context.Document());
        xmlNode *first = FirstElement(root);
        xmlDoc *document = context.Document();

        XmlDocPtr target = Xml::ParseText(Profile(row.to));
        ASSERT_TRUE(context.TakeContentOf(target.get())) << row.name;
        EXPECT_EQ(Xml::ToText(context.Document()), Xml::ToText(target.get())) << row.name;
        EXPECT_EQ(context.Document(), document) << row.name;
        EXPECT_EQ(xmlDocGetRootElement(context.Document()), root) << row.name;
        EXPECT_EQ(FirstElement(root) == first, row.firstKept) << row.name;
        // The namespace is declared once, on the root: copied elements use it.
        EXPECT_EQ(Xml::ToText(context.Document()).count(QStringLiteral("xmlns")), 1) << row.name;
    }
}

TEST(ProfileContext, RefusesAProfileWithAnotherRoot)
{
    CapturingPrompt prompt;
    CProfileContext context(prompt);
    context.SetDocument(Xml::ParseText(Profile("<a x=\"1\"/>")));
    const QString before = Xml::ToText(context.Document());
    for (const char *other : {"<Other xmlns=\"urn:tarn:profile\"/>", "<TarnProfile xmlns=\"urn:other\"/>"}) {
        XmlDocPtr target = Xml::ParseText(QLatin1String(other));
        EXPECT_FALSE(context.TakeContentOf(target.get())) << other;
        EXPECT_EQ(Xml::ToText(context.Document()), before) << other;
    }
}

} // namespace
