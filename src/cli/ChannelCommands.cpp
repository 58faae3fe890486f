// channels export, channels import: a profile's channel plan as a channel
// list (comma-separated text) and back.

#include "cli/Commands.h"
#include "model/ChannelCsv.h"
#include "model/ProfileDocument.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QCommandLineParser>

namespace Cli {

namespace {

// Exports the channel plan of one profile, to standard output or, with -o, to a file.
int RunExport(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the channel list to FILE."), QStringLiteral("FILE"));
    parser.addOption(output);
    if (!ParseArguments(parser, QStringLiteral("channels export"), arguments, 1))
        return Usage;
    const QString path = parser.positionalArguments().front();
    // The output is checked against the input profile before the installation is loaded, so a
    // wrong -o fails without reading anything.
    if (parser.isSet(output) && !CheckOutput(parser.value(output), {path}))
        return Failed;
    if (!LoadLanguageAndInstallation())
        return Failed;
    CProfileDocument document(AppPrompt());
    if (!OpenProfile(document, path))
        return Failed;
    // Written as UTF-8 on both paths, to standard output and to the file.
    const QByteArray text = ChannelListText(document.Root()).toUtf8();
    if (!parser.isSet(output))
        return WriteStandardOutput(text) ? Success : Failed;
    // A channel plan is the customer's, as the profile it comes from.
    QString problem;
    // Written beside the target and renamed over it, readable by the user alone; the reason goes
    // through Refuse.
    if (!WriteFileAtomically(parser.value(output), text, &problem, FileAccess::Private))
        return Refuse(problem);
    return Success;
}

int RunImport(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The profile file to write."), QStringLiteral("FILE"));
    parser.addOption(output);
    if (!ParseArguments(parser, QStringLiteral("channels import"), arguments, 2))
        return Usage;
    // Import always writes a new profile file named by -o, checked against both inputs before
    // anything is read.
    if (!parser.isSet(output))
        return UsageError(QStringLiteral("channels import: -o FILE is required"));
    const QString path = parser.positionalArguments().at(0);
    const QString list = parser.positionalArguments().at(1);
    if (!CheckOutput(parser.value(output), {path, list}))
        return Failed;
    if (!LoadLanguageAndInstallation())
        return Failed;
    QString text;
    QString problem;
    // The list is read before the profile is opened, so an unreadable list fails without loading
    // the profile.
    if (!ReadChannelListFile(list, text, problem))
        return Refuse(problem);
    CProfileDocument document(AppPrompt());
    if (!OpenProfile(document, path))
        return Failed;
    // All or nothing: with any refusal no file is written, and every refusal is printed after the
    // "nothing imported" message.
    const std::vector<ChannelListRefusal> refusals = ImportChannelList(document, text);
    if (!refusals.empty()) {
        PrintError(LoadString(Msg::ChannelListNothingImported));
        for (const ChannelListRefusal &refusal : refusals)
            PrintError(RefusalText(refusal));
        return Failed;
    }
    // The save rules run before the write; on failure the document's trace, when it has one, is
    // printed.
    if (!document.ApplySaveRulesAndWrite(parser.value(output), FileAccess::Private)) {
        if (!document.LastTrace().isEmpty())
            PrintError(document.LastTrace().trimmed());
        return Failed;
    }
    return Success;
}

int RunChannels(const QStringList &arguments)
{
    // value(0) is empty when no word follows, so a bare "channels" reaches the usage error.
    const QString what = arguments.value(0);
    if (what == QLatin1String("export"))
        return RunExport(arguments.mid(1));
    if (what == QLatin1String("import"))
        return RunImport(arguments.mid(1));
    return UsageError(QStringLiteral("channels: say export or import; see tarncps-cli --help"));
}

} // namespace

int Channels(const QStringList &arguments)
{
    return Reporting(RunChannels, arguments);
}

} // namespace Cli
