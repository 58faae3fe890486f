/*
 * Provides per-user named locks as flock locks on files in a private folder per scope, plus a stop
 * event built on a condition variable. OpenLockFile opens each file and refuses links, files of
 * other owners and files that are not regular. CSystemMutex takes exclusive locks. CSystemPresence
 * holds shared ones and detects holders by trying an exclusive lock through a second open of the
 * same file. Every wait polls every kRetryMs milliseconds against a stop event or a deadline.
 */
#include "radio/SystemLock.h"
#include "settings/PrivateFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcLock, "tarncps.cable.lock")

// How often a waiting lock tries again.
constexpr int kRetryMs = 10;

// Opens (creating) a lock file of our own; -1 with *problem saying why. The
// folder is the user's own, so a file that is a link or that someone else
// made got there by a way round it and is not used.
int OpenLockFile(const QString &path, QString *problem)
{
    // The problem is not cleared here: callers pass the same string SystemObjectPath already
    // filled with the folder's refusal.
    if (path.isEmpty())
        return -1; // the folder was refused; the problem says why
    problem->clear();
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW makes a symbolic link fail with ELOOP; O_NONBLOCK keeps the open from waiting on
    // a special file planted at the path; mode 0600 applies only when the file is created.
    const int file = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (file < 0) {
        *problem = errno == ELOOP
                       ? QStringLiteral("the lock file %1 is a symbolic link; remove it and start again").arg(path)
                       : QStringLiteral("the lock file %1 cannot be opened: %2").arg(path, qt_error_string(errno));
        qCWarning(lcLock).noquote() << *problem;
        return -1;
    }
    struct stat info;
    // fstat on the open descriptor checks the very file that was opened, whatever the path names
    // afterwards.
    if (::fstat(file, &info) != 0)
        *problem = QStringLiteral("the lock file %1 cannot be checked: %2").arg(path, qt_error_string(errno));
    else if (info.st_uid != ::geteuid())
        *problem = QStringLiteral("the lock file %1 belongs to user %2, not to you; it is not used. Remove it and "
                                  "start again.")
                       .arg(path)
                       .arg(info.st_uid);
    else if (!S_ISREG(info.st_mode))
        *problem = QStringLiteral("the lock file %1 is not a regular file; it is not used. Remove it and start "
                                  "again.")
                       .arg(path);
    if (!problem->isEmpty()) {
        qCWarning(lcLock).noquote() << *problem;
        ::close(file);
        return -1;
    }
    return file;
}

bool Flock(int file, int operation)
{
    int result;
    do {
        // A signal interrupting the call is retried; with LOCK_NB any other failure, such as a
        // lock held elsewhere, returns false at once.
        result = ::flock(file, operation);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool IsPlainName(const QString &name)
{
    // Refuses names that would reach outside the runtime folder when joined to it.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
           && name != QLatin1String("..");
}

} // namespace

QString SystemObjectFolder(const QString &scope, QString *error)
{
    if (!IsPlainName(scope)) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a name for the program's shared objects").arg(scope);
        return {};
    }
    const QString runtime = RuntimeFolder(error);
    if (runtime.isEmpty())
        return {};
    // For example, scope "tarncps-1000" gives "<runtime>/tarncps-1000", made private by
    // MakePrivateFolder.
    const QString folder = runtime + QLatin1Char('/') + scope;
    return MakePrivateFolder(folder, error) ? folder : QString();
}

QString SystemObjectPath(const QString &scope, const QString &name, QString *error)
{
    const QString folder = SystemObjectFolder(scope, error);
    // For example, name "cable" gives "<folder>/cable.lock".
    return folder.isEmpty() ? QString() : QStringLiteral("%1/%2.lock").arg(folder, name);
}

void RemoveSystemObjects(const QString &scope)
{
    if (!IsPlainName(scope))
        return;
    QString ignored;
    // When the runtime folder cannot be found, nothing is removed and the reason is dropped.
    const QString runtime = RuntimeFolder(&ignored);
    if (!runtime.isEmpty())
        QDir(runtime + QLatin1Char('/') + scope).removeRecursively();
}

void CStopEvent::Set()
{
    // Setting under the mutex means a waiter cannot miss the wakeAll between its check of m_set
    // and its wait.
    QMutexLocker lock(&m_mutex);
    m_set = true;
    m_changed.wakeAll();
}

void CStopEvent::Reset()
{
    QMutexLocker lock(&m_mutex);
    m_set = false;
}

bool CStopEvent::Wait(int ms)
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(ms);
    // The loop absorbs spurious wakeups; a negative ms makes QDeadlineTimer wait forever.
    while (!m_set) {
        if (!m_changed.wait(&m_mutex, deadline))
            break;
    }
    return m_set;
}

CSystemMutex::CSystemMutex(const QString &scope, const QString &name)
{
    // Both calls share m_problem, so a refused folder's reason survives the early return in
    // OpenLockFile.
    m_file = OpenLockFile(SystemObjectPath(scope, name, &m_problem), &m_problem);
}

CSystemMutex::~CSystemMutex()
{
    if (m_file >= 0)
        ::close(m_file); // drops the lock as well
}

// The atomic flag is taken first because flock on the object's own descriptor would succeed again;
// the flag is what keeps two threads of one object apart. Failing to get the file lock hands the
// flag back.
bool CSystemMutex::TryLock()
{
    bool expected = false;
    if (!m_held.compare_exchange_strong(expected, true))
        return false;
    // Without its file the mutex would exclude nobody in other copies.
    if (m_file < 0 || !Flock(m_file, LOCK_EX | LOCK_NB)) {
        m_held = false;
        return false;
    }
    return true;
}

bool CSystemMutex::Lock(CStopEvent &stop)
{
    // With a stop event that is never set, this waits indefinitely.
    while (!TryLock()) {
        if (stop.Wait(kRetryMs))
            return false;
    }
    return true;
}

bool CSystemMutex::LockFor(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // A timeout of 0 still makes one try.
    while (!TryLock()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kRetryMs);
    }
    return true;
}

void CSystemMutex::Unlock()
{
    if (!m_held)
        return;
    if (m_file >= 0)
        Flock(m_file, LOCK_UN);
    // The flag is cleared last, so no thread can take it back while the file lock is still held.
    m_held = false;
}

CSystemPresence::CSystemPresence(const QString &scope, const QString &name)
{
    m_path = SystemObjectPath(scope, name, &m_problem);
    m_file = OpenLockFile(m_path, &m_problem);
}

CSystemPresence::~CSystemPresence()
{
    if (m_file >= 0)
        ::close(m_file);
}

bool CSystemPresence::Claim(int timeoutMs)
{
    if (m_claimed)
        return true;
    if (m_file < 0)
        return false;
    // Shared holders never block each other; only a BeginSole elsewhere,
    // which lasts a moment, makes this wait.
    QDeadlineTimer deadline(timeoutMs);
    // Shared locks on other descriptions succeed together; only an exclusive lock from BeginSole
    // or WhileNobodyHolds fails this.
    while (!Flock(m_file, LOCK_SH | LOCK_NB)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kRetryMs);
    }
    m_claimed = true;
    return true;
}

void CSystemPresence::Release()
{
    if (!m_claimed)
        return;
    Flock(m_file, LOCK_UN);
    m_claimed = false;
}

bool CSystemPresence::AnyHolder() const
{
    // A lock file that cannot be opened counts as a holder.
    return !WhileNobodyHolds([] {});
}

bool CSystemPresence::WhileNobodyHolds(const std::function<void()> &work) const
{
    // A description of its own, so this object's claim counts as a holder.
    QString problem;
    const int file = OpenLockFile(m_path, &problem);
    if (file < 0)
        return false; // cannot tell: assume a holder rather than take over
    // This fails while any shared or exclusive lock on the file is held by any description, this
    // object's own claim included.
    const bool free = Flock(file, LOCK_EX | LOCK_NB);
    if (free)
        work();
    ::close(file); // drops the lock as well
    return free;
}

// Refused while this object holds a claim: flock on the same descriptor would convert its own
// shared lock rather than test for others.
bool CSystemPresence::BeginSole()
{
    if (m_file < 0 || m_claimed)
        return false;
    return Flock(m_file, LOCK_EX | LOCK_NB);
}

void CSystemPresence::EndSole(bool keepClaim)
{
    if (m_file < 0)
        return;
    // With keepClaim, Claim retakes it shared within its default one second, and that result is
    // not checked.
    Flock(m_file, LOCK_UN);
    if (keepClaim)
        Claim();
}
