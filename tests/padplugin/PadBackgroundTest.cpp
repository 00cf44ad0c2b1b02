// The pad's background file: its exact header, the reduction to one inverted bit per pixel, the
// atomic write, and the preview read back from it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "padplugin/render/PadBackground.h"
#include "padplugin/render/PadRenderer.h"
#include "tests/padplugin/PadGoldenPictures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/support/TestSupport.h"

using namespace padplugin;

namespace {

// Gives at most count bytes as lower-case hex, two digits each. It stops early when the data is
// shorter, so a truncated result shows up as a failed comparison and not as a read past the end.
std::string Hex(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count && i < bytes.size(); ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// The bit of pixel (X, Y) in the file: rows bottom first, 40 bytes each, leftmost pixel in bit 7.
bool Bit(const std::vector<std::uint8_t>& bytes, int x, int y) {
    // The pixels start after a 62-byte header, and 198 - y turns the top row into the last one
    // stored. Pixel (10, 20) is therefore in byte 62 + 178 * 40 + 1 = 7183, at bit 7 - 2 = 5.
    // There is no range check, so x has to stay in 0..319 and y in 0..198.
    const std::size_t at = 62 + static_cast<std::size_t>(198 - y) * 40 + x / 8;
    return (bytes[at] >> (7 - x % 8)) & 1;
}

// The pad's full size, which Bit() and the 8022-byte checks rely on. An image of another size
// would not fit their offsets.
QImage Filled(QColor colour) {
    QImage image(320, 199, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The 62 bytes ahead of the pixels, in the lower-case form that Hex() produces. They are compared
// as a whole, so a change to any header field fails the test.
const std::string kBlankHeader =
    "424d561f0000000000003e0000002800000040010000c70000000100010000000000181f00000000000000000000020000000000000000"
    "000000ffffff00";

}  // namespace

TEST(PadBackgroundBmp, BlankLayoutGivesTheHeaderAndPaper) {
    fixtures::ProgramHomeScope home;
    const auto bytes = RenderPadBackground(home.Write("back.qxa", fixtures::JoinLines({fixtures::CardLine()})));
    ASSERT_TRUE(bytes);
    // 62 header bytes and 199 rows of 40 bytes: 62 + 7960 = 8022.
    ASSERT_EQ(bytes->size(), 8022u);
    EXPECT_EQ(Hex(*bytes, 62), kBlankHeader);
    // Paper is stored as 0 bits, so a blank card leaves every byte after the header at zero.
    EXPECT_TRUE(std::all_of(bytes->begin() + 62, bytes->end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(PadBackgroundBmp, InkBecomesOneBitsExactlyWhereItIs) {
    QImage image = Filled(Qt::white);
    {
        // The painter has a block of its own so that it is finished before the image is read.
        QPainter painter(&image);
        painter.fillRect(QRect(10, 20, 30, 5), Qt::black);
    }
    const std::vector<std::uint8_t> bytes = PadBackgroundBytes(image);
    int ones = 0;
    for (int y = 0; y < 199; ++y)
        for (int x = 0; x < 320; ++x) {
            // The rectangle covers columns 10 to 39 and rows 20 to 24. Each pixel is compared with
            // it, so a shift, a flipped row order or a reversed bit order fails at the first wrong
            // pixel, where FAIL() leaves the test.
            const bool inside = QRect(10, 20, 30, 5).contains(x, y);
            ones += Bit(bytes, x, y) ? 1 : 0;
            if (Bit(bytes, x, y) != inside) FAIL() << x << "," << y;
        }
    // 30 x 5 pixels of ink.
    EXPECT_EQ(ones, 150);

    // The nearer of black and white by the sum of the channels: 383 is paper, 382 ink.
    const struct {
        QColor colour;
        bool ink;
    } rows[] = {{QColor(128, 128, 127), false}, {QColor(127, 128, 128), false}, {QColor(127, 127, 128), true}};
    // The channels add up to at most 765, so the middle is 382.5 and no colour can lie exactly on
    // it. The fill is uniform, which makes one pixel enough for each row.
    for (const auto& row : rows) {
        const std::vector<std::uint8_t> filled = PadBackgroundBytes(Filled(row.colour));
        EXPECT_EQ(Bit(filled, 100, 100), row.ink) << row.colour.name().toStdString();
    }

    // A rendered layout: a black box at 10 mm, 10 mm on the pad.
    fixtures::ProgramHomeScope home;
    // Goes through the layout file and the renderer, where the checks above handed a finished
    // image to PadBackgroundBytes. Lengths in a layout are written with a decimal comma.
    const auto rendered = RenderPadBackground(home.Write(
        "box.qxa", fixtures::JoinLines({fixtures::CardLine(), fixtures::BoxedObject("shp", "10,00", "10,00", "20,00",
                                                                                    "10,00", {"bcl0", "pcl-1"})})));
    ASSERT_TRUE(rendered);
    // One point inside the box and one on the paper, so an inverted picture fails as well as an
    // empty one.
    EXPECT_TRUE(Bit(*rendered, 60, 50));
    EXPECT_FALSE(Bit(*rendered, 20, 20));
}

TEST(PadBackgroundBmp, FileLoadsAndItsPreviewShowsTheInk) {
    testsupport::TempDir dir;
    QImage image = Filled(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 160, 100), Qt::black);
    }
    const std::string path = dir.file("back.bmp");
    ASSERT_TRUE(WritePadBackground(path, PadBackgroundBytes(image)));
    EXPECT_EQ(QFile(QString::fromStdString(path)).size(), 8022);
    // Read back by Qt's own BMP reader, which shows that the bytes are a valid picture to other
    // programs and not just to the plug-in's preview.
    const QImage loaded(QString::fromStdString(path));
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(320, 199));
    EXPECT_EQ(loaded.depth(), 1);

    const QImage preview = LoadPadBackgroundPreview(path);
    ASSERT_EQ(preview.size(), QSize(256, 160));
    // The preview point (40, 30) lies at about (50, 37) in the file, inside the 160 x 100 ink, and
    // (200, 120) at about (250, 150), outside it. The limits are loose so that smoothing during
    // the scaling does not matter.
    EXPECT_LT(qGray(preview.pixel(40, 30)), 60);     // the box, scaled by 0.8
    EXPECT_GT(qGray(preview.pixel(200, 120)), 200);  // paper
    fixtures::SaveArtifact(preview, "pad-background-preview.png");

    // Not a 1-bit picture, truncated, missing: no preview.
    const std::string colour = dir.file("colour.bmp");
    // A valid BMP, but with more than one bit per pixel, so it is the depth that has to be
    // refused.
    Filled(Qt::red).save(QString::fromStdString(colour), "BMP");
    EXPECT_TRUE(LoadPadBackgroundPreview(colour).isNull());
    std::string bytes = testsupport::ReadFileBytes(path);
    // 100 bytes keep the whole header but only 38 bytes of pixels, less than one row. A check of
    // the header alone would accept this file.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("short.bmp"), bytes.substr(0, 100)));
    EXPECT_TRUE(LoadPadBackgroundPreview(dir.file("short.bmp")).isNull());
    EXPECT_TRUE(LoadPadBackgroundPreview(dir.file("none.bmp")).isNull());
}

TEST(PadBackgroundBmp, FailuresLeaveTheOldFile) {
    fixtures::ProgramHomeScope home;
    const std::string bmp = home.Write("back.bmp", "the pad's old picture");
    // A layout that cannot be drawn gives no bytes, so the caller keeps the old picture.
    fixtures::BoxRecorder boxes;
    // RenderPadBackground hands back bytes and is never given the path of the picture. Replacing
    // the file is a separate step, which a caller can skip when there is no result.
    const auto none = RenderPadBackground(home.home() + "missing.qxb");
    EXPECT_FALSE(none);
    EXPECT_EQ(testsupport::ReadFileBytes(bmp), "the pad's old picture");

    const std::vector<std::uint8_t> bytes = PadBackgroundBytes(Filled(Qt::white));
    // Below a plain file, and over a folder: false, the folder as it was, nothing left beside it.
    EXPECT_FALSE(WritePadBackground(bmp + "/back.bmp", bytes));
    const std::string folder = home.home() + "folder.bmp";
    // The folder gets a subfolder so that its contents can be checked after the failed write.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/inside")));
    EXPECT_FALSE(WritePadBackground(folder, bytes));
    EXPECT_TRUE(QDir(QString::fromStdString(folder + "/inside")).exists());
    // Hidden entries are listed too, so a temporary file with a leading dot would be found if a
    // failed write left one behind.
    const QStringList left = QDir(QString::fromStdString(home.home()))
                                 .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    // The .keep entry is not made by this test but comes with the program home.
    EXPECT_EQ(left, QStringList({QStringLiteral(".keep"), QStringLiteral("back.bmp"), QStringLiteral("folder.bmp")}));
    // Replacing works, leaves only the new file and keeps the picture readable by every user.
    ASSERT_EQ(::chmod(bmp.c_str(), 0644), 0);
    // Replacing a file through a temporary one gives it the mode of the new file, and temporary
    // files are often readable by their owner alone. Setting 0644 first makes the expected mode
    // independent of the user's umask.
    ASSERT_TRUE(WritePadBackground(bmp, bytes));
    EXPECT_EQ(testsupport::ReadFileBytes(bmp).size(), 8022u);
    struct stat st {};
    ASSERT_EQ(::stat(bmp.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(PadBackgroundBmp, PictureOfARenderedCard) {
    fixtures::ProgramHomeScope home;
    home.Write("card.dat", "Nr\t12345678\r\n");
    // The text holds a single-byte \xE4. That escape ends at the "l" because "l" is not a hex
    // digit; a following letter from a to f would be taken into it.
    const std::string layout = home.Write(
        "card.qxa", fixtures::JoinLines(
                        {fixtures::ObjectLine({"typcsz", "wid85,60", "hei54,00", "tblcard"}),
                         fixtures::ObjectLine({"typftx", "top4,00", "lft4,00", "wid60,00", "hei8,00", "fnmArial",
                                               "fsp14", "col0", "datV\xE4lkommen"}),
                         fixtures::BoxedObject("shp", "60,00", "4,00", "20,00", "20,00", {"knd1", "bcl-1", "pcl0"}),
                         fixtures::BoxedObject("bam", "4,00", "30,00", "60,00", "15,00", {"btpcode128", "datNr"})}));
    QImage rendered = printing::MakeTargetImage(320, 199, 96);
    // The layout is drawn twice: here in colour, to be kept as an artifact for viewing, and then
    // by RenderPadBackground, which produces the one-bit file from the same layout.
    ASSERT_TRUE(RenderLayoutToCanvas(layout, rendered, QRect(0, 0, 320, 199), -1));
    fixtures::SaveArtifact(rendered, "pad-card-rendered.png");
    const auto bytes = RenderPadBackground(layout);
    ASSERT_TRUE(bytes);
    const std::string bmp = fixtures::ArtifactPath("back.bmp");
    ASSERT_TRUE(WritePadBackground(bmp, *bytes));
    // A coarse check that ink arrived at all. The header is skipped because it has non-zero bytes
    // of its own, and one byte stands for eight pixels.
    EXPECT_GT(std::count_if(bytes->begin() + 62, bytes->end(), [](std::uint8_t b) { return b != 0; }), 100);
}

TEST(PadBackgroundBmp, TheLayoutsPicturesShowOnThePadAsTheirGoldenPictures) {
    const std::vector<golden::GoldenPicture> pictures = padgolden::DrawPadGoldenPictures();
    // Without this check an empty list would skip the loop and the test would pass without
    // comparing anything.
    ASSERT_EQ(pictures.size(), 1u);
    for (const golden::GoldenPicture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        // The path is built by joining adjacent string literals, so the macro has to expand to a
        // literal and not to a variable.
        EXPECT_TRUE(golden::MatchesStoredPicture(picture, ORVANTA_TEST_SOURCE_DIR "/golden"));
    }
}
