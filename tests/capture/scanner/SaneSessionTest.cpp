/*
 * Walks scanner sessions directly against SANE's test backend and checks the state number after
 * each call. Here 0 is closed, 1 is manager open, 2 is sources listed and 3 is device open.
 * Opening steps raise the state by themselves, so a caller may start at any of them, while closing
 * steps report whether there was anything to close.
 */
#include <gtest/gtest.h>

#include "capture/scanner/SaneSession.h"
#include "tests/capture/scanner/ScannerTestSupport.h"

namespace {

TEST(SaneSession, StateTableWalk) {
    capture::SaneSession session(capture::LibSane());

    EXPECT_FALSE(session.TwainClose());
    EXPECT_FALSE(session.TwainClose());
    EXPECT_EQ(session.State(), 0);
    EXPECT_EQ(session.TwainCloseManager(), -1);

    // The old text must vanish: the list is replaced, not appended to.
    std::string list = "stale";
    session.TwainGetSources(list);
    EXPECT_EQ(list, "test:0\ttest:1\t");
    EXPECT_EQ(session.State(), 2);
    EXPECT_TRUE(session.TwainSetState(0));
    EXPECT_EQ(session.State(), 0);

    // An unknown name keeps the selected one.
    EXPECT_TRUE(session.TwainSelectSource("test:1"));
    EXPECT_FALSE(session.TwainSelectSource("test:9"));
    // A mere prefix of a listed name is no match.
    EXPECT_FALSE(session.TwainSelectSource("test"));
    EXPECT_EQ(session.SelectedSource(), "test:1");

    EXPECT_EQ(session.TwainOpenSource(), 0);
    EXPECT_EQ(session.State(), 3);
    // An equal handle later shows that the open device was kept.
    const SANE_Handle handle = session.Handle();
    EXPECT_EQ(session.TwainOpenSource(), 0);  // no second sane_open
    EXPECT_EQ(session.Handle(), handle);

    EXPECT_EQ(session.TwainCloseManager(), 0);
    EXPECT_EQ(session.State(), 1);
    EXPECT_EQ(session.Handle(), nullptr);
    EXPECT_TRUE(session.TwainSetState(1));
    EXPECT_FALSE(session.TwainSetState(2));  // only back down to 0 or 1

    EXPECT_TRUE(session.TwainClose());
    EXPECT_EQ(session.State(), 0);
    EXPECT_EQ(session.SelectedSource(), "");
    EXPECT_FALSE(session.TwainClose());

    // Without a selection the first device listed opens; the session starts again from 0.
    EXPECT_EQ(session.TwainOpenSource(), 0);
    EXPECT_EQ(session.State(), 3);
    EXPECT_TRUE(session.TwainClose());
}

TEST(SaneSession, AcquireNeedsAnOpenDevice) {
    capture::SaneSession session(capture::LibSane());
    QImage picture;
    EXPECT_EQ(session.TwainAcquire(picture), -1);
    // An open manager (state 1) is still not enough, and the picture stays null.
    ASSERT_EQ(session.TwainOpenManager(), 0);
    EXPECT_EQ(session.TwainAcquire(picture), -1);
    EXPECT_TRUE(picture.isNull());
}

TEST(SaneSession, NoBackendNoDevice) {
    QTemporaryDir folder;
    USE_OWN_SANE_CONFIG(folder, "Default", "");
    capture::SaneSession session(capture::LibSane());
    std::string list;
    session.TwainGetSources(list);
    EXPECT_EQ(list, "");
    // An empty list still counts as listed, and the failed open leaves the state there.
    EXPECT_EQ(session.State(), 2);
    EXPECT_FALSE(session.TwainSelectSource("test:0"));
    EXPECT_NE(session.TwainOpenSource(), 0);
    EXPECT_EQ(session.State(), 2);
}

}  // namespace
