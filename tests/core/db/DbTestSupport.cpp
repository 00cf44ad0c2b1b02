#include "tests/core/db/DbTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "core/db/Connection.h"
#include "core/db/OpenQuery.h"
#include "tests/support/TestSupport.h"

namespace dbtest {

struct RecordedBoxes::Sink : core::MessageSink {
    std::vector<Box> boxes;
    int ShowBox(std::string_view text, std::string_view, int, bool debugBox) override {
        boxes.push_back({std::string(text), debugBox});
        return core::IDOK;
    }
};

RecordedBoxes::RecordedBoxes() : m_sink(std::make_shared<Sink>()) { m_previous = core::SetMessageSink(m_sink); }
RecordedBoxes::~RecordedBoxes() { core::SetMessageSink(m_previous); }
const std::vector<RecordedBoxes::Box>& RecordedBoxes::boxes() const { return m_sink->boxes; }

QSqlDatabase OpenNewSqlite(const std::string& file, const std::string& name) {
    if (!testsupport::PathExists(file)) testsupport::WriteFileBytes(file, "");
    std::string error;
    QSqlDatabase db = core::OpenConnection(
        "Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None;Data Source=" + file + ";", "", "", name, &error);
    if (!db.isOpen()) ADD_FAILURE() << error;
    return db;
}

bool LoadSchema(const std::string& relativePath, const QSqlDatabase& db, std::string* error) {
    const std::string text = testsupport::ReadFileBytes(std::string(ORVANTA_SOURCE_DIR "/") + relativePath);
    if (text.empty()) {
        *error = "cannot read " + relativePath;
        return false;
    }
    std::string statement;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("--", 0) == 0) continue;
        statement += line + "\n";
        if (line.find(';') != std::string::npos) {
            if (!core::ExecStatement(core::SqlText(statement), db, true)) {
                *error = core::LastQueryErrorText();
                return false;
            }
            statement.clear();
        }
    }
    return true;
}

int CountedUpdates(const QSqlDatabase& db) {
    core::Query query;
    EXPECT_TRUE(core::OpenQuery(core::SqlText("select [N] from [Updates]"), query, db, true));
    return std::atoi(query.Text("N").c_str());
}

void SqliteTest::Open(const std::string& name, std::initializer_list<const char*> statements) {
    connectionName = name;
    db = OpenNewSqlite(dir.file(name + ".sqlite"), name);
    for (const char* sql : statements)
        ASSERT_TRUE(core::ExecStatement(core::SqlText(sql), db, true)) << core::LastQueryErrorText();
}

void SqliteTest::TearDown() {
    db = QSqlDatabase();
    core::CloseConnection(connectionName);
}

bool TestPgServer(PgServer* server) {
    const char* value = std::getenv("ORVANTA_TEST_PG");
    if (!value || !*value) return false;
    std::istringstream items(value);
    for (std::string item; items >> item;) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = item.substr(0, eq), v = item.substr(eq + 1);
        if (key == "host")
            server->host = v;
        else if (key == "port")
            server->port = v;
        else if (key == "dbname")
            server->database = v;
        else if (key == "user")
            server->user = v;
        else if (key == "password")
            server->password = v;
    }
    return !server->host.empty() && !server->port.empty();
}

void WritePgOdbcIni(const PgServer& server, const std::string& folder, const std::string& dsn) {
    const std::string file = folder + "odbc.ini";
    testsupport::WriteFileBytes(file, "[" + dsn + "]\nDriver=PostgreSQL Unicode\nServername=" + server.host +
                                          "\nPort=" + server.port + "\nDatabase=" + server.database + "\n");
    setenv("ODBCINI", file.c_str(), 1);
}

std::string PrivateSchemaName() { return "orvanta_t" + std::to_string(getpid()); }

}  // namespace dbtest
