/*
 * Prints a one-card layout to PDF through a print job whose dialogs and message boxes are recorded
 * instead of shown. Each test sets the export settings as a tab-separated string, prints, and then
 * looks at the written file, at what the save dialog was asked, or at the messages. The settings
 * matter before Print, because they decide whether the user is asked for a file name at all.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPdfDocument>

#include "core/DateTime.h"
#include "core/ParamStrings.h"
#include "tests/printing/PrintJobFixtures.h"

using fixtures::BlackBox;
using fixtures::CardLine;
using printing::kTargetPdf;
using printing::PrintEngine;

namespace {

// A fixed clock reading, so that a file name built from the time can be compared with a literal.
core::TDateTime PinnedNow() { return core::EncodeDateTime(2026, 3, 4, 5, 6, 7); }

struct PdfRun : fixtures::PrintJobRun {
    std::string layout = Write("Visitor Badge.qxb", {CardLine(), BlackBox("10,00", "5,00", "20,00", "10,00")});
    bool Print() { return engine.PrintCardLayout(layout, kTargetPdf, 0, 0, 0, 100); }
};

// A file that cannot be opened reads as empty, so a search in it fails the test instead of
// stopping it.
std::string ReadAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

TEST(PdfExport, PageSizeAndDocumentInformation) {
    PdfRun run;
    const std::string pdf = run.home.home() + "card.pdf";
    run.engine.SetPdfExportSettings("\tFilename=" + pdf + "\tAuthor=Reception\tCreator=Orvanta test\t");
    ASSERT_TRUE(run.Print());
    QPdfDocument document;
    ASSERT_EQ(document.load(QString::fromStdString(pdf)), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 1);
    // The card is 85,6 x 54 mm; at 72 points to 25,4 mm that is 242,6 x 153,1, rounded by toSize.
    EXPECT_EQ(document.pagePointSize(0).toSize(), QSize(243, 153));
    // The title defaults to the layout's name without extension.
    EXPECT_EQ(document.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("Visitor Badge"));
    EXPECT_EQ(document.metaData(QPdfDocument::MetaDataField::Creator).toString(), QStringLiteral("Orvanta test"));
    // The author is searched for in the raw bytes, which works as long as the metadata packet is
    // stored uncompressed.
    EXPECT_NE(ReadAll(pdf).find("<rdf:li>Reception</rdf:li>"), std::string::npos);
    EXPECT_EQ(run.dialogs.saveAsks, 0);
    const QImage page = fixtures::RenderPdfPage(pdf, QSize(856, 540));
    fixtures::SaveArtifact(page, "badge-pdf-page.png");
    // The 85,6 mm card is rendered 856 pixels wide, so the box at 10 mm starts near pixel 100; the
    // tolerance of 2 allows for smoothed edges.
    EXPECT_NEAR(fixtures::InkBox(page, fixtures::NotWhite).left(), 100, 2);
}

TEST(PdfExport, FolderAsksForANameFromTheTime) {
    PdfRun run;
    core::SetNowSource(PinnedNow);
    const std::string folder = run.home.home() + "out";
    // Writing a file inside "out" makes the folder exist, so Filename names a folder and not a
    // file to create.
    run.home.Write("out/.keep", "");
    run.engine.SetPdfExportSettings("\tFilename=" + folder + "\tNameFormat=\t");
    run.dialogs.saveAnswer = folder + "/chosen";
    ASSERT_TRUE(run.Print());
    core::SetNowSource(nullptr);
    EXPECT_EQ(run.dialogs.askedFolder, folder + "/");
    EXPECT_EQ(run.dialogs.askedName, "20260304 050607.pdf");
    // The chosen name gets ".pdf" and is written back.
    EXPECT_EQ(core::GetTabbedParam("Filename", run.engine.PdfExportSettings()), folder + "/chosen.pdf");
    EXPECT_EQ(fixtures::PdfPageCount(folder + "/chosen.pdf"), 1);
}

TEST(PdfExport, CancelPrintsNothingWithoutAMessage) {
    PdfRun run;
    run.engine.SetPdfExportSettings("");
    EXPECT_FALSE(run.Print());
    EXPECT_EQ(run.dialogs.saveAsks, 1);
    EXPECT_EQ(run.dialogs.askedFolder, run.home.home());
    EXPECT_TRUE(run.boxes.texts().empty());
    // No progress caption means that the job stopped before any printing began.
    EXPECT_TRUE(run.dialogs.progressCaptions.empty());
}

TEST(PdfExport, UnwritablePlaceGivesFalseAndTheMessage) {
    PdfRun run;
    // A folder that is a plain file cannot hold the PDF (the tests may run as root, so a read-only
    // folder would not stop them).
    run.home.Write("blocked", "not a folder");
    const std::string pdf = run.home.home() + "blocked/card.pdf";
    run.engine.SetPdfExportSettings("\tFilename=" + pdf + "\t");
    EXPECT_FALSE(run.Print());
    ASSERT_EQ(run.boxes.texts().size(), 1u);
    EXPECT_EQ(run.boxes.texts()[0], "Det gick inte att spara " + pdf);
    EXPECT_FALSE(run.engine.FinishPdfDocument(true));  // nothing left open
}
