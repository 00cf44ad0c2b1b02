// Speed of the visitor database on an SQLite file the size of a busy site: 100 000 hosts,
// 10 000 current visits and 1 000 000 history rows. The fixture is generated once into the
// benchmarks' cache folder; each benchmark works on a fresh copy of it.
//
// BM_SaveVisit against BM_SaveVisitNoHistory (the same data with BesOld empty): a save must not
// grow with the history. BM_HostQuery (the program's host query) against BM_HostQueryScan (the
// statement before the word index) over the same 200 typed words, each query timed: p50_ms and
// p95_ms are one query's. BM_HostQueryBuiltinLike: the old statement on a connection without our
// like(), the price of folding Å, Ä and Ö.
//
// BM_HostQueryPostgres against BM_HostQueryPostgresNames and BM_HostQueryPostgresScan: the same
// 100 000 hosts and 200 words on the PostgreSQL server named by ORVANTA_TEST_PG (scripts/peers.sh
// starts one), through psqlODBC as the program connects: the program's query with the prefix table
// and indexes of host-words.sql, the statement on the host table with them (which the planner
// answers from the trigram index or the table), and that statement on a copy of the table without
// them. The word index comes from dist/schema/<backend>/host-words.sql, applied as a site applies
// it (scripts/create-db --host-words, psql). The host query benchmarks report the machine's load
// (the last minute's average) with their figures.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/registration/VisitorFixture.h"
#include "core/Cp1252.h"
#include "core/db/Connection.h"
#include "core/db/DialectSql.h"
#include "core/db/OpenQuery.h"
#include "core/db/SqlText.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/HostWords.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/SqliteLike.h"
#include "registration/visitors/VisitRecords.h"

namespace {

const std::string& Folder() {
    static const std::string folder = benchsupport::CacheFolder("visitordb");
    return folder;
}

std::string Fixture(bool withHistory) { return benchfixture::VisitorFixture(withHistory); }

// A fresh copy of the fixture as the visitor database of the data layer.
std::string UseCopy(bool withHistory, const char* copyName) {
    const std::string copy = Folder() + copyName;
    std::filesystem::copy_file(Fixture(withHistory), copy, std::filesystem::copy_options::overwrite_existing);
    registration::CloseRegConnection();
    registration::State().database = {copy, "", ""};
    registration::State().reg = {};
    return copy;
}

void SaveVisits(benchmark::State& state, bool withHistory) {
    const std::string copy = UseCopy(withHistory, withHistory ? "save-history.sqlite" : "save-nohistory.sqlite");
    if (!registration::EnsureDbConnection()) {
        state.SkipWithError("no database");
        return;
    }
    long n = 0;
    for (auto _ : state) {
        const registration::SaveResult saved = registration::DoSavePost(
            "Fnamn=Bench\tEnamn=Visitor" + std::to_string(++n) + "\tForetag=Bench AB\tMotID=123\t");
        if (!saved.stored) {
            state.SkipWithError(saved.message.c_str());
            break;
        }
    }
    registration::CloseRegConnection();
    std::filesystem::remove(copy);
}

void BM_SaveVisit(benchmark::State& state) { SaveVisits(state, true); }
void BM_SaveVisitNoHistory(benchmark::State& state) { SaveVisits(state, false); }

// The host query of the page autocomplete as it was before the word index: the LIKE filter over the
// whole table (a word matching the start of a host column or of a word inside it), six rows.
core::SqlText ScanHostQuery(core::SqlDialect dialect, const std::string& word) {
    const core::SqlText filter =
        core::BuildLikeFilterAnd(word, "fnamn;enamn;comdep", true, core::CaseInsensitiveLike(dialect));
    return core::SqlText(core::FirstRowsSql(dialect,
                                            "select [id_mottag], [fnamn], [enamn], [comdep] from [Mottag] where " +
                                                filter.text + " order by [fnamn], [enamn], [comdep], [id_mottag]",
                                            6),
                         filter.values);
}

// 200 different words of one to four letters: starts of the fixture's syllables and department
// numbers (thousands or hundreds of hosts each), and letters drawn at random (mostly none or a few).
const std::vector<std::string>& HostWords() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> list;
        auto add = [&list](const std::string& utf8) {
            const std::string word = core::Utf8ToCp(utf8);
            if (list.size() < 200 && std::find(list.begin(), list.end(), word) == list.end()) list.push_back(word);
        };
        for (const char* syllable : {"an", "ber", "lin", "kar", "öst", "åsa", "mar", "erik", "son", "dahl", "ström",
                                     "qvist", "ing", "ola", "per", "hans", "avdelning"}) {
            const QString text = QString::fromUtf8(syllable);
            for (int n = 1; n <= 4 && n <= text.size(); ++n) add(text.left(n).toStdString());
        }
        for (int number : {1, 7, 12, 23, 49}) add(std::to_string(number));
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzåäö");
        std::uint32_t seed = 12345;
        while (list.size() < 200) {
            QString word;
            seed = seed * 1103515245u + 12345u;
            const int length = 1 + static_cast<int>((seed >> 16) % 4);
            for (int i = 0; i < length; ++i) {
                seed = seed * 1103515245u + 12345u;
                word += letters[static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(letters.size()))];
            }
            add(word.toStdString());
        }
        return list;
    }();
    return words;
}

// Runs a query and reads its rows; false (the benchmark ended with the error) when it failed.
bool ReadRows(benchmark::State& state, const core::SqlText& sql, const QSqlDatabase& db) {
    core::Query query;
    if (!core::OpenQuery(sql, query, db, true)) {
        state.SkipWithError(core::LastQueryErrorText().c_str());
        return false;
    }
    int rows = 0;
    for (; !query.Eof(); query.Next()) ++rows;
    benchmark::DoNotOptimize(rows);
    return true;
}

// Runs Statement(word) for each of the 200 words per iteration, timing each query on its own, and
// reports the median and the 95th percentile of one query.
template <class Statement>
void RunHostWords(benchmark::State& state, const QSqlDatabase& db, Statement statement) {
    std::vector<double> ms;
    for (auto _ : state) {
        for (const std::string& word : HostWords()) {
            const auto start = std::chrono::steady_clock::now();
            if (!ReadRows(state, statement(word), db)) return;
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double share) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(share * ms.size()))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = ms.back();
    state.counters["load"] = benchsupport::MachineLoad();
}

// The program's host query of the suggestions for a typed word, six rows.
core::SqlText ProgramHostQuery(const std::string& word) {
    registration::HostWordsQuery query;
    query.words = word;
    query.columns = {"fnamn", "enamn", "comdep"};
    query.limit = 6;
    return registration::HostWordsSql(query);
}

// Runs Program with Arguments and Environment to its end (ten minutes at most); "" when it ended
// well, else what it said.
std::string RunTool(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(600000)) {
        tool.kill();
        tool.waitForFinished(5000);
        return program.toStdString() + " did not end";
    }
    if (tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0) return {};
    const std::string said = tool.readAll().toStdString();
    return said.empty() ? program.toStdString() + " failed" : said;
}

// The program's host query (the word index and the name index on SQLite), 200 words an iteration.
void BM_HostQuery(benchmark::State& state) {
    const std::string copy = UseCopy(true, "hosts.sqlite");
    const std::string failed =
        RunTool(QStringLiteral("bash"), {QStringLiteral(ORVANTA_SOURCE_DIR "/scripts/create-db"),
                                         QStringLiteral("--host-words"), QString::fromStdString(copy)});
    if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
    } else if (registration::EnsureDbConnection() && registration::RegHasHostWords()) {
        RunHostWords(state, registration::RegConnection(), ProgramHostQuery);
    } else {
        state.SkipWithError("no database or no word index");
    }
    registration::CloseRegConnection();
    std::filesystem::remove(copy);
}

// The statement before the word index, on a database without it, with the program's like().
void BM_HostQueryScan(benchmark::State& state) {
    std::string error;
    QSqlDatabase db = core::OpenConnection("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Fixture(true) + ";", "",
                                           "", "scan", &error);
    if (db.isOpen() && registration::RegisterSqliteLike(db))
        RunHostWords(state, db, [](const std::string& word) { return ScanHostQuery(core::SqlDialect::Sqlite, word); });
    else
        state.SkipWithError(error.c_str());
    db = QSqlDatabase();
    core::CloseConnection("scan");
}

// The old statement for the word "kar" on a connection without the program's like(): the price of
// folding Å, Ä and Ö.
void BM_HostQueryBuiltinLike(benchmark::State& state) {
    std::string error;
    QSqlDatabase db = core::OpenConnection("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Fixture(true) + ";", "",
                                           "", "builtin", &error);
    if (!db.isOpen()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const core::SqlText sql = ScanHostQuery(core::DialectOf(db), "kar");
    for (auto _ : state)
        if (!ReadRows(state, sql, db)) break;
    db = QSqlDatabase();
    core::CloseConnection("builtin");
}

// The hosts of the SQLite fixture in a PostgreSQL schema (made once and kept on the server), with
// the schema's other tables and, with HostWords, host-words.sql applied through psql, as the
// program's data source Dsn in an odbc.ini of the bench folder. "" when it is ready; else why not.
std::string PostgresHosts(const std::string& dsn, const std::string& schema, bool hostWords, std::string* user,
                          std::string* password) {
    const char* server = std::getenv("ORVANTA_TEST_PG");
    if (!server || !*server) return "ORVANTA_TEST_PG is not set (scripts/peers.sh start starts a server)";
    std::string ini, conninfo;
    std::istringstream items(server);
    for (std::string item; items >> item;) {
        const std::string key = item.substr(0, item.find('=')), value = item.substr(item.find('=') + 1);
        if (key == "host") ini += "Servername=" + value + "\n";
        if (key == "port") ini += "Port=" + value + "\n";
        if (key == "dbname") ini += "Database=" + value + "\n";
        if (key == "user") *user = value;
        if (key == "password") *password = value;
        if (key != "password") conninfo += item + " ";
    }
    const std::string iniFile = Folder() + "odbc-" + dsn + ".ini";
    QFile file(QString::fromStdString(iniFile));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString("[" + dsn + "]\nDriver=PostgreSQL Unicode\n" + ini +
                                         "ConnSettings=set search_path to " + schema + "\n"));
    file.close();
    setenv("ODBCINI", iniFile.c_str(), 1);
    std::string error;
    QSqlDatabase db =
        core::OpenConnection("Provider=MSDASQL.1;Persist Security Info=False;Mode=ReadWrite;Data Source=" + dsn + ";",
                             *user, *password, "pg-fixture", &error);
    auto exec = [&db, &error](const std::string& sql) {
        if (!error.empty() || core::ExecStatement(core::SqlText(sql), db, true)) return;
        error = core::LastQueryErrorText();
    };
    core::Query counted;
    const bool ready = db.isOpen() &&
                       core::OpenQuery(core::SqlText("select count(*) from pg_class where oid = to_regclass('mottag') "
                                                     "and reltuples = 100000"),
                                       counted, db, true) &&
                       !counted.Eof() && counted.Value(0).toInt() == 1;
    counted.Close();
    if (db.isOpen() && !ready) {
        exec("drop schema if exists " + schema + " cascade");
        exec("create schema " + schema);
        exec("set search_path to " + schema);
        for (const char* name : {"settings.sql", "visitors.sql"}) {
            QFile f(QString::fromStdString(std::string(ORVANTA_SOURCE_DIR) + "/dist/schema/postgresql/" + name));
            f.open(QIODevice::ReadOnly);
            QByteArray text;
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.startsWith("--")) text += line + '\n';
            for (const QByteArray& statement : text.split(';'))
                if (!statement.trimmed().isEmpty()) exec(statement.toStdString());
        }
        // As in the SQLite fixture, whose upper() changes ASCII letters only.
        exec(
            "insert into mottag (id_mottag, fnamn, enamn, comdep, telefon, email, wantsemail, ant) "
            "with s(i, t, c) as (values (0,'an','An'),(1,'ber','Ber'),(2,'lin','Lin'),(3,'kar','Kar'),"
            "(4,'\xF6st','\xF6st'),(5,'\xE5sa','\xE5sa'),(6,'mar','Mar'),(7,'erik','Erik'),(8,'son','Son'),"
            "(9,'dahl','Dahl'),(10,'str\xF6m','Str\xF6m'),(11,'qvist','Qvist'),(12,'ing','Ing'),(13,'ola','Ola'),"
            "(14,'per','Per'),(15,'hans','Hans')) "
            "select (x + 1)::text, (select c from s where i = x % 16) || (select t from s where i = (x / 16) % 16), "
            "(select c from s where i = (x / 7) % 16) || (select t from s where i = (x / 256) % 16), "
            "'Avdelning ' || (x % 50), '08-' || x, 'h' || x || '@example.com', '0', '' from generate_series(0, 99999) "
            "x");
    }
    core::Query prefixes;
    const bool hasHostWords =
        db.isOpen() &&
        core::OpenQuery(core::SqlText("select to_regclass('mottag_prefixes') is not null"), prefixes, db, true) &&
        !prefixes.Eof() && prefixes.Value(0).toBool();
    prefixes.Close();
    if (db.isOpen()) exec("vacuum analyze mottag");
    db = QSqlDatabase();
    core::CloseConnection("pg-fixture");
    if (error.empty() && hostWords && !hasHostWords) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PGPASSWORD"), QString::fromStdString(*password));
        environment.insert(QStringLiteral("PGOPTIONS"), QString::fromStdString("-c search_path=" + schema));
        error = RunTool(
            QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
             QStringLiteral("-f"), QStringLiteral(ORVANTA_SOURCE_DIR "/dist/schema/postgresql/host-words.sql"),
             QString::fromStdString(conninfo)},
            environment);
    }
    return error;
}

// The program's connection on the PostgreSQL hosts, with the prefix table and the indexes of
// host-words.sql, and the host query Statement(word) timed on it.
template <class Statement>
void RunOnPostgresHosts(benchmark::State& state, Statement statement) {
    std::string user, password;
    std::string error = PostgresHosts("OrvantaBench", "orvanta_bench_hosts", true, &user, &password);
    registration::CloseRegConnection();
    registration::State().database = {"OrvantaBench", user, password};
    registration::State().reg = {};
    if (error.empty() && !(registration::EnsureDbConnection() && registration::RegHasHostWords()))
        error = "no database or no host indexes";
    // The visibility map, which autovacuum keeps at a site, lets the indexes answer alone.
    for (const char* table : {"mottag", "mottag_prefixes"})
        if (error.empty())
            core::ExecStatement(core::SqlText(std::string("vacuum analyze ") + table), registration::RegConnection(),
                                true);
    if (error.empty())
        RunHostWords(state, registration::RegConnection(), statement);
    else
        state.SkipWithError(error.c_str());
    registration::CloseRegConnection();
}

// The program's host query on PostgreSQL.
void BM_HostQueryPostgres(benchmark::State& state) { RunOnPostgresHosts(state, ProgramHostQuery); }

// The statement on the host table, as before the prefix table, with the indexes of host-words.sql
// (of which the planner may take the trigram index).
void BM_HostQueryPostgresNames(benchmark::State& state) {
    RunOnPostgresHosts(state, [](const std::string& word) { return ScanHostQuery(core::SqlDialect::Postgres, word); });
}

// The same statement on a copy of the host table without the indexes.
void BM_HostQueryPostgresScan(benchmark::State& state) {
    std::string user, password;
    std::string error = PostgresHosts("OrvantaBenchScan", "orvanta_bench_scan", false, &user, &password);
    QSqlDatabase db;
    if (error.empty())
        db = core::OpenConnection(
            "Provider=MSDASQL.1;Persist Security Info=False;Mode=ReadWrite;Data Source="
            "OrvantaBenchScan;",
            user, password, "pg-scan", &error);
    if (db.isOpen())
        RunHostWords(state, db,
                     [](const std::string& word) { return ScanHostQuery(core::SqlDialect::Postgres, word); });
    else
        state.SkipWithError(error.c_str());
    db = QSqlDatabase();
    core::CloseConnection("pg-scan");
}

}  // namespace

BENCHMARK(BM_SaveVisit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveVisitNoHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostQuery)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HostQueryScan)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostQueryBuiltinLike)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostQueryPostgres)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HostQueryPostgresNames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HostQueryPostgresScan)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registration::ScopedRegistrationState state;
    // No window hooks are set: a database that cannot be reached is given up at once and ends a
    // benchmark; nothing is shown.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
