// cables: the programming cables and virtual cables this machine offers.

#include "cli/Commands.h"
#include "radio/TransferRunner.h"

#include <QCommandLineParser>
#include <cstdio>

namespace Cli {

int Cables(const QStringList &arguments)
{
    QCommandLineParser parser;
    if (!parser.parse(QStringList{QStringLiteral("cables")} + arguments) || !parser.positionalArguments().isEmpty())
        return UsageError(QStringLiteral("cables takes no arguments; see tarncps-cli --help"));

    // Listing opens the USB devices to read their descriptions: it waits for
    // a copy that is transferring on one of them.
    CTransferRunner runner;
    QObject::connect(&runner, &CTransferRunner::WaitingForCable, [](bool, int waitMs) {
        PrintError(QStringLiteral("The cable is in use by another copy of the program; waiting up to %1 s ...")
                       .arg(waitMs / 1000));
    });
    bool listed = false;
    const std::optional<std::vector<CableListing>> devices = runner.ListDevices(&listed);
    if (!devices) {
        PrintError(QStringLiteral("The cable is busy: another copy of the program is using it."));
        return Failed;
    }
    if (!listed) {
        PrintError(QStringLiteral("The USB devices cannot be listed."));
        return Failed;
    }
    int programmingCables = 0;
    for (const CableListing &device : *devices) {
        programmingCables += device.programmingCable ? 1 : 0;
        std::printf("%d\t%s%s\n", device.index, qPrintable(device.description),
                    device.programmingCable ? "\t(programming cable)" : "");
    }
    if (programmingCables == 0)
        PrintError(QStringLiteral("No programming cable is attached."));
    return programmingCables > 0 ? Success : Failed;
}

} // namespace Cli
