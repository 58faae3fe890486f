#pragma once
// A second start of the program hands its file to the copy already running
// and ends. The running copy listens on a local socket in the user's runtime
// folder, where no other user can make one first; the socket's name is that
// of the session (the display) and of the configuration, so a start goes to
// the copy on the same screen with the same settings and to no other. The
// second start sends an open command ("[open("PATH")]") and waits for the
// acknowledgement. A command of 520 characters or more is dropped without an
// answer; any other is acknowledged at once and carried out when no modal
// dialog is open in the running copy (else it is acknowledged and ignored).

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

class CSecondStart : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxCommandLength = 520;

    // The name of the socket of this session and configuration:
    // "second-start-<digest of the display and the user configuration file>".
    static QString ServerName();
    // The socket's path for a name (a name is kept in the runtime folder);
    // empty when the runtime folder is refused (*error says why): nothing
    // is then handed over or listened for.
    static QString SocketPath(const QString &serverName, QString *error = nullptr);
    // The open command for a path.
    static QString OpenCommand(const QString &path);
    // The path of an open command; empty for anything else.
    static QString PathOfOpenCommand(const QString &command);

    // Sends the command to a running copy: true when one took it (and
    // acknowledged it) within the time-out.
    static bool HandToRunningCopy(const QString &command, int timeoutMs = 3000,
                                  const QString &serverName = ServerName());

    // Listens for second starts; `open` is called for each accepted command's
    // path while `canOpen` says the main window takes commands. Another copy
    // listening already keeps the name (this one then does not listen); a
    // name left behind by a copy that died is taken over.
    CSecondStart(std::function<void(const QString &path)> open, std::function<bool()> canOpen,
                 const QString &serverName = ServerName(), QObject *parent = nullptr);
    ~CSecondStart() override;
    bool IsListening() const;

private:
    void OnConnection();

    QLocalServer *m_server;
    std::function<void(const QString &)> m_open;
    std::function<bool()> m_canOpen;
};
