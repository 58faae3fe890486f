// tarncps-cli: the dealer's programming tool without windows, for scripts and
// for checking profiles and images on a build machine.

#include "cli/CliPrompt.h"
#include "cli/Commands.h"
#include "settings/StringTable.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The full help text. --help prints it unchanged to standard output, while a call without a
// command hands it, trimmed, to Cli::UsageError. The two pairs of dashes in the to-image and
// report lines show the two forms of each command: one file with -o, or many files with
// --output-dir.
const char kHelp[] =
    "Usage: tarncps-cli COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "Commands:\n"
    "  decode FILE [-o OUT]      print a profile file's XML text as UTF-8\n"
    "  encode XML -o FILE        write XML text as a profile file (.ra9)\n"
    "  validate FILE...          open profiles as the program would and check them\n"
    "                            (several files: one line each, NAME: OK or the\n"
    "                            message, then N passed, M failed)\n"
    "  to-image FILE -o IMAGE [--base IMAGE] [--radio-codeplug-version N]\n"
    "  to-image FILE... --output-dir DIR [--base IMAGE] [--radio-codeplug-version N]\n"
    "                            write a profile's codeplug image (2148 bytes) as a\n"
    "                            write to a radio builds it: over a cleared image or\n"
    "                            over --base, for a radio of codeplug version N\n"
    "                            (default: the profile's codeplug_version); with\n"
    "                            --output-dir each image goes to DIR/NAME.img\n"
    "  from-image IMAGE -o FILE  make a profile file from a codeplug image as a\n"
    "                            read from a radio does\n"
    "  cables                    list the USB and virtual cables; the programming\n"
    "                            cables are marked, a USB device this user may not\n"
    "                            open shows as (cannot be opened), with the fix\n"
    "                            (exit 1 when there is no programming cable)\n"
    "  identify                  print the identity record of the radio on the cable\n"
    "  read -o FILE [--image IMAGE] [--password PWD] [--no-backup]\n"
    "                            read the radio into a new profile file (written\n"
    "                            only when the whole read succeeded); --image also\n"
    "                            writes the codeplug image read; what is read is\n"
    "                            kept as a backup unless --no-backup\n"
    "  write FILE [--password PWD] [--yes] [--no-backup] [--no-verify]\n"
    "                            write a profile into the radio after the transfer\n"
    "                            checks; --yes answers Yes to the question before a\n"
    "                            higher-tier profile goes into a lower-tier radio\n"
    "                            (without it the answer is No and nothing is written).\n"
    "                            The radio is first read and kept as a backup (not\n"
    "                            with --no-backup; nothing is written when that\n"
    "                            fails), and the write is read back and compared\n"
    "                            (not with --no-verify)\n"
    "  reset                     reset the radio (it restarts for 2 s)\n"
    "  backups [--serial S]      list the radios' backups, newest first: serial,\n"
    "                            model, date and time, profile file, image file;\n"
    "                            write one back with: write PROFILE\n"
    "  fleet write PROFILE [--count N] [--password PWD] [--yes] [--repeat]\n"
    "                            write the profile into one radio after another:\n"
    "                            each radio attached is found by itself, written\n"
    "                            with every check, backup and verify, and told\n"
    "                            as one line (number, serial, model, time,\n"
    "                            result, message); then it waits until the radio\n"
    "                            is taken off. A radio is written once a run\n"
    "                            unless --repeat. Ends after N radios or on\n"
    "                            Ctrl+C (after the radio being written); exit 0\n"
    "                            when every radio written succeeded\n"
    "  register [--serial S] [--since DATE] [--csv]\n"
    "                            list the radio register, newest first: every read\n"
    "                            and write with its time, serial, model, firmware,\n"
    "                            operation, result, profile and message; --csv\n"
    "                            prints every field as CSV\n"
    "  diagnostics -o FILE       write the diagnostic log for a bug report: the\n"
    "                            version, the cables and the frames of the last\n"
    "                            ten transfers (newest last)\n"
    "  report FILE --handout|--detailed -o OUT [--language NAME]\n"
    "                            write the customer handout or the detailed report\n"
    "                            of a profile as an HTML file (the handout's\n"
    "                            pictures go into OUT's name with _files beside\n"
    "                            it; no file there is ever replaced) or, when OUT\n"
    "                            ends in .pdf, as a PDF; in the user's language\n"
    "                            or in NAME (e.g. German)\n"
    "  report FILE... --handout|--detailed --output-dir DIR [--pdf] [--language NAME]\n"
    "                            the same for many profiles: DIR/NAME.htm, or\n"
    "                            DIR/NAME.pdf with --pdf\n"
    "  channels export FILE [-o CSV]\n"
    "                            write the profile's channels as a channel list\n"
    "                            (comma-separated, one row per channel, headings\n"
    "                            on the first line) to CSV or the standard output\n"
    "  channels import FILE CSV -o OUT\n"
    "                            write the channels of the list over the profile's\n"
    "                            (row 2 is the first channel) and save it as OUT;\n"
    "                            every value passes the program's checks, and any\n"
    "                            refusal (listed with row and column) writes nothing\n"
    "  diff A B [--radio]        list what differs between two profiles, one line\n"
    "                            each; with --radio, B is the radio on the cable\n"
    "                            (exit 0 equal, 1 different, 2 trouble)\n"
    "\n"
    "Options:\n"
    "  -h, --help                show this help\n"
    "  -v, --version             show the version\n"
    "\n"
    "Options of identify, read, write and reset:\n"
    "  --trace FILE              write every frame sent and received (hex, times);\n"
    "                            the radio's password shows as ** in it\n"
    "  --trace-secrets           keep the radio's password in the --trace file\n"
    "  --wait SECONDS            while another copy of the program uses the cable,\n"
    "                            wait at most this long for it (default 30), then\n"
    "                            give up with exit status 1\n"
    "Progress and messages go to standard error. --password is tried once.\n"
    "\n"
    "Many files (validate with several, to-image and report with --output-dir):\n"
    "the schema and the rule script are read once, each file is opened on its\n"
    "own; one line per file on standard output, then a summary line; the\n"
    "traces of the failed files go to standard error. DIR is made (readable by\n"
    "you alone) when missing. Exit status 1 when any file failed.\n"
    "\n"
    "Exit status: 0 success, 1 refused or failed, 2 wrong usage.\n"
    "The installation is found through the machine configuration\n"
    "(XDG_CONFIG_DIRS/Velmora/Tarn QX Dealer Asia CPS.conf, InstallPath).\n";

} // namespace

// Builds the application object, names it, installs the prompt, and then hands everything after
// the command word to the one handler that matches. Every path returns that handler's exit status.
int main(int argc, char *argv[])
{
    // The rule-script engine needs an application object, so there is one
    // even for commands that never run a script. Reports lay out text and
    // pictures for PDF, which takes a GUI application; it draws off screen.
    std::unique_ptr<QCoreApplication> application;
    // The kind of application object has to be chosen before it is built, so the raw argv is
    // checked here rather than QCoreApplication::arguments(). Only "report" as the very first
    // argument gets a GUI application. The same word later on the line does not count.
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        // The offscreen platform is set only when the user has not chosen one, so an explicit
        // QT_QPA_PLATFORM is kept. It has to be in the environment before QGuiApplication is
        // constructed, because the platform plugin is loaded then.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // A unique_ptr to the base class holds either kind. The object lives until main returns,
        // so it spans the whole run of the command.
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The name and version are set once the application object exists. TARN_VERSION must be a
    // string literal from the build, since it goes both into QStringLiteral and into printf's %s
    // below.
    QCoreApplication::setApplicationName(QStringLiteral("tarncps-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARN_VERSION));

    // Every message of the core goes to standard error; questions outside a
    // transfer are answered No.
    static CCliPrompt prompt;
    // Only the address of the prompt is handed over, so the object must outlive every later
    // message. Being static, it lasts beyond main's return.
    SetAppPrompt(&prompt);

    // mid(1) drops the program name. What is left is the command word followed by that command's
    // own arguments.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // With no command at all, the help becomes a usage error instead of going to standard output
    // with success as --help does.
    if (arguments.isEmpty())
        return Cli::UsageError(QString::fromLatin1(kHelp).trimmed());
    // The command word is taken off, so each handler sees only its own options and files. "-h" and
    // "-v" count only in this first position; "decode --help", for example, goes to Decode.
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
        // fputs writes the text as it is. Any per cent sign in the help would need no escaping
        // here.
        std::fputs(kHelp, stdout);
        return Cli::Success;
    }
    if (command == QLatin1String("-v") || command == QLatin1String("--version")) {
        // The version line gives the program name, the build version and kAppName in parentheses.
        // qPrintable's temporary lasts to the end of this full expression, which is as long as
        // printf needs it.
        std::printf("tarncps-cli %s (%s)\n", TARN_VERSION, qPrintable(kAppName));
        return Cli::Success;
    }
    // The command words are matched exactly and with case, in this order. The first match returns
    // its handler's exit status, and nothing after it runs.
    if (command == QLatin1String("decode"))
        return Cli::Decode(arguments);
    if (command == QLatin1String("encode"))
        return Cli::Encode(arguments);
    if (command == QLatin1String("validate"))
        return Cli::Validate(arguments);
    if (command == QLatin1String("cables"))
        return Cli::Cables(arguments);
    if (command == QLatin1String("to-image"))
        return Cli::ToImage(arguments);
    if (command == QLatin1String("from-image"))
        return Cli::FromImage(arguments);
    if (command == QLatin1String("identify"))
        return Cli::Identify(arguments);
    if (command == QLatin1String("read"))
        return Cli::Read(arguments);
    if (command == QLatin1String("write"))
        return Cli::Write(arguments);
    if (command == QLatin1String("reset"))
        return Cli::Reset(arguments);
    if (command == QLatin1String("backups"))
        return Cli::Backups(arguments);
    // fleet receives its subcommand ("write") as the first of its arguments, and parses it itself.
    if (command == QLatin1String("fleet"))
        return Cli::Fleet(arguments);
    if (command == QLatin1String("register"))
        return Cli::Register(arguments);
    if (command == QLatin1String("diagnostics"))
        return Cli::Diagnostics(arguments);
    // This match depends on the same literal "report" as the argv check above. A report command is
    // only ever reached with the GUI application that its PDF layout needs.
    if (command == QLatin1String("report"))
        return Cli::MakeReport(arguments);
    // The channels subcommands, export and import, are passed through for Cli::Channels to tell
    // apart.
    if (command == QLatin1String("channels"))
        return Cli::Channels(arguments);
    if (command == QLatin1String("diff"))
        return Cli::Diff(arguments);
    // A word matching no command is named in the message and reported as a usage error, with a
    // pointer to --help.
    return Cli::UsageError(QStringLiteral("unknown command '%1'; see tarncps-cli --help").arg(command));
}
