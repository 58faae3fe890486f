// The radio register on its SQLite file: made private on first use, every
// field kept, newest first, the filters, a file of the older schema brought
// up to date with its records, a newer one and a link refused, and the CSV a
// spreadsheet opens.

#include "radio/RadioRegister.h"
#include "radio/TransferProcedure.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Every record time is a minute offset from this UTC moment, so filter bounds are given in the
// same minutes.
const QDateTime kDay(QDate(2026, 11, 2), QTime(9, 0, 0), QTimeZone::utc());

// Only a failed record gets a message. User and machine stay empty here.
RegisterRecord Record(const QString &serial, const QString &model, int minutes, const QString &result)
{
    RegisterRecord record;
    record.time = kDay.addSecs(minutes * 60);
    record.serial = serial;
    record.model = model;
    record.firmware = QStringLiteral("R17");
    record.codeplugVersion = 3;
    record.operation = QStringLiteral("write");
    record.profileName = QStringLiteral("fleet.ra9");
    // Hash gives the 64-character text that the read-back test checks.
    record.profileHash = QString::fromLatin1(CRadioRegister::Hash("profile"));
    record.result = result;
    record.message = result == QLatin1String("failed") ? QStringLiteral("Error: Communication Error.") : QString();
    return record;
}

mode_t Mode(const QString &path)
{
    struct stat status {};
    // lstat reports a link as itself, not its target. If the call fails, the zeroed struct yields
    // mode 0.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 0777;
}

// Runs statements on a register file outside the register, as an older (or
// newer) program left it.
void Execute(const QString &path, const QStringList &statements)
{
    // A named connection keeps the register's own connection out of this.
    const QString name = QStringLiteral("register-test-raw");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        ASSERT_TRUE(database.open());
        // The database and query live in this block, so they are gone before removeDatabase runs.
        QSqlQuery query(database);
        for (const QString &statement : statements)
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

class RadioRegisterTest : public ::testing::Test
{
protected:
    // These files sit directly in the data home, outside the register's tarncps folder.
    QString PathIn(const QString &name) const { return m_config.DataHome() + QLatin1Char('/') + name; }

    ScopedConfig m_config;
};

TEST_F(RadioRegisterTest, MadeOnFirstUseInAPrivateFolderAndKeepsEveryFieldNewestFirst)
{
    CRadioRegister radioRegister;
    EXPECT_EQ(radioRegister.Path(), m_config.DataHome() + QStringLiteral("/tarncps/register.sqlite"));
    // Constructing the register and asking for its path create nothing on disk.
    EXPECT_FALSE(QFileInfo::exists(radioRegister.Path())) << "nothing is made before it is used";

    RegisterRecord first = Record(QStringLiteral("SN0001"), QStringLiteral("ZUD51610"), 0, QStringLiteral("succeeded"));
    first.backupPath = QStringLiteral("/backups/SN0001/one.ra9");
    RegisterRecord second = Record(QStringLiteral("SN0002"), QStringLiteral("ZUR51610"), 5, QStringLiteral("failed"));
    QString problem;
    ASSERT_TRUE(radioRegister.Add(first, &problem)) << problem.toStdString();
    ASSERT_TRUE(radioRegister.Add(second, &problem)) << problem.toStdString();
    // Add fills id through the reference, and a later record gets a larger one.
    EXPECT_GT(second.id, first.id);
    // Record leaves user and machine empty; Add filled them.
    EXPECT_FALSE(first.user.isEmpty());
    EXPECT_FALSE(first.machine.isEmpty());

    // Only the owner may read or write the file, or enter its folder.
    EXPECT_EQ(Mode(radioRegister.Path()), 0600u);
    EXPECT_EQ(Mode(QFileInfo(radioRegister.Path()).absolutePath()), 0700u);
    EXPECT_EQ(radioRegister.SchemaVersion(), CRadioRegister::kSchemaVersion);

    // Read back through a register of its own, as another run would.
    CRadioRegister again;
    // A second register must read from the file, not from any state kept by the first.
    const std::vector<RegisterRecord> records = again.List({}, &problem);
    ASSERT_EQ(records.size(), 2u) << problem.toStdString();
    EXPECT_EQ(records[0].serial, QStringLiteral("SN0002")) << "newest first";
    const RegisterRecord &kept = records[1];
    EXPECT_EQ(kept.id, first.id);
    EXPECT_EQ(kept.time, first.time);
    EXPECT_EQ(kept.model, QStringLiteral("ZUD51610"));
    EXPECT_EQ(kept.firmware, QStringLiteral("R17"));
    EXPECT_EQ(kept.codeplugVersion, 3);
    EXPECT_EQ(kept.operation, QStringLiteral("write"));
    EXPECT_EQ(kept.profileName, QStringLiteral("fleet.ra9"));
    EXPECT_EQ(kept.profileHash, first.profileHash);
    EXPECT_EQ(kept.profileHash.size(), 64);
    EXPECT_EQ(kept.result, QStringLiteral("succeeded"));
    EXPECT_EQ(kept.user, first.user);
    EXPECT_EQ(kept.machine, first.machine);
    EXPECT_EQ(kept.backupPath, first.backupPath);
    EXPECT_EQ(records[0].message, QStringLiteral("Error: Communication Error."));
}

struct FilterCase
{
    const char *name;
    RegisterFilter filter;
    QStringList serials; // expected, newest first
};

class RegisterFilterTest : public RadioRegisterTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(RegisterFilterTest, ListsOnlyTheRecordsThatPass)
{
    CRadioRegister radioRegister;
    // Minutes after 09:00 on the day; serial B twice, a model of each kind.
    std::vector<RegisterRecord> records{
        Record(QStringLiteral("A"), QStringLiteral("ZUD51610"), 0, QStringLiteral("succeeded")),
        Record(QStringLiteral("B"), QStringLiteral("ZUR51610"), 10, QStringLiteral("failed")),
        Record(QStringLiteral("C"), QStringLiteral("ZVD51610"), 20, QStringLiteral("succeeded")),
        Record(QStringLiteral("B"), QStringLiteral("ZUR51610"), 30, QStringLiteral("succeeded")),
        Record(QStringLiteral("B_%"), QStringLiteral("Z%D51610"), 40, QStringLiteral("refused")),
    };
    // Add takes the record by non-const reference to fill its id, so the loop binds by reference.
    for (RegisterRecord &record : records)
        ASSERT_TRUE(radioRegister.Add(record));
    QString problem;
    QStringList serials;
    for (const RegisterRecord &record : radioRegister.List(GetParam().filter, &problem))
        serials << record.serial;
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(serials, GetParam().serials) << serials.join(QLatin1Char(',')).toStdString();
}

RegisterFilter Serial(const char *serial)
{
    RegisterFilter filter;
    filter.serial = QString::fromLatin1(serial);
    return filter;
}
RegisterFilter Model(const char *model)
{
    RegisterFilter filter;
    filter.model = QString::fromLatin1(model);
    return filter;
}
RegisterFilter Between(int fromMinutes, int toMinutes)
{
    RegisterFilter filter;
    filter.since = kDay.addSecs(fromMinutes * 60);
    // A negative bound leaves until unset, so the range is open-ended.
    if (toMinutes >= 0)
        filter.until = kDay.addSecs(toMinutes * 60);
    return filter;
}
RegisterFilter Result(const char *result, int limit = 0)
{
    RegisterFilter filter;
    filter.result = QString::fromLatin1(result);
    filter.limit = limit;
    return filter;
}

INSTANTIATE_TEST_SUITE_P(
    Filters, RegisterFilterTest,
    ::testing::Values(
        FilterCase{"all", {}, {"B_%", "B", "C", "B", "A"}},
        FilterCase{"serial", Serial("B"), {"B", "B"}},
        FilterCase{"serial_with_pattern_characters_means_itself", Serial("B_%"), {"B_%"}},
        FilterCase{"unknown_serial", Serial("Z"), {}},
        FilterCase{"model_prefix", Model("ZU"), {"B", "B", "A"}},
        FilterCase{"model_percent_is_no_wildcard", Model("Z%"), {"B_%"}},
        FilterCase{"since_includes_its_moment", Between(20, -1), {"B_%", "B", "C"}},
        FilterCase{"until_excludes_its_moment", Between(10, 30), {"C", "B"}},
        FilterCase{"local_time_compared_as_utc",
                   {QString(), QString(), kDay.addSecs(25 * 60).toTimeZone(QTimeZone(5 * 3600)), {}, QString(), 0},
                   {"B_%", "B"}},
        FilterCase{"result", Result("succeeded"), {"B", "C", "A"}},
        FilterCase{"result_limited_to_the_newest", Result("succeeded", 2), {"B", "C"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RadioRegisterTest, FileOfTheFirstSchemaIsBroughtUpToDateWithItsRecords)
{
    const QString path = PathIn(QStringLiteral("old.sqlite"));
    // The data home may not exist yet, and SQLite needs the folder to create the file.
    ASSERT_TRUE(QDir().mkpath(m_config.DataHome()));
    Execute(path, {QStringLiteral("CREATE TABLE register_schema (version INTEGER NOT NULL)"),
                   QStringLiteral("INSERT INTO register_schema (version) VALUES (1)"),
                   QStringLiteral("CREATE TABLE radio_records (id INTEGER PRIMARY KEY, record_key TEXT NOT NULL UNIQUE,"
                                  " recorded_at TEXT NOT NULL, serial TEXT NOT NULL, model TEXT NOT NULL,"
                                  " firmware TEXT NOT NULL, codeplug_version INTEGER NOT NULL,"
                                  " operation TEXT NOT NULL, profile_name TEXT NOT NULL, profile_hash TEXT NOT NULL,"
                                  " result TEXT NOT NULL, message TEXT NOT NULL, user_name TEXT NOT NULL,"
                                  " machine TEXT NOT NULL, backup_path TEXT NOT NULL)"),
                   QStringLiteral("INSERT INTO radio_records VALUES (7, 'k7', '2026-01-05T10:00:00.000Z', 'OLD1',"
                                  " 'ZUD51610', 'R17', 3, 'read', '', 'ab', 'succeeded', '', 'ann', 'bench1', '')")});

    CRadioRegister radioRegister(path);
    QString problem;
    // Open upgrades the hand-made version 1 file and keeps its row with id 7.
    ASSERT_TRUE(radioRegister.Open(&problem)) << problem.toStdString();
    EXPECT_EQ(radioRegister.SchemaVersion(), 2);
    const std::vector<RegisterRecord> records = radioRegister.List(Serial("OLD1"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, 7);
    EXPECT_EQ(records[0].user, QStringLiteral("ann"));
    // The stored text ending in Z is read back as UTC.
    EXPECT_EQ(records[0].time, QDateTime(QDate(2026, 1, 5), QTime(10, 0), QTimeZone::utc()));

    // The second step's indexes are there, and the version is stored.
    const QString name = QStringLiteral("register-test-check");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE "
                                              "'radio_records_%' ORDER BY name")));
        QStringList indexes;
        while (query.next())
            indexes << query.value(0).toString();
        EXPECT_EQ(indexes, (QStringList{QStringLiteral("radio_records_serial"), QStringLiteral("radio_records_time")}));
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT version FROM register_schema")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 2);
        // Exactly one version row, so the upgrade updated the row rather than inserting another.
        EXPECT_FALSE(query.next()) << "one version row";
    }
    QSqlDatabase::removeDatabase(name);
}

TEST_F(RadioRegisterTest, FileOfANewerSchemaIsRefusedUntouched)
{
    const QString path = PathIn(QStringLiteral("newer.sqlite"));
    ASSERT_TRUE(QDir().mkpath(m_config.DataHome()));
    // A version row above any the program writes.
    Execute(path, {QStringLiteral("CREATE TABLE register_schema (version INTEGER NOT NULL)"),
                   QStringLiteral("INSERT INTO register_schema (version) VALUES (9)")});
    CRadioRegister radioRegister(path);
    QString problem;
    EXPECT_FALSE(radioRegister.Open(&problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("newer version of the program"))) << problem.toStdString();
    RegisterRecord record = Record(QStringLiteral("A"), QStringLiteral("ZUD51610"), 0, QStringLiteral("succeeded"));
    // Add fails too once Open has refused the file.
    EXPECT_FALSE(radioRegister.Add(record, &problem));
}

TEST_F(RadioRegisterTest, LinkInPlaceOfTheFileIsRefusedAndItsTargetLeftAlone)
{
    // The folder is created so a link can be placed at the default path.
    ASSERT_TRUE(QDir().mkpath(m_config.DataHome() + QStringLiteral("/tarncps")));
    const QString target = PathIn(QStringLiteral("elsewhere.txt"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a register");
    }
    ASSERT_TRUE(QFile::link(target, CRadioRegister::DefaultPath()));
    CRadioRegister radioRegister;
    QString problem;
    EXPECT_FALSE(radioRegister.Open(&problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("not a regular file"))) << problem.toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The target's contents are unchanged.
    EXPECT_EQ(file.readAll(), QByteArray("not a register"));
}

TEST_F(RadioRegisterTest, CsvQuotesWhatNeedsItAndDisarmsFormulas)
{
    RegisterRecord record = Record(QStringLiteral("=HYPERLINK(1)"), QStringLiteral("ZUD51610"), 0,
                                   QStringLiteral("failed"));
    record.message = QStringLiteral("Error: \"bad\", then\nmore");
    record.user = QStringLiteral("ann");
    record.machine = QStringLiteral("bench1");
    const QByteArray csv = CRadioRegister::Csv({record});
    // Lines end in CRLF, so splitting on \n leaves \r on the header.
    const QList<QByteArray> lines = csv.split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QByteArray("time,serial,model,firmware,codeplug version,operation,profile,profile hash,result,"
                                   "message,user,machine,backup\r"));
    // The time is written as UTC with Z. The serial starting with = gets a leading apostrophe.
    EXPECT_TRUE(csv.contains("2026-11-02T09:00:00Z,'=HYPERLINK(1),ZUD51610,R17,3,write,fleet.ra9,"));
    // The message is quoted, its inner quotes doubled and its newline kept inside the quotes. The
    // backup field is empty before the final CRLF.
    EXPECT_TRUE(csv.contains(",failed,\"Error: \"\"bad\"\", then\nmore\",ann,bench1,\r\n")) << csv.toStdString();
}

TEST(RegisterRecordTest, TakesTheRadiosModelFirmwareAndSerialAndNamesResults)
{
    CRadioIdentity radio;
    // The model is the three characters followed by the digits.
    radio.modelCharacters = {'Z', 'U', 'D'};
    radio.modelDigits = {5, 1, 6, 1, 0};
    radio.firmwarePhase = 'R';
    radio.firmwareVersion = '1';
    // The non-printable revision appears as ?.
    radio.firmwareRevision = 0x07; // not printable
    radio.codeplugVersion = 4;
    const RegisterRecord record = RegisterRecord::FromIdentity(radio, "SN42");
    EXPECT_EQ(record.serial, QStringLiteral("SN42"));
    EXPECT_EQ(record.model, QStringLiteral("ZUD51610"));
    EXPECT_EQ(record.firmware, QStringLiteral("R1?"));
    EXPECT_EQ(record.codeplugVersion, 4);
    EXPECT_EQ(ProcedureResultName(ProcedureResult::CableBusy), QStringLiteral("cable busy"));
    EXPECT_EQ(ProcedureResultName(ProcedureResult::Refused), QStringLiteral("refused"));
}

} // namespace
