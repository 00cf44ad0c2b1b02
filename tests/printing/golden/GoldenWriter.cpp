/*
 * Runs the writing of the golden pictures as a test: RunGoldenWriter stores the folder and the
 * draw function in globals, because a test body takes no arguments, and then starts Qt and the
 * test runner.
 */
#include "tests/printing/golden/GoldenWriter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

namespace {
std::string g_folder;
std::vector<golden::GoldenPicture> (*g_draw)() = nullptr;
}  // namespace

TEST(GoldenPictureWriter, WritesEveryPicture) {
    for (const golden::GoldenPicture& picture : g_draw()) {
        const std::string path = g_folder + "/" + picture.name + ".png";
        EXPECT_FALSE(picture.image.isNull()) << picture.name << " not drawn";
        // Skips just this picture; the others are still written.
        if (picture.image.isNull()) continue;
        EXPECT_TRUE(picture.image.save(QString::fromStdString(path), "PNG")) << path;
        std::printf("%s\n", path.c_str());
    }
}

namespace golden {

int RunGoldenWriter(int argc, char** argv, std::vector<GoldenPicture> (*draw)()) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder of the golden pictures>\n", argv[0]);
        return 2;
    }
    g_folder = argv[1];
    g_draw = draw;
    // Hides the folder argument from Qt and the test runner.
    argc = 1;
    // Must precede QGuiApplication, which picks its platform when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    return testsupport::RunAllTests(argc, argv);
}

}  // namespace golden
