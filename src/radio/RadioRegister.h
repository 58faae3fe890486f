#pragma once
// The radio register: one record for every read and write of a radio (a
// backup written back and a fleet write included), so that a shop can tell
// what each customer radio holds and when it was programmed. Kept in an
// SQLite file in the user's data folder (0600 in a 0700 folder), made on
// first use; the file carries its schema version, and an older file is
// brought up to date when it is opened.
//
// A shop with several benches keeps one register on a PostgreSQL server:
// the same schema, brought up to date the same way. Each record is then
// written into the local file first, marked as waiting, and sent; a record
// the server could not take (the server down, the network gone) waits in
// the file and goes with the next record or listing once the server answers
// again. Every record carries a key of its own, so that one sent twice (the
// answer lost after the server stored it) is stored once.
//
// The register belongs to the thread that opened it.

#include "codeplug/RadioIdentity.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <QElapsedTimer>

#include <optional>
#include <vector>

struct RegisterRecord
{
    qint64 id = 0;     // given by the register
    QDateTime time;    // UTC; now when empty
    QString serial;
    QString model;     // "ZUD51610": the model characters and digits
    QString firmware;  // three characters
    int codeplugVersion = 0;
    QString operation; // "read", "write", "restore", "fleet write"
    QString profileName;
    // SHA-256 (hexadecimal) of the profile written, or of the image read.
    QString profileHash;
    QString result;    // "succeeded", "refused", "failed", "cable busy", "stopped"
    QString message;
    QString user;      // the user's login name; filled in when empty
    QString machine;   // the machine's name; filled in when empty
    QString backupPath; // the backup taken with it, if any

    // serial, model, firmware and codeplug version from the radio.
    static RegisterRecord FromIdentity(const CRadioIdentity &radio, const QByteArray &serial);
};

struct RegisterFilter
{
    QString serial;  // exactly this serial number
    QString model;   // models starting with this
    QDateTime since; // at or after (UTC compared)
    QDateTime until; // before
    QString result;  // exactly this result name
    int limit = 0;   // at most this many, newest first; 0: all
};

class CRadioRegister
{
public:
    static constexpr int kSchemaVersion = 2;
    // After the server could not be reached, it is tried again no sooner
    // than this, so that a bench without its server does not wait for the
    // connection's time-out with every record.
    static constexpr int kRetryMs = 15000;
    static constexpr int kConnectTimeoutSeconds = 3;

    // <data folder>/tarncps/register.sqlite
    static QString DefaultPath();
    // The register's server: a PostgreSQL connection URI as libpq reads it
    // (postgresql://user@host/db, or postgresql://user@/db?host=/run/postgresql
    // for a local socket), from the environment variable TARNCPS_REGISTER,
    // else `Register` at the user level, else at the machine level; empty
    // when none is configured.
    static QString ConfiguredServer();
    // SHA-256 of the bytes, in hexadecimal.
    static QByteArray Hash(const QByteArray &bytes);

    // `path`: the local file (the default one when empty). `server`: the
    // PostgreSQL URI (empty: none); the configured one when not given.
    explicit CRadioRegister(QString path = QString(), std::optional<QString> server = std::nullopt);
    ~CRadioRegister();
    CRadioRegister(const CRadioRegister &) = delete;
    CRadioRegister &operator=(const CRadioRegister &) = delete;

    QString Path() const { return m_path; }

    // Opens the file, making it (and its folder) when missing and bringing
    // its schema up to date. False with *error saying why: the file cannot
    // be made or opened, is a link or not a regular file, or was made by a
    // newer version of the program. Every other call opens it when needed.
    bool Open(QString *error = nullptr);
    bool IsOpen() const;
    // The schema version of the open file (0 when not open).
    int SchemaVersion() const;

    // Adds the record (id, and time, user and machine when empty, filled in).
    // With a server, true once the local file holds it, whether or not the
    // server could take it now (ServerProblem says).
    bool Add(RegisterRecord &record, QString *error = nullptr);
    // The records that pass the filter, newest first; nothing with *error
    // when the register cannot be read. With a server, the server's records;
    // while it cannot be reached, those of the local file (ServerProblem says why).
    std::vector<RegisterRecord> List(const RegisterFilter &filter, QString *error = nullptr);

    // The server's URI (empty: the local file only).
    QString Server() const { return m_server; }
    // Why the server could not be reached or refused the last request; empty
    // when it answered (or there is none).
    QString ServerProblem() const { return m_serverProblem; }
    // Sends the records waiting in the local file to the server now (whatever
    // the retry interval); true when none is left waiting.
    bool SendWaiting(QString *error = nullptr);
    // How many records wait in the local file for the server.
    int Waiting();
    // The schema version of the server's register (0 while not connected).
    int ServerSchemaVersion() const { return m_serverVersion; }
    // For the tests: how long after a failed attempt the server is tried again.
    void SetRetryInterval(int ms) { m_retryMs = ms; }

    // The records as CSV (a heading line first); a field a spreadsheet
    // would take for a formula starts with an apostrophe.
    static QByteArray Csv(const std::vector<RegisterRecord> &records);

private:
    bool Migrate(const QString &connection, bool server, int *version, QString *error);
    bool OpenServer(bool retryNow);
    void ServerFailed(const QString &problem);
    bool Send();

    QString m_path;
    QString m_connection;
    int m_version = 0;
    QString m_server;
    QString m_serverConnection;
    int m_serverVersion = 0;
    QString m_serverProblem;
    QElapsedTimer m_lastFailure; // invalid until the server could not be reached
    int m_retryMs = kRetryMs;
};
