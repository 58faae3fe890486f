// The radio register on a real PostgreSQL server that the test starts
// itself (initdb and pg_ctl into a temporary folder, reached through a Unix
// socket in that folder): two benches sharing one register, the filters on
// the server, and the server stopped while records are added (they wait in
// the local file) and started again (they go once, never twice).

#include "radio/RadioRegister.h"
#include "settings/ConfigStore.h"
#include "support/PostgresServer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>


namespace {

const QDateTime kDay(QDate(2026, 11, 2), QTime(9, 0, 0), QTimeZone::utc());

RegisterRecord Record(const QString &serial, const QString &model, int minutes, const QString &result)
{
    RegisterRecord record;
    record.time = kDay.addSecs(minutes * 60);
    record.serial = serial;
    record.model = model;
    record.firmware = QStringLiteral("R17");
    record.codeplugVersion = 3;
    record.operation = QStringLiteral("fleet write");
    record.profileName = QStringLiteral("fleet, \"north\".ra9");
    record.profileHash = QString::fromLatin1(CRadioRegister::Hash("profile"));
    record.result = result;
    record.message = result == QLatin1String("failed") ? QStringLiteral("Error: Communication Error.") : QString();
    record.backupPath = QStringLiteral("/home/dealer/backups/%1.ra9").arg(serial);
    return record;
}

QStringList Serials(const std::vector<RegisterRecord> &records)
{
    QStringList serials;
    for (const RegisterRecord &record : records)
        serials << record.serial;
    return serials;
}

class RegisterServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString programs = ServerPrograms();
        if (programs.isEmpty())
            return;
        s_server = new PostgresServer(programs);
        QString error;
        if (!s_server->Make(&error) || !s_server->Start(&error))
            s_problem = error;
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        if (!s_server)
            GTEST_SKIP() << "The PostgreSQL server programs (initdb, pg_ctl under /usr/lib/postgresql/*/bin) are not "
                            "installed: install the package postgresql to test the register on a server.";
        ASSERT_TRUE(s_problem.isEmpty()) << s_problem.toStdString();
        ASSERT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            << "Qt's PostgreSQL driver is missing: install the package libqt6sql6-psql";
        ASSERT_TRUE(m_local.isValid());
        // Each test starts with an empty register on the server (made by the first).
        CRadioRegister maker(Local(QStringLiteral("maker.sqlite")), s_server->Uri());
        ASSERT_TRUE(maker.SendWaiting()) << maker.ServerProblem().toStdString();
        EXPECT_EQ(maker.ServerSchemaVersion(), CRadioRegister::kSchemaVersion);
        Execute(QStringLiteral("DELETE FROM radio_records"));
    }

    // A statement run on the server outside the register; the first value
    // of its first row.
    static QVariant Execute(const QString &statement)
    {
        QVariant value;
        const QString name = QStringLiteral("register-test-raw");
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            raw.setHostName(s_server->Folder());
            raw.setPort(s_server->Port());
            raw.setUserName(QStringLiteral("tarn"));
            raw.setDatabaseName(QStringLiteral("postgres"));
            EXPECT_TRUE(raw.open());
            QSqlQuery query(raw);
            EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
            if (query.next())
                value = query.value(0);
        }
        QSqlDatabase::removeDatabase(name);
        return value;
    }
    static int ServerRecords()
    {
        return Execute(QStringLiteral("SELECT count(*) FROM radio_records")).toInt();
    }

    QString Local(const QString &name) const { return m_local.filePath(name); }

    static PostgresServer *s_server;
    static QString s_problem;

private:
    ScopedConfig m_config;
    QTemporaryDir m_local;
};

PostgresServer *RegisterServerTest::s_server = nullptr;
QString RegisterServerTest::s_problem;

// Two benches pointed at one server: each sees the other's records, every
// field comes back as written, and the filters work on the server as on
// the local file.
TEST_F(RegisterServerTest, TwoBenchesShareOneRegisterOnTheServer)
{
    CRadioRegister north(Local(QStringLiteral("north.sqlite")), s_server->Uri());
    CRadioRegister south(Local(QStringLiteral("south.sqlite")), s_server->Uri());
    RegisterRecord first = Record(QStringLiteral("100ABC0001"), QStringLiteral("ZUD51610"), 0, QStringLiteral("succeeded"));
    RegisterRecord second = Record(QStringLiteral("100ABC0002"), QStringLiteral("ZUR50420"), 10, QStringLiteral("failed"));
    RegisterRecord third = Record(QStringLiteral("100ABC0001"), QStringLiteral("ZUD51610"), 20, QStringLiteral("succeeded"));
    ASSERT_TRUE(north.Add(first));
    ASSERT_TRUE(south.Add(second));
    ASSERT_TRUE(north.Add(third));
    EXPECT_TRUE(north.ServerProblem().isEmpty()) << north.ServerProblem().toStdString();
    EXPECT_EQ(north.Waiting(), 0);
    EXPECT_EQ(south.Waiting(), 0);
    EXPECT_EQ(ServerRecords(), 3);

    QString error;
    const std::vector<RegisterRecord> all = south.List({}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(Serials(all), (QStringList{"100ABC0001", "100ABC0002", "100ABC0001"}));
    const RegisterRecord &back = all[2];
    EXPECT_EQ(back.time, first.time);
    EXPECT_EQ(back.model, first.model);
    EXPECT_EQ(back.firmware, first.firmware);
    EXPECT_EQ(back.codeplugVersion, first.codeplugVersion);
    EXPECT_EQ(back.operation, first.operation);
    EXPECT_EQ(back.profileName, first.profileName);
    EXPECT_EQ(back.profileHash, first.profileHash);
    EXPECT_EQ(back.result, first.result);
    EXPECT_EQ(back.user, first.user);
    EXPECT_EQ(back.machine, first.machine);
    EXPECT_EQ(back.backupPath, first.backupPath);
    EXPECT_EQ(all[1].message, second.message);

    struct Case
    {
        const char *name;
        RegisterFilter filter;
        QStringList serials;
    };
    RegisterFilter bySerial;
    bySerial.serial = QStringLiteral("100ABC0001");
    RegisterFilter byModel;
    byModel.model = QStringLiteral("ZUR");
    RegisterFilter bySince;
    bySince.since = kDay.addSecs(5 * 60);
    RegisterFilter byResult;
    byResult.result = QStringLiteral("failed");
    RegisterFilter newest;
    newest.limit = 1;
    for (const Case &test : {Case{"serial", bySerial, {"100ABC0001", "100ABC0001"}}, Case{"model", byModel, {"100ABC0002"}},
                             Case{"since", bySince, {"100ABC0001", "100ABC0002"}}, Case{"result", byResult, {"100ABC0002"}},
                             Case{"limit", newest, {"100ABC0001"}}}) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Serials(north.List(test.filter)), test.serials);
    }
}

// The server stopped: the transfers' records are kept in the local file and
// listed from it; the server started again: the queue goes once, and a
// record sent again (its answer lost) is still stored once.
TEST_F(RegisterServerTest, RecordsWaitWhileTheServerIsDownAndGoOnceWhenItIsBack)
{
    CRadioRegister bench(Local(QStringLiteral("bench.sqlite")), s_server->Uri());
    bench.SetRetryInterval(0);
    RegisterRecord before = Record(QStringLiteral("200ABC0001"), QStringLiteral("ZUD51610"), 0, QStringLiteral("succeeded"));
    ASSERT_TRUE(bench.Add(before));
    ASSERT_EQ(ServerRecords(), 1);

    QString error;
    ASSERT_TRUE(s_server->Stop(&error)) << error.toStdString();
    for (int k = 2; k <= 4; ++k) {
        RegisterRecord record = Record(QStringLiteral("200ABC000%1").arg(k), QStringLiteral("ZUD51610"), k, QStringLiteral("succeeded"));
        EXPECT_TRUE(bench.Add(record, &error)) << "the transfer is recorded all the same: " << error.toStdString();
    }
    EXPECT_FALSE(bench.ServerProblem().isEmpty());
    EXPECT_EQ(bench.Waiting(), 3);
    // Listed from the local file meanwhile: this bench's records, all four.
    error.clear();
    EXPECT_EQ(Serials(bench.List({}, &error)), (QStringList{"200ABC0004", "200ABC0003", "200ABC0002", "200ABC0001"}));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_FALSE(bench.SendWaiting());

    ASSERT_TRUE(s_server->Start(&error)) << error.toStdString();
    // The next record takes the queue with it.
    RegisterRecord after = Record(QStringLiteral("200ABC0005"), QStringLiteral("ZUD51610"), 5, QStringLiteral("failed"));
    ASSERT_TRUE(bench.Add(after));
    EXPECT_TRUE(bench.ServerProblem().isEmpty()) << bench.ServerProblem().toStdString();
    EXPECT_EQ(bench.Waiting(), 0);
    EXPECT_EQ(ServerRecords(), 5);
    CRadioRegister other(Local(QStringLiteral("other.sqlite")), s_server->Uri());
    EXPECT_EQ(Serials(other.List({})), (QStringList{"200ABC0005", "200ABC0004", "200ABC0003", "200ABC0002", "200ABC0001"}));

    // Sent again, as after a crash between the server's answer and the
    // queue's update: stored once.
    {
        const QString name = QStringLiteral("register-test-local");
        {
            QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            local.setDatabaseName(Local(QStringLiteral("bench.sqlite")));
            ASSERT_TRUE(local.open());
            QSqlQuery query(local);
            ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO register_outbox SELECT record_key FROM radio_records")));
        }
        QSqlDatabase::removeDatabase(name);
    }
    EXPECT_EQ(bench.Waiting(), 5);
    EXPECT_TRUE(bench.SendWaiting(&error)) << error.toStdString();
    EXPECT_EQ(bench.Waiting(), 0);
    EXPECT_EQ(ServerRecords(), 5);
}

// After a failed attempt the server is left alone for the retry interval,
// so that records on a bench without its server are not slowed down; a
// URI the program cannot use is told, without its password.
TEST_F(RegisterServerTest, AnUnreachableOrUnusableServerIsToldAndTheRecordsWait)
{
    struct Case
    {
        const char *name;
        QString uri;
        QString told;
    };
    const QString missingFolder = Local(QStringLiteral("no-such-folder"));
    for (const Case &test :
         {Case{"no server there", QStringLiteral("postgresql://tarn:secret@/postgres?host=%1&port=5432").arg(missingFolder),
               QStringLiteral("cannot be reached")},
          Case{"not PostgreSQL", QStringLiteral("mysql://tarn:secret@localhost/register"),
               QStringLiteral("not a PostgreSQL connection URI")},
          Case{"bad port", QStringLiteral("postgresql://tarn:secret@localhost:99999/register"),
               QStringLiteral("no valid port")}}) {
        SCOPED_TRACE(test.name);
        CRadioRegister bench(Local(QStringLiteral("%1.sqlite").arg(QLatin1String(test.name)).replace(QLatin1Char(' '), QLatin1Char('-'))),
                             test.uri);
        RegisterRecord record = Record(QStringLiteral("300ABC0001"), QStringLiteral("ZUD51610"), 0, QStringLiteral("succeeded"));
        ASSERT_TRUE(bench.Add(record));
        EXPECT_TRUE(bench.ServerProblem().contains(test.told)) << bench.ServerProblem().toStdString();
        EXPECT_FALSE(bench.ServerProblem().contains(QStringLiteral("secret"))) << bench.ServerProblem().toStdString();
        EXPECT_EQ(bench.Waiting(), 1);
        EXPECT_EQ(Serials(bench.List({})), QStringList{"300ABC0001"});
    }

    // Within the retry interval a record does not try the server again,
    // even once it would answer: it waits for the next attempt.
    const QString uri = s_server->Uri();
    CRadioRegister bench(Local(QStringLiteral("retry.sqlite")), uri);
    QString error;
    ASSERT_TRUE(s_server->Stop(&error)) << error.toStdString();
    RegisterRecord first = Record(QStringLiteral("300ABC0002"), QStringLiteral("ZUD51610"), 0, QStringLiteral("succeeded"));
    ASSERT_TRUE(bench.Add(first));
    ASSERT_TRUE(s_server->Start(&error)) << error.toStdString();
    RegisterRecord second = Record(QStringLiteral("300ABC0003"), QStringLiteral("ZUD51610"), 1, QStringLiteral("succeeded"));
    ASSERT_TRUE(bench.Add(second));
    EXPECT_EQ(bench.Waiting(), 2);
    EXPECT_EQ(ServerRecords(), 0);
    EXPECT_TRUE(bench.SendWaiting(&error)) << error.toStdString();
    EXPECT_EQ(ServerRecords(), 2);
}

// The configured server: the environment variable first, then the user
// level, then the machine level.
TEST(RegisterServerConfiguration, TheEnvironmentComesBeforeTheUserAndTheMachine)
{
    ScopedConfig config;
    const QByteArray old = qgetenv("TARNCPS_REGISTER");
    qunsetenv("TARNCPS_REGISTER");
    EXPECT_EQ(CRadioRegister::ConfiguredServer(), QString());
    ASSERT_TRUE(ConfigStore::WriteString(QStringLiteral("Register"), QStringLiteral("postgresql://shop@server/register")));
    EXPECT_EQ(CRadioRegister::ConfiguredServer(), QStringLiteral("postgresql://shop@server/register"));
    EXPECT_EQ(CRadioRegister().Server(), QStringLiteral("postgresql://shop@server/register"));
    qputenv("TARNCPS_REGISTER", "postgresql://bench@other/register");
    EXPECT_EQ(CRadioRegister::ConfiguredServer(), QStringLiteral("postgresql://bench@other/register"));
    EXPECT_EQ(CRadioRegister(QString(), QString()).Server(), QString()) << "an empty server given: the local file only";
    if (old.isNull())
        qunsetenv("TARNCPS_REGISTER");
    else
        qputenv("TARNCPS_REGISTER", old);
}

} // namespace
