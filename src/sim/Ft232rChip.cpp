/*
 * Models an FT232R as the host sees it over USB. Control sends vendor requests to Vendor and
 * standard ones to Standard. BulkOut passes bytes to the attached line, and BulkIn builds IN
 * transfers from bytes the line returned. Each vendor request, bulk OUT and bulk IN first calls
 * Poll, which queues what the line received with the time each byte is due at the chip; with
 * pacing, due times follow the byte time of the current settings. BulkIn cuts due bytes into
 * packets led by status bytes, sending one when it is full or the latency timer has run, and the
 * chip counts packets and purges.
 */
#include "sim/Ft232rChip.h"

#include <algorithm>

namespace {

// Standard requests (request type 0x80 in, 0x00 out) the host sends a device.
constexpr quint8 kGetStatus = 0x00;
constexpr quint8 kGetDescriptor = 0x06;
constexpr quint8 kGetConfiguration = 0x08;
constexpr quint8 kSetConfiguration = 0x09;
constexpr quint8 kDescriptorDevice = 0x01;
constexpr quint8 kDescriptorConfiguration = 0x02;
constexpr quint8 kDescriptorString = 0x03;

// Request-type bytes: bit 7 set means device to host, and 0x40 marks a vendor request; only these
// four exact values are routed.
constexpr quint8 kVendorOut = 0x40;
constexpr quint8 kVendorIn = 0xC0;
constexpr quint8 kStandardIn = 0x80;
constexpr quint8 kStandardOut = 0x00;

// The purges of the Reset request, named for the chip's buffers.
constexpr quint16 kResetPort = 0;
constexpr quint16 kPurgeTransmit = 1; // bytes from the host not yet sent on the line
constexpr quint16 kPurgeReceive = 2;  // bytes from the line not yet sent to the host

// The sub-integer part of a baud rate divisor, in eighths, by the 3-bit code
// the chip takes (bits 14-15 of the value and bit 0 of the index).
constexpr int kEighthsByCode[8] = {0, 4, 2, 1, 3, 5, 6, 7};

// Each int keeps only its low 8 bits, so expressions such as kVendorId >> 8 fit.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

} // namespace

// The caller must supply at least 8 bytes; the 16-bit fields are little-endian, e.g. bytes 0x34
// 0x12 at offsets 2 and 3 give value 0x1234.
CFt232rChip::Setup CFt232rChip::Setup::FromBytes(const quint8 *bytes)
{
    Setup setup;
    setup.requestType = bytes[0];
    setup.request = bytes[1];
    setup.value = quint16(bytes[2] | bytes[3] << 8);
    setup.index = quint16(bytes[4] | bytes[5] << 8);
    setup.length = quint16(bytes[6] | bytes[7] << 8);
    return setup;
}

// Zero-padded lowercase hex, e.g. type 0x40, request 3, value 0x1a, index 0 gives "40 03 value
// 001a index 0000".
QString CFt232rChip::VendorCall::ToText() const
{
    return QStringLiteral("%1 %2 value %3 index %4")
        .arg(setup.requestType, 2, 16, QLatin1Char('0'))
        .arg(setup.request, 2, 16, QLatin1Char('0'))
        .arg(setup.value, 4, 16, QLatin1Char('0'))
        .arg(setup.index, 4, 16, QLatin1Char('0'));
}

// Indices 1 to 3 are the ones DeviceDescriptor names; slot 0 is never read.
CFt232rChip::CFt232rChip(QByteArray product, QByteArray serial)
{
    m_strings[1] = QByteArrayLiteral("FTDI");
    m_strings[2] = std::move(product);
    m_strings[3] = std::move(serial);
}

QByteArray CFt232rChip::DeviceDescriptor()
{
    // USB 2.0, class given by the interface, 8-byte control packets, one
    // configuration; strings 1-3.
    return Bytes({0x12, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x08, kVendorId & 0xFF, kVendorId >> 8, kProductId & 0xFF,
                  kProductId >> 8, kDeviceRelease & 0xFF, kDeviceRelease >> 8, 0x01, 0x02, 0x03, 0x01});
}

QByteArray CFt232rChip::ConfigurationDescriptor()
{
    // One configuration (value 1, bus-powered, remote wake-up, 90 mA) with
    // one vendor-specific interface of two bulk endpoints of 64 bytes.
    return Bytes({0x09, 0x02, 0x20, 0x00, 0x01, 0x01, 0x00, 0xA0, 0x2D,             //
                  0x09, 0x04, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x02,             //
                  0x07, 0x05, kInEndpoint, 0x02, kPacketSize, 0x00, 0x00,           //
                  0x07, 0x05, kOutEndpoint, 0x02, kPacketSize, 0x00, 0x00});
}

// Index 0 is the language list. For 1 to 3, each stored byte becomes one UTF-16LE unit with a zero
// high byte, so "FTDI" gives a length byte of 10: two header bytes plus eight. Any other index
// gives nullopt.
std::optional<QByteArray> CFt232rChip::StringDescriptor(int index) const
{
    if (index == 0)
        return Bytes({0x04, 0x03, 0x09, 0x04}); // English (United States)
    if (index < 1 || index > 3)
        return std::nullopt;
    QByteArray descriptor;
    descriptor.append(char(2 + 2 * m_strings[index].size()));
    descriptor.append(char(kDescriptorString));
    for (char c : m_strings[index]) {
        descriptor.append(c);
        descriptor.append('\0');
    }
    return descriptor;
}

// A new line drops bytes queued from the old one and forgets echoes still owed. A null line is
// allowed: BulkOut then only counts bytes, and Poll does nothing.
void CFt232rChip::SetLine(std::unique_ptr<CChipLine> line)
{
    m_line = std::move(line);
    m_received.clear();
    m_echoDue = 0;
}

// Restores default settings and empties the queue; the clock's epoch as last packet time makes the
// latency timer count as run, so the first BulkIn may send at once. Counters and recorded vendor
// calls are kept.
void CFt232rChip::PowerUp()
{
    m_settings = Settings();
    m_received.clear();
    m_lastPacket = {};
}

// The divisor is the 14-bit whole part plus the eighths picked by the code from value bits 14-15
// and index bit 0; e.g. value 0x4001, index 0 gives whole 1, code 1 and 4/8, so kBaseClock / 1.5.
// The two special cases also keep the division from ever being by zero.
double CFt232rChip::DecodeBaudRate(quint16 value, quint16 index)
{
    const int whole = value & 0x3FFF;
    const int code = (value >> 14) | (index & 1) << 2;
    // Two divisors have a meaning of their own.
    if (whole == 0 && code == 0)
        return kBaseClock;
    if (whole == 1 && code == 0)
        return kBaseClock * 2 / 3;
    return kBaseClock / (whole + kEighthsByCode[code] / 8.0);
}

std::chrono::nanoseconds CFt232rChip::ByteTime() const
{
    // Start bit, data bits, a parity bit unless parity is none, and stop bits: at 8N1 that is 10
    // bits, so at 9600 baud a byte takes about 1.04 ms.
    const int bits = 1 + m_settings.dataBits + (m_settings.parity != 0 ? 1 : 0) + m_settings.stopBits;
    return std::chrono::nanoseconds(qint64(bits * 1e9 / m_settings.baudRate));
}

std::optional<QByteArray> CFt232rChip::Control(const Setup &setup, const QByteArray &outData, Clock::time_point now)
{
    // None of the requests handled here reads a data stage from the host. A nullopt answer means
    // the request is refused.
    Q_UNUSED(outData);
    if (setup.requestType == kVendorOut || setup.requestType == kVendorIn)
        return Vendor(setup, now);
    return Standard(setup);
}

// Answers GET_DESCRIPTOR, GET_STATUS, GET_CONFIGURATION, and SET_CONFIGURATION with value 0 or 1;
// anything else, and an unknown descriptor type, gives nullopt. An answer is cut to the length
// asked for, so a host reading 9 bytes of the configuration descriptor gets only its header.
std::optional<QByteArray> CFt232rChip::Standard(const Setup &setup) const
{
    std::optional<QByteArray> answer;
    if (setup.requestType == kStandardIn && setup.request == kGetDescriptor) {
        switch (setup.value >> 8) {
        case kDescriptorDevice: answer = DeviceDescriptor(); break;
        case kDescriptorConfiguration: answer = ConfigurationDescriptor(); break;
        case kDescriptorString: answer = StringDescriptor(setup.value & 0xFF); break;
        default: break;
        }
    } else if (setup.requestType == kStandardIn && setup.request == kGetStatus) {
        answer = Bytes({0x00, 0x00});
    } else if (setup.requestType == kStandardIn && setup.request == kGetConfiguration) {
        answer = Bytes({0x01});
    } else if (setup.requestType == kStandardOut && setup.request == kSetConfiguration && setup.value <= 1) {
        answer = QByteArray();
    }
    if (answer)
        answer->truncate(setup.length);
    return answer;
}

std::optional<QByteArray> CFt232rChip::Vendor(const Setup &setup, Clock::time_point now)
{
    // Every vendor request is recorded, refused ones included, and the line is polled first, so a
    // purge sees all bytes that arrived up to now.
    m_vendorCalls.append(VendorCall{setup});
    Poll(now);
    if (setup.requestType == kVendorIn) {
        if (setup.request == GetLatencyTimer)
            return Bytes({m_settings.latencyMs}).left(setup.length);
        if (setup.request == PollModemStatus)
            return Bytes({kModemStatus, kLineStatus}).left(setup.length);
        return std::nullopt;
    }
    switch (setup.request) {
    case Reset:
        if (setup.value == kResetPort || setup.value == kPurgeReceive) {
            // What is still on the wire is not in the buffer yet.
            while (!m_received.empty() && m_received.front().due <= now)
                m_received.pop_front();
            // A purge is counted even when nothing was queued; bytes not yet due stay.
            ++m_receivePurges;
        }
        if (setup.value == kResetPort || setup.value == kPurgeTransmit)
            ++m_transmitPurges; // sent at once: nothing waits in it
        // A value other than 0, 1 or 2 purges nothing and is refused.
        if (setup.value > kPurgeReceive)
            return std::nullopt;
        return QByteArray();
    case ModemControl:
        // The high byte says which lines to change: bit 8 lets bit 0 set DTR and bit 9 lets bit 1
        // set RTS; e.g. 0x0101 raises DTR and leaves RTS alone.
        if (setup.value & 0x0100)
            m_settings.dtr = setup.value & 0x01;
        if (setup.value & 0x0200)
            m_settings.rts = setup.value & 0x02;
        return QByteArray();
    case FlowControl:
        // Only the high byte of the index holds the mode.
        m_settings.flowControl = setup.index >> 8;
        return QByteArray();
    case BaudRate:
        m_settings.baudRate = DecodeBaudRate(setup.value, setup.index);
        return QByteArray();
    case DataCharacteristics: {
        // Low byte data bits, bits 8-10 parity, bits 11-13 stop code (0 for one stop bit, 2 for
        // two), bit 14 break; e.g. 0x0008 is 8N1. A refused value leaves every setting as it was.
        const int bits = setup.value & 0xFF;
        const int parity = (setup.value >> 8) & 0x07;
        const int stop = (setup.value >> 11) & 0x07;
        if ((bits != 7 && bits != 8) || parity > 4 || (stop != 0 && stop != 2))
            return std::nullopt;
        m_settings.dataBits = bits;
        m_settings.parity = parity;
        m_settings.stopBits = stop == 2 ? 2 : 1;
        m_settings.breakOn = setup.value & 0x4000;
        return QByteArray();
    }
    case SetLatencyTimer:
        // Zero is refused, and only the low byte is kept, so the timer runs from 1 to 255 ms.
        if ((setup.value & 0xFF) == 0)
            return std::nullopt;
        m_settings.latencyMs = setup.value & 0xFF;
        return QByteArray();
    default:
        return std::nullopt;
    }
}

void CFt232rChip::BulkOut(const QByteArray &bytes, Clock::time_point now)
{
    Poll(now);
    // Bytes are counted even without a line.
    m_bytesSent += bytes.size();
    if (!m_line)
        return;
    m_line->Send(bytes);
    // The bytes go out on the wire from now on, and the cable hands each
    // back as it goes: their echo is due from the time they were sent, not
    // from when the far end's copy of it reaches the chip.
    if (m_pacing && m_echoDue == 0)
        m_echoStart = std::max(m_lineFree, now);
    m_echoDue += int(bytes.size());
}

// Each received byte is due now without pacing; with pacing it is due one byte time after the line
// frees, starting from the echo start while echoes are owed. E.g. at 10 bits and 9600 baud, three
// bytes read at once come due about 1.04, 2.08 and 3.13 ms after the start. Each received byte
// lowers the owed echo count until it reaches zero.
void CFt232rChip::Poll(Clock::time_point now)
{
    if (!m_line)
        return;
    const QByteArray bytes = m_line->Receive();
    for (char byte : bytes) {
        Clock::time_point due = now;
        if (m_pacing) {
            const Clock::time_point start = m_echoDue > 0 ? std::max(m_lineFree, m_echoStart) : now;
            m_lineFree = std::max(m_lineFree, start) + ByteTime();
            due = m_lineFree;
        }
        if (m_echoDue > 0)
            --m_echoDue;
        m_received.push_back(Received{quint8(byte), due});
    }
}

// The earlier of the latency timer's expiry and the due time of the byte that fills a packet's
// data part, but never earlier than now.
CFt232rChip::Clock::time_point CFt232rChip::NextPacket(Clock::time_point now) const
{
    Clock::time_point next = m_lastPacket + std::chrono::milliseconds(m_settings.latencyMs);
    constexpr std::size_t kFull = kPacketSize - kStatusBytes;
    if (m_received.size() >= kFull)
        next = std::min(next, m_received[kFull - 1].due);
    return std::max(next, now);
}

// Counting stops at the first byte not yet due, so an already due byte behind it is not counted.
int CFt232rChip::Available(Clock::time_point now) const
{
    int count = 0;
    for (const Received &entry : m_received) {
        if (entry.due > now)
            break;
        ++count;
    }
    return count;
}

int CFt232rChip::Buffered(Clock::time_point now) const
{
    return Available(now);
}

// Bytes received from the line whose due time lies ahead: in the paced model, still on the wire.
int CFt232rChip::InTransit(Clock::time_point now) const
{
    return int(m_received.size()) - Available(now);
}

// Fills a transfer of room bytes with packets, each led by the status bytes and then holding due
// bytes. When the timer has not run and a full packet is not ready, nothing is sent and ended
// stays false, so the transfer waits.
CFt232rChip::InPackets CFt232rChip::BulkIn(int room, Clock::time_point now)
{
    Poll(now);
    InPackets result;
    const auto latency = std::chrono::milliseconds(m_settings.latencyMs);
    for (;;) {
        const int left = room - int(result.bytes.size());
        // A transfer whose buffer cannot take another whole packet ends.
        if (left < kStatusBytes || (left < kPacketSize && !result.bytes.isEmpty())) {
            result.ended = true;
            break;
        }
        // Only the first packet may be cut short to fit a buffer smaller than a packet; later ones
        // need a whole packet's room.
        const int space = std::min(kPacketSize, left) - kStatusBytes;
        const int available = Available(now);
        // A full packet goes at once; anything less waits for the latency timer.
        if (available < space && now - m_lastPacket < latency)
            break;
        const int count = std::min(available, space);
        result.bytes.append(char(kModemStatus));
        result.bytes.append(char(kLineStatus));
        for (int k = 0; k < count; ++k) {
            result.bytes.append(char(m_received.front().byte));
            m_received.pop_front();
        }
        // Each packet sent, status-only ones included, restarts the latency timer.
        m_lastPacket = now;
        ++result.packets;
        if (count == 0) {
            ++result.statusOnly;
            ++m_statusOnlyPackets;
        } else {
            ++m_dataPackets;
        }
        // A full packet lets the loop go on; a short one, a status-only one included, ends the
        // transfer.
        if (kStatusBytes + count < kPacketSize) {
            result.ended = true;
            break;
        }
    }
    return result;
}
