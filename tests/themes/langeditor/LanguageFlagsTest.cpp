// The languages' flag pictures: the tab pictures and their grey copies, and changing a flag.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "core/ui/MessageBoxes.h"
#include "tests/themes/langeditor/LanguageTestSupport.h"
#include "themes/langeditor/LanguageEditorDialog.h"
#include "themes/langeditor/LanguageFlags.h"

namespace {

class LanguageFlags : public langtest::SystemFolderTest {
protected:
    // A 32 x 16 flag of (200, 100, 30) with a blue top-left corner.
    static void WriteFlag(const std::string& path, const char* format) {
        QImage flag(32, 16, QImage::Format_RGB32);
        flag.fill(qRgb(200, 100, 30));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) flag.setPixel(x, y, qRgb(0, 0, 255));
        ASSERT_TRUE(flag.save(QString::fromStdString(path), format));
    }
};

TEST_F(LanguageFlags, FlagAndGreyCopyKeepTheTopLeftColourTransparent) {
    WriteFlag(SystemFile("Dansk.png"), "PNG");
    const themes::FlagPictures flags = themes::LoadFlagPictures("Dansk");
    ASSERT_EQ(flags.active.size(), QSize(32, 16));
    ASSERT_EQ(flags.inactive.size(), QSize(32, 16));
    EXPECT_EQ(flags.active.pixel(10, 10), qRgb(200, 100, 30));
    EXPECT_EQ(flags.inactive.pixel(10, 10), qRgb(151, 151, 151));
    EXPECT_EQ(qAlpha(flags.active.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(flags.inactive.pixel(0, 0)), 0);
    EXPECT_EQ(themes::FlagGrey(qRgb(0, 0, 0)), 96);
    EXPECT_EQ(themes::FlagGrey(qRgb(255, 255, 255)), 223);
}

TEST_F(LanguageFlags, NoPictureGivesPlainWhite) {
    Write("Junk.jpg", "not a picture");
    for (const char* name : {"Dansk", "Junk"}) {
        const themes::FlagPictures flags = themes::LoadFlagPictures(name);
        ASSERT_EQ(flags.active.size(), QSize(32, 16)) << name;
        EXPECT_EQ(flags.active.pixel(0, 0), qRgb(255, 255, 255)) << name;
        EXPECT_EQ(flags.inactive.pixel(31, 15), qRgb(255, 255, 255)) << name;
    }
}

TEST_F(LanguageFlags, ChangingTheFlagWritesTheFlagBarsBitmapAndDropsTheOldFlag) {
    Write("Dansk.txt", "[HTML]\r\n");
    Write("Dansk.jpg", "old");
    const std::string chosen = testsupport::TestProgramHome() + "/chosen.png";
    WriteFlag(chosen, "PNG");
    langtest::FakeLanguageHost host;
    themes::TdlgEditLang editor(host);
    ASSERT_TRUE(editor.Open("Dansk"));
    ASSERT_EQ(editor.FlagPath(), SystemFile("Dansk.jpg"));

    editor.ChangeFlagTo(chosen);
    EXPECT_EQ(Read("Dansk.png"), testsupport::ReadFileBytes(chosen));
    QImage bitmap;
    ASSERT_TRUE(bitmap.load(QString::fromStdString(SystemFile("Dansk.bmp")), "BMP"));
    EXPECT_EQ(bitmap.pixel(10, 10), qRgb(200, 100, 30));
    EXPECT_FALSE(Exists("Dansk.jpg"));
    EXPECT_EQ(editor.FlagPath(), SystemFile("Dansk.bmp"));
}

TEST_F(LanguageFlags, FailedChangeKeepsTheOldFlagAndSaysSo) {
    Write("Dansk.txt", "[HTML]\r\n");
    WriteFlag(SystemFile("Dansk.bmp"), "BMP");
    const std::string before = Read("Dansk.bmp");
    std::filesystem::create_directory(SystemFile("Dansk.gif"));
    const std::string chosen = testsupport::TestProgramHome() + "/chosen.gif";
    WriteFlag(chosen, "PNG");
    std::vector<std::string> boxes;
    const auto previous = core::SetMessageBoxResponder([&](const core::MessageBoxRequest& box) {
        boxes.push_back(box.text);
        return core::IDOK;
    });
    langtest::FakeLanguageHost host;
    themes::TdlgEditLang editor(host);
    ASSERT_TRUE(editor.Open("Dansk"));

    editor.ChangeFlagTo(chosen);  // "Dansk.gif" is a folder
    editor.ChangeFlagTo(SystemFile("missing.png"));
    core::SetMessageBoxResponder(previous);
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "Misslyckades att byta flagga.")));
    EXPECT_EQ(Read("Dansk.bmp"), before);
    EXPECT_EQ(editor.FlagPath(), SystemFile("Dansk.bmp"));
    EXPECT_FALSE(editor.FlagPreview()->pixmap().isNull());
}

}  // namespace
