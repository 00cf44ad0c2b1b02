#include <gtest/gtest.h>

#include <thread>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/Dates.h"
#include "core/Stopwatch.h"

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
        if (row.ok) {
            EXPECT_EQ(v, row.value);
        }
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
        if (row.ok) {
            EXPECT_DOUBLE_EQ(v, row.value);
        }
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

TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return EncodeDateTime(y, m, d, h, n, s); }

TEST_F(Dates, ParseIsoDateTimeByLength) {
    const ReadRow rows[] = {
        {"2024-05-06", true, At(2024, 5, 6)},
        {"2024-05-06 14:30", true, At(2024, 5, 6, 14, 30)},
        {"2024-05-06 14:30:15", true, At(2024, 5, 6, 14, 30, 15)},
        {" 2024-05-06\t", true, At(2024, 5, 6)},  // trimmed first
        {"2024/05/06", true, At(2024, 5, 6)},     // separators are not looked at
        {"2024x05y06T14h30m15", true, At(2024, 5, 6, 14, 30, 15)},
        {"2024- 5- 6", true, At(2024, 5, 6)},                // fields not numbers: the table's format
        {"2024-5-6 2:30 em", true, At(2024, 5, 6, 14, 30)},  // 16 characters through the table
        {"2024-13-06", false, 0},
        {"2024-02-30", false, 0},
        {"2024-05-06 24:00", false, 0},
        {"2024-05-06 14:60:00", false, 0},
        {"2024-05-06 14:30:xx", false, 0},
        {"06/05/2024", false, 0},  // the table's separator is "-"
        {"6.5.2024", false, 0},    // eight characters
        {"", false, 0},
        {"0000-00-00", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_DOUBLE_EQ(core::ParseIsoDateTime(row.text), row.ok ? row.value : 0.0);
    }
}

TEST_F(Dates, IsoTextsAreWritten) {
    const TDateTime t = At(2024, 5, 6, 14, 30, 15);
    EXPECT_EQ(core::FormatIsoDate(t), "2024-05-06");
    EXPECT_EQ(core::FormatIsoDateTime(t), "2024-05-06 14:30:15");
    EXPECT_EQ(core::FormatIsoDateShortTime(t), "2024-05-06 14:30");
    EXPECT_EQ(core::FormatIsoDateTimeCompact(t), "2024-05-06 14:30:15");
    EXPECT_EQ(core::FormatIsoDateTimeCompact(At(2024, 5, 6, 14, 30)), "2024-05-06 14:30");
    EXPECT_EQ(core::FormatIsoDateTimeCompact(At(2024, 5, 6)), "2024-05-06");
    EXPECT_EQ(core::FormatIsoDateTimeCompact(At(2024, 5, 6, 0, 0, 5)), "2024-05-06 00:00:05");
    EXPECT_EQ(core::CurrentTimeText(), "14:30");
    EXPECT_EQ(core::YearOfDate(t), 2024);
    EXPECT_EQ(core::UseLocalDateSeparator("2024/05-06 1/2"), "2024-05-06 1-2");
}

TEST_F(Dates, ParseDateByMask) {
    struct Row {
        const char* name;
        const char* mask;
        const char* text;
        TDateTime value;
    };
    const Row rows[] = {
        {"one-digit parts stop at the separator", "DD/MM/YYYY", "6/5/2024", At(2024, 5, 6)},
        {"US order", "MM/DD/YYYY", "6/5/2024", At(2024, 6, 5)},
        {"two-digit parts", "dd.mm.yyyy", "06.05.2024", At(2024, 5, 6)},
        {"YY 49 is this century", "DD/MM/YY", "06/05/49", At(2049, 5, 6)},
        {"YY 50 is the century before", "DD/MM/YY", "06/05/50", At(1950, 5, 6)},
        {"short month name", "DD MMM YYYY", "06 maj 2024", At(2024, 5, 6)},
        {"long month name", "DD MMMM YYYY", "06 september 2024", At(2024, 9, 6)},
        {"long day name skipped", "DDDD DD MMM YYYY", "tisdag 07 maj 2024", At(2024, 5, 7)},
        {"day name with a Swedish letter", "DDDD DD MMM YYYY", "m\xE5ndag 06 maj 2024", At(2024, 5, 6)},
        {"short day name skipped", "DDD DD/MM/YYYY", "tis 07/05/2024", At(2024, 5, 7)},
        {"time", "YYYY-MM-DD HH:NN:SS", "2024-05-06 14:30:15", At(2024, 5, 6, 14, 30, 15)},
        {"milliseconds", "YYYY-MM-DD HH:NN:SS.ZZZ", "2024-05-06 14:30:15.250",
         EncodeDateTime(2024, 5, 6, 14, 30, 15, 250)},
        {"afternoon adds 12", "YYYY-MM-DD HH:NN AP", "2024-05-06 01:15 P", At(2024, 5, 6, 13, 15)},
        {"12 in the afternoon is noon", "YYYY-MM-DD HH:NN AP", "2024-05-06 12:15 P", At(2024, 5, 6, 12, 15)},
        {"12 in the morning is hour 0", "YYYY-MM-DD HH:NN AMPM", "2024-05-06 12:15 AM", At(2024, 5, 6, 0, 15)},
        {"morning leaves 1-11", "YYYY-MM-DD HH:NN AMPM", "2024-05-06 09:15 am", At(2024, 5, 6, 9, 15)},
        {"afternoon past 12 is out of range", "YYYY-MM-DD HH:NN AP", "2024-05-06 13:15 P", 0},
        {"no such day", "DD/MM/YYYY", "30/02/2024", 0},
        {"month not a number", "DD/MM/YYYY", "06/xx/2024", 0},
        {"year not a number", "DD/MM/YY", "06/05/ab", 0},
        {"hour not a number", "YYYY-MM-DD HH:NN", "2024-05-06 ab:30", 0},
        {"empty text keeps the start value", "DD/MM/YYYY", "", At(1, 1, 1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(core::ParseDateByMask(row.mask, row.text), row.value);
    }
    // A mask without a year gives year 1, which lies before the epoch: no date for IsDateText.
    const TDateTime noYear = core::ParseDateByMask("DD/MM", "06/05");
    EXPECT_DOUBLE_EQ(noYear, At(1, 5, 6));
    EXPECT_LT(noYear, 0);
    EXPECT_FALSE(core::IsDateText("06/05", "DD/MM"));
    EXPECT_TRUE(core::IsDateText("06/05/2024", "DD/MM/YYYY"));
    EXPECT_TRUE(core::IsDateText("2024-05-06", ""));
    EXPECT_DOUBLE_EQ(core::ParseDateText("2024-05-06 14:30", ""), At(2024, 5, 6, 14, 30));
    EXPECT_DOUBLE_EQ(core::ParseDateText("6/5/2024", "MM/DD/YYYY"), At(2024, 6, 5));
}

TEST_F(Dates, NormalizeDateText) {
    const std::pair<const char*, const char*> rows[] = {
        {"12/31/2024", "2024-12-31"},  // the US mask reads it
        {"31/12/2024", "2024-12-31"},  // only the second mask does
        {"06/05/2024", "2024-06-05"},  // both read it: the US mask wins
        {" 2024-05-06 14:30:00 ", "2024-05-06 14:30"},
        {"2024-05-06 00:00:00", "2024-05-06"},
        {"   ", ""},
        {"", ""},
        {"31/31/2024", ""},
        {"no date", ""},
    };
    for (const auto& [text, normal] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(core::NormalizeDateText(text), normal);
    }
}

TEST_F(Dates, IsLocalDateText) {
    const std::pair<const char*, bool> rows[] = {
        {"2024-05-06", true},  {"1999-12-31", true},  {"2024-5-06", false},  {"2024-5-6  ", false},
        {"2024/05/06", false}, {"2024-13-06", false}, {"20a4-05-06", false}, {"2024-05-066", false},
        {"202-405-06", false}, {"", false},
    };
    for (const auto& [text, local] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(core::IsLocalDateText(text), local);
    }
}

TEST_F(Dates, StopwatchMeasuresOnA64BitSteadyClock) {
    static_assert(std::is_same_v<decltype(core::StartStopwatch()), std::int64_t>);
    const std::int64_t start = core::StartStopwatch();
    EXPECT_GT(start, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::int64_t elapsed = core::StopwatchElapsed();
    EXPECT_GE(elapsed, 30);
    EXPECT_LT(elapsed, 60000);
}

}  // namespace
