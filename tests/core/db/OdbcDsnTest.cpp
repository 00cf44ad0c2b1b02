#include <gtest/gtest.h>

#include <cstdlib>

#include "core/db/Connection.h"
#include "core/db/OdbcDsn.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

TEST(OdbcDsn, DriverOfADataSourceAndMySqlDetection) {
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.file("odbc.ini"),
                                "[ODBC Data Sources]\nLegacy=MySQL ODBC 8.0 Unicode Driver\n\n"
                                "[Shop]\nDriver=MariaDB Unicode\nServer=127.0.0.1\n\n"
                                "[Pg]\nDriver=PostgreSQL Unicode\n");
    setenv("ODBCINI", dir.file("odbc.ini").c_str(), 1);
    setenv("ODBCSYSINI", dir.path().c_str(), 1);  // no system odbc.ini in that folder
    EXPECT_EQ(core::GetOdbcDsnDriver("shop"), "MariaDB Unicode");
    EXPECT_EQ(core::GetOdbcDsnDriver("Legacy"), "MySQL ODBC 8.0 Unicode Driver");
    EXPECT_EQ(core::GetOdbcDsnDriver("Nope"), "");

    struct Row {
        const char* dsn;
        bool mysql;
        core::SqlDialect dialect;
    };
    const Row rows[] = {{"Shop", true, core::SqlDialect::MySql},
                        {"Legacy", true, core::SqlDialect::MySql},
                        {"Pg", false, core::SqlDialect::Postgres}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dsn);
        {
            // The drivers need not be installed: the answers come from the string and the DSN list.
            const QSqlDatabase db = core::OpenConnection(
                std::string("Provider=MSDASQL.1;Persist Security Info=False;Mode=ReadWrite;Data Source=") + row.dsn +
                    ";",
                "", "", "dsn", nullptr);
            EXPECT_TRUE(core::IsOdbcConnection(db));
            EXPECT_FALSE(core::IsJetConnection(db));
            EXPECT_EQ(core::IsMySqlOdbc(db), row.mysql);
            EXPECT_EQ(core::DialectOf(db), row.dialect);
        }
        core::CloseConnection("dsn");
    }

    // A .sqlite file written with the Jet provider is not a Jet connection.
    {
        const QSqlDatabase db = dbtest::OpenNewSqlite(dir.file("v.sqlite"), "sqlite");
        EXPECT_FALSE(core::IsJetConnection(db));
        EXPECT_FALSE(core::IsOdbcConnection(db));
        EXPECT_FALSE(core::IsMySqlOdbc(db));
        EXPECT_EQ(core::DialectOf(db), core::SqlDialect::Sqlite);
    }
    core::CloseConnection("sqlite");
}
