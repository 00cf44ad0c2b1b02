#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "core/DateTime.h"

namespace {

using namespace core::literals;
using core::EncodeDateTime;
using core::FormatDateTime;
using core::TDateTime;

TDateTime PinnedNow() { return EncodeDateTime(2024, 5, 6, 14, 30, 15, 250); }

// Pins "now" to Monday 2024-05-06 14:30:15.250 for the test's lifetime.
class Dates : public ::testing::Test {
protected:
    void SetUp() override { core::SetNowSource(&PinnedNow); }
    void TearDown() override { core::SetNowSource(nullptr); }
};

TEST_F(Dates, EncodeAndDecodeAroundTheEpoch) {
    EXPECT_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeDateTime(1900, 1, 1, 0, 0, 0), 2.0);
    EXPECT_EQ(EncodeDateTime(2024, 5, 6, 0, 0, 0), 45418.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2024, 5, 6, 18, 0, 0), 45418.75);
    // Before the epoch the time still counts forwards from midnight: -1.25 is 1899-12-29 06:00.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0), -1.25);
    int y, m, d, h, n, s, z;
    core::DecodeDate(-1.25, &y, &m, &d);
    core::DecodeTime(-1.25, &h, &n, &s, &z);
    EXPECT_EQ((std::array{y, m, d, h, n, s, z}), (std::array{1899, 12, 29, 6, 0, 0, 0}));
    // A value a hair below midnight rounds to the next day, date and time alike.
    core::DecodeDate(45418.0 - 1e-10, &y, &m, &d);
    core::DecodeTime(45418.0 - 1e-10, &h, &n, &s, &z);
    EXPECT_EQ((std::array{y, m, d, h, n, s, z}), (std::array{2024, 5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", EncodeDateTime(2024, 5, 6, 23, 59, 59, 999)),
              "2024-05-06 23:59:59.999");
}

TEST_F(Dates, InvalidPartsAndOutOfRangeValues) {
    TDateTime v = 123;
    EXPECT_FALSE(core::TryEncodeDate(2023, 2, 29, &v));
    EXPECT_TRUE(core::TryEncodeDate(2024, 2, 29, &v));
    EXPECT_FALSE(core::TryEncodeDate(0, 1, 1, &v));
    EXPECT_FALSE(core::TryEncodeDate(10000, 1, 1, &v));
    EXPECT_FALSE(core::TryEncodeDate(2024, 13, 1, &v));
    EXPECT_FALSE(core::TryEncodeTime(24, 0, 0, 0, &v));
    EXPECT_FALSE(core::TryEncodeTime(0, 60, 0, 0, &v));
    EXPECT_FALSE(core::TryEncodeTime(0, 0, 0, 1000, &v));
    EXPECT_EQ(EncodeDateTime(2024, 5, 6, 24, 0, 0), 0.0);
    int y = 1, m = 1, d = 1;
    core::DecodeDate(1e9, &y, &m, &d);
    EXPECT_EQ((std::array{y, m, d}), (std::array{0, 0, 0}));
    core::DecodeDate(std::numeric_limits<double>::quiet_NaN(), &y, &m, &d);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd mmmm dddd", 1e9), "0000-00-00  ");
}

TEST_F(Dates, DayOfWeekCountsFromSunday) {
    EXPECT_EQ(core::DayOfWeek(0), 7);                                    // 1899-12-30 was a Saturday
    EXPECT_EQ(core::DayOfWeek(EncodeDateTime(2024, 5, 5, 0, 0, 0)), 1);  // Sunday
    EXPECT_EQ(core::DayOfWeek(EncodeDateTime(2024, 5, 6, 12, 0, 0)), 2);
}

TEST_F(Dates, FormatDateTimeLettersAndNames) {
    const TDateTime monday = EncodeDateTime(2024, 5, 6, 14, 3, 9, 7);
    const TDateTime morning = EncodeDateTime(2024, 1, 7, 0, 5, 0);
    struct Row {
        const char* format;
        TDateTime value;
        std::string text;
    };
    const Row rows[] = {
        {"yyyy-mm-dd hh:nn:ss", monday, "2024-05-06 14:03:09"},
        {"yy y yyyy", monday, "24 24 2024"},
        {"d dd m mm", monday, "6 06 5 05"},
        {"mmm mmmm", monday, "maj maj"},
        {"mmm mmmm", morning, "jan januari"},
        {"ddd dddd", monday, std::string("mån måndag"_cp)},
        {"dddd", morning, std::string("söndag"_cp)},
        {"ddddd", monday, "2024-05-06"},
        {"dddddd", monday, "den 6 maj 2024"},
        {"h:n:s", monday, "14:3:9"},
        {"hh:mm", monday, "14:03"},  // m after an hour is the minute
        {"hh.mm", monday, "14.03"},
        {"z zzz", monday, "7 007"},
        {"t", monday, "14:03"},
        {"tt", monday, "14:03:09"},
        {"c", monday, "2024-05-06 14:03:09"},
        {"c", EncodeDateTime(2024, 5, 6, 0, 0, 0), "2024-05-06"},
        {"", monday, "2024-05-06 14:03:09"},
        {"yyyy/mm/dd", monday, "2024-05-06"},  // "/" is the table's date separator
        {"'kl. 'hh\"h\" d/m", monday, "kl. 14h 6-5"},
        {"h:nn am/pm", monday, "2:03 pm"},
        {"h:nn AM/PM", morning, "12:05 AM"},
        {"h a/p", monday, "2 p"},
        {"hh ampm", monday, "02 em"},
        {"hh ampm", morning, "12 fm"},
        {"aaa aaaa", monday, std::string("mån måndag"_cp)},
        {"'hh' h", monday, "hh 14"},
        {"'unclosed", monday, "unclosed"},
        {"x#!", monday, "x#!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(FormatDateTime(row.format, row.value), row.text);
    }
}

// One reading: the text, whether it reads, and the value it gives.
struct ReadRow {
    const char* text;
    bool ok;
    TDateTime value;
};

TEST_F(Dates, StrToDateReadsTheSwedishShortDate) {
    const ReadRow rows[] = {
        {"2024-05-06", true, EncodeDateTime(2024, 5, 6, 0, 0, 0)},
        {" 2024 - 5 - 6 ", true, EncodeDateTime(2024, 5, 6, 0, 0, 0)},
        {"24-05-06", true, EncodeDateTime(2024, 5, 6, 0, 0, 0)},  // two-digit years: window 50
        {"73-05-06", true, EncodeDateTime(2073, 5, 6, 0, 0, 0)},  // 50 years around now: 1974-2073
        {"74-05-06", true, EncodeDateTime(1974, 5, 6, 0, 0, 0)},
        {"05-06", true, EncodeDateTime(2024, 5, 6, 0, 0, 0)},  // month and day of this year
        {"2024-05-06-", true, EncodeDateTime(2024, 5, 6, 0, 0, 0)},
        {"06/05/2024", false, 0},
        {"2024-13-06", false, 0},
        {"2024-02-30", false, 0},
        {"2024-05", false, 0},
        {"2024-05-06 x", false, 0},
        {"", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TDateTime v = -1;
        EXPECT_EQ(core::TryStrToDate(row.text, &v), row.ok);
        if (row.ok) EXPECT_EQ(v, row.value);
    }
    EXPECT_THROW(core::StrToDate("6.5.2024"), core::ConvertError);
    EXPECT_EQ(core::StrToDate("2024-5-6"), EncodeDateTime(2024, 5, 6, 0, 0, 0));
}

TEST_F(Dates, StrToDateTimeReadsDateTimeAndTimeAlone) {
    const ReadRow rows[] = {
        {"2024-05-06 14:30", true, EncodeDateTime(2024, 5, 6, 14, 30, 0)},
        {"2024-05-06 14:30:15", true, EncodeDateTime(2024, 5, 6, 14, 30, 15)},
        {"2024-05-06 14:30:15,5", true, EncodeDateTime(2024, 5, 6, 14, 30, 15, 5)},
        {"2024-05-06", true, EncodeDateTime(2024, 5, 6, 0, 0, 0)},
        {"2024-05-06 2:30 em", true, EncodeDateTime(2024, 5, 6, 14, 30, 0)},
        {"2024-05-06 PM 12:00", true, EncodeDateTime(2024, 5, 6, 12, 0, 0)},
        {"2024-05-06 12:00 fm", true, EncodeDateTime(2024, 5, 6, 0, 0, 0)},
        {"14:30", true, EncodeDateTime(1899, 12, 30, 14, 30, 0)},
        {"2024-05-06 13:00 em", false, 0},
        {"2024-05-06 24:00", false, 0},
        {"2024-05-06 14:", false, 0},
        {"14:30 x", false, 0},
        {"nonsense", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TDateTime v = -1;
        EXPECT_EQ(core::TryStrToDateTime(row.text, &v), row.ok);
        if (row.ok) EXPECT_DOUBLE_EQ(v, row.value);
    }
    EXPECT_THROW(core::StrToDateTime("x"), core::ConvertError);
}

TEST_F(Dates, NowIsLocalTimeUnlessPinned) {
    core::SetNowSource(nullptr);
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    int y, m, d;
    core::DecodeDate(core::Now(), &y, &m, &d);
    EXPECT_EQ(y, local.tm_year + 1900);
    core::SetNowSource(&PinnedNow);
    EXPECT_EQ(core::Now(), PinnedNow());
    core::SetNowSource(nullptr);
    EXPECT_NE(core::Now(), PinnedNow());
}

}  // namespace
