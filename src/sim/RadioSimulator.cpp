/*
 * Serves a simulated radio over a Unix-domain stream socket: Start binds the socket and launches a
 * thread running Shared::Run, which polls a wake pipe, the listening socket and the one client.
 * Received bytes are echoed and assembled into request frames, and the echo and the answers are
 * queued as timed bytes that Flush sends once each falls due. Shared holds all state: the fields
 * under its mutex (radio, faults, log, counters, the radio line) may be read and changed by the
 * public methods from any thread, while the client socket, frame buffer and output queue belong to
 * the serving thread alone. Complete numbers each finished request, lets CSimRadio serve it,
 * applies the configured faults to the answer, logs it and notifies waiters. Stop sets quit,
 * writes to the wake pipe so ppoll returns, joins the thread and removes the socket file.
 */
#include "sim/RadioSimulator.h"

#include "radio/RadioFrame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <optional>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Sent in place of the acknowledge byte for requests matched by the wrongAcknowledge fault.
constexpr quint8 kWrongAcknowledge = 0x06;
// Longest ppoll sleep when no queued byte falls due sooner; it also bounds how long Run takes to
// notice quit if the wake byte could not be written.
constexpr std::chrono::milliseconds kIdleWait{100};
// One byte on the wire: 10 bits at 16406 bit/s.
constexpr std::chrono::nanoseconds kByteTime{1'000'000'000LL * CRadioSimulator::kBitsPerByte /
                                             CRadioSimulator::kBitsPerSecond};

// A byte waiting to be sent and the earliest time it may go on the wire; Flush sends only bytes
// whose due time has passed.
struct OutByte
{
    quint8 byte;
    Clock::time_point due;
};

// Fills a sockaddr_un with path in the file-name encoding; false when the encoded path would not
// fit in sun_path.
bool MakeAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray encoded = QFile::encodeName(path);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // Using >= keeps at least one zero byte after the path, which the zeroed address supplies as
    // the terminator.
    if (encoded.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Triggers

CSimTrigger CSimTrigger::Range(int first, int last)
{
    CSimTrigger trigger;
    trigger.Add(first, last);
    return trigger;
}

CSimTrigger &CSimTrigger::Add(int first, int last)
{
    // Spans that start below 1 or end before they start are ignored without error, so Range(0, 5)
    // and Range(3, 2) both match nothing.
    if (first >= 1 && last >= first)
        m_ranges.append(Span{first, last});
    return *this;
}

bool CSimTrigger::Matches(int number) const
{
    // A linear scan; spans may overlap, since any one match suffices.
    for (const Span &span : m_ranges)
        if (number >= span.first && number <= span.last)
            return true;
    return false;
}

std::optional<CSimTrigger> CSimTrigger::Parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == QLatin1String("all"))
        return All();
    if (trimmed == QLatin1String("none"))
        return CSimTrigger();
    CSimTrigger trigger;
    // Any item that fails to parse, starts below 1 or ends before its start makes the whole text
    // invalid (nullopt) rather than being skipped.
    const QStringList items = trimmed.split(QLatin1Char(','));
    for (const QString &item : items) {
        const qsizetype dash = item.indexOf(QLatin1Char('-'));
        bool ok = false;
        // Without a dash the whole item is the number; with one, the part before the dash is the
        // first number.
        const int first = (dash < 0 ? item : item.left(dash)).trimmed().toInt(&ok);
        if (!ok || first < 1)
            return std::nullopt;
        int last = first;
        if (dash >= 0) {
            const QString rest = item.mid(dash + 1).trimmed();
            // An empty part after the dash means INT_MAX: "4-6" gives 4..6, "4-" gives 4..INT_MAX,
            // and "6-4" fails because last < first.
            last = rest.isEmpty() ? INT_MAX : rest.toInt(&ok);
            if (!ok || last < first)
                return std::nullopt;
        }
        trigger.Add(first, last);
    }
    return trigger;
}

// ---------------------------------------------------------------------------
// Log

QString SimLogEntry::ToText() const
{
    // The elapsed time is right-aligned in 10 characters with three decimals, the same prefix
    // WriteLogLine puts on plain log lines.
    QString text = QStringLiteral("[%1] #%2 %3  > %4")
                       .arg(elapsedMs, 10, 'f', 3)
                       .arg(number)
                       .arg(summary, RadioFrame::Hex(request));
    // An empty answer (silent, no radio, unrecognised request, or a reset whose acknowledge was
    // removed) shows as (nothing).
    text += answer.isEmpty() ? QStringLiteral("  < (nothing)") : QStringLiteral("  < ") + RadioFrame::Hex(answer);
    if (!faults.isEmpty())
        text += QStringLiteral("  {%1}").arg(faults.join(QStringLiteral(", ")));
    return text;
}

// ---------------------------------------------------------------------------
// The simulator

struct CRadioSimulator::Shared
{
    // Guarded by mutex.
    mutable std::mutex mutex;
    // Notified whenever requests, connections or the radio line change; WaitForRequests and
    // WaitForConnections wait on it.
    mutable std::condition_variable changed;
    CSimRadio radio;
    SimFaults faults;
    QList<SimLogEntry> log;
    std::function<void(const QString &)> logWriter;
    int requests = 0;
    int connections = 0;
    // The line of radios, when one is set.
    std::optional<SimRadioLine> line;
    CSimRadio lineRadio; // what every radio of the line holds when it comes
    // Index into line->serials of the radio now present; it equals the serial count once the last
    // radio has left.
    int lineIndex = 0;
    // Since the radio came: a write request reached it, and a reset followed.
    bool writtenTo = false;
    bool resetAfterWrite = false;
    // Until this time the cable counts as empty after a radio leaves; the default time point lies
    // in the past, so it means no gap.
    Clock::time_point absentUntil;

    // Atomics because SetPacing, Stop, Start and IsRunning touch these without taking the mutex.
    std::atomic<bool> pacing{false};
    std::atomic<bool> quit{false};
    std::atomic<bool> running{false};

    // Set by Start and Stop; used by the serving thread in between.
    QString path;
    int server = -1;
    // Self-pipe: Stop writes a byte to wake[1] so the ppoll in Run returns at once.
    int wake[2] = {-1, -1};
    Clock::time_point started;
    std::thread thread;

    // The serving thread's own.
    int client = -1;
    QByteArray frame;
    // Total frame length once known; 0 between frames and while a long-form frame still lacks its
    // length bytes.
    int expected = 0;
    // Bytes received outside any frame, reported in one log line when the next frame starts.
    QByteArray skipped;
    std::deque<OutByte> out;
    // When the last paced byte queued finishes on the wire; Queue schedules each new paced byte
    // one byte time after it.
    Clock::time_point wireFree;
    // Set by the hangUpAfter fault; Run closes the connection once the output queue has drained.
    bool hangUpPending = false;

    void Run();
    void ReadClient();
    void Accept();
    void Flush();
    void DropClient();
    void Queue(QByteArrayView bytes);
    void OnInput(QByteArrayView bytes);
    void Complete(const QByteArray &request);
    void WriteLogLine(const QString &line);
    // With the mutex held.
    void BringRadio(int index);
    void RadioLeaves();
    bool RadioAbsent() const;
    double ElapsedMs() const
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    }
};

// Each pass sleeps at most kIdleWait, less when the first queued byte falls due sooner, and asks
// for POLLOUT only when that byte is already due, so a writable socket does not keep waking the
// loop while bytes wait for their time. After ppoll it drains the wake pipe, reads the client
// before accepting, flushes due bytes and carries out a pending hang-up.
void CRadioSimulator::Shared::Run()
{
    while (!quit) {
        const Clock::time_point now = Clock::now();
        Clock::duration wait = kIdleWait;
        bool wantOut = false;
        if (client >= 0 && !out.empty()) {
            if (out.front().due <= now)
                wantOut = true;
            else
                wait = std::min<Clock::duration>(wait, out.front().due - now);
        }
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
        // Splits the wait into seconds and nanoseconds for ppoll, e.g. 1,250,000,000 ns becomes 1
        // s and 250,000,000 ns.
        const timespec timeout{time_t(nanoseconds / 1'000'000'000), long(nanoseconds % 1'000'000'000)};
        pollfd entries[3] = {{wake[0], POLLIN, 0},
                             {server, POLLIN, 0},
                             {client, short(POLLIN | (wantOut ? POLLOUT : 0)), 0}};
        ::ppoll(entries, 3, &timeout, nullptr);
        // The pipe is non-blocking, so reading until a read fails empties it without blocking.
        if (entries[0].revents) {
            char scrap[64];
            while (::read(wake[0], scrap, sizeof scrap) > 0) {
            }
        }
        // POLLHUP and POLLERR also lead to ReadClient, whose recv then returns 0 or an error and
        // drops the client.
        if (client >= 0 && (entries[2].revents & (POLLIN | POLLHUP | POLLERR)))
            ReadClient();
        if (entries[1].revents & POLLIN)
            Accept();
        Flush();
        // The hang-up waits for the queue to empty so the answer to the hangUpAfter request is
        // sent in full first; with pacing that can take several passes.
        if (hangUpPending && out.empty()) {
            WriteLogLine(QStringLiteral("hung up"));
            DropClient();
        }
    }
    if (client >= 0)
        DropClient();
}

// Reads until the socket has no more data, passing every chunk to OnInput; a zero return or any
// error other than EINTR or EAGAIN drops the client.
void CRadioSimulator::Shared::ReadClient()
{
    char bytes[4096];
    while (client >= 0) {
        const ssize_t got = ::recv(client, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got > 0) {
            OnInput(QByteArrayView(bytes, got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        DropClient(); // the far end closed the cable, or the socket failed
    }
}

// Only one client is served: a new connection is closed unless reading the current one shows it
// has already gone.
void CRadioSimulator::Shared::Accept()
{
    const int incoming = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (incoming < 0)
        return;
    // The one being served may have gone just before: take what it left first.
    if (client >= 0)
        ReadClient();
    if (client >= 0) {
        ::close(incoming);
        WriteLogLine(QStringLiteral("a second connection refused: the cable is held"));
        return;
    }
    client = incoming;
    wireFree = Clock::now();
    // The connection counter is the only shared state here; the client descriptor belongs to the
    // serving thread.
    std::lock_guard<std::mutex> lock(mutex);
    ++connections;
    changed.notify_all();
}

// Called with the mutex held. An index past the last serial leaves radio untouched and only
// records the index, which RadioAbsent then reports as an empty cable.
void CRadioSimulator::Shared::BringRadio(int index)
{
    lineIndex = index;
    writtenTo = false;
    resetAfterWrite = false;
    if (index >= line->serials.size())
        return;
    radio = lineRadio;
    // The radio is first set back to lineRadio, then the serial is cut to 10 bytes and zero-padded
    // to 10 (e.g. "AB12" plus six zero bytes) and written at the start of the header.
    QByteArray serial = line->serials[index].left(10);
    serial.append(QByteArray(10 - serial.size(), '\0'));
    radio.Memory().Write(SimRadioMap::kHeader, serial);
}

void CRadioSimulator::Shared::RadioLeaves()
{
    // Nothing happens without a line or once the last radio has gone.
    if (!line || lineIndex >= line->serials.size())
        return;
    // The next serial is brought at once and the gap only hides it, so RadioOnCable and the
    // request path see an empty cable until absentUntil.
    absentUntil = Clock::now() + std::chrono::milliseconds(line->gapMs);
    BringRadio(lineIndex + 1);
    changed.notify_all();
}

bool CRadioSimulator::Shared::RadioAbsent() const
{
    // True only with a line set, when every radio has left or a gap is still running; without a
    // line the one radio is always present.
    return line && (lineIndex >= line->serials.size() || Clock::now() < absentUntil);
}

// Resets every per-connection state, discarding any partial frame and unsent output, so the next
// connection starts afresh.
void CRadioSimulator::Shared::DropClient()
{
    if (client >= 0)
        ::close(client);
    client = -1;
    out.clear();
    frame.clear();
    expected = 0;
    skipped.clear();
    hangUpPending = false;
    std::lock_guard<std::mutex> lock(mutex);
    // A write's session has ended with its reset: that radio is taken off.
    if (resetAfterWrite)
        RadioLeaves();
    changed.notify_all();
}

// Without pacing every byte is due at once; with pacing bytes follow whatever is already
// scheduled, one byte time (about 0.61 ms) apart, e.g. three bytes on an idle wire fall due about
// 0.61, 1.22 and 1.83 ms from now.
void CRadioSimulator::Shared::Queue(QByteArrayView bytes)
{
    const Clock::time_point now = Clock::now();
    for (char byte : bytes) {
        Clock::time_point due = now;
        if (pacing) {
            wireFree = std::max(wireFree, now) + kByteTime;
            due = wireFree;
        }
        out.push_back(OutByte{quint8(byte), due});
    }
}

// Gathers the leading run of due bytes, at most 4096, and sends them without blocking; bytes the
// socket does not take stay at the front of the queue for the next pass.
void CRadioSimulator::Shared::Flush()
{
    while (client >= 0 && !out.empty()) {
        const Clock::time_point now = Clock::now();
        char buffer[4096];
        size_t count = 0;
        for (auto it = out.begin(); it != out.end() && it->due <= now && count < sizeof buffer; ++it)
            buffer[count++] = char(it->byte);
        if (count == 0)
            return;
        const ssize_t sent = ::send(client, buffer, count, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            out.erase(out.begin(), out.begin() + sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // A zero return or any other send error ends the connection.
        DropClient();
    }
}

// Holds the mutex across the bytes, releasing it only around WriteLogLine and Complete, which take
// it themselves. Each byte is echoed before it is framed, unless the simulator is silent, no radio
// is present, or noEcho matches the request the byte belongs to.
void CRadioSimulator::Shared::OnInput(QByteArrayView bytes)
{
    std::unique_lock<std::mutex> lock(mutex);
    for (char value : bytes) {
        const quint8 byte = quint8(value);
        // The request this byte belongs to, if it belongs to one.
        const int number = requests + 1;
        // requests counts completed requests, so with silentAfter 2 every byte is silenced once
        // two requests are complete, the same cut-off Complete applies as number > silentAfter.
        const bool silent = (faults.silentAfter >= 0 && requests >= faults.silentAfter) || RadioAbsent();
        if (!silent && !faults.noEcho.Matches(number))
            Queue(QByteArrayView(&value, 1));

        // A frame starts only with the long-form marker or a byte above the short-form base; any
        // other byte between frames is stray.
        if (frame.isEmpty()) {
            if (byte == RadioFrame::kLongForm) {
                expected = 0; // known with the length bytes
            } else if (byte > RadioFrame::kShortFormBase) {
                // Short form: the low nibble sets the length, e.g. a first byte with low nibble 3
                // makes a 5-byte frame including that byte.
                expected = 2 + (byte & 0x0F);
            } else {
                skipped.append(char(byte));
                continue;
            }
            if (!skipped.isEmpty()) {
                lock.unlock();
                WriteLogLine(QStringLiteral("skipped %1 stray bytes: %2").arg(skipped.size()).arg(RadioFrame::Hex(skipped)));
                lock.lock();
                skipped.clear();
            }
            frame.append(char(byte));
            continue;
        }
        frame.append(char(byte));
        // Long form: bytes 2 and 3 are a big-endian length, and the frame is 4 bytes plus that
        // length, at least 1; e.g. length 0x0005 gives 9, length 0 gives 5.
        if (quint8(frame[0]) == RadioFrame::kLongForm && frame.size() == 4) {
            const int length = quint8(frame[2]) << 8 | quint8(frame[3]);
            expected = 4 + std::max(length, 1);
            // A frame over kMaxRequestSize is discarded with a log line; the bytes of it that
            // follow are then taken as stray bytes or as the start of new frames.
            if (expected > kMaxRequestSize) {
                const QByteArray dropped = frame;
                frame.clear();
                expected = 0;
                lock.unlock();
                WriteLogLine(QStringLiteral("request longer than %1 bytes dropped: %2")
                                 .arg(kMaxRequestSize)
                                 .arg(RadioFrame::Hex(dropped)));
                lock.lock();
                continue;
            }
        }
        if (expected > 0 && frame.size() == expected) {
            // The frame is taken out and reset before unlocking, so Complete gets it whole and the
            // next byte starts a new frame.
            const QByteArray request = frame;
            frame.clear();
            expected = 0;
            lock.unlock();
            Complete(request);
            lock.lock();
        }
    }
}

// Numbering, serving and the fault handling all happen under the mutex; the log writer is called
// only after it is released.
void CRadioSimulator::Shared::Complete(const QByteArray &request)
{
    SimLogEntry entry;
    std::function<void(const QString &)> writer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const int number = ++requests;
        entry.number = number;
        entry.elapsedMs = ElapsedMs();
        entry.request = request;
        // request has at least two bytes here, since OnInput's shortest frames are two bytes in
        // short form and five in long form.
        entry.command = quint8(request[1]);

        QByteArray answer;
        // Silent requests and those arriving with no radio present are still numbered and logged,
        // but the radio never sees them and the answer stays empty.
        if (faults.silentAfter >= 0 && number > faults.silentAfter) {
            entry.summary = QStringLiteral("not received");
            entry.faults << QStringLiteral("silent");
        } else if (RadioAbsent()) {
            entry.summary = QStringLiteral("no radio on the cable");
        } else {
            using WriteFault = CSimRadio::WriteFault;
            // A line radio whose serial is in failing gets the Refuse fault on every request;
            // CSimRadio acts on it only for memory writes.
            const bool failing = line && line->failing.contains(line->serials[lineIndex]);
            // When several triggers match one request, Refuse wins over Drop, and Drop over Flip.
            const WriteFault fault = faults.refuseWrites.Matches(number) || failing ? WriteFault::Refuse
                                     : faults.dropWrites.Matches(number) ? WriteFault::Drop
                                     : faults.flipWrites.Matches(number) ? WriteFault::Flip
                                                                         : WriteFault::None;
            const CSimRadio::Served served = radio.Serve(request, fault);
            entry.kind = served.kind;
            entry.address = served.address;
            entry.count = served.count;
            entry.summary = served.summary;
            const bool stores =
                served.kind == SimRequestKind::WriteMemory || served.kind == SimRequestKind::WriteFrequencyRecord;
            // writtenTo marks any write since this radio came; a reset after one sets
            // resetAfterWrite, which DropClient turns into the radio leaving once the connection
            // closes.
            if (served.kind == SimRequestKind::WriteMemory || served.kind == SimRequestKind::WriteFrequencyRecord ||
                served.kind == SimRequestKind::SetFrequencyCount)
                writtenTo = true;
            else if (served.kind == SimRequestKind::Reset && writtenTo)
                resetAfterWrite = true;
            // Only faults that took effect are labelled: a refusal only on memory writes, drop and
            // flip only on the two kinds that store.
            if (fault == WriteFault::Refuse && served.kind == SimRequestKind::WriteMemory)
                entry.faults << QStringLiteral("write refused");
            else if (fault == WriteFault::Drop && stores)
                entry.faults << QStringLiteral("write dropped");
            else if (fault == WriteFault::Flip && stores)
                entry.faults << QStringLiteral("stored byte flipped");
            answer = served.answer;
            const auto replaced = faults.answers.find(number);
            // A replacement answer goes out as given, even where the radio gave none, and none of
            // the other answer faults is applied to it.
            if (replaced != faults.answers.end()) {
                answer = replaced->second;
                entry.faults << QStringLiteral("answer replaced");
            } else if (!answer.isEmpty()) {
                // frameStart > 0 means a response frame follows the acknowledge byte, so a bare
                // acknowledge such as the reset's gets no checksum or stray-byte fault; the last
                // byte is raised by one, wrapping 0xFF to 0x00.
                if (served.frameStart > 0 && faults.badChecksum.Matches(number)) {
                    answer.back() = char(quint8(answer.back()) + 1);
                    entry.faults << QStringLiteral("bad checksum");
                }
                if (served.frameStart > 0 && !faults.strayBytes.isEmpty() && faults.strayOn.Matches(number)) {
                    // Stray bytes go in at frameStart, between the acknowledge byte and the frame.
                    answer.insert(served.frameStart, faults.strayBytes);
                    entry.faults << QStringLiteral("stray bytes");
                }
                // noAcknowledge removes the first byte, which leaves a reset's answer empty; only
                // when it does not match can wrongAcknowledge overwrite that byte.
                if (faults.noAcknowledge.Matches(number)) {
                    answer.remove(0, 1);
                    entry.faults << QStringLiteral("no acknowledge");
                } else if (faults.wrongAcknowledge.Matches(number)) {
                    answer[0] = char(kWrongAcknowledge);
                    entry.faults << QStringLiteral("wrong acknowledge");
                }
            }
            // The connection is closed by Run only after this answer has left the queue.
            if (faults.hangUpAfter == number) {
                hangUpPending = true;
                entry.faults << QStringLiteral("hang up");
            }
        }
        Queue(answer);
        entry.answer = answer;
        log.append(entry);
        // The writer is taken under the lock and called after it is released.
        writer = logWriter;
        changed.notify_all();
    }
    if (writer)
        writer(entry.ToText());
}

// Must be called without the mutex held, since it takes it; OnInput unlocks around its calls for
// this reason.
void CRadioSimulator::Shared::WriteLogLine(const QString &line)
{
    std::function<void(const QString &)> writer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        writer = logWriter;
    }
    if (writer)
        writer(QStringLiteral("[%1] %2").arg(ElapsedMs(), 10, 'f', 3).arg(line));
}

CRadioSimulator::CRadioSimulator()
    : m_shared(std::make_shared<Shared>())
{
}

CRadioSimulator::~CRadioSimulator()
{
    // Joins the serving thread before the members go; the thread also holds its own shared_ptr to
    // Shared.
    Stop();
}

bool CRadioSimulator::Start(const QString &folder, const QString &description, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    Shared &s = *m_shared;
    // All checks run before anything is created, so a failure leaves no socket, pipe or thread
    // behind.
    if (s.running)
        return fail(QStringLiteral("the simulator is already running"));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return fail(QStringLiteral("no folder \"%1\"").arg(folder));
    if (description.isEmpty() || description.contains(QLatin1Char('/')))
        return fail(QStringLiteral("\"%1\" cannot name a cable").arg(description));
    const QString path = QDir(folder).filePath(description + QStringLiteral(".sock"));
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return fail(QStringLiteral("the socket path \"%1\" is too long").arg(path));

    struct stat info;
    // An existing file at the path is replaced only when it is a socket nobody accepts on; a
    // successful connect means another server holds it.
    if (::lstat(address.sun_path, &info) == 0) {
        if (!S_ISSOCK(info.st_mode))
            return fail(QStringLiteral("\"%1\" exists and is not a socket").arg(path));
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool served = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        if (probe >= 0)
            ::close(probe);
        if (served)
            return fail(QStringLiteral("\"%1\" is served by another simulator").arg(path));
        ::unlink(address.sun_path); // left behind by one that ended
    }

    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (server < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // The listen backlog of 4 lets connections wait until Run accepts them; Accept then closes any
    // beyond the first.
    if (::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(server, 4) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(server);
        return fail(QStringLiteral("cannot listen on \"%1\": %2").arg(path, why));
    }
    // Both pipe ends are non-blocking, so Stop's write cannot block and Run's draining reads stop
    // once the pipe is empty.
    if (::pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(server);
        ::unlink(address.sun_path);
        return fail(why);
    }
    s.path = path;
    s.server = server;
    // The zero for every elapsedMs in the log.
    s.started = Clock::now();
    s.quit = false;
    s.running = true;
    // The lambda holds its own shared_ptr, so Shared stays alive for as long as the thread runs.
    s.thread = std::thread([shared = m_shared] { shared->Run(); });
    return true;
}

void CRadioSimulator::Stop()
{
    Shared &s = *m_shared;
    if (!s.running)
        return;
    // quit is set before the wake byte so the woken loop sees it and ends; the descriptors are
    // closed only after join, so Run never polls a closed one.
    s.quit = true;
    const char byte = 1;
    if (::write(s.wake[1], &byte, 1) < 0) {
        // The pipe is full: the thread wakes anyway.
    }
    s.thread.join();
    ::close(s.server);
    ::close(s.wake[0]);
    ::close(s.wake[1]);
    s.server = -1;
    s.wake[0] = s.wake[1] = -1;
    QFile::remove(s.path);
    s.running = false;
}

bool CRadioSimulator::IsRunning() const
{
    return m_shared->running;
}

QString CRadioSimulator::SocketPath() const
{
    return m_shared->path;
}

void CRadioSimulator::SetPacing(bool on)
{
    // Affects only bytes queued from now on; bytes already queued keep their due times.
    m_shared->pacing = on;
}

void CRadioSimulator::SetFaults(const SimFaults &faults)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->faults = faults;
}

SimFaults CRadioSimulator::Faults() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->faults;
}

void CRadioSimulator::SetRadioLine(const SimRadioLine &line)
{
    // Every radio of the line starts from the radio as it is now; the gap is cleared and the first
    // serial comes at once, while an empty serial list leaves the cable empty from the start.
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->line = line;
    m_shared->lineRadio = m_shared->radio;
    m_shared->absentUntil = Clock::time_point();
    m_shared->BringRadio(0);
}

void CRadioSimulator::NextRadio()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->RadioLeaves();
}

QByteArray CRadioSimulator::RadioOnCable() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_shared->RadioAbsent())
        return {};
    // The serial is the header's first 10 bytes up to the first zero byte.
    return m_shared->radio.Memory().Read(SimRadioMap::kHeader, 10).split('\0').front();
}

std::mutex &CRadioSimulator::Mutex()
{
    // Returned without locking; WithRadio is the only caller and holds the lock while its function
    // runs.
    return m_shared->mutex;
}

CSimRadio &CRadioSimulator::Radio()
{
    return m_shared->radio;
}

CSimMemory CRadioSimulator::Memory() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // Returns a CSimMemory value taken under the lock.
    return m_shared->radio.Memory();
}

QByteArray CRadioSimulator::ReadMemory(quint32 address, int length) const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->radio.Memory().Read(address, length);
}

void CRadioSimulator::WriteMemory(quint32 address, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->radio.Memory().Write(address, bytes);
}

void CRadioSimulator::SetLogWriter(std::function<void(const QString &)> writer)
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // The writer runs on the serving thread, never with the mutex held, so it may call the
    // simulator's locking methods.
    m_shared->logWriter = std::move(writer);
}

QList<SimLogEntry> CRadioSimulator::Log() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->log;
}

void CRadioSimulator::ClearLog()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // Clears the entries only; request numbering carries on from RequestCount.
    m_shared->log.clear();
}

int CRadioSimulator::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->requests;
}

int CRadioSimulator::Connections() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->connections;
}

bool CRadioSimulator::WaitForRequests(int count, int timeoutMs) const
{
    // Waits until at least count requests have completed in total, not count more, and returns
    // false on timeout; a request counts once its answer is queued, which may be before it has
    // been sent.
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    return m_shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [this, count] { return m_shared->requests >= count; });
}

bool CRadioSimulator::WaitForConnections(int count, int timeoutMs) const
{
    // Connections counts every accepted connection over the simulator's life, closed ones
    // included.
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    return m_shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [this, count] { return m_shared->connections >= count; });
}
