/*
 * Gives every string-table id its text: the built-in English entries are found by binary search,
 * and a loaded translation file can replace them. Two file-scope translators are kept. One holds
 * the language file, which serves the string table and every tr() text. The other holds Qt's own
 * translations for the chosen locale. Each translator is removed from the application before it is
 * replaced or dropped, and it is installed only when an application object exists.
 */
#include "settings/StringTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <algorithm>
#include <memory>

namespace {

// Owns the loaded language file; nullptr means only the built-in English is in use, which is what
// IsLanguageResourceLoaded reports.
std::unique_ptr<QTranslator> g_translator;
std::unique_ptr<QTranslator> g_qtTranslator;

// An installed translator is asked by every tr(); the command-line tool has
// no application object for some commands' early steps.
void Install(QTranslator *translator)
{
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(translator);
}

void Remove(std::unique_ptr<QTranslator> &translator)
{
    if (translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

const StringEntry *FindEnglish(int id)
{
    const StringEntry *end = kEnglishStrings + kEnglishStringCount;
    // lower_bound needs kEnglishStrings sorted by ascending id. With ids 10, 20, 30, asking for 25
    // lands on 30, whose id does not match, so the result is nullptr.
    const StringEntry *it = std::lower_bound(kEnglishStrings, end, id,
                                             [](const StringEntry &e, int key) { return e.id < key; });
    return (it != end && it->id == id) ? it : nullptr;
}

} // namespace

QString EnglishString(int id)
{
    const StringEntry *entry = FindEnglish(id);
    return entry ? QString::fromUtf16(entry->text) : QString();
}

QString LoadString(int id)
{
    const StringEntry *entry = FindEnglish(id);
    if (!entry)
        return QString();
    QString english = QString::fromUtf16(entry->text);
    if (g_translator) {
        const QByteArray source = english.toUtf8();
        const QByteArray disambiguation = QByteArray::number(id);
        // The lookup uses the context "StringTable", the English text as source and the id's
        // digits as disambiguation (for example "42"). An empty answer falls back to English.
        QString translated = g_translator->translate("StringTable", source.constData(), disambiguation.constData());
        if (!translated.isEmpty())
            return translated;
    }
    return english;
}

bool LoadLanguageResource(const QString &path)
{
    auto translator = std::make_unique<QTranslator>();
    // The file is loaded into a fresh translator first, so a file that fails to load or holds no
    // messages leaves the previous language in force.
    if (path.isEmpty() || !translator->load(path) || translator->isEmpty())
        return false;
    Remove(g_translator);
    g_translator = std::move(translator);
    Install(g_translator.get());
    return true;
}

void UseLanguageLocale(const QLocale &locale)
{
    QLocale::setDefault(locale);
    // The old Qt translator goes first, so a locale without a Qt translation gets Qt's English
    // rather than the previous language.
    Remove(g_qtTranslator);
    auto translator = std::make_unique<QTranslator>();
    // qtbase_de.qm and the like, from Qt's own translations folder.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        g_qtTranslator = std::move(translator);
        Install(g_qtTranslator.get());
    }
}

void UnloadLanguageResource()
{
    Remove(g_translator);
    Remove(g_qtTranslator);
    QLocale::setDefault(QLocale::system());
}

bool IsLanguageResourceLoaded()
{
    return g_translator != nullptr;
}

QString FormatText(const QString &format, const QStringList &values)
{
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        // A '%' in the last position has no kind after it and is copied as it is.
        if (ch != QLatin1Char('%') || i + 1 >= format.size()) {
            result += ch;
            continue;
        }
        const QChar kind = format[i + 1];
        if (kind == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
        } else if (QStringLiteral("sdux c").contains(kind) && kind != QLatin1Char(' ')) {
            result += next < values.size() ? values[next] : QString();
            ++next;
            ++i;
        } else {
            result += ch;
        }
    }
    return result;
}
