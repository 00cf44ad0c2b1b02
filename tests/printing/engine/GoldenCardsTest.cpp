// Covers everything printing/engine/ draws (objects, card sides, PDF pages, list pages): every golden
// layout must match its stored picture (GoldenCards.h), so a change in drawing anywhere shows here,
// with the drawing and a diff image saved as test artifacts.
#include <gtest/gtest.h>

#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/GoldenCards.h"

TEST(GoldenCards, EveryLayoutMatchesItsStoredPicture) {
    const std::vector<golden::GoldenPicture> pictures = golden::DrawGoldenPictures();
    ASSERT_EQ(pictures.size(), 9u);
    for (const golden::GoldenPicture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_FALSE(picture.image.isNull()) << "not drawn";
        const std::string stored = std::string(ORVANTA_TEST_SOURCE_DIR) + "/golden/" + picture.name + ".png";
        const QImage expected(QString::fromStdString(stored));
        ASSERT_FALSE(expected.isNull()) << stored << " is missing: run scripts/regenerate-golden-pictures";
        const golden::PictureDifference difference = golden::ComparePictures(picture.image, expected);
        if (difference.sizeDiffers || difference.differingPixels > golden::kMaxDifferingPixels) {
            const std::string drawn = fixtures::SaveArtifact(picture.image, "golden-" + picture.name + ".png");
            const std::string diff =
                difference.sizeDiffers
                    ? ""
                    : fixtures::SaveArtifact(difference.diff, "golden-" + picture.name + "-diff.png");
            const QRect& at = difference.where;
            ADD_FAILURE() << "drawn " << picture.image.width() << "x" << picture.image.height() << ", stored "
                          << expected.width() << "x" << expected.height() << "; " << difference.differingPixels
                          << " pixels differ within " << at.x() << "," << at.y() << " " << at.width() << "x"
                          << at.height() << "; drawing " << drawn << ", diff " << diff;
        }
    }
}
