#pragma once
// What a write sent, and the check that the radio now holds it.
//
// A write records every range it stored in the radio's memory, with the bytes
// as they went out; after the write the same ranges are read back and compared.
// Three kinds of range are recorded:
//   - the settings block at 0x10000 (386, 398 or 410 bytes: the settings
//     record, the channel records and the code words, with the bytes the
//     image does not own sent back as the radio had them);
//   - the frequency records at 0x10800 + 6 j, which go out with the
//     write-frequency-record request and are kept by the radio at that address;
//   - the frequency count, which the set-frequency-count request leaves in the
//     limit record: byte 6 (0x10A92) holds the count, bit 5 of byte 7 the
//     programming-mode flag; only those bits are compared.
// Not recorded: the R16 correction bytes (0x10A99, 0x20466, the table at
// 0x10C9C) and the compander marker (0x10C8E). Each is followed by a control
// request after which what the radio keeps there is the radio's own business,
// so reading them back proves nothing about the dealer's settings and could
// fail a healthy radio.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

struct WrittenRange
{
    quint32 address = 0;
    QByteArray bytes;
    // The bits compared, one byte per byte of `bytes`; empty: every bit.
    QByteArray mask;
};
using WrittenRanges = std::vector<WrittenRange>;

// The first byte that did not read back as written.
struct VerifyMismatch
{
    quint32 address = 0;
    quint8 written = 0;
    quint8 readBack = 0;
    // The record the byte belongs to, as the write names it ("channel record
    // 3 (channel 4)", "frequency record 0 (frequency 1)", "settings record").
    QString record;
};

namespace WriteVerify {

// The first byte of `range` whose compared bits differ in `readBack` (which
// holds at least as many bytes), or nothing.
std::optional<VerifyMismatch> FirstMismatch(const WrittenRange &range, const QByteArray &readBack);

// The record of the written memory that holds this radio address.
QString RecordAt(quint32 address);

// "Verify failed: channel record 3 (channel 4) at radio address 0x1005A reads
// back 0x00; 0x41 was written."
QString MismatchText(const VerifyMismatch &mismatch);

// The total number of bytes the ranges hold.
int TotalBytes(const WrittenRanges &ranges);

} // namespace WriteVerify
