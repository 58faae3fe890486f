// tarncps-radiosim: a radio on a virtual programming cable, for trying the
// program and its command-line tool without a radio, and for the tests.

#include "codeplug/RadioIdentity.h"
#include "codeplug/VirtualCP.h"
#include "model/DataItem.h"
#include "model/ProfileImage.h"
#include "model/RadioDataModel.h"
#include "settings/Installation.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"
#include "sim/RadioSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <optional>
#include <pthread.h>

namespace {

// The three exit statuses of the help text's last paragraph. A file that cannot be loaded counts
// as wrong usage (2). Only a failed Start or a failed save of the memory gives 1.
enum ExitStatus { kSuccess = 0, kFailed = 1, kUsage = 2 };

// Printed unchanged by --help. It is the only description of the options, so it must be kept in
// step with the options registered in main and with the ranges ParseNumber is given there.
const char kHelp[] =
    "Usage: tarncps-radiosim [OPTIONS]\n"
    "\n"
    "Plays a radio behind a virtual programming cable: listens on the socket\n"
    "FOLDER/DESCRIPTION.sock, which the program lists as a cable of that\n"
    "description, echoes every byte it receives as the cable does, and answers\n"
    "every request as the radio does. Prints the socket's path when it is ready\n"
    "and runs until it is interrupted (SIGINT or SIGTERM).\n"
    "\n"
    "Cable:\n"
    "  --folder DIR             the folder of the socket (default: the environment\n"
    "                           variable TARNCPS_VIRTUAL_CABLES)\n"
    "  --description TEXT       the cable's description (default \"QX CPS Cable\")\n"
    "  --pace                   send every byte at 16406 bit/s, 10 bits a byte\n"
    "\n"
    "Radio (the built-in 16-channel radio ZUD51610, or one of --memory, --image\n"
    "and --profile; the options after them change that radio):\n"
    "  --memory FILE            the radio's memory from a memory file\n"
    "  --image FILE             a radio holding this codeplug image (2148 bytes),\n"
    "                           its firmware characters included\n"
    "  --profile FILE           a radio holding this profile (.ra9), converted\n"
    "                           with the installation the configuration names\n"
    "  --save-memory FILE       write the radio's memory to FILE at the end\n"
    "  --model MODEL            three characters and five digits, e.g. ZUD51610\n"
    "                           (radio header 0x10E22-0x10E29)\n"
    "  --firmware CCC           the three firmware characters of the version\n"
    "                           answer (default R17)\n"
    "  --codeplug-phase C       one character (header 0x10E2A; default P)\n"
    "  --codeplug-version N     0-255 (header 0x10E2B; default 3)\n"
    "  --password TEXT          up to four characters at 0x10009; \"\" for none\n"
    "  --status N               the status answer's data byte 2 (default 0)\n"
    "\n"
    "A line of radios, as at a shop's bench:\n"
    "  --serials A,B,C          radios with these serial numbers (up to ten\n"
    "                           characters) come to the cable one after another,\n"
    "                           each holding the radio above; one leaves when a\n"
    "                           write to it has ended with its reset, or on\n"
    "                           SIGUSR1\n"
    "  --gap MS                 the cable is empty (no echo, no answer) this long\n"
    "                           between two radios\n"
    "                           (default 0)\n"
    "  --failing B,...          these radios of the line refuse every memory write\n"
    "\n"
    "Faults. WHICH names requests by number, counted from 1 since the start:\n"
    "all, none, 3, 2,5, 4-6 or 7- (7 and later).\n"
    "  --no-ack WHICH           answer without the acknowledge byte 0x50\n"
    "  --wrong-ack WHICH        0x06 in place of the acknowledge byte\n"
    "  --bad-checksum WHICH     a response frame's checksum one too high\n"
    "  --stray HEX              bytes (e.g. 01,7F) between the acknowledge byte\n"
    "                           and the response frame\n"
    "  --stray-on WHICH         the answers that get them (default all)\n"
    "  --refuse-writes WHICH    memory writes answered 0x85, nothing stored\n"
    "  --drop-writes WHICH      memory and frequency-record writes answered as\n"
    "                           stored, nothing stored\n"
    "  --flip-writes WHICH      memory and frequency-record writes stored with\n"
    "                           the first byte's bits inverted\n"
    "  --no-echo WHICH          the request's bytes are not echoed\n"
    "  --silent-after K         after K requests nothing comes back any more\n"
    "  --hang-up-after K        close the connection after answering request K\n"
    "  --answer K:HEX           the whole answer to request K (acknowledge byte\n"
    "                           included) replaced by these bytes; repeatable\n"
    "\n"
    "Log of the requests served:\n"
    "  --log FILE               to FILE (default: standard error)\n"
    "  --quiet                  no log\n"
    "  -h, --help               show this help\n"
    "  -v, --version            show the version\n"
    "\n"
    "Memory files list the written bytes: lines \"010000: 00 01 02 ...\"\n"
    "(a 24-bit address in hexadecimal, a colon, hexadecimal bytes); lines\n"
    "starting with # are comments. Unwritten bytes read as FF.\n"
    "\n"
    "Exit status: 0 after an interrupt, 1 when the simulator cannot start or\n"
    "the memory cannot be saved, 2 on wrong usage.\n";

// Prints the message under the program's name on standard error and returns kUsage, so every check
// in main can end with return Usage(...).
int Usage(const QString &message)
{
    std::fprintf(stderr, "tarncps-radiosim: %s\n", qPrintable(message));
    return kUsage;
}

// Separators are removed before checking, so "01,7F", "01 7F" and "01:7F" all give the two bytes
// 01 7F. Text that is empty, has an odd number of digits (e.g. "0,1F" becomes "01F") or holds a
// non-hex character gives nullopt.
std::optional<QByteArray> ParseHex(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("[\\s,:]")));
    if (text.isEmpty() || text.size() % 2 != 0 || text.contains(QRegularExpression(QStringLiteral("[^0-9A-Fa-f]"))))
        return std::nullopt;
    // By this point the text holds only an even number of hex digits, so each pair becomes exactly
    // one byte.
    return QByteArray::fromHex(text.toLatin1());
}

// The image of a file of exactly VirtualCP::kSize bytes.
std::optional<VirtualCP> ReadImageFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    VirtualCP image;
    // One byte more than an image is read, so that Load is handed enough to see that a file is
    // longer than kSize.
    if (!image.Load(file.read(VirtualCP::kSize + 1))) {
        *error = QStringLiteral("not a codeplug image of %1 bytes").arg(VirtualCP::kSize);
        return std::nullopt;
    }
    return image;
}

// The image a write of the profile would send to a radio of the profile's
// own codeplug version.
std::optional<VirtualCP> ImageFromProfile(const QString &path, QString *error)
{
    // A profile is read with the installation the configuration names, so the language and the
    // installation are set up before the profile's text is parsed.
    UseConfiguredLanguage();
    if (!LoadInstallation()) {
        *error = QStringLiteral("the installation cannot be loaded");
        return std::nullopt;
    }
    QString text;
    if (!LoadTextFile(path, text)) {
        *error = QStringLiteral("cannot be opened");
        return std::nullopt;
    }
    // Loading and converting the profile may throw CTarnCPSException. Its trimmed trace becomes
    // the error, which main reports as wrong usage.
    try {
        CRadioDataModel model;
        if (!model.LoadProfile(text, false)) {
            *error = QStringLiteral("not a profile this installation loads");
            return std::nullopt;
        }
        CDataItem factory;
        // The target radio's codeplug version is taken from the profile's own factory_setting
        // item. The cast keeps only the low 8 bits (e.g. 259 becomes 3).
        model.RootItem().GetChildByName(QStringLiteral("factory_setting"), factory);
        CRadioIdentity radio;
        radio.codeplugVersion = quint8(factory.GetAttributeValue(QStringLiteral("codeplug_version")).toUInt());
        VirtualCP image;
        // Apart from codeplugVersion, the identity passed here keeps its default values.
        GetVirtualCPData(model, image, radio);
        return image;
    } catch (const CTarnCPSException &e) {
        *error = e.Trace().trimmed();
        return std::nullopt;
    }
}

// Base 0 lets toInt read decimal, "0x" hexadecimal and leading-zero octal: "0x10" gives 16 and
// "010" gives 8. Both bounds are inclusive, so --status 256 against a high of 255 is refused.
std::optional<int> ParseNumber(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok, 0);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    // SIGINT and SIGTERM are taken by sigwait below; every thread started
    // from here on inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // SIGUSR1 is blocked with the others so that it reaches sigwait and not its default action,
    // which would end the process. The loop at the end tells it apart from the stop signals.
    sigaddset(&stopSignals, SIGUSR1); // the next radio of the line
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarncps-radiosim"));

    QCommandLineParser parser;
    // value makes an option with one name, no description and a value name. flag makes an option
    // with no value. Both register the option with the parser and return it for the isSet and
    // value lookups below.
    const auto value = [&parser](const char *name, const char *valueName) {
        const QCommandLineOption option(QString::fromLatin1(name), QString(), QString::fromLatin1(valueName));
        parser.addOption(option);
        return option;
    };
    const auto flag = [&parser](const QStringList &names) {
        const QCommandLineOption option(names);
        parser.addOption(option);
        return option;
    };
    const QCommandLineOption help = flag({QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption = flag({QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption folderOption = value("folder", "DIR");
    const QCommandLineOption descriptionOption = value("description", "TEXT");
    const QCommandLineOption pace = flag({QStringLiteral("pace")});
    const QCommandLineOption memoryOption = value("memory", "FILE");
    const QCommandLineOption imageOption = value("image", "FILE");
    const QCommandLineOption profileOption = value("profile", "FILE");
    const QCommandLineOption saveMemory = value("save-memory", "FILE");
    const QCommandLineOption model = value("model", "MODEL");
    const QCommandLineOption firmware = value("firmware", "CCC");
    const QCommandLineOption codeplugPhase = value("codeplug-phase", "C");
    const QCommandLineOption codeplugVersion = value("codeplug-version", "N");
    const QCommandLineOption password = value("password", "TEXT");
    const QCommandLineOption status = value("status", "N");
    const QCommandLineOption noAck = value("no-ack", "WHICH");
    const QCommandLineOption wrongAck = value("wrong-ack", "WHICH");
    const QCommandLineOption badChecksum = value("bad-checksum", "WHICH");
    const QCommandLineOption stray = value("stray", "HEX");
    const QCommandLineOption strayOn = value("stray-on", "WHICH");
    const QCommandLineOption refuseWrites = value("refuse-writes", "WHICH");
    const QCommandLineOption dropWrites = value("drop-writes", "WHICH");
    const QCommandLineOption flipWrites = value("flip-writes", "WHICH");
    const QCommandLineOption noEcho = value("no-echo", "WHICH");
    const QCommandLineOption silentAfter = value("silent-after", "K");
    const QCommandLineOption hangUpAfter = value("hang-up-after", "K");
    const QCommandLineOption answer = value("answer", "K:HEX");
    const QCommandLineOption serials = value("serials", "A,B,C");
    const QCommandLineOption gap = value("gap", "MS");
    const QCommandLineOption failing = value("failing", "B,...");
    const QCommandLineOption logOption = value("log", "FILE");
    const QCommandLineOption quiet = flag({QStringLiteral("quiet")});

    // parse, unlike process, does not exit by itself. Unknown options and missing values therefore
    // go through Usage and exit with status 2.
    if (!parser.parse(QCoreApplication::arguments()))
        return Usage(parser.errorText() + QStringLiteral("; see tarncps-radiosim --help"));
    if (parser.isSet(help)) {
        std::fputs(kHelp, stdout);
        return kSuccess;
    }
    if (parser.isSet(versionOption)) {
        std::printf("tarncps-radiosim %s\n", TARN_VERSION);
        return kSuccess;
    }
    if (!parser.positionalArguments().isEmpty())
        return Usage(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    CRadioSimulator simulator;
    QString failure;

    // The radio.
    if (int(parser.isSet(memoryOption)) + int(parser.isSet(imageOption)) + int(parser.isSet(profileOption)) > 1)
        return Usage(QStringLiteral("give at most one of --memory, --image and --profile"));
    // The base radio is set first, and each radio option below writes into it. So --image with
    // --model keeps the image's memory but replaces the model characters and digits in its header.
    if (parser.isSet(imageOption) || parser.isSet(profileOption)) {
        const bool fromImage = parser.isSet(imageOption);
        const QString path = parser.value(fromImage ? imageOption : profileOption);
        // Whichever reader runs fills failure. A failure is reported as wrong usage, not as a
        // failed start.
        const std::optional<VirtualCP> image = fromImage ? ReadImageFile(path, &failure) : ImageFromProfile(path, &failure);
        if (!image)
            return Usage(QStringLiteral("cannot load '%1': %2").arg(path, failure));
        // LoadImage also takes the image's firmware characters when it has them. A --firmware
        // given as well is applied afterwards and wins.
        simulator.WithRadio([&image](CSimRadio &radio) { radio.LoadImage(*image); });
    }
    if (parser.isSet(memoryOption)) {
        CSimMemory memory;
        if (!memory.LoadFile(parser.value(memoryOption), &failure))
            return Usage(QStringLiteral("cannot load the memory: %1").arg(failure));
        // The memory file replaces the radio's whole memory. Bytes the file does not list read FF
        // rather than the built-in radio's values.
        simulator.WithRadio([&memory](CSimRadio &radio) { radio.Memory() = memory; });
    }
    // Here WithRadio hands back the lambda's result, so a model SetModel refuses (not three
    // characters and five digits) ends the run.
    if (parser.isSet(model) &&
        !simulator.WithRadio([&](CSimRadio &radio) { return radio.SetModel(parser.value(model).toLatin1()); }))
        return Usage(QStringLiteral("--model takes three characters and five digits, e.g. ZUD51610"));
    if (parser.isSet(firmware) &&
        !simulator.WithRadio([&](CSimRadio &radio) { return radio.SetFirmware(parser.value(firmware).toLatin1()); }))
        return Usage(QStringLiteral("--firmware takes three characters, e.g. R17"));
    if (parser.isSet(codeplugPhase) || parser.isSet(codeplugVersion)) {
        // When only one of the two options is given, the other takes the built-in default, not the
        // radio's current value. For example, --image with only --codeplug-version 5 also writes
        // phase 'P' over the image's phase.
        const QByteArray phase = parser.isSet(codeplugPhase) ? parser.value(codeplugPhase).toLatin1()
                                                             : QByteArray(1, char(CSimRadio::kDefaultCodeplugPhase));
        const auto version = parser.isSet(codeplugVersion) ? ParseNumber(parser.value(codeplugVersion), 0, 255)
                                                           : std::optional<int>(CSimRadio::kDefaultCodeplugVersion);
        // Both values are checked before SetCodeplug is called, so a wrong phase or version leaves
        // the radio's header untouched.
        if (phase.size() != 1)
            return Usage(QStringLiteral("--codeplug-phase takes one character"));
        if (!version)
            return Usage(QStringLiteral("--codeplug-version takes a number from 0 to 255"));
        simulator.WithRadio([&](CSimRadio &radio) { radio.SetCodeplug(quint8(phase[0]), quint8(*version)); });
    }
    // An empty --password is accepted and stands for no password, which the radio keeps as zero
    // bytes.
    if (parser.isSet(password) &&
        !simulator.WithRadio([&](CSimRadio &radio) { return radio.SetPassword(parser.value(password).toLatin1()); }))
        return Usage(QStringLiteral("--password takes at most four characters"));
    if (parser.isSet(status)) {
        const auto code = ParseNumber(parser.value(status), 0, 255);
        if (!code)
            return Usage(QStringLiteral("--status takes a number from 0 to 255"));
        simulator.WithRadio([&](CSimRadio &radio) { radio.SetStatus(quint8(*code)); });
    }

    // The faults.
    SimFaults faults;
    // Each WHICH option is paired with the trigger it sets, so one loop parses them all. The
    // trigger of an option not given keeps its value from SimFaults.
    const std::pair<const QCommandLineOption *, CSimTrigger *> triggers[] = {
        {&noAck, &faults.noAcknowledge},   {&wrongAck, &faults.wrongAcknowledge},
        {&badChecksum, &faults.badChecksum}, {&strayOn, &faults.strayOn},
        {&refuseWrites, &faults.refuseWrites}, {&noEcho, &faults.noEcho},
        {&dropWrites, &faults.dropWrites},     {&flipWrites, &faults.flipWrites},
    };
    for (const auto &[option, trigger] : triggers) {
        if (!parser.isSet(*option))
            continue;
        const auto parsed = CSimTrigger::Parse(parser.value(*option));
        if (!parsed)
            return Usage(QStringLiteral("--%1 takes all, none or request numbers such as 3, 2,5, 4-6 or 7-")
                             .arg(option->names().first()));
        *trigger = *parsed;
    }
    if (parser.isSet(stray)) {
        const auto bytes = ParseHex(parser.value(stray));
        if (!bytes)
            return Usage(QStringLiteral("--stray takes bytes in hexadecimal, e.g. 01,7F"));
        faults.strayBytes = *bytes;
    }
    // Both counts accept any number from 0 up to INT_MAX.
    const std::pair<const QCommandLineOption *, int *> counts[] = {{&silentAfter, &faults.silentAfter},
                                                                   {&hangUpAfter, &faults.hangUpAfter}};
    for (const auto &[option, count] : counts) {
        if (!parser.isSet(*option))
            continue;
        const auto parsed = ParseNumber(parser.value(*option), 0, INT_MAX);
        if (!parsed)
            return Usage(QStringLiteral("--%1 takes a number of requests").arg(option->names().first()));
        *count = *parsed;
    }
    // --answer may be given several times. Each item is split at its first colon, and colon > 0
    // requires a number before it, so "50F2" and ":50F2" are refused. "3:50F20001" replaces the
    // answer to request 3 with 50 F2 00 01. Because ParseHex drops colons, "3:50:F2" also works. A
    // later item for the same request overwrites an earlier one.
    for (const QString &item : parser.values(answer)) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        const auto number = colon > 0 ? ParseNumber(item.left(colon), 1, INT_MAX) : std::nullopt;
        const auto bytes = colon > 0 ? ParseHex(item.mid(colon + 1)) : std::nullopt;
        if (!number || !bytes)
            return Usage(QStringLiteral("--answer takes a request number, a colon and bytes, e.g. 3:50F20001"));
        faults.answers[*number] = *bytes;
    }
    // Faults and pacing are handed over before Start, so they are in force from the first byte on
    // the socket.
    simulator.SetFaults(faults);
    simulator.SetPacing(parser.isSet(pace));

    // The line of radios, each holding the radio made above.
    if (parser.isSet(gap) || parser.isSet(failing)) {
        if (!parser.isSet(serials))
            return Usage(QStringLiteral("--gap and --failing go with --serials"));
    }
    if (parser.isSet(serials)) {
        SimRadioLine line;
        // Empty items are skipped, so "A1,,A2" gives two radios. Items are trimmed, so "A1, A2"
        // works. An item of spaces alone becomes empty after trimming and is caught by the length
        // check below.
        for (const QString &serial : parser.value(serials).split(QLatin1Char(','), Qt::SkipEmptyParts))
            line.serials << serial.trimmed().toLatin1();
        for (const QString &serial : parser.value(failing).split(QLatin1Char(','), Qt::SkipEmptyParts))
            line.failing << serial.trimmed().toLatin1();
        const auto tooLong = [](const QByteArray &serial) { return serial.isEmpty() || serial.size() > 10; };
        // tooLong also rejects an empty serial, which can only come from an item of spaces. A list
        // left with no serials at all is refused as well.
        if (line.serials.isEmpty() || std::any_of(line.serials.begin(), line.serials.end(), tooLong))
            return Usage(QStringLiteral("--serials takes serial numbers of one to ten characters, e.g. A1,A2,A3"));
        // Every failing serial must name a radio of the line. Serials that repeat are not checked.
        for (const QByteArray &serial : line.failing)
            if (!line.serials.contains(serial))
                return Usage(QStringLiteral("--failing names a serial number that is not in --serials"));
        if (parser.isSet(gap)) {
            // The gap may be from 0 up to 3600000 ms, which is one hour.
            const auto ms = ParseNumber(parser.value(gap), 0, 3600000);
            if (!ms)
                return Usage(QStringLiteral("--gap takes milliseconds"));
            line.gapMs = *ms;
        }
        simulator.SetRadioLine(line);
    }

    // The log.
    QFile logFile;
    // --quiet wins over --log: the log file is then neither opened nor truncated, and no writer is
    // set.
    if (parser.isSet(logOption) && !parser.isSet(quiet)) {
        logFile.setFileName(parser.value(logOption));
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return Usage(QStringLiteral("cannot write the log '%1': %2").arg(logFile.fileName(), logFile.errorString()));
        // Each line is flushed at once so the log can be followed while the simulator runs. The
        // writer holds logFile by reference, so it is cleared after Stop, before logFile goes out
        // of scope.
        simulator.SetLogWriter([&logFile](const QString &line) {
            logFile.write(line.toUtf8() + '\n');
            logFile.flush();
        });
    } else if (!parser.isSet(quiet)) {
        simulator.SetLogWriter([](const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    }

    // An explicit --folder takes precedence over TARNCPS_VIRTUAL_CABLES. If both are missing or
    // empty, the run is wrong usage.
    const QString folder = parser.isSet(folderOption) ? parser.value(folderOption)
                                                      : qEnvironmentVariable("TARNCPS_VIRTUAL_CABLES");
    if (folder.isEmpty())
        return Usage(QStringLiteral("no folder: give --folder or set TARNCPS_VIRTUAL_CABLES"));
    const QString description = parser.isSet(descriptionOption)
                                    ? parser.value(descriptionOption)
                                    : QString::fromLatin1(CRadioSimulator::kDefaultDescription);
    // Failing to start is the one runtime failure before the wait, and it exits with 1 rather than
    // the usage status.
    if (!simulator.Start(folder, description, &failure)) {
        std::fprintf(stderr, "tarncps-radiosim: %s\n", qPrintable(failure));
        return kFailed;
    }
    // stdout is flushed because it is fully buffered when it is a pipe. A script waiting for the
    // path would otherwise not see it until exit.
    std::printf("%s\n", qPrintable(simulator.SocketPath()));
    std::fflush(stdout);

    int signal = 0;
    // Each SIGUSR1 brings the next radio of the line and the wait starts again. SIGINT, SIGTERM or
    // a failing sigwait ends the loop.
    while (sigwait(&stopSignals, &signal) == 0 && signal == SIGUSR1)
        simulator.NextRadio();
    simulator.Stop();
    simulator.SetLogWriter({});

    // The memory is saved only after Stop, so it holds every write that was served. A failed save
    // turns an otherwise normal end into exit status 1.
    if (parser.isSet(saveMemory) && !simulator.Memory().SaveFile(parser.value(saveMemory), &failure)) {
        std::fprintf(stderr, "tarncps-radiosim: cannot save the memory: %s\n", qPrintable(failure));
        return kFailed;
    }
    // Reached only after an interrupt, which the help text counts as success.
    return kSuccess;
}
