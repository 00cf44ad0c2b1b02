#include <gtest/gtest.h>

#include "core/Colours.h"

namespace {

TEST(Colours, HexToColor) {
    const std::pair<const char*, int> rows[] = {
        {"FF0000", 255},                                            // red is the low byte
        {"$0000FF", 16711680},                                      // blue, after "$"
        {"00ff00", 65280},                                          // lower-case digits
        {"123456", 0x563412},  {"FFFFFF", 0xFFFFFF}, {"FF00", -1},  // too short
        {"FF00000", -1},                                            // too long
        {"$$FF0000", -1},      {"GG0000", -1},       {"$", -1},    {"", -1}, {" FF0000", -1},
    };
    for (const auto& [text, color] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(core::HexToColor(text), color);
    }
}

TEST(Colours, ParseHexRgbAndBack) {
    int r = -1, g = -1, b = -1;
    ASSERT_TRUE(core::ParseHexRgb("$0A80fF", &r, &g, &b));
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 255);
    EXPECT_FALSE(core::ParseHexRgb("0A80F", &r, &g, &b));
    EXPECT_EQ(r, 10);  // unchanged on failure
    EXPECT_EQ(core::ColorToHex(255), "FF0000");
    EXPECT_EQ(core::ColorToHex(16711680), "0000FF");
    EXPECT_EQ(core::ColorToHex(0x563412), "123456");
    EXPECT_EQ(core::ColorToHex(-1), "FFFFFF");  // only the three colour bytes count
    for (const char* text : {"000000", "FFFFFF", "12AB9F", "0A0B0C"})
        EXPECT_EQ(core::ColorToHex(core::HexToColor(text)), text);
}

TEST(Colours, RgbHexToBgrHex) {
    EXPECT_EQ(core::RgbHexToBgrHex("112233"), "332211");
    EXPECT_EQ(core::RgbHexToBgrHex(core::RgbHexToBgrHex("AABBCC")), "AABBCC");
    EXPECT_EQ(core::RgbHexToBgrHex("12345"), "12345");
    EXPECT_EQ(core::RgbHexToBgrHex(""), "");
}

}  // namespace
