#pragma once
// A PostgreSQL server of a test's own: Debian's server programs
// (/usr/lib/postgresql/*/bin) make a cluster in a temporary folder and run
// it there, reached only through a Unix socket in that folder, on a port
// no one else uses. PostgreSQL refuses to run as root: run as root, the
// folder is handed to the user `nobody` and the programs run as that user
// (runuser). The server is stopped and the folder removed when the object goes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

// The newest PostgreSQL server programs Debian installed; empty when none.
inline QString ServerPrograms()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : versions) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

// A port no one listens on now (it names the server's socket file).
inline int FreePort()
{
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (socketFd >= 0 && ::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(socketFd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (socketFd >= 0)
        ::close(socketFd);
    return port;
}

class PostgresServer
{
public:
    explicit PostgresServer(QString programs)
        : m_programs(std::move(programs))
        , m_port(FreePort())
    {
    }
    ~PostgresServer()
    {
        if (m_running)
            Stop();
    }

    bool Make(QString *error)
    {
        if (!m_folder.isValid() || m_port == 0) {
            *error = QStringLiteral("no temporary folder or no free port");
            return false;
        }
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            if (!nobody || ::chown(QFile::encodeName(m_folder.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
                *error = QStringLiteral("the folder cannot be handed to the user nobody");
                return false;
            }
        }
        return Run(QStringLiteral("initdb"),
                   {QStringLiteral("-D"), DataFolder(), QStringLiteral("-U"), QStringLiteral("tarn"),
                    QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                    QStringLiteral("--no-locale"), QStringLiteral("--no-sync")},
                   error);
    }
    bool Start(QString *error)
    {
        m_running = Run(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), DataFolder(), QStringLiteral("-l"), m_folder.filePath(QStringLiteral("server.log")),
                         QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                         QStringLiteral("-k '%1' -p %2 -c listen_addresses='' -c fsync=off").arg(m_folder.path()).arg(m_port),
                         QStringLiteral("start")},
                        error);
        return m_running;
    }
    bool Stop(QString *error = nullptr)
    {
        QString problem;
        m_running = !Run(QStringLiteral("pg_ctl"),
                         {QStringLiteral("-D"), DataFolder(), QStringLiteral("-m"), QStringLiteral("fast"),
                          QStringLiteral("-w"), QStringLiteral("stop")},
                         error ? error : &problem);
        return !m_running;
    }

    // postgresql://tarn@/postgres?host=<folder>&port=<port>, the folder percent-encoded.
    QString Uri() const
    {
        // One arg() call: the encoded folder's own %2F must stay as it is.
        return QStringLiteral("postgresql://tarn@/postgres?host=%1&port=%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_folder.path())), QString::number(m_port));
    }
    QString Folder() const { return m_folder.path(); }
    int Port() const { return m_port; }

private:
    QString DataFolder() const { return m_folder.filePath(QStringLiteral("data")); }

    bool Run(const QString &program, const QStringList &arguments, QString *error)
    {
        QProcess process;
        process.setWorkingDirectory(m_folder.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString path = m_programs + QLatin1Char('/') + program;
        if (::geteuid() == 0)
            process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                                                  QStringLiteral("--"), path} + arguments);
        else
            process.start(path, arguments);
        const bool ok = process.waitForFinished(90000) && process.exitStatus() == QProcess::NormalExit &&
                        process.exitCode() == 0;
        if (!ok)
            *error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()));
        return ok;
    }

    QString m_programs;
    QTemporaryDir m_folder;
    int m_port = 0;
    bool m_running = false;
};
