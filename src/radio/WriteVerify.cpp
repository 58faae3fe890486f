/*
 * Checks a write by comparing each recorded range with what the radio reads back, and names the
 * record that a differing address falls in. FirstMismatch walks one range byte by byte under its
 * mask. For the first byte that differs, RecordAt finds the record, and MismatchText turns the
 * result into the message shown.
 */
#include "radio/WriteVerify.h"

#include "radio/RadioMemoryMap.h"

namespace WriteVerify {

namespace {

using namespace RadioMemoryMap;

QString Hex(quint32 value, int digits)
{
    // Upper-case hex padded to `digits`: Hex(0x1005A, 5) gives "0x1005A", and Hex(0x4, 2) gives
    // "0x04".
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// Inside the settings block, by offset.
QString SettingsBlockRecord(int offset)
{
    if (offset < Settings::kSize)
        return QStringLiteral("settings record");
    // One past the last byte of the last channel record.
    const int channels = ChannelRecord::kFirst + ChannelRecord::kSize * VirtualCP::kChannelCount;
    if (offset >= ChannelRecord::kFirst && offset < channels) {
        // The record index counts from 0 and the channel number from 1.
        const int i = (offset - ChannelRecord::kFirst) / ChannelRecord::kSize;
        return QStringLiteral("channel record %1 (channel %2)").arg(i).arg(i + 1);
    }
    if (offset >= kPLWords && offset < kDPLWords)
        return QStringLiteral("PL code words");
    if (offset >= kDPLWords && offset < kDPLWords + 12)
        return QStringLiteral("DPL code words");
    return QStringLiteral("settings block byte %1").arg(offset);
}

} // namespace

std::optional<VerifyMismatch> FirstMismatch(const WrittenRange &range, const QByteArray &readBack)
{
    for (int k = 0; k < range.bytes.size(); ++k) {
        // An empty mask compares every bit. Otherwise `mask` must be at least as long as `bytes`,
        // since it is indexed by the same k.
        const quint8 mask = range.mask.isEmpty() ? 0xFF : quint8(range.mask[k]);
        const quint8 written = quint8(range.bytes[k]);
        // A byte missing from the read-back is taken as the complement of the written one, so it
        // differs under any non-zero mask and is reported. Under a zero mask nothing is compared.
        const quint8 read = k < readBack.size() ? quint8(readBack[k]) : quint8(~written);
        if ((written & mask) != (read & mask)) {
            const quint32 address = range.address + quint32(k);
            return VerifyMismatch{address, written, read, RecordAt(address)};
        }
    }
    return std::nullopt;
}

QString RecordAt(quint32 address)
{
    if (address >= kSettingsBlock && address < kSettingsBlock + quint32(kSettingsBlockReadSize))
        return SettingsBlockRecord(int(address - kSettingsBlock));
    const quint32 frequencies = kFrequencyRecords + quint32(FrequencyRecord::kSize * VirtualCP::kFrequencyCount);
    if (address >= kFrequencyRecords && address < frequencies) {
        const int j = int(address - kFrequencyRecords) / FrequencyRecord::kSize;
        return QStringLiteral("frequency record %1 (frequency %2)").arg(j).arg(j + 1);
    }
    if (address == kValidFrequencies)
        return QStringLiteral("frequency count");
    if (address == kValidFrequencies + 1)
        return QStringLiteral("programming-mode flag");
    // Any address outside the settings block, the frequency records and the two limit-record
    // bytes.
    return QStringLiteral("radio memory");
}

QString MismatchText(const VerifyMismatch &mismatch)
{
    return QStringLiteral("Verify failed: %1 at radio address %2 reads back %3; %4 was written.")
        .arg(mismatch.record, Hex(mismatch.address, 5), Hex(mismatch.readBack, 2), Hex(mismatch.written, 2));
}

int TotalBytes(const WrittenRanges &ranges)
{
    int total = 0;
    // Masks do not change the count: a 6-byte range counts 6 even when only some of its bits are
    // compared.
    for (const WrittenRange &range : ranges)
        total += int(range.bytes.size());
    return total;
}

} // namespace WriteVerify
