// decode, encode, validate: profile files without windows.

#include "cli/Commands.h"
#include "model/ProfileFile.h"
#include "settings/Installation.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/UserPrompt.h"
#include "settings/TextFile.h"
#include "settings/UserFiles.h"

#include <QCommandLineParser>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Cli {

void PrintError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

bool ParseArguments(QCommandLineParser &parser, const QString &command, const QStringList &arguments, int files)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(QStringList{command} + arguments)) {
        UsageError(parser.errorText());
        return false;
    }
    if (parser.positionalArguments().size() != files) {
        UsageError(QStringLiteral("%1: expected %2 file argument(s); see tarncps-cli --help").arg(command).arg(files));
        return false;
    }
    return true;
}

bool LoadLanguageAndInstallation()
{
    UseConfiguredLanguage();
    return LoadInstallation();
}

bool CheckBeforeOpening(const QString &path)
{
    QString trace;
    if (CheckProfileCompatibility(path, AppPrompt(), &trace))
        return true;
    if (!trace.isEmpty())
        PrintError(trace.trimmed());
    return false;
}

int UsageError(const QString &text)
{
    PrintError(text);
    return Usage;
}

namespace {

// An error raised below a command: its message as the program would show it,
// then the trace for the bug report.
int Report(const CTarnCPSException &e)
{
    PrintError(LoadString(e.MessageId()));
    PrintError(e.Trace().trimmed());
    return Failed;
}

// Every error raised below a command ends the command with its message
// instead of ending the process.
int Reporting(int (*command)(const QStringList &), const QStringList &arguments)
{
    try {
        return command(arguments);
    } catch (const CTarnCPSException &e) {
        return Report(e);
    }
}

int Refuse(const QString &problem)
{
    PrintError(problem);
    return Failed;
}

// The text of an input file, read once from start to end (it may be a pipe);
// false after the message when it cannot be read.
bool ReadInput(const QString &path, QString &text)
{
    try {
        if (LoadTextFile(path, text))
            return true;
        PrintError(QStringLiteral("%1: cannot be opened").arg(path));
        return false;
    } catch (CTarnCPSException &e) {
        e.AddTrace("Cli::ReadInput", __LINE__, QStringLiteral("reading %1").arg(path));
        Report(e);
        return false;
    }
}

// Standard output may be a full disk: a text cut short must not end in
// success.
bool WriteStandardOutput(const QByteArray &bytes)
{
    const auto size = static_cast<size_t>(bytes.size());
    if (std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0)
        return true;
    PrintError(QStringLiteral("cannot write the standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}

int RunDecode(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the text to FILE."), QStringLiteral("FILE"));
    parser.addOption(output);
    if (!ParseArguments(parser, QStringLiteral("decode"), arguments, 1))
        return Usage;
    const QString path = parser.positionalArguments().front();
    QString problem;
    if (!CheckInputPath(path, &problem) || (parser.isSet(output) && !CheckOutputPath(parser.value(output), {path}, &problem)))
        return Refuse(problem);
    QString text;
    if (!ReadInput(path, text))
        return Failed;
    const QByteArray utf8 = text.toUtf8();
    if (!parser.isSet(output))
        return WriteStandardOutput(utf8) ? Success : Failed;
    if (!WriteFileAtomically(parser.value(output), utf8, &problem))
        return Refuse(problem);
    return Success;
}

int RunEncode(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The profile file to write."), QStringLiteral("FILE"));
    parser.addOption(output);
    if (!ParseArguments(parser, QStringLiteral("encode"), arguments, 1))
        return Usage;
    if (!parser.isSet(output))
        return UsageError(QStringLiteral("encode: -o FILE is required"));
    const QString path = parser.positionalArguments().front();
    QString problem;
    if (!CheckInputPath(path, &problem) || !CheckOutputPath(parser.value(output), {path}, &problem))
        return Refuse(problem);
    QString text;
    if (!ReadInput(path, text))
        return Failed;
    if (!WriteProfileFile(parser.value(output), text, &problem))
        return Refuse(problem);
    return Success;
}

int RunValidate(const QStringList &arguments)
{
    QCommandLineParser parser;
    if (!ParseArguments(parser, QStringLiteral("validate"), arguments, 1))
        return Usage;
    const QString path = parser.positionalArguments().front();
    QString problem;
    if (!CheckInputPath(path, &problem))
        return Refuse(problem);
    if (!LoadLanguageAndInstallation() || !CheckBeforeOpening(path))
        return Failed;
    std::puts("valid");
    return Success;
}

} // namespace

int Decode(const QStringList &arguments)
{
    return Reporting(RunDecode, arguments);
}

int Encode(const QStringList &arguments)
{
    return Reporting(RunEncode, arguments);
}

int Validate(const QStringList &arguments)
{
    return Reporting(RunValidate, arguments);
}

} // namespace Cli
