// Files people keep: the atomic write (replacement by rename, permissions,
// links, targets it must refuse, a disk that runs full in the middle) and the
// checks of a command's input and output paths.

#include "settings/UserFiles.h"
#include "support/OtherUser.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::optional<struct stat> LinkStatus(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

mode_t PermissionBits(const QString &path)
{
    const std::optional<struct stat> status = LinkStatus(path);
    return status ? status->st_mode & 07777 : 0;
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be opened)");
}

// A folder with one of each kind of thing a command may be pointed at.
class UserFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WriteFile(Path("input.xml"), "<?xml version=\"1.0\"?><profile/>");
        WriteFile(Path("other.ra9"), "another profile");
        WriteFile(Path("folder/inside.txt"), "kept");
        WriteFile(Path("unreadable.xml"), "secret");
        WriteFile(Path("read-only.ra9"), "kept as it is");
        ASSERT_EQ(::chmod(Native("read-only.ra9").constData(), 0444), 0);
        ASSERT_EQ(::chmod(Native("unreadable.xml").constData(), 0), 0);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("locked")));
        ASSERT_EQ(::chmod(Native("locked").constData(), 0555), 0);
        ASSERT_EQ(::symlink("input.xml", Native("link-to-input.xml").constData()), 0);
        ASSERT_EQ(::symlink("pipe", Native("link-to-pipe").constData()), 0);
        ASSERT_EQ(::symlink("nothing-here.ra9", Native("dangling.ra9").constData()), 0);
        ASSERT_EQ(::link(Native("input.xml").constData(), Native("hard-link-to-input.xml").constData()), 0);
        ASSERT_EQ(::mkfifo(Native("pipe").constData(), 0644), 0);
    }

    // A name in the folder; an absolute path stays as it is.
    QString Path(const char *name) const
    {
        const QString path = QString::fromUtf8(name);
        return QDir::isAbsolutePath(path) ? path : m_dir.filePath(path);
    }
    QByteArray Native(const char *name) const { return QFile::encodeName(Path(name)); }

    // Every entry of a folder, hidden ones too: a temporary file left behind shows.
    static QStringList Entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    static bool RunningAsRoot() { return ::geteuid() == 0; }

    // A character device the write must refuse, where a faulty write could
    // harm nothing: for root, who could replace /dev/null, a null device made
    // in the test's folder; for anyone else /dev/null itself, since /dev is
    // not theirs to change. Empty when root may not make device nodes.
    QString HarmlessDevice() const
    {
        if (!RunningAsRoot())
            return QStringLiteral("/dev/null");
        const QString node = m_dir.filePath(QStringLiteral("null-device"));
        if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0)
            return node;
        return {};
    }

    QTemporaryDir m_dir;
};

TEST_F(UserFilesTest, ReplacesByRenamingAndKeepsThePermissionBits)
{
    const QString path = Path("other.ra9");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
    const QStringList before = Entries(m_dir.path());
    // A reader that has the old file open goes on reading the old bytes: the
    // new ones went to another file, never over the old one.
    QFile reader(path);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));

    QString error;
    ASSERT_TRUE(WriteFileAtomically(path, "the new profile, longer than the old", &error)) << error.toStdString();
    EXPECT_EQ(Contents(path), "the new profile, longer than the old");
    EXPECT_EQ(reader.readAll(), "another profile");
    EXPECT_EQ(PermissionBits(path), 0604u);
    EXPECT_EQ(Entries(m_dir.path()), before);
}

TEST_F(UserFilesTest, NewFileGetsTheUmaskNotAPrivateMode)
{
    const mode_t old = ::umask(027);
    QString error;
    const bool written = WriteFileAtomically(Path("folder/new.ra9"), "new", &error);
    ::umask(old);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(Contents(Path("folder/new.ra9")), "new");
    EXPECT_EQ(PermissionBits(Path("folder/new.ra9")), 0640u);
}

struct FinalModeCase
{
    const char *what;
    std::optional<mode_t> existing; // the file replaced, if any
    FileAccess access;
    mode_t expected; // under the umask 022
};

void PrintTo(const FinalModeCase &c, std::ostream *out)
{
    *out << c.what;
}

class FinalModeTest : public UserFilesTest, public ::testing::WithParamInterface<FinalModeCase>
{
};

TEST_P(FinalModeTest, FileEndsWithTheModeOfItsAccess)
{
    const FinalModeCase &c = GetParam();
    const QString path = Path("folder/target.ra9");
    if (c.existing) {
        WriteFile(path, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.existing), 0);
    }
    const mode_t old = ::umask(022);
    QString error;
    const bool written = WriteFileAtomically(path, "new", &error, c.access);
    ::umask(old);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(PermissionBits(path), c.expected);
    EXPECT_EQ(Contents(path), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FinalModeTest,
    ::testing::Values(FinalModeCase{"a private profile saved again", 0600, FileAccess::Kept, 0600},
                      FinalModeCase{"a profile shared with the group", 0640, FileAccess::Kept, 0640},
                      FinalModeCase{"a new profile", std::nullopt, FileAccess::Kept, 0644},
                      FinalModeCase{"a new backup", std::nullopt, FileAccess::Private, 0600},
                      FinalModeCase{"a backup of an older version, readable by all", 0644, FileAccess::Private, 0600}));

// Calls `each` with the name of every file an inotify read of `got` bytes
// says was created, if it is hidden as a save's temporary file is. Plain
// system calls only, so a forked child may use it.
template<typename Each>
void ForEachTemporaryFile(const char *buffer, ssize_t got, Each each)
{
    for (ssize_t at = 0; at < got;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        at += ssize_t(sizeof(inotify_event) + event->len);
        if (event->len != 0 && event->name[0] == '.')
            each(event->name);
    }
}

// The folder's new files, as a watcher sees them the moment they appear.
class CreationWatcher
{
public:
    explicit CreationWatcher(const QString &folder)
        : m_folder(folder)
        , m_inotify(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(), IN_CREATE);
        m_thread = std::thread([this] { Watch(); });
    }
    ~CreationWatcher()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_inotify);
    }
    // The permission bits of every temporary file seen.
    std::vector<mode_t> Modes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_modes;
    }

private:
    void Watch()
    {
        alignas(inotify_event) char buffer[4096];
        while (!m_stop) {
            pollfd entry{m_inotify, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            ForEachTemporaryFile(buffer, ::read(m_inotify, buffer, sizeof buffer), [this](const char *name) {
                struct stat status;
                const QByteArray path = QFile::encodeName(m_folder) + '/' + name;
                if (::stat(path.constData(), &status) == 0) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_modes.push_back(status.st_mode & 07777);
                }
            });
        }
    }

    QString m_folder;
    int m_inotify;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<mode_t> m_modes;
    std::thread m_thread;
};

// A save's temporary file is never more readable than the file it replaces,
// not even between its creation and the moment its mode is set.
TEST_F(UserFilesTest, TemporaryFileIsNeverWiderThanTheFileItReplaces)
{
    const QString path = Path("folder/customer.ra9");
    WriteFile(path, "password=\"4711\"");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    const mode_t old = ::umask(022);
    std::vector<mode_t> modes;
    {
        CreationWatcher watcher(Path("folder"));
        for (int save = 0; save < 40; ++save)
            ASSERT_TRUE(WriteFileAtomically(path, QByteArray(64 * 1024, 'p')));
        // Let the watcher take the last events.
        QThread::msleep(100);
        modes = watcher.Modes();
    }
    ::umask(old);
    ASSERT_FALSE(modes.empty()) << "the watcher saw no temporary file";
    for (mode_t mode : modes)
        EXPECT_EQ(mode & 077, 0u) << "a temporary file was seen with mode " << std::oct << mode;
    EXPECT_EQ(PermissionBits(path), 0600u);
}

// As another user of the machine would try it: open every new file of the
// folder the moment it appears, while the dealer saves a private profile.
TEST_F(UserFilesTest, AnotherUserCannotReadAPrivateProfileWhileItIsSaved)
{
    OtherUser other;
    if (!other.Available())
        GTEST_SKIP() << other.SkipReason();
    // The folder is open to everyone, as a shared profiles folder is.
    const QString folder = Path("shared");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const QString path = folder + QStringLiteral("/customer.ra9");
    WriteFile(path, "password=\"4711\"");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);

    int ready[2];
    int done[2];
    int report[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    ASSERT_EQ(::pipe(report), 0);
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const pid_t watcher = other.Start([&] {
        const int inotify = ::inotify_init1(IN_CLOEXEC);
        const int dirFd = ::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY);
        if (inotify < 0 || dirFd < 0 || ::inotify_add_watch(inotify, nativeFolder.constData(), IN_CREATE) < 0)
            return 2;
        (void)::write(ready[1], "r", 1);
        int counts[2] = {0, 0}; // files seen, files opened
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd entries[2] = {{inotify, POLLIN, 0}, {done[0], POLLIN, 0}};
            if (::poll(entries, 2, 10000) <= 0 || (entries[1].revents && !entries[0].revents))
                break;
            ForEachTemporaryFile(buffer, ::read(inotify, buffer, sizeof buffer), [&](const char *name) {
                ++counts[0];
                const int file = ::openat(dirFd, name, O_RDONLY);
                if (file >= 0) {
                    ++counts[1];
                    ::close(file);
                }
            });
        }
        (void)::write(report[1], counts, sizeof counts);
        return 0;
    });
    // Only the child writes these (or reads the other): its end gives end-of-file.
    for (int fd : {ready[1], report[1], done[0]})
        ::close(fd);
    ASSERT_GT(watcher, 0);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the other user's watcher did not start";
    for (int save = 0; save < 40; ++save)
        ASSERT_TRUE(WriteFileAtomically(path, QByteArray(64 * 1024, 'p')));
    QThread::msleep(200);
    ASSERT_EQ(::write(done[1], "d", 1), 1);
    EXPECT_EQ(OtherUser::Wait(watcher), 0);
    int counts[2] = {-1, -1};
    ASSERT_EQ(::read(report[0], counts, sizeof counts), ssize_t(sizeof counts));
    for (int fd : {ready[0], done[1], report[0]})
        ::close(fd);
    EXPECT_GT(counts[0], 0) << "the other user saw no temporary file";
    EXPECT_EQ(counts[1], 0) << "the other user opened " << counts[1] << " of " << counts[0] << " temporary files";
}

TEST_F(UserFilesTest, SymbolicLinkStaysAndTheFileItNamesIsReplaced)
{
    // The file lives in another folder than the link: the temporary file must
    // go beside the file, and nothing may be left in either folder.
    const QString real = WriteFile(Path("folder/real.ra9"), "old");
    const QString link = Path("current.ra9");
    ASSERT_EQ(::symlink("folder/real.ra9", QFile::encodeName(link).constData()), 0);
    const QStringList top = Entries(m_dir.path());
    const QStringList inner = Entries(Path("folder"));

    QString error;
    ASSERT_TRUE(WriteFileAtomically(link, "new", &error)) << error.toStdString();
    EXPECT_EQ(Contents(real), "new");
    ASSERT_TRUE(LinkStatus(link));
    EXPECT_TRUE(S_ISLNK(LinkStatus(link)->st_mode));
    EXPECT_EQ(Entries(m_dir.path()), top);
    EXPECT_EQ(Entries(Path("folder")), inner);
}

TEST_F(UserFilesTest, RefusesTargetsItMustNotReplaceAndLeavesThemAlone)
{
    const struct
    {
        const char *what;
        const char *path;
        const char *expected;
        bool needsNonRoot = false;
    } cases[] = {
        {"folder", "folder", "is not a regular file: it is a folder"},
        {"named pipe", "pipe", "is not a regular file: it is a named pipe"},
        {"symbolic link to a named pipe", "link-to-pipe", "is not a regular file: it is a named pipe"},
        {"device", nullptr, "is not a regular file: it is a character device"},
        {"dangling symbolic link", "dangling.ra9", "is a symbolic link to a file that does not exist"},
        {"missing folder", "no-such-folder/new.ra9", "cannot create a file in"},
        {"read-only file", "read-only.ra9", "cannot write", true},
    };
    const QString device = HarmlessDevice();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.path && device.isEmpty())
            continue; // no device may be made here, and /dev/null is not put at risk
        if (c.needsNonRoot && RunningAsRoot())
            continue; // root may write any file
        const QString path = c.path ? Path(c.path) : device;
        const std::optional<struct stat> before = LinkStatus(path);
        const QStringList entries = Entries(m_dir.path());

        QString error;
        EXPECT_FALSE(WriteFileAtomically(path, "must not land anywhere", &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << error.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();

        const std::optional<struct stat> after = LinkStatus(path);
        ASSERT_EQ(before.has_value(), after.has_value());
        if (before) {
            EXPECT_EQ(after->st_ino, before->st_ino);
            EXPECT_EQ(after->st_mode, before->st_mode);
            EXPECT_EQ(after->st_rdev, before->st_rdev);
        }
        EXPECT_EQ(Entries(m_dir.path()), entries);
    }
    EXPECT_EQ(Contents(Path("folder/inside.txt")), "kept");
    EXPECT_EQ(Contents(Path("read-only.ra9")), "kept as it is");
}

TEST_F(UserFilesTest, FullDiskLeavesTheOldFileWholeAndNoTemporaryFile)
{
    // The disk runs full after 4 KiB: in a child process whose file-size limit
    // is 4 KiB, write(2) takes 4 KiB of the 64 KiB, then fails with EFBIG as it
    // would with ENOSPC. The child shares this test's folder (fork, not a new
    // run of the test), and its answer comes back as exit status and message.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString path = Path("other.ra9");
    const QByteArray old = Contents(path);
    const QStringList entries = Entries(m_dir.path());
    const QByteArray large(64 * 1024, 'p');

    const auto writeOnAFullDisk = [&] {
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        QString error;
        const bool written = WriteFileAtomically(path, large, &error);
        std::fprintf(stderr, "%s\n", qPrintable(error));
        ::_exit(written ? 0 : 1);
    };
    EXPECT_EXIT(writeOnAFullDisk(), ::testing::ExitedWithCode(1), "cannot write .*other\\.ra9: File too large");

    EXPECT_EQ(Contents(path), old);
    EXPECT_EQ(Entries(m_dir.path()), entries);
}

TEST_F(UserFilesTest, CheckOutputPathRefusesTheInputAndWhatCannotBeWritten)
{
    const QStringList input = {Path("input.xml")};
    const struct
    {
        const char *what;
        const char *output;
        QStringList inputs;
        const char *expected; // nullptr: accepted
        bool needsNonRoot = false;
    } cases[] = {
        {"new file in a folder", "folder/new.ra9", input, nullptr},
        {"existing other file", "other.ra9", input, nullptr},
        {"the input itself", "input.xml", input, "is the same file as the input"},
        {"the input by another spelling", "folder/../input.xml", input, "is the same file as the input"},
        {"a symbolic link to the input", "link-to-input.xml", input, "is the same file as the input"},
        {"a hard link to the input", "hard-link-to-input.xml", input, "is the same file as the input"},
        {"the input named through a link", "input.xml", {Path("other.ra9"), Path("link-to-input.xml")},
         "is the same file as the input"},
        {"a folder", "folder", input, "is not a regular file: it is a folder"},
        {"a named pipe", "pipe", input, "is not a regular file: it is a named pipe"},
        {"a device", "/dev/null", input, "is not a regular file: it is a character device"},
        {"a missing folder", "no-such-folder/new.ra9", input, "does not exist"},
        {"a file where the folder should be", "other.ra9/new.ra9", input, "is not a folder"},
        {"a folder that cannot be written in", "locked/new.ra9", input, "Permission denied", true},
        {"a file that may not be written", "read-only.ra9", input, "Permission denied", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && RunningAsRoot())
            continue; // root may write in any folder
        const QString output = Path(c.output);
        QString error;
        const bool accepted = CheckOutputPath(output, c.inputs, &error);
        if (!c.expected) {
            EXPECT_TRUE(accepted) << error.toStdString();
            continue;
        }
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << error.toStdString();
        EXPECT_TRUE(error.contains(output)) << error.toStdString();
    }
}

TEST_F(UserFilesTest, CheckInputPathAcceptsWhatCanBeReadOnce)
{
    const struct
    {
        const char *what;
        const char *path;
        const char *expected; // nullptr: accepted
        bool needsNonRoot = false;
    } cases[] = {
        {"regular file", "input.xml", nullptr},
        {"symbolic link to a file", "link-to-input.xml", nullptr},
        {"named pipe", "pipe", nullptr},
        {"character device", "/dev/null", nullptr},
        {"missing file", "missing.xml", "does not exist"},
        {"below a file", "input.xml/profile.ra9", "does not exist"},
        {"dangling symbolic link", "dangling.ra9", "does not exist"},
        {"folder", "folder", "is a folder"},
        {"unreadable file", "unreadable.xml", "cannot be read: Permission denied", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && RunningAsRoot())
            continue; // root may read any file
        const QString path = Path(c.path);
        QString error;
        const bool accepted = CheckInputPath(path, &error);
        if (!c.expected) {
            EXPECT_TRUE(accepted) << error.toStdString();
            continue;
        }
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << error.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

} // namespace
