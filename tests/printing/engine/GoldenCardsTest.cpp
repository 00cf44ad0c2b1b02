// Covers everything printing/engine/ draws (objects, card sides, PDF pages, list pages): every golden
// layout must match its stored picture (GoldenCards.h), so a change in drawing anywhere shows here,
// with the drawing and a diff image saved as test artifacts.
#include <gtest/gtest.h>

#include "tests/printing/GoldenCards.h"

TEST(GoldenCards, EveryLayoutMatchesItsStoredPicture) {
    const std::vector<golden::GoldenPicture> pictures = golden::DrawGoldenPictures();
    ASSERT_EQ(pictures.size(), 9u);
    for (const golden::GoldenPicture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        EXPECT_TRUE(golden::MatchesStoredPicture(picture, ORVANTA_TEST_SOURCE_DIR "/golden"));
    }
}
