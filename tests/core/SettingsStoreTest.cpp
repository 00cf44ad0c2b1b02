#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "core/IniFile.h"
#include "core/ProgramHome.h"
#include "core/Settings.h"
#include "tests/support/TestSupport.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// The stored line of a key in the program settings file, or "<absent>".
std::string Stored(const std::string& section, const std::string& key) {
    const core::IniFile ini(core::ProgramIniFileName());
    return ini.ValueExists(section, key) ? ini.ReadString(section, key, "") : "<absent>";
}

}  // namespace

// The recorded defaults live for the whole run, so every row uses a section of its own.
TEST(SettingsStore, RecordedDefaultsDecideWhatIsWritten) {
    struct Row {
        const char* name;
        std::function<void(const std::string& sec)> read;  // nullptr: never read
        std::function<bool(const std::string& sec)> write;
        std::string key, expected;
    };
    const Row rows[] = {
        {"read 3 then write 3 removes the key", [](auto& s) { core::ReadSettingString(s, "Result time", "3"); },
         [](auto& s) { return core::WriteSettingString(s, "Result time", "3"); }, "Result time", "<absent>"},
        {"read 3 then write 4 writes it", [](auto& s) { core::ReadSettingString(s, "Result time", "3"); },
         [](auto& s) { return core::WriteSettingString(s, "Result time", "4"); }, "Result time", "4"},
        {"a write matches its read ignoring the case of the names",
         [](auto& s) { core::ReadSettingString(s, "Result time", "3"); },
         [](auto& s) { return core::WriteSettingString(s + "", "RESULT TIME", "3"); }, "Result time", "<absent>"},
        {"a value differing from its default only in case is written",
         [](auto& s) { core::ReadSettingString(s, "HtmlDir", "System/"); },
         [](auto& s) { return core::WriteSettingString(s, "HtmlDir", "system/"); }, "HtmlDir", "system/"},
        {"a key never read is written", nullptr, [](auto& s) { return core::WriteSettingString(s, "Fresh", "3"); },
         "Fresh", "3"},
        {"empty default and empty value remove the key", [](auto& s) { core::ReadSettingString(s, "Printer", ""); },
         [](auto& s) { return core::WriteSettingString(s, "Printer", ""); }, "Printer", "<absent>"},
        {"section and key do not run together", [](auto& s) { core::ReadSettingString(s + "A", "Bc", "x"); },
         [](auto& s) { return core::WriteSettingString(s + "Ab", "c", "x"); }, "c", "x"},
        {"integer equal to its default", [](auto& s) { core::ReadSettingInt(s, "Zoom", 100); },
         [](auto& s) { return core::WriteSettingInt(s, "Zoom", 100); }, "Zoom", "<absent>"},
        {"integer differing", [](auto& s) { core::ReadSettingInt(s, "Zoom", 100); },
         [](auto& s) { return core::WriteSettingInt(s, "Zoom", -5); }, "Zoom", "-5"},
        {"boolean false read and written", [](auto& s) { core::ReadSettingBool(s, "Flag", false); },
         [](auto& s) { return core::WriteSettingBool(s, "Flag", false); }, "Flag", "<absent>"},
        {"boolean true written as 1", [](auto& s) { core::ReadSettingBool(s, "Flag", false); },
         [](auto& s) { return core::WriteSettingBool(s, "Flag", true); }, "Flag", "1"},
        {"an integer written as text matches its decimal default", [](auto& s) { core::ReadSettingInt(s, "Port", 80); },
         [](auto& s) { return core::WriteSettingString(s, "Port", "80"); }, "Port", "<absent>"},
        {"any of several recorded defaults",
         [](auto& s) {
             core::ReadSettingString(s, "Layout", "Standard.qxb");
             core::ReadSettingString(s, "layout", "");
         },
         [](auto& s) { return core::WriteSettingString(s, "Layout", "Standard.qxb"); }, "Layout", "<absent>"},
        {"tabbed default compared before the TABs become ;",
         [](auto& s) { core::ReadSettingTabbed(s, "WiFi", "Active=0\t"); },
         [](auto& s) { return core::WriteSettingTabbed(s, "WiFi", "Active=0\t"); }, "WiFi", "<absent>"},
        {"tabbed value stored with ;", [](auto& s) { core::ReadSettingTabbed(s, "WiFi", "Active=0\t"); },
         [](auto& s) { return core::WriteSettingTabbed(s, "WiFi", "Active=1\tSSID=G\t"); }, "WiFi", "Active=1;SSID=G;"},
    };
    const std::string path = core::ProgramIniFileName();
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string sec = "Defaults" + std::to_string(n++);
        // Every key already holds some other value, so a removal shows.
        ASSERT_TRUE(core::IniFile(path).WriteString(row.key == "c" ? sec + "Ab" : sec, row.key, "old"));
        if (row.read) row.read(sec);
        EXPECT_TRUE(row.write(sec));
        EXPECT_EQ(Stored(row.key == "c" ? sec + "Ab" : sec, row.key), row.expected);
    }
    std::remove(path.c_str());
}

TEST(SettingsStore, ReadsGiveTheStoredValueOrTheDefault) {
    const std::string path = core::ProgramIniFileName();
    WriteFileBytes(path, "[Read]\r\nText= \"a;b\" \r\nNum=$10\r\nBad=12x\r\nOn=2\r\n");
    EXPECT_EQ(core::ReadSettingString("read", "TEXT", "d"), "a;b");
    EXPECT_EQ(core::ReadSettingTabbed("Read", "Text", "d"), "a\tb");
    EXPECT_EQ(core::ReadSettingString("Read", "Text", "", "a", "x"), "x;b");
    EXPECT_EQ(core::ReadSettingString("Read", "Missing", "d;e", ";", "\t"), "d\te") << "the default is replaced too";
    EXPECT_EQ(core::ReadSettingInt("Read", "Num", 0), 16);
    EXPECT_EQ(core::ReadSettingInt("Read", "Bad", 7), 7);
    EXPECT_TRUE(core::ReadSettingBool("Read", "On", false));
    EXPECT_EQ(core::ReadSettingDecrypted("Read", "Text", ""), "a;b") << "a plain value still reads";
    std::remove(path.c_str());
    EXPECT_EQ(core::ReadSettingString("Read", "Text", "gone"), "gone") << "a missing file reads as empty";
}

TEST(SettingsStore, BatchHoldsWritesUntilClose) {
    TempDir dir;
    const std::string path = dir.file("Schema.ini");
    WriteFileBytes(path, "[S]\r\nk=old\r\nk2=keep\r\n");
    core::OpenSettingsFile(path);
    core::OpenSettings();  // a file is open: nothing changes
    EXPECT_TRUE(core::WriteSettingString("S", "k", "new"));
    EXPECT_TRUE(core::WriteSettingTabbed("T", "list", "a\tb"));
    EXPECT_TRUE(core::DeleteSetting("S", "k2"));
    EXPECT_TRUE(core::DeleteSetting("S", "missing"));
    EXPECT_EQ(core::ReadSettingString("S", "k", ""), "new") << "reads inside the batch see its writes";
    EXPECT_EQ(core::ReadSettingTabbed("T", "list", ""), "a\tb");
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nk=old\r\nk2=keep\r\n") << "nothing on disk before CloseSettings";
    std::string error = "unchanged";
    EXPECT_TRUE(core::CloseSettings(&error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nk=new\r\n[T]\r\nlist=a;b\r\n");

    // Closed again: each call opens the program settings file and has written it when it returns.
    const std::string programIni = core::ProgramIniFileName();
    std::remove(programIni.c_str());
    EXPECT_TRUE(core::WriteSettingString("OneCall", "k", "v"));
    EXPECT_EQ(ReadFileBytes(programIni), "[OneCall]\r\nk=v\r\n");
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nk=new\r\n[T]\r\nlist=a;b\r\n");
    std::remove(programIni.c_str());
}

// Another program writes the settings file while a batch is open (the start-up or the close of a
// second kiosk, a settings dialog): what it wrote stays, and only the batch's own writes and
// deletes are applied at the close, in one owner-only write.
TEST(SettingsStore, ABatchCloseKeepsWhatAnotherProgramWroteMeanwhile) {
    TempDir dir;
    const std::string path = dir.file("site.ini");
    WriteFileBytes(path, "[Merge]\r\nResult time=5\r\nPrinter=A\r\nOld=1\r\n");
    ::chmod(path.c_str(), 0644);
    core::OpenSettingsFile(path);
    EXPECT_EQ(core::ReadSettingString("Merge", "Printer", ""), "A");

    core::IniFile other(path);
    ASSERT_TRUE(other.WriteString("Cisco", "Host", "wlc1"));
    ASSERT_TRUE(other.WriteString("Merge", "Result time", "9"));
    ASSERT_TRUE(other.WriteString("Merge", "Zoom", "120"));

    EXPECT_TRUE(core::WriteSettingString("Merge", "Printer", "B"));
    EXPECT_TRUE(core::WriteSettingString("Merge", "Result time", "5")) << "as the batch read it: no change of its own";
    EXPECT_TRUE(core::DeleteSetting("Merge", "Old"));
    EXPECT_TRUE(core::WriteSettingString("New", "k", "v"));
    std::string error;
    EXPECT_TRUE(core::CloseSettings(&error)) << error;
    EXPECT_EQ(ReadFileBytes(path),
              "[Merge]\r\nResult time=9\r\nPrinter=B\r\nZoom=120\r\n[Cisco]\r\nHost=wlc1\r\n[New]\r\nk=v\r\n");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SettingsStore, RefusedWritesLetTheBatchGoOnAndCloseReportsThem) {
    TempDir dir;
    const std::string folder = dir.file("settings-folder.ini");
    std::filesystem::create_directory(folder);
    core::OpenSettingsFile(folder);
    EXPECT_EQ(core::ReadSettingString("S", "a", "d"), "d");
    EXPECT_FALSE(core::WriteSettingString("S", "a", "1"));
    EXPECT_FALSE(core::WriteSettingInt("S", "b", 2)) << "the batch goes on after a refused write";
    std::string error;
    EXPECT_FALSE(core::CloseSettings(&error));
    EXPECT_EQ(error, "Unable to write to " + folder) << "one message for the batch";
    EXPECT_TRUE(core::CloseSettings(&error)) << "the gathered error is handed out once";

    // A batch whose file has become unwritable by the time it closes reports that at close.
    const std::string path = dir.file("late.ini");
    WriteFileBytes(path, "[S]\r\nk=old\r\n");
    core::OpenSettingsFile(path);
    EXPECT_TRUE(core::WriteSettingString("S", "k", "new"));
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(core::CloseSettings(&error));
    EXPECT_EQ(error, "Unable to write to " + path);
    EXPECT_TRUE(std::filesystem::is_directory(path));

    // Outside a batch a refused write returns false at once.
    const std::string programIni = core::ProgramIniFileName();
    std::filesystem::create_directory(programIni);
    EXPECT_FALSE(core::WriteSettingString("S", "a", "1"));
    EXPECT_EQ(core::ReadSettingString("S", "a", "d"), "d");
    std::filesystem::remove(programIni);
}
