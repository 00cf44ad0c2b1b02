#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/NumberFormat.h"

namespace {

struct FloatRow {
    const char* name;
    double value;
    std::string text;
};

TEST(Numbers, FloatToStrGeneralFormat) {
    const FloatRow rows[] = {
        {"zero", 0.0, "0"},
        {"negative zero shows no sign", -0.0, "0"},
        {"integer", 42.0, "42"},
        {"decimal comma", 1.5, "1,5"},
        {"negative", -2.25, "-2,25"},
        {"binary noise rounds away at 15 digits", 0.1 + 0.2, "0,3"},
        {"15 significant digits", 1.0 / 3.0, "0,333333333333333"},
        {"15 integer digits stay plain", 123456789012345.0, "123456789012345"},
        {"16 integer digits switch to exponent", 1234567890123456.0, "1,23456789012346E15"},
        {"1E15", 1e15, "1E15"},
        {"0.0001 stays plain", 0.0001, "0,0001"},
        {"below 0.0001 uses exponent", 0.00001, "1E-5"},
        {"small with mantissa", -1.25e-7, "-1,25E-7"},
        {"rounding carries into a new digit", 9.9999999999999999, "10"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(core::FloatToStr(row.value), row.text);
    }
    EXPECT_EQ(core::FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(core::FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
}

struct PatternRow {
    const char* name;
    const char* pattern;
    double value;
    std::string text;
};

TEST(Numbers, FormatFloatPatterns) {
    const PatternRow rows[] = {
        {"thousands with no-break space", "#,##0", 1234567.0,
         "1\xA0"
         "234\xA0"
         "567"},
        {"thousands on a small value", "#,##0", 5.0, "5"},
        {"zero shows its forced digit", "#,##0", 0.0, "0"},
        {"thousands rounds half away", "#,##0", 2.5, "3"},
        {"negative half away from zero", "#,##0", -2.5, "-3"},
        {"negative thousands", "#,##0", -1234.4,
         "-1\xA0"
         "234"},
        {"two decimals", "0.00", 3.14159, "3,14"},
        {"two decimals pad", "0.00", 2.0, "2,00"},
        {"half of a cent rounds up", "0.00", 2.675, "2,68"},
        {"half rounds up, not to even", "0.00", 0.125, "0,13"},
        {"1.005 rounds up", "0.00", 1.005, "1,01"},
        {"negative rounded to zero has no sign", "0.00", -0.001, "0,00"},
        {"optional decimals dropped", "0.##", 5.0, "5"},
        {"optional decimals kept", "0.##", 5.25, "5,25"},
        {"forced then optional", "0.0#", 5.0, "5,0"},
        {"leading zeros", "000", 7.0, "007"},
        {"more digits than places", "0", 123456.0, "123456"},
        {"grouped with decimals", "#,##0.00", 1234.5,
         "1\xA0"
         "234,50"},
        {"quoted text", "0 'kr'", 12.0, "12 kr"},
        {"literal text", "0 kB", 3.0, "3 kB"},
        {"negative section", "0;(0)", -5.0, "(5)"},
        {"zero section", "0;-0;'noll'", 0.0, "noll"},
        {"scientific", "0.00E+00", 1234.0, "1,23E+03"},
        {"scientific negative exponent", "0.0E-0", 0.00125, "1,3E-3"},
        {"empty pattern is general", "", 1.5, "1,5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(core::FormatFloat(row.pattern, row.value), row.text);
    }
}

TEST(Numbers, FloatToStrFForms) {
    using core::FloatFormat;
    EXPECT_EQ(core::FloatToStrF(1234.5, FloatFormat::Fixed, 18, 2), "1234,50");
    EXPECT_EQ(core::FloatToStrF(1234.5, FloatFormat::Number, 18, 2),
              "1\xA0"
              "234,50");
    EXPECT_EQ(core::FloatToStrF(1234.5, FloatFormat::Exponent, 4, 3), "1,235E+003");
    EXPECT_EQ(core::FloatToStrF(-0.5, FloatFormat::Fixed, 18, 0), "-1");
    EXPECT_EQ(core::FloatToStrF(123.456, FloatFormat::General, 4, 0), "123,5");
}

}  // namespace
