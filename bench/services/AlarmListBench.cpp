// The evacuation list over a generated SQLite file of 5,000 checked-in visitors and 500 hosts:
// the visit query, the list layout written into a PDF and the alert pass (an empty callback), for
// the first 1,000 visitors and for all of them. The time per visitor should stay the same.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "printing/engine/PrintEngine.h"
#include "services/alerts/evacuation/AlarmList.h"

namespace {

// Measures the alarm service listing checked-in visitors, with the data and settings prepared
// once, outside the timed loop. On first use a single static object fills a fresh database, writes
// a list layout and sets the service's globals; after that a benchmark run only changes the row
// filter and calls the list function, which takes no arguments. Connection name, folder, print
// engine and filter all reach the service through that shared state, so the object has to be built
// before the first call and outlive the runs.
constexpr int kVisitors = 5000;
constexpr int kHosts = 500;

// ready is set as the very last step, so a database that does not open leaves it false and the
// benchmark is skipped.
struct World {
    std::string folder;
    printing::PrintEngine engine;
    bool ready = false;

    World() {
        folder = benchsupport::CacheFolder("services") + "alarm/";
        // Tables left from an earlier run would make the create statements fail, and another 5,000
        // visits would be added to the old ones.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "home");
        ::setenv("ORVANTA_HOME", (folder + "home").c_str(), 1);
        ::setenv("TMPDIR", folder.c_str(), 1);
        const std::string file = folder + "visitors.sqlite";
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alarmbench"));
        db.setDatabaseName(QString::fromStdString(file));
        if (!db.open()) return;
        QSqlQuery query(db);
        query.exec(QStringLiteral(
            "create table Besokare (id_Visit integer primary key autoincrement, ID text, id_mottag text, "
            "Status text, antal text, Enamn text, Fnamn text, Foretag text, Personnr text, Nr text, Regnr text, "
            "Extra text, Extra2 text, arende text, Mottagare text, GiltFrom text, GiltTom text, CheckIn text, "
            "CheckUt text)"));
        query.exec(
            QStringLiteral("create table Mottag (id_mottag text, ENAMN text, FNAMN text, ComDep text, "
                           "Telefon text, EXTRA text, EXTRA2 text, Email text)"));
        // One transaction holds all 5,500 inserts; without it SQLite would commit after every row,
        // which makes the set-up far slower.
        db.transaction();
        QSqlQuery host(db);
        host.prepare(
            QStringLiteral("insert into Mottag (id_mottag, ENAMN, FNAMN, ComDep, Email) values (?, ?, ?, ?, ?)"));
        for (int i = 0; i < kHosts; ++i) {
            host.addBindValue(QStringLiteral("H%1").arg(i));
            host.addBindValue(QStringLiteral("Host%1").arg(i));
            host.addBindValue(QStringLiteral("Anna"));
            host.addBindValue(QStringLiteral("Avdelning %1").arg(i % 20));
            host.addBindValue(QStringLiteral("h%1@x.test").arg(i));
            host.exec();
        }
        QSqlQuery visit(db);
        visit.prepare(
            QStringLiteral("insert into Besokare (ID, id_mottag, Status, Enamn, Fnamn, Foretag, CheckIn) "
                           "values (?, ?, '2', ?, ?, ?, '2026-03-05 09:00:00')"));
        // id_Visit is left to SQLite, which numbers the rows from 1 in the order of this loop. For
        // i = 1234 the row gets ID 001235, host H234 and Company 70 AB; each host ends up with 10
        // visitors.
        for (int i = 0; i < kVisitors; ++i) {
            visit.addBindValue(QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
            visit.addBindValue(QStringLiteral("H%1").arg(i % kHosts));
            visit.addBindValue(QStringLiteral("Visitor%1").arg(i));
            visit.addBindValue(QStringLiteral("Eva"));
            visit.addBindValue(QStringLiteral("Company %1 AB").arg(i % 97));
            visit.exec();
        }
        db.commit();
        // The stream is a temporary that closes at the end of this statement, so the layout is
        // written out before the service is set up. The names are in a single-byte encoding, and
        // cnm and cwd both hold five entries.
        std::ofstream(folder + "Lista.qxl")
            << "typcsz\twid210,00\thei297,00\t\r\n"
               "typlob\ttop20,00\tlft10,00\twid190,00\thei260,00\trco50\tfsz3,50\tpcl0\t"
               "cnmEfternamn;F\xF6rnamn;Foretag=F\xF6retag;Mottagare Efternamn;checkin=In\tcwd35;30;40;35;30\t";
        // This is the name the connection was registered under above. Qt keeps the connection open
        // under it after the local db handle is gone.
        services::InitAlarm("alarmbench", "", "");
        services::AlarmLayoutFolder = folder;
        services::AlarmMailLayout = "Lista.qxl";
        services::AlarmPrinters.clear();
        services::AlarmMailDisabled = false;
        // The visits are of a fixed day: every visit still inside is listed.
        services::AlarmAllCheckedIn = true;
        services::AlarmMailRecipients.clear();
        // The service gets a plain pointer to a member, valid because the object is static.
        services::AlarmPrintEngine = &engine;
        services::AlarmRowCallback = [](int, const std::string&, std::string&) {};
        ready = true;
    }
};

// Built on the first call from a benchmark, not during static initialisation. A failed build is
// not tried again: later calls get the same object with ready still false.
World& TheWorld() {
    static World world;
    return world;
}

void BM_AlarmListPdf(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.ready) {
        state.SkipWithError("no database");
        return;
    }
    const int visitors = static_cast<int>(state.range(0));
    // Row numbers start at 1 without gaps, so this picks exactly the first visitors. The full run
    // is filtered too, which keeps the query the same in form for both sizes.
    services::AlarmExtraFilter = "id_Visit <= " + std::to_string(visitors);
    for (auto _ : state) services::PrintAlarmList();
    state.SetItemsProcessed(state.iterations() * visitors);
    // kIsRate divides the visitor total by the measured time and kInvert turns that round into
    // seconds per visitor: 10 iterations of 1,000 visitors in 2 s give 0.0002, shown on the
    // console as 200u.
    state.counters["us_per_visitor"] = benchmark::Counter(static_cast<double>(state.iterations()) * visitors,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// An argument above kVisitors would list no more rows but still be counted in full, making the
// time per visitor look too low.
BENCHMARK(BM_AlarmListPdf)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The print engine and the list layout need a GUI application.
int main(int argc, char** argv) { return benchsupport::RunWithApplication<QApplication>(argc, argv); }
