// Checking many profiles at once, against the staged installation: 200
// decoded profiles (the templates in turn, each written as plain XML):
//   BM_CliValidateBatch        one `tarncps-cli validate` process over all 200
//   BM_XmllintOneProcess       one `xmllint --noout --schema` process over all 200
//   BM_XmllintProcessPerFile   one `xmllint --noout --schema` process per profile
//   BM_ValidateAgainstXmllint  both in turn, over the first 100 and over all
//                              200 profiles
// Each reports the median of 5 repetitions and, as per_file_ms, the time per
// profile. The last reports the ratios of the two: `whole` over 200 profiles,
// start-up included, and `per_added_file`, what each of the second hundred
// profiles adds (start-up left out). Target: at most 1.5 times xmllint per
// profile.

#include "settings/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Used as the number of profile files written, as the divisor in per_file_ms, and halved to pick
// the 100 profiles of the shorter runs in BM_ValidateAgainstXmllint.
constexpr int kProfiles = 200;
// Built at compile time from TARN_STAGE_DIR, so xmllint always checks against the schema of the
// staged tree.
const QString kSchema = QStringLiteral(TARN_STAGE_DIR "/profiletemplate/DataProfile.xsd");

struct BatchConfig
{
    QTemporaryDir root;
    QStringList profiles;
    BatchConfig()
    {
        // Child processes started through QProcess inherit this environment, so the CLI looks for
        // its configuration under the temporary root instead of the machine's real folders.
        qputenv("XDG_CONFIG_DIRS", (root.path() + QStringLiteral("/machine")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/user")).toUtf8());
        QSettings machine(root.path() + QStringLiteral("/machine/Velmora/Tarn QX Dealer Asia CPS.conf"),
                          QSettings::IniFormat);
        // InstallPath points at the staged tree, so the validating process uses the staged
        // installation.
        machine.setValue(QStringLiteral("InstallPath"), QStringLiteral(TARN_STAGE_DIR));
        machine.setValue(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
        // Writes the file now, before any benchmark starts a child process that reads it.
        machine.sync();

        const QDir templates(QStringLiteral(TARN_STAGE_DIR "/profiletemplate"));
        // Sorting by name keeps the template order, and so which template each profile gets, the
        // same from run to run.
        const QStringList names = templates.entryList({QStringLiteral("*.ra9")}, QDir::Files, QDir::Name);
        QList<QByteArray> texts;
        for (const QString &name : names) {
            QString text;
            // A template that does not load is left out, so texts can be shorter than names.
            if (LoadTextFile(templates.filePath(name), text))
                texts << text.toUtf8();
        }
        // Templates are used in turn: with 3 loaded templates, i = 4 takes texts[1]. The isEmpty
        // test prevents a modulo by zero. The three-digit padding (profile-004.xml) makes the name
        // order match i.
        for (int i = 0; i < kProfiles && !texts.isEmpty(); ++i) {
            const QString path = root.filePath(QStringLiteral("profile-%1.xml").arg(i, 3, 10, QLatin1Char('0')));
            QFile file(path);
            // A profile is listed only when its write put out at least one byte, so a failure
            // shows as profiles.size() below kProfiles.
            if (file.open(QIODevice::WriteOnly) && file.write(texts[i % texts.size()]) > 0)
                profiles << path;
        }
    }
};

// A function-local static, built on the first call and shared by every benchmark in the process.
// The temporary folder lives until the program exits.
BatchConfig &Config()
{
    static BatchConfig config;
    return config;
}

bool Run(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Success needs all three: the process ended within 120 s, did not crash, and returned exit
    // code 0. A timeout counts as failure too.
    if (process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    // Marks the benchmark as failed with the program's error output. Callers must stop iterating
    // when this returns false.
    state.SkipWithError(qPrintable(program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError())));
    return false;
}

void PerFile(benchmark::State &state, const QElapsedTimer &timer)
{
    // The timer spans all iterations, so this divides by both profiles and iterations: 3 000 000
    // 000 ns over 1 iteration gives 3000 ms / 200 = 15 ms.
    state.counters["per_file_ms"] = double(timer.nsecsElapsed()) / 1e6 / (double(kProfiles) * double(state.iterations()));
}

QString Xmllint(benchmark::State &state)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // An empty path is the caller's signal to return. The error is already recorded here.
    if (xmllint.isEmpty())
        state.SkipWithError("xmllint is not installed");
    return xmllint;
}

void BM_CliValidateBatch(benchmark::State &state)
{
    // A shorter list would still be divided by kProfiles in PerFile, which would make the per-file
    // figure too low.
    if (Config().profiles.size() != kProfiles) {
        state.SkipWithError("the profiles could not be written");
        return;
    }
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        if (!Run(state, QStringLiteral(TARN_CLI_PATH), QStringList{QStringLiteral("validate")} + Config().profiles))
            break;
    PerFile(state, timer);
}
// Real time is needed because the work happens in a child process, whose CPU time this process's
// CPU clock does not count.
BENCHMARK(BM_CliValidateBatch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1)->UseRealTime();

void BM_XmllintOneProcess(benchmark::State &state)
{
    const QString xmllint = Xmllint(state);
    if (xmllint.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        if (!Run(state, xmllint, QStringList{QStringLiteral("--noout"), QStringLiteral("--schema"), kSchema} + Config().profiles))
            break;
    PerFile(state, timer);
}
BENCHMARK(BM_XmllintOneProcess)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1)->UseRealTime();

void BM_XmllintProcessPerFile(benchmark::State &state)
{
    const QString xmllint = Xmllint(state);
    if (xmllint.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        for (const QString &profile : Config().profiles)
            if (!Run(state, xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"), kSchema, profile}))
                return;
    PerFile(state, timer);
}
BENCHMARK(BM_XmllintProcessPerFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1)->UseRealTime();

// The wall time of one run, in milliseconds; negative when it failed.
double TimedRun(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    return Run(state, program, arguments) ? double(timer.nsecsElapsed()) / 1e6 : -1.0;
}

double Median(QList<double> values)
{
    // values is a copy, so sorting does not touch the caller's list.
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper middle value: {1,2,3,4} gives 3.
    return values.isEmpty() ? 0.0 : values[values.size() / 2];
}

void BM_ValidateAgainstXmllint(benchmark::State &state)
{
    const QString xmllint = Xmllint(state);
    if (xmllint.isEmpty() || Config().profiles.size() != kProfiles)
        return;
    const QStringList all = Config().profiles;
    const QStringList half = all.mid(0, kProfiles / 2);
    const QStringList schema{QStringLiteral("--noout"), QStringLiteral("--schema"), kSchema};
    // Taken in turn, so that a machine that slows down meanwhile slows both.
    QList<double> whole, added;
    for (auto _ : state) {
        const double cliHalf = TimedRun(state, QStringLiteral(TARN_CLI_PATH), QStringList{QStringLiteral("validate")} + half);
        const double lintHalf = TimedRun(state, xmllint, schema + half);
        const double cliAll = TimedRun(state, QStringLiteral(TARN_CLI_PATH), QStringList{QStringLiteral("validate")} + all);
        const double lintAll = TimedRun(state, xmllint, schema + all);
        // Run has already reported the failure, so neither counter is set.
        if (cliHalf < 0 || lintHalf < 0 || cliAll < 0 || lintAll < 0)
            return;
        whole << cliAll / lintAll;
        // Subtracting the half runs removes start-up and the first hundred profiles: CLI 700−400 =
        // 300 ms and xmllint 500−300 = 200 ms give 1.5. A sample where noise makes the full
        // xmllint run no slower is dropped, to avoid dividing by zero or a negative number.
        if (lintAll > lintHalf)
            added << (cliAll - cliHalf) / (lintAll - lintHalf);
    }
    state.counters["whole"] = Median(whole);
    state.counters["per_added_file"] = Median(added);
}
// Eleven iterations give an odd number of ratios, so Median returns the true middle one, at index
// 5.
BENCHMARK(BM_ValidateAgainstXmllint)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
