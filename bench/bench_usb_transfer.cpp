// A full read of the built-in 16-channel, 16-frequency radio through the
// real cable's code (libusb, libftdi) and an emulated FT232R below libusb,
// beside the same read over a virtual cable:
//   BM_ReadRadioUsb      the chip paces its line at the rate the cable set
//                        (16406 bit/s asked for, 16404.6 bit/s made of the
//                        divisor, 10 bits a byte) and packs what comes back
//                        into its IN packets (two status bytes, 1 ms latency
//                        timer); the simulator behind it answers at once
//   BM_ReadRadioVirtual  the simulator paces every byte it sends at 16406
//                        bit/s on a virtual cable (as bench_transfer)
// Only CRadioSession::ReadRadio is timed. Counters:
//   bound_ms  the wire time: every byte of every request and its answer (the
//             echo counted once, as the same bytes on the line) at 10 bits a
//             byte and 16406 bit/s, from the simulator's log
//   ratio     measured time / bound_ms (target: at most 1.10 for both)
//
// The chip needs umockdev's preload; started without it, the program starts
// itself again with it (as umockdev-wrapper would).

#include "codeplug/VirtualCP.h"
#include "radio/Ftd2xx.h"
#include "radio/RadioSession.h"
#include "sim/EmulatedFt232r.h"
#include "sim/RadioSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char kPreload[] = "libumockdev-preload.so.0";
constexpr char kStartedAgain[] = "TARN_BENCH_WITH_PRELOAD";

// The simulator of each cable, and the device index of each. The chip's
// simulator sits in a folder of its own; the virtual one in the folder the
// cable layer lists. USB devices come first in the list.
struct Radios
{
    QTemporaryDir virtualFolder;
    QTemporaryDir usbFolder;
    CRadioSimulator virtualSim;
    CRadioSimulator usbSim;
    std::unique_ptr<CEmulatedFt232r> chip;
    int usbIndex = 0;
    int virtualIndex = 1;

    Radios()
    {
        qputenv("TARNCPS_VIRTUAL_CABLES", virtualFolder.path().toUtf8());
        QString error;
        if (!virtualSim.Start(virtualFolder.path(), QString::fromLatin1(CRadioSimulator::kDefaultDescription), &error) ||
            !usbSim.Start(usbFolder.path(), QStringLiteral("radio"), &error))
            qFatal("a simulator did not start: %s", qPrintable(error));
        virtualSim.SetPacing(true);
        CEmulatedFt232r::Options options;
        options.radioSocket = usbSim.SocketPath();
        options.pacing = true;
        chip = std::make_unique<CEmulatedFt232r>(options);
        if (!chip->Plug(&error))
            qFatal("the chip was not plugged in: %s", qPrintable(error));
        std::uint32_t devices = 0;
        for (int tries = 0; tries < 100 && devices != 2; ++tries) {
            QThread::msleep(20);
            FT_ListDevices(&devices, nullptr, FT_LIST_NUMBER_ONLY);
        }
        if (devices != 2)
            qFatal("the chip and the virtual cable are not both listed (%u devices)", devices);
    }
};

Radios &TheRadios()
{
    static Radios radios;
    return radios;
}

void RunRead(benchmark::State &state, CRadioSimulator &sim, int index)
{
    CRadioSession session(index);
    double totalMs = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        VirtualCP image;
        sim.ClearLog();
        QElapsedTimer clock;
        clock.start();
        const bool ok = session.ReadRadio(image);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!ok) {
            state.SkipWithError("the read failed");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
        bytes = 0;
        for (const SimLogEntry &entry : sim.Log())
            bytes += entry.request.size() + entry.answer.size();
    }
    const double boundMs = double(bytes) * CRadioSimulator::kBitsPerByte * 1000.0 / CRadioSimulator::kBitsPerSecond;
    const double measuredMs = totalMs / double(state.iterations());
    state.counters["measured_ms"] = measuredMs;
    state.counters["bound_ms"] = boundMs;
    state.counters["ratio"] = measuredMs / boundMs;
    state.counters["wire_bytes"] = double(bytes);
    if (getenv("SHOWLOG")) { double prev = 0; for (const SimLogEntry &e : sim.Log()) { std::fprintf(stderr, "%8.2f +%6.2f wire %6.2f  %s\n", e.elapsedMs, e.elapsedMs - prev, (e.request.size() + e.answer.size()) * 10000.0 / 16406, qPrintable(e.summary)); prev = e.elapsedMs; } }
}

void BM_ReadRadioUsb(benchmark::State &state)
{
    Radios &radios = TheRadios();
    RunRead(state, radios.usbSim, radios.usbIndex);
    state.counters["status_only_packets"] = radios.chip->StatusOnlyPackets();
}

void BM_ReadRadioVirtual(benchmark::State &state)
{
    Radios &radios = TheRadios();
    RunRead(state, radios.virtualSim, radios.virtualIndex);
}

BENCHMARK(BM_ReadRadioUsb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadRadioVirtual)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Starts the program again with the preload when it runs without it.
void EnsurePreload(char **argv)
{
    const char *preload = std::getenv("LD_PRELOAD");
    if ((preload && std::strstr(preload, "umockdev-preload")) || std::getenv(kStartedAgain))
        return;
    QByteArray value = kPreload;
    if (preload && *preload)
        value += QByteArray(":") + preload;
    setenv("LD_PRELOAD", value.constData(), 1);
    setenv(kStartedAgain, "1", 1);
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "cannot start again with %s: %s\n", kPreload, std::strerror(errno));
}

} // namespace

int main(int argc, char **argv)
{
    EnsurePreload(argv);
    QCoreApplication application(argc, argv);
    QString why;
    if (!CEmulatedFt232r::Available(&why)) {
        std::fprintf(stderr, "no mocked USB bus: %s\n", qPrintable(why));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
