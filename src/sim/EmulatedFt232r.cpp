/*
 * Implements CEmulatedFt232r on one process-wide umockdev testbed reached through TheBus. Plug
 * takes the next bus address and attaches an ioctl handler that forwards each ioctl on the device
 * node to the shared CFt232rUsbfs model; it then adds the sysfs and udev record built from the
 * chip's descriptors. Unplug sends a remove event, takes both away and tells the model the device
 * is gone. The bus mutex guards addresses and testbed changes. The fault setter and the getters
 * work on the model under the model's own mutex, so their view matches the ioctls answered so far.
 */
#include "sim/EmulatedFt232r.h"

#include <QFile>

#include <umockdev.h>

#include <mutex>
#include <sys/stat.h>

namespace {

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
        // The testbed is created either way; with no preload, Plug refuses and reports this
        // reason.
        if (!active)
            why = QStringLiteral("libumockdev-preload is not loaded into this process (run it under "
                                 "umockdev-wrapper; the dynamic loader ignores LD_PRELOAD for set-user-ID "
                                 "programs and where the system forbids it)");
    }
    // The testbed's folder goes with it at exit.
    ~Bus() { g_object_unref(testbed); }

    // Held while devices come and go.
    std::mutex mutex;
    // Owned by the Bus and released in its destructor.
    UMockdevTestbed *testbed;
    // Computed once at construction; Available and every Plug read this value.
    const bool active;
    QString why;
    // Addresses are handed out in rising order from 2 under the mutex and never reused, so each
    // Plug, even a replug of the same object, gets a new device node.
    int nextAddress = 2;
};

Bus &TheBus()
{
    // A function-local static, built on first use and destroyed at exit; its destructor removes
    // the testbed's folder.
    static Bus bus;
    return bus;
}

} // namespace

// ---------------------------------------------------------------------------

namespace {

// data is the heap-allocated shared pointer passed when Plug connected the signal, so the model
// lives at least as long as that connection. Returns TRUE when Handle dealt with the ioctl.
gboolean OnIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer data)
{
    auto *usbfs = static_cast<std::shared_ptr<CFt232rUsbfs> *>(data);
    return (*usbfs)->Handle(client) ? TRUE : FALSE;
}

// Destroy notifier of that signal connection: frees the heap shared pointer when the connection
// goes away, dropping its reference to the model.
void DeleteUsbfs(gpointer data)
{
    delete static_cast<std::shared_ptr<CFt232rUsbfs> *>(data);
}

// Uppercase hex without separators, the form written after "H: descriptors=" in the record; e.g.
// bytes 0x12 0x01 give 1201.
QByteArray Hex(const QByteArray &bytes)
{
    return bytes.toHex().toUpper();
}

} // namespace

// *why gets an empty string when the bus is active.
bool CEmulatedFt232r::Available(QString *why)
{
    Bus &bus = TheBus();
    if (why)
        *why = bus.why;
    return bus.active;
}

// The device node's file lies at this root followed by DeviceNode, which SetNodeAccessible relies
// on.
QString CEmulatedFt232r::MockRoot()
{
    return Available() ? qEnvironmentVariable("UMOCKDEV_DIR") : QString();
}

// The same usbfs model serves every Plug of this object, so faults set on it stay across Unplug
// and Plug.
CEmulatedFt232r::CEmulatedFt232r(Options options)
    : m_options(std::move(options))
    , m_usbfs(std::make_shared<CFt232rUsbfs>(m_options.product, m_options.serial, m_options.radioSocket,
                                             m_options.pacing))
{
}

CEmulatedFt232r::~CEmulatedFt232r()
{
    // Unplugs before dropping the handler reference, so the node is detached while the handler is
    // still alive.
    Unplug();
    if (m_handler)
        g_object_unref(m_handler);
}

QString CEmulatedFt232r::DeviceNode() const
{
    // Bus and address are zero-padded to three digits, so address 2 gives /dev/bus/usb/001/002.
    return QStringLiteral("/dev/bus/usb/%1/%2").arg(BusNumber(), 3, 10, QLatin1Char('0')).arg(m_address, 3, 10, QLatin1Char('0'));
}

QString CEmulatedFt232r::SysPath() const
{
    // Each address gets its own port path, e.g. address 3 gives .../usb1/1-3; Plug strips the
    // leading /sys for the P: line.
    return QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-%1").arg(m_address);
}

// A second Plug on a plugged device returns true and changes nothing. If the record cannot be
// added, the handler is detached again so no half-plugged device stays on the bus.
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
    // The address is taken before any step that can fail, so a failed Plug still uses one up.
    m_address = bus.nextAddress++;
    // The handler is built once per object and reused by later Plugs; its signal connection holds
    // its own shared pointer to the model.
    if (!m_handler) {
        UMockdevIoctlBase *handler = umockdev_ioctl_base_new();
        g_signal_connect_data(handler, "handle-ioctl", G_CALLBACK(OnIoctl), new std::shared_ptr<CFt232rUsbfs>(m_usbfs),
                              [](gpointer data, GClosure *) { DeleteUsbfs(data); }, GConnectFlags(0));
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
    // Four hex digits with no prefix, the form sysfs uses for bcdDevice.
    const QString release = QStringLiteral("%1").arg(CFt232rChip::kDeviceRelease, 4, 16, QLatin1Char('0'));
    // A umockdev record: P is the device path, N the node, E lines udev properties, A lines sysfs
    // attributes with their trailing newline written as \n, and H a binary attribute in hex, here
    // the device descriptor followed by the configuration descriptor.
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
    // The node's file exists only once the record is added, so its mode is set to 0664 now.
    SetNodeAccessible(true);
    return true;
}

// Takes the bus mutex and then the model's mutex, in that order. The remove event goes out while
// the device is still present, and then device and handler are taken off the bus. Unplugging an
// unplugged device does nothing.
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
    std::lock_guard<std::mutex> usbfs(m_usbfs->Mutex());
    m_usbfs->Gone();
    m_plugged = false;
}

void CEmulatedFt232r::SetFaults(const Ft232rFaults &faults)
{
    std::lock_guard<std::mutex> lock(m_usbfs->Mutex());
    // The fault set is replaced as a whole; ioctls answered afterwards see it.
    m_usbfs->Faults() = faults;
}

// Changes the mode of the node's file under the mock root; false when chmod fails, e.g. when that
// file does not exist.
bool CEmulatedFt232r::SetNodeAccessible(bool accessible)
{
    const QByteArray node = QFile::encodeName(MockRoot() + DeviceNode());
    return ::chmod(node.constData(), accessible ? 0664 : 0) == 0;
}

// Each getter copies its answer out under the model's mutex, so it is never read while an ioctl is
// changing it.
Ft232rObserved CEmulatedFt232r::Observed() const
{
    std::lock_guard<std::mutex> lock(m_usbfs->Mutex());
    return m_usbfs->Observed();
}

CFt232rChip::Settings CEmulatedFt232r::ChipSettings() const
{
    std::lock_guard<std::mutex> lock(m_usbfs->Mutex());
    return m_usbfs->Chip().CurrentSettings();
}

QList<CFt232rChip::VendorCall> CEmulatedFt232r::VendorCalls() const
{
    std::lock_guard<std::mutex> lock(m_usbfs->Mutex());
    return m_usbfs->Chip().VendorCalls();
}

int CEmulatedFt232r::StatusOnlyPackets() const
{
    std::lock_guard<std::mutex> lock(m_usbfs->Mutex());
    return m_usbfs->Chip().StatusOnlyPackets();
}

int CEmulatedFt232r::DataPackets() const
{
    std::lock_guard<std::mutex> lock(m_usbfs->Mutex());
    return m_usbfs->Chip().DataPackets();
}

// Counts Reset requests that purged the receive buffer, whole-port resets included.
int CEmulatedFt232r::ReceivePurges() const
{
    std::lock_guard<std::mutex> lock(m_usbfs->Mutex());
    return m_usbfs->Chip().PurgesOfReceiveBuffer();
}

