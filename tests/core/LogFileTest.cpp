#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "core/LogFile.h"
#include "core/ProgramHome.h"
#include "tests/support/TestSupport.h"

using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Each test logs into a fresh program home of its own.
class LogLine : public ::testing::Test {
protected:
    void SetUp() override { core::SetProgramFolder(m_home.path()); }
    void TearDown() override { core::SetProgramFolder(testsupport::TestProgramHome()); }
    TempDir m_home;
};

}  // namespace

TEST_F(LogLine, NoFileNothingCreated) {
    core::LogMessage("hi");
    core::WriteLogLine("hi", false, "alertlog.txt");
    EXPECT_FALSE(PathExists(m_home.file("log.txt")));
    EXPECT_FALSE(PathExists(m_home.file("alertlog.txt")));
}

TEST_F(LogLine, ExistingFileGetsOneStampedLine) {
    ASSERT_TRUE(WriteFileBytes(m_home.file("log.txt"), ""));
    core::LogMessage("hi");
    EXPECT_TRUE(std::regex_match(ReadFileBytes(m_home.file("log.txt")),
                                 std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d hi\r\n$)")));
}

TEST_F(LogLine, NamedLogKeepsItsLinesAndEveryMessageStaysOneLine) {
    ASSERT_TRUE(WriteFileBytes(m_home.file("wifilog.txt"), "old\r\n"));
    core::WriteLogLine("two\r\n2001-01-01 00:00:00 forged", false, "wifilog.txt");
    const std::string text = ReadFileBytes(m_home.file("wifilog.txt"));
    EXPECT_EQ(text.substr(0, 5), "old\r\n");
    EXPECT_EQ(text.substr(text.size() - 36), " two\\r\\n2001-01-01 00:00:00 forged\r\n");
}

TEST(LogText, ControlBytesAreWrittenEscaped) {
    const struct {
        std::string in, out;
    } rows[] = {
        {"plain text, \xE5\xE4\xF6 and a \\ stay", "plain text, \xE5\xE4\xF6 and a \\ stay"},
        {"a\rb\nc", "a\\rb\\nc"},
        {"Name\tTAB\tstays", "Name\tTAB\tstays"},
        {"esc\x1B[31mred", "esc\\x1B[31mred"},
        {std::string("nul\0bel\x07"
                     "del\x7F",
                     12),
         "nul\\x00bel\\x07del\\x7F"},
        {"\x85\xFF", "\x85\xFF"},  // printable in Windows-1252; 0xFF is a stored line break
    };
    for (const auto& row : rows) EXPECT_EQ(core::EscapeLogText(row.in), row.out) << row.in;
}

TEST_F(LogLine, FormattedMessagesAndTheModuleFolder) {
    ASSERT_TRUE(WriteFileBytes(m_home.file("log.txt"), ""));
    core::LogMessageFmt("%s: %d", {"Antal", 3});
    core::WriteLogLineFmt("%d%%", {50}, true, "log.txt");  // the program is its own module
    const std::string text = ReadFileBytes(m_home.file("log.txt"));
    EXPECT_TRUE(
        std::regex_match(text, std::regex(R"(^[-0-9]{10} [:0-9]{8} Antal: 3\r\n[-0-9]{10} [:0-9]{8} 50%\r\n$)")))
        << text;
}

TEST_F(LogLine, TwoThreadsLeaveWholeLines) {
    ASSERT_TRUE(WriteFileBytes(m_home.file("log.txt"), ""));
    auto writer = [](char who) {
        for (int i = 0; i < 1000; ++i) core::LogMessage(std::string(40, who));
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    const std::string text = ReadFileBytes(m_home.file("log.txt"));
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (a{40}|b{40})\r\n)");
    std::size_t count = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        EXPECT_EQ(static_cast<std::size_t>(it->position()), count * it->length());
        ++count;
    }
    EXPECT_EQ(count, 2000u);
    EXPECT_EQ(text.size(), count * (19 + 1 + 40 + 2));
}

TEST_F(LogLine, FolderInPlaceOfTheFileIsNoError) {
    std::filesystem::create_directory(m_home.file("log.txt"));
    core::LogMessage("hi");
    EXPECT_TRUE(std::filesystem::is_directory(m_home.file("log.txt")));
}
