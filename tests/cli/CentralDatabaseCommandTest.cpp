#include "core/db/DbError.h"
#include "core/db/postgresql/CentralSessions.h"
#include "core/db/postgresql/PgConnection.h"
#include "mock/PostgresConnection.h"
#include "mock/PrivatePostgresServer.h"
#include "ScanCommandFixture.h"

#include <QSysInfo>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane::test {
namespace {

// A TCP port on 127.0.0.1 that refuses every connection: bound, so nothing else takes it, but
// never listening.
class RefusingPort
{
public:
    RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~RefusingPort()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

// The built cv against a private PostgreSQL: each test has databases of its own, owned by a role
// that is no superuser, as an administrator gives them to cv.
class CentralDatabaseCommandTest : public ScanCommandTest
{
protected:
    static void SetUpTestSuite()
    {
        server_ = std::make_unique<PrivatePostgresServer>();
        setupError_ = server_->error();
        if (setupError_.isEmpty())
            setupError_ = server_->execute(
                u"CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD %2"_s.arg(
                    sqlIdentifier(owner()), sqlLiteral(ownerPassword())));
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override { ASSERT_TRUE(setupError_.isEmpty()) << setupError_.toStdString(); }

    static QString owner() { return u"cvstationowner"_s; }
    static QString ownerPassword() { return u"Station-pw-4"_s; }

    // A new database of the owner's; its connection text.
    QString newDatabase()
    {
        static int counter = 0;
        const QString name = u"stations_%1"_s.arg(++counter);
        const QString made = server_->execute(
            u"CREATE DATABASE %1 OWNER %2"_s.arg(sqlIdentifier(name), sqlIdentifier(owner())));
        EXPECT_TRUE(made.isEmpty()) << made.toStdString();
        databases_.append(name);
        return server_->connectionString(name, owner(), ownerPassword());
    }

    // The first value of a statement the admin runs in the nth database this test made.
    QString adminValue(int database, const QString& sql) const
    {
        PostgresConnection admin(server_->connectionString(databases_.value(database)));
        if (!admin.connected())
            return u"error: "_s + admin.error();
        return admin.run(sql).value();
    }
    QString stationsOf(int database) const
    {
        return adminValue(database, u"SELECT coalesce(string_agg(name, ' ' ORDER BY name), '(none)') FROM "
                                    "corvane.stations"_s);
    }

    Run initDatabase(const QStringList& options, const QProcessEnvironment& variables) const
    {
        return cv(QStringList{u"--init-database"_s} + options, variables);
    }
    Run initDatabase(const QStringList& options) const { return initDatabase(options, environment()); }

    void storeSetting(const QString& key, const QString& value) const
    {
        Registry registry({registryFolder.path(), registryFolder.path()});
        SettingsStore(registry).save(u"System"_s, key, value);
    }

    // One line on standard error, in cv's own form.
    static void expectOneErrorLine(const Run& run, const char* says)
    {
        EXPECT_EQ(run.exitCode, 1) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
        EXPECT_TRUE(run.err.startsWith("cv: ")) << run.err.constData();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
        EXPECT_TRUE(run.err.contains(says)) << run.err.constData();
    }

    static inline std::unique_ptr<PrivatePostgresServer> server_;
    static inline QString setupError_;
    QStringList databases_;
};

TEST_F(CentralDatabaseCommandTest, AnEmptyDatabaseIsSetUpOnceAndASecondRunChangesNothing)
{
    const QString database = newDatabase();
    const Run first = initDatabase({u"--database"_s, database, u"--station"_s, u"Alpha"_s});
    EXPECT_EQ(first.exitCode, 0) << first.err.constData();
    EXPECT_TRUE(first.out.contains("is ready for station Alpha, schema version 1.\n"))
        << first.out.constData();
    EXPECT_TRUE(first.out.contains("Made its schema station_alpha.\n")) << first.out.constData();
    EXPECT_TRUE(first.err.isEmpty()) << first.err.constData();
    EXPECT_EQ(stationsOf(0), u"alpha"_s);
    EXPECT_EQ(adminValue(0, u"SELECT count(*) FROM station_alpha.detail"_s), u"0"_s);

    const Run second = initDatabase({u"--station"_s, u"Alpha"_s, u"--database"_s, database});
    EXPECT_EQ(second.exitCode, 0) << second.err.constData();
    EXPECT_TRUE(second.out.contains("Its schema station_alpha was there already")) << second.out.constData();
    EXPECT_EQ(stationsOf(0), u"alpha"_s);

    // The options stand before the command as well as after it.
    const Run beta = cv({u"--station"_s, u"beta"_s, u"--database"_s, database, u"--init-database"_s});
    EXPECT_EQ(beta.exitCode, 0) << beta.err.constData();
    EXPECT_EQ(stationsOf(0), u"alpha beta"_s);
    // The readers' view now reads both stations' tables.
    EXPECT_EQ(adminValue(0, u"SELECT count(*) FROM corvane.detail"_s), u"0"_s);
}

TEST_F(CentralDatabaseCommandTest, TheOptionWinsOverTheEnvironmentWhichWinsOverTheStoredSetting)
{
    const QString fromOption = newDatabase();
    const QString fromEnvironment = newDatabase();
    const QString fromSetting = newDatabase();
    storeSetting(u"Database"_s, fromSetting);
    storeSetting(u"Station"_s, u"stored"_s);
    QProcessEnvironment variables = environment();
    variables.insert(u"CORVANE_NET_DATABASE"_s, fromEnvironment);

    EXPECT_EQ(initDatabase({u"--database"_s, fromOption, u"--station"_s, u"given"_s}, variables).exitCode, 0);
    EXPECT_EQ(initDatabase({}, variables).exitCode, 0);
    EXPECT_EQ(initDatabase({}).exitCode, 0);

    EXPECT_EQ(stationsOf(0), u"given"_s);
    EXPECT_EQ(stationsOf(1), u"stored"_s);
    EXPECT_EQ(stationsOf(2), u"stored"_s);
}

TEST_F(CentralDatabaseCommandTest, TheStationIsTheHostNameUnlessNamed)
{
    const QString database = newDatabase();
    const Run run = initDatabase({u"--database"_s, database});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QString host = QSysInfo::machineHostName();
    ASSERT_FALSE(host.isEmpty());
    EXPECT_EQ(stationsOf(0), host.toLower());

    expectOneErrorLine(initDatabase({u"--database"_s, database, u"--station"_s, u" "_s}),
                       "The station name ' ' cannot be used: it is empty.");
}

TEST_F(CentralDatabaseCommandTest, ADatabaseOfAnotherSchemaVersionIsRefusedAndKept)
{
    const QString database = newDatabase();
    ASSERT_EQ(initDatabase({u"--database"_s, database, u"--station"_s, u"alpha"_s}).exitCode, 0);
    ASSERT_EQ(adminValue(0, u"UPDATE corvane.schema_info SET version = 7 RETURNING version"_s), u"7"_s);

    const Run refused = initDatabase({u"--database"_s, database, u"--station"_s, u"beta"_s});
    expectOneErrorLine(refused, "version");
    EXPECT_FALSE(refused.err.contains(ownerPassword().toUtf8())) << refused.err.constData();
    EXPECT_EQ(stationsOf(0), u"alpha"_s);
    EXPECT_EQ(adminValue(0, u"SELECT max(version) FROM corvane.schema_info"_s), u"7"_s);
}

TEST_F(CentralDatabaseCommandTest, AWrongPasswordOrAServerThatIsDownIsOneLineWithoutThePassword)
{
    newDatabase();
    const QString wrong = u"Wrong-pw-77"_s;
    for (const QString& text : {server_->connectionString(databases_.first(), owner(), wrong),
                                server_->tcpConnectionString(databases_.first(), owner(), wrong)}) {
        const Run refused = initDatabase({u"--database"_s, text});
        expectOneErrorLine(refused, "The connection to the database server failed: ");
        EXPECT_TRUE(refused.err.contains("password authentication failed")) << refused.err.constData();
        EXPECT_FALSE(refused.err.contains(wrong.toUtf8())) << refused.err.constData();
    }
    EXPECT_EQ(adminValue(0, u"SELECT to_regnamespace('corvane') IS NULL"_s), u"t"_s);

    const RefusingPort down;
    ASSERT_NE(down.port(), 0);
    const QString uri = u"postgresql://%1:%2@127.0.0.1:%3/stations"_s.arg(owner(), wrong).arg(down.port());
    const Run unreachable = initDatabase({u"--database"_s, uri});
    expectOneErrorLine(unreachable, "The connection to the database server failed: ");
    EXPECT_TRUE(unreachable.err.contains("Connection refused")) << unreachable.err.constData();
    EXPECT_FALSE(unreachable.err.contains(wrong.toUtf8())) << unreachable.err.constData();
}

TEST_F(CentralDatabaseCommandTest, ARoleThatMayNotCreateSchemasIsToldSo)
{
    const QString database = newDatabase();
    const QString role = u"cvnorights"_s;
    const QString password = u"No-rights-3"_s;
    ASSERT_EQ(server_->execute(
                  u"CREATE ROLE %1 LOGIN PASSWORD %2"_s.arg(sqlIdentifier(role), sqlLiteral(password))),
              QString());
    const Run refused =
        initDatabase({u"--database"_s, server_->connectionString(databases_.first(), role, password)});
    expectOneErrorLine(refused, "the role may not make what cv needs in this database");
    EXPECT_FALSE(refused.err.contains(password.toUtf8())) << refused.err.constData();
}

TEST_F(CentralDatabaseCommandTest, ACvMdbNeedsNoInitialising)
{
    const Run refused = initDatabase({});
    expectOneErrorLine(refused, "which needs no initialising");
    EXPECT_TRUE(refused.err.contains(databasePath().toUtf8())) << refused.err.constData();
    EXPECT_TRUE(refused.err.contains("For an empty cv.mdb, copy ")) << refused.err.constData();
}

TEST_F(CentralDatabaseCommandTest, TheScanAndTheQueryNameACentralDatabaseWithoutItsPassword)
{
    const RefusingPort down;
    ASSERT_NE(down.port(), 0);
    const QString uri = u"postgresql://cvstation:Hidden-pw-5@127.0.0.1:%1/central"_s.arg(down.port());
    const QString shown = u"postgresql://cvstation:********@127.0.0.1:%1/central"_s.arg(down.port());
    QProcessEnvironment variables = environment();
    variables.insert(u"CORVANE_NET_DATABASE"_s, uri);
    // No cv.mdb to be found is no reason to refuse a central database.
    QFile::remove(databasePath());
    for (const QStringList& job :
         {QStringList{u"--scan"_s}, QStringList{u"--query"_s, u"SELECT * FROM Detail"_s},
          QStringList{u"--purge-all"_s, u"--yes"_s}}) {
        const Run run = cv(job, variables);
        EXPECT_EQ(run.exitCode, 1) << job.first().toStdString() << ": " << run.err.constData();
        EXPECT_FALSE(run.err.contains("Hidden-pw-5")) << run.err.constData();
        EXPECT_FALSE(run.err.contains("does not exist")) << run.err.constData();
        if (job.first() != u"--purge-all"_s) {
            EXPECT_TRUE(run.err.contains(shown.toUtf8()))
                << job.first().toStdString() << ": " << run.err.constData();
        }
    }
    EXPECT_FALSE(QFile::exists(databasePath()));
}

// The roles the README sets up: the owner sets up every station, each station's role writes its
// own schema only, and the consoles' role reads every station's rows and writes nothing.
TEST_F(CentralDatabaseCommandTest, TheRolesOfTheSetUpStepsDoWhatEachNeedsAndNoMore)
{
    const QString admin = u"cvsetupadmin"_s;
    const QString adminPassword = u"Admin-pw-8"_s;
    ASSERT_EQ(server_->createOwnedDatabase(u"corvane"_s, admin, adminPassword), QString());
    const QString asAdmin = server_->connectionString(u"corvane"_s, admin, adminPassword);
    for (const QString& station : {u"alpha"_s, u"beta"_s}) {
        const Run run = initDatabase({u"--database"_s, asAdmin, u"--station"_s, station});
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    }
    const QString grants = uR"(CREATE ROLE cv_alpha LOGIN PASSWORD 'Alpha-pw-1';
GRANT CONNECT ON DATABASE corvane TO cv_alpha;
GRANT USAGE ON SCHEMA corvane, station_alpha TO cv_alpha;
GRANT SELECT ON corvane.schema_info TO cv_alpha;
GRANT SELECT, UPDATE ON corvane.stations TO cv_alpha;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA station_alpha TO cv_alpha;
CREATE ROLE cv_console LOGIN PASSWORD 'Console-pw-2';
ALTER ROLE cv_console SET default_transaction_read_only = on;
GRANT CONNECT ON DATABASE corvane TO cv_console;
GRANT USAGE ON SCHEMA corvane TO cv_console;
GRANT SELECT ON ALL TABLES IN SCHEMA corvane TO cv_console;)"_s;
    ASSERT_EQ(server_->execute(grants, u"corvane"_s), QString());

    PgConnection alpha;
    const DbError opened =
        openStationSession(alpha, server_->connectionString(u"corvane"_s, u"cv_alpha"_s, u"Alpha-pw-1"_s),
                           u"alpha"_s, u"host-a"_s);
    ASSERT_FALSE(opened.isError()) << opened.text().toStdString();
    EXPECT_FALSE(alpha.execute(u"INSERT INTO newdirs (directory) VALUES ('SYS:A')"_s).isError());
    EXPECT_FALSE(alpha.execute(u"DELETE FROM temp"_s).isError());
    EXPECT_EQ(alpha.execute(u"DELETE FROM station_beta.newdirs"_s).number, DbErrorNumber::PermissionDenied);

    PgConnection console;
    const DbError reading = openReaderSession(
        console, server_->connectionString(u"corvane"_s, u"cv_console"_s, u"Console-pw-2"_s), 10000);
    ASSERT_FALSE(reading.isError()) << reading.text().toStdString();
    EXPECT_EQ(console.exec(u"SELECT directory FROM newdirs"_s).firstValue(), u"SYS:A"_s);
    EXPECT_EQ(console.execute(u"DELETE FROM station_alpha.newdirs"_s).number,
              DbErrorNumber::PermissionDenied);

    // A later station keeps the consoles' rights on the views.
    ASSERT_EQ(initDatabase({u"--database"_s, asAdmin, u"--station"_s, u"gamma"_s}).exitCode, 0);
    EXPECT_EQ(console.exec(u"SELECT count(*) FROM newdirs"_s).firstValue(), u"1"_s);
}

TEST_F(CentralDatabaseCommandTest, ADatabaseOptionWithoutItsValueIsAUsageError)
{
    const Run missing = cv({u"--init-database"_s, u"--database"_s});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.startsWith("cv: --database needs the name of a database\n"))
        << missing.err.constData();

    const Run twice = cv({u"--station"_s, u"a"_s, u"--init-database"_s, u"--station"_s, u"b"_s});
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_TRUE(twice.err.startsWith("cv: --station is given twice\n")) << twice.err.constData();

    // Without a job the options are the window's; a value they lack never opens it.
    const Run alone = cv({u"--station"_s});
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_TRUE(alone.err.startsWith("cv: --station needs the name of a station\n")) << alone.err.constData();
}

} // namespace
} // namespace corvane::test
