// tarncps-cli's radio commands against the simulated radio on a virtual cable.

#include "support/CliRunner.h"
#include "support/SimulatedRadio.h"
#include "support/VirtualCablePeer.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RadioCommandsTest : public SimulatedRadioTest
{
protected:
    // The cables folder goes into TARNCPS_VIRTUAL_CABLES for the child alone. It decides which
    // cables the tool can see.
    static CliRun Cli(const QStringList &arguments, const QString &cables)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARNCPS_VIRTUAL_CABLES"), cables);
        return RunCli(arguments, environment);
    }
};

TEST_F(RadioCommandsTest, CablesListsTheProgrammingCableOrSaysThereIsNone)
{
    const CliRun found = Cli({QStringLiteral("cables")}, Folder());
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    EXPECT_TRUE(found.out.contains(QStringLiteral("QX CPS Cable\t(programming cable)"))) << found.out.toStdString();

    QTemporaryDir empty;
    // An empty folder offers no cable. The tool treats this as a failure with status 1, not as
    // wrong usage.
    const CliRun none = Cli({QStringLiteral("cables")}, empty.path());
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("No programming cable"))) << none.err.toStdString();

    // An extra argument to cables is wrong usage and exits with 2.
    EXPECT_EQ(Cli({QStringLiteral("cables"), QStringLiteral("extra")}, Folder()).status, 2);
}

// A socket's name is the cable's description: its control characters are
// printed escaped, never sent to the terminal.
TEST_F(RadioCommandsTest, CablesPrintTheNamesOfSocketsEscaped)
{
    QTemporaryDir folder;
    VirtualCablePeer crafted(folder.path(), QStringLiteral("QX CPS Cable\x1b]0;owned\x07\nforged"));
    const CliRun listed = Cli({QStringLiteral("cables")}, folder.path());
    EXPECT_EQ(listed.status, 1) << "the crafted name is no programming cable";
    // The line is a 0, a tab and the name. Each control character in the name is written as a
    // backslash escape, so the entry stays on one line.
    EXPECT_EQ(listed.out, QStringLiteral("0\tQX CPS Cable\\x1b]0;owned\\x07\\nforged\n"));
}

} // namespace
