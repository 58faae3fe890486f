// Report figures against the staged installation, for the 16-channel display
// template (dealer texts given, no window):
//   BM_DetailedReport   report copy, the forms' texts and code texts,
//                       template prepared and transformed, tokens replaced,
//                       file written (target: median at most 50 ms)
//   BM_Handout          report copy, transformation, dealer table, tokens
//                       replaced, file written with its pictures in its own
//                       folder, as the desktop program writes it into the
//                       user's report folder (target: median at most 30 ms)
// Each reports the median of 10 repetitions.

#include "model/ProfileDocument.h"
#include "model/ProfileQueries.h"
#include "model/ReportFiles.h"
#include "model/ReportMaker.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/UserPrompt.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kTemplate = QStringLiteral(TARN_STAGE_DIR "/profiletemplate/ZR4480 UHF 16CH Display (ZUD51610).ra9");

struct BenchReports
{
    QTemporaryDir root;
    CStderrPrompt prompt;
    CProfileDocument document{prompt};
    bool loaded = false;
    BenchReports()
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
        loaded = LoadInstallation() && document.NewFromTemplate(kTemplate);
    }
};

BenchReports &Reports()
{
    static BenchReports reports;
    return reports;
}

void RunReport(benchmark::State &state, ReportKind kind)
{
    BenchReports &reports = Reports();
    if (!reports.loaded) {
        state.SkipWithError("the template did not load");
        return;
    }
    const DealerTexts dealer{QStringLiteral("Radio & Co\r\nMain Street 1"), QStringLiteral("Notes"),
                             QStringLiteral("Call 555-0100")};
    const QString name = ReportFileName(kind, false);
    std::optional<ReportPictures> pictures;
    if (kind == ReportKind::Handout)
        pictures = ReportPictures{ReportFolder(), IsDisplayModel(reports.document.Root()), true};
    const QString folder = reports.root.path() + QStringLiteral("/Report");
    for (auto _ : state) {
        const std::optional<QString> html = MakeReportText(kind, reports.document.Root(), dealer, reports.prompt);
        if (!html || !WriteReportFile(folder, name, *html, pictures, reports.prompt)) {
            state.SkipWithError("the report failed");
            break;
        }
    }
}

void BM_DetailedReport(benchmark::State &state)
{
    RunReport(state, ReportKind::Detailed);
}
BENCHMARK(BM_DetailedReport)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_Handout(benchmark::State &state)
{
    RunReport(state, ReportKind::Handout);
}
BENCHMARK(BM_Handout)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
