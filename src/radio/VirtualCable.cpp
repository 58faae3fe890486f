// Virtual cables: a Unix-domain stream socket stands for the cable, and
// whatever listens on it (the radio simulator, a test) for the cable's
// far end. The line settings mean nothing to a socket and are accepted as
// they come. Reads and writes keep the time-outs of FT_SetTimeouts.

#include "radio/CableDevices.h"
#include "settings/ConfigStore.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Only entries whose names end in this suffix are offered as cables. The suffix is cut off to give
// the cable's description.
const QString kSocketSuffix = QStringLiteral(".sock");

// Purges still to fail, shared by every virtual cable. FailVirtualCablePurges sets it, and each
// failing purge takes one.
std::atomic<int> g_purgesToFail{0};

// Takes one of the purge failures a test asked for, if any are left.
bool TakePurgeFailure()
{
    // The compare-exchange takes one only while some are left. On a lost race it reloads `left`
    // and tries again, so two purges never take the same failure. From 2, a call leaves 1 and
    // answers true; from 0, nothing changes and it answers false.
    int left = g_purgesToFail.load();
    while (left > 0 && !g_purgesToFail.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

// Milliseconds until the deadline, or 0 once it has passed. Read and Write stop waiting at 0.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Owns the connected socket and closes it when destroyed. Every transfer uses non-blocking calls
// and waits in poll until a deadline.
class CVirtualCable : public CCableDevice
{
public:
    explicit CVirtualCable(int socket)
        : m_socket(socket)
    {
    }
    ~CVirtualCable() override { ::close(m_socket); }

    FT_STATUS SetBaudRate(unsigned long) override { return FT_OK; }
    FT_STATUS SetDataCharacteristics(unsigned char, unsigned char, unsigned char) override { return FT_OK; }
    FT_STATUS SetFlowControl(unsigned short, unsigned char, unsigned char) override { return FT_OK; }

    FT_STATUS Purge(unsigned long mask) override
    {
        if (TakePurgeFailure())
            return FT_IO_ERROR;
        // Bytes already sent cannot be called back from the far end, so only
        // the receive side has something to clear.
        if (!(mask & FT_PURGE_RX))
            return FT_OK;
        unsigned char scrap[256];
        // Drains what the far end has already sent, 256 bytes a call, until nothing is queued.
        // EAGAIN then means empty and answers OK; an end of stream (the far end closed) or any
        // other error answers FT_IO_ERROR.
        for (;;) {
            const ssize_t got = ::recv(m_socket, scrap, sizeof scrap, MSG_DONTWAIT);
            if (got > 0)
                continue;
            if (got == 0)
                return FT_IO_ERROR;
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? FT_OK : FT_IO_ERROR;
        }
    }

    FT_STATUS Read(unsigned char *buffer, std::uint32_t count, std::uint32_t *received) override
    {
        // One deadline for the whole call, so the time-out bounds the total wait however many
        // pieces the bytes arrive in.
        const Clock::time_point deadline = Clock::now() + m_readTimeout;
        std::uint32_t got = 0;
        while (got < count) {
            const ssize_t n = ::recv(m_socket, buffer + got, count - got, MSG_DONTWAIT);
            if (n > 0) {
                got += static_cast<std::uint32_t>(n);
                continue;
            }
            if (n == 0) { // the far end went away: the cable was pulled
                *received = got;
                return FT_IO_ERROR;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                *received = got;
                return FT_IO_ERROR;
            }
            // When time runs out with bytes still missing, the loop ends and answers FT_OK with
            // the short count, as FT_Read does on a time-out. Only a closed far end or a socket
            // error answers FT_IO_ERROR.
            const int wait = RemainingMs(deadline);
            if (wait == 0)
                break;
            pollfd entry{m_socket, POLLIN, 0};
            ::poll(&entry, 1, wait);
        }
        *received = got;
        return FT_OK;
    }

    FT_STATUS Write(const unsigned char *buffer, std::uint32_t count, std::uint32_t *written) override
    {
        const Clock::time_point deadline = Clock::now() + m_writeTimeout;
        std::uint32_t sent = 0;
        while (sent < count) {
            // MSG_NOSIGNAL makes a closed far end fail the send with an error instead of raising
            // SIGPIPE, which would end the program.
            const ssize_t n = ::send(m_socket, buffer + sent, count - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::uint32_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                *written = sent;
                return FT_IO_ERROR;
            }
            // A send of zero bytes or one that gets EAGAIN waits for room until the deadline. When
            // it passes, FT_OK comes back with the bytes sent so far in *written.
            const int wait = RemainingMs(deadline);
            if (wait == 0)
                break;
            pollfd entry{m_socket, POLLOUT, 0};
            ::poll(&entry, 1, wait);
        }
        *written = sent;
        return FT_OK;
    }

private:
    int m_socket;
};

bool IsSocket(const QString &path)
{
    struct stat info;
    // stat, not lstat, so a link that leads to a socket counts as one.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

namespace CableDevices {

QString VirtualCableFolder()
{
    // The environment variable wins over the user setting. When both are empty there are no
    // virtual cables.
    const QString folder = qEnvironmentVariable("TARNCPS_VIRTUAL_CABLES");
    if (!folder.isEmpty())
        return folder;
    return ConfigStore::ReadString(ConfigStore::Level::User, QStringLiteral("VirtualCables"));
}

std::vector<CableDeviceEntry> ListVirtualCables()
{
    std::vector<CableDeviceEntry> cables;
    const QString folder = VirtualCableFolder();
    if (folder.isEmpty())
        return cables;
    const QDir dir(folder);
    // QDir::System is needed for sockets to be listed at all; QDir::Files keeps folders out.
    const QStringList names = dir.entryList({QStringLiteral("*") + kSocketSuffix}, QDir::System | QDir::Files);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (!IsSocket(path))
            continue;
        CableDeviceEntry entry;
        entry.kind = CableDeviceEntry::Kind::Virtual;
        // The description is the name without the suffix: "bench.sock" becomes "bench".
        entry.description = name.chopped(kSocketSuffix.size()).toUtf8();
        entry.described = true;
        entry.socketPath = path;
        cables.push_back(std::move(entry));
    }
    // Byte order of the names, so every copy numbers the cables alike.
    std::sort(cables.begin(), cables.end(), [](const CableDeviceEntry &a, const CableDeviceEntry &b) {
        return a.description < b.description;
    });
    return cables;
}

std::unique_ptr<CCableDevice> OpenVirtualCable(const CableDeviceEntry &entry, FT_STATUS *status)
{
    const QByteArray path = QFile::encodeName(entry.socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL, which the zeroed address supplies. A
    // path of sizeof sun_path bytes or more cannot be given and counts as no such device.
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        *status = FT_DEVICE_NOT_FOUND;
        return nullptr;
    }
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        *status = FT_INSUFFICIENT_RESOURCES;
        return nullptr;
    }
    int result;
    // A connect interrupted by a signal is tried again; any other failure ends the open.
    do {
        result = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        // Nobody listening, or the far end's queue of connections is full.
        ::close(socket);
        *status = FT_DEVICE_NOT_OPENED;
        return nullptr;
    }
    *status = FT_OK;
    return std::make_unique<CVirtualCable>(socket);
}

void FailVirtualCablePurges(int count)
{
    // A negative count is taken as 0, which cancels any failures still pending.
    g_purgesToFail = std::max(count, 0);
}

} // namespace CableDevices
