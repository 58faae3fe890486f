#pragma once
// An FTDI FT232R USB-to-serial chip as the host sees it on the USB: its
// descriptors, the control requests on endpoint 0 (the standard ones the host
// sends and the chip's own vendor requests: reset and purge, modem control,
// flow control, baud rate, data characteristics, latency timer, modem
// status), bulk OUT transfers on endpoint 0x02 that go out on its serial
// line, and bulk IN transfers on endpoint 0x81 that bring back what came in,
// the way the chip packs them:
//
//  - every IN packet (64 bytes at most) begins with the chip's two
//    modem-status bytes, then up to 62 received bytes;
//  - the chip sends a full packet as soon as it holds 62 bytes, and
//    otherwise waits for its latency timer (16 ms after a reset; the host
//    sets it): when that runs out it sends what it has, which may be nothing
//    but the two status bytes;
//  - a transfer ends with a packet shorter than 64 bytes, or when the host's
//    buffer is full.
//
// The serial side is a CChipLine: whatever the chip sends goes there, and
// what comes back is taken in when the host asks for IN data. With pacing
// the line runs at the baud rate the host set (10 bits a byte with 8N1):
// every received byte reaches the chip's buffer one byte time after the one
// before it, as on the half-duplex cable where the echo and the radio's
// answer share one wire; the echo of the bytes sent starts when they went
// out, the rest when it reaches the chip.
//
// No USB and no threads here: the host side (EmulatedFt232r) carries the
// requests in and out and calls this under its own lock. Times are given by
// the caller, so tests can step them.

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

// The chip's serial side.
class CChipLine
{
public:
    virtual ~CChipLine() = default;
    virtual void Send(const QByteArray &bytes) = 0;
    // What has come in since the last call (without waiting).
    virtual QByteArray Receive() = 0;
};

class CFt232rChip
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr quint16 kVendorId = 0x0403;
    static constexpr quint16 kProductId = 0x6001;
    static constexpr quint16 kDeviceRelease = 0x0600; // bcdDevice: an FT232R
    static constexpr quint8 kInEndpoint = 0x81;
    static constexpr quint8 kOutEndpoint = 0x02;
    static constexpr int kPacketSize = 64;
    static constexpr int kStatusBytes = 2;
    // The two status bytes of every IN packet: modem status (bits 0-3 always
    // 0001; CTS, DSR, RI and DCD low) and line status (transmitter holding
    // register and transmitter empty).
    static constexpr quint8 kModemStatus = 0x01;
    static constexpr quint8 kLineStatus = 0x60;
    static constexpr int kDefaultLatencyMs = 16;
    // The baud rate generator's clock: 48 MHz divided by 16.
    static constexpr double kBaseClock = 3000000.0;

    // The setup packet of a control transfer.
    struct Setup
    {
        quint8 requestType = 0;
        quint8 request = 0;
        quint16 value = 0;
        quint16 index = 0;
        quint16 length = 0;
        static Setup FromBytes(const quint8 *bytes);
    };

    // The chip's vendor requests (request type 0x40 out, 0xC0 in).
    enum VendorRequest : quint8 {
        Reset = 0x00, // value 0: reset; 1: purge the transmit buffer; 2: purge the receive buffer
        ModemControl = 0x01,
        FlowControl = 0x02,
        BaudRate = 0x03,
        DataCharacteristics = 0x04,
        PollModemStatus = 0x05,
        SetLatencyTimer = 0x09,
        GetLatencyTimer = 0x0A,
    };

    // What the host set, for tests to look at.
    struct Settings
    {
        double baudRate = 9600;
        int dataBits = 8;
        int parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
        int stopBits = 1; // 1, or 2
        bool breakOn = false;
        int flowControl = 0; // the high byte of the request's index: 0 none, 1 RTS/CTS, 2 DTR/DSR, 4 XON/XOFF
        int latencyMs = kDefaultLatencyMs;
        bool dtr = false;
        bool rts = false;
    };

    // One vendor request as it came, for tests.
    struct VendorCall
    {
        Setup setup;
        QString ToText() const;
    };

    // The USB strings: 1 manufacturer, 2 product, 3 serial number.
    CFt232rChip(QByteArray product, QByteArray serial);

    // The device descriptor and the configuration descriptor with its
    // interface and two endpoints, as the kernel shows them in sysfs.
    static QByteArray DeviceDescriptor();
    static QByteArray ConfigurationDescriptor();
    // A string descriptor (index 0: the language list).
    std::optional<QByteArray> StringDescriptor(int index) const;

    // The serial side, or none (what is sent is lost, nothing comes back).
    void SetLine(std::unique_ptr<CChipLine> line);
    bool HasLine() const { return m_line != nullptr; }
    void SetPacing(bool on) { m_pacing = on; }

    // A control transfer: the data of an IN data stage (at most
    // setup.length bytes; empty for an OUT transfer), or nothing when the
    // chip stalls the request.
    std::optional<QByteArray> Control(const Setup &setup, const QByteArray &outData, Clock::time_point now);

    // Bulk OUT: the bytes go out on the line.
    void BulkOut(const QByteArray &bytes, Clock::time_point now);

    // Bulk IN into a host buffer of `room` bytes: the packets the chip sends
    // by `now`, and whether the transfer ended (a short packet, or no room
    // for another packet). Packets of a transfer that has not ended stay
    // with it; call again with the room that is left.
    struct InPackets
    {
        QByteArray bytes;
        bool ended = false;
        int packets = 0;
        int statusOnly = 0; // packets without a data byte
    };
    InPackets BulkIn(int room, Clock::time_point now);

    // Takes in what the line brought since the last call.
    void Poll(Clock::time_point now);
    // When the chip sends its next IN packet as things stand: a full one when
    // the 62nd byte is in, else when the latency timer runs out.
    Clock::time_point NextPacket(Clock::time_point now) const;

    // The chip as the host left it. The chip forgets its settings when the
    // device is reset on the USB, as on power-up.
    Settings CurrentSettings() const { return m_settings; }
    void PowerUp();
    QList<VendorCall> VendorCalls() const { return m_vendorCalls; }
    // Received bytes in the chip's buffer now, and on their way.
    int Buffered(Clock::time_point now) const;
    int InTransit(Clock::time_point now) const;
    int PurgesOfReceiveBuffer() const { return m_receivePurges; }
    int PurgesOfTransmitBuffer() const { return m_transmitPurges; }
    qint64 BytesSent() const { return m_bytesSent; }
    int StatusOnlyPackets() const { return m_statusOnlyPackets; }
    int DataPackets() const { return m_dataPackets; }

    // The baud rate the chip makes of a divisor request (value and index as
    // the host sends them), and the time a byte takes on the line at it.
    static double DecodeBaudRate(quint16 value, quint16 index);
    std::chrono::nanoseconds ByteTime() const;

private:
    struct Received
    {
        quint8 byte;
        Clock::time_point due; // when it is in the chip's buffer
    };

    std::optional<QByteArray> Vendor(const Setup &setup, Clock::time_point now);
    std::optional<QByteArray> Standard(const Setup &setup) const;
    int Available(Clock::time_point now) const;

    QByteArray m_strings[4];
    std::unique_ptr<CChipLine> m_line;
    bool m_pacing = false;
    Settings m_settings;
    std::deque<Received> m_received;
    Clock::time_point m_lineFree{};      // when the last received byte is in
    Clock::time_point m_echoStart{};     // when the bytes whose echo is awaited went out
    int m_echoDue = 0;                   // bytes sent whose echo has not come in yet
    Clock::time_point m_lastPacket{};    // when the chip last sent an IN packet
    QList<VendorCall> m_vendorCalls;
    int m_receivePurges = 0;
    int m_transmitPurges = 0;
    qint64 m_bytesSent = 0;
    int m_statusOnlyPackets = 0;
    int m_dataPackets = 0;
};
