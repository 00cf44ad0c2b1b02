// The languages' flag pictures: the tab pictures and their grey copies, and changing a flag.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QTabBar>

#include "core/ui/MessageBoxes.h"
#include "tests/themes/langeditor/LanguageTestSupport.h"
#include "themes/langeditor/LanguageEditorDialog.h"
#include "themes/langeditor/LanguageFlags.h"

namespace {

// Checks flag pictures at two levels: the pair of tab pictures loaded straight from a language's
// name, and a flag change made through the editor window. The second kind follows one change
// through the files in the System folder, the path the editor reports and the picture on the tab,
// which must agree afterwards. A small generated flag with a corner in another colour serves as
// input, so one pixel shows the transparent colour and another the flag itself.
class LanguageFlags : public langtest::SystemFolderTest {
protected:
    // A 32 x 16 flag of (200, 100, 30) with a blue top-left corner.
    static void WriteFlag(const std::string& path, const char* format) {
        // This format has no alpha channel, so any transparency found later was added when the
        // flag was loaded.
        QImage flag(32, 16, QImage::Format_RGB32);
        flag.fill(qRgb(200, 100, 30));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) flag.setPixel(x, y, qRgb(0, 0, 255));
        // The format is given explicitly and need not match the ending of the path. A failed
        // assertion here leaves this helper, not the test that called it.
        ASSERT_TRUE(flag.save(QString::fromStdString(path), format));
    }
};

TEST_F(LanguageFlags, FlagAndGreyCopyKeepTheTopLeftColourTransparent) {
    WriteFlag(SystemFile("Dansk.png"), "PNG");
    const themes::FlagPictures flags = themes::LoadFlagPictures("Dansk");
    ASSERT_EQ(flags.active.size(), QSize(32, 16));
    ASSERT_EQ(flags.inactive.size(), QSize(32, 16));
    EXPECT_EQ(flags.active.pixel(10, 10), qRgb(200, 100, 30));
    // The three expected greys fit 96 plus half the mean of the channels: (200 + 100 + 30) / 3 =
    // 110, and 96 + 55 = 151. Black gives 96 and white 96 + 127 = 223, so the grey copy keeps to a
    // narrowed range.
    EXPECT_EQ(flags.inactive.pixel(10, 10), qRgb(151, 151, 151));
    EXPECT_EQ(qAlpha(flags.active.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(flags.inactive.pixel(0, 0)), 0);
    EXPECT_EQ(themes::FlagGrey(qRgb(0, 0, 0)), 96);
    EXPECT_EQ(themes::FlagGrey(qRgb(255, 255, 255)), 223);
}

TEST_F(LanguageFlags, NoPictureGivesPlainWhite) {
    Write("Junk.jpg", "not a picture");
    // Dansk has no file at all and Junk has one that cannot be decoded; both end in the same white
    // picture.
    for (const char* name : {"Dansk", "Junk"}) {
        const themes::FlagPictures flags = themes::LoadFlagPictures(name);
        ASSERT_EQ(flags.active.size(), QSize(32, 16)) << name;
        // qRgb carries full alpha, so this also proves that the white corner was not made
        // transparent as the corner of a real flag would be.
        EXPECT_EQ(flags.active.pixel(0, 0), qRgb(255, 255, 255)) << name;
        EXPECT_EQ(flags.inactive.pixel(31, 15), qRgb(255, 255, 255)) << name;
    }
}

// The chosen picture becomes the flag bar's bitmap and nothing else; the old flag goes, and the
// tab shows the new flag at once.
TEST_F(LanguageFlags, ChangingTheFlagWritesOnlyTheFlagBarsBitmapAndShowsItOnTheTab) {
    Write("Dansk.txt", "[HTML]\r\n");
    // Not a readable picture, yet it counts as the language's flag file: the path points to it
    // while the tab shows white.
    Write("Dansk.jpg", "old");
    const std::string chosen = testsupport::TestProgramHome() + "/chosen.png";
    WriteFlag(chosen, "PNG");
    langtest::FakeLanguageHost host;
    themes::TdlgEditLang editor(host);
    ASSERT_TRUE(editor.Open("Dansk"));
    ASSERT_EQ(editor.FlagPath(), SystemFile("Dansk.jpg"));
    const int tab = editor.Tabs()->currentIndex();
    EXPECT_EQ(editor.TabFlags().at(tab).active.pixel(10, 10), qRgb(255, 255, 255));

    editor.ChangeFlagTo(chosen);
    EXPECT_FALSE(Exists("Dansk.png"));
    QImage bitmap;
    // Naming the format makes the load fail if PNG data had merely been stored under the .bmp
    // name.
    ASSERT_TRUE(bitmap.load(QString::fromStdString(SystemFile("Dansk.bmp")), "BMP"));
    EXPECT_EQ(bitmap.pixel(10, 10), qRgb(200, 100, 30));
    EXPECT_FALSE(Exists("Dansk.jpg"));
    EXPECT_EQ(editor.FlagPath(), SystemFile("Dansk.bmp"));
    EXPECT_EQ(editor.TabFlags().at(tab).active.pixel(10, 10), qRgb(200, 100, 30));

    // A bitmap is taken as it is.
    const std::string chosenBitmap = testsupport::TestProgramHome() + "/chosen.bmp";
    WriteFlag(chosenBitmap, "BMP");
    editor.ChangeFlagTo(chosenBitmap);
    // The bytes are identical, so a bitmap is copied and not decoded and written again.
    EXPECT_EQ(Read("Dansk.bmp"), testsupport::ReadFileBytes(chosenBitmap));
}

TEST_F(LanguageFlags, FailedChangeKeepsTheOldFlagAndSaysSo) {
    Write("Dansk.txt", "[HTML]\r\n");
    WriteFlag(SystemFile("Dansk.jpg"), "JPEG");
    const std::string before = Read("Dansk.jpg");
    // Blocks the place where the new bitmap would be written.
    std::filesystem::create_directory(SystemFile("Dansk.bmp"));
    const std::string chosen = testsupport::TestProgramHome() + "/chosen.gif";
    WriteFlag(chosen, "PNG");
    std::vector<std::string> boxes;
    // The lambda refers to the local vector, so the previous responder is put back before the
    // vector goes out of scope.
    const auto previous = core::SetMessageBoxResponder([&](const core::MessageBoxRequest& box) {
        boxes.push_back(box.text);
        return core::IDOK;
    });
    langtest::FakeLanguageHost host;
    themes::TdlgEditLang editor(host);
    ASSERT_TRUE(editor.Open("Dansk"));

    editor.ChangeFlagTo(chosen);  // "Dansk.bmp" is a folder
    editor.ChangeFlagTo(SystemFile("missing.png"));
    core::SetMessageBoxResponder(previous);
    // Two copies of the same message, one for the blocked target and one for the missing source.
    EXPECT_EQ(boxes, (std::vector<std::string>(2, "Misslyckades att byta flagga.")));
    // The old flag may be removed only once the new one is in place; otherwise a failed change
    // would leave the language without a flag.
    EXPECT_EQ(Read("Dansk.jpg"), before);
    EXPECT_EQ(editor.FlagPath(), SystemFile("Dansk.jpg"));
    EXPECT_FALSE(editor.FlagPreview()->pixmap().isNull());
}

}  // namespace
