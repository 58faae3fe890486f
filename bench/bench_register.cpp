// The radio register on its SQLite file in a temporary data folder:
//   BM_AddRecord     one record added, as after every transfer (target: at
//                    most 5 ms each, the Time column)
//   BM_ListBySerial  one radio's records out of 100 000 (ten each of 10 000
//                    radios), newest first (target: at most 100 ms, the Time column)

#include "radio/RadioRegister.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

namespace {

RegisterRecord Sample(int radio, int minute)
{
    RegisterRecord record;
    // Each minute value is one minute later than the one before, from 08:00: minute 90 gives
    // 09:30.
    record.time = QDateTime(QDate(2026, 1, 1), QTime(8, 0), QTimeZone::utc()).addSecs(minute * 60);
    // Zero-padded to six digits: radio 4242 becomes SN004242, the serial BM_ListBySerial searches
    // for.
    record.serial = QStringLiteral("SN%1").arg(radio, 6, 10, QLatin1Char('0'));
    record.model = QStringLiteral("ZUD51610");
    record.firmware = QStringLiteral("R17");
    record.codeplugVersion = 3;
    record.operation = QStringLiteral("fleet write");
    record.profileName = QStringLiteral("customer.ra9");
    // The hash depends only on the radio number, so every record of one radio carries the same
    // profile hash.
    record.profileHash = QString::fromLatin1(CRadioRegister::Hash(QByteArray::number(radio)));
    record.result = QStringLiteral("succeeded");
    record.user = QStringLiteral("bench");
    record.machine = QStringLiteral("bench1");
    return record;
}

void BM_AddRecord(benchmark::State &state)
{
    QTemporaryDir folder;
    // A fresh file in a folder of its own, so each run starts from an empty register.
    CRadioRegister radioRegister(folder.filePath(QStringLiteral("register.sqlite")));
    if (!radioRegister.Open())
        state.SkipWithError("the register cannot be opened");
    int n = 0;
    for (auto _ : state) {
        // n % 1000 cycles through 1000 serials while n keeps the times rising: n = 1234 gives
        // radio 234 at minute 1234.
        RegisterRecord record = Sample(n % 1000, n);
        if (!radioRegister.Add(record))
            state.SkipWithError("a record could not be added");
        ++n;
    }
}
BENCHMARK(BM_AddRecord)->Unit(benchmark::kMillisecond);

void BM_ListBySerial(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("register.sqlite"));
    {
        // The inner block ends this register object and the fill connection before the measured
        // register is made on the same file.
        CRadioRegister radioRegister(path);
        if (!radioRegister.Open())
            state.SkipWithError("the register cannot be opened");
        // Filled in one transaction on a connection of its own: a hundred
        // thousand single commits would only time the disk.
        QSqlDatabase fill = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
        fill.setDatabaseName(path);
        fill.open();
        fill.transaction();
        QSqlQuery insert(fill);
        // The four placeholders are record_key, recorded_at, serial and profile_hash. The
        // addBindValue calls below must follow that order.
        insert.prepare(QStringLiteral(
            "INSERT INTO radio_records (record_key, recorded_at, serial, model, firmware, codeplug_version, operation,"
            " profile_name, profile_hash, result, message, user_name, machine, backup_path)"
            " VALUES (?, ?, ?, 'ZUD51610', 'R17', 3, 'fleet write', 'customer.ra9', ?, 'succeeded', '', 'bench',"
            " 'bench1', '')"));
        for (int i = 0; i < 100000; ++i) {
            // i % 10000 gives each of the 10 000 radios exactly ten rows: radio r gets i = r,
            // r+10000, …, r+90000.
            const RegisterRecord record = Sample(i % 10000, i);
            // A key unique to each row.
            insert.addBindValue(QStringLiteral("k%1").arg(i));
            insert.addBindValue(record.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
            insert.addBindValue(record.serial);
            insert.addBindValue(record.profileHash);
            insert.exec();
        }
        fill.commit();
        fill.close();
    }
    // Called only after the block, so no QSqlDatabase or QSqlQuery still refers to the bench-fill
    // connection.
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));

    CRadioRegister radioRegister(path);
    RegisterFilter filter;
    filter.serial = QStringLiteral("SN004242");
    std::size_t found = 0;
    for (auto _ : state)
        found = radioRegister.List(filter).size();
    // SN004242 comes from i = 4242, 14242, …, 94242, which makes ten rows.
    if (found != 10)
        state.SkipWithError("the radio's ten records were not all found");
}
BENCHMARK(BM_ListBySerial)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
