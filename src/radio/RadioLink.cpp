/*
 * Sends request frames to the radio over the USB cable and parses its answers. Each request method
 * builds a frame with RadioFrame and passes it to Transact with a number of tries, whether a
 * failed send is repeated, and a buffer for the answer's data. Finish then turns the Answer into a
 * byte count or -1. Transact purges the cable, writes the frame, and then reads either the single
 * acknowledge of a reset or a whole frame. The frame bytes go into the shared m_receive area,
 * which feeds both the checksum and the trace. Errors are kept in m_error with m_errorFlag, and
 * every send and receive goes to the optional trace callback.
 */
#include "radio/RadioLink.h"
#include "radio/RadioFrame.h"
#include "radio/TraceMask.h"

#include <QIODevice>

#include <algorithm>

namespace {

// A scratch area for answers whose data the caller does not want: any frame
// that fits the receive area fits here.
using Scratch = std::array<quint8, CRadioLink::kReceiveAreaSize>;

// Used as the failure text of both readers whenever the cable delivers no byte.
const QString kReadFailed = QStringLiteral("byte missing");

// Puts the cable back to the normal read tries when the parser leaves.
class NormalAttemptsOnExit
{
public:
    explicit NormalAttemptsOnExit(CUsbCable &cable)
        : m_cable(cable)
    {
    }
    // Runs on every return from ReceiveResponse, the early failures included, so a long response
    // wait never carries over into the next request.
    ~NormalAttemptsOnExit() { m_cable.SetReadAttempts(CRadioLink::kAttempts); }
    NormalAttemptsOnExit(const NormalAttemptsOnExit &) = delete;
    NormalAttemptsOnExit &operator=(const NormalAttemptsOnExit &) = delete;

private:
    CUsbCable &m_cable;
};

} // namespace

CRadioLink::CRadioLink()
{
    m_cable.SetEchoReadBack(true);
    // A write that the driver cut short without an error clears the code.
    m_cable.SetShortWriteHandler([this] { ClearError(); });
}

// The code and its flag always change together; a cleared code also clears the flag.
void CRadioLink::ClearError()
{
    m_error = kNoError;
    m_errorFlag = false;
}

void CRadioLink::SetError(int code)
{
    m_error = code;
    m_errorFlag = true;
}

// The command is passed back even when the answer failed, so a caller can see what the radio
// answered with.
int CRadioLink::Finish(const Answer &answer, quint8 *command) const
{
    if (command)
        *command = answer.command;
    return answer.dataBytes >= 0 ? answer.dataBytes : -1;
}

// ---------------------------------------------------------------------------
// Requests

int CRadioLink::Reset(quint8 *command)
{
    Scratch scratch;
    // A reset answer carries no data, so the scratch area takes it. Transact recognises the reset
    // frame, reads only the acknowledge byte and reports one byte on success.
    return Finish(Transact(RadioFrame::ResetRequest(), kAttempts, true, false, scratch), command);
}

int CRadioLink::StartSession(std::span<quint8> response, quint8 *command)
{
    return Finish(Transact(RadioFrame::SessionStartRequest(), kAttempts, true, false, response), command);
}

int CRadioLink::ReadVersion(std::span<quint8> response, quint8 *command)
{
    return Finish(Transact(RadioFrame::ReadVersionRequest(), kAttempts, true, false, response), command);
}

int CRadioLink::ReadStatus(std::span<quint8> response, quint8 *command)
{
    return Finish(Transact(RadioFrame::ReadStatusRequest(), kAttempts, true, false, response), command);
}

// The address is in and out: it is replaced by the address the answer carried.
int CRadioLink::ReadMemory(int count, quint32 &address, std::span<quint8> response, quint8 *command)
{
    const Answer answer = ReadMemoryAnswer(count, address, response);
    address = answer.address;
    return Finish(answer, command);
}

CRadioLink::Answer CRadioLink::ReadMemoryAnswer(int count, quint32 address, std::span<quint8> response)
{
    // A send that fails is not repeated: the radio may have taken the request.
    return Transact(RadioFrame::ReadMemoryRequest(count, address), kAttempts, false, false, response);
}

int CRadioLink::WriteMemory(std::span<const quint8> data, quint32 &address, quint8 *command)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
    Scratch scratch;
    // Only one try, and a send that fails is not repeated, so a write never reaches the radio
    // twice. The refused-write check is on, so a refusal sets kWriteRefused and the answer fails.
    const Answer answer = Transact(RadioFrame::WriteMemoryRequest(address, bytes), 1, false, true, scratch);
    address = answer.address;
    return Finish(answer, command);
}

int CRadioLink::Control(quint8 p1, quint8 p2, quint8 p3, quint8 *command)
{
    Scratch scratch;
    return Finish(Transact(RadioFrame::ControlRequest(p1, p2, p3), kAttempts, true, false, scratch), command);
}

int CRadioLink::WriteFrequencyRecord(int index, std::span<const quint8, 6> record, quint8 *command)
{
    QByteArray frame;
    // An index outside 0 to 255 leaves the frame empty, and Transact then returns a default Answer
    // without sending anything.
    if (index >= 0 && index <= 0xFF)
        frame = RadioFrame::WriteFrequencyRecordRequest(
            quint8(index), QByteArrayView(reinterpret_cast<const char *>(record.data()), 6));
    Scratch scratch;
    return Finish(Transact(frame, kAttempts, true, false, scratch), command);
}

int CRadioLink::SetFrequencyCount(int count, int flag, quint8 *command)
{
    QByteArray frame;
    if (count >= 0 && count <= 0xFF && flag >= 0 && flag <= 0xFF)
        frame = RadioFrame::SetFrequencyCountRequest(quint8(count), quint8(flag));
    Scratch scratch;
    return Finish(Transact(frame, kAttempts, true, false, scratch), command);
}

// ---------------------------------------------------------------------------
// Blocks

int CRadioLink::ReadBlock(int length, quint32 start, std::span<quint8> destination, quint8 *command)
{
    if (command)
        *command = 0;
    // A negative length, or one larger than the destination, fails before anything is sent.
    if (length < 0 || size_t(length) > destination.size())
        return -1;
    quint32 address = start;
    std::array<quint8, kMaxChunk> chunk;
    for (int offset = 0; offset < length;) {
        // Reads in chunks of at most kMaxChunk. For example, a length of 2 * kMaxChunk + 5 takes
        // three reads, and the last one asks for 5 bytes.
        const int size = std::min(length - offset, kMaxChunk);
        // Zeroed on each pass, so no byte of the previous chunk stays in the buffer.
        chunk.fill(0);
        const Answer answer = ReadMemoryAnswer(size, address, chunk);
        if (command)
            *command = answer.command;
        // An answer with fewer bytes than asked for fails the read: the rest
        // of the chunk would otherwise be taken as the radio's settings.
        if (answer.dataBytes < size)
            return -1;
        // The radio echoes the address it was asked for. An answer from
        // another address, or one that names none, holds bytes that belong
        // elsewhere, and every chunk after it would be read from there too.
        if (!answer.withAddress || answer.address != address)
            return -1;
        std::copy_n(chunk.begin(), size, destination.begin() + offset);
        address += quint32(size);
        offset += size;
    }
    // Reached only when every chunk came back whole and from its own address.
    return length;
}

int CRadioLink::WriteBlock(std::span<const quint8> source, quint32 start, quint8 *command)
{
    if (command)
        *command = 0;
    int total = 0;
    quint32 address = start;
    for (size_t offset = 0; offset < source.size();) {
        const size_t size = std::min(source.size() - offset, size_t(kMaxChunk));
        // A copy, so the loop's own address advances by the chunk size whatever address the radio
        // echoed.
        quint32 answered = address;
        const int result = WriteMemory(source.subspan(offset, size), answered, command);
        if (result < 0)
            return -1;
        // Adds up the byte counts that WriteMemory reports for each chunk.
        total += result;
        address += quint32(size);
        offset += size;
    }
    return total;
}

// ---------------------------------------------------------------------------
// Sending and parsing

CRadioLink::Answer CRadioLink::Transact(const QByteArray &frame, int attempts, bool retryFailedSend,
                                        bool refusedWrite, std::span<quint8> response)
{
    Answer answer;
    // An empty frame is a request with arguments out of range.
    if (frame.isEmpty())
        return answer;
    // A reset is a long-form frame whose second byte is the reset command; its answer is a bare
    // acknowledge.
    const bool reset = quint8(frame[0]) == RadioFrame::kLongForm && frame.size() > 1 &&
                       quint8(frame[1]) == RadioFrame::kResetCommand;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // When CanTransfer fails, the request ends at once without a send and without using the
        // remaining tries.
        if (!CanTransfer())
            return Answer{};
        // A refused purge is only noted; the request goes out all the same.
        const bool purged = m_cable.Purge();
        // A write that puts out fewer bytes than the frame holds counts as a failed send.
        if (m_cable.WriteWithEcho(reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size())) !=
            frame.size()) {
            TraceSent(frame, purged ? QStringLiteral("not sent") : QStringLiteral("not purged, not sent"));
            if (!retryFailedSend)
                return Answer{};
            continue;
        }
        TraceSent(frame, purged ? QString() : QStringLiteral("not purged"));
        if (reset) {
            answer = Answer{};
            // Success on a reset is reported as one data byte, so Finish returns 1.
            if (ReadAcknowledgeOnly()) {
                answer.dataBytes = 1;
                return answer;
            }
            continue;
        }
        int received = 0;
        answer = ReceiveResponse(response, received);
        // A parse failure sends the whole frame again on the next try.
        if (answer.dataBytes < 0)
            continue;
        if (refusedWrite && answer.command == RadioFrame::kWriteRefusedAnswer) {
            SetError(kWriteRefused);
            answer.dataBytes = -1;
            TraceReceived(received, QStringLiteral("write refused"));
            // With WriteMemory's single try, this ends the loop, and the failed answer is
            // returned.
            continue;
        }
        TraceReceived(received, {});
        return answer;
    }
    // Returns the answer from the last try, which holds the result of its failure.
    return answer;
}

bool CRadioLink::ReadAcknowledgeOnly()
{
    quint8 byte = 0;
    if (m_cable.ReadExactly(&byte, 1) != 1) {
        TraceReceived(0, kReadFailed);
        return false;
    }
    // Kept in the receive area so that the trace shows the byte even when it is wrong.
    m_receive[0] = byte;
    if (byte != RadioFrame::kAcknowledge) {
        SetError(kNoAcknowledge);
        TraceReceived(1, QStringLiteral("no acknowledge"));
        return false;
    }
    TraceReceived(1, {});
    return true;
}

CRadioLink::Answer CRadioLink::ReceiveResponse(std::span<quint8> response, int &received)
{
    Answer answer;
    // The acknowledge and the form byte come when the radio has done the work.
    m_cable.SetReadAttempts(kResponseAttempts);
    const NormalAttemptsOnExit restore(m_cable);

    received = 0;
    QString failure;
    const auto next = [&](quint8 &byte) {
        if (received >= kReceiveAreaSize) {
            failure = QStringLiteral("past the receive area");
            return false;
        }
        if (m_cable.ReadExactly(&byte, 1) != 1) {
            failure = kReadFailed;
            return false;
        }
        // Every byte read, the acknowledge included, is stored from index 0 onward. The checksum
        // and the trace both read it back from here.
        m_receive[size_t(received++)] = byte;
        return true;
    };
    const auto fail = [&](const QString &why) {
        TraceReceived(received, why);
        Answer failed = answer;
        failed.dataBytes = -1;
        return failed;
    };

    quint8 byte = 0;
    if (!next(byte))
        return fail(failure);
    if (byte != RadioFrame::kAcknowledge) {
        SetError(kNoAcknowledge);
        return fail(QStringLiteral("no acknowledge"));
    }
    // Anything below 0xF0 before the form byte is stray and skipped.
    for (;;) {
        if (!next(byte))
            return fail(failure);
        if (byte >= RadioFrame::kShortFormBase)
            break;
        // Once any byte has come the radio is answering, so the long wait is dropped for the reads
        // that follow.
        m_cable.SetReadAttempts(kAttempts);
    }
    m_cable.SetReadAttempts(kAttempts);
    // The checksum covers the frame from this form byte up to the byte before the checksum, so the
    // acknowledge is left out.
    const int frameStart = received - 1;
    const bool longForm = byte == RadioFrame::kLongForm;
    // For a short frame the low nibble sets the data count as n - 1. For example, 0xF5 gives n = 5
    // and four data bytes.
    const int n = byte & 0x0F;
    if (!longForm && n < 2)
        return fail(QStringLiteral("short frame without room for a checksum"));

    if (!next(byte))
        return fail(failure);
    answer.command = byte;

    int dataBytes = 0;
    if (longForm) {
        quint8 high = 0;
        quint8 low = 0;
        if (!next(high) || !next(low))
            return fail(failure);
        // The two length bytes come high byte first. With an address, the length covers 3 address
        // bytes, the data and 1 checksum: a length of 19 gives 15 data bytes. Without an address
        // it covers the data and the checksum.
        const int length = high << 8 | low;
        if (length == 0) {
            dataBytes = 0; // the checksum follows at once
        } else if (RadioFrame::CarriesAddress(answer.command)) {
            if (length < 4)
                return fail(QStringLiteral("no room for the address"));
            answer.withAddress = true;
            dataBytes = length - 4;
        } else if (length == 1) {
            // Refused like a short frame with n = 1 rather than taken as the
            // checksum alone: a radio's answer never has this shape.
            return fail(QStringLiteral("long frame without room for a checksum"));
        } else {
            dataBytes = length - 1;
        }
    } else {
        dataBytes = n - 1;
    }
    // The whole remaining frame is checked against the area before any more bytes are read, so an
    // oversized frame is refused without being read.
    if (received + (answer.withAddress ? 3 : 0) + dataBytes + 1 > kReceiveAreaSize)
        return fail(QStringLiteral("frame past the receive area"));
    if (size_t(dataBytes) > response.size())
        return fail(QStringLiteral("frame past the response buffer"));

    if (answer.withAddress) {
        // Three address bytes, high byte first: 0x01 0x20 0x00 give 0x012000.
        for (int shift = 16; shift >= 0; shift -= 8) {
            if (!next(byte))
                return fail(failure);
            answer.address |= quint32(byte) << shift;
        }
    }
    for (int i = 0; i < dataBytes; ++i) {
        if (!next(byte))
            return fail(failure);
        response[size_t(i)] = byte;
    }
    quint8 checksum = 0;
    if (!next(checksum))
        return fail(failure);
    // The expected checksum is computed over the bytes from frameStart to just before the checksum
    // byte just read.
    const quint8 expected = RadioFrame::Checksum(
        std::span<const quint8>(m_receive.data() + frameStart, size_t(received - 1 - frameStart)));
    if (checksum != expected) {
        SetError(kChecksumMismatch);
        return fail(QStringLiteral("checksum mismatch"));
    }
    answer.dataBytes = dataBytes;
    return answer;
}

// ---------------------------------------------------------------------------
// Trace

void CRadioLink::SetTrace(RadioTrace trace)
{
    m_trace = std::move(trace);
    // Restarted here, so elapsedMs in every entry counts from the moment the trace was set.
    m_traceClock.start();
}

void CRadioLink::TraceSent(const QByteArray &frame, const QString &failure)
{
    if (!m_trace)
        return;
    RadioTraceEntry entry;
    entry.direction = RadioTraceEntry::Direction::Sent;
    entry.time = QDateTime::currentDateTime();
    entry.elapsedMs = double(m_traceClock.nsecsElapsed()) / 1e6;
    entry.bytes = frame;
    entry.failure = failure;
    m_trace(entry);
}

void CRadioLink::TraceReceived(int count, const QString &failure)
{
    if (!m_trace)
        return;
    RadioTraceEntry entry;
    entry.direction = RadioTraceEntry::Direction::Received;
    entry.time = QDateTime::currentDateTime();
    entry.elapsedMs = double(m_traceClock.nsecsElapsed()) / 1e6;
    // Each receive fills the area from index 0, so the first count bytes are exactly what this
    // receive read.
    entry.bytes = QByteArray(reinterpret_cast<const char *>(m_receive.data()), count);
    entry.failure = failure;
    m_trace(entry);
}

RadioTrace CRadioLink::TraceTo(QIODevice *device)
{
    // Captures the raw pointer, so the device has to outlive every link that uses this trace.
    return [device](const RadioTraceEntry &entry) { device->write(TraceLine(entry).toUtf8()); };
}

QString CRadioLink::TraceLine(const RadioTraceEntry &entry, bool withPassword)
{
    const bool sent = entry.direction == RadioTraceEntry::Direction::Sent;
    // The elapsed time gets a "+" sign and three decimals and is padded to 12 characters, so
    // "+12.345" lines up under the other entries. Without withPassword, the bytes are shown
    // through TraceMask.
    QString line = QStringLiteral("%1  %2 ms  %3  %4")
                       .arg(entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
                       .arg(QStringLiteral("+%1").arg(entry.elapsedMs, 0, 'f', 3), 12)
                       .arg(sent ? QLatin1Char('>') : QLatin1Char('<'))
                       .arg(withPassword ? RadioFrame::Hex(entry.bytes) : TraceMask::MaskedHex(entry.bytes, sent));
    if (!entry.failure.isEmpty())
        line += QStringLiteral("  (%1)").arg(entry.failure);
    line += QLatin1Char('\n');
    return line;
}
