#include "sim/EmulatedFt232r.h"

#include <QFile>

#include <umockdev.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <linux/capability.h>
#include <linux/usbdevice_fs.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = CFt232rChip::Clock;

constexpr char kSerialDriver[] = "ftdi_sio";
constexpr char kUsbfs[] = "usbfs";
constexpr int kSetupSize = 8;
// How often a blocking reap looks for a finished transfer.
constexpr auto kReapPoll = std::chrono::microseconds(200);
// How long a reap that must not block may still wait for a transfer that is
// about to end (the ioctl handlers share one thread: a short moment only).
constexpr auto kReapGrace = std::chrono::microseconds(300);

// ---------------------------------------------------------------------------
// The mocked bus: one umockdev testbed for the process.

struct Bus
{
    // Without the preload the testbed is only a folder: the programs' own
    // file and ioctl calls go to the real system.
    Bus()
        : testbed(umockdev_testbed_new())
        , active(umockdev_in_mock_environment())
    {
        if (!active)
            why = QStringLiteral("libumockdev-preload is not loaded into this process (run it under "
                                 "umockdev-wrapper; the dynamic loader ignores LD_PRELOAD for set-user-ID "
                                 "programs and where the system forbids it)");
    }
    // The testbed's folder goes with it at exit.
    ~Bus() { g_object_unref(testbed); }

    // Held while devices come and go.
    std::mutex mutex;
    UMockdevTestbed *testbed;
    const bool active;
    QString why;
    int nextAddress = 2;
};

Bus &TheBus()
{
    static Bus bus;
    return bus;
}

// ---------------------------------------------------------------------------
// The radio behind the chip: a Unix-domain stream socket.

class CSocketLine : public CChipLine
{
public:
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
        if (name.isEmpty() || name.size() >= qsizetype(sizeof address.sun_path))
            return nullptr;
        std::memcpy(address.sun_path, name.constData(), name.size());
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return nullptr;
        if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            ::close(socket);
            return nullptr;
        }
        return std::make_unique<CSocketLine>(socket);
    }

    void Send(const QByteArray &bytes) override
    {
        qsizetype sent = 0;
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

// ---------------------------------------------------------------------------
// The device's side of usbfs: transfers in flight, the interface and the
// kernel's driver, the faults. Lives as long as the ioctl handler that
// calls into it (a program may still hold the node after Unplug).

struct CEmulatedFt232r::State : std::enable_shared_from_this<CEmulatedFt232r::State>
{
    struct Urb
    {
        UMockdevIoctlData *urb = nullptr;    // the host's struct usbdevfs_urb, resolved
        UMockdevIoctlData *buffer = nullptr; // its buffer, resolved
        gulong hostAddress = 0;              // where the host keeps the struct
        bool in = false;
        bool control = false;
        int actual = 0;
        int status = 0;

        usbdevfs_urb *Header() const { return reinterpret_cast<usbdevfs_urb *>(urb->data); }
    };

    explicit State(const Options &options)
        : chip(options.product, options.serial)
        , radioSocket(options.radioSocket)
    {
        chip.SetPacing(options.pacing);
    }
    ~State()
    {
        for (std::deque<Urb> *queue : {&inFlight, &finished})
            for (Urb &urb : *queue)
                Release(urb);
    }

    static void Release(Urb &urb)
    {
        g_clear_object(&urb.buffer);
        g_clear_object(&urb.urb);
    }

    gboolean Handle(UMockdevIoctlClient *client);

    void Submit(UMockdevIoctlClient *client, UMockdevIoctlData *arg, Clock::time_point now);
    void Reap(UMockdevIoctlClient *client, UMockdevIoctlData *arg, bool wait, Clock::time_point now,
              std::unique_lock<std::mutex> &lock);
    bool TakeFinished(UMockdevIoctlData *arg);
    void Discard(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    void Advance(Clock::time_point now);
    bool InFlightIn() const
    {
        return std::any_of(inFlight.begin(), inFlight.end(), [](const Urb &urb) { return urb.in; });
    }
    void Finish(Urb urb, int status);
    // The device is pulled out.
    void Gone();
    int Claim(bool detach, unsigned flags, const char *driver);
    void ReleaseInterface();
    int DriverIoctl(UMockdevIoctlData *arg);
    int GetDriver(UMockdevIoctlData *arg);

    mutable std::mutex mutex;
    CFt232rChip chip;
    QString radioSocket;
    Ft232rFaults faults;
    Ft232rObserved observed;
    std::deque<Urb> inFlight; // in the order submitted
    std::deque<Urb> finished; // in the order they finished
    bool inHalted = false;
};

gboolean CEmulatedFt232r::State::Handle(UMockdevIoctlClient *client)
{
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    const Clock::time_point now = Clock::now();
    std::unique_lock<std::mutex> lock(mutex);
    ++observed.ioctls[IoctlName(request)];
    if (observed.gone) {
        // The kernel gives back what was in flight when the device went
        // (ended with ESHUTDOWN); everything else answers ENODEV.
        const bool reap = request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY;
        if (reap && TakeFinished(arg))
            umockdev_ioctl_client_complete(client, 0, 0);
        else
            umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    int result = 0;
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(guint32), nullptr);
        if (data)
            *reinterpret_cast<guint32 *>(data->data) = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                                       USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                                                       USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
        g_clear_object(&data);
        break;
    }
    case USBDEVFS_SUBMITURB:
        Submit(client, arg, now);
        return TRUE;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        Reap(client, arg, request == USBDEVFS_REAPURB, now, lock);
        return TRUE;
    case USBDEVFS_DISCARDURB:
        Discard(client, arg);
        return TRUE;
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
    case USBDEVFS_SETCONFIGURATION: {
        UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(unsigned int), nullptr);
        const unsigned value = data ? *reinterpret_cast<unsigned int *>(data->data) : ~0u;
        g_clear_object(&data);
        if (request == USBDEVFS_CLAIMINTERFACE) {
            result = value == 0 ? Claim(false, 0, nullptr) : -ENOENT;
        } else if (request == USBDEVFS_RELEASEINTERFACE) {
            if (value != 0 || !observed.claimed)
                result = -EINVAL;
            else
                ReleaseInterface();
        } else if (request == USBDEVFS_CLEAR_HALT) {
            ++observed.clearHalts;
            if (value == CFt232rChip::kInEndpoint)
                inHalted = false;
            else if (value != CFt232rChip::kOutEndpoint && value != 0)
                result = -ENOENT;
        } else if (request == USBDEVFS_SETCONFIGURATION) {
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
        chip.PowerUp();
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
    umockdev_ioctl_client_complete(client, result < 0 ? -1 : result, result < 0 ? -result : 0);
    return TRUE;
}

int CEmulatedFt232r::State::Claim(bool detach, unsigned flags, const char *driver)
{
    if (observed.claimed)
        return 0;
    if (observed.driverBound) {
        // A plain claim does not take an interface a kernel driver holds.
        if (!detach)
            return -EBUSY;
        const bool onlyIfDriver = flags & USBDEVFS_DISCONNECT_CLAIM_IF_DRIVER;
        const bool exceptDriver = flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER;
        const bool named = driver && std::strcmp(driver, kSerialDriver) == 0;
        if ((onlyIfDriver && !named) || (exceptDriver && named))
            return -EBUSY;
        if (faults.driverStaysBound)
            return -EBUSY;
        observed.driverBound = false;
        ++observed.detaches;
    }
    observed.claimed = true;
    ++observed.claims;
    chip.SetLine(radioSocket.isEmpty() ? nullptr : CSocketLine::Connect(radioSocket));
    return 0;
}

void CEmulatedFt232r::State::ReleaseInterface()
{
    observed.claimed = false;
    chip.SetLine(nullptr);
}

int CEmulatedFt232r::State::DriverIoctl(UMockdevIoctlData *arg)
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
        if (!observed.driverBound)
            return -ENODATA;
        if (faults.driverStaysBound)
            return -EBUSY;
        observed.driverBound = false;
        ++observed.detaches;
        return 0;
    }
    if (code == USBDEVFS_CONNECT) {
        // The driver binds to an interface nobody holds.
        if (!observed.driverBound && !observed.claimed) {
            observed.driverBound = true;
            ++observed.attaches;
        }
        return 0;
    }
    return -ENOTTY;
}

int CEmulatedFt232r::State::GetDriver(UMockdevIoctlData *arg)
{
    UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_getdriver), nullptr);
    if (!data)
        return -EFAULT;
    auto *request = reinterpret_cast<usbdevfs_getdriver *>(data->data);
    int result = 0;
    if (request->interface != 0)
        result = -EINVAL;
    else if (observed.driverBound)
        std::strncpy(request->driver, kSerialDriver, sizeof request->driver);
    else if (observed.claimed)
        std::strncpy(request->driver, kUsbfs, sizeof request->driver);
    else
        result = -ENODATA;
    g_clear_object(&data);
    return result;
}

void CEmulatedFt232r::State::Submit(UMockdevIoctlClient *client, UMockdevIoctlData *arg, Clock::time_point now)
{
    Urb urb;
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
    urb.control = control;
    urb.in = bulk && header->endpoint == CFt232rChip::kInEndpoint;
    const bool out = bulk && header->endpoint == CFt232rChip::kOutEndpoint;
    if ((!control && !urb.in && !out) || (length > 0 && !urb.buffer) || (control && length < kSetupSize)) {
        Release(urb);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    umockdev_ioctl_client_complete(client, 0, 0);

    if (control) {
        const CFt232rChip::Setup setup = CFt232rChip::Setup::FromBytes(urb.buffer->data);
        const bool hostToDevice = !(setup.requestType & 0x80);
        const QByteArray outData = hostToDevice ? QByteArray(reinterpret_cast<const char *>(urb.buffer->data) + kSetupSize,
                                                             std::min<int>(setup.length, length - kSetupSize))
                                                : QByteArray();
        const std::optional<QByteArray> answer = chip.Control(setup, outData, now);
        if (!answer) {
            Finish(urb, -EPIPE);
            return;
        }
        const int count = std::min<int>(answer->size(), length - kSetupSize);
        std::memcpy(urb.buffer->data + kSetupSize, answer->constData(), size_t(count));
        urb.actual = hostToDevice ? int(outData.size()) : count;
        Finish(urb, 0);
        return;
    }
    if (out) {
        const int number = ++observed.outTransfers;
        const QByteArray bytes(reinterpret_cast<const char *>(urb.buffer ? urb.buffer->data : nullptr), length);
        if (faults.shortWritesFrom > 0 && number >= faults.shortWritesFrom && faults.shortWriteBytes < length) {
            // The chip takes a few bytes and then no more: the transfer
            // stays in flight until the host gives up on it.
            urb.actual = std::max(faults.shortWriteBytes, 0);
            chip.BulkOut(bytes.left(urb.actual), now);
            observed.shortWriteBytes.append(urb.actual);
            inFlight.push_back(urb);
            return;
        }
        chip.BulkOut(bytes, now);
        urb.actual = length;
        Finish(urb, 0);
        if (faults.goneAfterWrites >= 0 && number >= faults.goneAfterWrites)
            Gone();
        return;
    }
    const int number = ++observed.inTransfers;
    if (faults.stallInFrom > 0 && number == faults.stallInFrom)
        inHalted = true;
    if (inHalted) {
        ++observed.stalledTransfers;
        Finish(urb, -EPIPE);
        return;
    }
    inFlight.push_back(urb);
    Advance(now);
}

void CEmulatedFt232r::State::Gone()
{
    observed.gone = true;
    // The radio's end of the line goes with the cable.
    chip.SetLine(nullptr);
    while (!inFlight.empty()) {
        const Urb urb = inFlight.front();
        inFlight.pop_front();
        Finish(urb, -ESHUTDOWN);
    }
}

void CEmulatedFt232r::State::Finish(Urb urb, int status)
{
    urb.status = status;
    usbdevfs_urb *header = urb.Header();
    header->status = status;
    header->actual_length = urb.actual;
    finished.push_back(urb);
}

void CEmulatedFt232r::State::Advance(Clock::time_point now)
{
    chip.Poll(now);
    // The host controller fills the IN transfers of the endpoint in order:
    // only the oldest one takes packets.
    for (auto it = inFlight.begin(); it != inFlight.end(); ++it) {
        if (!it->in)
            continue;
        Urb &urb = *it;
        const int room = urb.Header()->buffer_length - urb.actual;
        const CFt232rChip::InPackets packets = chip.BulkIn(room, now);
        std::memcpy(urb.buffer->data + urb.actual, packets.bytes.constData(), size_t(packets.bytes.size()));
        urb.actual += int(packets.bytes.size());
        if (packets.ended) {
            const Urb done = urb;
            inFlight.erase(it);
            Finish(done, 0);
        }
        break;
    }
}

bool CEmulatedFt232r::State::TakeFinished(UMockdevIoctlData *arg)
{
    if (finished.empty())
        return false;
    Urb urb = finished.front();
    finished.pop_front();
    UMockdevIoctlData *pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(gpointer), nullptr);
    if (pointer) {
        // The host gets its own struct back, with status, length and data.
        umockdev_ioctl_data_set_ptr(pointer, 0, urb.urb);
        g_clear_object(&pointer);
    }
    Release(urb);
    return true;
}

void CEmulatedFt232r::State::Reap(UMockdevIoctlClient *client, UMockdevIoctlData *arg, bool wait,
                                  Clock::time_point now, std::unique_lock<std::mutex> &lock)
{
    Advance(now);
    if (TakeFinished(arg)) {
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    if (!wait) {
        // libusb asks again at once when told to; a transfer the chip ends
        // within a moment is waited for instead, so it is handed back when
        // it ends rather than at the next question.
        const std::optional<Clock::time_point> next =
            InFlightIn() ? std::optional<Clock::time_point>(chip.NextPacket(now)) : std::nullopt;
        if (next && *next - now <= kReapGrace) {
            lock.unlock();
            std::this_thread::sleep_until(*next);
            lock.lock();
            if (!observed.gone)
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
            std::this_thread::sleep_for(kReapPoll);
            std::lock_guard<std::mutex> lock(self->mutex);
            if (!self->observed.gone)
                self->Advance(Clock::now());
            if (self->TakeFinished(arg)) {
                umockdev_ioctl_client_complete(client, 0, 0);
                break;
            }
            if (self->observed.gone) {
                umockdev_ioctl_client_complete(client, -1, ENODEV);
                break;
            }
        }
        g_object_unref(arg);
        g_object_unref(client);
    }).detach();
}

void CEmulatedFt232r::State::Discard(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    const gulong address = *reinterpret_cast<const gulong *>(arg->data);
    for (auto it = inFlight.begin(); it != inFlight.end(); ++it) {
        if (it->hostAddress != address)
            continue;
        const Urb urb = *it;
        inFlight.erase(it);
        ++observed.discardedUrbs;
        // What a killed transfer had moved stays counted.
        Finish(urb, -ENOENT);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    umockdev_ioctl_client_complete(client, -1, EINVAL);
}

// ---------------------------------------------------------------------------

namespace {

gboolean OnIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer data)
{
    auto *state = static_cast<std::shared_ptr<CEmulatedFt232r::State> *>(data);
    return (*state)->Handle(client);
}

void DeleteState(gpointer data)
{
    delete static_cast<std::shared_ptr<CEmulatedFt232r::State> *>(data);
}

QByteArray Hex(const QByteArray &bytes)
{
    return bytes.toHex().toUpper();
}

} // namespace

bool CEmulatedFt232r::Available(QString *why)
{
    Bus &bus = TheBus();
    if (why)
        *why = bus.why;
    return bus.active;
}

QString CEmulatedFt232r::MockRoot()
{
    return Available() ? qEnvironmentVariable("UMOCKDEV_DIR") : QString();
}

CEmulatedFt232r::CEmulatedFt232r(Options options)
    : m_options(std::move(options))
    , m_state(std::make_shared<State>(m_options))
{
}

CEmulatedFt232r::~CEmulatedFt232r()
{
    Unplug();
    if (m_handler)
        g_object_unref(m_handler);
}

QString CEmulatedFt232r::DeviceNode() const
{
    return QStringLiteral("/dev/bus/usb/%1/%2").arg(BusNumber(), 3, 10, QLatin1Char('0')).arg(m_address, 3, 10, QLatin1Char('0'));
}

QString CEmulatedFt232r::SysPath() const
{
    return QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-%1").arg(m_address);
}

bool CEmulatedFt232r::Plug(QString *error)
{
    Bus &bus = TheBus();
    if (!bus.active) {
        if (error)
            *error = bus.why;
        return false;
    }
    if (m_plugged)
        return true;
    std::lock_guard<std::mutex> lock(bus.mutex);
    m_address = bus.nextAddress++;
    if (!m_handler) {
        UMockdevIoctlBase *handler = umockdev_ioctl_base_new();
        g_signal_connect_data(handler, "handle-ioctl", G_CALLBACK(OnIoctl), new std::shared_ptr<State>(m_state),
                              [](gpointer data, GClosure *) { DeleteState(data); }, GConnectFlags(0));
        m_handler = handler;
    }
    GError *failure = nullptr;
    // The handler first, so a program that sees the device can open it.
    if (!umockdev_testbed_attach_ioctl(bus.testbed, DeviceNode().toUtf8().constData(),
                                       static_cast<UMockdevIoctlBase *>(m_handler), &failure)) {
        if (error)
            *error = QString::fromUtf8(failure->message);
        g_error_free(failure);
        return false;
    }
    const QString release = QStringLiteral("%1").arg(CFt232rChip::kDeviceRelease, 4, 16, QLatin1Char('0'));
    const QString description =
        QStringLiteral("P: %1\n"
                       "N: bus/usb/%2/%3\n"
                       "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\n"
                       "E: BUSNUM=%2\nE: DEVNUM=%3\nE: DEVNAME=%4\n"
                       "E: PRODUCT=403/6001/600\nE: ID_VENDOR_ID=0403\nE: ID_MODEL_ID=6001\n"
                       "A: idVendor=0403\\n\nA: idProduct=6001\\n\nA: bcdDevice=%5\\n\n"
                       "A: busnum=%6\\n\nA: devnum=%7\\n\nA: speed=12\\n\n"
                       "A: bConfigurationValue=1\\n\nA: bNumConfigurations=1\\n\nA: bNumInterfaces=1\\n\n"
                       "A: manufacturer=FTDI\\n\nA: product=%8\\n\nA: serial=%9\\n\n")
            .arg(SysPath().mid(4))
            .arg(BusNumber(), 3, 10, QLatin1Char('0'))
            .arg(m_address, 3, 10, QLatin1Char('0'))
            .arg(DeviceNode(), release)
            .arg(BusNumber())
            .arg(m_address)
            .arg(QString::fromLatin1(m_options.product), QString::fromLatin1(m_options.serial)) +
        QStringLiteral("H: descriptors=%1\n")
            .arg(QString::fromLatin1(Hex(CFt232rChip::DeviceDescriptor() + CFt232rChip::ConfigurationDescriptor())));
    if (!umockdev_testbed_add_from_string(bus.testbed, description.toUtf8().constData(), &failure)) {
        if (error)
            *error = QString::fromUtf8(failure->message);
        g_error_free(failure);
        umockdev_testbed_detach_ioctl(bus.testbed, DeviceNode().toUtf8().constData(), nullptr);
        return false;
    }
    m_plugged = true;
    SetNodeAccessible(true);
    return true;
}

void CEmulatedFt232r::Unplug()
{
    if (!m_plugged)
        return;
    Bus &bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.mutex);
    const QByteArray path = SysPath().toUtf8();
    umockdev_testbed_uevent(bus.testbed, path.constData(), "remove");
    umockdev_testbed_remove_device(bus.testbed, path.constData());
    umockdev_testbed_detach_ioctl(bus.testbed, DeviceNode().toUtf8().constData(), nullptr);
    std::lock_guard<std::mutex> state(m_state->mutex);
    m_state->Gone();
    m_plugged = false;
}

void CEmulatedFt232r::SetFaults(const Ft232rFaults &faults)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->faults = faults;
}

bool CEmulatedFt232r::SetNodeAccessible(bool accessible)
{
    const QByteArray node = QFile::encodeName(MockRoot() + DeviceNode());
    return ::chmod(node.constData(), accessible ? 0664 : 0) == 0;
}

Ft232rObserved CEmulatedFt232r::Observed() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->observed;
}

CFt232rChip::Settings CEmulatedFt232r::ChipSettings() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->chip.CurrentSettings();
}

QList<CFt232rChip::VendorCall> CEmulatedFt232r::VendorCalls() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->chip.VendorCalls();
}

int CEmulatedFt232r::StatusOnlyPackets() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->chip.StatusOnlyPackets();
}

int CEmulatedFt232r::DataPackets() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->chip.DataPackets();
}

int CEmulatedFt232r::ReceivePurges() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->chip.PurgesOfReceiveBuffer();
}

// ---------------------------------------------------------------------------

namespace {

constexpr unsigned kFileOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool Capabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

ScopedWithoutFileOverride::ScopedWithoutFileOverride()
{
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data) || !(data[0].effective & kFileOverride))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    data[0].effective &= ~kFileOverride;
    m_dropped = SetCapabilities(data);
}

ScopedWithoutFileOverride::~ScopedWithoutFileOverride()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2] = {};
    if (!Capabilities(data))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    SetCapabilities(data);
}

void DropFileOverrideForChild()
{
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}
