// Speed of the visitor database on an SQLite file the size of a busy site: 100 000 hosts,
// 10 000 current visits and 1 000 000 history rows. The fixture is generated once into the build
// folder; each benchmark works on a fresh copy of it.
//
// BM_SaveVisit against BM_SaveVisitNoHistory (the same data with BesOld empty): a save must not
// grow with the history. BM_HostQuery against BM_HostQueryBuiltinLike (the same statement on a
// connection without our like()): the price of folding Å, Ä and Ö.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <filesystem>
#include <string>

#include "core/db/Connection.h"
#include "core/db/DialectSql.h"
#include "core/db/OpenQuery.h"
#include "core/db/SqlText.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitRecords.h"

namespace {

const std::string kFolder = ORVANTA_BENCH_DIR "/";

bool Run(QSqlQuery& q, const char* sql) {
    if (q.exec(QString::fromLatin1(sql))) return true;
    std::fprintf(stderr, "fixture: %s\n", q.lastError().text().toUtf8().constData());
    return false;
}

// Builds the fixture file (with or without history) unless it is there already.
std::string Fixture(bool withHistory) {
    const std::string file = kFolder + (withHistory ? "visitordb-bench.sqlite" : "visitordb-bench-nohistory.sqlite");
    if (std::filesystem::exists(file)) return file;
    const std::string temp = file + ".new";
    std::filesystem::remove(temp);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(QString::fromStdString(temp));
        db.open();
        QSqlQuery q(db);
        const std::string schema = std::string(ORVANTA_SOURCE_DIR) + "/dist/schema/sqlite/";
        for (const char* name : {"settings.sql", "visitors.sql"}) {
            QFile f(QString::fromStdString(schema + name));
            f.open(QIODevice::ReadOnly);
            QByteArray text;
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.startsWith("--")) text += line + '\n';
            for (const QByteArray& statement : text.split(';')) {
                if (statement.trimmed().isEmpty()) continue;
                if (!q.exec(QString::fromUtf8(statement)))
                    std::fprintf(stderr, "schema: %s\n", q.lastError().text().toUtf8().constData());
            }
        }
        Run(q, "begin");
        // Hosts: names made of syllables, so that a three-letter word matches a few hundred.
        Run(q,
            "with recursive n(x) as (select 0 union all select x + 1 from n where x < 99999), "
            "s(i, t) as (values (0,'an'),(1,'ber'),(2,'lin'),(3,'kar'),(4,'öst'),(5,'åsa'),(6,'mar'),(7,'erik'),"
            "(8,'son'),(9,'dahl'),(10,'ström'),(11,'qvist'),(12,'ing'),(13,'ola'),(14,'per'),(15,'hans')) "
            "insert into Mottag (id_mottag, FNAMN, ENAMN, ComDep, Telefon, Email, WantsEmail, ant) "
            "select x + 1, "
            "upper(substr((select t from s where i = x % 16), 1, 1)) || substr((select t from s where i = x % 16), 2) "
            "|| "
            "(select t from s where i = (x / 16) % 16), "
            "upper(substr((select t from s where i = (x / 7) % 16), 1, 1)) || substr((select t from s where i = (x / "
            "7) % 16), 2) || "
            "(select t from s where i = (x / 256) % 16), "
            "'Avdelning ' || (x % 50), '08-' || x, 'h' || x || '@example.com', '0', '' from n");
        // Current visits: ids 500001 to 510000.
        Run(q,
            "with recursive n(x) as (select 1 union all select x + 1 from n where x < 10000) "
            "insert into Besokare (ID, id_person, id_mottag, Status, antal, Enamn, Fnamn, Foretag, GiltFrom, GiltTom, "
            "CheckIn) select printf('%06d', 500000 + x), printf('%06d', 500000 + x), x % 1000, '2', '1', "
            "'Besökare' || x, 'Nr' || x, 'Företag ' || (x % 300), '2030-05-15', '2030-05-15', '2030-05-15 08:00' from "
            "n");
        if (withHistory)
            Run(q,
                "with recursive n(x) as (select 1 union all select x + 1 from n where x < 1000000) "
                "insert into BesOld (id_Visit, ID, id_person, id_mottag, Status, antal, Enamn, Fnamn, Foretag, "
                "GiltFrom, GiltTom, CheckIn, CheckUt) select x, printf('%06d', (x % 500000) + 1), "
                "printf('%06d', (x % 400000) + 1), x % 1000, '3', '1', 'Gammal' || x, 'Nr' || x, 'Företag', "
                "'2029-01-01', '2029-01-01', '2029-01-01 08:00', '2029-01-01 17:00' from n");
        Run(q, "commit");
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    std::filesystem::rename(temp, file);
    return file;
}

// A fresh copy of the fixture as the visitor database of the data layer.
std::string UseCopy(bool withHistory, const char* copyName) {
    const std::string copy = kFolder + copyName;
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

// The host query of the page autocomplete: a three-letter word matching the start of a host
// column or of a word inside it, six rows.
core::SqlText HostQuery(core::SqlDialect dialect) {
    const core::SqlText filter =
        core::BuildLikeFilterAnd("kar", "fnamn;enamn;comdep", true, core::CaseInsensitiveLike(dialect));
    return core::SqlText(core::FirstRowsSql(dialect,
                                            "select [id_mottag], [fnamn], [enamn], [comdep] from [Mottag] where " +
                                                filter.text + " order by [fnamn], [enamn], [comdep], [id_mottag]",
                                            6),
                         filter.values);
}

void RunHostQuery(benchmark::State& state, const QSqlDatabase& db) {
    const core::SqlText sql = HostQuery(core::DialectOf(db));
    for (auto _ : state) {
        core::Query query;
        if (!core::OpenQuery(sql, query, db, true)) {
            state.SkipWithError(core::LastQueryErrorText().c_str());
            break;
        }
        int rows = 0;
        for (; !query.Eof(); query.Next()) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}

void BM_HostQuery(benchmark::State& state) {
    const std::string copy = UseCopy(true, "hosts.sqlite");
    if (registration::EnsureDbConnection())
        RunHostQuery(state, registration::RegConnection());
    else
        state.SkipWithError("no database");
    registration::CloseRegConnection();
    std::filesystem::remove(copy);
}

void BM_HostQueryBuiltinLike(benchmark::State& state) {
    std::string error;
    QSqlDatabase db = core::OpenConnection("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Fixture(true) + ";", "",
                                           "", "builtin", &error);
    if (!db.isOpen()) {
        state.SkipWithError(error.c_str());
        return;
    }
    RunHostQuery(state, db);
    db = QSqlDatabase();
    core::CloseConnection("builtin");
}

}  // namespace

BENCHMARK(BM_SaveVisit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveVisitNoHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostQueryBuiltinLike)->Unit(benchmark::kMillisecond);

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
