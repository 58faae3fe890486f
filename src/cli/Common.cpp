// What the commands share: reporting, argument parsing, reading inputs and
// writing outputs.

#include "cli/Batch.h"
#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "codeplug/VirtualCP.h"
#include "model/ProfileDocument.h"
#include "model/ProfileFile.h"
#include "settings/Installation.h"
#include "settings/MessageIds.h"
#include "settings/StringTable.h"
#include "settings/TarnCPSException.h"
#include "settings/TextFile.h"
#include "settings/UserFiles.h"
#include "settings/UserPrompt.h"

#include <QCommandLineParser>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Cli {

void PrintError(const QString &text)
{
    if (CollectMessage(text))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(PrintableMessage(text)));
}

QString NoCableText(int unopenedDevices)
{
    return unopenedDevices > 0 ? LoadString(Msg::CableAccessHelp) : QStringLiteral("No programming cable is attached.");
}

bool ParseArguments(QCommandLineParser &parser, const QString &command, const QStringList &arguments, int files)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(QStringList{command} + arguments)) {
        UsageError(parser.errorText());
        return false;
    }
    if (files == kManyFiles) {
        if (!parser.positionalArguments().isEmpty())
            return true;
        UsageError(QStringLiteral("%1: expected at least one file argument; see tarncps-cli --help").arg(command));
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


std::optional<VirtualCP> ReadImageFile(const QString &path)
{
    QString problem;
    if (!CheckInputPath(path, &problem)) {
        PrintError(problem);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PrintError(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // One byte more than an image is enough to tell that it is too long.
    const QByteArray bytes = file.read(VirtualCP::kSize + 1);
    if (file.error() != QFileDevice::NoError) {
        PrintError(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    VirtualCP image;
    if (!image.Load(bytes)) {
        const QString size = bytes.size() > VirtualCP::kSize ? QStringLiteral("more than %1").arg(VirtualCP::kSize)
                                                             : QString::number(bytes.size());
        PrintError(QStringLiteral("%1: not a codeplug image: it has %2 bytes, an image has exactly %3")
                       .arg(path, size)
                       .arg(VirtualCP::kSize));
        return std::nullopt;
    }
    return image;
}

bool WriteImageFile(const QString &path, const VirtualCP &image)
{
    QString problem;
    if (WriteFileAtomically(path, image.Save(), &problem))
        return true;
    PrintError(problem);
    return false;
}

bool CheckOutput(const QString &output, const QStringList &inputs)
{
    QString problem;
    if (CheckOutputPath(output, inputs, &problem))
        return true;
    PrintError(problem);
    return false;
}

bool OpenProfile(CProfileDocument &document, const QString &path)
{
    QString problem;
    if (!CheckInputPath(path, &problem)) {
        PrintError(problem);
        return false;
    }
    if (document.Open(path))
        return true;
    if (!document.LastTrace().isEmpty())
        PrintError(document.LastTrace().trimmed());
    return false;
}

bool OpenProfileToWrite(CProfileDocument &document, const QString &path)
{
    if (!OpenProfile(document, path))
        return false;
    if (document.AreFrequenciesWithinLimits())
        return true;
    PrintError(LoadString(Msg::FrequencyOutOfRange));
    return false;
}

} // namespace Cli
