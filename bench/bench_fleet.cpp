// A fleet run of ten radios beside ten single writes, through a simulator
// that paces every byte it sends at 16406 bit/s, 10 bits a byte:
//   BM_TenSingleWrites  ten times the whole transfer procedure of a write
//                       (identify, checks, backup, write, verify, restart,
//                       the record in the register), one radio each; only
//                       the procedures are timed, not the radio changes
//   BM_FleetOfTen       the fleet run over a line of ten radios, each taken
//                       off as its write ends and the next there at once,
//                       from Start to the tenth radio's result, looking at
//                       the cable once a second as the desktop program does.
//                       Counter ratio: its time / BM_TenSingleWrites' time
//                       (target: at most 1.10); run both in one process.
// The installation is the staged one; configuration, data (backups, the
// register) and the cable status live in temporary folders.

#include "model/RadioDataModel.h"
#include "radio/CableStatus.h"
#include "radio/FleetRun.h"
#include "radio/RadioRegister.h"
#include "radio/TransferChecks.h"
#include "radio/UsbCable.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "sim/RadioSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kRadios = 10;
double g_singleSeconds = 0;

class SilentPrompt : public CUserPrompt
{
public:
    int Show(const QString &text, unsigned style) override
    {
        qWarning("message during the benchmark: %s", qPrintable(text));
        return (style & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    }
    std::optional<QString> AskPassword() override { return std::nullopt; }
};

QByteArray Serial(int run, int number)
{
    return QStringLiteral("4%1ABC%2").arg(run, 2, 10, QLatin1Char('0')).arg(number, 4, 10, QLatin1Char('0')).toLatin1();
}

// The bench: a paced simulator, the runner on its cable, the register, and
// the profile every radio gets (the built-in radio's own settings).
struct Bench
{
    QTemporaryDir root;
    CRadioSimulator sim;
    SilentPrompt prompt;
    std::unique_ptr<CCableStatus> status;
    std::unique_ptr<CTransferRunner> runner;
    std::unique_ptr<CRadioRegister> radioRegister;
    std::unique_ptr<CRadioDataModel> profile;
    bool ready = false;

    Bench()
    {
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qputenv(name, (root.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
        qputenv("XDG_CONFIG_DIRS", (root.path() + QStringLiteral("/machine")).toUtf8());
        qputenv("TARNCPS_VIRTUAL_CABLES", root.path().toUtf8());
        qunsetenv("TARNCPS_REGISTER");
        QSettings machine(root.path() + QStringLiteral("/machine/Velmora/Tarn QX Dealer Asia CPS.conf"),
                          QSettings::IniFormat);
        machine.setValue(QStringLiteral("InstallPath"), QStringLiteral(TARN_STAGE_DIR));
        machine.setValue(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
        machine.sync();
        CAppContext::Instance().Reset();
        if (!LoadInstallation())
            return;
        QString error;
        if (!sim.Start(root.path(), QString::fromLatin1(CRadioSimulator::kDefaultDescription), &error)) {
            qWarning("the simulator did not start: %s", qPrintable(error));
            return;
        }
        sim.SetPacing(true);
        status = std::make_unique<CCableStatus>(QStringLiteral("tarncps-bench-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
        runner = std::make_unique<CTransferRunner>(status.get());
        int index = -1;
        if (CUsbCable().CountCables(&index) != 1)
            return;
        runner->SetCableIndex(index);
        runner->SetCableWait(0);
        radioRegister = std::make_unique<CRadioRegister>(root.filePath(QStringLiteral("register.sqlite")), QString());
        CTransferProcedure reader(*runner, prompt);
        VirtualCP image;
        if (!reader.StartRead(image) || !reader.RunToEnd().Ok())
            return;
        profile = NewProfileFromImage(image, prompt);
        ready = profile != nullptr;
    }
    ~Bench()
    {
        profile.reset();
        radioRegister.reset();
        if (runner)
            runner->Stop();
        runner.reset();
        status.reset();
        sim.Stop();
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Bench> g_bench;

Bench &TheBench()
{
    if (!g_bench)
        g_bench = std::make_unique<Bench>();
    return *g_bench;
}

int g_run = 0;

void BM_TenSingleWrites(benchmark::State &state)
{
    Bench &bench = TheBench();
    if (!bench.ready) {
        state.SkipWithError("the bench could not be set up");
        return;
    }
    for (auto _ : state) {
        ++g_run;
        double seconds = 0;
        for (int number = 1; number <= kRadios; ++number) {
            bench.sim.SetRadioLine({{Serial(g_run, number)}, 0, {}});
            CTransferProcedure procedure(*bench.runner, bench.prompt);
            procedure.SetRegister(bench.radioRegister.get());
            VirtualCP image;
            QElapsedTimer clock;
            clock.start();
            if (!procedure.StartWrite(bench.profile.get(), image) || !procedure.RunToEnd().Ok()) {
                state.SkipWithError("a single write failed");
                return;
            }
            seconds += clock.nsecsElapsed() / 1e9;
        }
        state.SetIterationTime(seconds);
        g_singleSeconds = seconds;
    }
}
BENCHMARK(BM_TenSingleWrites)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_FleetOfTen(benchmark::State &state)
{
    Bench &bench = TheBench();
    if (!bench.ready) {
        state.SkipWithError("the bench could not be set up");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        ++g_run;
        SimRadioLine line;
        for (int number = 1; number <= kRadios; ++number)
            line.serials << Serial(g_run, number);
        bench.sim.SetRadioLine(line);
        CFleetRun fleet(*bench.runner, bench.prompt, bench.radioRegister.get());
        fleet.SetProfile(bench.profile.get(), QStringLiteral("customer.ra9"));
        fleet.SetCount(kRadios);
        QElapsedTimer clock;
        clock.start();
        if (!fleet.Start()) {
            state.SkipWithError("the fleet run did not start");
            return;
        }
        const QList<FleetEntry> done = fleet.RunToEnd();
        seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        if (done.size() != kRadios || !std::all_of(done.begin(), done.end(), [](const FleetEntry &e) { return e.Ok(); })) {
            state.SkipWithError("not every radio of the fleet was written");
            return;
        }
    }
    if (g_singleSeconds > 0)
        state.counters["ratio"] = seconds / g_singleSeconds;
    state.counters["per_radio_s"] = seconds / kRadios;
}
BENCHMARK(BM_FleetOfTen)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_bench.reset();
    return 0;
}
