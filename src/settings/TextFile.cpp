#include "settings/TextFile.h"
#include "settings/TarnCPSException.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

namespace {

constexpr char16_t kScrambleUnit = 0x009B;
constexpr unsigned char kScrambleByte = 0x9B;
// The text is taken in blocks: 1023 units after the byte-order mark, 1023
// bytes in the 8-bit form. A zero unit or byte ends the text of its block.
constexpr qint64 kWideBlockBytes = 2046;
constexpr qint64 kNarrowBlockBytes = 1023;

bool LooksPlain(const QString &text)
{
    return text.startsWith(QLatin1String("Option Explicit"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive);
}

// All bytes of the device, and one more when it holds more than a text file
// may: enough to refuse it without reading on.
QByteArray ReadAll(QIODevice &device, const QString &path)
{
    auto *fileDevice = qobject_cast<QFileDevice *>(&device);
    const auto failed = [&] {
        if (fileDevice && fileDevice->error() != QFileDevice::NoError)
            TARN_RAISE(131, QStringLiteral("reading %1 failed: %2").arg(path, device.errorString()), "LoadTextFile");
    };
    // Read in place, in blocks as large as the file says it is (a file that
    // grows meanwhile, or a device without a size, takes more blocks).
    QByteArray bytes;
    const qint64 limit = kMaxTextFileBytes + 1;
    const qint64 block = qBound<qint64>(4096, device.isSequential() ? 0 : device.size() + 1, limit);
    for (;;) {
        const qint64 before = bytes.size();
        const qint64 wanted = qMin(block, limit - before);
        bytes.resize(before + wanted);
        const qint64 got = device.read(bytes.data() + before, wanted);
        failed();
        bytes.truncate(before + qMax<qint64>(got, 0));
        if (got <= 0)
            return bytes;
        if (bytes.size() > kMaxTextFileBytes)
            TARN_RAISE(131,
                       QStringLiteral("%1 is too large to be a profile or installation file (more than %2 MiB)")
                           .arg(path)
                           .arg(kMaxTextFileBytes / (1024 * 1024)),
                       "LoadTextFile");
    }
}

// The units of one block up to its first zero unit; an odd last byte is the low
// half of a unit whose high half is zero.
QString WideBlockText(const QByteArray &block, bool scrambled)
{
    QString text;
    text.reserve(block.size() / 2 + 1);
    for (qsizetype i = 0; i < block.size(); i += 2) {
        char16_t unit = static_cast<unsigned char>(block[i]);
        if (i + 1 < block.size())
            unit |= static_cast<char16_t>(static_cast<unsigned char>(block[i + 1]) << 8);
        if (scrambled && unit != kScrambleUnit)
            unit ^= kScrambleUnit;
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return text;
}

QByteArray NarrowBlockBytes(QByteArray block, bool scrambled)
{
    if (scrambled)
        for (char &byte : block)
            byte = static_cast<char>(static_cast<unsigned char>(byte) ^ kScrambleByte);
    const qsizetype zero = block.indexOf('\0');
    if (zero >= 0)
        block.truncate(zero);
    return block;
}

} // namespace

bool LoadTextFile(const QString &path, QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ReadText(file, path, text);
    return true;
}

QString DecodeText(const QByteArray &bytes)
{
    QString text;
    const auto block = [&bytes](qsizetype offset, qsizetype size) { return bytes.mid(offset, size); };

    const bool wide = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
                   && static_cast<unsigned char>(bytes[1]) == 0xFE;
    if (wide) {
        const bool scrambled = !LooksPlain(WideBlockText(block(2, kWideBlockBytes), false));
        for (qsizetype offset = 2; offset < bytes.size(); offset += kWideBlockBytes)
            text += WideBlockText(block(offset, kWideBlockBytes), scrambled);
    } else {
        // The 8-bit form is in the system's character set, UTF-8 here; the
        // decoder keeps its state so a character split between blocks survives.
        // A UTF-8 byte-order mark is a character like any other: a file that
        // begins with one does not begin with "<?xml" and is taken as scrambled.
        constexpr auto kKeepMark = QStringDecoder::Flag::ConvertInitialBom;
        QStringDecoder decoder(QStringDecoder::System, kKeepMark);
        const bool scrambled = !LooksPlain(
            QStringDecoder(QStringDecoder::System, kKeepMark)(NarrowBlockBytes(block(0, kNarrowBlockBytes), false)));
        for (qsizetype offset = 0; offset < bytes.size(); offset += kNarrowBlockBytes)
            text += decoder(NarrowBlockBytes(block(offset, kNarrowBlockBytes), scrambled));
    }
    return text;
}

void ReadText(QIODevice &device, const QString &path, QString &text)
{
    text.clear(); // a refused file leaves no text behind
    text = DecodeText(ReadAll(device, path));
}

QByteArray ScrambleText(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes.append('\xFF').append('\xFE');
    for (QChar ch : text) {
        char16_t unit = ch.unicode();
        if (unit != kScrambleUnit)
            unit ^= kScrambleUnit;
        bytes.append(static_cast<char>(unit & 0xFF)).append(static_cast<char>(unit >> 8));
    }
    return bytes;
}
