#pragma once
// The usbfs side of an emulated FT232R: what the kernel does for a program
// that opened the device node. The ioctls of that program arrive here (from
// umockdev, see EmulatedFt232r.h) one at a time and are answered as the
// kernel answers them: transfers submitted, handed to the chip (CFt232rChip)
// and reaped, discarded on the host's time-out; the interface claimed and
// released; the kernel's serial driver detached and bound again; a halt
// cleared; and the faults below.
//
// It lives as long as the ioctl handler that calls into it: a program may
// still hold the node after the device was unplugged.

#include "sim/Ft232rChip.h"

#include <QList>
#include <QMap>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>

typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;
struct usbdevfs_urb;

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

class CFt232rUsbfs : public std::enable_shared_from_this<CFt232rUsbfs>
{
public:
    using Clock = CFt232rChip::Clock;

    // `radioSocket`: the path of a listening Unix-domain stream socket the
    // chip's line is connected to while a program holds the interface
    // (empty: no radio).
    CFt232rUsbfs(const QByteArray &product, const QByteArray &serial, const QString &radioSocket, bool pacing);
    ~CFt232rUsbfs();
    CFt232rUsbfs(const CFt232rUsbfs &) = delete;
    CFt232rUsbfs &operator=(const CFt232rUsbfs &) = delete;

    // Answers one ioctl (always; unknown ones with ENOTTY).
    bool Handle(UMockdevIoctlClient *client);

    // Under this lock: the faults, what was seen, the chip, pulling it out.
    std::mutex &Mutex() { return m_mutex; }
    Ft232rFaults &Faults() { return m_faults; }
    const Ft232rObserved &Observed() const { return m_observed; }
    const CFt232rChip &Chip() const { return m_chip; }
    // The device is pulled out: what is in flight ends with ESHUTDOWN, and
    // every other ioctl answers ENODEV.
    void Gone();

private:
    struct Urb
    {
        UMockdevIoctlData *urb = nullptr;    // the host's struct usbdevfs_urb, resolved
        UMockdevIoctlData *buffer = nullptr; // its buffer, resolved
        unsigned long hostAddress = 0;       // where the host keeps the struct
        bool in = false;
        int actual = 0;

        usbdevfs_urb *Header() const;
    };
    static void Release(Urb &urb);

    void Submit(UMockdevIoctlClient *client, UMockdevIoctlData *arg, Clock::time_point now);
    void Reap(UMockdevIoctlClient *client, UMockdevIoctlData *arg, bool wait, Clock::time_point now,
              std::unique_lock<std::mutex> &lock);
    bool TakeFinished(UMockdevIoctlData *arg);
    void Discard(UMockdevIoctlClient *client, UMockdevIoctlData *arg);
    // Gives the oldest IN transfer what the chip sends by now.
    void Advance(Clock::time_point now);
    bool InFlightIn() const;
    void Finish(Urb urb, int status);
    int Claim(bool detach, unsigned flags, const char *driver);
    void ReleaseInterface();
    int DriverIoctl(UMockdevIoctlData *arg);
    int GetDriver(UMockdevIoctlData *arg);

    std::mutex m_mutex;
    CFt232rChip m_chip;
    QString m_radioSocket;
    Ft232rFaults m_faults;
    Ft232rObserved m_observed;
    std::deque<Urb> m_inFlight; // in the order submitted
    std::deque<Urb> m_finished; // in the order they finished
    bool m_inHalted = false;
};
