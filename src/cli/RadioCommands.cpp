// cables: the programming cables and virtual cables this machine offers.
// diagnostics: the diagnostic log for a bug report.

#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "radio/TransferRunner.h"
#include "radio/TransferTraces.h"

#include <QCommandLineParser>
#include <cstdio>

namespace Cli {

namespace {

// One line per device ("0<TAB>QX CPS Cable<TAB>(programming cable)", or
// "1<TAB>(cannot be opened)"), how many are programming cables and how many
// could not be opened; nothing (with the reason printed) when the cable
// stayed busy or the devices cannot be listed.
std::optional<QStringList> CableLines(int *programmingCables, int *unopened = nullptr)
{
    // Listing opens the USB devices to read their descriptions: it waits for
    // a copy that is transferring on one of them.
    CTransferRunner runner;
    QObject::connect(&runner, &CTransferRunner::WaitingForCable, [](bool, int waitMs) {
        PrintError(QStringLiteral("The cable is in use by another copy of the program; waiting up to %1 s ...")
                       .arg(waitMs / 1000));
    });
    bool unusable = false;
    QObject::connect(&runner, &CTransferRunner::CableUnusable, [&unusable](const QString &problem) {
        unusable = true;
        PrintError(problem);
    });
    bool listed = false;
    const std::optional<std::vector<CableListing>> devices = runner.ListDevices(&listed);
    if (!devices) {
        if (!unusable)
            PrintError(QStringLiteral("The cable is busy: another copy of the program is using it."));
        return std::nullopt;
    }
    if (!listed) {
        PrintError(QStringLiteral("The USB devices cannot be listed."));
        return std::nullopt;
    }
    QStringList lines;
    *programmingCables = 0;
    if (unopened)
        *unopened = 0;
    for (const CableListing &device : *devices) {
        if (!device.opened) {
            if (unopened)
                ++*unopened;
            lines << QStringLiteral("%1\t(cannot be opened)").arg(device.index);
            continue;
        }
        *programmingCables += device.programmingCable ? 1 : 0;
        // A description comes from the device, or from a socket's name.
        lines << QStringLiteral("%1\t%2%3").arg(device.index).arg(Escaped(device.description),
                                                                  device.programmingCable
                                                                      ? QStringLiteral("\t(programming cable)")
                                                                      : QString());
    }
    return lines;
}

} // namespace

int Cables(const QStringList &arguments)
{
    QCommandLineParser parser;
    if (!parser.parse(QStringList{QStringLiteral("cables")} + arguments) || !parser.positionalArguments().isEmpty())
        return UsageError(QStringLiteral("cables takes no arguments; see tarncps-cli --help"));
    int programmingCables = 0;
    int unopened = 0;
    const std::optional<QStringList> lines = CableLines(&programmingCables, &unopened);
    if (!lines)
        return Failed;
    for (const QString &line : *lines)
        std::printf("%s\n", qPrintable(line));
    if (programmingCables == 0)
        PrintError(NoCableText(unopened));
    return programmingCables > 0 ? Success : Failed;
}

int Diagnostics(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The diagnostic log to write."), QStringLiteral("FILE"));
    parser.addOption(output);
    if (!ParseArguments(parser, QStringLiteral("diagnostics"), arguments, 0))
        return Usage;
    if (!parser.isSet(output))
        return UsageError(QStringLiteral("diagnostics: -o FILE is required"));
    if (!CheckOutput(parser.value(output), {}))
        return Failed;
    DiagnosticInfo info;
    info.version = QStringLiteral("tarncps-cli %1").arg(QLatin1String(TARN_VERSION));
    int programmingCables = 0;
    info.cables = CableLines(&programmingCables).value_or(QStringList{QStringLiteral("(the cables cannot be listed)")});
    QString problem;
    if (!CTransferTraces().WriteDiagnosticLog(parser.value(output), info, &problem))
        return Refuse(problem);
    return Success;
}

} // namespace Cli
