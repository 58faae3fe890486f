#include "radio/TraceMask.h"
#include "radio/RadioFrame.h"
#include "radio/RadioMemoryMap.h"

#include <QRegularExpression>

#include <optional>

namespace TraceMask {

namespace {

// A long frame from `form` on: its address, and where its data start and end
// (within what was traced), when it carries an address.
struct AddressedData
{
    quint32 address = 0;
    int begin = 0;
    int end = 0;
};

std::optional<AddressedData> DataOfLongFrame(QByteArrayView bytes, int form, bool sent)
{
    // form, command, length high, length low, three address bytes, data..., checksum
    if (bytes.size() < form + 7 || quint8(bytes[form]) != RadioFrame::kLongForm)
        return std::nullopt;
    const quint8 command = quint8(bytes[form + 1]);
    const bool addressed = sent ? command == RadioFrame::kWriteMemoryCommand : RadioFrame::CarriesAddress(command);
    if (!addressed)
        return std::nullopt;
    const int length = quint8(bytes[form + 2]) << 8 | quint8(bytes[form + 3]);
    AddressedData data;
    data.address = quint32(quint8(bytes[form + 4])) << 16 | quint32(quint8(bytes[form + 5])) << 8
                   | quint8(bytes[form + 6]);
    data.begin = form + 7;
    // The length counts the address, the data and the checksum.
    data.end = int(qMin<qsizetype>(bytes.size(), qsizetype(data.begin) + qMax(0, length - 4)));
    return data;
}

} // namespace

QList<int> PasswordPositions(QByteArrayView bytes, bool sent)
{
    int form = 0;
    if (!sent) {
        // The parser's way: after the acknowledge, the first byte from 0xF0
        // up begins the frame.
        form = 1;
        while (form < bytes.size() && quint8(bytes[form]) < RadioFrame::kShortFormBase)
            ++form;
    }
    QList<int> positions;
    const std::optional<AddressedData> data = DataOfLongFrame(bytes, form, sent);
    if (!data)
        return positions;
    const quint32 first = RadioMemoryMap::kPassword;
    const quint32 last = first + RadioMemoryMap::kPasswordSize;
    for (int i = data->begin; i < data->end; ++i) {
        const quint32 address = data->address + quint32(i - data->begin);
        if (address >= first && address < last)
            positions << i;
    }
    return positions;
}

QString MaskedHex(QByteArrayView bytes, bool sent)
{
    QString hex = RadioFrame::Hex(bytes);
    // Each byte is two characters and a blank.
    for (int position : PasswordPositions(bytes, sent))
        hex.replace(position * 3, 2, QStringLiteral("**"));
    return hex;
}

QString MaskLine(const QString &line)
{
    // "<time>  +<ms> ms  >  FF 17 ...  (failure)"
    static const QRegularExpression frame(QStringLiteral("^(.* ms  )([<>])(  )([0-9A-Fa-f]{2}(?: [0-9A-Fa-f]{2})*)(.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = frame.match(line);
    if (!match.hasMatch())
        return line;
    const QByteArray bytes = QByteArray::fromHex(match.captured(4).toLatin1());
    const bool sent = match.captured(2) == QLatin1String(">");
    return match.captured(1) + match.captured(2) + match.captured(3) + MaskedHex(bytes, sent) + match.captured(5);
}

} // namespace TraceMask
