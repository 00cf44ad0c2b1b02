/*
 * Checks how the bytes of scanned frames become a picture, first through the real helper with
 * SANE's test backend and then with made-up frames. The real scans set options on an open session,
 * acquire, and compare the size and a few pixels with known values. Made-up frames reach the
 * decoder either through a session over a fake SANE, where contradictory parameters must be
 * refused, or by a direct call, where byte order, padding and frame order are tested.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include "capture/scanner/SaneImage.h"
#include "capture/scanner/SaneOptions.h"
#include "capture/scanner/SaneSession.h"
#include "tests/capture/scanner/ScannerTestSupport.h"

namespace {

struct Probe {
    int x, y;
    QRgb colour;
};

// Probe colours as scanimage writes them for the test backend's colour pattern at 50 dpi (the
// high byte of 16-bit samples).
const std::vector<Probe> kColour8 = {{0, 8, qRgb(85, 85, 85)}, {2, 4, qRgb(0, 0, 0)},    {2, 8, qRgb(255, 0, 0)},
                                     {2, 16, qRgb(0, 255, 0)}, {2, 28, qRgb(0, 0, 255)}, {100, 50, qRgb(85, 85, 85)}};
// Several of these lie away from the spots used for 8 bits, because the 16-bit pattern has finer
// steps: its high byte reads 96 at x = 100 and 56 at x = 60.
const std::vector<Probe> kColour16 = {{0, 8, qRgb(85, 85, 85)},
                                      {100, 50, qRgb(96, 0, 0)},
                                      {140, 190, qRgb(136, 0, 0)},
                                      {60, 120, qRgb(56, 0, 0)},
                                      {156, 195, qRgb(152, 0, 0)}};
const std::vector<Probe> kGray8 = {
    {0, 8, qRgb(85, 85, 85)}, {2, 4, qRgb(0, 0, 0)}, {2, 8, qRgb(255, 255, 255)}, {100, 50, qRgb(85, 85, 85)}};
const std::vector<Probe> kGray16 = {{0, 8, qRgb(85, 85, 85)},
                                    {100, 50, qRgb(96, 96, 96)},
                                    {140, 190, qRgb(136, 136, 136)},
                                    {60, 120, qRgb(56, 56, 56)}};
// The alpha byte is FF, as qRgb also sets it and as pixel() returns it for an RGB32 picture, so
// whole values can be compared.
constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
const std::vector<Probe> kGray1 = {{0, 8, kWhite},    {2, 4, kWhite},    {2, 16, kBlack},
                                   {100, 50, kBlack}, {60, 120, kWhite}, {156, 195, kBlack}};

/// Opens test:0 with the dialog off and sets the options given as name=value pairs.
class TestScanner {
public:
    // Expectations are used because a fatal assertion returns from its function with a value-less
    // return, which a constructor does not allow in GoogleTest.
    TestScanner() {
        EXPECT_TRUE(session.TwainSelectSource("test:0"));
        EXPECT_EQ(session.TwainOpenSource(), 0);
        session.TwainSetShowUI(false);
    }
    // Closes the source even when an assertion leaves the test early, so the next row can open the
    // device again.
    ~TestScanner() { session.TwainClose(); }
    void Set(const char* name, const QVariant& value) {
        const SANE_Int index = capture::FindSaneOption(session.Sane(), session.Handle(), name);
        // Option 0 in SANE holds the number of options, so a real one has an index of at least 1.
        // A failed assertion leaves only this method, not the test that called it.
        ASSERT_GT(index, 0) << name;
        ASSERT_EQ(capture::SetSaneOption(session.Sane(), session.Handle(), index, value), SANE_STATUS_GOOD) << name;
    }
    capture::SaneSession session{capture::LibSane()};
};

TEST(SaneImage, ModesAndDepthsGiveTheAnnouncedGeometryAndThePattern) {
    struct Row {
        const char* name;
        const char* mode;
        int depth;
        bool threePass;
        const std::vector<Probe>& probes;
    };
    const Row rows[] = {
        {"Color 8", "Color", 8, false, kColour8},   {"Color 16", "Color", 16, false, kColour16},
        {"three-pass", "Color", 8, true, kColour8}, {"Gray 8", "Gray", 8, false, kGray8},
        {"Gray 16", "Gray", 16, false, kGray16},    {"Gray 1 (a set bit black)", "Gray", 1, false, kGray1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new session for each row, opened and closed within the loop body.
        TestScanner scanner;
        scanner.Set("mode", QString::fromLatin1(row.mode));
        scanner.Set("depth", row.depth);
        if (row.threePass) scanner.Set("three-pass", true);
        SANE_Parameters announced{};
        // Asked after the options are set, because mode and depth change what the scanner
        // announces.
        ASSERT_EQ(scanner.session.Sane().GetParameters(scanner.session.Handle(), &announced), SANE_STATUS_GOOD);
        QImage picture;
        ASSERT_EQ(scanner.session.TwainAcquire(picture), 0);
        // Gray and 1-bit scans also end up in this format, so one way of comparing pixels serves
        // each row.
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        EXPECT_EQ(picture.size(), QSize(157, 196));
        EXPECT_EQ(picture.size(), QSize(announced.pixels_per_line, announced.lines));
        for (const Probe& probe : row.probes) {
            SCOPED_TRACE(testing::Message() << probe.x << "," << probe.y);
            EXPECT_EQ(picture.pixel(probe.x, probe.y), probe.colour);
        }
    }
}

TEST(SaneImage, HandScannerTakesTheLinesThatArrived) {
    TestScanner scanner;
    scanner.Set("hand-scanner", true);
    SANE_Parameters announced{};
    ASSERT_EQ(scanner.session.Sane().GetParameters(scanner.session.Handle(), &announced), SANE_STATUS_GOOD);
    // In SANE, -1 lines means a height not known beforehand, so the picture's height can come only
    // from the number of bytes received.
    EXPECT_EQ(announced.lines, -1);
    QImage picture;
    ASSERT_EQ(scanner.session.TwainAcquire(picture), 0);
    // 110 mm / 25.4 x 50 dpi = 216.5, cut to 216 whole pixels.
    EXPECT_EQ(picture.size(), QSize(216, 334));  // 11 cm wide at 50 dpi, as scanimage gets it
    EXPECT_EQ(picture.pixel(2, 8), qRgb(255, 0, 0));
}

TEST(SaneImage, ParametersThatDoNotFitTheBytesGiveNoPicture) {
    auto params = [](SANE_Frame format, int ppl, int lines, int bpl, int depth, bool last = true) {
        SANE_Parameters p{};
        p.format = format;
        p.last_frame = last ? SANE_TRUE : SANE_FALSE;
        p.pixels_per_line = ppl;
        p.lines = lines;
        p.bytes_per_line = bpl;
        p.depth = depth;
        return p;
    };
    using Bytes = std::vector<unsigned char>;
    // The two lists run in parallel, one entry for each frame.
    struct Row {
        const char* name;
        std::vector<SANE_Parameters> parameters;
        std::vector<Bytes> bytes;
    };
    // Most rows break one rule and keep the rest consistent, so that the rule named is the one
    // tested. Ten RGB pixels need 30 bytes but 29 are announced, and the 58 bytes are exactly two
    // such lines; nine 1-bit pixels need two bytes, not one; four 16-bit samples need eight, not
    // four. In the part line, 7 bytes do not divide by 4.
    const Row rows[] = {
        {"bytes per line below the pixels", {params(SANE_FRAME_RGB, 10, 2, 29, 8)}, {Bytes(58)}},
        {"gray 1 needs a byte for 9 pixels", {params(SANE_FRAME_GRAY, 9, 2, 1, 1)}, {Bytes(2)}},
        {"16 bits need two bytes a sample", {params(SANE_FRAME_GRAY, 4, 2, 4, 16)}, {Bytes(8)}},
        {"a part line", {params(SANE_FRAME_GRAY, 4, 2, 4, 8)}, {Bytes(7)}},
        {"fewer lines than announced", {params(SANE_FRAME_GRAY, 4, 3, 4, 8)}, {Bytes(8)}},
        {"more lines than announced", {params(SANE_FRAME_GRAY, 4, 1, 4, 8)}, {Bytes(8)}},
        {"no bytes", {params(SANE_FRAME_GRAY, 4, -1, 4, 8)}, {Bytes()}},
        {"wider than 20000", {params(SANE_FRAME_GRAY, 20001, 1, 20001, 8)}, {Bytes(20001)}},
        {"a hand scan past 20000 lines", {params(SANE_FRAME_GRAY, 1, -1, 1, 8)}, {Bytes(20001)}},
        {"zero pixels", {params(SANE_FRAME_GRAY, 0, 1, 4, 8)}, {Bytes(4)}},
        {"negative bytes per line", {params(SANE_FRAME_GRAY, 4, 1, -4, 8)}, {Bytes(4)}},
        {"depth 4", {params(SANE_FRAME_GRAY, 2, 1, 1, 4)}, {Bytes(1)}},
        {"an unknown frame format", {params(static_cast<SANE_Frame>(9), 4, 1, 4, 8)}, {Bytes(4)}},
        {"three-pass frames of different widths",
         {params(SANE_FRAME_RED, 4, 1, 4, 8, false), params(SANE_FRAME_GREEN, 4, 1, 4, 8, false),
          params(SANE_FRAME_BLUE, 3, 1, 3, 8)},
         {Bytes(4), Bytes(4), Bytes(3)}},
        {"a gray frame that is not the last",
         {params(SANE_FRAME_GRAY, 4, 1, 4, 8, false), params(SANE_FRAME_GRAY, 4, 1, 4, 8)},
         {Bytes(4), Bytes(4)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the session that uses it, so it is destroyed after it.
        scannertest::FakeSane fake;
        fake.parameters = row.parameters;
        fake.bytes = row.bytes;
        capture::SaneSession session(fake);
        ASSERT_EQ(session.TwainOpenSource(), 0);
        session.TwainSetShowUI(false);
        // A recognisable 1 x 1 picture: its size is checked after the failure to show that the
        // caller's picture was not replaced.
        QImage picture(1, 1, QImage::Format_RGB32);
        // 32768 plus SANE's status 4 for invalid data, returned for each of the contradictions
        // alike.
        EXPECT_EQ(session.TwainAcquire(picture), 32772);
        EXPECT_EQ(picture.size(), QSize(1, 1));
    }
}

TEST(SaneImage, FakeFramesDecode) {
    // Gray 16 in host order takes the high byte; a three-pass scan merges its frames; bytes per
    // line may hold padding.
    SANE_Parameters gray{};
    gray.format = SANE_FRAME_GRAY;
    gray.last_frame = SANE_TRUE;
    gray.pixels_per_line = 2;
    gray.lines = 1;
    gray.bytes_per_line = 6;
    gray.depth = 16;
    // Two 16-bit samples fill four of the six bytes. The last two keep 0xEE, which would show up
    // if padding were taken for pixels.
    std::vector<unsigned char> grayBytes(6, 0xEE);
    // The low bytes are chosen to expose mistakes: taking the low byte of 0x12FF gives 0xFF, and
    // rounding gives 0x13, while the high byte is 0x12.
    const std::uint16_t samples[2] = {0x12FF, 0xAB00};
    // Copying the integers as they lie in memory gives the host's byte order on any machine.
    std::memcpy(grayBytes.data(), samples, sizeof samples);
    QImage picture;
    ASSERT_EQ(capture::SaneFramesToImage({{gray, grayBytes}}, picture), 0);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0x12, 0x12, 0x12));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0xAB, 0xAB, 0xAB));

    // The copies keep the width of 2 and the single line; the lines below change format, depth and
    // line length to one byte a pixel.
    SANE_Parameters red = gray, green = gray, blue = gray;
    red.format = SANE_FRAME_RED;
    green.format = SANE_FRAME_GREEN;
    blue.format = SANE_FRAME_BLUE;
    red.depth = green.depth = blue.depth = 8;
    red.bytes_per_line = green.bytes_per_line = blue.bytes_per_line = 2;
    red.last_frame = green.last_frame = SANE_FALSE;
    // The frames come as green, blue, red, so a decoder that went by position would mix the
    // colours. Each goes to the channel its format names: 0x10, 0x20 and 0x30 make the first
    // pixel.
    ASSERT_EQ(capture::SaneFramesToImage({{green, {0x20, 0x21}}, {blue, {0x30, 0x31}}, {red, {0x10, 0x11}}}, picture),
              0);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0x11, 0x21, 0x31));
}

}  // namespace
