#include "app/SecondStart.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRegularExpression>

#include <unistd.h>

namespace {

constexpr char kAcknowledge[] = "ok\n";

} // namespace

QString CSecondStart::ServerName()
{
    return QStringLiteral("tarncps-%1").arg(::getuid());
}

QString CSecondStart::OpenCommand(const QString &path)
{
    return QStringLiteral("[open(\"%1\")]").arg(path);
}

QString CSecondStart::PathOfOpenCommand(const QString &command)
{
    static const QRegularExpression open(QStringLiteral("^\\s*\\[open\\(\"(.*)\"\\)\\]\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = open.match(command);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool CSecondStart::HandToRunningCopy(const QString &command, int timeoutMs, const QString &serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(command.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    return socket.readLine() == kAcknowledge;
}

CSecondStart::CSecondStart(std::function<void(const QString &)> open, std::function<bool()> canOpen,
                           const QString &serverName, QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
    , m_open(std::move(open))
    , m_canOpen(std::move(canOpen))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName)) {
        // A socket left behind by a copy that crashed is in the way of a new
        // one; a copy that answers is alive and keeps it.
        QLocalSocket probe;
        probe.connectToServer(serverName);
        if (!probe.waitForConnected(500)) {
            QLocalServer::removeServer(serverName);
            m_server->listen(serverName);
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &CSecondStart::OnConnection);
}

CSecondStart::~CSecondStart() = default;

bool CSecondStart::IsListening() const
{
    return m_server->isListening();
}

void CSecondStart::OnConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A command longer than any open command is dropped unanswered.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() >= kMaxCommandLength * 4)
                    socket->disconnectFromServer();
                return;
            }
            const QString command = QString::fromUtf8(socket->readLine()).chopped(1);
            if (command.size() >= kMaxCommandLength) {
                socket->disconnectFromServer();
                return;
            }
            socket->write(kAcknowledge);
            socket->flush();
            const QString path = PathOfOpenCommand(command);
            // With a modal dialog open the command is acknowledged, not carried out.
            // The file is opened once this slot has returned: opening may show a
            // message box, whose event loop can see the socket disconnect and
            // delete it while its slot still runs.
            if (!path.isEmpty() && m_canOpen())
                QMetaObject::invokeMethod(this, [this, path] { m_open(path); }, Qt::QueuedConnection);
        });
    }
}
