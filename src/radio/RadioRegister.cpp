/*
 * Keeps one row per radio read or write in a local SQLite file whose schema is raised step by step
 * from kMigrations, and can pass records on to a shared server. Open prepares a private file,
 * turns on write-ahead logging, runs Migrate and adds the register_outbox table. Add stores each
 * record under a fresh key and, with a server, queues that key in the same commit before calling
 * Send. List builds a filtered, newest-first query and runs it on the server once nothing is
 * waiting, otherwise on the local file. Csv turns records into spreadsheet-safe text.
 */
#include "radio/RadioRegister.h"
#include "radio/RegisterSql.h"
#include "settings/PrivateFiles.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Times are kept as UTC text that sorts as the times do.
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ");

// Each step brings the schema from the version before it to its own; a new
// column or index is a new step at the end, never a change to an old one.
const char *const kMigrations[] = {
    // 1: the records.
    "CREATE TABLE radio_records ("
    " id %ID%,"
    " record_key TEXT NOT NULL UNIQUE,"
    " recorded_at TEXT NOT NULL,"
    " serial TEXT NOT NULL,"
    " model TEXT NOT NULL,"
    " firmware TEXT NOT NULL,"
    " codeplug_version INTEGER NOT NULL,"
    " operation TEXT NOT NULL,"
    " profile_name TEXT NOT NULL,"
    " profile_hash TEXT NOT NULL,"
    " result TEXT NOT NULL,"
    " message TEXT NOT NULL,"
    " user_name TEXT NOT NULL,"
    " machine TEXT NOT NULL,"
    " backup_path TEXT NOT NULL)",
    // 2: a radio's history and the newest records found without a scan.
    "CREATE INDEX radio_records_serial ON radio_records (serial, recorded_at);"
    "CREATE INDEX radio_records_time ON radio_records (recorded_at)",
};
// Adding a migration step without raising kSchemaVersion, or the reverse, stops the build, because
// Migrate indexes kMigrations by the stored version.
static_assert(std::size(kMigrations) == CRadioRegister::kSchemaVersion);

// The one word the two databases spell differently: a key the database
// numbers by itself.
QString Statement(const char *text, bool server)
{
    // For the server each table gets "BIGSERIAL PRIMARY KEY"; for SQLite it gets "INTEGER PRIMARY
    // KEY", so both give the id column numbers the database picks.
    return QString::fromLatin1(text).replace(QStringLiteral("%ID%"),
                                             server ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                                    : QStringLiteral("INTEGER PRIMARY KEY"));
}

QString UserName()
{
    // Looks up the effective user's login entry; with no entry the name falls back to the numeric
    // uid as text.
    if (const passwd *entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(geteuid());
}

// Makes the file 0600 when it is missing; refuses a link or anything but a
// regular file of the user's own.
bool PreparePrivateFile(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // O_CREAT with O_EXCL succeeds only when the file is new, and O_NOFOLLOW refuses a link as the
    // last path part, so success means this call just made the file with mode 0600.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    struct stat status {};
    // The file already exists or could not be made: lstat examines a link itself, not its target,
    // so a link lands in the non-regular branch.
    if (::lstat(name.constData(), &status) != 0) {
        *error = QStringLiteral("%1 cannot be made: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *error = QStringLiteral("%1 is not a regular file (a link, a folder or a device); move it away.").arg(path);
        return false;
    }
    // A regular file owned by the current user is taken as it is, whatever its mode bits.
    if (status.st_uid != geteuid()) {
        *error = QStringLiteral("%1 belongs to another user; move it away.").arg(path);
        return false;
    }
    return true;
}

} // namespace

namespace RegisterSql {

QString Describe(const QSqlError &error)
{
    return error.text().trimmed();
}

QString TimeText(const QDateTime &time)
{
    // Converting to UTC first makes the literal Z true, and the fixed-width, zero-padded fields
    // make text order equal time order, which the range filters in List rely on.
    return time.toUTC().toString(kTimeFormat);
}

QString Columns()
{
    return QStringLiteral(
        "record_key, recorded_at, serial, model, firmware, codeplug_version, operation, profile_name, profile_hash,"
        " result, message, user_name, machine, backup_path");
}

// Binds the record's fields in the order of Columns().
void BindRecord(QSqlQuery &query, const QString &key, const RegisterRecord &record)
{
    // The 14 values match the 14 placeholders in Add, key first and then the record in the order
    // of Columns(); a change to one must be made in all three places.
    const QVariantList values{key,
                              TimeText(record.time),
                              record.serial,
                              record.model,
                              record.firmware,
                              record.codeplugVersion,
                              record.operation,
                              record.profileName,
                              record.profileHash,
                              record.result,
                              record.message,
                              record.user,
                              record.machine,
                              record.backupPath};
    // An empty text is stored as one, never as NULL.
    for (const QVariant &value : values)
        query.addBindValue(value.typeId() == QMetaType::QString && value.toString().isNull()
                               ? QVariant(QString::fromLatin1(""))
                               : value);
}

// The record of a row selected as "id, <Columns()>"; its key into *key.
RegisterRecord RecordOf(const QSqlQuery &query, QString *key)
{
    RegisterRecord record;
    // Column 0 is id and column 1 the key, so every field sits one place after its position in
    // Columns(). The time text is parsed in the stored format and marked as UTC.
    record.id = query.value(0).toLongLong();
    if (key)
        *key = query.value(1).toString();
    record.time = QDateTime::fromString(query.value(2).toString(), kTimeFormat);
    record.time.setTimeZone(QTimeZone::utc());
    record.serial = query.value(3).toString();
    record.model = query.value(4).toString();
    record.firmware = query.value(5).toString();
    record.codeplugVersion = query.value(6).toInt();
    record.operation = query.value(7).toString();
    record.profileName = query.value(8).toString();
    record.profileHash = query.value(9).toString();
    record.result = query.value(10).toString();
    record.message = query.value(11).toString();
    record.user = query.value(12).toString();
    record.machine = query.value(13).toString();
    record.backupPath = query.value(14).toString();
    return record;
}

} // namespace RegisterSql

using namespace RegisterSql;

RegisterRecord RegisterRecord::FromIdentity(const CRadioIdentity &radio, const QByteArray &serial)
{
    // Bytes outside printable ASCII 0x20-0x7E become '?', so odd header bytes never reach the
    // register as control characters.
    const auto printable = [](quint8 byte) { return byte >= 0x20 && byte < 0x7F ? QChar(char16_t(byte)) : QChar(u'?'); };
    RegisterRecord record;
    record.serial = QString::fromLatin1(serial);
    // The model is the characters followed by the digits as decimal characters, e.g. "ZUD" and
    // 5,1,6,1,0 give "ZUD51610"; a digit above 9 becomes '?'.
    for (quint8 character : radio.modelCharacters)
        record.model += printable(character);
    for (quint8 digit : radio.modelDigits)
        record.model += digit <= 9 ? QChar(u'0' + digit) : QChar(u'?');
    for (quint8 character : {radio.firmwarePhase, radio.firmwareVersion, radio.firmwareRevision})
        record.firmware += printable(character);
    record.codeplugVersion = radio.codeplugVersion;
    return record;
}

QString CRadioRegister::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarncps/register.sqlite");
}

QByteArray CRadioRegister::Hash(const QByteArray &bytes)
{
    // Hex of the 32-byte digest: 64 lowercase hexadecimal characters.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Each register gets a connection name from a fresh UUID, so two registers in one process never
// share a Qt connection. A given server URI is trimmed; without one, ConfiguredServer supplies it.
CRadioRegister::CRadioRegister(QString path, std::optional<QString> server)
    : m_path(path.isEmpty() ? DefaultPath() : std::move(path))
    , m_connection(QStringLiteral("tarncps-register-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_server(server ? server->trimmed() : ConfiguredServer())
    , m_serverConnection(m_connection + QStringLiteral("-server"))
{
}

CRadioRegister::~CRadioRegister()
{
    // Both connections are fetched with open=false so closing never reopens them, and then removed
    // from Qt's list of connections.
    for (const QString &connection : {m_connection, m_serverConnection})
        if (QSqlDatabase::contains(connection)) {
            QSqlDatabase::database(connection, false).close();
            QSqlDatabase::removeDatabase(connection);
        }
}

bool CRadioRegister::IsOpen() const
{
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

int CRadioRegister::SchemaVersion() const
{
    return IsOpen() ? m_version : 0;
}

bool CRadioRegister::Open(QString *error)
{
    if (IsOpen())
        return true;
    QString problem;
    // why refers either to the caller's string or to a local one, so the steps below can always
    // write the reason.
    QString &why = error ? *error : problem;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        why = QStringLiteral("Qt's SQLite driver is missing: install the package libqt6sql6-sqlite.");
        return false;
    }
    if (!MakePrivateFolder(QFileInfo(m_path).absolutePath(), &why) || !PreparePrivateFile(m_path, &why))
        return false;
    // A connection left by an earlier failed Open is reused rather than added a second time under
    // the same name.
    QSqlDatabase database = QSqlDatabase::contains(m_connection)
                                ? QSqlDatabase::database(m_connection, false)
                                : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(m_path);
    // Another bench program may be writing: wait for it rather than fail.
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!database.open()) {
        why = QStringLiteral("%1 cannot be opened: %2").arg(m_path, Describe(database.lastError()));
        return false;
    }
    QSqlQuery pragma(database);
    // Each record is one short commit; the write-ahead log keeps it short.
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // On failure the database is closed, so IsOpen stays false and the next call starts Open again
    // from scratch.
    if (!Migrate(m_connection, false, &m_version, &why)) {
        why = QStringLiteral("%1: %2").arg(m_path, why);
        database.close();
        return false;
    }
    // The records waiting for the server: the local file's own, not part of
    // the schema the server shares.
    if (!pragma.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS register_outbox (record_key TEXT PRIMARY KEY)"))) {
        why = QStringLiteral("%1: %2").arg(m_path, Describe(pragma.lastError()));
        database.close();
        return false;
    }
    return true;
}

bool CRadioRegister::Migrate(const QString &connection, bool server, int *version, QString *error)
{
    QSqlDatabase database = QSqlDatabase::database(connection, false);
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS register_schema (version INTEGER NOT NULL)"))) {
        *error = Describe(query.lastError());
        return false;
    }
    // Each pass applies one step in its own transaction and reads the version again. A file at 0
    // runs step 1 and records 1, then runs step 2 and records 2; the third pass sees 2, commits
    // and returns.
    for (;;) {
        // Each step and its version number commit together or not at all;
        // on the server, one bench at a time brings the schema up to date.
        database.transaction();
        // The table lock is held until commit, so a second bench waits, then reads the version
        // already raised and runs nothing.
        bool ok = !server ||
                  query.exec(QStringLiteral("LOCK TABLE register_schema IN SHARE ROW EXCLUSIVE MODE"));
        ok = ok && query.exec(QStringLiteral("SELECT version FROM register_schema"));
        if (!ok) {
            *error = Describe(query.lastError());
            database.rollback();
            return false;
        }
        // An empty register_schema table means version 0, a fresh file.
        const int current = query.next() ? query.value(0).toInt() : 0;
        query.finish();
        if (current > kSchemaVersion) {
            database.rollback();
            *error = QStringLiteral("the register was made by a newer version of the program (schema %1; this one "
                                    "knows up to %2). Update the program.")
                         .arg(current)
                         .arg(kSchemaVersion);
            return false;
        }
        if (current == kSchemaVersion) {
            database.commit();
            *version = current;
            return true;
        }
        // exec runs one statement, so a step is split at ';' and blank pieces are skipped; a ';'
        // inside a string literal in a step would split it wrongly.
        for (const QString &statement : Statement(kMigrations[current], server).split(QLatin1Char(';'))) {
            if (!statement.trimmed().isEmpty() && !query.exec(statement)) {
                ok = false;
                break;
            }
        }
        if (ok)
            ok = query.exec(current == 0 ? QStringLiteral("INSERT INTO register_schema (version) VALUES (1)")
                                         : QStringLiteral("UPDATE register_schema SET version = %1").arg(current + 1));
        if (!ok || !database.commit()) {
            *error = QStringLiteral("the schema could not be brought to version %1: %2")
                         .arg(current + 1)
                         .arg(Describe(query.lastError()));
            database.rollback();
            return false;
        }
    }
}

bool CRadioRegister::Add(RegisterRecord &record, QString *error)
{
    QString problem;
    QString &why = error ? *error : problem;
    if (!Open(&why))
        return false;
    if (!record.time.isValid())
        record.time = QDateTime::currentDateTimeUtc();
    if (record.user.isEmpty())
        record.user = UserName();
    if (record.machine.isEmpty())
        record.machine = QSysInfo::machineHostName();
    // The key is made here, not by the database, so the same record sent to the server twice keeps
    // one identity.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    // With a server, the record and its place in the queue are one commit.
    const bool queued = !m_server.isEmpty();
    // Without a server the single insert commits by itself; with one, the record and its outbox
    // entry must succeed or fail together.
    if (queued)
        database.transaction();
    QSqlQuery query(database);
    query.prepare(QStringLiteral("INSERT INTO radio_records (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(Columns()));
    BindRecord(query, key, record);
    bool ok = query.exec();
    // id comes from the local file's own numbering, not from the server.
    record.id = query.lastInsertId().toLongLong();
    if (ok && queued) {
        query.prepare(QStringLiteral("INSERT INTO register_outbox (record_key) VALUES (?)"));
        query.addBindValue(key);
        ok = query.exec() && database.commit();
    }
    if (!ok) {
        why = QStringLiteral("%1: the record could not be added: %2").arg(m_path, Describe(query.lastError()));
        if (queued)
            database.rollback();
        return false;
    }
    // Sending happens after the local commit and does not change the result: the record is kept
    // locally whether or not the server takes it now.
    if (queued && OpenServer(false))
        Send();
    return true;
}

std::vector<RegisterRecord> CRadioRegister::List(const RegisterFilter &filter, QString *error)
{
    QString problem;
    QString &why = error ? *error : problem;
    std::vector<RegisterRecord> records;
    if (!Open(&why))
        return records;
    QStringList conditions;
    QVariantList values;
    // Each condition pushes its values in the order of its '?' marks, because binding is by
    // position.
    if (!filter.serial.isEmpty()) {
        conditions << QStringLiteral("serial = ?");
        values << filter.serial;
    }
    if (!filter.model.isEmpty()) {
        // A prefix, compared as text so that % and _ in it mean themselves.
        conditions << QStringLiteral("substr(model, 1, ?) = ?");
        values << filter.model.size() << filter.model;
    }
    // since is inclusive and until exclusive, compared as UTC text in the stored format.
    if (filter.since.isValid()) {
        conditions << QStringLiteral("recorded_at >= ?");
        values << TimeText(filter.since);
    }
    if (filter.until.isValid()) {
        conditions << QStringLiteral("recorded_at < ?");
        values << TimeText(filter.until);
    }
    if (!filter.result.isEmpty()) {
        conditions << QStringLiteral("result = ?");
        values << filter.result;
    }
    QString sql = QStringLiteral("SELECT id, %1 FROM radio_records").arg(Columns());
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // id breaks ties between records with the same time, so the order stays the same between
    // calls.
    sql += QStringLiteral(" ORDER BY recorded_at DESC, id DESC");
    // limit is written into the text only when positive; 0 or less returns every match.
    if (filter.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(filter.limit);
    // The server's records once what waits here has gone to it; this
    // bench's own while the server cannot be reached.
    const auto select = [&](const QString &connection, QString *failure) {
        // The list is cleared first so rows from a server read that failed partway are not mixed
        // with the local fallback.
        records.clear();
        QSqlQuery query(QSqlDatabase::database(connection, false));
        query.setForwardOnly(true);
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            *failure = Describe(query.lastError());
            return false;
        }
        while (query.next())
            records.push_back(RecordOf(query));
        return true;
    };
    // The server is read only after Send reports that nothing is waiting, so this bench's unsent
    // records are never left out of a server listing.
    if (!m_server.isEmpty() && OpenServer(false) && Send()) {
        QString failure;
        if (select(m_serverConnection, &failure))
            return records;
        // A failed server read is recorded as the server problem, and the local file is then read
        // instead.
        ServerFailed(QStringLiteral("the records could not be read from the server: %1").arg(failure));
    }
    QString failure;
    if (!select(m_connection, &failure))
        why = QStringLiteral("%1: the records could not be read: %2").arg(m_path, failure);
    return records;
}

QByteArray CRadioRegister::Csv(const std::vector<RegisterRecord> &records)
{
    const auto field = [](QString text) {
        // A leading =, +, -, @, tab or CR would make a spreadsheet treat the field as a formula;
        // e.g. "-3 dB" is written as "'-3 dB".
        if (!text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front()))
            text.prepend(QLatin1Char('\''));
        // Quoting comes after the apostrophe, and inner quotes are doubled: a"b becomes "a""b".
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
            text.contains(QLatin1Char('\r')))
            text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        return text;
    };
    QByteArray csv = "time,serial,model,firmware,codeplug version,operation,profile,profile hash,result,message,user,"
                     "machine,backup\r\n";
    for (const RegisterRecord &record : records) {
        // Neither the id nor the record key is exported; the time is written as ISO text in UTC.
        const QStringList fields{record.time.toUTC().toString(Qt::ISODate),
                                 record.serial,
                                 record.model,
                                 record.firmware,
                                 QString::number(record.codeplugVersion),
                                 record.operation,
                                 record.profileName,
                                 record.profileHash,
                                 record.result,
                                 record.message,
                                 record.user,
                                 record.machine,
                                 record.backupPath};
        QStringList quoted;
        for (const QString &text : fields)
            quoted << field(text);
        // Lines end in CRLF as CSV readers expect, and the text is UTF-8.
        csv += quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return csv;
}
