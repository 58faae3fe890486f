// decode, encode, validate: profile files without windows.

#include "cli/Batch.h"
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

namespace {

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
    // One problem string serves both checks. The || stops at the first failure, so problem holds
    // that reason, and the output is checked only when -o is given.
    if (!CheckInputPath(path, &problem) || (parser.isSet(output) && !CheckOutputPath(parser.value(output), {path}, &problem)))
        return Refuse(problem);
    QString text;
    // The whole input is read once. It is then encoded as UTF-8 for either destination.
    if (!ReadInput(path, text))
        return Failed;
    const QByteArray utf8 = text.toUtf8();
    // Without -o, the text goes to standard output. A short or failed write still ends in Failed.
    if (!parser.isSet(output))
        return WriteStandardOutput(utf8) ? Success : Failed;
    // With -o, the file is written whole or not at all, so a failure leaves no half-written
    // output.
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
    // The output is checked against the input path, so encoding cannot overwrite its own source.
    if (!CheckInputPath(path, &problem) || !CheckOutputPath(parser.value(output), {path}, &problem))
        return Refuse(problem);
    QString text;
    if (!ReadInput(path, text))
        return Failed;
    // WriteProfileFile builds the profile file from the text. It reports its own reason through
    // problem.
    if (!WriteProfileFile(parser.value(output), text, &problem))
        return Refuse(problem);
    return Success;
}

int RunValidate(const QStringList &arguments)
{
    QCommandLineParser parser;
    if (!ParseArguments(parser, QStringLiteral("validate"), arguments, kManyFiles))
        return Usage;
    const QStringList files = parser.positionalArguments();
    // With several files, the installation is loaded once, and each file gets its own path check
    // and compatibility check. No output list is passed.
    if (files.size() > 1) {
        if (!LoadLanguageAndInstallation())
            return Failed;
        return RunBatch(files, {}, [&](int i) {
            QString problem;
            // A bad path is printed and answers false for that file only, inside the batch.
            if (!CheckInputPath(files[i], &problem)) {
                PrintError(problem);
                return false;
            }
            return CheckBeforeOpening(files[i]);
        });
    }
    const QString path = files.front();
    QString problem;
    // For a single file, the path is checked before the installation is loaded. "valid" goes to
    // standard output only when the compatibility check passes.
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
    // Each command runs through Reporting, so a thrown CTarnCPSException ends it with Failed
    // instead of ending the process.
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
