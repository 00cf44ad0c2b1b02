// The Code 128 value lists: set choice, digit runs, shifts, FNC1 and the check value.
#include <gtest/gtest.h>

#include <numeric>

#include "printing/barcodes/Code128.h"

using printing::EncodeCode128;

TEST(Code128, ValueLists) {
    struct Case {
        std::string text;
        bool ean128;
        std::vector<int> values;
    };
    const std::vector<Case> cases = {
        // Start C, 12, 34, Code B, "5", check.
        {"12345", false, {105, 12, 34, 100, 21, 54}},
        // Lower case: set B throughout.
        {"Hello", false, {104, 40, 69, 76, 76, 79, 76}},
        // A, B, control, Shift, c, control: set A with one shifted B character.
        {std::string("AB\x01"
                     "c\x01"),
         false,
         {103, 33, 34, 65, 98, 67, 65, 74}},
        // A control character before the first lower-case letter starts in A; the last letter,
        // with nothing after it, switches to B.
        {std::string("A\x01"
                     "b"),
         false,
         {103, 33, 65, 100, 66, (103 + 33 + 130 + 300 + 264) % 103}},
        // FNC1 follows the start and weighs 1 in the check.
        {"12345", true, {105, 102, 12, 34, 100, 21, 14}},
        // Digit runs in the middle switch to C and back.
        {"AB123456C",
         false,
         {104, 33, 34, 99, 12, 34, 56, 100, 35, (104 + 33 + 68 + 297 + 48 + 170 + 336 + 700 + 280) % 103}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeCode128(c.text, c.ean128), c.values) << c.text;
    }
}

TEST(Code128, RefusesWhatTheTableCannotHold) {
    EXPECT_TRUE(EncodeCode128("", false).empty());
    EXPECT_TRUE(EncodeCode128("ABC\xC5", false).empty());
    EXPECT_TRUE(EncodeCode128("\xE9", true).empty());
}

TEST(Code128, EveryPatternIsElevenModulesWithEvenBars) {
    for (int v = 0; v < 106; ++v) {
        const auto& p = printing::Code128Pattern(v);
        EXPECT_EQ(std::accumulate(p.begin(), p.end(), 0), 11) << v;
        EXPECT_EQ((p[0] + p[2] + p[4]) % 2, 0) << v;
    }
}
