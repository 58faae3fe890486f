// Profile window figures, run on the offscreen platform against the staged
// installation with a configuration of their own:
//   BM_OpenProfileToWindowShown  a 16-channel profile file opened until its
//                                window is shown and painted: the open call,
//                                the document, the frame with its tree and
//                                form, and the first paint of the tree
//                                (target <= 100 ms; median of 10)
//   BM_OpenCloseProfileMemory    the resident size gained over 200 cycles of
//                                opening and closing a profile window, after
//                                a few warm-up cycles (target < 2 MB)
//   BM_SwitchForm/<kind>         the form pane switched to a form of that kind
//                                from another item: the old form destroyed,
//                                the new one made, filled, laid out and
//                                painted (target <= 16 ms; median of 20)
//   BM_SwitchToFrequencyForm99   the same for the RF frequency form of a
//                                profile with 99 frequencies (target <= 16 ms)
//   BM_AddFrequency              Save pressed on a typed frequency until its
//                                row is in the list and painted, in a profile
//                                of 79 frequencies with room for 99
//                                (target <= 16 ms; median of 20)
//   BM_UndoRedo/redo:0 and :1    Edit > Undo of a channel rename (0), and
//                                Edit > Redo of one undone (1), on the
//                                16-channel profile with the channel's form
//                                shown: the profile put back, the tree built
//                                again, the form re-reading it, until the
//                                name field shows the name and is painted
//                                (target <= 16 ms; median of 20)
//   BM_UndoRedoMemory            the resident size gained over 200 pairs of
//                                Undo and Redo (a figure, no target)
// `bench_windows --cycles N` runs the warm-up and N cycles alone, printing the
// resident size as it goes, for a memory profiler to look at.
//
// The program's pieces are put together as the desktop program does it (the
// main window, the menu passes of the first profile window), but without the
// second-start socket, which is one per user and would be taken from a copy
// of the program that runs beside the benchmark. Messages go to a prompt that
// counts them: a message box would wait for ever on the offscreen platform,
// and a run that met one is not a figure.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DocumentManager.h"
#include "app/DocumentWindow.h"
#include "app/MainFrame.h"
#include "app/MenuLocalizer.h"
#include "app/TarnCPSDoc.h"
#include "model/ProfileFile.h"
#include "settings/TextFile.h"
#include "views/FormView.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/UserPrompt.h"
#include "views/TarnCPSTreeView.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeWidgetItemIterator>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kOpenTargetMs = 100.0;
constexpr int kMemoryCycles = 200;
constexpr int kWarmUpCycles = 5;
constexpr double kGrowthTargetKb = 2048.0;
constexpr double kSwitchTargetMs = 16.0;
const char kTemplateName[] = "ZR4480 UHF 16CH Display (ZUD51610).ra9";

// A configuration store in a temporary folder whose machine level points at
// the staged installation; the user level starts empty.
struct BenchConfig
{
    QTemporaryDir root;
    BenchConfig()
    {
        qputenv("XDG_CONFIG_DIRS", (root.path() + QStringLiteral("/machine")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/user")).toUtf8());
        QSettings machine(root.path() + QStringLiteral("/machine/Velmora/Tarn QX Dealer Asia CPS.conf"),
                          QSettings::IniFormat);
        machine.setValue(QStringLiteral("InstallPath"), QStringLiteral(TARN_STAGE_DIR));
        machine.setValue(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
        machine.setValue(QStringLiteral("ShowContextHelp"), 1);
        machine.setValue(QStringLiteral("Language/English/HelpFileName"), QStringLiteral("help/English"));
    }
};

class CountingPrompt : public CUserPrompt
{
public:
    int Show(const QString &text, unsigned style) override
    {
        ++shown;
        qWarning("message during the benchmark: %s", qPrintable(text));
        return (style & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    }
    std::optional<QString> AskPassword() override { return std::nullopt; }
    int shown = 0;
};

// Counts the paints of one widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The desktop program as far as profile windows need it: the installation
// loaded, the main window shown on a cable scope of its own, and the menu
// passes that come with the first profile window. Made once for the process.
class Desktop
{
public:
    Desktop()
    {
        SetAppPrompt(&prompt);
        CAppContext::Instance().Reset();
        ready = LoadInstallation();
        if (!ready)
            return;
        CAppContext::Instance().SetCurrentLanguage(QStringLiteral("English"));
        frame = std::make_unique<CMainFrame>(
            nullptr, QStringLiteral("tarncps-bench-%1").arg(QUuid::createUuid().toString(QUuid::Id128)));
        QObject::connect(frame.get(), &CMainFrame::FirstDocumentShown, frame.get(), [this] { LocalizeMenus(); });
        LocalizeMenus();
        frame->ShowMaximized();
        ready = WaitFor([this] { return frame->windowHandle() && frame->windowHandle()->isExposed(); });

        const QString templatePath = QStringLiteral(TARN_STAGE_DIR "/profiletemplate/") + QString::fromLatin1(kTemplateName);
        profile = profiles.filePath(QString::fromLatin1(kTemplateName));
        ready = ready && QFile::copy(templatePath, profile);
        profile99 = profiles.filePath(QStringLiteral("99 frequencies.ra9"));
        profile79 = profiles.filePath(QStringLiteral("79 frequencies.ra9"));
        ready = ready && WithFrequencies(templatePath, 99, profile99) && WithFrequencies(templatePath, 79, profile79);
    }

    // The template with room for 99 frequencies and `count` of them, the
    // added ones 25 kHz apart from 440 MHz on.
    static bool WithFrequencies(const QString &templatePath, int count, const QString &path)
    {
        QString text;
        if (!LoadTextFile(templatePath, text))
            return false;
        text.replace(QRegularExpression(QStringLiteral("max_valid_freqs=\"\\d+\"")),
                     QStringLiteral("max_valid_freqs=\"99\""));
        const int present = int(text.count(QStringLiteral("<frequency ")));
        QString added;
        for (int i = present; i < count; ++i)
            added += QStringLiteral("<frequency freq=\"%1\" bandwidth=\"2\" power_level=\"3\" compander_lle_mode=\"2\"/>")
                         .arg(440000000 + 25000 * i);
        text.replace(QStringLiteral("</frequencies>"), added + QStringLiteral("</frequencies>"));
        return WriteProfileFile(path, text);
    }
    ~Desktop()
    {
        frame.reset();
        CAppContext::Instance().Reset();
        SetAppPrompt(nullptr);
    }

    // Processes events until the condition holds; false after 10 s.
    template <typename Condition>
    static bool WaitFor(Condition condition)
    {
        const QDeadlineTimer deadline(10000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        return true;
    }

    // Opens the profile and waits until its window is visible with the tree
    // filled and painted; nullptr when the open failed or a message came.
    CDocumentWindow *OpenAndShow() { return OpenAndShow(profile); }
    CDocumentWindow *OpenAndShow(const QString &path)
    {
        const int before = prompt.shown;
        CDocumentWindow *window = frame->Documents().OpenDocumentFile(path);
        if (!window || prompt.shown != before)
            return nullptr;
        CTarnCPSTreeView *tree = window->Frame().Tree();
        PaintCounter painted;
        tree->viewport()->installEventFilter(&painted);
        const bool shown = WaitFor([&] {
            return frame->windowHandle()->isExposed() && window->isVisible() && tree->topLevelItemCount() > 0
                && painted.paints > 0;
        });
        tree->viewport()->removeEventFilter(&painted);
        return shown && prompt.shown == before ? window : nullptr;
    }

    // Closes the window as the user does; its deletion is deferred, and it
    // is done here.
    static bool Close(CDocumentWindow *window)
    {
        QPointer<CDocumentWindow> closing(window);
        window->close();
        return WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return closing.isNull();
        });
    }

    BenchConfig config;
    QTemporaryDir profiles;
    CountingPrompt prompt;
    std::unique_ptr<CMainFrame> frame;
    CMenuLocalizer menus;
    QString profile;
    QString profile99;
    QString profile79;
    bool ready = false;

private:
    void LocalizeMenus()
    {
        menus.Localize(*frame, CAppContext::Instance().Settings());
        menus.Trim(*frame, CAppContext::Instance().Settings());
    }
};

// Made in main, after the application object and gone before it.
std::unique_ptr<Desktop> g_desktop;

Desktop &TheDesktop()
{
    if (!g_desktop)
        g_desktop = std::make_unique<Desktop>();
    return *g_desktop;
}

// The resident size in KB, after the heap has given back what it can.
long ResidentKb()
{
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void BM_OpenProfileToWindowShown(benchmark::State &state)
{
    Desktop &desktop = TheDesktop();
    if (!desktop.ready) {
        state.SkipWithError("the installation or the main window did not come up");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CDocumentWindow *window = desktop.OpenAndShow();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (!window) {
            state.SkipWithError("the profile window did not show");
            break;
        }
        state.SetIterationTime(elapsed.count());
        state.counters["target_ms"] = kOpenTargetMs;
        state.counters["of_target"] = elapsed.count() * 1000.0 / kOpenTargetMs;
        if (!Desktop::Close(window)) {
            state.SkipWithError("the profile window did not close");
            break;
        }
    }
}
BENCHMARK(BM_OpenProfileToWindowShown)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

// The resident size (KB) before and after kMemoryCycles runs of `cycle`,
// measured after kWarmUpCycles runs: one-time caches (fonts, pictures, the
// engine's first compile) fill in the first runs and are not growth. Nothing
// when a run failed or the size could not be read. Only the measured runs are
// timed.
template<typename Cycle>
std::optional<std::pair<long, long>> ResidentAround(benchmark::State &state, Cycle cycle)
{
    state.PauseTiming();
    bool ok = true;
    for (int i = 0; ok && i < kWarmUpCycles; ++i)
        ok = cycle();
    const long before = ResidentKb();
    state.ResumeTiming();
    for (int i = 0; ok && i < kMemoryCycles; ++i)
        ok = cycle();
    state.PauseTiming();
    const long after = ResidentKb();
    state.ResumeTiming();
    if (!ok || before < 0 || after < 0)
        return std::nullopt;
    return std::pair(before, after);
}

void BM_OpenCloseProfileMemory(benchmark::State &state)
{
    Desktop &desktop = TheDesktop();
    if (!desktop.ready) {
        state.SkipWithError("the installation or the main window did not come up");
        return;
    }
    auto cycle = [&desktop] {
        CDocumentWindow *window = desktop.OpenAndShow();
        return window && Desktop::Close(window);
    };
    for (auto _ : state) {
        const auto sizes = ResidentAround(state, cycle);
        if (!sizes) {
            state.SkipWithError("a cycle failed or the resident size could not be read");
            break;
        }
        const auto [before, after] = *sizes;
        const double growth = double(after - before);
        state.counters["rss_before_kb"] = double(before);
        state.counters["growth_kb"] = growth;
        state.counters["growth_per_cycle_kb"] = growth / kMemoryCycles;
        state.counters["target_kb"] = kGrowthTargetKb;
        state.counters["of_target"] = growth / kGrowthTargetKb;
    }
}
BENCHMARK(BM_OpenCloseProfileMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Switches the pane of a profile window away and to the form of `kind`,
// until the new form has painted; the time taken, or a negative value.
double SwitchAndPaint(Desktop &desktop, CDocumentWindow &window, FormKind kind)
{
    CFormSwitcher &switcher = window.Document().Switcher();
    const quint32 away = kind == FormKind::RadioInfo ? quint32(FormKind::Channels) : quint32(FormKind::RadioInfo);
    switcher.SwitchForm(away);
    QCoreApplication::processEvents();
    PaintCounter painted;
    const auto start = std::chrono::steady_clock::now();
    switcher.SwitchForm(quint32(kind));
    QList<QWidget *> parts = window.Frame().Form()->findChildren<QWidget *>();
    parts << window.Frame().Form();
    for (QWidget *part : parts)
        part->installEventFilter(&painted);
    const bool shown = Desktop::WaitFor([&] { return painted.paints > 0; });
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    for (QWidget *part : parts)
        part->removeEventFilter(&painted);
    return shown && desktop.prompt.shown == 0 ? elapsed.count() : -1.0;
}

// Records a timed iteration against the frame target; false (the benchmark
// skipped with `failure`) when what was timed did not come about or a
// message came.
bool RecordFrame(benchmark::State &state, const Desktop &desktop, bool done, std::chrono::duration<double> elapsed,
                 const char *failure)
{
    if (!done || desktop.prompt.shown != 0) {
        state.SkipWithError(failure);
        return false;
    }
    state.SetIterationTime(elapsed.count());
    state.counters["target_ms"] = kSwitchTargetMs;
    state.counters["of_target"] = elapsed.count() * 1000.0 / kSwitchTargetMs;
    return true;
}

template<typename Widget>
Widget *FormControl(CDocumentWindow &window, int id)
{
    for (Widget *widget : window.Frame().Form()->findChildren<Widget *>())
        if (widget->property("tarnId").toInt() == id)
            return widget;
    return nullptr;
}

// The form kinds the tree switches to, with a channel position where it counts.
void BM_SwitchForm(benchmark::State &state)
{
    Desktop &desktop = TheDesktop();
    static QPointer<CDocumentWindow> window;
    if (desktop.ready && !window)
        window = desktop.OpenAndShow();
    if (!window) {
        state.SkipWithError("the installation, the main window or the profile window did not come up");
        return;
    }
    const auto kind = FormKind(state.range(0));
    for (auto _ : state) {
        const double elapsed = SwitchAndPaint(desktop, *window, kind);
        if (elapsed < 0) {
            state.SkipWithError("the form did not show, or a message came");
            break;
        }
        state.SetIterationTime(elapsed);
        state.counters["target_ms"] = kSwitchTargetMs;
        state.counters["of_target"] = elapsed * 1000.0 / kSwitchTargetMs;
    }
    state.SetLabel(FormPageName(kind).toStdString());
}
BENCHMARK(BM_SwitchForm)
    ->ArgName("kind")
    ->DenseRange(0, 9)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

void BM_SwitchToFrequencyForm99(benchmark::State &state)
{
    Desktop &desktop = TheDesktop();
    static QPointer<CDocumentWindow> window;
    if (desktop.ready && !window)
        window = desktop.OpenAndShow(desktop.profile99);
    if (!window) {
        state.SkipWithError("the profile of 99 frequencies did not show");
        return;
    }
    for (auto _ : state) {
        const double elapsed = SwitchAndPaint(desktop, *window, FormKind::RFFrequency);
        auto *list = FormControl<QTableWidget>(*window, 1067);
        if (elapsed < 0 || !list || list->rowCount() != 99) {
            state.SkipWithError("the form did not show its 99 rows, or a message came");
            break;
        }
        state.SetIterationTime(elapsed);
        state.counters["target_ms"] = kSwitchTargetMs;
        state.counters["of_target"] = elapsed * 1000.0 / kSwitchTargetMs;
    }
}
BENCHMARK(BM_SwitchToFrequencyForm99)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

void BM_AddFrequency(benchmark::State &state)
{
    Desktop &desktop = TheDesktop();
    static QPointer<CDocumentWindow> window;
    static int added = 0;
    if (desktop.ready && !window) {
        window = desktop.OpenAndShow(desktop.profile79);
        if (window && SwitchAndPaint(desktop, *window, FormKind::RFFrequency) < 0)
            window.clear();
    }
    if (!window) {
        state.SkipWithError("the profile of 79 frequencies did not show its frequency form");
        return;
    }
    auto *list = FormControl<QTableWidget>(*window, 1067);
    auto *add = FormControl<QPushButton>(*window, 1041);
    auto *entry = FormControl<QLineEdit>(*window, 1073);
    for (auto _ : state) {
        if (!list || !add || !entry) {
            state.SkipWithError("the frequency form's controls are missing");
            break;
        }
        add->click();
        entry->setText(QStringLiteral("%1.5").arg(450 + added++));
        const int rows = list->rowCount();
        PaintCounter painted;
        list->viewport()->installEventFilter(&painted);
        const auto start = std::chrono::steady_clock::now();
        add->click();
        const bool shown = Desktop::WaitFor([&] { return list->rowCount() == rows + 1 && painted.paints > 0; });
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        list->viewport()->removeEventFilter(&painted);
        if (!RecordFrame(state, desktop, shown, elapsed, "the frequency was not added, or a message came"))
            break;
    }
}
BENCHMARK(BM_AddFrequency)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

constexpr int kUndoChannel = 2;

// The 16-channel profile's window with the form of channel kUndoChannel
// shown, opened once for the undo benchmarks; nullptr when it did not come up.
CDocumentWindow *UndoWindow(Desktop &desktop)
{
    static QPointer<CDocumentWindow> window;
    constexpr int kChannel = kUndoChannel;
    if (desktop.ready && !window) {
        window = desktop.OpenAndShow();
        // The channel is selected in the tree, as a dealer would, so that the
        // tree keeps it selected across the steps.
        const quint32 channelItem = quint32(FormKind::Channel) | (quint32(kChannel) << 16);
        CTarnCPSTreeView *tree = window ? window->Frame().Tree() : nullptr;
        for (QTreeWidgetItemIterator it(tree); tree && *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toUInt() == channelItem)
                tree->setCurrentItem(*it);
        QCoreApplication::processEvents();
        if (window && window->Frame().Form()->Kind() != FormKind::Channel)
            window.clear();
    }
    return window;
}

void BM_UndoRedo(benchmark::State &state)
{
    Desktop &desktop = TheDesktop();
    CDocumentWindow *window = UndoWindow(desktop);
    constexpr int kChannel = kUndoChannel;
    auto *name = window ? FormControl<QLineEdit>(*window, 1085) : nullptr;
    if (!name) {
        state.SkipWithError("the profile window did not show the channel form");
        return;
    }
    const bool redo = state.range(0) == 1;
    CProfileDocument &profile = window->Document().Profile();
    static int renames = 0;
    for (auto _ : state) {
        // A step to take back, or one taken back to make again.
        const QString before = name->text();
        const QString renamed = QStringLiteral("UNDO%1").arg(++renames % 1000);
        if (profile.RenameChannel(kChannel, renamed).status != EditStatus::Stored || (redo && !profile.Undo())) {
            state.SkipWithError("the channel was not renamed");
            break;
        }
        QCoreApplication::processEvents();
        const QString expected = redo ? renamed : before;
        PaintCounter painted;
        name->installEventFilter(&painted);
        const auto start = std::chrono::steady_clock::now();
        desktop.frame->Action(redo ? Cmd::EditRedo : Cmd::EditUndo)->trigger();
        const bool shown = Desktop::WaitFor([&] { return name->text() == expected && painted.paints > 0; });
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        name->removeEventFilter(&painted);
        if (!RecordFrame(state, desktop, shown, elapsed, "the form did not show the name, or a message came"))
            break;
    }
}
BENCHMARK(BM_UndoRedo)
    ->ArgName("redo")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

// What undoing and redoing costs in memory: each step puts the profile back
// in place, so steps should not pile up copies of it. The resident size
// gained over 200 pairs of Undo and Redo of one rename, with the window
// showing the channel form; a figure to watch, no target.
void BM_UndoRedoMemory(benchmark::State &state)
{
    CDocumentWindow *window = UndoWindow(TheDesktop());
    if (!window) {
        state.SkipWithError("the profile window did not come up");
        return;
    }
    CProfileDocument &profile = window->Document().Profile();
    auto pair = [&] {
        const bool done = profile.Undo() && profile.Redo();
        // What the event loop would do: the forms replaced go.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done;
    };
    for (auto _ : state) {
        state.PauseTiming();
        const bool renamed = profile.RenameChannel(kUndoChannel, QStringLiteral("MEMORY")).status == EditStatus::Stored;
        state.ResumeTiming();
        const auto sizes = renamed ? ResidentAround(state, pair) : std::nullopt;
        if (!sizes) {
            state.SkipWithError("an undo or redo failed or the resident size could not be read");
            break;
        }
        const auto [before, after] = *sizes;
        state.counters["growth_kb"] = double(after - before);
        state.counters["growth_per_step_kb"] = double(after - before) / (2 * kMemoryCycles);
    }
}
BENCHMARK(BM_UndoRedoMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// For a memory profiler (heaptrack, valgrind --tool=massif) on the cycles
// alone: the warm-up, then the given number of cycles, printing the resident
// size every 25 cycles.
int RunCycles(int cycles)
{
    Desktop &desktop = TheDesktop();
    if (!desktop.ready)
        return 1;
    for (int i = 0; i < kWarmUpCycles + cycles; ++i) {
        if (i >= kWarmUpCycles && (i - kWarmUpCycles) % 25 == 0)
            std::printf("cycle %d: %ld KB\n", i - kWarmUpCycles, ResidentKb());
        CDocumentWindow *window = desktop.OpenAndShow();
        if (!window || !Desktop::Close(window))
            return 1;
    }
    std::printf("cycle %d: %ld KB\n", cycles, ResidentKb());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(resources);
    if (argc > 2 && qstrcmp(argv[1], "--cycles") == 0) {
        const int result = RunCycles(QByteArray(argv[2]).toInt());
        g_desktop.reset();
        return result;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_desktop.reset();
    return 0;
}
