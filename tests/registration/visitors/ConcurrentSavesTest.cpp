// Several kiosk programs saving visits into one visitor database at once: each writer is this test
// program started again in writer mode (RunVisitWriter), with its own connection, as a second
// kiosk has.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "core/ParamStrings.h"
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

class ConcurrentSaves : public regtest::VisitorDbTest {};

TEST_P(ConcurrentSaves, FourProgramsNeverShareIds) {
    const registration::DatabaseSettings database = registration::State().database;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        auto process = std::make_unique<QProcess>();
        process->start(QCoreApplication::applicationFilePath(),
                       {"--visit-writer", IsPostgres() ? "postgres" : "sqlite", QString::fromStdString(database.name),
                        QString::number(w), QString::number(kVisitsPerWriter)});
        writers.push_back(std::move(process));
    }
    for (int w = 0; w < kWriters; ++w) {
        QProcess& process = *writers[w];
        ASSERT_TRUE(process.waitForFinished(120000)) << "writer " << w << " did not finish";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << "writer " << w << ":\n" << process.readAllStandardError().toStdString();
    }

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

INSTANTIATE_TEST_SUITE_P(Sqlite, KilledKiosk, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Sqlite, ConcurrentSaves, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, ConcurrentSaves, ::testing::Values(Backend::Postgres), regtest::BackendName);

}  // namespace

namespace regtest {

int RunVisitWriter(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s --visit-writer sqlite|postgres <database> <writer> <visits>\n", argv[0]);
        return 2;
    }
    const bool postgres = std::string(argv[2]) == "postgres";
    const int writer = std::atoi(argv[4]);
    const int visits = std::atoi(argv[5]);
    registration::ScopedRegistrationState state;
    Boxes boxes;
    registration::State().database = {argv[3], "", ""};
    if (postgres) {
        dbtest::PgServer server;
        if (!dbtest::TestPgServer(&server)) {
            std::fprintf(stderr, "no PostgreSQL test server\n");
            return 2;
        }
        registration::State().database.login = server.user;
        registration::State().database.password = server.password;
    }
    registration::SetConnectionLostRunner([](const std::function<bool()>&) { return false; });
    if (!registration::EnsureDbConnection()) {
        std::fprintf(stderr, "no connection: %s\n", registration::RegConnectionError().c_str());
        return 2;
    }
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

}  // namespace regtest
