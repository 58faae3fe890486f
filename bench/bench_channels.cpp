// Channel plans as data, for a full 19-channel plan (the 16-channel display
// template given the radio's 19 channel slots, no window):
//   BM_ExportChannels   the channel list text of every channel
//                       (target: median at most 10 ms)
//   BM_ImportChannels   a list that renames every channel and moves each to
//                       another frequency, through the rule script and the
//                       channel rules as one step (target: median at most 10 ms)
//   BM_CompareProfiles  the differences of two 19-channel profiles that
//                       differ in every channel (target: median at most 10 ms)
// Each reports the median of 10 repetitions.

#include "model/ChannelCsv.h"
#include "model/ProfileDiff.h"
#include "model/ProfileDocument.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/TextFile.h"
#include "settings/UserPrompt.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kTemplate = QStringLiteral(TARN_STAGE_DIR "/profiletemplate/ZR4480 UHF 16CH Display (ZUD51610).ra9");
constexpr int kChannels = 19;

struct BenchChannels
{
    QTemporaryDir root;
    CStderrPrompt prompt;
    CProfileDocument document{prompt};
    CProfileDocument other{prompt};
    QString plans[2];
    bool loaded = false;

    BenchChannels()
    {
        qputenv("XDG_CONFIG_DIRS", (root.path() + QStringLiteral("/machine")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/user")).toUtf8());
        QSettings machine(root.path() + QStringLiteral("/machine/Velmora/Tarn QX Dealer Asia CPS.conf"),
                          QSettings::IniFormat);
        machine.setValue(QStringLiteral("InstallPath"), QStringLiteral(TARN_STAGE_DIR));
        machine.setValue(QStringLiteral("DefaultLanguage"), QStringLiteral("English"));
        machine.sync();
        CAppContext::Instance().Reset();
        UseConfiguredLanguage();
        loaded = LoadInstallation() && Open(document) && Open(other);
        if (!loaded)
            return;
        // Two plans that differ in every channel: names and frequencies.
        for (int k = 0; k < 2; ++k) {
            QStringList lines = ChannelListText(document.Root()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            for (int channel = 1; channel < lines.size(); ++channel) {
                QStringList cells = lines[channel].split(QLatin1Char(','));
                cells[0] = QStringLiteral("P%1N%2").arg(k).arg(channel);
                const QString frequency = QString::asprintf("%.6f", 461.025 + 0.025 * ((channel + k) % 12));
                cells[1] = frequency;
                cells[2] = cells[10] == QLatin1String("Repeater") ? cells[2] : frequency;
                lines[channel] = cells.join(QLatin1Char(','));
            }
            plans[k] = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        }
        loaded = ImportChannelList(other, plans[1]).empty();
    }

    // The template with room for 19 channels, all in use.
    bool Open(CProfileDocument &doc)
    {
        QString text;
        if (!LoadTextFile(kTemplate, text))
            return false;
        text.replace(QRegularExpression(QStringLiteral("maxChannels=\"16\"")),
                     QStringLiteral("maxChannels=\"%1\"").arg(kChannels));
        const QString path = root.filePath(QStringLiteral("plan%1.ra9").arg(&doc == &document ? 1 : 2));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            return false;
        file.close();
        if (!doc.Open(path))
            return false;
        while (doc.CanAddChannel())
            if (!doc.AddChannel().Succeeded())
                return false;
        return doc.Element(QStringLiteral("channels")).GetChildCount() >= kChannels;
    }
};

BenchChannels &Channels()
{
    static BenchChannels channels;
    return channels;
}

void BM_ExportChannels(benchmark::State &state)
{
    BenchChannels &bench = Channels();
    if (!bench.loaded) {
        state.SkipWithError("the 19-channel profile did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ChannelListText(bench.document.Root()));
}

void BM_ImportChannels(benchmark::State &state)
{
    BenchChannels &bench = Channels();
    if (!bench.loaded) {
        state.SkipWithError("the 19-channel profile did not load");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        if (!ImportChannelList(bench.document, bench.plans[k]).empty()) {
            state.SkipWithError("the import was refused");
            break;
        }
        k = 1 - k;
    }
}

void BM_CompareProfiles(benchmark::State &state)
{
    BenchChannels &bench = Channels();
    if (!bench.loaded) {
        state.SkipWithError("the 19-channel profile did not load");
        return;
    }
    if (!ImportChannelList(bench.document, bench.plans[0]).empty()) {
        state.SkipWithError("the import was refused");
        return;
    }
    for (auto _ : state) {
        const std::vector<ProfileDifference> differences = CompareProfiles(bench.document.Root(), bench.other.Root());
        if (differences.empty()) {
            state.SkipWithError("the profiles do not differ");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_ExportChannels)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImportChannels)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_CompareProfiles)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
