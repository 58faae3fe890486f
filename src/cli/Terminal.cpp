/*
 * Both public functions run one escaper, which copies printable characters and writes control and
 * layout characters as escapes; they differ only in keepLayout.
 */
#include "cli/Terminal.h"

namespace Cli {

namespace {

// Characters that reorder the text around them, and the two separators that
// some terminals take for line breaks.
bool IsLayoutControl(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
           || c == 0x2028 || c == 0x2029;
}

QString Escape(const QString &text, bool keepLayout)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (keepLayout && (c == u'\n' || c == u'\t')) {
            out += ch;
            continue;
        }
        // Doubling the backslash keeps a literal "\n" typed in a name distinct from an escaped
        // line break; with keepLayout it stays single.
        if (!keepLayout && c == u'\\') {
            out += QStringLiteral("\\\\");
            continue;
        }
        // A character passes unchanged unless it is in Qt's control category or is a layout
        // control.
        if (ch.category() != QChar::Other_Control && !IsLayoutControl(c)) {
            out += ch;
            continue;
        }
        switch (c) {
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c < 0x100 ? QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'))
                             : QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace

QString Escaped(const QString &text)
{
    return Escape(text, false);
}

QString PrintableMessage(const QString &text)
{
    return Escape(text, true);
}

} // namespace Cli
