// Cards and sheets printed by the print engine on the private CUPS server's queues, each job read
// back from the file the queue writes (Qt sends PDF; the queue passes it through).
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QThread>

#include "printing/engine/PrintEngine.h"
#include "printing/printers/Printers.h"
#include "tests/printing/PrintJobFixtures.h"
#include "tests/printing/cups/CupsJobs.h"
#include "tests/printing/cups/CupsTestSupport.h"

using cupstest::NewestJobId;
using fixtures::CardLine;
using fixtures::InkBox;
using fixtures::ObjectLine;
using printing::kTargetPrinter;

namespace {

struct QueueJobs {
    int completed = 0;
    std::string lastTitle;
};

/// The queue's jobs that printed (not cancelled) and the title of the newest.
QueueJobs CompletedJobs(const std::string& queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
    QueueJobs result;
    int newest = -1;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].state != IPP_JSTATE_COMPLETED) continue;
        ++result.completed;
        if (jobs[i].id > newest) {
            newest = jobs[i].id;
            result.lastTitle = jobs[i].title ? jobs[i].title : "";
        }
    }
    cupsFreeJobs(count, jobs);
    return result;
}

/// How many jobs newer than After are in State on Queue (other test programs print on the same
/// queues, so only the state tells an aborted card from theirs).
int JobsInState(const std::string& queue, int after, ipp_jstate_t state) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > after && jobs[i].state == state) ++found;
    cupsFreeJobs(count, jobs);
    return found;
}

/// Waits until the queue has completed one more job than Before; that job's title.
std::optional<std::string> WaitForNextJob(const std::string& queue, const QueueJobs& before) {
    for (int i = 0; i < 200; ++i) {
        const QueueJobs now = CompletedJobs(queue);
        if (now.completed > before.completed) return now.lastTitle;
        QThread::msleep(50);
    }
    return std::nullopt;
}

/// A black filled box; positions and sizes in mm.
std::string Box(const std::string& left, const std::string& top, const std::string& width, const std::string& height) {
    return fixtures::BoxedObject("shp", left, top, width, height, {"knd0", "bcl0", "pcl0"});
}

// The queue lock is taken first, before the run's program home and engine exist.
struct CupsRun : cupstest::QueueLock, fixtures::PrintJobRun {
    std::string queue;
    QueueJobs before;
    QPdfDocument document;

    explicit CupsRun(const std::string& queueName) : queue(queueName) {
        EXPECT_TRUE(engine.PrinterSet().SelectPrinter(queue));
        before = CompletedJobs(queue);
    }
    /// The next job's title, with its file loaded into Document.
    std::optional<std::string> NextJob() {
        const std::optional<std::string> title = WaitForNextJob(queue, before);
        if (!title) return title;
        const std::string file = home.home() + "job.pdf";
        testsupport::WriteFileBytes(file, testsupport::ReadFileBytes(cupstest::QueueOutputFile(queue)));
        EXPECT_EQ(document.load(QString::fromStdString(file)), QPdfDocument::Error::None);
        return title;
    }
    /// Page Index rendered at one pixel per point, over white.
    QImage Page(int index) {
        const QSize points = document.pagePointSize(index).toSize();
        QImage page(points, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter(&page).drawImage(0, 0, document.render(index, points));
        return page;
    }
};

bool Dark(QRgb pixel) { return qGray(pixel) < 128; }

}  // namespace

TEST(CupsPrint, CardJobIsOnePageTitledWithTheApplication) {
    CUPS_OR_SKIP();
    CupsRun run("TestCard");
    // A card of the queue's CR80 size, a 20 x 10 mm box at 10 mm across and 5 mm down.
    const std::string path = run.Write("Badge.qxb", {CardLine("54,00", "85,60"), Box("10", "5", "20", "10")});
    ASSERT_TRUE(run.engine.PrintCardLayout(path, kTargetPrinter, 1, 0, 0, 100));
    const std::optional<std::string> title = run.NextJob();
    ASSERT_TRUE(title.has_value()) << "no job completed on TestCard";
    EXPECT_EQ(*title, "Orvanta");
    ASSERT_EQ(run.document.pageCount(), 1);
    EXPECT_EQ(run.document.pagePointSize(0).toSize(), QSize(153, 243));
    const QImage page = run.Page(0);
    fixtures::SaveArtifact(page, "cups-card-page.png");
    // 10 mm = 28,3 pt; 5 mm = 14,2 pt; 20 x 10 mm = 56,7 x 28,3 pt.
    const QRect ink = InkBox(page, Dark);
    EXPECT_NEAR(ink.left(), 28, 1);
    EXPECT_NEAR(ink.top(), 14, 1);
    EXPECT_NEAR(ink.width(), 57, 2);
    EXPECT_NEAR(ink.height(), 28, 2);
}

TEST(CupsPrint, BackSideOnItsOwnPageAndLandscape) {
    CUPS_OR_SKIP();
    CupsRun run("TestCard");
    const std::string path = run.Write(
        "Badge.qxb",
        {ObjectLine({"typcsz", "wid85,60", "hei54,00", "bakBack", "malBacksideNewPage"}), Box("10", "5", "20", "10")});
    run.Write("Back.qxc", {CardLine(), Box("50", "30", "20", "10")});
    ASSERT_TRUE(run.engine.PrintCardLayout(path, kTargetPrinter, 2, 0, 0, 100));
    ASSERT_TRUE(run.NextJob().has_value());
    ASSERT_EQ(run.document.pageCount(), 2);
    // Orientation 2: the card lies on a landscape page.
    EXPECT_EQ(run.document.pagePointSize(0).toSize(), QSize(243, 153));
    EXPECT_NEAR(InkBox(run.Page(0), Dark).left(), 28, 1);
    EXPECT_NEAR(InkBox(run.Page(1), Dark).left(), 142, 1);  // 50 mm
    EXPECT_NEAR(InkBox(run.Page(1), Dark).top(), 85, 1);    // 30 mm
}

TEST(CupsPrint, PaperCornerWithTopMinus999OnAQueueWithMargins) {
    CUPS_OR_SKIP();
    // TestA4 keeps 12 pt margins all round: an object at 0, 0 lands on the printable area's
    // corner, or with Top -999 on the paper's corner.
    struct Case {
        double top;
        int corner;
    };
    for (const Case c : {Case{0, 12}, Case{-999, 0}}) {
        CupsRun run("TestA4");
        const std::string path = run.Write("Corner.qxb", {CardLine("85,60", "54,00"), Box("0", "0", "10", "10")});
        ASSERT_TRUE(run.engine.PrintCardLayout(path, kTargetPrinter, 1, c.top, 0, 100));
        ASSERT_TRUE(run.NextJob().has_value());
        ASSERT_EQ(run.document.pageCount(), 1);
        EXPECT_EQ(run.document.pagePointSize(0).toSize(), QSize(595, 842));
        const QRect ink = InkBox(run.Page(0), Dark);
        EXPECT_NEAR(ink.left(), c.corner, 1) << c.top;
        EXPECT_NEAR(ink.top(), c.corner, 1) << c.top;
        EXPECT_NEAR(ink.width(), 28, 2) << c.top;
    }
}

TEST(CupsPrint, OrientationZeroKeepsThePrintersPageWhereTheCardFitsElseTurnsIt) {
    CUPS_OR_SKIP();
    struct Row {
        const char* what;
        const char* queue;
        bool shippedBadge;  // dist's Standard.qxb (85,6 x 54 mm), else a portrait card
        QSize page;         // points
    };
    const Row rows[] = {
        {"the shipped landscape badge on a portrait card page: turned", "TestCard", true, QSize(243, 153)},
        {"a portrait card on the portrait card page: as it stands", "TestCard", false, QSize(153, 243)},
        {"the shipped badge on A4: fits, the printer's page kept", "TestA4", true, QSize(595, 842)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CupsRun run(row.queue);
        std::string path;
        if (row.shippedBadge) {
            path = run.home.home() + "Standard.qxb";
            testsupport::WriteFileBytes(path,
                                        testsupport::ReadFileBytes(ORVANTA_SOURCE_DIR "/dist/layouts/Standard.qxb"));
        } else {
            path = run.Write("Portrait.qxb", {CardLine("54,00", "85,60"), Box("10", "70", "20", "10")});
        }
        for (const auto& [name, value] : {std::pair{"F\xF6rnamn", "Eva"}, {"Efternamn", "Ek"}, {"ID", "004711"}})
            run.engine.SetPrintVariable(name, value);
        // 0: the orientation of [Settings] "Orientering" as shipped.
        ASSERT_TRUE(run.engine.PrintCardLayout(path, kTargetPrinter, 0, 0, 0, 100));
        ASSERT_TRUE(run.NextJob().has_value());
        ASSERT_EQ(run.document.pageCount(), 1);
        EXPECT_EQ(run.document.pagePointSize(0).toSize(), row.page);
        const QRect ink = InkBox(run.Page(0), Dark);
        EXPECT_TRUE(QRect(QPoint(0, 0), row.page).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        if (row.shippedBadge) {
            // The visit number, right-aligned at the card's far edge, is on the page.
            const QPdfSelection text = run.document.getAllText(0);
            EXPECT_TRUE(text.text().contains(QStringLiteral("004711"))) << text.text().toStdString();
            const QPdfSelection number =
                run.document.getSelectionAtIndex(0, static_cast<int>(text.text().indexOf(QStringLiteral("004711"))), 6);
            EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(row.page)).contains(number.boundingRectangle()))
                << number.boundingRectangle().x() << "," << number.boundingRectangle().y();
        }
    }
}

TEST(CupsPrint, ReportAndBadNumberLeaveNoJob) {
    CUPS_OR_SKIP();
    CupsRun run("TestCard");
    const std::string path = run.Write("Badge.qxb", {CardLine("54,00", "85,60"), Box("10", "5", "20", "10")});
    const int newest = NewestJobId("TestCard");
    // Left 0,99 shows the printer report instead of printing: no job is started.
    EXPECT_FALSE(run.engine.PrintCardLayout(path, kTargetPrinter, 1, 0, 0.99, 100));
    ASSERT_EQ(run.boxes.texts().size(), 1u);
    EXPECT_NE(run.boxes.texts()[0].find("TestCard"), std::string::npos) << run.boxes.texts()[0];
    EXPECT_EQ(JobsInState("TestCard", newest, IPP_JSTATE_CANCELED), 0);
    // A number that does not read in the third object ends the job half-way: the queue held it
    // and it is cancelled, never printed, and nothing stays held.
    const std::string bad =
        run.Write("Bad.qxb", {CardLine("54,00", "85,60"), Box("10", "5", "20", "10"), Box("10", "2x", "20", "10")});
    EXPECT_FALSE(run.engine.PrintCardLayout(bad, kTargetPrinter, 1, 0, 0, 100));
    ASSERT_EQ(run.boxes.texts().size(), 2u);
    EXPECT_NE(run.boxes.texts()[1].find("2x"), std::string::npos) << run.boxes.texts()[1];
    QThread::msleep(500);
    EXPECT_EQ(JobsInState("TestCard", newest, IPP_JSTATE_CANCELED), 1);
    EXPECT_EQ(JobsInState("TestCard", newest, IPP_JSTATE_HELD), 0);
}

TEST(CupsPrint, SheetOfElevenRecordsFillsItsPages) {
    CUPS_OR_SKIP();
    CupsRun run("TestA4");
    const std::string path = run.Write("Card.qxb", {CardLine("85,60", "54,00"), Box("5", "5", "10", "10")});
    // A4's printable height at 300 dpi: (830 - 12) pt = 3408 pixels; a 54-mm card is 638: 5 rows.
    ASSERT_TRUE(run.engine.PrintLayoutSheet(path, kTargetPrinter, 1, 0, 0, 100, 1, -1, 0, 11, -1, -1));
    for (int record = 0; record < 11; ++record)
        ASSERT_TRUE(run.engine.PrintLayoutSheet(path, kTargetPrinter, 2, 0, 0, 100, 1, -1, 0, 11, -1, -1));
    ASSERT_TRUE(run.engine.PrintLayoutSheet(path, kTargetPrinter, 3, 0, 0, 100, 1, -1, 0, 11, -1, -1));
    const std::optional<std::string> title = run.NextJob();
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(*title, "Quorvex");
    EXPECT_EQ(run.document.pageCount(), 3);
    EXPECT_EQ(run.engine.GetPrintVariable("PageCount"), "3");
}
