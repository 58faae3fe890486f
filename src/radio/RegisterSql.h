#pragma once
// What the radio register's two halves share, the local file
// (RadioRegister.cpp) and the server (RegisterServer.cpp): the record's
// columns and how a record is bound to a statement and read from a row.
// Not for use outside the register.

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

struct RegisterRecord;

namespace RegisterSql {

// The database's own words for what went wrong.
QString Describe(const QSqlError &error);
// A time as the register keeps it: UTC text that sorts as the times do.
QString TimeText(const QDateTime &time);
// "record_key, recorded_at, serial, ...": every column of a record but its id.
QString Columns();
// Binds the record's fields in the order of Columns().
void BindRecord(QSqlQuery &query, const QString &key, const RegisterRecord &record);
// The record of a row selected as "id, <Columns()>"; its key into *key.
RegisterRecord RecordOf(const QSqlQuery &query, QString *key = nullptr);

} // namespace RegisterSql
