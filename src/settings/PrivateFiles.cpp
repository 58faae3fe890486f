/*
 * Makes and checks owner-only folders and reads bounded regular files through POSIX calls.
 * RuntimeFolder picks a path and hands it to MakePrivateFolder. That function lstats the path,
 * creates what is missing through the recursive MakeMissingFolder, lstats again, and judges the
 * result with CheckExistingFolder. ReadSmallFile opens first and judges the open descriptor, not
 * the path. Every refusal goes through Fail, which fills the optional error text and yields false.
 */
#include "settings/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owner may read, write and enter; group and others get nothing.
constexpr mode_t kPrivateFolderMode = 0700;

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Returning false lets callers write "return Fail(...)". A null error pointer simply drops the
// text.
bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// "user 1001 (dealer2)", or the number alone when the system has no name for it.
QString UserText(uid_t uid)
{
    struct passwd entry;
    struct passwd *found = nullptr;
    // If the entry does not fit in this buffer, getpwuid_r reports an error and the text falls
    // back to the number alone.
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QStringLiteral("user %1 (%2)").arg(uid).arg(QString::fromLocal8Bit(found->pw_name));
    return QStringLiteral("user %1").arg(uid);
}

// A folder that exists: ours, not a link, and private afterwards.
bool CheckExistingFolder(const QString &path, const struct stat &status, QString *error)
{
    // The status comes from lstat, so a link is seen as a link rather than as its target.
    if (S_ISLNK(status.st_mode))
        return Fail(error, QStringLiteral("%1 is a symbolic link; the program keeps its files only in a folder of "
                                          "your own. Remove the link and try again.")
                               .arg(path));
    if (!S_ISDIR(status.st_mode))
        return Fail(error, QStringLiteral("%1 is not a folder. Remove it and try again.").arg(path));
    if (status.st_uid != ::geteuid())
        return Fail(error, QStringLiteral("%1 belongs to %2, not to you: another user may have made it to take "
                                          "over what the program keeps there. Remove it (or ask the system's "
                                          "administrator to) and try again.")
                               .arg(path, UserText(status.st_uid)));
    // The 07777 mask includes the set-id and sticky bits, so a folder at 01700 is also set back to
    // 0700.
    if ((status.st_mode & 07777) != kPrivateFolderMode
        && ::chmod(QFile::encodeName(path).constData(), kPrivateFolderMode) != 0)
        return Fail(error, QStringLiteral("%1 cannot be made private (mode 0700): %2").arg(path, Reason(errno)));
    return true;
}

// Makes a missing folder and the missing ones above it, each 0700; folders
// that exist above it are left as they are (the user's home, /tmp ...).
bool MakeMissingFolder(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    // EEXIST counts as success here; whatever exists is judged afterwards by the caller's lstat
    // and check.
    if (::mkdir(native.constData(), kPrivateFolderMode) == 0 || errno == EEXIST)
        return true;
    // Only ENOENT, meaning a folder above is missing, leads to the recursion; anything else, such
    // as no permission, is final.
    if (errno != ENOENT)
        return Fail(error, QStringLiteral("the folder %1 cannot be made: %2").arg(path, Reason(errno)));
    const QString parent = QFileInfo(path).absolutePath();
    // At the root the parent equals the path, which ends the recursion. For /a/b/c with only /a
    // present: c fails with ENOENT, /a/b is made, then c is tried again.
    if (parent == path || !MakeMissingFolder(parent, error))
        return parent == path ? Fail(error, QStringLiteral("the folder %1 cannot be made").arg(path)) : false;
    if (::mkdir(native.constData(), kPrivateFolderMode) == 0 || errno == EEXIST)
        return true;
    return Fail(error, QStringLiteral("the folder %1 cannot be made: %2").arg(path, Reason(errno)));
}

} // namespace

bool MakePrivateFolder(const QString &path, QString *error)
{
    if (path.isEmpty())
        return Fail(error, QStringLiteral("no folder named"));
    // The path is made absolute and cleaned, and this form is used both for the calls and in every
    // message.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QByteArray native = QFile::encodeName(clean);
    struct stat status;
    if (::lstat(native.constData(), &status) != 0) {
        if (errno != ENOENT)
            return Fail(error, QStringLiteral("the folder %1 cannot be used: %2").arg(clean, Reason(errno)));
        if (!MakeMissingFolder(clean, error))
            return false;
        // Whatever is there now, made by us or by someone quicker, is checked.
        if (::lstat(native.constData(), &status) != 0)
            return Fail(error, QStringLiteral("the folder %1 cannot be used: %2").arg(clean, Reason(errno)));
    }
    return CheckExistingFolder(clean, status, error);
}

QString RuntimeFolder(QString *error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative XDG_RUNTIME_DIR is ignored. The fallback name carries the effective user id, so
    // with /tmp as the temporary folder, user 1001 gets /tmp/tarncps-1001.
    const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime)
                               ? runtime + QStringLiteral("/tarncps")
                               : QDir::tempPath() + QStringLiteral("/tarncps-%1").arg(::geteuid());
    if (!MakePrivateFolder(folder, error))
        return {};
    return QDir::cleanPath(folder);
}

std::optional<QByteArray> ReadSmallFile(const QString &path, qint64 maxBytes, QString *error)
{
    const auto refuse = [error](const QString &text) -> std::optional<QByteArray> {
        Fail(error, text);
        return std::nullopt;
    };
    // Not blocking: a named pipe would otherwise wait here for a writer.
    const int file = ::open(QFile::encodeName(path).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // O_NOFOLLOW fails with ELOOP only when the last component is a link; links in the folders
    // above it are still followed.
    if (file < 0) {
        if (errno == ELOOP)
            return refuse(QStringLiteral("%1 is a symbolic link; it is not followed").arg(path));
        return refuse(QStringLiteral("%1 cannot be read: %2").arg(path, Reason(errno)));
    }
    // Closes the descriptor on every return from here on.
    struct Closer
    {
        int file;
        ~Closer() { ::close(file); }
    } closer{file};

    struct stat status;
    // fstat judges the file actually opened, whatever the path may name by now.
    if (::fstat(file, &status) != 0)
        return refuse(QStringLiteral("%1 cannot be read: %2").arg(path, Reason(errno)));
    if (!S_ISREG(status.st_mode))
        return refuse(QStringLiteral("%1 is not a regular file; it is not read").arg(path));
    if (status.st_size > maxBytes)
        return refuse(QStringLiteral("%1 is larger than %2 bytes (%3 bytes); it is not read")
                          .arg(path)
                          .arg(maxBytes)
                          .arg(qint64(status.st_size)));

    // A file that grows while it is read is cut at the bound plus one byte,
    // which tells it is too large.
    QByteArray bytes(maxBytes + 1, Qt::Uninitialized);
    qint64 got = 0;
    // The loop reads up to maxBytes + 1 bytes, retries after EINTR and stops at end of file. With
    // maxBytes 100, a file that grows to 150 bytes yields 101 bytes and is refused below.
    while (got < bytes.size()) {
        const ssize_t n = ::read(file, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(QStringLiteral("%1 cannot be read: %2").arg(path, Reason(errno)));
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return refuse(QStringLiteral("%1 is larger than %2 bytes; it is not read").arg(path).arg(maxBytes));
    // Shrinks the buffer from its bound to the bytes actually read.
    bytes.truncate(got);
    return bytes;
}
