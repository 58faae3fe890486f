#pragma once
// A second, unprivileged user on the machine, for the tests of what another
// user of a shared machine can and cannot do to ours. Tests run as root make
// one for the life of the object (useradd, and userdel afterwards); under any
// other user there is none, and the test skips with the reason.
//
// Run executes a function in a child process as that user. The child comes
// from fork() in a process that may have threads, so the function keeps to
// plain system calls (open, read, socket, inotify ...): no allocation, no Qt.
// Header-only.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QThread>

#include <cerrno>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class OtherUser
{
public:
    OtherUser()
    {
        if (::geteuid() != 0) {
            m_skipReason = "needs a second user: run the tests as root (as CI does) to make one";
            return;
        }
        m_name = QStringLiteral("tarncps-t%1").arg(QCoreApplication::applicationPid());
        // useradd waits for nobody: another test making its user at the same
        // moment holds the password file's lock, so it tries again.
        for (int attempt = 0; attempt < 50 && !Lookup(); ++attempt) {
            QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                                          QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                                                          m_name});
            if (!Lookup())
                QThread::msleep(100);
        }
        if (!Lookup()) {
            m_skipReason = "useradd could not make a second user";
            m_name.clear();
        }
    }

    ~OtherUser()
    {
        if (m_name.isEmpty())
            return;
        for (int attempt = 0; attempt < 50; ++attempt) {
            QProcess::execute(QStringLiteral("userdel"), {m_name});
            if (::getpwnam(m_name.toLocal8Bit().constData()) == nullptr)
                break;
            QThread::msleep(100);
        }
    }

    OtherUser(const OtherUser &) = delete;
    OtherUser &operator=(const OtherUser &) = delete;

    bool Available() const { return !m_name.isEmpty(); }
    const char *SkipReason() const { return m_skipReason; }
    uid_t Uid() const { return m_uid; }
    gid_t Gid() const { return m_gid; }

    // Starts `work` in a child process running as this user; its process id
    // (-1 when it could not start). Wait() gives its exit status.
    pid_t Start(const std::function<int()> &work) const
    {
        const pid_t child = ::fork();
        if (child != 0)
            return child;
        if (::setgroups(0, nullptr) != 0 || ::setgid(m_gid) != 0 || ::setuid(m_uid) != 0)
            ::_exit(126);
        ::_exit(work());
    }
    static int Wait(pid_t child)
    {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Run(const std::function<int()> &work) const { return Wait(Start(work)); }

private:
    bool Lookup()
    {
        const passwd *entry = ::getpwnam(m_name.toLocal8Bit().constData());
        if (!entry)
            return false;
        m_uid = entry->pw_uid;
        m_gid = entry->pw_gid;
        return true;
    }

    QString m_name;
    const char *m_skipReason = "";
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};
