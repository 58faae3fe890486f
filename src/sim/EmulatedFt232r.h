#pragma once
// An FT232R (CFt232rChip) plugged into a mocked USB bus: umockdev gives the
// process a mocked sysfs and udev database with the device in it and a
// device node whose usbfs ioctls are answered here, so libusb and libftdi,
// in this process and in the programs it starts, find the chip, open it and
// move bytes through it exactly as through a real one. The radio behind the
// chip is whatever listens on a Unix-domain socket: the radio simulator's
// cable socket.
//
// The ioctls answered: GET_CAPABILITIES, SUBMITURB (control transfers on
// endpoint 0, bulk OUT on 0x02, bulk IN on 0x81), REAPURB, REAPURBNDELAY,
// DISCARDURB, CLAIMINTERFACE, RELEASEINTERFACE, DISCONNECT_CLAIM, IOCTL
// (DISCONNECT and CONNECT of the kernel's driver), GETDRIVER, CLEAR_HALT,
// RESETEP, SETCONFIGURATION, SETINTERFACE, RESET and CONNECTINFO; any other
// answers ENOTTY and is counted as unhandled.
//
// The kernel's serial driver (ftdi_sio) is bound to the interface until a
// program detaches it, and binds again when asked to (or never leaves, as a
// fault). A program holds the interface between its claim and its release;
// the chip's serial line is connected to the radio for that time.
//
// This needs libumockdev-preload in the process (umockdev-wrapper):
// Available() says whether it is there. One mocked bus serves the whole
// process; each plugged device gets an address of its own.

#include "sim/Ft232rChip.h"

#include <QMap>
#include <QString>

#include <memory>

struct Ft232rFaults
{
    // The device is pulled out once this many bulk OUT transfers have
    // completed: as the kernel does, transfers still in flight are given
    // back ended with ESHUTDOWN, and every other ioctl on the device answers
    // ENODEV from then on. -1: never.
    int goneAfterWrites = -1;
    // Bulk OUT transfers from this one on (numbered from 1) take only
    // `shortWriteBytes` bytes and then nothing more, until the host gives up
    // on them; those bytes do go out on the line. A transfer no longer than
    // that goes whole. -1: never.
    int shortWritesFrom = -1;
    int shortWriteBytes = 2;
    // The IN endpoint halts at this bulk IN transfer (numbered from 1): it
    // and every later one end with a stall until the host clears the halt.
    // -1: never.
    int stallInFrom = -1;
    // The kernel's serial driver cannot be detached (DISCONNECT_CLAIM and
    // DISCONNECT answer EBUSY).
    bool driverStaysBound = false;
};

// What happened on the device, for tests.
struct Ft232rObserved
{
    QMap<QString, int> ioctls; // by name; unknown ones as "unhandled 0x..."
    int detaches = 0;          // the kernel's driver detached
    int attaches = 0;          // and bound again
    bool driverBound = true;
    bool claimed = false;
    int claims = 0;
    int clearHalts = 0;
    int discardedUrbs = 0;
    int outTransfers = 0;
    int inTransfers = 0;
    int stalledTransfers = 0;
    QList<int> shortWriteBytes; // what each short bulk OUT transfer took
    bool gone = false;
};

class CEmulatedFt232r
{
public:
    struct Options
    {
        QByteArray product = "QX CPS Cable";
        QByteArray serial = "TQX00001";
        // The radio behind the chip: the path of a listening Unix-domain
        // stream socket, or empty for none.
        QString radioSocket;
        // The chip's line runs at the baud rate the host set.
        bool pacing = false;
    };

    // Whether the mocked bus works in this process; why not in *why.
    static bool Available(QString *why = nullptr);
    // The folder of the mocked system (UMOCKDEV_DIR), empty when unavailable.
    static QString MockRoot();

    explicit CEmulatedFt232r(Options options);
    // Unplugs.
    ~CEmulatedFt232r();
    CEmulatedFt232r(const CEmulatedFt232r &) = delete;
    CEmulatedFt232r &operator=(const CEmulatedFt232r &) = delete;

    // Adds the device to the bus (its sysfs entry, udev record and node) and
    // announces it. False with *error when the bus is unavailable.
    bool Plug(QString *error = nullptr);
    // Announces the removal and takes the device off the bus.
    void Unplug();
    bool IsPlugged() const { return m_plugged; }

    void SetFaults(const Ft232rFaults &faults);
    // A node the user may not open (mode 0000), or the usual one (0664).
    // Root opens any file while it keeps CAP_DAC_OVERRIDE: a test run as root
    // drops it around the open (ScopedWithoutFileOverride).
    bool SetNodeAccessible(bool accessible);

    int BusNumber() const { return 1; }
    int Address() const { return m_address; }
    // "/dev/bus/usb/001/002", as programs name it.
    QString DeviceNode() const;

    Ft232rObserved Observed() const;
    CFt232rChip::Settings ChipSettings() const;
    QList<CFt232rChip::VendorCall> VendorCalls() const;
    int StatusOnlyPackets() const;
    int DataPackets() const;
    int ReceivePurges() const;

    // The device's side of usbfs (internal).
    struct State;

private:
    QString SysPath() const;

    Options m_options;
    int m_address = 0;
    bool m_plugged = false;
    std::shared_ptr<State> m_state;
    void *m_handler = nullptr; // the UMockdevIoctlBase
};

// While it lives, the calling thread (and the threads it starts) open files
// by their permission bits, also as root: it drops CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH from the thread's effective capabilities and gives
// them back at the end. Does nothing for an ordinary user.
class ScopedWithoutFileOverride
{
public:
    ScopedWithoutFileOverride();
    ~ScopedWithoutFileOverride();
    ScopedWithoutFileOverride(const ScopedWithoutFileOverride &) = delete;
    ScopedWithoutFileOverride &operator=(const ScopedWithoutFileOverride &) = delete;

private:
    bool m_dropped = false;
    unsigned m_effective[2] = {};
};

// For a child process run as root: drops the same two capabilities from the
// bounding set, so the program it runs has neither. Call between fork and
// exec (QProcess::setChildProcessModifier).
void DropFileOverrideForChild();
