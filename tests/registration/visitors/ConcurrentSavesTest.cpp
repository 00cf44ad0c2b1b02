// Several kiosk programs writing one visitor database at once, saving visits or checking visitors
// in and out: each writer is this test program started again in writer mode (RunVisitWriter,
// RunVisitChanger), with its own connection, as a second kiosk has.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "core/DateTime.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "core/db/OpenQuery.h"
#include "registration/RegistrationState.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitRecords.h"
#include "registration/window/DbConnectionLostDialog.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/registration/support/RegTestSupport.h"

using regtest::Backend;

namespace {

constexpr int kWriters = 4;
constexpr int kVisitsPerWriter = 100;
constexpr int kReturnEvery = 5;  // every fifth visitor of a writer registers a second time

std::string VisitorText(int writer, int visitor) {
    char text[64];
    std::snprintf(text, sizeof text, "Fnamn=W%d\tEnamn=V%03d\tForetag=Co%d\t", writer, visitor, writer);
    return text;
}

class ConcurrentSaves : public regtest::VisitorDbTest {
protected:
    // Runs the kiosks: this program again with Mode, the backend, the database, the writer's number
    // and Extra; each must end with 0.
    void RunKiosks(const char* mode, const QStringList& extra) {
        const registration::DatabaseSettings database = registration::State().database;
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 0; w < kWriters; ++w) {
            auto process = std::make_unique<QProcess>();
            process->start(
                QCoreApplication::applicationFilePath(),
                QStringList{QString::fromLatin1(mode), QString::fromLatin1(IsPostgres() ? "postgres" : "sqlite"),
                            QString::fromStdString(database.name), QString::number(w)} +
                    extra);
            writers.push_back(std::move(process));
        }
        for (int w = 0; w < kWriters; ++w) {
            QProcess& process = *writers[w];
            ASSERT_TRUE(process.waitForFinished(120000)) << "writer " << w << " did not finish";
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process.exitCode(), 0) << "writer " << w << ":\n" << process.readAllStandardError().toStdString();
        }
    }
};

TEST_P(ConcurrentSaves, FourProgramsNeverShareIds) {
    RunKiosks("--visit-writer", {QString::number(kVisitsPerWriter)});

    // Every visitor has exactly one row, under ids no other row has, and their own names in it.
    const std::vector<std::string> rows =
        Rows(core::SqlText("select [ID], [id_person], [Fnamn], [Enamn] from [Besokare]"));
    std::set<std::string> ids, persons, visitors;
    for (const std::string& row : rows) {
        const std::size_t a = row.find('|'), b = row.find('|', a + 1);
        ids.insert(row.substr(0, a));
        persons.insert(row.substr(a + 1, b - a - 1));
        visitors.insert(row.substr(b + 1));
    }
    const std::size_t expected = kWriters * kVisitsPerWriter;
    EXPECT_EQ(rows.size(), expected);
    EXPECT_EQ(ids.size(), expected);
    EXPECT_EQ(persons.size(), expected);
    EXPECT_EQ(visitors.size(), expected) << "a returning visitor's save overwrote another visitor's row";
    EXPECT_EQ(Value(core::SqlText("select count(*) from [BesOld]")), "0");
}

// A kiosk killed (SIGKILL) in the middle of its saves: every visit it had answered is stored, and
// the database file is sound.
using KilledKiosk = ConcurrentSaves;

TEST_P(KilledKiosk, EveryAnsweredVisitIsStoredAndTheFileIsSound) {
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(
        QCoreApplication::applicationFilePath(),
        {"--visit-writer", "sqlite", QString::fromStdString(registration::State().database.name), "0", "100000"});
    ASSERT_TRUE(writer.waitForStarted(20000));
    std::vector<std::string> answered;
    auto readAnswers = [&] {
        while (writer.canReadLine()) {
            const std::string line = writer.readLine().trimmed().toStdString();
            if (line.rfind("stored ", 0) == 0) answered.push_back(line.substr(7));
        }
    };
    while (answered.size() < 40 && writer.state() == QProcess::Running && writer.waitForReadyRead(20000)) readAnswers();
    ASSERT_GE(answered.size(), 40u);
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished(20000));
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
    readAnswers();

    EXPECT_EQ(Value(core::SqlText("PRAGMA integrity_check")), "ok");
    std::set<std::string> stored;
    for (const std::string& row : Rows(core::SqlText("select [ID] from [Besokare]"))) stored.insert(row);
    for (const std::string& id : answered) EXPECT_EQ(stored.count(id), 1u) << "answered visit " << id << " is lost";
    EXPECT_LE(stored.size(), answered.size() + 1);  // at most the save the kill cut short
}

// Check-ins, check-outs and history moves of four kiosks at once. Each checks its own visitors in
// twice (the second check-in leaves a history copy) and out, and checks out their expired visits
// (moved to history); and all four meet on shared visitors: each checks in the same current visit
// (every check-in after the first leaves a copy) and checks out the same expired one (moved once,
// the others find it gone). Whatever the order the kiosks came in, every row ends where it must,
// once.
constexpr int kOwnVisitors = 25;
constexpr int kSharedVisitors = 10;

// Visit ids and persons: own visitor V of writer W, shared visitor S.
std::string OwnExpiredId(int w, int v) { return core::ZeroPadInt(6, 100000 + w * 100 + v, false); }
std::string OwnCurrentId(int w, int v) { return core::ZeroPadInt(6, 200000 + w * 100 + v, false); }
std::string SharedExpiredId(int s) { return core::ZeroPadInt(6, 300000 + s, false); }
std::string SharedCurrentId(int s) { return core::ZeroPadInt(6, 400000 + s, false); }

using ConcurrentVisitChanges = ConcurrentSaves;

TEST_P(ConcurrentVisitChanges, FourKiosksLoseAndDoubleNothing) {
    auto addPerson = [&](int person, const std::string& expiredId, const std::string& currentId) {
        const std::string who =
            "id_person=" + core::ZeroPadInt(6, person, false) + "\tFnamn=P\tEnamn=" + std::to_string(person) + "\t";
        AddVisit("ID=" + expiredId + "\t" + who + "GiltFrom=" + regtest::kYesterday +
                 "\tGiltTom=" + regtest::kYesterday + "\tCheckIn=" + regtest::kYesterday + " 08:00\tStatus=2\t");
        AddVisit("ID=" + currentId + "\t" + who + "GiltFrom=" + regtest::kToday + "\tGiltTom=" + regtest::kTomorrow +
                 "\tStatus=1\t");
    };
    for (int w = 0; w < kWriters; ++w)
        for (int v = 0; v < kOwnVisitors; ++v) addPerson(1000 + w * 100 + v, OwnExpiredId(w, v), OwnCurrentId(w, v));
    for (int s = 0; s < kSharedVisitors; ++s) addPerson(9000 + s, SharedExpiredId(s), SharedCurrentId(s));

    RunKiosks("--visit-changer", {});

    std::map<std::string, std::string> live;  // ID -> "CheckIn set|CheckUt set"
    std::map<std::string, int> history;       // ID -> copies
    for (const std::string& row : Rows(core::SqlText("select [ID], [CheckIn], [CheckUt] from [Besokare]"))) {
        const std::size_t a = row.find('|'), b = row.find('|', a + 1);
        EXPECT_EQ(live.count(row.substr(0, a)), 0u) << "doubled: " << row;
        live[row.substr(0, a)] = std::string(a + 1 < b ? "in" : "-") + "|" + (b + 1 < row.size() ? "out" : "-");
    }
    for (const std::string& id : Rows(core::SqlText("select [ID] from [BesOld]"))) ++history[id];

    std::map<std::string, std::string> expectedLive;
    std::map<std::string, int> expectedHistory;
    for (int w = 0; w < kWriters; ++w)
        for (int v = 0; v < kOwnVisitors; ++v) {
            expectedLive[OwnCurrentId(w, v)] = "in|out";
            expectedHistory[OwnCurrentId(w, v)] = 1;  // the second check-in's copy
            expectedHistory[OwnExpiredId(w, v)] = 1;  // moved at its check-out
        }
    for (int s = 0; s < kSharedVisitors; ++s) {
        expectedLive[SharedCurrentId(s)] = "in|-";
        expectedHistory[SharedCurrentId(s)] = kWriters - 1;
        expectedHistory[SharedExpiredId(s)] = 1;
    }
    // The ids whose rows differ from the expected, each with what it has and what it should have.
    auto differences = [](const auto& got, const auto& want) {
        std::ostringstream text;
        for (const auto& [id, value] : want)
            if (!got.count(id) || got.at(id) != value)
                text << id << ": " << (got.count(id) ? got.at(id) : decltype(value){}) << " not " << value << "\n";
        for (const auto& [id, value] : got)
            if (!want.count(id)) text << id << ": " << value << " not expected\n";
        return text.str();
    };
    EXPECT_EQ(differences(live, expectedLive), "") << "in Besokare";
    EXPECT_EQ(differences(history, expectedHistory), "") << "in BesOld";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, KilledKiosk, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Sqlite, ConcurrentSaves, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, ConcurrentSaves, ::testing::Values(Backend::Postgres), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Sqlite, ConcurrentVisitChanges, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, ConcurrentVisitChanges, ::testing::Values(Backend::Postgres), regtest::BackendName);

}  // namespace

namespace regtest {

namespace {

// A kiosk's connection to the database another test prepared (Backend "sqlite" or "postgres"):
// false, with the reason on stderr, when it cannot be opened.
bool ConnectKiosk(const std::string& backend, const char* database) {
    registration::State().database = {database, "", ""};
    if (backend == "postgres") {
        dbtest::PgServer server;
        if (!dbtest::TestPgServer(&server)) {
            std::fprintf(stderr, "no PostgreSQL test server\n");
            return false;
        }
        registration::State().database.login = server.user;
        registration::State().database.password = server.password;
    }
    registration::SetConnectionLostRunner([](const std::function<bool()>&) { return false; });
    if (!registration::EnsureDbConnection()) {
        std::fprintf(stderr, "no connection: %s\n", registration::RegConnectionError().c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunVisitWriter(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s --visit-writer sqlite|postgres <database> <writer> <visits>\n", argv[0]);
        return 2;
    }
    const int writer = std::atoi(argv[4]);
    const int visits = std::atoi(argv[5]);
    registration::ScopedRegistrationState state;
    Boxes boxes;
    if (!ConnectKiosk(argv[2], argv[3])) return 2;
    int failed = 0;
    std::map<int, std::string> firstIds;
    auto save = [&](int visitor) {
        const registration::SaveResult saved = registration::DoSavePost(VisitorText(writer, visitor));
        const std::string id = core::GetTabbedParam("ID", saved.record);
        if (saved.stored) {
            std::printf("stored %s\n", id.c_str());  // the kiosk answered "Done"
            std::fflush(stdout);
        }
        if (!saved.stored) {
            ++failed;
            std::fprintf(stderr, "visitor %d not saved: %s\n", visitor, saved.message.c_str());
        } else if (firstIds.count(visitor) && firstIds[visitor] != id) {
            ++failed;
            std::fprintf(stderr, "visitor %d came back to row %s, not %s\n", visitor, id.c_str(),
                         firstIds[visitor].c_str());
        }
        firstIds.emplace(visitor, id);
    };
    for (int visitor = 0; visitor < visits; ++visitor) {
        save(visitor);
        if (visitor % kReturnEvery == kReturnEvery - 1) save(visitor - (kReturnEvery - 1));
    }
    for (const std::string& text : boxes.texts) std::fprintf(stderr, "box: %s\n", text.c_str());
    registration::CloseRegConnection();
    return failed == 0 && boxes.texts.empty() ? 0 : 1;
}

int RunVisitChanger(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s --visit-changer sqlite|postgres <database> <writer>\n", argv[0]);
        return 2;
    }
    const int writer = std::atoi(argv[4]);
    registration::ScopedRegistrationState state;
    Boxes boxes;
    core::SetNowSource(PinnedNow);
    if (!ConnectKiosk(argv[2], argv[3])) return 2;
    int failed = 0;
    // As a card reading does: the visit's row opened, and changed while it is open. A shared
    // visit another kiosk has moved to history meanwhile is gone, which is no failure.
    auto change = [&](const std::string& id, const char* what, bool mayBeGone,
                      const std::function<bool(core::Query&)>& operation) {
        core::Query row;
        if (!core::OpenQuery(core::SqlText("select * from [Besokare] where [ID] = ?").Bind(id), row,
                             registration::RegConnection(), true)) {
            ++failed;
            std::fprintf(stderr, "%s %s: %s\n", what, id.c_str(), core::LastQueryErrorText().c_str());
        } else if (row.Eof()) {
            if (!mayBeGone) {
                ++failed;
                std::fprintf(stderr, "%s %s: no such row\n", what, id.c_str());
            }
        } else if (!operation(row) && !(mayBeGone && registration::ReloadVisitRecord(row).empty())) {
            ++failed;
            std::fprintf(stderr, "%s %s failed\n", what, id.c_str());
        }
    };
    auto checkIn = [](core::Query& row) { return registration::CheckInVisit(row); };
    auto checkOut = [](core::Query& row) { return registration::CheckOutVisit(row, true); };
    for (int v = 0; v < kOwnVisitors; ++v) {
        const int s = (v + writer * 3) % kSharedVisitors;  // the kiosks meet the shared visitors in other orders
        const bool shared = v < kSharedVisitors;
        change(OwnCurrentId(writer, v), "check-in", false, checkIn);
        change(OwnCurrentId(writer, v), "second check-in", false, checkIn);
        if (shared) change(SharedCurrentId(s), "shared check-in", false, checkIn);
        change(OwnCurrentId(writer, v), "check-out", false, checkOut);
        change(OwnExpiredId(writer, v), "expired check-out", false, checkOut);
        if (shared) change(SharedExpiredId(s), "shared expired check-out", true, checkOut);
    }
    for (const std::string& text : boxes.texts) std::fprintf(stderr, "box: %s\n", text.c_str());
    registration::CloseRegConnection();
    core::SetNowSource(nullptr);
    return failed == 0 && boxes.texts.empty() ? 0 : 1;
}

}  // namespace regtest
