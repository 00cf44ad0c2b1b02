// The evacuation list on the private CUPS server: a list on "TestA4" and a card per visitor on
// "TestCard".
#include <cups/cups.h>

#include <QThread>
#include <filesystem>

#include "tests/printing/cups/CupsTestSupport.h"
#include "tests/services/AlarmFixtures.h"

namespace {

int CompletedJobs(const std::string& queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
    int completed = 0;
    for (int i = 0; i < count; ++i) completed += jobs[i].state == IPP_JSTATE_COMPLETED;
    cupsFreeJobs(count, jobs);
    return completed;
}

bool WaitForJobs(const std::string& queue, int count) {
    for (int i = 0; i < 400 && CompletedJobs(queue) < count; ++i) QThread::msleep(50);
    return CompletedJobs(queue) >= count;
}

class EvacuationListCups : public alarmtest::AlarmWorld {};

TEST_F(EvacuationListCups, ListOnA4AndACardPerVisitor) {
    CUPS_OR_SKIP();
    run.Write("Kort.qxb", alarmtest::CardLayout());
    services::AlarmPrinters = "Printer=TestA4;FixedLayout=Lista;\tPrinter=TestCard;FixedLayout=Kort;";
    services::AlarmMailDisabled = true;
    const std::string listFile = cupstest::QueueOutputFile("TestA4");
    std::filesystem::remove(listFile);
    const int listJobs = CompletedJobs("TestA4");
    const int cardJobs = CompletedJobs("TestCard");

    services::PrintAlarmList();

    ASSERT_TRUE(WaitForJobs("TestA4", listJobs + 1));
    EXPECT_TRUE(WaitForJobs("TestCard", cardJobs + 3));
    QThread::msleep(200);
    EXPECT_EQ(CompletedJobs("TestCard"), cardJobs + 3);  // one card per visitor still inside
    const std::string text = alarmtest::PdfText(listFile);
    const std::size_t alm = text.find("Alm"), bjork = text.find("Bj\xC3\xB6rk"), ceder = text.find("Ceder");
    ASSERT_NE(ceder, std::string::npos) << text;
    EXPECT_LT(alm, bjork);
    EXPECT_LT(bjork, ceder);
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
