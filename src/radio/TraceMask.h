#pragma once
// The radio's password in a trace of the frames. It travels in the answer to
// the identify's read of the password, in the answer to the read of the
// settings block's first chunk and in the request that writes that chunk. A
// trace that is kept, or handed to anyone with a bug report, shows those
// bytes as "**": the frame keeps its length, its form, command, length and
// address bytes and its checksum, so it still reads as the frame it was.
//
//   <  50 FF 80 00 08 01 00 09 34 37 31 31 EA   as it came
//   <  50 FF 80 00 08 01 00 09 ** ** ** ** EA   as it is kept

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace TraceMask {

// The positions in `bytes` that carry a byte of the password. A request
// (sent) starts with its form byte; an answer (received) with the
// acknowledge, then perhaps stray bytes, then the frame, perhaps cut short.
QList<int> PasswordPositions(QByteArrayView bytes, bool sent);

// "FF 17 00 24 01 00 00 ... ** ** ** ** ...": the bytes as RadioFrame::Hex
// shows them, with the password's bytes as "**".
QString MaskedHex(QByteArrayView bytes, bool sent);

// A line of a trace (CRadioLink::TraceLine) with the password's bytes masked;
// any other text is given back as it is.
QString MaskLine(const QString &line);

} // namespace TraceMask
