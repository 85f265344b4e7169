#include "core/db/postgresql/DatabaseName.h"

#include <QList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace corvane {
namespace {

const QString defaultPath = u"/opt/cv/cv.mdb"_s;

TEST(DatabaseName, TellsTheEngineByTheText)
{
    struct Case
    {
        QString text;
        DatabaseName::Engine engine;
        QString named;
    };
    const QList<Case> cases{
        {u""_s, DatabaseName::Engine::Sqlite, defaultPath},
        {u"/data/audit/cv.mdb"_s, DatabaseName::Engine::Sqlite, u"/data/audit/cv.mdb"_s},
        {u"cv-copy.mdb"_s, DatabaseName::Engine::Sqlite, u"cv-copy.mdb"_s},
        {u"postgresql://db.example/audit"_s, DatabaseName::Engine::PostgreSql,
         u"postgresql://db.example/audit"_s},
        {u"postgres://db.example/audit"_s, DatabaseName::Engine::PostgreSql,
         u"postgres://db.example/audit"_s},
        {u"service=corvane"_s, DatabaseName::Engine::PostgreSql, u"service=corvane"_s},
        {u"host=db dbname=audit"_s, DatabaseName::Engine::PostgreSql, u"host=db dbname=audit"_s},
        // A path that merely contains "postgresql" stays a file.
        {u"/srv/postgresql/cv.mdb"_s, DatabaseName::Engine::Sqlite, u"/srv/postgresql/cv.mdb"_s},
    };
    for (const Case& c : cases) {
        const DatabaseName name = parseDatabaseName(c.text, defaultPath);
        EXPECT_EQ(name.engine, c.engine) << c.text.toStdString();
        EXPECT_EQ(name.text, c.named) << c.text.toStdString();
    }
}

TEST(DatabaseName, OptionWinsOverEnvironmentOverSettingOverDefault)
{
    const QString option = u"postgresql://option/db"_s;
    const QString environment = u"service=environment"_s;
    const QString setting = u"/stored/cv.mdb"_s;
    EXPECT_EQ(chooseDatabaseName(option, environment, setting, defaultPath).text, option);
    EXPECT_EQ(chooseDatabaseName({}, environment, setting, defaultPath).text, environment);
    EXPECT_EQ(chooseDatabaseName({}, {}, setting, defaultPath).text, setting);
    const DatabaseName fallback = chooseDatabaseName({}, {}, {}, defaultPath);
    EXPECT_EQ(fallback.text, defaultPath);
    EXPECT_FALSE(fallback.isPostgreSql());
}

TEST(DatabaseName, MessagesNeverShowAPassword)
{
    const QList<std::pair<QString, QString>> cases{
        {u"postgresql://cv:s3cret@db.example:5433/audit"_s,
         u"postgresql://cv:********@db.example:5433/audit"_s},
        {u"postgres://cv:p%40ss@db/audit?sslmode=require"_s,
         u"postgres://cv:********@db/audit?sslmode=require"_s},
        {u"postgresql://db/audit?user=cv&password=s3cret&sslmode=verify-full"_s,
         u"postgresql://db/audit?user=cv&password=********&sslmode=verify-full"_s},
        {u"postgresql://cv@db/audit"_s, u"postgresql://cv@db/audit"_s},
        {u"host=db password=s3cret dbname=audit"_s, u"host=db password=******** dbname=audit"_s},
        {u"host=db password = 'two words \\' quoted' dbname=audit"_s,
         u"host=db password = ******** dbname=audit"_s},
        {u"password=s3cret"_s, u"password=********"_s},
        {u"service=corvane"_s, u"service=corvane"_s},
        {u"/data/password=x/cv.mdb"_s, u"/data/password=x/cv.mdb"_s},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(maskedConnectionText(text), shown) << text.toStdString();
    EXPECT_EQ(parseDatabaseName(u"host=db password=s3cret"_s, defaultPath).shown(),
              u"host=db password=********"_s);
}

} // namespace
} // namespace corvane
