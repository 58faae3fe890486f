// report: the customer handout or the detailed report of a profile, written
// as the desktop program writes it, for scripts that make reports of many
// profiles.

#include "cli/Batch.h"
#include "cli/Commands.h"
#include "model/ProfileDocument.h"
#include "model/ProfileQueries.h"
#include "model/ReportFiles.h"
#include "model/ReportMaker.h"
#include "model/ReportPdf.h"
#include "settings/AppContext.h"
#include "settings/DealerInfo.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QCommandLineParser>

namespace Cli {

namespace {

// A menu item as the menu shows it: without the "&" of its access key.
QString MenuText(int id)
{
    QString text = LoadString(id);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// One profile's report written to `out`: a PDF when it ends in .pdf, else
// HTML with the handout's pictures in a folder of their own beside it.
bool WriteOneReport(const QString &path, const QString &out, ReportKind kind, const DealerTexts &dealer)
{
    const bool pdf = out.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    CProfileDocument document(AppPrompt());
    if (!OpenProfile(document, path))
        return false;
    const std::optional<QString> html = MakeReportText(kind, document.Root(), dealer, AppPrompt());
    if (!html)
        return false;
    QString problem;
    if (pdf) {
        // The PDF carries the pictures; they are taken from the installation.
        if (WriteReportPdf(*html, ReportFolder(), out, &problem))
            return true;
        PrintError(problem);
        return false;
    }
    // The handout's pictures go into a folder of the report's own beside it.
    std::optional<ReportPictures> pictures;
    if (kind == ReportKind::Handout)
        pictures = ReportPictures{ReportFolder(), IsDisplayModel(document.Root()), false};
    if (WriteReport(out, *html, pictures, &problem))
        return true;
    PrintError(QStringLiteral("report: ") + problem);
    return false;
}

int RunReport(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption handout(QStringLiteral("handout"), QStringLiteral("Make the customer handout."));
    const QCommandLineOption detailed(QStringLiteral("detailed"), QStringLiteral("Make the detailed report."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The report file to write."), QStringLiteral("OUT"));
    const QCommandLineOption outputDir(QStringLiteral("output-dir"),
                                       QStringLiteral("Write each FILE's report as DIR/NAME.htm."), QStringLiteral("DIR"));
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("With --output-dir: DIR/NAME.pdf."));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("The report's language (default: the user's)."), QStringLiteral("NAME"));
    parser.addOptions({handout, detailed, output, outputDir, pdfOption, language});
    if (!ParseArguments(parser, QStringLiteral("report"), arguments, kManyFiles))
        return Usage;
    if (parser.isSet(handout) == parser.isSet(detailed))
        return UsageError(QStringLiteral("report: give exactly one of --handout and --detailed"));
    const QStringList files = parser.positionalArguments();
    const bool batch = parser.isSet(outputDir);
    if (batch && parser.isSet(output))
        return UsageError(QStringLiteral("report: give -o OUT or --output-dir DIR, not both"));
    if (!batch && !parser.isSet(output))
        return UsageError(QStringLiteral("report: -o OUT is required"));
    if (!batch && files.size() != 1)
        return UsageError(QStringLiteral("report: several files take --output-dir DIR; see tarncps-cli --help"));
    if (!batch && parser.isSet(pdfOption))
        return UsageError(QStringLiteral("report: --pdf goes with --output-dir; with -o, name OUT *.pdf"));
    QString problem;
    if (!batch) {
        if (!CheckInputPath(files.front(), &problem) || !CheckOutputPath(parser.value(output), files, &problem))
            return Refuse(problem);
    }

    if (parser.isSet(language)) {
        if (!UseLanguage(parser.value(language)))
            return Refuse(QStringLiteral("report: the installation has no language '%1'").arg(parser.value(language)));
    } else {
        UseConfiguredLanguage();
    }
    if (!LoadInstallation())
        return Failed;

    const ReportKind kind = parser.isSet(handout) ? ReportKind::Handout : ReportKind::Detailed;
    DealerTexts dealer;
    if (kind == ReportKind::Handout) {
        // As the desktop program does at its start: the factory texts become
        // the user's where the user has none yet.
        const QString reportLanguage = CAppContext::Instance().CurrentLanguage();
        CopyDealerInfoDefaults(reportLanguage);
        if (!ReadDealerInfo(dealer.left, dealer.right, dealer.middle))
            return Refuse(QStringLiteral("report: the dealer texts for %1 cannot be read or set up for this user; "
                                         "enter them in the desktop program under %2 > %3")
                              .arg(reportLanguage, MenuText(Msg::MenuEdit), MenuText(Msg::MenuDealerInfo)));
    }
    if (!batch)
        return WriteOneReport(files.front(), parser.value(output), kind, dealer) ? Success : Failed;

    const QString folder = parser.value(outputDir);
    if (!PrepareOutputFolder(folder))
        return Failed;
    QStringList outputs;
    for (const QString &file : files)
        outputs << OutputFor(folder, file, parser.isSet(pdfOption) ? QStringLiteral("pdf") : QStringLiteral("htm"));
    return RunBatch(files, outputs, [&](int i) {
        QString refused;
        if (!CheckInputPath(files[i], &refused)) {
            PrintError(refused);
            return false;
        }
        return WriteOneReport(files[i], outputs[i], kind, dealer);
    });
}

} // namespace

int MakeReport(const QStringList &arguments)
{
    return Reporting(RunReport, arguments);
}

} // namespace Cli
