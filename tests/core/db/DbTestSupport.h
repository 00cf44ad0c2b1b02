// Shared set-up of the database tests: SQLite files, the shipped schema, the PostgreSQL test
// server over ODBC, and a message sink that records the boxes shown.
#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/MessageSink.h"
#include "tests/support/TestSupport.h"

namespace dbtest {

/// Records every box instead of showing it; installed for the life of the object.
class RecordedBoxes {
public:
    struct Box {
        std::string text;
        bool debugBox;
    };
    RecordedBoxes();
    ~RecordedBoxes();
    const std::vector<Box>& boxes() const;

private:
    struct Sink;
    std::shared_ptr<Sink> m_sink;
    std::shared_ptr<core::MessageSink> m_previous;
};

/// Creates an empty SQLite file and opens it through the connection resolver as Name.
QSqlDatabase OpenNewSqlite(const std::string& file, const std::string& name);

/// Runs every ";"-terminated statement of a file of the shipped schema (dist/schema/...).
bool LoadSchema(const std::string& relativePath, const QSqlDatabase& db, std::string* error);

/// The value of [Updates].[N], which the tests' triggers count up on every UPDATE.
int CountedUpdates(const QSqlDatabase& db);

/// A fresh SQLite file opened as the connection Name, with the given statements run on it;
/// closed and removed after the test.
class SqliteTest : public ::testing::Test {
protected:
    void Open(const std::string& name, std::initializer_list<const char*> statements);
    void TearDown() override;
    testsupport::TempDir dir;
    QSqlDatabase db;
    std::string connectionName;
};

/// The PostgreSQL test server, from ORVANTA_TEST_PG.
struct PgServer {
    std::string host, port, database, user, password;
};
/// False when ORVANTA_TEST_PG is not set; the caller then skips or fails (see PG_OR_SKIP).
bool TestPgServer(PgServer* server);
/// Writes an odbc.ini with the DSN Dsn on the test server (driver "PostgreSQL Unicode") into
/// Folder and points ODBCINI at it.
void WritePgOdbcIni(const PgServer& server, const std::string& folder, const std::string& dsn);
/// A schema name of this process, so that parallel test programs do not meet.
std::string PrivateSchemaName();

}  // namespace dbtest

/// Gets the test server into `server`, or skips the test (fails it when ORVANTA_REQUIRE_PEERS=1).
#define PG_OR_SKIP(server)                                                                                      \
    do {                                                                                                        \
        if (!dbtest::TestPgServer(&(server))) {                                                                 \
            const char* require = std::getenv("ORVANTA_REQUIRE_PEERS");                                         \
            if (require && std::string(require) == "1") FAIL() << "ORVANTA_TEST_PG is not set";                 \
            GTEST_SKIP() << "no PostgreSQL test server: run scripts/test, which starts one (scripts/peers.sh)"; \
        }                                                                                                       \
    } while (0)
