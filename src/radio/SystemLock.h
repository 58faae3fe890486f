#pragma once
// System-wide named locks for the cable status, and the stop event of the
// cable threads.
//
// The named locks are flock(2) locks on small files in a folder per scope in
// the user's runtime folder (RuntimeFolder: $XDG_RUNTIME_DIR/tarncps, or a
// private folder of the user's own under the temporary folder), where no
// other user can make a name first. The kernel drops such a lock when its
// holder dies, however it dies, so a copy of the program that crashed never
// leaves the others waiting. A lock file that belongs to someone else, or
// that is not a regular file, is not used: the object is then unusable and
// says why (Problem), rather than locking nothing. Waits are loops of
// non-blocking tries that also watch a stop event or a time limit: none of
// them waits without a way out.

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>

// The folder of a scope's named objects, e.g. "tarncps-1000": a private
// folder of that name in the runtime folder. Empty, with *error saying why,
// when it is refused (or the scope is not a plain name).
QString SystemObjectFolder(const QString &scope, QString *error = nullptr);
// The lock file of a named object in a scope; empty when the folder is refused.
QString SystemObjectPath(const QString &scope, const QString &name, QString *error = nullptr);
// Removes a scope's folder with every object in it, for a scope whose copies
// have all ended (a test's own scope).
void RemoveSystemObjects(const QString &scope);

// A manual-reset event: once set, every wait returns at once until Reset.
class CStopEvent
{
public:
    void Set();
    void Reset();
    bool IsSet() const { return m_set.load(); }
    // Waits up to ms milliseconds; true when the event is (or becomes) set.
    bool Wait(int ms);

private:
    std::atomic<bool> m_set{false};
    QMutex m_mutex;
    QWaitCondition m_changed;
};

// A mutex shared by every process of the user under one name. Each object
// has its own lock-file description, so two objects of the same name exclude
// each other within a process as well; one object may be locked on one thread
// and unlocked on another.
class CSystemMutex
{
public:
    CSystemMutex(const QString &scope, const QString &name);
    ~CSystemMutex();
    CSystemMutex(const CSystemMutex &) = delete;
    CSystemMutex &operator=(const CSystemMutex &) = delete;

    // Why the mutex cannot be used (its file was refused); empty when it can.
    // An unusable mutex is never locked.
    QString Problem() const { return m_problem; }

    bool TryLock();
    // Tries until it holds the mutex (true) or the stop event is set (false).
    bool Lock(CStopEvent &stop);
    // Tries for at most timeoutMs milliseconds.
    bool LockFor(int timeoutMs);
    void Unlock();
    bool IsLocked() const { return m_held.load(); }

private:
    int m_file = -1;
    QString m_problem;
    std::atomic<bool> m_held{false};
};

// A claim that some live process holds, shared by any number of holders; it
// answers "is any holder of this claim still alive?" without keeping a list
// of process ids (which the system may hand out again).
class CSystemPresence
{
public:
    CSystemPresence(const QString &scope, const QString &name);
    ~CSystemPresence();
    CSystemPresence(const CSystemPresence &) = delete;
    CSystemPresence &operator=(const CSystemPresence &) = delete;

    // Why the claim cannot be used (its file was refused); empty when it can.
    QString Problem() const { return m_problem; }

    // Claims for this object; false when it could not within timeoutMs.
    bool Claim(int timeoutMs = 1000);
    void Release();
    bool IsClaimed() const { return m_claimed; }

    // Whether any object anywhere (this one included) holds the claim.
    bool AnyHolder() const;
    // Runs `work` while nobody holds the claim, holding it alone meanwhile
    // through a description of its own (so this object's own claim counts
    // as a holder); false, without running it, while anyone holds it.
    bool WhileNobodyHolds(const std::function<void()> &work) const;
    // When nobody holds the claim: holds it alone, so that no one can claim
    // it meanwhile, until EndSole(). False when someone holds it.
    bool BeginSole();
    // Ends BeginSole; with keepClaim the object goes on holding it shared.
    void EndSole(bool keepClaim);

private:
    QString m_path;
    int m_file = -1;
    QString m_problem;
    bool m_claimed = false;
};
