// Covers DbSelectDialog, DbSelectModel and ConnectionPropertiesDialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <functional>

#include "core/ParamStrings.h"
#include "core/db/Connection.h"
#include "core/db/ConnectionResolver.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "registration/settings/dialogs/ConnectionPropertiesDialog.h"
#include "registration/settings/dialogs/DbSelectDialog.h"
#include "tests/support/TestSupport.h"

using namespace registration;

namespace {

const std::vector<std::string> kOdbcNames{"Besok", "Personal"};

TEST(DbSelectDialog, OpeningByKind) {
    // A semicolon text file opens on "Fil" with the text page and "{Semi}".
    std::string options = core::SetTabbedParam("Delimiter", "(;)", "");
    options = core::SetTabbedParam("FieldNamesIncluded", "1", options);
    DbSelectState csv = OpenDbSelectState("/data/besok.csv", options, kOdbcNames);
    EXPECT_EQ(csv.method, DbMethod::File);
    EXPECT_EQ(csv.path, "/data/besok.csv");
    EXPECT_EQ(DbSelectOptionPage(csv), DbOptionPage::Text);
    EXPECT_EQ(csv.delimiter, "{Semi}");
    EXPECT_TRUE(csv.textFieldNames);
    EXPECT_EQ(csv.textDelimiter, "{Auto}");

    // Delimiter values: parentheses dropped, an unknown one kept as typed, empty means Tab.
    const std::pair<std::string, std::string> delimiters[] = {
        {"", "{Tab}"}, {"Tab", "{Tab}"}, {"CSV", "{Komma}"}, {"(|)", "|"}, {"#", "#"}};
    for (const auto& [value, choice] : delimiters)
        EXPECT_EQ(OpenDbSelectState("a.txt", core::SetTabbedParam("Delimiter", value, ""), {}).delimiter, choice)
            << value;

    // SQL Server: both edits filled; emptying the database disables OK.
    DbSelectState sql = OpenDbSelectState("MsSqlServer=srv01;MsSqlDatabase=Besok;",
                                          core::SetTabbedParam("UserID", "sa", ""), kOdbcNames);
    EXPECT_EQ(sql.method, DbMethod::MsSql);
    EXPECT_EQ(sql.server, "srv01");
    EXPECT_EQ(sql.database, "Besok");
    EXPECT_EQ(sql.userId, "sa");
    EXPECT_TRUE(DbSelectCanAccept(sql));
    sql.database.clear();
    EXPECT_FALSE(DbSelectCanAccept(sql));

    // An ODBC name missing from the list selects nothing.
    DbSelectState missing = OpenDbSelectState("Okand", "", kOdbcNames);
    EXPECT_EQ(missing.method, DbMethod::Odbc);
    EXPECT_EQ(missing.dataSource, "");
    EXPECT_FALSE(DbSelectCanAccept(missing));
    EXPECT_EQ(OpenDbSelectState("Personal", "", kOdbcNames).dataSource, "Personal");

    // Nothing, Active Directory and a web page open on the first method without text.
    for (const char* source : {"", "AD=ldap://x;", "http://host/page.asp"}) {
        DbSelectState state = OpenDbSelectState(source, "", kOdbcNames);
        EXPECT_EQ(state.method, DbMethod::File) << source;
        EXPECT_FALSE(DbSelectCanAccept(state)) << source;
    }
}

TEST(DbSelectDialog, SpreadsheetGivesNoCredentials) {
    QStringList shown;
    std::string source = "Personal";
    std::string userId = "sa";
    std::string password = "hemligt";
    // Drive the real dialog: choose a spreadsheet file and press OK.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<DbSelectDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* methods = dialog->findChild<QListWidget*>(QStringLiteral("lbMethods"));
        EXPECT_EQ(methods->count(), 4);
        methods->setCurrentRow(0);
        dialog->findChild<QLineEdit*>(QStringLiteral("edPath"))->setText(QStringLiteral("/data/besok.xlsx"));
        const auto pages = dialog->findChildren<QStackedWidget*>();
        for (auto* stack : pages) shown << stack->currentWidget()->objectName();
        dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    ASSERT_TRUE(SelectDatabase(&source, &userId, &password));
    EXPECT_TRUE(shown.contains(QStringLiteral("Excell")));
    EXPECT_EQ(source, "/data/besok.xlsx");
    EXPECT_EQ(userId, "");
    EXPECT_EQ(password, "");

    DbSelectState state = OpenDbSelectState("/data/besok.xlsx", "", {});
    std::string options;
    AcceptDbSelectState(state, &source, &options);
    EXPECT_EQ(core::GetTabbedParam("DataType", options), "Excell");
    EXPECT_EQ(core::GetTabbedParam("FieldNamesIncluded", options), "0");
    EXPECT_FALSE(core::HasTabbedParam("UserID", options));
}

TEST(DbSelectDialog, CredentialsLeaveTheConnectionString) {
    // "Ändra...": the edits go into the string, and back out of it after editing.
    const std::string withCredentials =
        PutCredentialsIntoConnectionString("Provider=SQLOLEDB;Data Source=srv;", "sa", "hemligt");
    EXPECT_EQ(core::GetSepParam("User ID", withCredentials, ";"), "sa");
    EXPECT_EQ(core::GetSepParam("Password", withCredentials, ";"), "hemligt");
    std::string text = "Provider=SQLOLEDB;User ID=kalle;Data Source=srv;Password=x;y;";
    std::string user, password;
    TakeCredentialsFromConnectionString(&text, &user, &password);
    EXPECT_EQ(user, "kalle");
    EXPECT_EQ(password, "x");
    EXPECT_EQ(text.find("Password"), std::string::npos);
    EXPECT_EQ(text.find("kalle"), std::string::npos);
    EXPECT_NE(text.find("Data Source=srv"), std::string::npos);

    // A typed "Egen" string with UID and PWD is stored without them; they go to the options.
    DbSelectState own = OpenDbSelectState("Provider=MSDASQL.1;Data Source=Besok;UID=gast;PWD=abc123;", "", {});
    EXPECT_EQ(own.method, DbMethod::Own);
    std::string source, options;
    AcceptDbSelectState(own, &source, &options);
    EXPECT_EQ(source.find("abc123"), std::string::npos);
    EXPECT_EQ(source.find("gast"), std::string::npos);
    EXPECT_NE(source.find("Data Source=Besok"), std::string::npos);
    EXPECT_EQ(core::GetTabbedParam("Password", options), "abc123");
    EXPECT_EQ(core::GetTabbedParam("UserID", options), "gast");
}

// "Ändra..." on the "Egen" string "Provider=SQLOLEDB;Data Source=srv;" with the user "sa" and
// Password in the edits; Act works on the properties dialog, which is then closed with OK.
DbSelectState ChangeConnectionString(const std::string& password,
                                     const std::function<void(ConnectionPropertiesDialog*)>& act) {
    DbSelectDialog dialog(kOdbcNames);
    DbSelectState state;
    state.method = DbMethod::Own;
    state.connectionString = "Provider=SQLOLEDB;Data Source=srv;";
    state.userId = "sa";
    state.password = password;
    dialog.Load(state);
    QTimer::singleShot(0, [act] {
        auto* properties = qobject_cast<ConnectionPropertiesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(properties, nullptr);
        act(properties);
        properties->accept();
    });
    dialog.EditConnectionString();
    return dialog.State();
}

TEST(DbSelectDialog, ChangeButtonMovesCredentialsOut) {
    const DbSelectState after = ChangeConnectionString("", [](ConnectionPropertiesDialog* properties) {
        EXPECT_NE(properties->ConnectionString().find("User ID=sa;"), std::string::npos);
        properties->AddRow("Password", "nytt");
    });
    EXPECT_EQ(after.userId, "sa");
    EXPECT_EQ(after.password, "nytt");
    EXPECT_EQ(after.connectionString, "Provider=SQLOLEDB;Data Source=srv;");
}

TEST(DbSelectDialog, QuotedCredentialsMoveOutWhole) {
    // Values in double quotes may hold ";": they leave the string whole, nothing of them stays.
    std::string text = "Provider=SQLOLEDB;Password=\"x;y\";User ID = kalle ;Data Source=srv;";
    std::string user, password;
    TakeCredentialsFromConnectionString(&text, &user, &password);
    EXPECT_EQ(user, "kalle");
    EXPECT_EQ(password, "x;y");
    EXPECT_EQ(text, "Provider=SQLOLEDB;Data Source=srv;");

    // A string without credentials stays as typed.
    const std::string typed = "Provider=SQLOLEDB; Data Source = srv";
    text = typed;
    TakeCredentialsFromConnectionString(&text, &user, &password);
    EXPECT_EQ(text, typed);

    // A typed "Egen" string with a quoted PWD: the kept source holds no part of it.
    DbSelectState own = OpenDbSelectState("Provider=MSDASQL.1;PWD=\"p;w\";Data Source=Besok;", "", {});
    std::string source, options;
    AcceptDbSelectState(own, &source, &options);
    EXPECT_EQ(source, "Provider=MSDASQL.1;Data Source=Besok;");
    EXPECT_EQ(core::GetTabbedParam("Password", options), "p;w");

    // "Ändra..." with a password holding ";" and a quote: it goes into the string quoted and comes
    // back unchanged through the properties dialog.
    const DbSelectState after = ChangeConnectionString("se;c\"ret ", [](ConnectionPropertiesDialog* properties) {
        EXPECT_EQ(core::GetConnectionItem("Password", properties->ConnectionString()), "se;c\"ret ");
    });
    EXPECT_EQ(after.userId, "sa");
    EXPECT_EQ(after.password, "se;c\"ret ");
    EXPECT_EQ(after.connectionString, "Provider=SQLOLEDB;Data Source=srv;");
}

TEST(DbSelectDialog, ConnectionTestOnSqlite) {
    testsupport::TempDir dir;
    const std::string file = dir.path() + "/besok.sqlite";
    testsupport::WriteFileBytes(file, "");  // an empty file is a new SQLite database
    int boxes = 0;
    auto previous = core::SetMessageBoxResponder([&](const core::MessageBoxRequest&) {
        ++boxes;
        return 1;
    });
    ConnectionPropertiesDialog ok("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";");
    EXPECT_EQ(ok.TestConnection(), "OK");
    ConnectionPropertiesDialog bad("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + dir.path() + "/saknas.sqlite;");
    EXPECT_NE(bad.TestConnection(), "OK");
    EXPECT_EQ(boxes, 2);
    core::SetMessageBoxResponder(previous);
}

TEST(OdbcSources, UserBeforeSystemDuplicatesKept) {
    qputenv("ODBCINI", QByteArray::fromStdString(ORVANTA_FIXTURE("settings/dialogs/odbc_user/odbc.ini")));
    qputenv("ODBCSYSINI", QByteArray::fromStdString(ORVANTA_FIXTURE("settings/dialogs/odbc_system")));
    EXPECT_EQ(ListOdbcDataSources(), (std::vector<std::string>{"Besok", "Delad", "Personal", "Delad"}));
}

// unixODBC keeps what it read for the life of the process, so this case needs a program run of
// its own (CTest runs each case alone).
TEST(OdbcSources, MissingIniFilesGiveEmptyList) {
    qputenv("ODBCINI", "/nonexistent/odbc.ini");
    qputenv("ODBCSYSINI", "/nonexistent");
    EXPECT_TRUE(ListOdbcDataSources().empty());
}

}  // namespace
