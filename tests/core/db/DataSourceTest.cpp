#include <gtest/gtest.h>
#include <unistd.h>

#include "core/IniFile.h"
#include "core/db/DataSource.h"
#include "tests/support/TestSupport.h"

TEST(DataSource, KindRules) {
    struct Row {
        const char* text;
        int kind;
    };
    const Row rows[] = {
        {"", 0},
        {"Provider=SQLOLEDB.1;Data Source=x.y;", 4},
        {"MsSqlServer=srv;MsSqlDatabase=db;", 3},
        {"AD=LDAP://dc.example", 5},
        {"http://intranet/visitors.asp", 9},
        {"https://intranet/visitors.asp", 1},  // not "http://": a file name with an extension
        {"C:\\data\\Visitors.mdb", 1},
        {"Visitors.DSN", 1},  // a dotted DSN counts as a file
        {"Visitors", 2},
        {"/data/visitors", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(core::GetDataSourceKind(row.text), row.kind);
    }
}

TEST(DataSource, BuiltStrings) {
    const std::string jet = "Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None;";
    const std::string ace = "Provider=Microsoft.ACE.OLEDB.12.0;Mode=Share Deny None;";
    struct Row {
        const char* name;
        std::string source, user, password, options, expected;
    };
    const Row rows[] = {
        {"Access file", "C:\\data\\Visitors.mdb", "", "", "", jet + "Data Source=C:\\data\\Visitors.mdb;"},
        {"Access 2007 with password", "C:\\data\\Visitors.accdb", "", "pw", "",
         ace + "Data Source=C:\\data\\Visitors.accdb;Jet OLEDB:Database Password=pw;"},
        {"Excel with field names", "/d/a.xls", "", "", "FieldNamesIncluded=1\t",
         jet + "Extended Properties=\"Excel 8.0;HDR=YES;IMEX=1;\";Data Source=/d/a.xls;"},
        {"Excel without field names", "/d/a.XLS", "", "", "FieldNamesIncluded=0\t",
         jet + "Extended Properties=\"Excel 8.0;HDR=NO;IMEX=1;\";Data Source=/d/a.XLS;"},
        {"Excel 2007", "/d/a.xlsx", "", "", "",
         ace + "Extended Properties=\"Excel 12.0;HDR=NO;IMEX=1;\";Data Source=/d/a.xlsx;"},
        {"Paradox table", "/d/t/visit.db", "", "", "", jet + "Extended Properties=Paradox 5.x;Data Source=/d/t;"},
        {"dBASE table", "C:\\d\\visit.dbf", "", "", "", jet + "Extended Properties=dBASE IV;Data Source=C:\\d;"},
        {"SQLite file", "/data/visitors.sqlite", "", "", "", jet + "Data Source=/data/visitors.sqlite;"},
        {"DSN with user and password", "Visitors", "anna", "pa;ss", "",
         "Provider=MSDASQL.1;Persist Security Info=False;Mode=ReadWrite;Data Source=Visitors;User ID=anna;"
         "Password=pa;ss;"},
        {"SQL Server without user", "MsSqlServer=srv;MsSqlDatabase=db;", "", "", "",
         "Provider=SQLOLEDB.1;Initial Catalog=db;Persist Security Info=False;Integrated Security=SSPI;Data "
         "Source=srv;"},
        {"SQL Server with user", "MsSqlServer=srv;MsSqlDatabase=db;", "sa", "x", "",
         "Provider=SQLOLEDB.1;Initial Catalog=db;Persist Security Info=True;Data Source=srv;User ID=sa;Password=x;"},
        {"own string, items set in place", "Provider=SQLOLEDB.1;User ID=old;Password=old;Data Source=s", "new", "p", "",
         "Provider=SQLOLEDB.1;User ID=new;Password=p;Data Source=s"},
        {"own string, items appended", "Provider=SQLOLEDB.1;Data Source=s", "new", "p", "",
         "Provider=SQLOLEDB.1;Data Source=s;User ID=new;Password=p;"},
        {"own string unchanged", "Provider=X;Data Source=s;", "", "", "", "Provider=X;Data Source=s;"},
        {"Active Directory", "AD=LDAP://dc", "", "", "", "Provider=ADsDSOObject;"},
        {"web page", "http://intranet/visitors.asp", "u", "p", "", ""},
        {"empty", "", "u", "p", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(core::BuildConnectionString(row.source, row.user, row.password, row.options), row.expected);
    }
}

TEST(DataSource, TextFileWritesItsSchemaIniEntry) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("Schema.ini"),
                                            testsupport::ReadFileBytes(ORVANTA_FIXTURE("schema-ini/Schema.ini"))));
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    EXPECT_EQ(core::BuildConnectionString(dir.file("visitors.txt"), "", "", "Delimiter=|\tFieldNamesIncluded=1\t"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None;Extended Properties=\"Text;\";Data Source=" +
                  folder + ";");
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("Schema.ini")),
              testsupport::ReadFileBytes(ORVANTA_FIXTURE("schema-ini/Schema-expected.ini")));

    struct Row {
        const char* delimiter;
        const char* format;
    };
    const Row rows[] = {{"Tab", "TabDelimited"},  {"", "TabDelimited"},    {"(;)", "Delimited(;)"},
                        {"semi", "Delimited(;)"}, {"CSV", "CSVDelimited"}, {"Comma", "CSVDelimited"},
                        {"Fixed", "FixedLength"}, {"|", "Delimited(|)"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delimiter);
        core::BuildConnectionString(dir.file("guests.csv"), "", "", std::string("Delimiter=") + row.delimiter + "\t");
        const core::IniFile ini(dir.file("Schema.ini"));
        EXPECT_EQ(ini.ReadString("guests.csv", "Format", ""), row.format);
        EXPECT_EQ(ini.ReadString("guests.csv", "ColNameHeader", ""), "False");
        EXPECT_EQ(ini.ReadString("visitors.txt", "Format", ""), "Delimited(|)");
    }

    // A drive root keeps its separator (the file lands relative to the working folder here).
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::string root = core::BuildConnectionString("C:\\visitors.txt", "", "", "");
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(root,
              "Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None;Extended Properties=\"Text;\";Data Source=C:\\;");
}
