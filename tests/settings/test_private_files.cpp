// The runtime folder, private folders and the bounded reader of small files:
// what another user (or a stray link, a pipe, a huge file) can do to them.

#include "settings/PrivateFiles.h"
#include "support/OtherUser.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the mode with lstat, so a symbolic link reports its own bits and not its target's. Masking
// with 07777 drops the file-type bits, leaving 0700 for a private folder. A missing path gives
// mode_t(-1), which never equals 0700, so a folder that was never made fails the mode checks.
mode_t ModeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

// XDG_RUNTIME_DIR and TMPDIR as a test sets them, put back afterwards.
class ScopedVariable
{
public:
    // The old value and whether the variable was set are recorded before it changes. A null
    // QString unsets the variable, which is how tests run with XDG_RUNTIME_DIR absent. An empty
    // but non-null string would instead set it to an empty value.
    ScopedVariable(const char *name, const QString &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    // m_wasSet is needed because qgetenv returns an empty array both for an unset variable and for
    // one set to empty. Without it, an unset variable would come back set to empty.
    ~ScopedVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char *m_name;
    QByteArray m_old;
    bool m_wasSet;
};

class PrivateFilesTest : public ::testing::Test
{
protected:
    // Each test gets a fresh folder of its own, which QTemporaryDir removes again when the fixture
    // is destroyed.
    QTemporaryDir dir;
};

TEST_F(PrivateFilesTest, RuntimeFolderIsAPrivateFolderInTheRuntimeDirectory)
{
    const QString runtime = dir.filePath(QStringLiteral("run"));
    // Only run is made here, so the tarncps folder below it, and its 0700 mode, can come only from
    // RuntimeFolder.
    ASSERT_TRUE(QDir().mkdir(runtime));
    ScopedVariable xdg("XDG_RUNTIME_DIR", runtime);
    QString error;
    EXPECT_EQ(RuntimeFolder(&error), runtime + QStringLiteral("/tarncps")) << error.toStdString();
    EXPECT_EQ(ModeOf(runtime + QStringLiteral("/tarncps")), 0700u);
}

TEST_F(PrivateFilesTest, WithoutARuntimeDirectoryAFolderOfTheUsersOwnInTheTemporaryFolder)
{
    // Both an unset variable and a relative path must lead to the fallback. The expected name
    // carries the effective uid, so uid 1000 gives tarncps-1000 inside the test folder.
    for (const QString &unset : {QString(), QStringLiteral("relative/run")}) {
        ScopedVariable xdg("XDG_RUNTIME_DIR", unset);
        // The expected path is built from this TMPDIR value, so the test relies on the fallback
        // following TMPDIR.
        ScopedVariable tmp("TMPDIR", dir.path());
        const QString expected = dir.filePath(QStringLiteral("tarncps-%1").arg(::geteuid()));
        QString error;
        EXPECT_EQ(RuntimeFolder(&error), expected) << error.toStdString();
        EXPECT_EQ(ModeOf(expected), 0700u);
    }
}

// What stands at the runtime folder's name before the program comes.
TEST_F(PrivateFilesTest, RuntimeFolderThatIsNotAPrivateFolderOfOurOwnIsRefused)
{
    const QString runtime = dir.filePath(QStringLiteral("run"));
    const QString folder = runtime + QStringLiteral("/tarncps");
    ScopedVariable xdg("XDG_RUNTIME_DIR", runtime);
    // what labels the case in failure output, make plants something at the folder's name, and said
    // is a fragment the error text must contain.
    struct Case
    {
        const char *what;
        std::function<void()> make;
        const char *said;
    };
    const std::vector<Case> cases{
        {"a link to a folder elsewhere",
         [&] {
             QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
             // The link points at a real folder, so only its being a link can make RuntimeFolder
             // refuse it.
             QFile::link(dir.filePath(QStringLiteral("elsewhere")), folder);
         },
         "is a symbolic link"},
        {"a file", [&] { WriteFile(folder, "x"); }, "is not a folder"},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty runtime directory, because the previous case left a link
        // or a file at the folder's name.
        QDir(runtime).removeRecursively();
        QDir().mkpath(runtime);
        c.make();
        QString error;
        // A refusal is an empty path. The error must also name the folder, so that the user can
        // find what stands in the way.
        EXPECT_TRUE(RuntimeFolder(&error).isEmpty()) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.said))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(folder)) << error.toStdString();
    }
    // A folder of our own that others may enter is narrowed, not refused.
    QDir(runtime).removeRecursively();
    // mkpath also remakes run, which was removed just above.
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The error pointer may be left out.
    EXPECT_EQ(RuntimeFolder(), folder);
    EXPECT_EQ(ModeOf(folder), 0700u);
}

// Another user who made the folder first (where XDG_RUNTIME_DIR is unset, in
// the shared temporary folder) would receive what the program keeps there.
TEST_F(PrivateFilesTest, RuntimeFolderMadeFirstByAnotherUserIsRefused)
{
    OtherUser other;
    if (!other.Available())
        GTEST_SKIP() << other.SkipReason();
    ScopedVariable xdg("XDG_RUNTIME_DIR", QString());
    ScopedVariable tmp("TMPDIR", dir.path());
    ::chmod(QFile::encodeName(dir.path()).constData(), 01777);
    const QString taken = dir.filePath(QStringLiteral("tarncps-%1").arg(::geteuid()));
    const QByteArray native = QFile::encodeName(taken);
    // The other user creates the folder under the name this user expects. The separate chmod is
    // needed because the umask would narrow mkdir's 0777. The lambda returns 0 only when both
    // calls succeed.
    ASSERT_EQ(other.Run([&] { return ::mkdir(native.constData(), 0777) == 0 && ::chmod(native.constData(), 0777) == 0 ? 0 : 1; }), 0);

    QString error;
    EXPECT_TRUE(RuntimeFolder(&error).isEmpty());
    // The message must name the owner's uid and tell the user what to do.
    EXPECT_TRUE(error.contains(QStringLiteral("belongs to user %1").arg(other.Uid()))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("Remove it"))) << error.toStdString();
    EXPECT_EQ(ModeOf(taken), 0777u) << "another user's folder is left as it is";
}

TEST_F(PrivateFilesTest, PrivateFolderIsMadeWithEveryMissingFolderAbovePrivate)
{
    // Four levels are missing below the temporary folder, and each must come out 0700, not only
    // the last.
    const QString deep = dir.filePath(QStringLiteral("data/tarncps/backups/123ABC"));
    QString error;
    ASSERT_TRUE(MakePrivateFolder(deep, &error)) << error.toStdString();
    for (const QString &folder : {dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("data/tarncps")),
                                  dir.filePath(QStringLiteral("data/tarncps/backups")), deep})
        EXPECT_EQ(ModeOf(folder), 0700u) << folder.toStdString();
    // QTemporaryDir creates its own folder with mode 0700, so this expects that mode unchanged.
    EXPECT_EQ(ModeOf(dir.path()), 0700u) << "the folder that was there is left as it is";
}

struct SmallFileCase
{
    const char *what;
    // make receives the test's temporary folder and returns what to read. bound is handed to
    // ReadSmallFile. said is a fragment the error must contain, or nullptr when the read must
    // succeed.
    std::function<QString(const QString &folder)> make; // the path to read
    qint64 bound;
    const char *said; // nullptr: read
};

// Lets gtest name each parameter by its what text instead of dumping the struct's bytes.
void PrintTo(const SmallFileCase &c, std::ostream *out)
{
    *out << c.what;
}

class SmallFileTest : public PrivateFilesTest, public ::testing::WithParamInterface<SmallFileCase>
{
};

// The 2000 ms limit catches a pipe that blocks an open or a read waiting for a writer, and
// /dev/zero, whose reading would never end.
TEST_P(SmallFileTest, ReadsRegularFilesWithinTheBoundOnly)
{
    const SmallFileCase &c = GetParam();
    const QString path = c.make(dir.path());
    QString error;
    QElapsedTimer timer;
    timer.start();
    const std::optional<QByteArray> bytes = ReadSmallFile(path, c.bound, &error);
    EXPECT_LT(timer.elapsed(), 2000) << "nothing blocks, nothing large is read";
    if (!c.said) {
        ASSERT_TRUE(bytes) << error.toStdString();
        // Every case meant to be read writes the same 19-byte timestamp.
        EXPECT_EQ(*bytes, QByteArray("2025-06-15T12:00:00"));
        return;
    }
    EXPECT_FALSE(bytes);
    EXPECT_TRUE(error.contains(QLatin1String(c.said))) << error.toStdString();
    // The error must name the path that was refused.
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

QString Linked(const QString &folder, const QString &to)
{
    const QString path = folder + QStringLiteral("/linked");
    QFile::link(to, path);
    return path;
}

// The timestamp is 19 bytes, so a bound of 19 is read and 18 is refused. The sparse file is 1536 ×
// 1024 × 1024 = 1610612736 bytes, against a bound of 4 × 1024 × 1024 = 4194304, and the message
// must carry both numbers. The folder case passes the temporary folder itself as the path.
INSTANTIATE_TEST_SUITE_P(
    Files, SmallFileTest,
    ::testing::Values(
        SmallFileCase{"a small regular file",
                      [](const QString &f) { return WriteFile(f + QStringLiteral("/last-prune"), "2025-06-15T12:00:00"); },
                      64, nullptr},
        SmallFileCase{"exactly the bound",
                      [](const QString &f) { return WriteFile(f + QStringLiteral("/last-prune"), "2025-06-15T12:00:00"); },
                      19, nullptr},
        SmallFileCase{"one byte over the bound",
                      [](const QString &f) { return WriteFile(f + QStringLiteral("/last-prune"), "2025-06-15T12:00:00"); },
                      18, "is larger than 18 bytes"},
        SmallFileCase{"a link to /dev/zero", [](const QString &f) { return Linked(f, QStringLiteral("/dev/zero")); }, 64,
                      "is a symbolic link"},
        SmallFileCase{"a link to a secret",
                      [](const QString &f) {
                          // A link to a small regular file within the bound is refused too, so the
                          // link alone decides the refusal, not its target.
                          return Linked(f, WriteFile(f + QStringLiteral("/secret"), "2025-06-15T12:00:00"));
                      },
                      64, "is a symbolic link"},
        SmallFileCase{"a named pipe nobody writes",
                      [](const QString &f) {
                          const QString path = f + QStringLiteral("/pipe");
                          ::mkfifo(QFile::encodeName(path).constData(), 0600);
                          return path;
                      },
                      64, "is not a regular file"},
        SmallFileCase{"a folder", [](const QString &f) { return f; }, 64, "is not a regular file"},
        SmallFileCase{"a sparse file of 1.5 GB",
                      [](const QString &f) {
                          const QString path = f + QStringLiteral("/huge.trace");
                          QFile file(path);
                          if (file.open(QIODevice::WriteOnly))
                              file.resize(qint64(1536) * 1024 * 1024);
                          return path;
                      },
                      4 * 1024 * 1024, "is larger than 4194304 bytes (1610612736 bytes)"},
        SmallFileCase{"missing", [](const QString &f) { return f + QStringLiteral("/none"); }, 64, "cannot be read"}));

} // namespace
