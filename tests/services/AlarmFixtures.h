// The evacuation list's test world: an SQLite visitor database with the shipped schema and a few
// visits (today, yesterday, statuses 1, 2 and 3, two visitors of one host), a layout folder with
// list and card layouts, a fixed clock, recorded boxes and mails, and a print engine whose
// preview is recorded. Texts are Windows-1252.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/ParamStrings.h"
#include "core/db/OpenQuery.h"
#include "printing/engine/PrintEngine.h"
#include "services/alerts/AlertStore.h"
#include "services/alerts/evacuation/AlarmList.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/printing/PrintJobFixtures.h"
#include "tests/printing/cups/CupsTestSupport.h"

namespace alarmtest {

/// 2026-03-05 14:07:09.
inline core::TDateTime FixedNow() { return core::EncodeDateTime(2026, 3, 5, 14, 7, 9); }

inline std::string PdfText(const std::string& file) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QString::fromStdString(file), QStringLiteral("-")});
    if (!process.waitForFinished(20000)) return {};
    return process.readAllStandardOutput().toStdString();
}

/// A list layout: an A4 page with a list object, with the "cnm" and "cwd" keys when given.
inline std::vector<std::string> ListLayout(const std::string& cnm = "", const std::string& cwd = "") {
    std::vector<std::string> list{"typlob",    "top20,00", "lft10,00", "wid190,00",
                                  "hei250,00", "rco40",    "fsz4,00",  "pcl0"};
    if (!cnm.empty()) list.push_back("cnm" + cnm);
    if (!cwd.empty()) list.push_back("cwd" + cwd);
    return {fixtures::ObjectLine({"typcsz", "wid210,00", "hei297,00"}), fixtures::ObjectLine(list)};
}

inline std::vector<std::string> CardLayout() {
    return {fixtures::CardLine(), fixtures::BlackBox("0,00", "0,00", "5,00", "5,00")};
}

struct Mail {
    std::string subject, body, params;
};

class AlarmWorld : public dbtest::SqliteTest {
protected:
    void SetUp() override {
        Open("alarm", {});
        std::string error;
        ASSERT_TRUE(dbtest::LoadSchema("dist/schema/sqlite/visitors.sql", db, &error)) << error;
        for (const char* sql :
             {"insert into Mottag (id_mottag, ENAMN, FNAMN, ComDep, Telefon, Email) values "
              "('H1', 'Ek', 'Anna', 'Ekonomi', '100', 'anna@x.test'), ('H2', 'Berg', 'Bo', 'Lager', '200', '')",
              "insert into Besokare (ID, id_mottag, Status, Enamn, Fnamn, Foretag, CheckIn) values "
              "('000001', 'H1', '2', 'Alm', 'Ada', 'Alfa AB', '2026-03-05 09:00:00'),"
              "('000002', 'H1', '2', 'Bj\xF6rk', 'Bea', 'Beta AB', '2026-03-05 10:00:00'),"
              "('000003', 'H2', '2', 'Ceder', 'Cia', 'Gamma AB', '2026-03-04 15:00:00'),"
              "('000004', 'H2', '1', 'Dahl', 'Dan', 'Delta AB', ''),"
              "('000005', 'H1', '3', 'Ek', 'Eva', 'Epsilon AB', '2026-03-05 08:00:00')"})
            ASSERT_TRUE(core::ExecStatement(core::SqlText(sql), db, true)) << core::LastQueryErrorText();
        core::SetNowSource(&FixedNow);
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
        services::ForgetAlarm();
        services::InitAlarm("alarm", "", "");
        services::AlarmExtraFilter.clear();
        services::AlarmLayoutFolder = layouts.home();
        services::AlarmPrinters.clear();
        services::AlarmMailLayout = "Lista.qxl";
        services::AlarmMailSubject = "Larm";
        services::AlarmMailBody = "Utrym";
        services::AlarmMailRecipients = "H1";
        services::AlarmMailDisabled = false;
        services::AlarmAllCheckedIn = true;
        services::AlarmPrintEngine = &run.engine;
        services::AlarmMailStarter = [this](const std::string& s, const std::string& b, const std::string& p) {
            mails.push_back({s, b, p});
        };
        services::AlarmRowCallback = [this](int event, const std::string& row, std::string& result) {
            EXPECT_TRUE(result.empty());
            result = "x";
            rows.emplace_back(event, row);
        };
        services::AlertSettingsText() =
            "Recipient.EmailFrom=larm@x.test\tSmtpServer=smtp.x.test\tSmtpPort=25\tSmtpUserID=u\tSmtpPassword=p\t";
        run.Write("Lista.qxl", ListLayout());
    }
    void TearDown() override {
        services::ForgetAlarm();
        services::ForgetAlertSettings();
        services::AlarmPrintEngine = nullptr;
        services::AlarmMailStarter = nullptr;
        services::AlarmRowCallback = nullptr;
        services::AlarmAllCheckedIn = true;
        core::SetNowSource(nullptr);
        ::unsetenv("TMPDIR");
        SqliteTest::TearDown();
    }
    /// The last name ("Enamn=" item) of every row handed to the callback, with its event.
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const auto& [event, row] : rows)
            names.push_back(std::to_string(event) + ":" + core::GetTabbedParam("Enamn", row));
        return names;
    }
    std::string PdfFolder() const { return tmp.path() + "orvanta-alarm/"; }

    // The list and its cards can reach the shared test queues (the default printer, a queue
    // that is not there): tests that count those queues' jobs wait while one runs.
    cupstest::QueueLock queueLock;
    testsupport::TempDir tmp;
    fixtures::PrintJobRun run;
    const fixtures::ProgramHomeScope& layouts = run.home;
    /// The boxes shown (the engine run records them).
    const std::vector<std::string>& boxes() const { return run.boxes.texts(); }
    std::vector<Mail> mails;
    std::vector<std::pair<int, std::string>> rows;
};

}  // namespace alarmtest
