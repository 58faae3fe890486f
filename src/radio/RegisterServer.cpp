// The register on a PostgreSQL server: the URI read from the configuration,
// the connection (QPSQL, given up soon when the server does not answer), and
// the records waiting in the local file sent to it.

#include "radio/RadioRegister.h"
#include "radio/RegisterSql.h"
#include "settings/ConfigStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

using namespace RegisterSql;

namespace {

// What QPSQL is told of a connection URI as libpq reads it:
// postgresql://[user[:password]@][host][:port][/database][?key=value&...],
// where host may also come as ?host=/folder (the server's socket).
struct ServerSettings
{
    // Host name, address or socket folder; stays empty when the URI gives none.
    QString host;
    // Stays -1 when the URI names no port; ParseServer refuses 0 and anything above 65535.
    int port = -1;
    QString database;
    QString user;
    QString password;
    // Extra libpq parameters as "key=value", kept only for query keys other than host, port,
    // dbname, user and password that begin with a letter.
    QStringList options;
};

std::optional<ServerSettings> ParseServer(const QString &uri, QString *error)
{
    const auto decoded = [](QStringView text) { return QUrl::fromPercentEncoding(text.toUtf8()); };
    ServerSettings settings;
    qsizetype at = -1;
    // The two prefixes cannot both match, so at ends as the length of the one that did, or -1.
    for (const QString &scheme : {QStringLiteral("postgresql://"), QStringLiteral("postgres://")})
        if (uri.startsWith(scheme))
            at = scheme.size();
    if (at < 0) {
        *error = QStringLiteral("the register's server is not a PostgreSQL connection URI "
                                "(postgresql://user@host/database)");
        return std::nullopt;
    }
    QStringView rest = QStringView(uri).mid(at);
    const qsizetype question = rest.indexOf(u'?');
    const QStringView parameters = question < 0 ? QStringView() : rest.mid(question + 1);
    rest = question < 0 ? rest : rest.left(question);
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0)
        settings.database = decoded(rest.mid(slash + 1));
    QStringView authority = slash < 0 ? rest : rest.left(slash);
    // The last '@' is used, so an unencoded '@' inside the user information still leaves the host
    // after the final one.
    if (const qsizetype atSign = authority.lastIndexOf(u'@'); atSign >= 0) {
        const QStringView userInfo = authority.left(atSign);
        // The first colon divides user from password, so the password may itself contain ':'.
        const qsizetype colon = userInfo.indexOf(u':');
        settings.user = decoded(colon < 0 ? userInfo : userInfo.left(colon));
        if (colon >= 0)
            settings.password = decoded(userInfo.mid(colon + 1));
        authority = authority.mid(atSign + 1);
    }
    // host, host:port, [address]:port
    const qsizetype bracket = authority.startsWith(u'[') ? authority.indexOf(u']') : -1;
    // For "[::1]:5432" the search starts at the ']' (index 4) and finds the colon at 5, so the
    // address's own colons are skipped; a plain host is searched from 0.
    const qsizetype colon = authority.indexOf(u':', bracket < 0 ? 0 : bracket);
    settings.host = decoded(colon < 0 ? authority : authority.left(colon));
    if (bracket >= 0)
        settings.host = settings.host.mid(1, settings.host.indexOf(u']') - 1);
    // Stays true when no port is given, so the default of -1 passes the check below.
    bool portOk = true;
    if (colon >= 0)
        settings.port = authority.mid(colon + 1).toInt(&portOk);
    for (QStringView pair : parameters.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = decoded(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decoded(pair.mid(equals + 1));
        if (key == QLatin1String("host"))
            settings.host = value;
        else if (key == QLatin1String("port"))
            settings.port = value.toInt(&portOk);
        else if (key == QLatin1String("dbname"))
            settings.database = value;
        else if (key == QLatin1String("user"))
            settings.user = value;
        else if (key == QLatin1String("password"))
            settings.password = value;
        else if (!key.isEmpty() && key.front().isLetter())
            settings.options << QStringLiteral("%1=%2").arg(key, value);
    }
    // Only the last port read sets portOk, whether it came from the body or from ?port=.
    if (!portOk || settings.port == 0 || settings.port > 65535) {
        *error = QStringLiteral("the register's server names no valid port");
        return std::nullopt;
    }
    // QPSQL hands the options to libpq separated by spaces; a value with a
    // space, a quote or a semicolon in it cannot pass unharmed.
    for (const QString &option : std::as_const(settings.options))
        if (option.contains(QLatin1Char(' ')) || option.contains(QLatin1Char('\'')) || option.contains(QLatin1Char(';'))) {
            *error = QStringLiteral("the register's server URI has a parameter this program cannot pass on: %1")
                         .arg(option.section(QLatin1Char('='), 0, 0));
            return std::nullopt;
        }
    return settings;
}

// The URI as it may be shown: without its password.
QString Shown(const QString &uri)
{
    const qsizetype start = uri.indexOf(QLatin1String("://"));
    const qsizetype atSign = uri.indexOf(QLatin1Char('@'));
    const qsizetype colon = start < 0 ? -1 : uri.indexOf(QLatin1Char(':'), start + 3);
    if (start < 0 || atSign < 0 || colon < 0 || colon > atSign)
        return uri;
    return uri.left(colon) + QStringLiteral(":***") + uri.mid(atSign);
}

} // namespace

QString CRadioRegister::ConfiguredServer()
{
    // The environment variable wins over both configuration levels, and the user level wins over
    // the machine level; a blank value after trimming falls through to the next source.
    const QString fromEnvironment = qEnvironmentVariable("TARNCPS_REGISTER").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    for (const ConfigStore::Level level : {ConfigStore::Level::User, ConfigStore::Level::Machine}) {
        const QString configured = ConfigStore::ReadString(level, QStringLiteral("Register")).trimmed();
        if (!configured.isEmpty())
            return configured;
    }
    return {};
}


// Answers true at once while the named connection is open. Otherwise, unless retryNow is set, it
// waits out m_retryMs after the last failure. It then checks the driver, parses, configures,
// opens, quiets notices and migrates. Every failure goes through ServerFailed, which closes the
// connection, records the problem and restarts the pause; success clears both.
bool CRadioRegister::OpenServer(bool retryNow)
{
    if (m_server.isEmpty())
        return false;
    if (QSqlDatabase::contains(m_serverConnection) && QSqlDatabase::database(m_serverConnection, false).isOpen())
        return true;
    if (!retryNow && m_lastFailure.isValid() && !m_lastFailure.hasExpired(m_retryMs))
        return false;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        ServerFailed(QStringLiteral("Qt's PostgreSQL driver is missing: install the package libqt6sql6-psql."));
        return false;
    }
    QString why;
    const std::optional<ServerSettings> settings = ParseServer(m_server, &why);
    if (!settings) {
        ServerFailed(why);
        return false;
    }
    // The named connection is reused once it has been added, so repeated attempts do not add it a
    // second time.
    QSqlDatabase database = QSqlDatabase::contains(m_serverConnection)
                                ? QSqlDatabase::database(m_serverConnection, false)
                                : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_serverConnection);
    database.setHostName(settings->host);
    database.setPort(settings->port);
    database.setDatabaseName(settings->database);
    database.setUserName(settings->user);
    database.setPassword(settings->password);
    // A server that does not answer is given up soon: the transfer waits for it.
    database.setConnectOptions(
        (settings->options + QStringList{QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds)})
            .join(QLatin1Char(';')));
    if (!database.open()) {
        ServerFailed(QStringLiteral("the register's server %1 cannot be reached: %2")
                         .arg(Shown(m_server), Describe(database.lastError())));
        return false;
    }
    // The server's notices ("already exists, skipping") are not for the bench.
    QSqlQuery(database).exec(QStringLiteral("SET client_min_messages = warning"));
    // An open server whose schema cannot be migrated counts as failed, and ServerFailed closes it
    // again.
    if (!Migrate(m_serverConnection, true, &m_serverVersion, &why)) {
        ServerFailed(QStringLiteral("the register's server %1: %2").arg(Shown(m_server), why));
        return false;
    }
    m_serverProblem.clear();
    m_lastFailure.invalidate();
    return true;
}

void CRadioRegister::ServerFailed(const QString &problem)
{
    // Closed, so that the next attempt connects afresh (a server started
    // again does not know the old connection).
    if (QSqlDatabase::contains(m_serverConnection))
        QSqlDatabase::database(m_serverConnection, false).close();
    // With the version zeroed, the next successful open migrates again before anything is sent.
    m_serverVersion = 0;
    m_serverProblem = problem;
    // OpenServer measures its pause between attempts from this timer.
    m_lastFailure.start();
    qWarning("The radio register: %s (the records wait in %s)", qPrintable(problem), qPrintable(m_path));
}

// Reads every local record whose key is in register_outbox, in id order, into memory before it
// touches the server. It inserts them all in one server transaction, so a failed insert rolls back
// every one and leaves the outbox untouched. Only after the commit are the keys deleted locally; a
// stop in between means a resend, which ON CONFLICT absorbs. The server connection must already be
// open, as SendWaiting ensures with OpenServer.
bool CRadioRegister::Send()
{
    QSqlDatabase local = QSqlDatabase::database(m_connection, false);
    QSqlQuery waiting(local);
    waiting.setForwardOnly(true);
    // Both tables have record_key, so each column is qualified: "record_key, serial" becomes
    // "r.id, r.record_key, r.serial". This matches the "id, <Columns()>" row that RecordOf reads.
    const QString columns = QStringLiteral("r.id, r.") + Columns().replace(QStringLiteral(", "), QStringLiteral(", r."));
    if (!waiting.exec(QStringLiteral("SELECT %1 FROM radio_records r JOIN register_outbox o ON o.record_key = "
                                     "r.record_key ORDER BY r.id")
                          .arg(columns))) {
        // A local read failure records the problem without ServerFailed, so the server connection
        // and its retry timer are left as they are.
        m_serverProblem = QStringLiteral("%1: the waiting records could not be read: %2")
                              .arg(m_path, Describe(waiting.lastError()));
        return false;
    }
    std::vector<std::pair<QString, RegisterRecord>> records;
    while (waiting.next()) {
        QString key;
        RegisterRecord record = RecordOf(waiting, &key);
        records.emplace_back(key, std::move(record));
    }
    // Releases the active select on the local connection before the delete transaction later uses
    // the same connection.
    waiting.finish();
    // Nothing waiting counts as success without any server round trip.
    if (records.empty())
        return true;
    QSqlDatabase server = QSqlDatabase::database(m_serverConnection, false);
    if (!server.transaction()) {
        ServerFailed(QStringLiteral("the register's server %1 did not take the records: %2")
                         .arg(Shown(m_server), Describe(server.lastError())));
        return false;
    }
    QSqlQuery insert(server);
    // A record the server already holds (sent before, its answer lost) is
    // stored once: the key decides.
    insert.prepare(QStringLiteral("INSERT INTO radio_records (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                                  " ON CONFLICT (record_key) DO NOTHING")
                       .arg(Columns()));
    for (const auto &[key, record] : records) {
        BindRecord(insert, key, record);
        if (!insert.exec()) {
            // The error is taken before the rollback.
            const QString failure = Describe(insert.lastError());
            server.rollback();
            ServerFailed(QStringLiteral("the register's server %1 did not take the records: %2")
                             .arg(Shown(m_server), failure));
            return false;
        }
    }
    if (!server.commit()) {
        ServerFailed(QStringLiteral("the register's server %1 did not take the records: %2")
                         .arg(Shown(m_server), Describe(server.lastError())));
        return false;
    }
    // Off the queue only once the server has them.
    local.transaction();
    QSqlQuery sent(local);
    sent.prepare(QStringLiteral("DELETE FROM register_outbox WHERE record_key = ?"));
    // Only the keys read above are deleted, so records queued while the send was running stay in
    // the outbox.
    for (const auto &entry : records) {
        sent.addBindValue(entry.first);
        sent.exec();
    }
    local.commit();
    return true;
}

// Opens the local register first. Without a server, success means nothing is waiting. Otherwise it
// forces a connection attempt, ignoring the retry pause. error may be null; why then points at a
// local string, so failures need no null checks.
bool CRadioRegister::SendWaiting(QString *error)
{
    QString problem;
    QString &why = error ? *error : problem;
    if (!Open(&why))
        return false;
    if (m_server.isEmpty())
        return Waiting() == 0;
    const bool sent = OpenServer(true) && Send();
    if (!sent)
        why = m_serverProblem;
    return sent;
}

// Gives 0 both for an empty outbox and when the local register cannot be opened or counted.
int CRadioRegister::Waiting()
{
    if (!Open())
        return 0;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    return query.exec(QStringLiteral("SELECT count(*) FROM register_outbox")) && query.next() ? query.value(0).toInt()
                                                                                                : 0;
}
