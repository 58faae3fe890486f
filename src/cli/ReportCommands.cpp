// report: the customer handout or the detailed report of a profile, written
// as the desktop program writes it, for scripts that make reports of many
// profiles.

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

int RunReport(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption handout(QStringLiteral("handout"), QStringLiteral("Make the customer handout."));
    const QCommandLineOption detailed(QStringLiteral("detailed"), QStringLiteral("Make the detailed report."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The report file to write."), QStringLiteral("OUT"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("The report's language (default: the user's)."), QStringLiteral("NAME"));
    parser.addOptions({handout, detailed, output, language});
    if (!ParseArguments(parser, QStringLiteral("report"), arguments, 1))
        return Usage;
    if (parser.isSet(handout) == parser.isSet(detailed))
        return UsageError(QStringLiteral("report: give exactly one of --handout and --detailed"));
    if (!parser.isSet(output))
        return UsageError(QStringLiteral("report: -o OUT is required"));
    const QString out = parser.value(output);
    const bool pdf = out.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    const QString path = parser.positionalArguments().front();
    QString problem;
    if (!CheckInputPath(path, &problem) || !CheckOutputPath(out, {path}, &problem))
        return Refuse(problem);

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

    CProfileDocument document(AppPrompt());
    if (!OpenProfile(document, path))
        return Failed;
    const std::optional<QString> html = MakeReportText(kind, document.Root(), dealer, AppPrompt());
    if (!html)
        return Failed;
    if (pdf) {
        // The PDF carries the pictures; they are taken from the installation.
        if (!WriteReportPdf(*html, ReportFolder(), out, &problem))
            return Refuse(problem);
        return Success;
    }
    // The handout's pictures go into a folder of the report's own beside it.
    std::optional<ReportPictures> pictures;
    if (kind == ReportKind::Handout)
        pictures = ReportPictures{ReportFolder(), IsDisplayModel(document.Root()), false};
    if (!WriteReport(out, *html, pictures, &problem))
        return Refuse(QStringLiteral("report: ") + problem);
    return Success;
}

} // namespace

int MakeReport(const QStringList &arguments)
{
    return Reporting(RunReport, arguments);
}

} // namespace Cli
