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

#include "sim/Ft232rUsbfs.h"

#include <QMap>
#include <QString>

#include <memory>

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

private:
    QString SysPath() const;

    Options m_options;
    int m_address = 0;
    bool m_plugged = false;
    std::shared_ptr<CFt232rUsbfs> m_usbfs;
    void *m_handler = nullptr; // the UMockdevIoctlBase
};
