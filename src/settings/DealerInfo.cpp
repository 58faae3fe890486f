#include "settings/DealerInfo.h"
#include "settings/AppContext.h"
#include "settings/ConfigStore.h"
#include "settings/MessageIds.h"

#include <QStringList>

namespace {

const char *const kValueNames[] = {"DealerInfoLeft", "DealerInfoMiddle", "DealerInfoRight"};

QString Key(const QString &language, const char *valueName)
{
    return QStringLiteral("Language/%1/%2").arg(language, QLatin1String(valueName));
}

// Factory values are read into a buffer of 2048 bytes.
constexpr int kMaxValueUnits = 2048 / 2;

const QString kCrLf = QStringLiteral("\r\n");

bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The longest start of a text whose stored length is within the limit; a CR
// LF pair and a surrogate pair are never split.
QString FitDealerText(const QString &text)
{
    qsizetype length = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units = 1;
        qsizetype cost = 1;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            units = 2;
            cost = 2;
        } else if (IsLineBreak(text[i])) {
            cost = 2;
        } else if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            units = 2;
            cost = 2;
        }
        if (length + cost > kDealerInfoMaxChars)
            break;
        length += cost;
        i += units;
    }
    return text.left(i);
}

} // namespace

QString MultiStringToText(const QStringList &strings)
{
    // Lay the value out as the registry holds it: each string NUL-terminated,
    // then a final NUL.
    QString raw;
    for (const QString &s : strings)
        raw += s + QChar(u'\0');
    raw += QChar(u'\0');
    raw.truncate(kMaxValueUnits);

    QString text;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != QChar(u'\0'))
            text += raw[i];
        else if (i == raw.size() - 1)
            break;
        else
            text += QStringLiteral("\r\n");
    }
    return text;
}

void CopyDealerInfoDefaults()
{
    CopyDealerInfoDefaults(GetCurrentLanguage());
}

void CopyDealerInfoDefaults(const QString &language)
{
    using ConfigStore::Level;
    if (language.isEmpty())
        return;
    if (!ConfigStore::EnsureUserStore())
        return;
    for (const char *name : kValueNames) {
        if (ConfigStore::ReadMultiString(Level::User, Key(language, name)))
            continue; // the dealer's own text stays
        // A text the machine level lacks is copied as an empty text, so that
        // all three exist at the user level after the first start.
        const QStringList factory =
            ConfigStore::ReadMultiString(Level::Machine, Key(language, name)).value_or(QStringList());
        ConfigStore::WriteMultiString(Key(language, name), QStringList{MultiStringToText(factory)});
    }
}

bool ReadDealerInfo(QString &left, QString &right, QString &middle)
{
    using ConfigStore::Level;
    const QString language = CAppContext::Instance().CurrentLanguage();
    if (language.isEmpty())
        return false;
    std::optional<QStringList> l = ConfigStore::ReadMultiString(Level::User, Key(language, "DealerInfoLeft"));
    std::optional<QStringList> r = ConfigStore::ReadMultiString(Level::User, Key(language, "DealerInfoRight"));
    std::optional<QStringList> m = ConfigStore::ReadMultiString(Level::User, Key(language, "DealerInfoMiddle"));
    if (!l || !r || !m)
        return false;
    // The program writes one string per text; a value of several strings
    // written by another tool keeps its line breaks.
    left = l->join(QStringLiteral("\r\n"));
    right = r->join(QStringLiteral("\r\n"));
    middle = m->join(QStringLiteral("\r\n"));
    return true;
}

QString DealerTextToStore(const QString &text)
{
    QString stored;
    stored.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i])) {
            stored += text[i];
            continue;
        }
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        stored += kCrLf;
    }
    return stored;
}

qsizetype DealerTextLength(const QString &text)
{
    return DealerTextToStore(text).size();
}

qsizetype DealerValueBytes(const QStringList &value)
{
    if (value.size() <= 1)
        return 2 * value.value(0).size();
    qsizetype units = 1;
    for (const QString &s : value)
        units += s.size() + 1;
    return 2 * units;
}

DealerInfoForDialog ReadDealerInfoForDialog()
{
    using ConfigStore::Level;
    DealerInfoForDialog result;
    const QString language = CAppContext::Instance().CurrentLanguage();
    if (language.isEmpty()) {
        result.messageId = Msg::LanguageTypeError;
        return result;
    }
    if (!ConfigStore::HasKey(Level::User, QStringLiteral("Language/") + language)) {
        result.messageId = Msg::OpenRegistryFailed;
        return result;
    }
    DealerTexts texts;
    const struct
    {
        const char *name;
        QString *text;
    } fields[] = {{"DealerInfoLeft", &texts.left}, {"DealerInfoRight", &texts.right}, {"DealerInfoMiddle", &texts.middle}};
    // A value too long for the dialog stops it even when an earlier one was
    // missing: the size is looked at before the read of each value.
    bool allRead = true;
    for (const auto &field : fields) {
        const std::optional<QStringList> value = ConfigStore::ReadMultiString(Level::User, Key(language, field.name));
        if (value && DealerValueBytes(*value) > kDealerInfoMaxStoredBytes) {
            result.messageId = Msg::DealerInfoTooLong;
            return result;
        }
        if (!value) {
            allRead = false;
            continue;
        }
        *field.text = FitDealerText(value->join(kCrLf));
    }
    if (!allRead) {
        result.messageId = Msg::LoadDealerInfoFailed;
        return result;
    }
    result.texts = texts;
    return result;
}

int WriteDealerInfo(const DealerTexts &texts)
{
    const QString language = CAppContext::Instance().CurrentLanguage();
    if (language.isEmpty())
        return Msg::LanguageTypeError;
    if (!ConfigStore::EnsureUserStore())
        return Msg::OpenRegistryFailed;
    const struct
    {
        const char *name;
        const QString &text;
    } fields[] = {{"DealerInfoLeft", texts.left}, {"DealerInfoRight", texts.right}, {"DealerInfoMiddle", texts.middle}};
    for (const auto &field : fields) {
        // Never more than the dialog can show again.
        const QString stored = FitDealerText(DealerTextToStore(field.text));
        if (!ConfigStore::WriteMultiString(Key(language, field.name), QStringList{stored}))
            return Msg::WriteRegistryFailed;
    }
    return 0;
}
