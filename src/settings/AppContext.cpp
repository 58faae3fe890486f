/*
 * Holds the process-wide CAppContext as a function-local static, created on the first call to
 * Instance. It also maps internal language names to Qt locales, from which the decimal separator
 * is derived.
 */
#include "settings/AppContext.h"
#include "settings/ConfigStore.h"

#include <QLocale>

CAppContext &CAppContext::Instance()
{
    static CAppContext context;
    return context;
}

QString GetHelpFilePath()
{
    // This uses the in-memory current language, not the one stored in the configuration.
    return GetHelpFilePath(CAppContext::Instance().CurrentLanguage());
}

QLocale LocaleForLanguage(const QString &language)
{
    struct Entry
    {
        const char *name;
        QLocale::Language language;
        QLocale::Territory territory;
    };
    static const Entry kLocales[] = {
        {"CaFrench", QLocale::French, QLocale::Canada},
        {"Dutch", QLocale::Dutch, QLocale::Netherlands},
        {"English", QLocale::English, QLocale::UnitedStates},
        {"French", QLocale::French, QLocale::France},
        {"German", QLocale::German, QLocale::Germany},
        {"Italian", QLocale::Italian, QLocale::Italy},
        {"LaPortuguese", QLocale::Portuguese, QLocale::Brazil},
        {"LaSpanish", QLocale::Spanish, QLocale::Spain},
        {"Polish", QLocale::Polish, QLocale::Poland},
        {"Portuguese", QLocale::Portuguese, QLocale::Portugal},
        {"Russian", QLocale::Russian, QLocale::Russia},
        {"Spanish", QLocale::Spanish, QLocale::Spain},
        // "Chinese" has no locale of its own: the user's default applies.
    };
    // The match is exact and case-sensitive. Any name not in the table, including "Chinese" and an
    // empty name, falls through to the system locale.
    for (const Entry &entry : kLocales)
        if (language == QLatin1String(entry.name))
            return QLocale(entry.language, entry.territory);
    return QLocale::system();
}

QString DecimalSeparatorForLanguage(const QString &language)
{
    // For example, "German" gives "," and "English" gives "."; the "." fallback guards against an
    // empty result.
    const QString separator = LocaleForLanguage(language).decimalPoint();
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}
