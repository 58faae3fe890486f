#include "model/CustomCodes.h"

namespace CustomCodes {

namespace {

QChar SeparatorChar(const QString &separator)
{
    return separator.isEmpty() ? QChar(u'.') : separator.back();
}

bool IsDigit(QChar ch, char16_t highest)
{
    return ch.unicode() >= u'0' && ch.unicode() <= highest;
}

// The number that a text of digits and nothing else spells; nothing when it
// holds another character or grows past anything a code could be (a long
// pasted run of digits must not overflow).
std::optional<qint64> Whole(QStringView digits, int base)
{
    qint64 value = 0;
    for (QChar ch : digits) {
        if (!IsDigit(ch, base == 8 ? u'7' : u'9'))
            return std::nullopt;
        value = value * base + (ch.unicode() - u'0');
        if (value > (qint64(1) << 40))
            return std::nullopt;
    }
    return value;
}

} // namespace

QString AttributeName(int code)
{
    return QStringLiteral("PLcode%1").arg(code);
}

QString ToneText(qint64 tenths, const QString &separator)
{
    // Written as the figures are, not through a double: 1318 is 131.8 exactly.
    const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = tenths < 0 ? -tenths : tenths;
    return sign + QString::number(magnitude / 10) + separator + QString::number(magnitude % 10);
}

std::optional<qint64> ToneFromText(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(SeparatorChar(separator));
    const QStringView whole = at < 0 ? QStringView(text) : QStringView(text).left(at);
    const QStringView fraction = at < 0 ? QStringView() : QStringView(text).mid(at + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    const std::optional<qint64> hertz = Whole(whole, 10);
    const std::optional<qint64> decimals = Whole(fraction, 10);
    if (!hertz || !decimals)
        return std::nullopt;
    // Tenths from the first decimal; later ones are cut off (toward zero).
    const qint64 tenth = fraction.isEmpty() ? 0 : fraction.front().unicode() - u'0';
    return *hertz * 10 + tenth;
}

QString CutToOneDecimal(const QString &text, const QString &separator)
{
    const qsizetype at = text.indexOf(SeparatorChar(separator));
    return at >= 0 && text.size() > at + 2 ? text.left(at + 2) : text;
}

QString DplText(qint64 value)
{
    return QStringLiteral("%1").arg(value, 3, 8, QLatin1Char('0'));
}

std::optional<qint64> DplFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return Whole(text, 8);
}

} // namespace CustomCodes
