#pragma once
// The radio register: one record for every read and write of a radio (a
// backup written back and a fleet write included), so that a shop can tell
// what each customer radio holds and when it was programmed. Kept in an
// SQLite file in the user's data folder (0600 in a 0700 folder), made on
// first use; the file carries its schema version, and an older file is
// brought up to date when it is opened.
//
// The register belongs to the thread that opened it.

#include "codeplug/RadioIdentity.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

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

    // <data folder>/tarncps/register.sqlite
    static QString DefaultPath();
    // SHA-256 of the bytes, in hexadecimal.
    static QByteArray Hash(const QByteArray &bytes);

    explicit CRadioRegister(QString path = QString());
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
    bool Add(RegisterRecord &record, QString *error = nullptr);
    // The records that pass the filter, newest first; nothing with *error
    // when the register cannot be read.
    std::vector<RegisterRecord> List(const RegisterFilter &filter, QString *error = nullptr);

    // The records as CSV (a heading line first); a field a spreadsheet
    // would take for a formula starts with an apostrophe.
    static QByteArray Csv(const std::vector<RegisterRecord> &records);

private:
    bool Migrate(QString *error);

    QString m_path;
    QString m_connection;
    int m_version = 0;
};
