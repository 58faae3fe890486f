/*
 * Turns the program's argument list into one of four actions before Qt is created: run with a list
 * of files, print help, print the version, or refuse with a reason. ParseStartOptions walks the
 * arguments once and checks Qt's own options by name against the two tables through IsOneOf,
 * skipping them together with the value that follows when it is not attached with "=". StartUsage
 * and StartVersion only build the texts that main prints for the Help, Version and Refuse actions.
 */
#include "app/StartOptions.h"
#include "settings/StringTable.h"

namespace {

// Options Qt reads itself when the application object is made. They take a
// value as the next argument or after "="; Qt accepts them with one dash or two.
const char *const kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                       "qwindowgeometry", "qwindowicon", "qwindowtitle", "display",
                                       "geometry", "title", "name", "session", "style", "stylesheet",
                                       "qmljsdebugger", "visual"};
// These take no value: "-reverse=1" falls through to the unknown-option refusal, because the check
// below requires no "=".
const char *const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// Exact, case-sensitive comparison with each entry; `auto` lets both tables pass although their
// lengths differ.
bool IsOneOf(const QString &name, const auto &list)
{
    for (const char *entry : list)
        if (name == QLatin1String(entry))
            return true;
    return false;
}

} // namespace

StartOptions ParseStartOptions(const QStringList &arguments)
{
    StartOptions options;
    bool onlyFiles = false;
    // Starts at 1 to skip the program's name. Help and Version return at once, so "-h -zz" gives
    // Help while "-zz -h" is refused.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // After "--", every argument is a file, even "-h" or a second "--".
        if (onlyFiles || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            options.files << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            options.action = StartOptions::Action::Help;
            return options;
        }
        if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            options.action = StartOptions::Action::Version;
            return options;
        }
        // Strips one or two dashes: "--style=fusion" gives "style=fusion", truncated at index 5 to
        // "style" with valueAttached true; "---style" leaves "-style", which matches nothing and
        // is refused.
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool valueAttached = equals >= 0;
        if (valueAttached)
            name.truncate(equals);
        if (IsOneOf(name, kQtValueOptions)) {
            // Consumes the next argument as the value, so "-style fusion" does not make "fusion" a
            // file; as the last argument it is refused. "--style=" with an empty value passes.
            if (!valueAttached && ++i >= arguments.size()) {
                options.action = StartOptions::Action::Refuse;
                options.problem = QStringLiteral("option %1 needs a value").arg(argument);
                return options;
            }
            continue;
        }
        if (IsOneOf(name, kQtFlags) && !valueAttached)
            continue;
        // Any other dash argument is refused here, including a Qt flag given a value.
        options.action = StartOptions::Action::Refuse;
        options.problem = QStringLiteral("unknown option %1").arg(argument);
        return options;
    }
    return options;
}

QString StartUsage()
{
    return QStringLiteral(
        "Usage: tarncps [OPTIONS] [FILE.ra9...]\n"
        "\n"
        "The dealer programming program of the ZR4400 & ZR4480 radios. Each FILE\n"
        "is a profile to open; when the program is running already, that copy\n"
        "opens them.\n"
        "\n"
        "Options:\n"
        "  -h, --help       show this help\n"
        "  -v, --version    show the version\n"
        "  --               every argument after this is a file, even one\n"
        "                   starting with '-'\n"
        "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are\n"
        "passed to Qt. Without a window system the program works from the\n"
        "command line: see tarncps-cli --help.\n"
        "\n"
        "Exit status: 0 after a normal exit, 1 when the start failed, 2 wrong\n"
        "usage. The installation is found through the machine configuration\n"
        "(XDG_CONFIG_DIRS/Velmora/Tarn QX Dealer Asia CPS.conf, InstallPath).\n");
}

QString StartVersion()
{
    // TARN_VERSION must expand to a string literal, or QStringLiteral does not compile.
    return QStringLiteral("tarncps %1 (%2)\n").arg(QStringLiteral(TARN_VERSION), kAppName);
}
