#include <gtest/gtest.h>

#include <cstdlib>

#include "core/db/Connection.h"
#include "core/db/ConnectionResolver.h"
#include "tests/support/TestSupport.h"

using core::ConnectionRoute;

TEST(ResolveConnection, BuiltStringsToDriversAndOptions) {
    testsupport::TempDir dir;
    const std::string sqlite = dir.file("visitors.sqlite");
    const std::string sqliteDb = dir.file("visitors.db");  // SQLite by its header, not Paradox
    const std::string mdb = dir.file("visitors.mdb");
    ASSERT_TRUE(testsupport::WriteFileBytes(sqlite, ""));
    ASSERT_TRUE(testsupport::WriteFileBytes(sqliteDb, std::string("SQLite format 3\0", 16) + std::string(84, '\0')));
    ASSERT_TRUE(testsupport::WriteFileBytes(mdb, std::string(64, '\0')));

    struct Row {
        const char* name;
        std::string connection, user, password;
        ConnectionRoute route;
        std::string driver, databaseName, options;
    };
    const Row rows[] = {
        {"SQLite by extension, Jet provider",
         "Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None;Data Source=" + sqlite + ";", "", "",
         ConnectionRoute::Sqlite, "QSQLITE", sqlite, "QSQLITE_BUSY_TIMEOUT=30000"},
        {"SQLite by header, whatever the properties",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + sqliteDb + ";Extended Properties=Paradox 5.x;", "", "",
         ConnectionRoute::Sqlite, "QSQLITE", sqliteDb, "QSQLITE_BUSY_TIMEOUT=30000"},
        {"Access file through MDBTools, read-only",
         "Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None;Data Source=" + mdb + ";Jet OLEDB:Database Password=x;",
         "", "", ConnectionRoute::MdbTools, "QODBC", "DRIVER={MDBTools};DBQ=" + mdb + ";",
         "SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"},
        {"DSN with user and a password that needs quoting",
         "Provider=MSDASQL.1;Persist Security Info=False;Mode=ReadWrite;Data Source=Visitors;", "anna", "pa;ss}",
         ConnectionRoute::OdbcDsn, "QODBC", "DSN=Visitors;UID=anna;PWD={pa;ss}}};", ""},
        {"DSN with the user and password items of the string",
         "Provider=MSDASQL.1;Data Source=My DSN;User ID=bo;Password=p w;", "", "", ConnectionRoute::OdbcDsn, "QODBC",
         "DSN={My DSN};UID=bo;PWD={p w};", ""},
        {"SQL Server with a user",
         "Provider=SQLOLEDB.1;Initial Catalog=db;Persist Security Info=True;Data Source=srv;User ID=sa;Password=x;", "",
         "", ConnectionRoute::FreeTds, "QODBC", "DRIVER={FreeTDS};SERVER=srv;DATABASE=db;UID=sa;PWD=x;TDS_Version=7.4;",
         ""},
        {"SQL Server with integrated security",
         "Provider=SQLOLEDB.1;Initial Catalog=db;Persist Security Info=False;Integrated Security=SSPI;Data Source=srv;",
         "", "", ConnectionRoute::FreeTds, "QODBC",
         "DRIVER={FreeTDS};SERVER=srv;DATABASE=db;Trusted_Connection=Yes;TDS_Version=7.4;", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        core::ResolvedConnection resolved;
        std::string error;
        ASSERT_TRUE(core::ResolveConnection(row.connection, row.user, row.password, &resolved, &error)) << error;
        EXPECT_EQ(resolved.route, row.route);
        EXPECT_EQ(resolved.driver, row.driver);
        EXPECT_EQ(resolved.databaseName, row.databaseName);
        EXPECT_EQ(resolved.connectOptions, row.options);
    }
}

TEST(ResolveConnection, SourcesThatCannotOpenGiveClearErrors) {
    testsupport::TempDir dir;
    const std::string missing = dir.file("typo.sqlite");
    struct Row {
        const char* name;
        std::string connection;
        std::string error;
    };
    const Row rows[] = {
        {"missing SQLite file", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + missing + ";",
         "Databasfilen finns inte: " + missing},
        {"text file folder",
         "Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None;Extended Properties=\"Text;\";Data Source=/data;",
         "Datak\xE4llan st\xF6"
         "ds inte p\xE5 Linux: /data (Text)"},
        {"Excel 97",
         "Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=\"Excel 8.0;HDR=YES;IMEX=1;\";Data Source=/d/a.xls;",
         "Datak\xE4llan st\xF6"
         "ds inte p\xE5 Linux: /d/a.xls (Excel)"},
        {"Excel 2007",
         "Provider=Microsoft.ACE.OLEDB.12.0;Extended Properties=\"Excel 12.0;HDR=NO;IMEX=1;\";Data Source=/d/a.xlsx;",
         "Datak\xE4llan st\xF6"
         "ds inte p\xE5 Linux: /d/a.xlsx (Excel)"},
        {"Paradox folder", "Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=Paradox 5.x;Data Source=/d;",
         "Datak\xE4llan st\xF6"
         "ds inte p\xE5 Linux: /d (Paradox)"},
        {"dBASE folder", "Provider=Microsoft.Jet.OLEDB.4.0;Extended Properties=dBASE IV;Data Source=/d;",
         "Datak\xE4llan st\xF6"
         "ds inte p\xE5 Linux: /d (dBASE)"},
        {"Active Directory", "Provider=ADsDSOObject;",
         "Datak\xE4llan st\xF6"
         "ds inte p\xE5 Linux: ADsDSOObject (Active Directory)"},
        {"unknown provider", "Provider=Acme.Db;Password=topsecret;", "Ok\xE4nd databasleverant\xF6r: Acme.Db"},
        {"garbage", "this is no connection string password=topsecret",
         "Anslutningen saknar \"Provider\" och kan inte tolkas."},
        {"empty", "", "Anslutningen saknar \"Provider\" och kan inte tolkas."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        core::ResolvedConnection resolved;
        std::string error;
        EXPECT_FALSE(core::ResolveConnection(row.connection, "", "topsecret", &resolved, &error));
        EXPECT_EQ(error, row.error);
    }
    EXPECT_FALSE(testsupport::PathExists(missing));  // never a new empty database

    std::string error;
    const QSqlDatabase db = core::OpenConnection("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + missing + ";", "",
                                                 "", "missing", &error);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(testsupport::PathExists(missing));
    core::CloseConnection("missing");
}

TEST(ResolveConnection, MissingDsnGivesTheDriverErrorWithoutThePassword) {
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.file("odbc.ini"), "[Other]\nDriver=PostgreSQL Unicode\n");
    setenv("ODBCINI", dir.file("odbc.ini").c_str(), 1);
    std::string error;
    {
        const QSqlDatabase db =
            core::OpenConnection("Provider=MSDASQL.1;Persist Security Info=False;Mode=ReadWrite;Data Source=NoSuchDsn;",
                                 "anna", "top;secret", "nodsn", &error);
        EXPECT_FALSE(db.isOpen());
    }
    core::CloseConnection("nodsn");
    EXPECT_NE(error.find("NoSuchDsn"), std::string::npos) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
}

TEST(ResolveConnection, OdbcQuotingAndItems) {
    EXPECT_EQ(core::OdbcQuote("plain"), "plain");
    EXPECT_EQ(core::OdbcQuote("pa;ss}"), "{pa;ss}}}");
    EXPECT_EQ(core::OdbcQuote("{x"), "{{x}");
    EXPECT_EQ(core::OdbcQuote("a b"), "{a b}");
    EXPECT_EQ(core::GetConnectionItem("extended properties",
                                      "Provider=X;Extended Properties=\"Excel 8.0;HDR=YES;\";Data Source=a;"),
              "Excel 8.0;HDR=YES;");
    EXPECT_EQ(core::GetConnectionItem("Data Source", "Provider=X;Extended Properties=\"a;b\";Data Source=a;"), "a");
}
