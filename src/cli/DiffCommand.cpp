// diff: what differs between two profiles, one line each, as diff(1) answers:
// 0 when they are equal, 1 when they differ, 2 on trouble.

#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "model/ProfileDiff.h"
#include "model/ProfileDocument.h"
#include "settings/TarnCPSException.h"
#include "settings/UserPrompt.h"

#include <QCommandLineParser>

namespace Cli {

namespace {

enum DiffStatus : int { Equal = 0, Different = 1, Trouble = 2 };

int RunDiff(const QStringList &arguments)
{
    QStringList rest = arguments;
    const bool radio = rest.removeAll(QStringLiteral("--radio")) > 0;
    QCommandLineParser parser;
    if (!ParseArguments(parser, QStringLiteral("diff"), rest, radio ? 1 : 2))
        return Trouble;
    if (!LoadLanguageAndInstallation())
        return Trouble;
    CProfileDocument first(AppPrompt());
    CProfileDocument second(AppPrompt());
    if (!OpenProfile(first, parser.positionalArguments().at(0)))
        return Trouble;
    if (radio ? !ReadRadioProfile(second) : !OpenProfile(second, parser.positionalArguments().at(1)))
        return Trouble;
    const std::vector<ProfileDifference> differences = CompareProfiles(first.Root(), second.Root());
    QByteArray text;
    for (const ProfileDifference &difference : differences)
        text += Escaped(DifferenceText(difference)).toUtf8() + '\n';
    if (!WriteStandardOutput(text))
        return Trouble;
    return differences.empty() ? Equal : Different;
}

} // namespace

int Diff(const QStringList &arguments)
{
    try {
        return RunDiff(arguments);
    } catch (const CTarnCPSException &e) {
        // An error raised below the command is trouble, not a difference.
        Report(e);
        return Trouble;
    }
}

} // namespace Cli
