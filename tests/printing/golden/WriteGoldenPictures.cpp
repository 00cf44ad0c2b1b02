// Rewrites the golden pictures from the engine of this tree: write_golden_pictures <folder>.
// Run on purpose only, after a drawing change that is meant (scripts/regenerate-golden-pictures).
// It runs under the test support's main for the same conditions as the test programs (offscreen,
// C locale, a program home of its own), but it is no test: CTest does not know it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "tests/printing/GoldenCards.h"
#include "tests/support/TestSupport.h"

namespace {
std::string g_folder;
}

TEST(GoldenPictureWriter, WritesEveryPicture) {
    for (const golden::GoldenPicture& picture : golden::DrawGoldenPictures()) {
        const std::string path = g_folder + "/" + picture.name + ".png";
        EXPECT_FALSE(picture.image.isNull()) << picture.name << " not drawn";
        if (picture.image.isNull()) continue;
        EXPECT_TRUE(picture.image.save(QString::fromStdString(path), "PNG")) << path;
        std::printf("%s\n", path.c_str());
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder of the golden pictures>\n", argv[0]);
        return 2;
    }
    g_folder = argv[1];
    argc = 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    return testsupport::RunAllTests(argc, argv);
}
