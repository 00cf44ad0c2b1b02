// The evacuation list on the private CUPS server: a list on "TestA4" and a card per visitor on
// "TestCard".
#include <QThread>
#include <filesystem>

#include "tests/printing/cups/CupsJobs.h"
#include "tests/printing/cups/CupsTestSupport.h"
#include "tests/services/AlarmFixtures.h"

namespace {

using cupstest::CompletedJobCount;
using cupstest::NewestJobId;
using cupstest::WaitForCompletedJobs;

class EvacuationListCups : public alarmtest::AlarmWorld {};

TEST_F(EvacuationListCups, ListOnA4AndACardPerVisitor) {
    CUPS_OR_SKIP();
    run.Write("Kort.qxb", alarmtest::CardLayout());
    // Entries are separated by a tab and their items by semicolons; "Kort" is the layout written
    // just above, so that file must exist before printing.
    services::AlarmPrinters = "Printer=TestA4;FixedLayout=Lista;\tPrinter=TestCard;FixedLayout=Kort;";
    services::AlarmMailDisabled = true;
    const std::string listFile = cupstest::QueueOutputFile("TestA4");
    // Without this, the text read further down could come from a list printed earlier.
    std::filesystem::remove(listFile);
    // The queues may already hold finished jobs, so the checks compare against these starting
    // counts.
    const int listJobs = CompletedJobCount("TestA4");
    const int cardJobs = CompletedJobCount("TestCard");

    services::PrintAlarmList();

    ASSERT_TRUE(WaitForCompletedJobs("TestA4", listJobs + 1));
    EXPECT_TRUE(WaitForCompletedJobs("TestCard", cardJobs + 3));
    // Gives a surplus fourth card time to finish, so the exact count below can catch it.
    QThread::msleep(200);
    EXPECT_EQ(CompletedJobCount("TestCard"), cardJobs + 3);  // one card per visitor still inside
    const std::string text = alarmtest::PdfText(listFile);
    const std::size_t alm = text.find("Alm"), bjork = text.find("Bj\xC3\xB6rk"), ceder = text.find("Ceder");
    // Checking this one name is enough: npos is the largest size_t, so a missing "Alm" or "Björk"
    // fails its own comparison below, while a missing "Ceder" would let the last one pass.
    ASSERT_NE(ceder, std::string::npos) << text;
    EXPECT_LT(alm, bjork);
    EXPECT_LT(bjork, ceder);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(EvacuationListCups, TheQueueHasItsJobBeforeThePreviewOpens) {
    CUPS_OR_SKIP();
    // The preview first in the list, as the settings dialog may store it.
    services::AlarmPrinters = "Printer=(Granska);FixedLayout=Lista;\tPrinter=TestA4;FixedLayout=Lista;";
    services::AlarmMailDisabled = true;
    const int before = NewestJobId("TestA4");
    std::vector<int> newestWhileShown;
    // The fixture's own handler is kept and called from the replacement, so the preview is still
    // answered as before.
    const auto recorded = run.engine.Dialogs().showPreview;
    run.engine.Dialogs().showPreview = [&](QImage& front, const QImage* back, bool print, bool next) {
        newestWhileShown.push_back(NewestJobId("TestA4"));
        return recorded(front, back, print, next);
    };
    services::PrintAlarmList();
    ASSERT_EQ(newestWhileShown.size(), 1u);
    // Job numbers grow, so a higher one seen inside the preview handler means the job was queued
    // before the preview opened, even though the preview entry comes first.
    EXPECT_GT(newestWhileShown[0], before) << "the list's job reached the queue only after the preview";
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
