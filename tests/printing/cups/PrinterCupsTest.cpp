// Printers on the private CUPS server: queue TestCard (CR80 card, 300 dpi, colour, maker
// "TestMaker", the default queue) and TestA4 (the same PPD with A4 paper and 12-pt margins).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QThread>
#include <algorithm>

#include "core/Cp1252.h"
#include "core/MessageSink.h"
#include "printing/printers/DeviceCaps.h"
#include "printing/printers/PrinterQueues.h"
#include "printing/printers/Printers.h"
#include "tests/core/RecordingSink.h"
#include "tests/printing/cups/CupsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace core::literals;

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST(PrinterCups, ListPrintersShowsTheTestQueues) {
    CUPS_OR_SKIP();
    std::vector<std::string> names{"left over"};
    printing::ListPrinters(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "TestCard"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "TestA4"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "left over"), 0);
}

TEST(PrinterCups, SelectPrinterByNameInAnyCase) {
    CUPS_OR_SKIP();
    printing::Printers printers;
    EXPECT_TRUE(printers.SelectPrinter("testcard"));
    EXPECT_EQ(printers.LastAskedPrinterName(), "TestCard");
    EXPECT_EQ(printers.GetCurrentPrinterName(), "TestCard");
    EXPECT_EQ(printers.CurrentPrinter().printerName(), QStringLiteral("TestCard"));

    // No such printer: remembered as asked (a sheet run reads "pdf"), the current one kept.
    EXPECT_FALSE(printers.SelectPrinter("pdf"));
    EXPECT_EQ(printers.LastAskedPrinterName(), "pdf");
    EXPECT_EQ(printers.GetCurrentPrinterName(), "TestCard");

    EXPECT_TRUE(printers.SelectPrinter("TESTA4"));
    EXPECT_EQ(printers.GetCurrentPrinterName(), "TestA4");
    // An empty name: the default queue.
    EXPECT_TRUE(printers.SelectPrinter(""));
    EXPECT_EQ(printers.LastAskedPrinterName(), "");
    EXPECT_EQ(printers.GetCurrentPrinterName(), "TestCard");
}

TEST(PrinterCups, DefaultPrinterBeforeAnySelection) {
    CUPS_OR_SKIP();
    printing::Printers printers;
    EXPECT_EQ(printers.GetCurrentPrinterName(), "TestCard");
    EXPECT_EQ(printers.CurrentPrinter().printerName(), QStringLiteral("TestCard"));
}

TEST(PrinterCups, ReapplyDeviceModeReturnsToTheQueueDefaults) {
    CUPS_OR_SKIP();
    printing::Printers printers;
    ASSERT_TRUE(printers.SelectPrinter("TestA4"));
    EXPECT_EQ(printers.CurrentPrinter().resolution(), 300);  // the PPD's DefaultResolution
    printers.CurrentPrinter().setPageOrientation(QPageLayout::Landscape);
    printers.CurrentPrinter().setPageSize(QPageSize(QPageSize::Letter));
    printers.CurrentPrinter().setResolution(72);

    printers.ReapplyDeviceMode();
    QPrinter& printer = printers.CurrentPrinter();
    EXPECT_EQ(printer.printerName(), QStringLiteral("TestA4"));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.resolution(), 300);
}

TEST(PrinterCups, DeviceCapsOfTheCardPrinter) {
    CUPS_OR_SKIP();
    printing::Printers printers;
    ASSERT_TRUE(printers.SelectPrinter("TestCard"));
    const printing::DeviceCaps caps = printing::PrinterDeviceCaps(printers.CurrentPrinter());
    EXPECT_EQ(caps.printerName, "TestCard");
    EXPECT_EQ(caps.dpiX, 300);
    EXPECT_EQ(caps.dpiY, 300);
    EXPECT_EQ(caps.bitsPerPixel, 24);  // *ColorDevice: True
    EXPECT_EQ(caps.colours, 16777216);
    EXPECT_EQ(caps.physicalWidth, 638);    // 153 pt
    EXPECT_EQ(caps.physicalHeight, 1013);  // 243 pt
    EXPECT_EQ(caps.physicalOffsetX, 0);
    EXPECT_EQ(caps.printableWidth, caps.physicalWidth);

    // A canvas that is not the printer still classifies with the current printer's name.
    QImage screen(10, 10, QImage::Format_RGB32);
    QPainter painter(&screen);
    EXPECT_FALSE(printers.IsRasterTarget(&painter));
}

TEST(PrinterCups, PrinterReportOfTheCardPrinter) {
    CUPS_OR_SKIP();
    testsupport::ScopedRecordingSink sink;
    printing::Printers printers;
    printers.ShowPrinterReport("TestCard");
    ASSERT_EQ(sink->boxes.size(), 1u);
    const std::string& text = sink->boxes[0].text;
    EXPECT_EQ(sink->boxes[0].flags & core::MB_ICONINFORMATION, core::MB_ICONINFORMATION);
    EXPECT_TRUE(text.starts_with(std::string("TestCard\r\n\r\nUpplösning X:   \t300 dpi\r\n"_cp))) << text;
    EXPECT_TRUE(Contains(text, "Pappersbredd:  \t54,02 mm\r\n")) << text;
    EXPECT_TRUE(Contains(text, "Rasterskrivare: \t1\r\n")) << text;
    EXPECT_TRUE(Contains(text, "Marginal X:     \t0,00 mm\r\n")) << text;
    EXPECT_EQ(printers.GetCurrentPrinterName(), "TestCard");

    // Empty name: the current printer's report.
    printers.ShowPrinterReport("");
    ASSERT_EQ(sink->boxes.size(), 2u);
    EXPECT_TRUE(sink->boxes[1].text.starts_with("TestCard\r\n\r\n"));
}

TEST(PrinterCups, ExtendedReportWithMarginsReturnsFalse) {
    CUPS_OR_SKIP();
    testsupport::ScopedRecordingSink sink;
    printing::Printers printers;
    EXPECT_FALSE(printers.ShowPrinterInfo("TestA4"));
    ASSERT_EQ(sink->boxes.size(), 1u);
    const std::string& text = sink->boxes[0].text;
    EXPECT_TRUE(Contains(text, "Pappersbredd:  \t209,89 mm\r\n")) << text;
    EXPECT_TRUE(Contains(text, "Marginal X:     \t4,23 mm\r\n")) << text;
    EXPECT_TRUE(Contains(text, "Marginal Y:     \t4,23 mm\r\n")) << text;
    EXPECT_TRUE(text.ends_with(" mm\r\n\r\nGDI-egenskaper saknas (CUPS)\r\n")) << text;
    EXPECT_EQ(printers.GetCurrentPrinterName(), "TestA4");
}

TEST(PrinterCups, PrinterMakerFromThePpd) {
    CUPS_OR_SKIP();
    EXPECT_EQ(printing::GetPrinterMaker("TestCard"), "TestMaker");
    EXPECT_EQ(printing::GetPrinterMaker("NoSuchQueue"), "");
    EXPECT_EQ(printing::GetPrinterMaker(""), "");
}

TEST(PrinterCups, LocalQueuesAreNotNetworkPrinters) {
    CUPS_OR_SKIP();
    EXPECT_FALSE(printing::IsNetworkPrinter("TestCard"));
    EXPECT_FALSE(printing::IsNetworkPrinter("NoSuchQueue"));
    EXPECT_FALSE(printing::IsNetworkPrinter(""));
    EXPECT_TRUE(printing::IsNetworkPrinter("\\\\server\\TestCard"));
}

}  // namespace

namespace {

// The queue's file holds the latest job as Qt sent it; waits until the job has reached it.
std::string WaitForJobFile(const std::string& path, const std::string& before) {
    for (int i = 0; i < 200; ++i) {
        const std::string bytes = testsupport::ReadFileBytes(path);
        if (bytes != before && bytes.find("%%EOF") != std::string::npos) return bytes;
        QThread::msleep(50);
    }
    return testsupport::ReadFileBytes(path);
}

TEST(PrinterCups, JobOnTheCardQueueArrivesAsPdfOfTheCard) {
    CUPS_OR_SKIP();
    cupstest::QueueLock lock;
    printing::Printers printers;
    ASSERT_TRUE(printers.SelectPrinter("TestCard"));
    const std::string file = cupstest::QueueOutputFile("TestCard");
    const std::string before = testsupport::ReadFileBytes(file);
    QPrinter& printer = printers.CurrentPrinter();
    printer.setDocName(QStringLiteral("Orvanta"));
    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    painter.fillRect(QRect(0, 0, 300, 150), Qt::black);
    ASSERT_TRUE(painter.end());
    const std::string job = WaitForJobFile(file, before);
    ASSERT_TRUE(job.starts_with("%PDF-")) << file;
    EXPECT_NE(job.find("/MediaBox [0 0 153.000000 243.000000]"), std::string::npos);  // CR80 in points
}

}  // namespace
