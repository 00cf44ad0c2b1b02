/*
 * Covers the progress window, the way the print engine drives it, and the save dialog for PDF
 * files. The window is reached through free functions that share one current window: ShowProgress
 * creates or reuses it, the step functions count on it, and CloseProgress removes it, after which
 * the current window is null. Since that state is shared, the tests close the window, or let the
 * engine close it, before they end. The engine test steps through the engine's dialog hooks
 * instead of calling the window itself.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include "core/qt/QtText.h"
#include "printing/dialogs/PrintWindows.h"
#include "printing/dialogs/ProgressWindow.h"
#include "printing/engine/PrintEngine.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"

using fixtures::CardLine;
using fixtures::ContainerBytes;
using fixtures::JoinLines;
using fixtures::ObjectLine;
using fixtures::ProgramHomeScope;
using printing::CurrentProgressWindow;
using printing::ProgressWindow;

TEST(ProgressDialog, StepsCountOnTheBarAndInTheCaption) {
    // Before ShowProgress there is nothing to step.
    printing::StepProgress();
    // Both step functions must do nothing without a window, and must not create one.
    printing::StepProgressText("Namn");
    EXPECT_EQ(CurrentProgressWindow(), nullptr);

    printing::ShowProgress("Badge.qxb", 3);
    ProgressWindow* window = CurrentProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->height(), 84);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // The button belongs to the window even when hidden, so it can be asked for here.
    EXPECT_TRUE(window->cancelButton()->isHidden());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Badge.qxb"));
    EXPECT_EQ(window->bar()->maximum(), 3);
    EXPECT_EQ(window->bar()->value(), 0);

    // A step with a text shows the text in the status and the count in the caption. A step without
    // one, below, puts the count in the status instead.
    printing::StepProgressText("Namn");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Badge.qxb (1/3)"));
    EXPECT_EQ(window->status()->text(), QStringLiteral("Namn"));
    EXPECT_EQ(window->bar()->value(), 1);
    printing::StepProgress();
    EXPECT_EQ(window->status()->text(), QStringLiteral("2/3"));
    EXPECT_EQ(window->bar()->value(), 2);
    fixtures::SaveArtifact(window->grab().toImage(), "progress-window.png");

    // A second ShowProgress reuses the window and starts counting again.
    printing::ShowProgress("List.qxl", 10);
    // The same pointer, but the maximum, the count and the caption start afresh: the next step
    // reads 1/10, not 3/10.
    EXPECT_EQ(CurrentProgressWindow(), window);
    printing::StepProgress();
    EXPECT_EQ(window->status()->text(), QStringLiteral("1/10"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("List.qxl"));

    printing::CloseProgress();
    EXPECT_EQ(CurrentProgressWindow(), nullptr);
    printing::CloseProgress();  // none left: nothing happens
}

namespace {
// Counts the paint events of the object it filters.
class PaintCounter : public QObject {
public:
    // Counts paint events of the progress bar alone, as that is where the filter is installed.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a paint event and 0 for any other.
        paints += event->type() == QEvent::Paint;
        // False lets the event go on to the bar, which still has to paint itself.
        return false;
    }
};
}  // namespace

TEST(ProgressDialog, QuickStepsCountedButPaintedAtMostEveryFiftyMilliseconds) {
    printing::ShowProgress("Lang.qxb", 1000);
    ProgressWindow* window = CurrentProgressWindow();
    ASSERT_NE(window, nullptr);
    PaintCounter counter;
    window->bar()->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    // The loop never returns to the event loop, so a paint seen here was forced by a step itself.
    for (int i = 0; i < 500; ++i) printing::StepProgress();
    const qint64 elapsed = timer.elapsed();
    // The value and the status text must be right even for steps that were not painted.
    EXPECT_EQ(window->bar()->value(), 500);
    EXPECT_EQ(window->status()->text(), QStringLiteral("500/1000"));
    // The first step paints, then one step in each period (each paint step may paint the bar twice:
    // the update its new value asked for and the repaint).
    EXPECT_GE(counter.paints, 1);
    // The bound grows with the measured time, so a slow machine does not fail it. With a period of
    // 50 ms and 120 ms elapsed, 120 / 50 gives 2, and 2 * (2 + 2) allows 8 paints.
    EXPECT_LE(counter.paints, 2 * (2 + elapsed / printing::kProgressPaintMs)) << elapsed << " ms";
    // Once the period has passed, the next step paints.
    const int before = counter.paints;
    // The extra 10 ms keep the wait clear of the period's edge.
    QThread::msleep(printing::kProgressPaintMs + 10);
    printing::StepProgress();
    EXPECT_GT(counter.paints, before);
    printing::CloseProgress();
}

TEST(ProgressDialog, EngineStepsOncePerObjectAndClosesTheWindow) {
    ProgramHomeScope home;
    // The boxes differ in their top edge alone.
    const auto box = [](const char* top) {
        return ObjectLine({"typshp", std::string("top") + top, "lft5", "wid20", "hei5", "knd0", "bcl0", "pcl0"});
    };
    home.Write("Badge.qxb", ContainerBytes(JoinLines({CardLine(), box("5"), box("15"), box("25")}), {}));
    printing::PrintEngine engine;
    printing::InstallPrintWindows(engine);
    std::vector<QString> seen;
    // Replaces the step hook after the print windows are installed, and passes each step on, so
    // the status can be read right after the window has changed.
    engine.Dialogs().stepProgress = [&seen](std::string_view text) {
        printing::StepProgressText(text);
        seen.push_back(CurrentProgressWindow()->status()->text());
    };
    engine.SetPdfExportSettings("\tFilename=" + home.home() + "badge.pdf\t");
    ASSERT_TRUE(engine.PrintCardLayout(home.home() + "Badge.qxb", printing::kTargetPdf, 0, 0, 0, 100));
    // Four steps: the card line and three boxes.
    EXPECT_EQ(seen, (std::vector<QString>{"1/4", "2/4", "3/4", "4/4"}));
    EXPECT_EQ(CurrentProgressWindow(), nullptr);
}

TEST(PdfSaveDialog, StartsInTheFolderWithTheProposedNameAndAddsPdf) {
    ProgramHomeScope home;
    home.Write("Out/keep.txt", "x");
    const std::string folder = home.home() + "Out";
    // Registered before AskPdfFileName, which blocks until the dialog is closed.
    fixtures::WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("PDF files (*.pdf)")});
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("pdf"));
        EXPECT_EQ(dialog.directory().absolutePath(), QString::fromStdString(folder));
        EXPECT_EQ(dialog.selectedFiles().value(0), QString::fromStdString(folder + "/20260304 050607.pdf"));
        // The name has no extension; the dialog's default suffix turns it into Guests.pdf.
        dialog.selectFile(QStringLiteral("Guests"));
        // QFileDialog declares accept() as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_EQ(printing::AskPdfFileName(folder, "20260304 050607.pdf"), folder + "/Guests.pdf");
    fixtures::WhenModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    // A dismissed dialog gives no value, which a caller can tell apart from an empty name.
    EXPECT_EQ(printing::AskPdfFileName(folder, "x.pdf"), std::nullopt);
}
