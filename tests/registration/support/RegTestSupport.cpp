/*
 * Sets up and removes the visitor database that each registration test runs against.
 * PrepareDatabase builds the schema over a named set-up connection, closes it and leaves the way
 * in at registration::State().database; EnsureDbConnection then opens the shared connection, which
 * Exec, Rows, Value, AddVisit and AddHost use. The connection therefore has to be closed before a
 * new database is prepared and opened only afterwards. Clock, wait, dialog runner and insert hook
 * are process-wide, so SetUp resets them before it prepares anything.
 */
#include "tests/registration/support/RegTestSupport.h"

#include <unistd.h>

#include <QProcess>
#include <cstdlib>

#include "core/DateTime.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/db/Connection.h"
#include "core/db/OpenQuery.h"
#include "core/ui/MessageBoxes.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitRecords.h"
#include "registration/window/DbConnectionLostDialog.h"
#include "tests/core/db/DbTestSupport.h"

namespace regtest {

core::TDateTime PinnedNow() { return core::EncodeDateTime(2030, 5, 15, 10, 30, 0); }

// The responder holds this object's address, so a Boxes must stay alive as long as code under test
// can show a box. The texts come in the order shown.
Boxes::Boxes() {
    core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
        texts.push_back(box.text);
        return core::IDOK;
    });
}
// Takes out the responder that points at this object. It puts no earlier one back, so when two
// Boxes overlap, the first to end leaves the other without answers.
Boxes::~Boxes() { core::SetMessageBoxResponder({}); }

bool ApplyHostWords(Backend backend, const std::string& folder, const std::string& schema, std::string* error) {
    const std::string root = ORVANTA_SOURCE_DIR;
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (backend == Backend::Sqlite) {
        tool.setProgram(QStringLiteral("bash"));
        tool.setArguments({QString::fromStdString(root + "/scripts/create-db"), QStringLiteral("--host-words"),
                           QString::fromStdString(folder + "visitors.sqlite")});
    } else {
        dbtest::PgServer server;
        if (!dbtest::TestPgServer(&server)) {
            *error = "ORVANTA_TEST_PG is not set";
            return false;
        }
        environment.insert(QStringLiteral("PGPASSWORD"), QString::fromStdString(server.password));
        // The script is run without a schema argument; the search path given here makes its
        // unqualified names land in the test's own schema.
        environment.insert(QStringLiteral("PGOPTIONS"), QString::fromStdString("-c search_path=" + schema));
        tool.setProgram(QStringLiteral("psql"));
        // -X keeps a personal psqlrc out of the run. ON_ERROR_STOP makes psql exit with an error
        // at the first failing statement; without it a half-applied script would end with code 0
        // and pass for success.
        tool.setArguments({QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                           QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"),
                           QString::fromStdString(root + "/dist/schema/postgresql/host-words.sql"),
                           QString::fromStdString("host=" + server.host + " port=" + server.port +
                                                  " dbname=" + server.database + " user=" + server.user)});
    }
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start();
    const bool finished = tool.waitForFinished(120000);
    if (!finished) {
        // A QProcess must not be destroyed while its process runs, so a tool that timed out is
        // killed and given up to 5 s to end before its output is read.
        tool.kill();
        tool.waitForFinished(5000);
    }
    const std::string output = tool.readAll().toStdString();
    // The exit code means something only after a normal exit; a crashed tool is caught by the
    // status.
    if (finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0) return true;
    *error = "host-words.sql could not be applied" + std::string(finished ? "" : " in 120 s") + ": " + output;
    return false;
}

bool PrepareDatabase(Backend backend, const std::string& folder, const std::string& schema, std::string* message,
                     bool* skip, bool hostWords) {
    *skip = false;
    registration::DatabaseSettings& settings = registration::State().database;
    const char* setupName = "regtest-setup";
    std::string error;
    bool ok = true;
    if (backend == Backend::Sqlite) {
        const std::string file = folder + "visitors.sqlite";
        // SQLite accepts a zero-length file as an empty database, so this is enough for the
        // connection to open on.
        testsupport::WriteFileBytes(file, "");
        {
            // The handle lives only in this block: Qt wants no QSqlDatabase copy left when a named
            // connection is removed, and CloseConnection follows right after.
            QSqlDatabase db = core::OpenConnection("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";", "", "",
                                                   setupName, &error);
            ok = db.isOpen() && dbtest::LoadSchema("dist/schema/sqlite/settings.sql", db, &error) &&
                 dbtest::LoadSchema("dist/schema/sqlite/visitors.sql", db, &error);
        }
        core::CloseConnection(setupName);
        settings = {file, "", ""};
    } else {
        dbtest::PgServer server;
        if (!dbtest::TestPgServer(&server)) {
            // A missing server skips the test by default; with ORVANTA_REQUIRE_PEERS set to 1 it
            // fails the test, so a run that must cover PostgreSQL cannot pass by skipping.
            const char* require = std::getenv("ORVANTA_REQUIRE_PEERS");
            *skip = !(require && std::string(require) == "1");
            *message = *skip ? "no PostgreSQL test server: run scripts/test, which starts one (scripts/peers.sh)"
                             : "ORVANTA_TEST_PG is not set";
            return false;
        }
        const std::string ini = folder + "odbc.ini";
        // psqlODBC sends ConnSettings on every connect, so the shared connection opened later
        // through this DSN works in the test's schema without knowing its name.
        testsupport::WriteFileBytes(ini, "[OrvantaReg]\nDriver=PostgreSQL Unicode\nServername=" + server.host +
                                             "\nPort=" + server.port + "\nDatabase=" + server.database +
                                             "\nConnSettings=set search_path to " + schema + "\n");
        setenv("ODBCINI", ini.c_str(), 1);
        {
            QSqlDatabase db = core::OpenConnection(
                "Provider=MSDASQL.1;Persist Security Info=False;Mode=ReadWrite;Data Source=OrvantaReg;", server.user,
                server.password, setupName, &error);
            ok = db.isOpen();
            // The drop clears a schema that an earlier test of this process, or a broken-off run
            // with the same name, left behind. After a failure the remaining statements are passed
            // over.
            for (const std::string& sql : {"drop schema if exists " + schema + " cascade", "create schema " + schema,
                                           "set search_path to " + schema})
                ok = ok && core::ExecStatement(core::SqlText(sql), db, true);
            if (ok)
                ok = dbtest::LoadSchema("dist/schema/postgresql/settings.sql", db, &error) &&
                     dbtest::LoadSchema("dist/schema/postgresql/visitors.sql", db, &error);
            else if (error.empty())
                error = core::LastQueryErrorText();
        }
        core::CloseConnection(setupName);
        settings = {"OrvantaReg", server.user, server.password};
    }
    if (ok && hostWords) ok = ApplyHostWords(backend, folder, schema, &error);
    if (!ok) *message = error;
    return ok;
}

void VisitorDbTest::SetUp() {
    registration::CloseRegConnection();
    registration::SetRegClock({});
    registration::SetRegWait({});
    registration::SetConnectionLostRunner({});
    registration::SetBeforeVisitInsertHook({});
    core::SetNowSource(PinnedNow);
    // The process id keeps test programs that run at the same time apart on one server. Tests of
    // one process share the name, one after the other.
    schema = "orvanta_r" + std::to_string(getpid());
    std::string message;
    bool skip = false;
    if (!PrepareDatabase(GetParam(), dir.path(), schema, &message, &skip, hostWords)) {
        // Both macros return from SetUp, so ready stays false and the test body does not run;
        // TearDown still does.
        if (skip) GTEST_SKIP() << message;
        FAIL() << message;
    }
    // A runner that fails the test if the dialog would open.
    registration::SetConnectionLostRunner([](const std::function<bool()>&) {
        ADD_FAILURE() << "the connection-lost dialog opened";
        return false;
    });
    ASSERT_TRUE(registration::EnsureDbConnection()) << registration::RegConnectionError();
    ready = true;
}

void VisitorDbTest::TearDown() {
    // Without ready there may be no shared connection to drop the schema over. The drop has to
    // come before CloseRegConnection.
    if (ready && IsPostgres())
        core::ExecStatement(core::SqlText("drop schema if exists " + schema + " cascade"),
                            registration::RegConnection(), true);
    registration::CloseRegConnection();
    registration::SetConnectionLostRunner({});
    registration::SetBeforeVisitInsertHook({});
    core::SetNowSource(nullptr);
}

void VisitorDbTest::Exec(const core::SqlText& sql) {
    // A failed assertion leaves only Exec, not the test that called it; the test goes on with its
    // next line.
    ASSERT_TRUE(core::ExecStatement(sql, registration::RegConnection(), true)) << core::LastQueryErrorText();
}

std::vector<std::string> VisitorDbTest::Rows(const core::SqlText& sql) {
    std::vector<std::string> rows;
    core::Query query;
    // An EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(core::OpenQuery(sql, query, registration::RegConnection(), true)) << core::LastQueryErrorText();
    for (; !query.Eof(); query.Next()) {
        std::string row;
        for (int i = 0; i < query.FieldCount(); ++i) row += (i ? "|" : "") + query.Text(i);
        rows.push_back(row);
    }
    return rows;
}

std::string VisitorDbTest::Value(const core::SqlText& sql) {
    const std::vector<std::string> rows = Rows(sql);
    // Cuts at the first separator of Rows, so a first value that itself holds "|" comes back
    // shortened.
    return rows.empty() ? "" : rows.front().substr(0, rows.front().find('|'));
}

// The items "Enamn=Ek" and "id_group=3" give "insert into [Besokare] ([Enamn], [id_group]) values
// (?, ?)". Names go into the text as they are, values are bound in the same order, and an item
// without "=" is passed over in both.
void VisitorDbTest::AddVisit(const std::string& items) {
    core::SqlText sql;
    std::string names, marks;
    const int count = core::CountTabbedItems(items);
    for (int i = 0; i < count; ++i) {
        const std::string item = core::GetTabbedItem(i, items);
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        names += (names.empty() ? "" : ", ") + std::string("[") + item.substr(0, eq) + "]";
        marks += names.size() && !marks.empty() ? ", ?" : "?";
        // This column is bound as an integer and the others as text; atoi turns a value that is no
        // number into 0.
        if (item.substr(0, eq) == "id_group")
            sql.Bind(QVariant(std::atoi(item.substr(eq + 1).c_str())));
        else
            sql.Bind(item.substr(eq + 1));
    }
    sql.text = "insert into [Besokare] (" + names + ") values (" + marks + ")";
    Exec(sql);
}

void VisitorDbTest::AddHost(const std::string& id, const std::string& enamn, const std::string& fnamn,
                            const std::string& comdep) {
    Exec(core::SqlText("insert into [Mottag] ([id_mottag], [ENAMN], [FNAMN], [ComDep], [PassVer], [WantsEmail], [ant]) "
                       "values (?, ?, ?, ?, 'secret', '1', '7')")
             .Bind(id)
             .Bind(enamn)
             .Bind(fnamn)
             .Bind(comdep));
}

}  // namespace regtest
