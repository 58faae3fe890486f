// The desktop program as a Linux program: its command line read before any
// display is needed, --help and --version on a terminal without one, unknown
// options refused, and a failed start explained on standard error.

#include "app/StartOptions.h"
#include "app/TarnCPSApp.h"
#include "settings/AppContext.h"
#include "settings/Installation.h"
#include "settings/StringTable.h"
#include "support/TestEnvironment.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how the desktop program reads its command line and reports a failed start. ParseOptions
// feeds each OptionsCase through ParseStartOptions and compares the action, the files and the
// problem text. The StartWithoutDisplay tests launch the built programs as child processes with
// every display variable removed, and check exit status, standard output and standard error for
// --help, --version and an unknown option. The StartFailure tests make CTarnCPSApp::InitInstance
// fail, then check the text DescribeStartFailure builds from the last prompt shown; the fixture's
// destructor clears the language resource and the shared app context afterwards.
struct OptionsCase
{
    const char *name;
    QStringList arguments; // after the program's name
    StartOptions::Action action;
    QStringList files;
    // Only read when the action is Refuse: the refusal's problem text must contain it.
    const char *problemMentions; // for a refusal
};

class ParseOptions : public ::testing::TestWithParam<OptionsCase>
{
};

TEST_P(ParseOptions, GivesActionAndFiles)
{
    const OptionsCase &c = GetParam();
    // The parser takes the whole argument list with the program name first, so the name is
    // prepended to each case's arguments.
    const StartOptions options = ParseStartOptions(QStringList{QStringLiteral("tarncps")} + c.arguments);
    // Both sides are cast to int so a mismatch prints as plain numbers.
    EXPECT_EQ(int(options.action), int(c.action));
    EXPECT_EQ(options.files, c.files);
    // A refusal must name the offending argument, and every other action must leave the problem
    // text empty.
    if (c.action == StartOptions::Action::Refuse)
        EXPECT_TRUE(options.problem.contains(QLatin1String(c.problemMentions))) << options.problem.toStdString();
    else
        EXPECT_TRUE(options.problem.isEmpty());
}

using A = StartOptions::Action;
// The space in the path checks that a file argument is kept whole.
const QString kProfile = QStringLiteral("/tmp/radio one.ra9");

// Notable cases: -h after a file still gives Help but keeps the file; an unknown option discards
// the files; -platform consumes the next argument as its value; "--" makes everything after it a
// file, even "--help"; a lone "-" is a file. Each case's name becomes the test name, so names must
// be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptions,
    ::testing::Values(
        OptionsCase{"plain", {}, A::Run, {}, ""},
        OptionsCase{"files", {kProfile, QStringLiteral("b.ra9")}, A::Run, {kProfile, QStringLiteral("b.ra9")}, ""},
        OptionsCase{"help", {QStringLiteral("--help")}, A::Help, {}, ""},
        OptionsCase{"shortHelpWinsOverFiles", {QStringLiteral("a.ra9"), QStringLiteral("-h")}, A::Help, {QStringLiteral("a.ra9")}, ""},
        OptionsCase{"version", {QStringLiteral("--version")}, A::Version, {}, ""},
        OptionsCase{"shortVersion", {QStringLiteral("-v")}, A::Version, {}, ""},
        OptionsCase{"unknownLong", {QStringLiteral("--frobnicate"), kProfile}, A::Refuse, {}, "--frobnicate"},
        OptionsCase{"unknownShort", {QStringLiteral("-x")}, A::Refuse, {}, "-x"},
        OptionsCase{"qtValueOptionSkipsItsValue", {QStringLiteral("-platform"), QStringLiteral("offscreen"), kProfile},
                    A::Run, {kProfile}, ""},
        OptionsCase{"qtOptionTwoDashesAndEquals", {QStringLiteral("--style=Fusion"), QStringLiteral("-reverse")},
                    A::Run, {}, ""},
        OptionsCase{"qtValueOptionWithoutValue", {QStringLiteral("-style")}, A::Refuse, {}, "-style"},
        OptionsCase{"qtFlagTakesNoValue", {QStringLiteral("-reverse=1")}, A::Refuse, {}, "-reverse=1"},
        OptionsCase{"fileAfterDoubleDash", {QStringLiteral("--"), QStringLiteral("-odd.ra9"), QStringLiteral("--help")},
                    A::Run, {QStringLiteral("-odd.ra9"), QStringLiteral("--help")}, ""},
        OptionsCase{"loneDashIsAFile", {QStringLiteral("-")}, A::Run, {QStringLiteral("-")}, ""}),
    [](const ::testing::TestParamInfo<OptionsCase> &info) { return std::string(info.param.name); });

struct ProgramRun
{
    // Stays -1 when the child did not exit normally.
    int status = -1;
    QString out;
    QString err;
};

// Runs a program with no window system at all: no display, no platform
// chosen, as on a terminal logged in over the network.
ProgramRun RunWithoutDisplay(const QString &program, const QStringList &arguments)
{
    // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, a child that tried to open a
    // window system would fail to start. A passing test therefore shows that the option was
    // handled before any display was needed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // Waits at most 30 seconds. A timeout is recorded as a failure, but the output read so far is
    // still returned.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    // A crash is reported as status -1, so exit-code checks fail instead of reading a meaningless
    // code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// Paths to the built programs, fixed at build time by macros.
const QString kDesktop = QStringLiteral(TARN_DESKTOP_PATH);
const QString kSimulator = QStringLiteral(TARN_RADIOSIM_PATH);

TEST(StartWithoutDisplay, HelpPrintsUsageAndExits)
{
    for (const QString &option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const ProgramRun run = RunWithoutDisplay(kDesktop, {option});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QLatin1String("Usage: tarncps "))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String("--version")));
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}

TEST(StartWithoutDisplay, VersionPrintsTheVersion)
{
    const ProgramRun desktop = RunWithoutDisplay(kDesktop, {QStringLiteral("--version")});
    EXPECT_EQ(desktop.status, 0) << desktop.err.toStdString();
    // The desktop line adds kAppName in parentheses after the version; the simulator line at 115
    // has only the version.
    EXPECT_EQ(desktop.out, QStringLiteral("tarncps %1 (%2)\n").arg(QStringLiteral(TARN_VERSION), kAppName));

    const ProgramRun simulator = RunWithoutDisplay(kSimulator, {QStringLiteral("--version")});
    EXPECT_EQ(simulator.status, 0) << simulator.err.toStdString();
    EXPECT_EQ(simulator.out, QStringLiteral("tarncps-radiosim %1\n").arg(QStringLiteral(TARN_VERSION)));
}

TEST(StartWithoutDisplay, UnknownOptionIsRefusedWithTheUsage)
{
    const ProgramRun run = RunWithoutDisplay(kDesktop, {QStringLiteral("--frobnicate"), QStringLiteral("a.ra9")});
    // A refused option exits with status 2 and writes nothing to standard output. Standard error
    // holds the problem line first, then the usage.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith(QLatin1String("tarncps: unknown option --frobnicate\n"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("Usage: tarncps "))) << run.err.toStdString();
}

class StartFailure : public ::testing::Test
{
protected:
    // Resets the language resource and the shared context so the next test does not inherit state
    // from a failed start.
    ~StartFailure() override
    {
        UnloadLanguageResource();
        CAppContext::Instance().Reset();
    }
    ScopedConfig config;
};

TEST_F(StartFailure, WithoutMachineConfigurationNamesWhereItLooked)
{
    CTarnCPSApp app(CTarnCPSApp::Options{0, false, UniqueTestScope(), UniqueTestScope()});
    // Collects the text of each prompt the app shows. The last one is the start-failure message.
    CapturingPrompt prompt;
    ASSERT_FALSE(app.InitInstance({QStringLiteral("tarncps")}));
    ASSERT_FALSE(prompt.texts.isEmpty());

    // The report repeats the prompt text after a fixed prefix, then names both configuration files
    // that were searched.
    const QString report = DescribeStartFailure(prompt.texts.last());
    EXPECT_TRUE(report.startsWith(QStringLiteral("The program could not start: %1\n").arg(prompt.texts.last())))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String("No machine configuration was found"))) << report.toStdString();
    EXPECT_TRUE(report.contains(config.MachineFile())) << report.toStdString();
    EXPECT_TRUE(report.contains(config.UserFile())) << report.toStdString();
}

TEST_F(StartFailure, WithMissingInstallationNamesConfigurationAndFolder)
{
    QTemporaryDir gone;
    const QString install = gone.path() + QStringLiteral("/not-installed");
    // Points the machine configuration at a folder inside the temporary directory that is never
    // created.
    config.InstallMachineLevel(install);
    CTarnCPSApp app(CTarnCPSApp::Options{0, false, UniqueTestScope(), UniqueTestScope()});
    CapturingPrompt prompt;
    ASSERT_FALSE(app.InitInstance({QStringLiteral("tarncps")}));

    // value() yields an empty string if no prompt was captured, where last() on an empty list
    // would be undefined.
    const QString report = DescribeStartFailure(prompt.texts.value(prompt.texts.size() - 1));
    EXPECT_TRUE(report.contains(QStringLiteral("Machine configuration: %1\n").arg(config.MachineFile())))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("does not exist: %1\n").arg(install))) << report.toStdString();
}

} // namespace
