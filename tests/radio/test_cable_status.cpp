// The cable status shared by running copies: two CCableStatus objects with
// the same scope stand for two copies (a child process for one that is
// killed), virtual cables for the cables.

#include "codeplug/RadioIdentity.h"
#include "radio/CableStatus.h"
#include "radio/Ftd2xx.h"
#include "radio/TransferRunner.h"
#include "support/OtherUser.h"
#include "support/TestEnvironment.h"
#include "support/VirtualCablePeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

// Keeps the events flowing (the reports are queued) until done() or the time is up.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

struct Report
{
    bool available = false;
    int count = -1;
};

// The reports a copy's main window would get, and on which thread they came.
class ReportRecorder
{
public:
    explicit ReportRecorder(CCableStatus &status)
    {
        QObject::connect(&status, &CCableStatus::CableReport, &status,
                         [this](bool available, int count) {
                             reports.push_back({available, count});
                             if (QThread::currentThread() != QCoreApplication::instance()->thread())
                                 offThread = true;
                         },
                         Qt::DirectConnection);
    }
    bool WaitFor(bool available, int count, int timeoutMs)
    {
        return WaitUntil(
            [&] { return !reports.empty() && reports.back().available == available && reports.back().count == count; },
            timeoutMs);
    }

    std::vector<Report> reports;
    bool offThread = false;
};

// A scope of its own for every test (the copies of the test meet there and
// nowhere else), and a folder of virtual cables. A death-test child finds
// its parent's scope in the environment.
class CableStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_scope = qEnvironmentVariable("TARN_TEST_CABLE_SCOPE");
        if (m_scope.isEmpty()) {
            m_scope = UniqueTestScope();
            m_ownsScope = true;
        } else {
            // The child meets its parent in the parent's runtime folder.
            qputenv("XDG_RUNTIME_DIR", qgetenv("TARN_TEST_CABLE_RUNTIME"));
        }
        m_oldFolder = qgetenv("TARNCPS_VIRTUAL_CABLES");
        qputenv("TARNCPS_VIRTUAL_CABLES", m_folder.path().toUtf8());
        std::uint32_t devices = 0;
        ASSERT_EQ(FT_ListDevices(&devices, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
        if (devices != 0)
            GTEST_SKIP() << "FTDI USB devices are attached; these tests count virtual cables only";
    }

    void TearDown() override
    {
        qputenv("TARNCPS_VIRTUAL_CABLES", m_oldFolder);
        if (!m_ownsScope)
            return;
        qunsetenv("TARN_TEST_CABLE_SCOPE");
        qunsetenv("TARN_TEST_CABLE_RUNTIME");
        RemoveSystemObjects(m_scope);
    }

    QString Folder() const { return m_folder.path(); }
    const QString &Scope() const { return m_scope; }

    // A copy that runs the poller, is busy and holds the cable mutex is killed.
    void KillACopyThatHoldsEverything()
    {
        qputenv("TARN_TEST_CABLE_SCOPE", m_scope.toUtf8());
        qputenv("TARN_TEST_CABLE_RUNTIME", qgetenv("XDG_RUNTIME_DIR"));
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                CCableStatus copy(m_scope);
                copy.Start();
                if (!WaitUntil([&] { return copy.HasPollerThread() && copy.Words().pollerPresent == 1; }, 10000))
                    std::_Exit(1);
                copy.SetBusy(true);
                if (!copy.CableMutex().TryLock())
                    std::_Exit(2);
                std::raise(SIGKILL);
            },
            ::testing::KilledBySignal(SIGKILL), "");
    }

private:
    ScopedConfig m_config;
    QTemporaryDir m_folder;
    QByteArray m_oldFolder;
    QString m_scope;
    bool m_ownsScope = false;
};

TEST_F(CableStatusTest, TwoCopiesSeeTheSameStatus)
{
    VirtualCablePeer cable(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CCableStatus first(Scope());
    CCableStatus second(Scope());
    ReportRecorder firstReports(first);
    ReportRecorder secondReports(second);
    first.Start();
    second.Start();

    ASSERT_TRUE(firstReports.WaitFor(true, 1, 8000));
    ASSERT_TRUE(secondReports.WaitFor(true, 1, 8000));
    EXPECT_EQ(int(first.HasPollerThread()) + int(second.HasPollerThread()), 1);
    EXPECT_FALSE(firstReports.offThread);
    EXPECT_EQ(first.LastCount(), 1);

    // While one copy transfers, the other sees the cable as not available.
    first.SetBusy(true);
    EXPECT_EQ(second.Words().busy, 1u);
    EXPECT_TRUE(secondReports.WaitFor(false, 1, 5000));
    first.SetBusy(false);
    EXPECT_EQ(second.Words().busy, 0u);
    EXPECT_TRUE(secondReports.WaitFor(true, 1, 5000));
}

TEST_F(CableStatusTest, CablesPluggedAndPulledChangeTheReport)
{
    CCableStatus status(Scope());
    ReportRecorder reports(status);
    status.Start();
    ASSERT_TRUE(reports.WaitFor(false, 0, 8000));
    {
        VirtualCablePeer qlm(Folder(), QStringLiteral("QLM Series CPS Cable"));
        EXPECT_TRUE(reports.WaitFor(true, 1, 5000));
        // Two cables: not available, and the count message with 2.
        VirtualCablePeer qx(Folder(), QStringLiteral("QX CPS Cable"));
        EXPECT_TRUE(reports.WaitFor(false, 2, 5000));
    }
    EXPECT_TRUE(reports.WaitFor(false, 0, 5000));
}

TEST_F(CableStatusTest, PollerRolePassesWhenThePollingCopyShutsDown)
{
    CCableStatus first(Scope());
    first.Start();
    ASSERT_TRUE(WaitUntil([&] { return first.HasPollerThread(); }, 8000));
    CCableStatus second(Scope());
    ReportRecorder secondReports(second);
    second.Start();
    ASSERT_TRUE(secondReports.WaitFor(false, 0, 8000));
    EXPECT_FALSE(second.HasPollerThread());

    first.Shutdown();
    EXPECT_FALSE(first.HasPollerThread());
    // The word is cleared at once, unless the second copy took the role
    // already (it sets the word before its poller exists, so read it first).
    const bool cleared = second.Words().pollerPresent == 0;
    EXPECT_TRUE(cleared || second.HasPollerThread());
    EXPECT_TRUE(WaitUntil([&] { return second.HasPollerThread(); }, 8000));
    // The new poller counts: the second copy's status keeps up with the cable.
    VirtualCablePeer cable(Folder(), QStringLiteral("QX CPS Cable"));
    EXPECT_TRUE(secondReports.WaitFor(true, 1, 5000));
}

TEST_F(CableStatusTest, LiveCopyRecoversFromACopyThatWasKilled)
{
    VirtualCablePeer cable(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CCableStatus survivor(Scope());
    KillACopyThatHoldsEverything();
    // What the killed copy left: poller present and busy, with nobody behind them.
    ASSERT_EQ(survivor.Words().pollerPresent, 1u);
    ASSERT_EQ(survivor.Words().busy, 1u);

    ReportRecorder reports(survivor);
    survivor.Start();
    EXPECT_TRUE(WaitUntil([&] { return survivor.HasPollerThread(); }, 8000));
    EXPECT_TRUE(reports.WaitFor(true, 1, 8000));
    EXPECT_EQ(survivor.Words().busy, 0u);
    EXPECT_TRUE(survivor.CableMutex().LockFor(2000));
    survivor.CableMutex().Unlock();
}

TEST_F(CableStatusTest, AreaLeftByTheLastCopyStartsAfresh)
{
    KillACopyThatHoldsEverything();
    CCableStatus next(Scope());
    const CableStatusWords words = next.Words();
    EXPECT_EQ(words.pollerPresent, 0u);
    EXPECT_EQ(words.busy, 0u);
    EXPECT_TRUE(next.CableMutex().TryLock());
    next.CableMutex().Unlock();
}

// The objects live in the user's runtime folder, the area among them, and
// nothing of them in /dev/shm.
TEST_F(CableStatusTest, ObjectsLiveInAPrivateFolderOfTheRuntimeFolder)
{
    VirtualCablePeer cable(Folder(), QStringLiteral("QX CPS Cable"));
    CCableStatus status(Scope());
    ReportRecorder reports(status);
    status.Start();
    ASSERT_TRUE(reports.WaitFor(true, 1, 8000));
    EXPECT_TRUE(status.Problem().isEmpty()) << status.Problem().toStdString();

    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/tarncps/") + Scope();
    EXPECT_EQ(SystemObjectFolder(Scope()), folder);
    EXPECT_EQ(ModeOf(folder), 0700u);
    const QStringList objects = QDir(folder).entryList(QDir::Files | QDir::System);
    EXPECT_TRUE(objects.contains(QStringLiteral("TarnCPSFileMap"))) << objects.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(objects.contains(QLatin1String(CCableStatus::kCableMutexName) + QStringLiteral(".lock")));
    for (const QString &name : objects)
        EXPECT_EQ(ModeOf(folder + QLatin1Char('/') + name), 0600u) << name.toStdString();
    EXPECT_TRUE(QDir(QStringLiteral("/dev/shm")).entryList({QStringLiteral("*") + Scope() + QStringLiteral("*")}).isEmpty());

    status.Shutdown();
    RemoveSystemObjects(Scope());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// What another user (or a stray link) put where the copies meet is not used:
// the status says why, the cable is never reported available, the cable
// mutex is never taken, and the runner refuses to count or to start.
struct ForeignObjectCase
{
    const char *what;
    bool needsOtherUser;
    // Puts the object in place in the scope's folder (made beforehand).
    std::function<void(const QString &folder, uid_t other)> make;
    const char *said;
};

void PrintTo(const ForeignObjectCase &c, std::ostream *out)
{
    *out << c.what;
}

class ForeignObjectTest : public CableStatusTest, public ::testing::WithParamInterface<ForeignObjectCase>
{
};

TEST_P(ForeignObjectTest, IsRefusedWithItsReason)
{
    const ForeignObjectCase &c = GetParam();
    std::optional<OtherUser> other;
    if (c.needsOtherUser) {
        other.emplace();
        if (!other->Available())
            GTEST_SKIP() << other->SkipReason();
    }
    const QString folder = SystemObjectFolder(Scope());
    ASSERT_FALSE(folder.isEmpty());
    c.make(folder, other ? other->Uid() : ::geteuid());

    VirtualCablePeer cable(Folder(), QStringLiteral("QX CPS Cable"));
    CCableStatus status(Scope());
    const QString problem = status.Problem();
    EXPECT_TRUE(problem.startsWith(QLatin1String("The cable cannot be used safely beside other copies of the program: ")))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(QLatin1String(c.said))) << problem.toStdString();

    ReportRecorder reports(status);
    status.Start();
    ASSERT_TRUE(WaitUntil([&] { return reports.reports.size() >= 2; }, 5000)) << "the monitor reports all the same";
    for (const Report &report : reports.reports)
        EXPECT_FALSE(report.available);
    // A mutex whose file is not ours is never taken.
    const bool locked = status.CableMutex().TryLock();
    EXPECT_EQ(locked, status.CableMutex().Problem().isEmpty());
    if (locked)
        status.CableMutex().Unlock();

    CTransferRunner runner(&status);
    QStringList unusable;
    QObject::connect(&runner, &CTransferRunner::CableUnusable, [&](const QString &why) { unusable << why; });
    EXPECT_FALSE(runner.CountCables());
    CRadioIdentity identity;
    EXPECT_FALSE(runner.StartIdentify(identity));
    EXPECT_EQ(unusable, (QStringList{problem, problem}));
    status.Shutdown();
}

void Chown(const QString &path, uid_t owner)
{
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), owner, static_cast<gid_t>(-1)), 0) << path.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Objects, ForeignObjectTest,
    ::testing::Values(
        ForeignObjectCase{"the scope's folder of another user", true,
                          [](const QString &folder, uid_t other) { Chown(folder, other); }, "belongs to user"},
        ForeignObjectCase{"the cable mutex of another user", true,
                          [](const QString &folder, uid_t other) {
                              const QString lock =
                                  folder + QLatin1Char('/') + QLatin1String(CCableStatus::kCableMutexName) + QStringLiteral(".lock");
                              WriteFile(lock, {});
                              Chown(lock, other);
                          },
                          "belongs to user"},
        ForeignObjectCase{"the area of another user", true,
                          [](const QString &folder, uid_t other) {
                              const QString area = folder + QStringLiteral("/TarnCPSFileMap");
                              WriteFile(area, QByteArray(CCableStatusArea::kSize, '\1'));
                              Chown(area, other);
                          },
                          "belongs to someone else"},
        ForeignObjectCase{"the area as a link to a file elsewhere", false,
                          [](const QString &folder, uid_t) {
                              QFile::link(QStringLiteral("/etc/hostname"), folder + QStringLiteral("/TarnCPSFileMap"));
                          },
                          "cannot be opened"},
        ForeignObjectCase{"the status mutex as a link", false,
                          [](const QString &folder, uid_t) {
                              QFile::link(QStringLiteral("/etc/hostname"), folder + QLatin1Char('/') +
                                                                                 QLatin1String(CCableStatus::kStatusMutexName) +
                                                                                 QStringLiteral(".lock"));
                          },
                          "is a symbolic link"}));

TEST(CableStatusScope, RealCablesShareOneScopeAndEachVirtualCableFolderHasItsOwn)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    QFile::link(a, dir.filePath(QStringLiteral("link-to-a")));
    const QByteArray old = qgetenv("TARNCPS_VIRTUAL_CABLES");
    ScopedConfig config; // no VirtualCables in the user's configuration
    const auto scopeWith = [](const QString &folder) {
        qputenv("TARNCPS_VIRTUAL_CABLES", QFile::encodeName(folder));
        return CCableStatus::DefaultScope();
    };
    EXPECT_EQ(scopeWith(QString()), QStringLiteral("tarncps-%1").arg(::geteuid()));
    EXPECT_TRUE(scopeWith(a).startsWith(QStringLiteral("tarncps-%1-virtual-").arg(::geteuid())));
    EXPECT_NE(scopeWith(a), scopeWith(b));
    EXPECT_NE(scopeWith(a), scopeWith(QString()));
    EXPECT_EQ(scopeWith(a), scopeWith(a + QStringLiteral("/")));
    EXPECT_EQ(scopeWith(a), scopeWith(dir.filePath(QStringLiteral("link-to-a"))));
    EXPECT_EQ(scopeWith(a), CCableStatus::ScopeForVirtualCables(a));
    qputenv("TARNCPS_VIRTUAL_CABLES", old);
}

// Two copies of the program, each with a folder of virtual cables of its own
// (a simulator in one, nothing in the other), run side by side in one
// runtime folder: each reports the cables of its own folder. A copy of this
// test program runs as each copy; it finds its folder in the environment.
TEST_F(CableStatusTest, CopiesWithTheirOwnVirtualCableFoldersEachSeeTheirOwnCables)
{
    if (qEnvironmentVariableIsSet("TARN_TEST_COPY_CABLES")) {
        qputenv("TARNCPS_VIRTUAL_CABLES", qgetenv("TARN_TEST_COPY_CABLES"));
        qputenv("XDG_RUNTIME_DIR", qgetenv("TARN_TEST_COPY_RUNTIME"));
        CCableStatus copy; // the scope of its own folder, as the program takes it
        ReportRecorder reports(copy);
        copy.Start();
        WaitUntil([] { return false; }, 4000);
        ASSERT_FALSE(reports.reports.empty());
        std::printf("copy-report available=%d count=%d\n", int(reports.reports.back().available),
                    reports.reports.back().count);
        std::fflush(stdout);
        return;
    }
    QTemporaryDir cables;
    const QString withSimulator = cables.filePath(QStringLiteral("with"));
    const QString without = cables.filePath(QStringLiteral("without"));
    QDir().mkpath(withSimulator);
    QDir().mkpath(without);
    VirtualCablePeer simulator(withSimulator, QStringLiteral("QX CPS Cable"));

    std::vector<std::unique_ptr<QProcess>> copies;
    for (const QString &folder : {withSimulator, without}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARN_TEST_COPY_CABLES"), folder);
        environment.insert(QStringLiteral("TARN_TEST_COPY_RUNTIME"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
        auto copy = std::make_unique<QProcess>();
        copy->setProcessEnvironment(environment);
        copy->start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CableStatusTest.CopiesWithTheirOwnVirtualCableFoldersEachSeeTheirOwnCables")});
        copies.push_back(std::move(copy));
    }
    QStringList reported;
    for (const auto &copy : copies) {
        ASSERT_TRUE(copy->waitForFinished(30000));
        EXPECT_EQ(copy->exitCode(), 0) << copy->readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(copy->readAllStandardOutput());
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("copy-report (.*)\n")).match(out);
        reported << (match.hasMatch() ? match.captured(1) : out);
    }
    EXPECT_EQ(reported, (QStringList{QStringLiteral("available=1 count=1"), QStringLiteral("available=0 count=0")}));
    for (const QString &folder : {withSimulator, without})
        RemoveSystemObjects(CCableStatus::ScopeForVirtualCables(folder));
}

// Shutdown is prompt while another copy's worker holds one of the mutexes
// that the threads are waiting for.
class HeldMutexTest : public CableStatusTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(HeldMutexTest, ShutdownReturnsPromptly)
{
    VirtualCablePeer cable(Folder(), QStringLiteral("QLM Series CPS Cable"));
    CSystemMutex heldElsewhere(Scope(), QLatin1String(GetParam()));
    ASSERT_TRUE(heldElsewhere.TryLock());

    CCableStatus status(Scope());
    status.Start();
    QThread::msleep(1500);
    // Nothing was counted while the other holder had its mutex.
    EXPECT_EQ(status.Words().count, 0u);
    EXPECT_EQ(status.Words().connected, 0u);

    QElapsedTimer timer;
    timer.start();
    status.Shutdown();
    EXPECT_LT(timer.elapsed(), 2000);
    heldElsewhere.Unlock();
}

INSTANTIATE_TEST_SUITE_P(Mutexes, HeldMutexTest,
                         ::testing::Values(CCableStatus::kCableMutexName, CCableStatus::kStatusMutexName));

// ---------------------------------------------------------------------------
// The main window's rule for a report

struct RuleCase
{
    bool available;
    int count;
    bool busy;
    bool messageOpen;
    const char *message; // "" when none is shown
    bool commandsEnabled;
    const char *statusText; // nullptr when the pane is left as it is
    int unopened = 0;       // FTDI devices the count could not open
};

class CableReportRuleTest : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(CableReportRuleTest, GivesCommandsStatusTextAndCountMessage)
{
    const RuleCase &c = GetParam();
    const CableReportEffect effect = ApplyCableReport(c.available, c.count, c.busy, c.messageOpen, c.unopened);
    EXPECT_EQ(effect.showCountMessage, *c.message != '\0');
    EXPECT_EQ(effect.countMessage, QString::fromUtf8(c.message));
    EXPECT_EQ(effect.deviceCommandsEnabled, c.commandsEnabled);
    EXPECT_EQ(effect.setStatusText, c.statusText != nullptr);
    if (c.statusText) {
        EXPECT_EQ(effect.statusText, QString::fromUtf8(c.statusText));
    }
}

const char kTwo[] = "There are 2 USB connections. Please remove the unused one and keep one connection only.";
const char kThree[] = "There are 3 USB connections. Please remove the unused one and keep one connection only.";
const char kNotAccessible[] = "USB Cable Not Accessible: install 60-tarncps-cable.rules, join the group plugdev";

INSTANTIATE_TEST_SUITE_P(
    Reports, CableReportRuleTest,
    ::testing::Values(RuleCase{true, 1, false, false, "", true, "USB Cable Connected"},
                      RuleCase{false, 0, false, false, "", false, "USB Cable Not Connected"},
                      RuleCase{false, 1, true, false, "", false, nullptr},
                      RuleCase{true, 1, true, false, "", false, nullptr},
                      RuleCase{false, 2, false, false, kTwo, false, "USB Cable Not Connected"},
                      RuleCase{false, 2, false, true, "", false, "USB Cable Not Connected"},
                      RuleCase{false, 3, true, false, kThree, false, nullptr},
                      // An FTDI device this user may not open: the status names the fix.
                      RuleCase{false, 0, false, false, "", false, kNotAccessible, 1},
                      RuleCase{false, 0, true, false, "", false, nullptr, 1},
                      RuleCase{true, 1, false, false, "", true, "USB Cable Connected", 1}));

} // namespace
