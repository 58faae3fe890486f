#include "settings/UserFiles.h"
#include "settings/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString NotRegular(const QString &path, mode_t mode)
{
    QString kind = QStringLiteral("something else");
    if (S_ISDIR(mode))
        kind = QStringLiteral("a folder");
    else if (S_ISCHR(mode))
        kind = QStringLiteral("a character device");
    else if (S_ISBLK(mode))
        kind = QStringLiteral("a block device");
    else if (S_ISFIFO(mode))
        kind = QStringLiteral("a named pipe");
    else if (S_ISSOCK(mode))
        kind = QStringLiteral("a socket");
    return QStringLiteral("%1 is not a regular file: it is %2").arg(path, kind);
}

// The file a write replaces: the path itself or, through a symbolic link, the
// file the link names in the end, with its status when it exists. A dangling
// link is refused rather than replaced by a file, since whoever made the link
// meant the file to live elsewhere.
struct Target
{
    QByteArray path;
    std::optional<struct stat> existing;
};

std::optional<Target> ResolveTarget(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    if (::stat(native.constData(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            Fail(error, NotRegular(path, status.st_mode));
            return std::nullopt;
        }
        // The rename would replace a file we may not write as easily as any
        // other; its owner made it read-only to keep it, so it is kept.
        if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0) {
            Fail(error, QStringLiteral("cannot write %1: %2").arg(path, Reason(errno)));
            return std::nullopt;
        }
        struct stat link;
        if (::lstat(native.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            return Target{native, status};
        char *real = ::realpath(native.constData(), nullptr);
        if (!real) {
            Fail(error, QStringLiteral("cannot write %1: %2").arg(path, Reason(errno)));
            return std::nullopt;
        }
        Target target{QByteArray(real), status};
        std::free(real);
        return target;
    }
    const int reason = errno;
    struct stat link;
    if (reason == ENOENT && ::lstat(native.constData(), &link) == 0) {
        Fail(error, QStringLiteral("%1 is a symbolic link to a file that does not exist").arg(path));
        return std::nullopt;
    }
    // A missing folder on the way is found when the file is created there.
    if (reason != ENOENT && reason != ENOTDIR) {
        Fail(error, QStringLiteral("cannot write %1: %2").arg(path, Reason(reason)));
        return std::nullopt;
    }
    return Target{native, std::nullopt};
}

QString FolderOf(const QByteArray &nativePath)
{
    return QFileInfo(QFile::decodeName(nativePath)).absolutePath();
}

// A name beside the target that no save of ours shares and that a listing
// hides: ".profile.ra9.tarn-k3J9xq2A".
QByteArray TemporaryName(const QString &folder, const QByteArray &target)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray base = target.mid(target.lastIndexOf('/') + 1);
    // Room for the suffix within the longest name a folder entry may have.
    base.truncate(200);
    QByteArray name = QFile::encodeName(folder) + "/." + base + ".tarn-";
    for (int i = 0; i < 8; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}

} // namespace

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error, FileAccess access)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return Fail(error, QStringLiteral("cannot write \"%1\": it is not a file name").arg(path));
    const std::optional<Target> target = ResolveTarget(path, error);
    if (!target)
        return false;
    const QString folder = FolderOf(target->path);

    // Created exclusively, so a file that happens to have the name is never
    // written through; the umask applies to a new target as to any new file.
    // A file whose mode is set afterwards (it replaces one, or it is private)
    // starts as the owner's alone: another user who opened it before the
    // mode is set would keep reading whatever is written into it.
    const bool setMode = access == FileAccess::Private || target->existing;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(folder, target->path);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, setMode ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return Fail(error, QStringLiteral("cannot write %1: cannot create a file in %2: %3").arg(path, folder, Reason(errno)));

    const auto abandon = [&](const QString &what, int reason) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return Fail(error, QStringLiteral("%1 %2: %3").arg(what, path, Reason(reason)));
    };

    if (target->existing) {
        // The owner is kept where we may (root saving a user's profile must
        // not take it from the user); otherwise the file becomes ours, as with
        // any editor's save. Ownership first: changing it clears set-id bits.
        const struct stat &old = *target->existing;
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Neither owner nor group could be kept: the new file is ours.
        }
    }
    if (setMode) {
        const mode_t mode = access == FileAccess::Private ? 0600 : target->existing->st_mode & 07777;
        if (::fchmod(fd, mode) != 0)
            return abandon(QStringLiteral("cannot set the permissions of"), errno);
    }

    // write(2) may take only part of the bytes; the rest is offered again,
    // and on a full disk that second call is the one that reports the error.
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return abandon(QStringLiteral("cannot write"), errno);
        }
        if (written == 0)
            return abandon(QStringLiteral("cannot write"), ENOSPC);
        data += written;
        left -= written;
    }
    // Some filesystems (network ones, those that allocate late) report a full
    // disk only here.
    if (::fsync(fd) != 0)
        return abandon(QStringLiteral("cannot write"), errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return abandon(QStringLiteral("cannot write"), errno);
    if (::rename(temporary.constData(), target->path.constData()) != 0)
        return abandon(QStringLiteral("cannot replace"), errno);

    // The rename reaches the disk with the folder. A failure here is not
    // reported: the new file is already in place under its name, so a failed
    // save would be a false message, and some filesystems refuse to sync a
    // folder at all. What is at stake is only whether a power cut in the next
    // seconds brings back the old file instead of the new one; both are whole.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        (void)::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool CheckOutputPath(const QString &output, const QStringList &inputs, QString *error)
{
    if (output.isEmpty())
        return Fail(error, QStringLiteral("no output file named"));
    const std::optional<Target> target = ResolveTarget(output, error);
    if (!target)
        return false;
    if (target->existing) {
        for (const QString &input : inputs) {
            struct stat status;
            if (::stat(QFile::encodeName(input).constData(), &status) == 0
                && status.st_dev == target->existing->st_dev && status.st_ino == target->existing->st_ino)
                return Fail(error, QStringLiteral("%1 is the same file as the input %2; write to another file").arg(output, input));
        }
    }

    const QString folder = FolderOf(target->path);
    const QByteArray nativeFolder = QFile::encodeName(folder);
    struct stat status;
    if (::stat(nativeFolder.constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Fail(error, QStringLiteral("cannot write %1: the folder %2 does not exist").arg(output, folder));
        return Fail(error, QStringLiteral("cannot write %1: %2").arg(output, Reason(errno)));
    }
    if (!S_ISDIR(status.st_mode))
        return Fail(error, QStringLiteral("cannot write %1: %2 is not a folder").arg(output, folder));
    // Writing means creating a new file in the folder and renaming it, so the
    // folder must be writable even where the file itself is.
    if (::faccessat(AT_FDCWD, nativeFolder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return Fail(error, QStringLiteral("cannot write %1: no new file can be made in the folder %2: %3")
                               .arg(output, folder, Reason(errno)));
    return true;
}

bool CheckInputPath(const QString &path, QString *error)
{
    if (path.isEmpty())
        return Fail(error, QStringLiteral("no input file named"));
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    if (::stat(native.constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Fail(error, QStringLiteral("%1 does not exist").arg(path));
        return Fail(error, QStringLiteral("%1 cannot be read: %2").arg(path, Reason(errno)));
    }
    if (S_ISDIR(status.st_mode))
        return Fail(error, QStringLiteral("%1 is a folder").arg(path));
    if (S_ISSOCK(status.st_mode))
        return Fail(error, QStringLiteral("%1 is a socket, not a file").arg(path));
    if (::faccessat(AT_FDCWD, native.constData(), R_OK, AT_EACCESS) != 0)
        return Fail(error, QStringLiteral("%1 cannot be read: %2").arg(path, Reason(errno)));
    return true;
}

bool CheckFileToOpen(const QString &path, QString *error)
{
    struct stat status;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return true; // the reader tells what is missing
    if (!S_ISREG(status.st_mode))
        return Fail(error, NotRegular(path, status.st_mode));
    if (status.st_size > kMaxTextFileBytes)
        return Fail(error, QStringLiteral("%1 is too large to be a profile (more than %2 MiB)")
                               .arg(path)
                               .arg(kMaxTextFileBytes / (1024 * 1024)));
    return true;
}
