// Digit tests, padding, hex numbers, check digits and the aspect fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/TextUtils.h"

TEST(Numbers, CheckDigits) {
    const struct {
        const char* digits;
        int mode;
        const char* expected;
    } rows[] = {
        {"7992739871", 1, "3"},    // Luhn
        {"7992739871", 0, "3"},    // a mode below 1 counts as 1
        {"400638133393", 2, "1"},  // EAN weights 3 and 1
        {"7992739871", 3, "5"},    // weights 2 and 1 without the Luhn reduction
        {"0", 1, "0"},
        {"79927a9871", 1, ""},
        {"", 1, ""},
        {" 1", 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.digits) + " mode " + std::to_string(row.mode));
        EXPECT_EQ(core::CheckDigitMod10(row.digits, row.mode), row.expected);
    }
    EXPECT_EQ(core::LuhnCheckDigit("7992739871"), "3");
}

TEST(Numbers, DigitTests) {
    const struct {
        const char* text;
        bool integer, digitsOnly;
    } rows[] = {
        {"+", true, false},    {"-", true, false},    {"99999999999", true, true}, {"", false, true},
        {"1.5", false, false}, {"12a", false, false}, {"+-1", false, false},       {"007", true, true},
        {"-12", true, false},  {" 1", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(core::IsInteger(row.text), row.integer);
        EXPECT_EQ(core::IsDigitsOnly(row.text), row.digitsOnly);
    }
    EXPECT_EQ(core::KeepDigits("tel: +46 (0)8-123"), "4608123");
}

TEST(Numbers, Padding) {
    EXPECT_EQ(core::PadLeft(5, "ab", false, '*'), "***ab");
    EXPECT_EQ(core::PadLeft(2, "abcd", true, ' '), "ab");
    EXPECT_EQ(core::PadLeft(2, "abcd", false, ' '), "abcd");
    EXPECT_EQ(core::PadLeft(-3, "ab", false, ' '), "ab");
    EXPECT_EQ(core::ZeroPadInt(6, 123, false), "000123");
    EXPECT_EQ(core::ZeroPadInt(2, 12345, true), "12");
    EXPECT_EQ(core::ZeroPadInt(4, -5, false), "00-5");
}

TEST(Numbers, StrToFloatAnySep) {
    const struct {
        const char* text;
        double expected;
    } rows[] = {
        {"1.5", 1.5},  {"1,5", 1.5},     {" 2,25 ", 2.25}, {"-3", -3}, {"+4.", 4},   {",5", 0.5},
        {"1e3", 1000}, {"1,5E-1", 0.15}, {"", 0},          {"abc", 0}, {"1.2.3", 0}, {"1,234.5", 0},
        {"inf", 0},    {"nan", 0},       {"1e999", 0},     {"1e", 0},  {"-", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_DOUBLE_EQ(core::StrToFloatAnySep(row.text), row.expected);
    }
}

TEST(Numbers, HexTexts) {
    const struct {
        const char* text;
        std::int64_t value;
        const char* decimal;
    } rows[] = {
        {"FF", 255, "255"},
        {"$ff", 255, "255"},
        {"FFF", 4095, "4095"},  // odd length
        {"7FFFFFFFFFFFFFFF", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {"FFFFFFFFFFFFFFFF", -1, "-1"},
        {"10000000000000000", 0, "0"},  // 17 digits do not fit
        {"", 0, "0"},
        {"$", 0, "0"},
        {"G1", 0, "0"},
        {"$$1", 0, "0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(core::HexToInt64(row.text), row.value);
        EXPECT_EQ(core::HexToDecText(row.text), row.decimal);
    }
}

TEST(Numbers, FitAspectRatioRoundsHalvesToEven) {
    const struct {
        int w, h, maxW, maxH;
        bool ok;
        int expectW, expectH;
    } rows[] = {
        {640, 480, 320, 320, true, 320, 240},
        {100, 200, 50, 50, true, 25, 50},
        {2, 1, 100, 100, true, 100, 50},  // scaled up
        {4, 1, 10, 10, true, 10, 2},      // 2.5 -> 2
        {4, 1, 6, 10, true, 6, 2},        // 1.5 -> 2
        {1, 4, 10, 10, true, 2, 10},      // 2.5 -> 2
        {1, 4, 10, 14, true, 4, 14},      // 3.5 -> 4
        {0, 4, 10, 10, false, 0, 4},
        {4, 4, 10, 0, false, 4, 4},
        {1, 1000000, 2147483647, 2147483647, true, 2147, 2147483647},
        {1000000, 1, 2147483647, 2147483647, true, 2147483647, 2147},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " in " + std::to_string(row.maxW) + "x" +
                     std::to_string(row.maxH));
        int w = row.w, h = row.h;
        EXPECT_EQ(core::FitAspectRatio(w, h, row.maxW, row.maxH), row.ok);
        EXPECT_EQ(w, row.expectW);
        EXPECT_EQ(h, row.expectH);
    }
}
