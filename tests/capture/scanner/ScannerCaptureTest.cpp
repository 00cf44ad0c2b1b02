/*
 * Runs scans through the whole capture route (method 2) on SANE's test backend, from the settings
 * text to the finished picture or message box. Each test prepares its box responder and any dialog
 * action first, because GetImageByMethod blocks until the scan is over. The checks then cover the
 * picture, the boxes requested and the session's state. Whatever the outcome, the route has to
 * leave a session that it opened itself in state 0.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTimer>

#include "capture/DefaultCaptureServices.h"
#include "capture/scanner/ScannerCapture.h"
#include "tests/capture/scanner/ScannerTestSupport.h"
#include "tests/core/ui/UiTestSupport.h"

namespace {

// Names the device and turns the scanner dialog off, so the scan runs without any user action.
const std::string kNoDialog = "TwainDriver=test:0\tTwainUI=0";

/// A scan of test:0 as it comes, for comparing cuts with.
QImage UncutScan(capture::DefaultCaptureServices& service) {
    // The last argument decides the cut: 0 gives the scan as it comes, 1 cuts it to the photo's
    // shape.
    QImage picture;
    // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
    // value. The caller's size check stops the test if the scan failed.
    EXPECT_TRUE(service.GetImageByMethod(2, kNoDialog, &picture, 0));
    return picture;
}

/// Fails the test and closes any dialog that opens while it lives.
class NoDialogExpected {
public:
    NoDialogExpected() {
        m_timer.setInterval(10);
        // Polling works although the test is blocked in the scan: a modal dialog runs its own
        // event loop, and that loop fires this timer.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            m_opened = true;
            // Rejecting ends the dialog's event loop, so an unexpected dialog fails the test
            // instead of hanging it.
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
        m_timer.start();
    }
    // The verdict falls at the end of the scope, so the object has to be declared before the scan
    // it watches. Google Test allows no ASSERT in a destructor.
    ~NoDialogExpected() { EXPECT_FALSE(m_opened) << "a dialog opened"; }

private:
    QTimer m_timer;
    bool m_opened = false;
};

TEST(TwainRoute, PhotoIsCutFromTheScan) {
    capture::DefaultCaptureServices service;
    uitest::Responder boxes(core::IDOK);
    const QImage uncut = UncutScan(service);
    ASSERT_EQ(uncut.size(), QSize(157, 196));
    QImage photo;
    ASSERT_TRUE(service.GetImageByMethod(2, kNoDialog, &photo, 1));
    // The full height is kept and the width follows from 3:4: 196 * 3 / 4 = 147. The 10 spare
    // columns are split evenly, so the cut starts at column 5.
    EXPECT_EQ(photo.size(), QSize(147, 196));
    // The cut picture may have another pixel format, and images of different formats do not
    // compare equal, so the expected part is converted first.
    EXPECT_EQ(photo, uncut.copy(5, 0, 147, 196).convertToFormat(photo.format()));
    EXPECT_EQ(service.Scanner().State(), 0);
    EXPECT_TRUE(boxes.requests.empty());
}

TEST(TwainRoute, OlderKeysFillIn) {
    capture::DefaultCaptureServices service;
    uitest::Responder boxes(core::IDOK);
    const NoDialogExpected noDialog;
    QImage picture;
    // Driver and ScanUI stand in here for TwainDriver and TwainUI. If ScanUI were ignored, the
    // scanner dialog would open and noDialog would fail the test.
    EXPECT_TRUE(service.GetImageByMethod(2, "Driver=test:1\tScanUI=0", &picture, 0));
    EXPECT_EQ(picture.size(), QSize(157, 196));
    EXPECT_TRUE(boxes.requests.empty());
}

TEST(TwainRoute, UnknownSourceScansFromTheFirstDevice) {
    // As a TWAIN manager falls back to its default source when the named one is not there.
    capture::DefaultCaptureServices service;
    uitest::Responder boxes(core::IDOK);
    QImage picture;
    EXPECT_TRUE(service.GetImageByMethod(2, "TwainDriver=nosuch:0\tTwainUI=0", &picture, 0));
    EXPECT_EQ(picture.size(), QSize(157, 196));
    EXPECT_EQ(service.Scanner().State(), 0);
}

TEST(TwainRoute, ScannerDialogSetsTheValuesOnSkanna) {
    capture::DefaultCaptureServices service;
    uitest::Responder boxes(core::IDOK);
    QString caption;
    // Has to be set up before the scan starts, because GetImageByMethod returns only after the
    // dialog has closed.
    uitest::WhenModal([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        EXPECT_NE(uitest::Child<QComboBox>(dialog, "mode"), nullptr);
        EXPECT_EQ(uitest::Child<QWidget>(dialog, "read-return-value") != nullptr, true);  // not advanced here
        EXPECT_EQ(uitest::Child<QWidget>(dialog, "three-pass-order"), nullptr);           // inactive
        uitest::SaveGrab(dialog, "scanner-dialog-test0");
        // The new resolution must reach the device before the scan: 80 mm / 25.4 * 100 = 314.96
        // and 100 mm / 25.4 * 100 = 393.7, which gives 314 x 393 with the fractions dropped.
        uitest::Child<QDoubleSpinBox>(dialog, "resolution")->setValue(100);
        auto* scan = uitest::Child<QPushButton>(dialog, "btScan");
        EXPECT_TRUE(scan->isDefault());
        scan->click();
    });
    QImage picture;
    ASSERT_TRUE(service.GetImageByMethod(2, "TwainDriver=test:0", &picture, 0));
    EXPECT_EQ(caption.toStdString(), "Noname frontend-tester");  // vendor and model
    EXPECT_EQ(picture.size(), QSize(314, 393));                  // 80 x 100 mm at 100 dpi, as scanimage gets it
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_EQ(service.Scanner().State(), 0);
}

TEST(TwainRoute, FailuresShowTheirBoxAndCloseTheSession) {
    capture::DefaultCaptureServices service;
    uitest::Responder boxes(core::IDOK);
    // Cancelling the dialog counts as a failed scan with code 3, the same code as a scan the
    // device reports as cancelled.
    uitest::WhenModal([](QWidget* dialog) { uitest::Child<QPushButton>(dialog, "btCancel")->click(); });
    QImage picture;
    EXPECT_FALSE(service.GetImageByMethod(2, "TwainDriver=test:0", &picture, 1));
    EXPECT_TRUE(picture.isNull());
    ASSERT_EQ(boxes.requests.size(), 1u);
    // The box text holds single-byte characters, \xE4 being the a with two dots. A hex escape
    // swallows any hex digits after it; here the m ends it.
    EXPECT_EQ(boxes.requests[0].text, "Misslyckades att h\xE4mta bild. (fel 3)");
    EXPECT_EQ(service.Scanner().State(), 0);
}

TEST(TwainRoute, RefusedValueEndsWithItsCode) {
    // Gray mode makes three-pass inactive, so the device refuses the check box that follows.
    capture::DefaultCaptureServices service;
    uitest::Responder boxes(core::IDOK);
    uitest::WhenModal([](QWidget* dialog) {
        auto* mode = uitest::Child<QComboBox>(dialog, "mode");
        mode->setCurrentIndex(mode->findText(QStringLiteral("Gray")));
        // The order matters: the mode is changed first, so that this value is the one refused when
        // Scan sends them.
        uitest::Child<QCheckBox>(dialog, "three-pass")->setChecked(true);
        uitest::Child<QPushButton>(dialog, "btScan")->click();
    });
    QImage picture;
    EXPECT_FALSE(service.GetImageByMethod(2, "TwainDriver=test:0", &picture, 1));
    ASSERT_EQ(boxes.requests.size(), 1u);
    // The code fits 32768 plus the SANE status: SANE_STATUS_INVAL is 4, which gives 32772.
    EXPECT_EQ(boxes.requests[0].text, "Misslyckades att h\xE4mta bild. (fel 32772)");
    EXPECT_EQ(service.Scanner().State(), 0);
}

/// A scan under a configuration whose reads end with ReadStatus shows Box.
void ExpectScanFailure(const char* readStatus, const std::string& box) {
    capture::DefaultCaptureServices service;
    uitest::Responder boxes(core::IDOK);
    // Declared ahead of the scan, so a dialog opening at any point during it is noticed.
    const NoDialogExpected noDialog;
    QImage picture;
    EXPECT_FALSE(service.GetImageByMethod(2, kNoDialog, &picture, 1));
    EXPECT_TRUE(picture.isNull());
    // Stops here on a wrong count, because the next check reads the first request.
    ASSERT_EQ(boxes.requests.size(), 1u) << readStatus;
    EXPECT_EQ(boxes.requests[0].text, box);
    EXPECT_EQ(service.Scanner().State(), 0);
}

TEST(TwainRoute, CancelledScan) {
    QTemporaryDir folder;
    // The configuration has to be in place before the service starts a SANE session, and must last
    // until the scan is over. The folder is declared first so that it outlives it.
    USE_OWN_SANE_CONFIG(folder, "SANE_STATUS_CANCELLED");
    ExpectScanFailure("cancelled", "Misslyckades att h\xE4mta bild. (fel 3)");
}

TEST(TwainRoute, JammedScan) {
    QTemporaryDir folder;
    USE_OWN_SANE_CONFIG(folder, "SANE_STATUS_JAMMED");
    // SANE_STATUS_JAMMED is 6, so the code is 32768 + 6 = 32774. A cancelled scan does not follow
    // this sum; it has the code 3.
    ExpectScanFailure("jammed", "Misslyckades att h\xE4mta bild. (fel 32774)");
}

TEST(TwainRoute, NoScannerShowsTheOpenBox) {
    QTemporaryDir folder;
    USE_OWN_SANE_CONFIG(folder, "Default", "");
    capture::DefaultCaptureServices service;
    uitest::Responder boxes(core::IDOK);
    QImage picture;
    EXPECT_FALSE(service.GetImageByMethod(2, kNoDialog, &picture, 1));
    ASSERT_EQ(boxes.requests.size(), 1u);
    // A failure to open has its own text without a code, unlike a failure during the scan.
    EXPECT_EQ(boxes.requests[0].text, "Misslyckades att \xF6ppna skannern.");
    EXPECT_EQ(service.Scanner().State(), 0);
}

TEST(TwainRoute, SourceListKeepsTheState) {
    capture::DefaultCaptureServices service;
    std::string list;
    service.Routes().getTwainSourceList(list);
    EXPECT_EQ(list, "test:0\ttest:1\t");
    // TwainGetSources alone would leave the session in state 2; this route puts it back to where
    // it was.
    EXPECT_EQ(service.Scanner().State(), 0);

    ASSERT_EQ(service.Scanner().TwainOpenSource(), 0);
    service.Routes().getTwainSourceList(list);
    EXPECT_EQ(list, "test:0\ttest:1\t");
    // With a device open the list is still filled, and the device stays open rather than being
    // closed for the listing.
    EXPECT_EQ(service.Scanner().State(), 3);
}

}  // namespace
