/*
 * Plays the kernel's usbfs part for an emulated FT232R whose ioctls umockdev forwards here. Handle
 * takes the mutex, counts the ioctl by name and dispatches it. A submitted control transfer is
 * answered by the chip at once, a bulk OUT one goes to the chip's line, and a bulk IN one waits in
 * m_inFlight until Advance fills it from the chip's packets. Ended transfers queue in m_finished
 * until a reap hands the host back its own URB struct. Claiming the interface connects the chip to
 * the radio socket, and a pulled device serves only reaps of what had ended.
 */
#include "sim/Ft232rUsbfs.h"

#include <QFile>

#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = CFt232rChip::Clock;

// GETDRIVER reports this name while the kernel driver is bound, and DISCONNECT_CLAIM's driver name
// is compared with it.
constexpr char kSerialDriver[] = "ftdi_sio";
constexpr char kUsbfs[] = "usbfs";
// A control URB's buffer starts with the 8-byte setup packet; the data stage follows it.
constexpr int kSetupSize = 8;
// How often a blocking reap looks for a finished transfer.
constexpr auto kReapPoll = std::chrono::microseconds(200);
// How long a reap that must not block may still wait for a transfer that is
// about to end (the ioctl handlers share one thread: a short moment only).
constexpr auto kReapGrace = std::chrono::microseconds(300);

// The radio behind the chip: a Unix-domain stream socket.

class CSocketLine : public CChipLine
{
public:
    // Owns the connected socket and closes it on destruction.
    explicit CSocketLine(int socket)
        : m_socket(socket)
    {
    }
    ~CSocketLine() override { ::close(m_socket); }

    static std::unique_ptr<CChipLine> Connect(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The zero-initialised address keeps a terminating zero only if the name is shorter than
        // sun_path, so a name that fills it is refused.
        if (name.isEmpty() || name.size() >= qsizetype(sizeof address.sun_path))
            return nullptr;
        std::memcpy(address.sun_path, name.constData(), name.size());
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return nullptr;
        // On failure the chip gets no line: what it sends is lost and nothing comes back.
        if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            ::close(socket);
            return nullptr;
        }
        return std::make_unique<CSocketLine>(socket);
    }

    void Send(const QByteArray &bytes) override
    {
        qsizetype sent = 0;
        // send may take only part of the bytes, so it loops; MSG_NOSIGNAL keeps a closed peer from
        // raising SIGPIPE.
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // the radio went away: the bytes are lost on the line
            sent += n;
        }
    }

    QByteArray Receive() override
    {
        QByteArray bytes;
        char buffer[4096];
        for (;;) {
            // Drains everything queued without blocking and returns once recv reports no more
            // data, end of stream or an error, so a closed peer yields what was read before.
            const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                bytes.append(buffer, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return bytes;
        }
    }

private:
    int m_socket;
};

// These names are the keys of m_observed.ioctls; an unknown request is shown in hex.
QString IoctlName(unsigned long request)
{
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: return QStringLiteral("GET_CAPABILITIES");
    case USBDEVFS_SUBMITURB: return QStringLiteral("SUBMITURB");
    case USBDEVFS_REAPURB: return QStringLiteral("REAPURB");
    case USBDEVFS_REAPURBNDELAY: return QStringLiteral("REAPURBNDELAY");
    case USBDEVFS_DISCARDURB: return QStringLiteral("DISCARDURB");
    case USBDEVFS_CLAIMINTERFACE: return QStringLiteral("CLAIMINTERFACE");
    case USBDEVFS_RELEASEINTERFACE: return QStringLiteral("RELEASEINTERFACE");
    case USBDEVFS_DISCONNECT_CLAIM: return QStringLiteral("DISCONNECT_CLAIM");
    case USBDEVFS_IOCTL: return QStringLiteral("IOCTL");
    case USBDEVFS_GETDRIVER: return QStringLiteral("GETDRIVER");
    case USBDEVFS_CLEAR_HALT: return QStringLiteral("CLEAR_HALT");
    case USBDEVFS_RESETEP: return QStringLiteral("RESETEP");
    case USBDEVFS_SETCONFIGURATION: return QStringLiteral("SETCONFIGURATION");
    case USBDEVFS_SETINTERFACE: return QStringLiteral("SETINTERFACE");
    case USBDEVFS_RESET: return QStringLiteral("RESET");
    case USBDEVFS_CONNECTINFO: return QStringLiteral("CONNECTINFO");
    default: return QStringLiteral("unhandled 0x%1").arg(request, 0, 16);
    }
}

} // namespace


CFt232rUsbfs::CFt232rUsbfs(const QByteArray &product, const QByteArray &serial, const QString &radioSocket,
                           bool pacing)
    : m_chip(product, serial)
    , m_radioSocket(radioSocket)
{
    m_chip.SetPacing(pacing);
}

CFt232rUsbfs::~CFt232rUsbfs()
{
    // A URB sits in only one of the two queues at a time, so each one's resolved data is released
    // once here.
    for (std::deque<Urb> *queue : {&m_inFlight, &m_finished})
        for (Urb &urb : *queue)
            Release(urb);
}

usbdevfs_urb *CFt232rUsbfs::Urb::Header() const
{
    return reinterpret_cast<usbdevfs_urb *>(urb->data);
}

void CFt232rUsbfs::Release(Urb &urb)
{
    // g_clear_object unrefs and sets the pointer to null, so releasing a URB twice does nothing
    // more.
    g_clear_object(&urb.buffer);
    g_clear_object(&urb.urb);
}

bool CFt232rUsbfs::InFlightIn() const
{
    return std::any_of(m_inFlight.begin(), m_inFlight.end(), [](const Urb &urb) { return urb.in; });
}

bool CFt232rUsbfs::Handle(UMockdevIoctlClient *client)
{
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    // Taken before the lock, so the time is when the ioctl arrived, not when it got the mutex.
    const Clock::time_point now = Clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counted before the gone check, so ioctls on a pulled device show up too.
    ++m_observed.ioctls[IoctlName(request)];
    if (m_observed.gone) {
        // The kernel gives back what was in flight when the device went
        // (ended with ESHUTDOWN); everything else answers ENODEV.
        const bool reap = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
        if (reap && TakeFinished(arg))
            umockdev_ioctl_client_complete(client, 0, 0);
        else
            umockdev_ioctl_client_complete(client, -1, ENODEV);
        return true;
    }
    int result = 0;
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        // Reap-after-disconnect matters here: Gone leaves the ended transfers in m_finished for
        // the host to reap.
        UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(guint32), nullptr);
        if (data)
            *reinterpret_cast<guint32 *>(data->data) = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                                       USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                                       USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
        g_clear_object(&data);
        break;
    }
    case USBDEVFS_SUBMITURB:
        // Submit, Reap and Discard complete the client themselves, so these cases return instead
        // of reaching the shared completion below.
        Submit(client, arg, now);
        return true;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        Reap(client, arg, request == USBDEVFS_REAPURB, now, lock);
        return true;
    case USBDEVFS_DISCARDURB:
        Discard(client, arg);
        return true;
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
    case USBDEVFS_SETCONFIGURATION: {
        UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(unsigned int), nullptr);
        // An unreadable argument becomes ~0u, which makes claim, release, clear halt and set
        // configuration fail; RESETEP still answers 0.
        const unsigned value = data ? *reinterpret_cast<unsigned int *>(data->data) : ~0u;
        g_clear_object(&data);
        if (request == USBDEVFS_CLAIMINTERFACE) {
            result = value == 0 ? Claim(false, 0, nullptr) : -ENOENT;
        } else if (request == USBDEVFS_RELEASEINTERFACE) {
            if (value != 0 || !m_observed.claimed)
                result = -EINVAL;
            else
                ReleaseInterface();
        } else if (request == USBDEVFS_CLEAR_HALT) {
            ++m_observed.clearHalts;
            // Only a cleared IN halt changes state; endpoints 0x02 and 0 are accepted and change
            // nothing, any other answers ENOENT.
            if (value == CFt232rChip::kInEndpoint)
                m_inHalted = false;
            else if (value != CFt232rChip::kOutEndpoint && value != 0)
                result = -ENOENT;
        } else if (request == USBDEVFS_SETCONFIGURATION) {
            // Configuration 0 or 1 is accepted and changes nothing.
            result = value <= 1 ? 0 : -EINVAL;
        }
        break;
    }
    case USBDEVFS_DISCONNECT_CLAIM: {
        UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_disconnect_claim), nullptr);
        if (!data) {
            result = -EFAULT;
            break;
        }
        const auto *claim = reinterpret_cast<const usbdevfs_disconnect_claim *>(data->data);
        // The kernel's name field need not be zero-terminated, so it is copied into a zeroed
        // buffer one byte longer before strcmp in Claim reads it.
        char driver[USBDEVFS_MAXDRIVERNAME + 1] = {};
        std::memcpy(driver, claim->driver, USBDEVFS_MAXDRIVERNAME);
        result = claim->interface == 0 ? Claim(true, claim->flags, driver) : -ENOENT;
        g_clear_object(&data);
        break;
    }
    case USBDEVFS_IOCTL:
        result = DriverIoctl(arg);
        break;
    case USBDEVFS_GETDRIVER:
        result = GetDriver(arg);
        break;
    case USBDEVFS_SETINTERFACE:
        break;
    case USBDEVFS_RESET:
        // Only the chip's settings are reset; claim and driver state stay as they were.
        m_chip.PowerUp();
        break;
    case USBDEVFS_CONNECTINFO: {
        UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_connectinfo), nullptr);
        if (data) {
            auto *info = reinterpret_cast<usbdevfs_connectinfo *>(data->data);
            info->devnum = 0;
            info->slow = 0;
        }
        g_clear_object(&data);
        break;
    }
    default:
        result = -ENOTTY;
        break;
    }
    // A negative result is turned into -1 with errno set to its magnitude; 0 or more is returned
    // as is.
    umockdev_ioctl_client_complete(client, result < 0 ? -1 : result, result < 0 ? -result : 0);
    return true;
}

int CFt232rUsbfs::Claim(bool detach, unsigned flags, const char *driver)
{
    // A second claim by the holder succeeds without connecting the radio again.
    if (m_observed.claimed)
        return 0;
    if (m_observed.driverBound) {
        // A plain claim does not take an interface a kernel driver holds.
        if (!detach)
            return -EBUSY;
        const bool onlyIfDriver = flags & USBDEVFS_DISCONNECT_CLAIM_IF_DRIVER;
        const bool exceptDriver = flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER;
        const bool named = driver && std::strcmp(driver, kSerialDriver) == 0;
        // With IF_DRIVER the detach goes ahead only if the bound driver is the one named, with
        // EXCEPT_DRIVER only if it is not; e.g. IF_DRIVER naming "usbhid" answers EBUSY.
        if ((onlyIfDriver && !named) || (exceptDriver && named))
            return -EBUSY;
        if (m_faults.driverStaysBound)
            return -EBUSY;
        m_observed.driverBound = false;
        ++m_observed.detaches;
    }
    m_observed.claimed = true;
    ++m_observed.claims;
    // The radio is connected only while a program holds the interface; a failed connect leaves the
    // chip without a line.
    m_chip.SetLine(m_radioSocket.isEmpty() ? nullptr : CSocketLine::Connect(m_radioSocket));
    return 0;
}

void CFt232rUsbfs::ReleaseInterface()
{
    m_observed.claimed = false;
    m_chip.SetLine(nullptr);
}

int CFt232rUsbfs::DriverIoctl(UMockdevIoctlData *arg)
{
    UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), nullptr);
    if (!data)
        return -EFAULT;
    const auto *command = reinterpret_cast<const usbdevfs_ioctl *>(data->data);
    const int interface = command->ifno;
    const unsigned code = unsigned(command->ioctl_code);
    g_clear_object(&data);
    if (interface != 0)
        return -EINVAL;
    if (code == USBDEVFS_DISCONNECT) {
        // Like the kernel, DISCONNECT with no driver bound answers ENODATA.
        if (!m_observed.driverBound)
            return -ENODATA;
        if (m_faults.driverStaysBound)
            return -EBUSY;
        m_observed.driverBound = false;
        ++m_observed.detaches;
        return 0;
    }
    if (code == USBDEVFS_CONNECT) {
        // The driver binds to an interface nobody holds.
        if (!m_observed.driverBound && !m_observed.claimed) {
            m_observed.driverBound = true;
            ++m_observed.attaches;
        }
        return 0;
    }
    return -ENOTTY;
}

int CFt232rUsbfs::GetDriver(UMockdevIoctlData *arg)
{
    UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_getdriver), nullptr);
    if (!data)
        return -EFAULT;
    auto *request = reinterpret_cast<usbdevfs_getdriver *>(data->data);
    int result = 0;
    // A bound driver wins over a claim, though a claim clears driverBound anyway; with neither
    // there is nothing to name.
    if (request->interface != 0)
        result = -EINVAL;
    else if (m_observed.driverBound)
        std::strncpy(request->driver, kSerialDriver, sizeof request->driver);
    else if (m_observed.claimed)
        std::strncpy(request->driver, kUsbfs, sizeof request->driver);
    else
        result = -ENODATA;
    g_clear_object(&data);
    return result;
}

void CFt232rUsbfs::Submit(UMockdevIoctlClient *client, UMockdevIoctlData *arg, Clock::time_point now)
{
    Urb urb;
    // The first word of the argument is the host's pointer to its URB; DISCARDURB names a transfer
    // by the same pointer.
    urb.hostAddress = *reinterpret_cast<const gulong *>(arg->data);
    urb.urb = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    if (!urb.urb) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    usbdevfs_urb *header = urb.Header();
    const int length = header->buffer_length;
    if (length > 0)
        urb.buffer = umockdev_ioctl_data_resolve(urb.urb, G_STRUCT_OFFSET(usbdevfs_urb, buffer), size_t(length), nullptr);
    const bool bulk = header->type == USBDEVFS_URB_TYPE_BULK;
    const bool control = header->type == USBDEVFS_URB_TYPE_CONTROL && header->endpoint == 0;
    urb.in = bulk && header->endpoint == CFt232rChip::kInEndpoint;
    const bool out = bulk && header->endpoint == CFt232rChip::kOutEndpoint;
    // Only control transfers on endpoint 0 with at least the setup packet, and bulk ones on 0x81
    // or 0x02, are taken; e.g. a 4-byte control URB answers EINVAL.
    if ((!control && !urb.in && !out) || (length > 0 && !urb.buffer) || (control && length < kSetupSize)) {
        Release(urb);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    // Submission succeeds at once; how the transfer ended comes back through a reap.
    umockdev_ioctl_client_complete(client, 0, 0);

    if (control) {
        const CFt232rChip::Setup setup = CFt232rChip::Setup::FromBytes(urb.buffer->data);
        const bool hostToDevice = !(setup.requestType & 0x80);
        // The OUT data stage is the setup's length, clipped to what the buffer holds after the
        // setup packet.
        const QByteArray outData = hostToDevice ? QByteArray(reinterpret_cast<const char *>(urb.buffer->data) + kSetupSize,
                                                             std::min<int>(setup.length, length - kSetupSize))
                                                : QByteArray();
        const std::optional<QByteArray> answer = m_chip.Control(setup, outData, now);
        if (!answer) {
            // The chip stalled the request: the host reaps it with EPIPE.
            Finish(urb, -EPIPE);
            return;
        }
        // An IN answer is clipped to the buffer room after the setup packet.
        const int count = std::min<int>(answer->size(), length - kSetupSize);
        std::memcpy(urb.buffer->data + kSetupSize, answer->constData(), size_t(count));
        urb.actual = hostToDevice ? int(outData.size()) : count;
        Finish(urb, 0);
        return;
    }
    if (out) {
        const int number = ++m_observed.outTransfers;
        const QByteArray bytes(reinterpret_cast<const char *>(urb.buffer ? urb.buffer->data : nullptr), length);
        // E.g. shortWritesFrom 3 and shortWriteBytes 2: the third and later 10-byte writes send 2
        // bytes and stay in flight, while a 2-byte write still goes whole.
        if (m_faults.shortWritesFrom > 0 && number >= m_faults.shortWritesFrom && m_faults.shortWriteBytes < length) {
            // The m_chip takes a few bytes and then no more: the transfer
            // stays in flight until the host gives up on it.
            urb.actual = std::max(m_faults.shortWriteBytes, 0);
            m_chip.BulkOut(bytes.left(urb.actual), now);
            m_observed.shortWriteBytes.append(urb.actual);
            // Advance skips non-IN transfers, so only Discard or Gone ends this one.
            m_inFlight.push_back(urb);
            return;
        }
        m_chip.BulkOut(bytes, now);
        urb.actual = length;
        Finish(urb, 0);
        // Checked after Finish, so the write that triggers the pull is reaped as a success; with 0
        // the first completed write pulls the device.
        if (m_faults.goneAfterWrites >= 0 && number >= m_faults.goneAfterWrites)
            Gone();
        return;
    }
    const int number = ++m_observed.inTransfers;
    // The halt starts at exactly that transfer and then lasts, through m_inHalted, until
    // CLEAR_HALT on 0x81.
    if (m_faults.stallInFrom > 0 && number == m_faults.stallInFrom)
        m_inHalted = true;
    if (m_inHalted) {
        ++m_observed.stalledTransfers;
        Finish(urb, -EPIPE);
        return;
    }
    m_inFlight.push_back(urb);
    // Advancing at once lets a transfer take packets the chip can already send.
    Advance(now);
}

void CFt232rUsbfs::Gone()
{
    m_observed.gone = true;
    // The radio's end of the line goes with the cable.
    m_chip.SetLine(nullptr);
    // Transfers in flight, short writes included, end with ESHUTDOWN and stay reapable.
    while (!m_inFlight.empty()) {
        const Urb urb = m_inFlight.front();
        m_inFlight.pop_front();
        Finish(urb, -ESHUTDOWN);
    }
}

void CFt232rUsbfs::Finish(Urb urb, int status)
{
    // Status and length are written into the host's URB struct, which the reap hands back.
    usbdevfs_urb *header = urb.Header();
    header->status = status;
    header->actual_length = urb.actual;
    m_finished.push_back(urb);
}

void CFt232rUsbfs::Advance(Clock::time_point now)
{
    // Polling first lets BulkIn see what the line brought up to now.
    m_chip.Poll(now);
    // The host controller fills the IN transfers of the endpoint in order:
    // only the oldest one takes packets.
    for (auto it = m_inFlight.begin(); it != m_inFlight.end(); ++it) {
        if (!it->in)
            continue;
        Urb &urb = *it;
        // E.g. a 512-byte buffer already holding 128 bytes leaves 384 bytes of room.
        const int room = urb.Header()->buffer_length - urb.actual;
        const CFt232rChip::InPackets packets = m_chip.BulkIn(room, now);
        std::memcpy(urb.buffer->data + urb.actual, packets.bytes.constData(), size_t(packets.bytes.size()));
        urb.actual += int(packets.bytes.size());
        // An unended transfer keeps its actual length, and the next Advance continues it with the
        // room left.
        if (packets.ended) {
            const Urb done = urb;
            m_inFlight.erase(it);
            Finish(done, 0);
        }
        break;
    }
}

bool CFt232rUsbfs::TakeFinished(UMockdevIoctlData *arg)
{
    if (m_finished.empty())
        return false;
    Urb urb = m_finished.front();
    m_finished.pop_front();
    // The reap argument is a pointer the host reads its URB pointer from; it is set to the host's
    // own struct.
    UMockdevIoctlData *pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(gpointer), nullptr);
    if (pointer) {
        // The host gets its own struct back, with status, length and data.
        umockdev_ioctl_data_set_ptr(pointer, 0, urb.urb);
        g_clear_object(&pointer);
    }
    Release(urb);
    return true;
}

void CFt232rUsbfs::Reap(UMockdevIoctlClient *client, UMockdevIoctlData *arg, bool wait,
                                  Clock::time_point now, std::unique_lock<std::mutex> &lock)
{
    // Advancing before the check hands back a transfer that the chip ended by now.
    Advance(now);
    if (TakeFinished(arg)) {
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    if (!wait) {
        // libusb asks again at once when told to; a transfer the m_chip ends
        // within a moment is waited for instead, so it is handed back when
        // it ends rather than at the next question.
        const std::optional<Clock::time_point> next =
            InFlightIn() ? std::optional<Clock::time_point>(m_chip.NextPacket(now)) : std::nullopt;
        // E.g. the next packet due in 200 µs is within the 300 µs grace: the lock is dropped while
        // sleeping and taken again after.
        if (next && *next - now <= kReapGrace) {
            lock.unlock();
            std::this_thread::sleep_until(*next);
            lock.lock();
            // The device may have been pulled while the lock was free; then only finished
            // transfers are handed back.
            if (!m_observed.gone)
                Advance(Clock::now());
            if (TakeFinished(arg)) {
                umockdev_ioctl_client_complete(client, 0, 0);
                return;
            }
        }
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return;
    }
    // A blocking reap is answered from a thread of its own, so the bus
    // keeps serving every other call meanwhile.
    g_object_ref(client);
    g_object_ref(arg);
    std::thread([self = shared_from_this(), client, arg] {
        for (;;) {
            // Every 200 µs the thread advances the chip and hands back a finished transfer, or
            // answers ENODEV once the device is gone and nothing is left.
            std::this_thread::sleep_for(kReapPoll);
            std::lock_guard<std::mutex> lock(self->m_mutex);
            if (!self->m_observed.gone)
                self->Advance(Clock::now());
            if (self->TakeFinished(arg)) {
                umockdev_ioctl_client_complete(client, 0, 0);
                break;
            }
            if (self->m_observed.gone) {
                umockdev_ioctl_client_complete(client, -1, ENODEV);
                break;
            }
        }
        g_object_unref(arg);
        g_object_unref(client);
    }).detach();
}

void CFt232rUsbfs::Discard(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    // A transfer is found by the host address recorded when it was submitted.
    const gulong address = *reinterpret_cast<const gulong *>(arg->data);
    for (auto it = m_inFlight.begin(); it != m_inFlight.end(); ++it) {
        if (it->hostAddress != address)
            continue;
        const Urb urb = *it;
        m_inFlight.erase(it);
        ++m_observed.discardedUrbs;
        // What a killed transfer had moved stays counted.
        Finish(urb, -ENOENT);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    // No transfer in flight matches, e.g. one that already ended: EINVAL.
    umockdev_ioctl_client_complete(client, -1, EINVAL);
}

