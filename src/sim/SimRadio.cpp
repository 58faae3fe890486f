/*
 * Models the radio's memory and its answers to request frames. DefaultMemory builds a memory with
 * settings and channel records, frequency records, a limit record and a header, and
 * MemoryFromImage lays a VirtualCP image over that default, packing the limit and frequency
 * records bit by bit and the settings block through RadioMemoryMap. Serve checks a request's
 * checksum, decodes it by form and command, reads memory or stores through Store (where the write
 * faults act) and returns the answer bytes, with the acknowledge byte in front, plus a kind,
 * address, count and summary for the log. Requests it does not recognise, and those with a bad
 * checksum, get an empty answer.
 */
#include "sim/SimRadio.h"

#include "codeplug/CodeNumbers.h"
#include "codeplug/VirtualCP.h"
#include "radio/RadioFrame.h"
#include "radio/RadioMemoryMap.h"

#include <array>

namespace {

using namespace SimRadioMap;

// Written at kSynthBase, and its low byte is subtracted from the divider in FrequencyRecord.
constexpr quint16 kSynthBaseValue = 400;
constexpr int kDefaultChannels = 16;
constexpr int kDefaultFrequencies = 16;
// Default frequency slots run from this value in steps of kFrequencyStep: slot 0 at 462562500,
// slot 1 at 462587500.
constexpr quint32 kFirstFrequency = 462562500;
constexpr quint32 kFrequencyStep = 25000;

// Most significant byte first, e.g. 400000000 (0x17D78400) gives 17 D7 84 00.
QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, 0);
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

QString HexAddress(quint32 address)
{
    // Uppercase hex padded to six digits, e.g. 0x10E18 shows as 0x010E18.
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

quint32 Address(const QByteArray &bytes, int at)
{
    // Three bytes big-endian starting at at.
    return quint32(quint8(bytes[at])) << 16 | quint32(quint8(bytes[at + 1])) << 8 | quint8(bytes[at + 2]);
}

QByteArray Acknowledged(const QByteArray &frame)
{
    // Puts the acknowledge byte before a response frame; Serve's answer lambda sets frameStart to
    // 1 to match.
    return QByteArray(1, char(RadioFrame::kAcknowledge)) + frame;
}

} // namespace

CSimRadio::CSimRadio()
    : m_memory(DefaultMemory())
{
}

QByteArray CSimRadio::FrequencyRecord(quint32 hertz, int power, int compander, int bandwidth)
{
    // hertz splits into a whole count n of 1050000 and a remainder: 462562500 gives n 440 and
    // remainder 562500, so divider is (440 - 144) & 0x7F = 40 and the remainder's bits from 16 up
    // give high 8.
    const quint32 n = hertz / 1050000;
    const quint32 fraction = hertz - n * 1050000;
    const int reference = 7;
    const int divider = int((n - (kSynthBaseValue & 0xFF)) & 0x7F);
    const quint32 high = fraction >> 16;
    QByteArray record(kFrequencyRecordSize, 0);
    // Same layout as RadioFrequencyRecord writes from an image, with the reference fixed at 7 and
    // the field at bits 5-3 of byte 2 fixed at 4.
    record[0] = char(reference << 3 | divider >> 4);
    record[1] = char((divider << 4 & 0xF0) | (power & 3) << 2 | (compander & 3));
    record[2] = char((bandwidth & 3) << 6 | 4 << 3 | (high >> 8 & 7));
    record[3] = char(high & 0xFF);
    record[4] = char(fraction >> 8 & 0xFF);
    record[5] = char(fraction & 0xFF);
    return record;
}

CSimMemory CSimRadio::DefaultMemory()
{
    CSimMemory memory;

    // Settings record and channel records; the rest of the block is zero.
    QByteArray block(kSettingsBlockSize, 0);
    block[6] = char(kDefaultChannels); // numberChannels
    block[7] = 5;                      // backlight time-out
    block[13] = char(0x21);            // button table
    block[14] = char(0x43);
    block[21] = char(0xFF);            // scan list: the first 16 channels
    block[22] = char(0xFF);
    block.replace(24, 4, "TARN");      // power-up text, zero-padded
    // Each channel record gets receive and transmit slot i, a name "Chan 01" to "Chan 16" at
    // offset 5 and, at offset 13, a checksum: 0x5A plus bytes 0-12, low 8 bits kept.
    for (int i = 0; i < kDefaultChannels; ++i) {
        const int at = kChannelRecordsOffset + kChannelRecordSize * i;
        block[at + 0] = char(i); // receive frequency
        block[at + 2] = char(i); // transmit frequency
        block[at + 4] = char(0x80 | 0x01); // wide transmit, wide receive
        const QByteArray name = QByteArray("Chan ") + QByteArray::number(i + 1).rightJustified(2, '0');
        block.replace(at + 5, name.size(), name);
        int sum = 0x5A;
        for (int k = 0; k < 13; ++k)
            sum += quint8(block[at + k]);
        block[at + 13] = char(sum & 0xFF);
    }
    memory.Write(kSettingsBlock, block);

    // One frequency record per default slot, at power 2, compander 0 and bandwidth 1.
    for (int j = 0; j < kDefaultFrequencies; ++j)
        memory.Write(kFrequencyRecords + quint32(kFrequencyRecordSize * j),
                     FrequencyRecord(kFirstFrequency + kFrequencyStep * quint32(j), 2, 0, 1));

    // Start and end frequencies, four bytes each, big-endian.
    memory.Write(kStartEndFrequency, BigEndian32(400000000) + BigEndian32(470000000));

    QByteArray limits(kLimitRecordSize, 0);
    limits[4] = char(kDefaultChannels);    // maxChannels
    limits[5] = char(CodeNumbers::kOffersCustomisedPLAbove);                 // the largest code number, older firmware
    limits[6] = char(kDefaultFrequencies); // valid frequencies
    limits[7] = char(0x10 | 0x03);         // two preset buttons, channel disabling, talk-around scan
    limits[8] = 5;                         // call tones
    limits[18] = char(CodeNumbers::kLastCustomDPL);               // the largest code number, newer firmware
    memory.Write(kLimitRecord, limits);

    memory.Write(kCloneCompatibility, QByteArray(1, 1));
    memory.Write(kCompanderMarker, "/");
    memory.Fill(kFixedTable, kFixedTableSize, 0);
    memory.Write(kSynthBase, QByteArray(1, char(kSynthBaseValue >> 8)) + QByteArray(1, char(kSynthBaseValue & 0xFF)));

    QByteArray header(kHeaderSize, 0);
    // The default serial fills the first 10 header bytes, where BringRadio writes a line radio's
    // serial and RadioOnCable reads it.
    header.replace(0, 10, "123ABC4567");
    memory.Write(kHeader, header);
    WriteModel(memory, kDefaultModel);
    WriteCodeplug(memory, kDefaultCodeplugPhase, kDefaultCodeplugVersion);
    return memory;
}

namespace {

// Where each firmware keeps the largest code number: the newer ones ("R"
// with a version above 1 or version 1 from revision 7, "D" from version 7)
// in limit record byte 18, with byte 5 saying 122 for the programs that only
// know the old place; the older ones in bits 6-0 of byte 5, byte 18 unused.
bool KeepsMaxCodeInByte18(quint8 phase, quint8 version, quint8 revision)
{
    // Versions and revisions compare as single characters: phase 'R', version '1', revision '7'
    // gives true, revision '6' false.
    if (phase == 'R')
        return version > '1' || (version == '1' && revision >= '7');
    return phase == 'D' && version >= '7';
}

quint8 Flag(const VirtualCP &image, VirtualCP::Flag field, int bit)
{
    // The bit at position bit when the flag is set, else zero.
    return image.Get(field) ? quint8(1u << bit) : quint8(0);
}

// The limit record as the radio keeps it.
QByteArray LimitRecord(const VirtualCP &image)
{
    using VC = VirtualCP;
    QByteArray record(kLimitRecordSize, 0);
    // Each field is masked to its width in the record: channels to 5 bits, preset buttons to 2,
    // call tones to 3.
    record[4] = char(image.Get(VC::kMaxChannels) & 0x1F);
    const quint32 maxCodes = image.Get(VC::kMaxCodes);
    if (KeepsMaxCodeInByte18(image.Get(VC::kFirmwarePhase), image.Character(VC::kFirmwareVersion),
                             image.Character(VC::kFirmwareRevision))) {
        // Newer firmware: byte 5 holds the code number capped at kOffersCustomisedPLAbove and byte
        // 18 the number capped at 255; older firmware keeps only bits 6-0 in byte 5, so 150
        // becomes 22.
        record[5] = char(qMin<quint32>(maxCodes, CodeNumbers::kOffersCustomisedPLAbove));
        record[18] = char(qMin<quint32>(maxCodes, 0xFF));
    } else {
        record[5] = char(maxCodes & 0x7F);
    }
    record[6] = char(image.Get(VC::kMaxValidFreqs));
    record[7] = char(Flag(image, VC::kProgrammingModeEnabled, 5) | (image.Get(VC::kMaxPresetButtons) & 3) << 3 |
                     Flag(image, VC::kVoiceChipEnable, 2) | Flag(image, VC::kDisableChannelEnable, 1) |
                     Flag(image, VC::kTalkaroundScanEnable, 0));
    record[8] = char(image.Get(VC::kMaxCallTones) & 7);
    // These eight flags fill byte 10 from bit 7 down to bit 0 in the order listed.
    const VC::Flag byte10[] = {VC::kDisableTimeOutTimer,    VC::kModelFlag,           VC::kDisableKeypadBeepFeature,
                               VC::kDisableRogerBeepFeature, VC::kDisableBusyLedMode,  VC::kEnableReverseBurst,
                               VC::kDisableVoxFeature,      VC::kDisableIvoxFeature};
    quint8 features = 0;
    for (int i = 0; i < 8; ++i)
        features |= Flag(image, byte10[i], 7 - i);
    record[10] = char(features);
    record[11] = char(Flag(image, VC::kDisableScrambleFeature, 7) | Flag(image, VC::kDisableBatterySaveFeature, 6) |
                      Flag(image, VC::kFactoryResetDisable, 5) | Flag(image, VC::kDisableScanMode, 4) |
                      Flag(image, VC::kBacklightButtonEnabled, 3) | Flag(image, VC::kPowerCntrlEnabled, 2));
    record[13] = char(Flag(image, VC::kDisableRepeaterFeature, 7) | Flag(image, VC::kCallFeatureDisable, 6) |
                      Flag(image, VC::kMonitorFeatureDisable, 5));
    record[16] = char(Flag(image, VC::kDisableKeypadLockFeature, 3));
    return record;
}

// A frequency slot of the image as the radio keeps the record: R in 4 bits,
// the divider offset in 7, the fraction's high part in 11.
QByteArray RadioFrequencyRecord(const VirtualCP &image, int slot)
{
    using F = VirtualCP::Frequency;
    // Each field is masked to its width in the record, so a value too large loses its high bits
    // instead of spilling into the neighbouring field.
    const quint32 r = image.Get(slot, F::kReferenceDivider) & 0x0F;
    const quint32 n = image.Get(slot, F::kDividerOffset) & 0x7F;
    const quint32 high = image.Get(slot, F::kFractionHigh) & 0x7FF;
    const quint32 low = image.Get(slot, F::kFractionLow) & 0xFFFF;
    QByteArray record(kFrequencyRecordSize, 0);
    record[0] = char(r << 3 | n >> 4);
    record[1] = char((n & 0x0F) << 4 | (image.Get(slot, F::kPowerLevel) & 3) << 2 |
                     (image.Get(slot, F::kCompanderLleMode) & 3));
    // kByte5 fills the three bits that FrequencyRecord sets to 4.
    record[2] = char((image.Get(slot, F::kBandwidth) & 3) << 6 | (image.Get(slot, F::kByte5) & 7) << 3 | high >> 8);
    record[3] = char(high & 0xFF);
    record[4] = char(low >> 8);
    record[5] = char(low & 0xFF);
    return record;
}

} // namespace

CSimMemory CSimRadio::MemoryFromImage(const VirtualCP &image)
{
    using VC = VirtualCP;
    // Starts from DefaultMemory so that regions the image does not cover keep the default
    // contents; the header alone is rebuilt from zero.
    CSimMemory memory = DefaultMemory();

    QByteArray header(kHeaderSize, 0);
    // Header layout: the serial from byte 0, three model characters at 10, five model digits at
    // 13, codeplug phase, version and development version at 18-20.
    header.replace(0, VC::kSerial.width, image.Get(VC::kSerial));
    for (int i = 0; i < VC::kModelCharacterCount; ++i)
        header[10 + i] = char(image.ModelCharacter(i));
    for (int i = 0; i < VC::kModelDigitCount; ++i)
        header[13 + i] = char(image.ModelDigit(i));
    header[18] = char(image.Get(VC::kCodeplugPhase));
    header[19] = char(image.Get(VC::kCodeplugVersion));
    header[20] = char(image.Get(VC::kCodeplugDevVersion));
    memory.Write(kHeader, header);

    const quint32 synth = image.Get(VC::kSynthBaseIntPart);
    memory.Write(kSynthBase, QByteArray(1, char(synth >> 8 & 0xFF)) + QByteArray(1, char(synth & 0xFF)));
    memory.Write(kLimitRecord, LimitRecord(image));
    memory.Write(kCloneCompatibility, QByteArray(1, char(image.Get(VC::kSerialCloneCompatibility))));
    memory.Write(kStartEndFrequency, BigEndian32(image.Get(VC::kStartFreq)) + BigEndian32(image.Get(VC::kEndFreq)));

    // The settings block: the radio keeps its records the way the program
    // packs them for a write, over the radio's own bytes.
    QByteArray block = memory.Read(kSettingsBlock, kSettingsBlockSize);
    // The block is moved into the std::array that PackSettingsBlock takes, and back; bytes it does
    // not pack keep the values they had.
    std::array<quint8, kSettingsBlockSize> bytes{};
    std::copy(block.begin(), block.end(), bytes.begin());
    RadioMemoryMap::PackSettingsBlock(image, bytes);
    memory.Write(kSettingsBlock, QByteArray(reinterpret_cast<const char *>(bytes.data()), kSettingsBlockSize));

    // Only the first kMaxValidFreqs slots are written, never more than the image holds; later
    // records keep the default ones.
    const int frequencies = qMin<int>(image.Get(VC::kMaxValidFreqs), VC::kFrequencyCount);
    for (int j = 0; j < frequencies; ++j)
        memory.Write(kFrequencyRecords + quint32(kFrequencyRecordSize * j), RadioFrequencyRecord(image, j));
    return memory;
}

void CSimRadio::LoadImage(const VirtualCP &image)
{
    // The whole memory is replaced; the firmware characters change only when none of the three is
    // zero, otherwise the earlier firmware stays.
    m_memory = MemoryFromImage(image);
    const QByteArray firmware = QByteArray(1, char(image.Get(VirtualCP::kFirmwarePhase))) +
                                char(image.Character(VirtualCP::kFirmwareVersion)) +
                                char(image.Character(VirtualCP::kFirmwareRevision));
    if (!firmware.contains('\0'))
        m_firmware = firmware;
}

bool CSimRadio::SetFirmware(const QByteArray &characters)
{
    // Exactly three characters, the form LoadImage sets and the version answer sends.
    if (characters.size() != 3)
        return false;
    m_firmware = characters;
    return true;
}

bool CSimRadio::WriteModel(CSimMemory &memory, const QByteArray &model)
{
    // A model is three characters then five decimal digits; the digits are stored as values 0-9,
    // not characters, so "ABC12345" stores ABC and bytes 1, 2, 3, 4, 5, and anything else is
    // refused with memory unchanged.
    if (model.size() != 8)
        return false;
    for (int i = 3; i < 8; ++i)
        if (model[i] < '0' || model[i] > '9')
            return false;
    memory.Write(kModelCharacters, model.left(3));
    QByteArray digits(5, 0);
    for (int i = 0; i < 5; ++i)
        digits[i] = char(model[3 + i] - '0');
    memory.Write(kModelDigits, digits);
    return true;
}

void CSimRadio::WriteCodeplug(CSimMemory &memory, quint8 phase, quint8 version)
{
    memory.Write(kCodeplugPhase, QByteArray(1, char(phase)));
    memory.Write(kCodeplugVersion, QByteArray(1, char(version)));
}

bool CSimRadio::SetModel(const QByteArray &model)
{
    return WriteModel(m_memory, model);
}

QByteArray CSimRadio::Model() const
{
    QByteArray model = m_memory.Read(kModelCharacters, 3);
    // The reverse of WriteModel; a digit byte outside 0-9 shows as '?'.
    for (char digit : m_memory.Read(kModelDigits, 5))
        model += digit >= 0 && digit <= 9 ? char('0' + digit) : '?';
    return model;
}

void CSimRadio::SetCodeplug(quint8 phase, quint8 version)
{
    WriteCodeplug(m_memory, phase, version);
}

bool CSimRadio::SetPassword(const QByteArray &password)
{
    // Stored zero-padded to kPasswordSize and read back up to the first zero byte, so a password
    // holding a zero byte, or one that is too long, is refused.
    if (password.size() > kPasswordSize || password.contains('\0'))
        return false;
    m_memory.Write(kPassword, password.leftJustified(kPasswordSize, '\0'));
    return true;
}

QByteArray CSimRadio::Password() const
{
    const QByteArray bytes = m_memory.Read(kPassword, kPasswordSize);
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

void CSimRadio::Store(quint32 address, QByteArray bytes, WriteFault fault)
{
    // Drop keeps memory as it is; Refuse, like None, stores the bytes as given, since Serve
    // answers a refused memory write without calling Store.
    if (fault == WriteFault::Drop || bytes.isEmpty())
        return;
    if (fault == WriteFault::Flip)
        bytes[0] = char(~quint8(bytes[0]));
    m_memory.Write(address, bytes);
}

CSimRadio::Served CSimRadio::Serve(const QByteArray &request, WriteFault fault)
{
    Served served;
    // Fewer than three bytes cannot hold the first byte, a command and a checksum.
    if (request.size() < 3) {
        served.summary = QStringLiteral("unknown request, not answered");
        return served;
    }
    served.command = quint8(request[1]);
    // The checksum covers every byte but the last and must equal the last.
    if (RadioFrame::Checksum(QByteArrayView(request).first(request.size() - 1)) != quint8(request.back())) {
        served.kind = SimRequestKind::BadChecksum;
        served.summary = QStringLiteral("checksum mismatch, not answered");
        return served;
    }
    // Fills kind, answer and summary for an answer that carries a frame; frameStart 1 is where
    // Complete's checksum and stray-byte faults act.
    const auto answer = [&served](SimRequestKind kind, const QByteArray &frame, const QString &summary) {
        served.kind = kind;
        served.answer = Acknowledged(frame);
        served.frameStart = 1;
        served.summary = summary;
        return served;
    };

    if (quint8(request[0]) == RadioFrame::kLongForm) {
        // The frame reader hands over whole frames: 4 + length bytes.
        const QByteArray body = request.mid(4, request.size() - 5);
        // A body of the wrong size breaks out of the switch, and the request ends up as unknown
        // with no answer.
        switch (served.command) {
        case RadioFrame::kResetCommand:
            if (!body.isEmpty())
                break;
            // A reset is answered with the acknowledge byte alone, frameStart left at 0.
            served.kind = SimRequestKind::Reset;
            served.answer = QByteArray(1, char(RadioFrame::kAcknowledge));
            served.summary = QStringLiteral("reset");
            return served;
        case RadioFrame::kReadMemoryCommand: {
            if (body.size() != 4)
                break;
            // The body is a count byte then a three-byte address: 20 01 0E 18 reads 32 bytes at
            // 0x010E18.
            served.count = quint8(body[0]);
            served.address = Address(body, 1);
            return answer(SimRequestKind::ReadMemory,
                          RadioFrame::LongWithAddress(RadioFrame::kReadMemoryAnswer, served.address,
                                                      m_memory.Read(served.address, served.count)),
                          QStringLiteral("read memory %1 at %2").arg(served.count).arg(HexAddress(served.address)));
        }
        case RadioFrame::kWriteMemoryCommand: {
            if (body.size() < 4)
                break;
            // The body is a three-byte address then the data, so count is the body size less 3;
            // the shortest body, 4 bytes, stores one byte.
            served.address = Address(body, 0);
            served.count = int(body.size() - 3);
            QString summary = QStringLiteral("write memory %1 at %2").arg(served.count).arg(HexAddress(served.address));
            // A refused write stores nothing and answers with the refused code in place of the
            // write answer.
            if (fault == WriteFault::Refuse)
                return answer(SimRequestKind::WriteMemory,
                              RadioFrame::LongWithAddress(RadioFrame::kWriteRefusedAnswer, served.address, {}),
                              summary + QStringLiteral(", refused"));
            Store(served.address, body.mid(3), fault);
            return answer(SimRequestKind::WriteMemory,
                          RadioFrame::LongWithAddress(RadioFrame::kWriteMemoryAnswer, served.address, {}), summary);
        }
        case RadioFrame::kControlCommand:
            if (body.size() != 4)
                break;
            // Answered in short form with the body's first byte; the summary shows its first
            // three.
            return answer(SimRequestKind::Control, RadioFrame::Short(RadioFrame::kControlCommand, body.left(1)),
                          QStringLiteral("control %1").arg(RadioFrame::Hex(body.left(3))));
        case RadioFrame::kFrequencyCommand: {
            if (body.size() != 8 || quint8(body[0]) != RadioFrame::kWriteFrequencyRecordParameter)
                break;
            // The body is the parameter byte, the slot index and six record bytes; the slot sets
            // the address, e.g. slot 2 at kFrequencyRecords + 2 × kFrequencyRecordSize.
            served.count = quint8(body[1]);
            served.address = kFrequencyRecords + quint32(kFrequencyRecordSize * served.count);
            Store(served.address, body.mid(2), fault);
            return answer(SimRequestKind::WriteFrequencyRecord,
                          RadioFrame::Short(RadioFrame::kFrequencyCommand, body.mid(1, 1)),
                          QStringLiteral("write frequency record %1: %2")
                              .arg(served.count)
                              .arg(RadioFrame::Hex(body.mid(2))));
        }
        default:
            break;
        }
    } else {
        // Short-form data lies between the command byte and the checksum.
        const QByteArray data = request.mid(2, request.size() - 3);
        const quint8 which = data.isEmpty() ? 0 : quint8(data[0]);
        if (served.command == RadioFrame::kSessionStartCommand && data.size() == 1 &&
            which == RadioFrame::kSessionStartParameter)
            return answer(SimRequestKind::SessionStart,
                          RadioFrame::Short(RadioFrame::kSessionStartCommand, QByteArray::fromHex("1601")),
                          QStringLiteral("session start"));
        // The version answer repeats the query byte, followed by the three firmware characters.
        if (served.command == RadioFrame::kQueryCommand && data.size() == 1 && which == RadioFrame::kVersionQuery)
            return answer(SimRequestKind::ReadVersion,
                          RadioFrame::Short(RadioFrame::kQueryCommand, data + m_firmware),
                          QStringLiteral("read version: %1").arg(QString::fromLatin1(m_firmware)));
        // The status answer is the query byte, a zero byte, then the status value.
        if (served.command == RadioFrame::kQueryCommand && data.size() == 1 && which == RadioFrame::kStatusQuery)
            return answer(SimRequestKind::ReadStatus,
                          RadioFrame::Short(RadioFrame::kQueryCommand, data + QByteArray(1, 0) +
                                                                           QByteArray(1, char(m_status))),
                          QStringLiteral("read status: %1").arg(m_status));
        if (served.command == RadioFrame::kFrequencyCommand && data.size() == 3 &&
            which == RadioFrame::kSetFrequencyCountParameter) {
            // Stores the count and sets or clears bit 5 of the programming-mode byte from the
            // flag, e.g. mode 0x01 with a nonzero flag becomes 0x21.
            served.count = quint8(data[1]);
            const quint8 flag = quint8(data[2]);
            m_memory.Write(kFrequencyCount, data.mid(1, 1));
            const quint8 mode = m_memory.At(kProgrammingModeByte);
            m_memory.Write(kProgrammingModeByte,
                           QByteArray(1, char(flag ? (mode | 0x20) : (mode & ~0x20))));
            return answer(SimRequestKind::SetFrequencyCount,
                          RadioFrame::Short(RadioFrame::kFrequencyCommand, data.mid(1, 1)),
                          QStringLiteral("set frequency count %1, flag %2").arg(served.count).arg(flag));
        }
    }
    served.kind = SimRequestKind::Unknown;
    served.summary = QStringLiteral("unknown request, not answered");
    return served;
}
