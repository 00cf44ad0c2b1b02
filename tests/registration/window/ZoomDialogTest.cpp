// The zoom slider sets the running page zoom and applies every change at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSlider>
#include <vector>

#include "registration/RegistrationState.h"
#include "registration/settings/MainSettings.h"
#include "registration/window/ZoomDialog.h"

namespace {

// Opens the zoom dialog without blocking, moves its slider from code and compares the callback,
// the shared state and the caption after each move. A position stands for five percent, so 25 is
// 125% and 40 is 200%, but position 0 gives 5% and not 0.
TEST(ZoomSlider, PositionsGiveZoomsAppliedAtOnce) {
    registration::State().app.zoom = 125;
    std::vector<int> applied;
    // Turns null when the dialog is deleted, which is how the test sees it free itself.
    QPointer<registration::TdlgSize> dialog =
        registration::ShowZoomDialog([&applied](int percent) { applied.push_back(percent); });
    ASSERT_TRUE(dialog);
    // Opening shows the zoom in use and changes nothing.
    EXPECT_EQ(dialog->tbZoom()->value(), 25);
    EXPECT_EQ(dialog->windowTitle(), "125%");
    EXPECT_EQ(dialog->tbZoom()->maximum(), 40);
    EXPECT_EQ(dialog->tbZoom()->tickInterval(), 2);
    EXPECT_TRUE(applied.empty());

    struct Row {
        int position;
        int zoom;
        const char* caption;
    };
    // A slider signals only real changes, so each row must differ from the position before it; the
    // first follows 25.
    for (const Row& row : {Row{0, 5, "5%"}, Row{40, 200, "200%"}, Row{25, 125, "125%"}}) {
        SCOPED_TRACE(row.position);
        applied.clear();
        dialog->tbZoom()->setValue(row.position);
        EXPECT_EQ(applied, std::vector<int>{row.zoom});
        EXPECT_EQ(registration::State().app.zoom, row.zoom);
        EXPECT_EQ(dialog->windowTitle(), row.caption);
    }
    dialog->close();  // frees itself
    // Deferred deletions wait for an event loop, which this test does not run, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // The state is shared by the whole process and is reset for later tests.
    registration::State().app = {};
}

}  // namespace
