// Shared set-up of the registration tests: a visitor database made from the shipped schema, on
// an SQLite file or in a private schema of the PostgreSQL test server (through psqlODBC), opened
// as the shared connection; a pinned clock; the message boxes answered by a responder.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/db/Query.h"
#include "core/db/SqlText.h"
#include "tests/support/TestSupport.h"

namespace regtest {

/// A UTF-8 literal of a test as the program's Windows-1252 text.
inline std::string Cp(std::string_view utf8) { return core::Utf8ToCp(utf8); }

enum class Backend { Sqlite, Postgres };
inline void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}
/// The backend's name as the parameter's part of a test name.
inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

/// "now" of the tests: 2030-05-15 10:30:00.
core::TDateTime PinnedNow();
inline constexpr const char* kToday = "2030-05-15";
inline constexpr const char* kTomorrow = "2030-05-16";
inline constexpr const char* kYesterday = "2030-05-14";

/// Every box the code shows, answered with OK.
class Boxes {
public:
    Boxes();
    ~Boxes();
    std::vector<std::string> texts;
};

/// A fresh visitor database for each test, with the shared connection open on it.
class VisitorDbTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs a statement on the shared connection; fails the test on an error.
    void Exec(const core::SqlText& sql);
    /// The rows of a query as "v1|v2|...", one string per row.
    std::vector<std::string> Rows(const core::SqlText& sql);
    /// The first value of the first row, "" when none.
    std::string Value(const core::SqlText& sql);
    /// Adds a Besokare row from name=value items (TAB-separated), texts only.
    void AddVisit(const std::string& items);
    void AddHost(const std::string& id, const std::string& enamn, const std::string& fnamn, const std::string& comdep);
    bool IsPostgres() const { return GetParam() == Backend::Postgres; }

    testsupport::TempDir dir;
    std::string schema;
    bool hostWords = true;  // the database gets the word index of the host suggestions
    bool ready = false;
};

/// Creates the database of the backend from the shipped schema and points the [Databas] settings
/// at it (SQLite file in Folder; PostgreSQL schema Schema through a DSN written into Folder), with
/// the word index of the host suggestions unless HostWords is false. False with a message when the
/// PostgreSQL server is missing (Skip tells whether to skip).
bool PrepareDatabase(Backend backend, const std::string& folder, const std::string& schema, std::string* message,
                     bool* skip, bool hostWords = true);
/// Applies dist/schema/<backend>/host-words.sql to the database PrepareDatabase made, as a site's
/// administrator does: scripts/create-db --host-words on SQLite, psql on PostgreSQL. False with
/// the tool's output in Error.
bool ApplyHostWords(Backend backend, const std::string& folder, const std::string& schema, std::string* error);

/// The writer mode of the test program ("--visit-writer sqlite|postgres <database> <writer> <visits>"):
/// one kiosk saving visits into a database another test prepared; 0 when every save was stored.
int RunVisitWriter(int argc, char** argv);
/// The check-in mode ("--visit-changer sqlite|postgres <database> <writer>"): one kiosk checking
/// visitors in and out in a database the concurrent-change test prepared; 0 when every change was
/// stored (or found its shared visit gone).
int RunVisitChanger(int argc, char** argv);

}  // namespace regtest
