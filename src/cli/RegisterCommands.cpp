// register: the records of the radio register, newest first, as a table or
// as CSV. Everything in a record that came from a radio or a file name is
// escaped before it reaches the terminal.

#include "cli/Commands.h"
#include "cli/Terminal.h"
#include "radio/RadioRegister.h"

#include <QCommandLineParser>

namespace Cli {

namespace {

// A day (from its local midnight) or a date and time, in ISO form.
QDateTime ParseSince(const QString &text)
{
    // A bare date such as 2026-12-01 gives that day's local midnight. Any other text is read as an
    // ISO date and time, and the result is invalid when that fails too.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid())
        return day.startOfDay();
    return QDateTime::fromString(text, Qt::ISODate);
}

} // namespace

int Register(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Only the records of this radio."),
                                    QStringLiteral("S"));
    const QCommandLineOption since(QStringLiteral("since"),
                                   QStringLiteral("Only records from DATE on (2026-12-01, or with a time)."),
                                   QStringLiteral("DATE"));
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Print CSV with a heading line."));
    parser.addOptions({serial, since, csv});
    if (!ParseArguments(parser, QStringLiteral("register"), arguments, 0))
        return Usage;
    RegisterFilter filter;
    // When --serial is not given, value() returns an empty string.
    filter.serial = parser.value(serial);
    if (parser.isSet(since)) {
        filter.since = ParseSince(parser.value(since));
        // An unreadable --since date is wrong usage, so it answers 2, not Failed.
        if (!filter.since.isValid())
            return UsageError(QStringLiteral("register: --since takes a date such as 2026-12-01 or 2026-12-01T14:30"));
    }
    CRadioRegister radioRegister;
    QString problem;
    if (!radioRegister.Open(&problem))
        return Refuse(Escaped(problem));
    // List reports failure through problem, not through the vector. An empty result with no
    // problem simply means no records matched.
    const std::vector<RegisterRecord> records = radioRegister.List(filter, &problem);
    if (!problem.isEmpty())
        return Refuse(Escaped(problem));
    // A server that cannot be reached is only a warning on standard error. The local records are
    // still listed and the status is unaffected.
    if (!radioRegister.ServerProblem().isEmpty())
        PrintError(QStringLiteral("The register's server cannot be reached (%1): the records of this computer are "
                                  "listed; those waiting are sent when it answers again.")
                       .arg(Escaped(radioRegister.ServerProblem())));
    // CSV goes out even with no records, so a script always gets the heading line.
    if (parser.isSet(csv))
        return WriteStandardOutput(CRadioRegister::Csv(records)) ? Success : Failed;
    // An empty table prints its note on standard error only. Standard output stays empty and the
    // status is Success.
    if (records.empty()) {
        PrintError(QStringLiteral("No records in %1.").arg(Escaped(radioRegister.Path())));
        return Success;
    }
    QByteArray table;
    // One tab-separated line is written per record. The time is shown in local time, and every
    // field from a radio or file is escaped.
    for (const RegisterRecord &record : records)
        table += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
                     .arg(record.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                          Escaped(record.serial), Escaped(record.model), Escaped(record.firmware),
                          Escaped(record.operation), Escaped(record.result), Escaped(record.profileName),
                          Escaped(record.message))
                     .toUtf8();
    return WriteStandardOutput(table) ? Success : Failed;
}

} // namespace Cli
