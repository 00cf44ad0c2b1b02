#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/IniFile.h"
#include "tests/support/TestSupport.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;
using namespace std::string_literals;

namespace {

std::string Sample() { return ReadFileBytes(ORVANTA_FIXTURE("IniFileSample.ini")); }

// A copy of `bytes` as "test.ini" in a fresh folder.
struct IniCopy {
    TempDir dir;
    std::string path = dir.file("test.ini");
    explicit IniCopy(const std::string& bytes) { WriteFileBytes(path, bytes); }
};

mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

std::size_t EntriesIn(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

TEST(IniFile, ReadsNamesIgnoringCaseWithTrimmingAndQuotes) {
    ASSERT_FALSE(Sample().empty());
    IniCopy copy(Sample());
    const core::IniFile ini(copy.path);
    struct Row {
        const char* name;
        std::string section, key, expected;
    };
    const Row rows[] = {
        {"first of duplicate sections wins", "Settings", "Result time", "3"},
        {"a key only in the duplicate section is not seen", "Settings", "Extra", "<default>"},
        {"section and key ignore case, Swedish letters too", " S\xD6KV\xC4G ", "BILDER", "C:\\Bilder"},
        {"bytes 0x80-0xFF come back raw", "s\xF6kv\xE4g", "tecken", "\x80\x9F\xA4\xE5\xFF"},
        {"blanks around key and value trimmed, double quotes dropped", "settings", "printer", "HP Laser"},
        {"single quotes dropped", "Settings", "Name", "quoted"},
        {"quotes that do not match stay", "Settings", "Mismatch", "\"half'"},
        {"a line without = is no key", "Settings", "not a key line", "<default>"},
        {"a comment is no key", "S\xF6kv\xE4g", "; a comment", "<default>"},
        {"missing section", "Nothing", "Bilder", "<default>"},
        {"Swedish key name", "DATABAS", "l\xF6SENORD", "hemligt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ini.ReadString(row.section, row.key, "<default>"), row.expected);
    }
    EXPECT_TRUE(ini.ValueExists("databas", "L\xF6senord"));
    EXPECT_FALSE(ini.ValueExists("Settings", "Extra"));
    const auto section = ini.ReadSection("Settings");
    ASSERT_EQ(section.size(), 4u);
    EXPECT_EQ(section[1].first, "Printer");
    EXPECT_EQ(section[1].second, "HP Laser");
}

TEST(IniFile, OneWriteKeepsEveryOtherByte) {
    const std::string original = Sample();
    IniCopy copy(original);
    core::IniFile ini(copy.path);
    std::string error;
    ASSERT_TRUE(ini.WriteString("S\xD6KV\xC4G", "BILDER", "D:\\Foto \xE5\xE4\xF6", &error)) << error;

    std::string expected = original;
    const std::string oldLine = "Bilder=C:\\Bilder\r\n";
    expected.replace(expected.find(oldLine), oldLine.size(), "Bilder=D:\\Foto \xE5\xE4\xF6\r\n");
    EXPECT_EQ(ReadFileBytes(copy.path), expected);
    EXPECT_EQ(core::IniFile(copy.path).ReadString("s\xF6kv\xE4g", "bilder", ""), "D:\\Foto \xE5\xE4\xF6");
    EXPECT_EQ(EntriesIn(copy.dir.path()), 1u) << "no temporary file stays behind";
}

TEST(IniFile, IntegerAndBooleanForms) {
    struct Row {
        const char* text;
        int expected;  // with default -5
    };
    const Row rows[] = {
        {"12", 12},         {"-7", -7},
        {"+8", 8},          {" 42 ", 42},
        {"$1F", 31},        {"$ff", 255},
        {"0x1F", 31},       {"0X10", 16},
        {"0x", -5},         {"$", -5},
        {"", -5},           {"1.5", -5},
        {"abc", -5},        {"12abc", -5},
        {"0", 0},           {"2147483647", 2147483647},
        {"2147483648", -5}, {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},  {"$100000000", -5},
        {"'7'", 7},
    };
    std::string bytes = "[N]\r\n";
    for (std::size_t i = 0; i < std::size(rows); ++i) bytes += "k" + std::to_string(i) + "=" + rows[i].text + "\r\n";
    IniCopy copy(bytes);
    const core::IniFile ini(copy.path);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].text);
        EXPECT_EQ(ini.ReadInteger("N", "k" + std::to_string(i), -5), rows[i].expected);
    }
    IniCopy bools("[B]\r\nzero=0\r\ntwo=2\r\nhex=$10\r\nword=yes\r\n");
    const core::IniFile b(bools.path);
    EXPECT_FALSE(b.ReadBool("B", "zero", true));
    EXPECT_TRUE(b.ReadBool("B", "two", false));
    EXPECT_TRUE(b.ReadBool("B", "hex", false));
    EXPECT_TRUE(b.ReadBool("B", "word", true));
    EXPECT_FALSE(b.ReadBool("B", "word", false));
    EXPECT_FALSE(b.ReadBool("B", "missing", false));
}

TEST(IniFile, NewKeysAndSectionsGoWhereWindowsPutsThem) {
    IniCopy copy("top=no section\r\n[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\n[A]\r\ny=2\r\n");
    core::IniFile ini(copy.path);
    EXPECT_EQ(ini.ReadString("A", "top", "-"), "-") << "a key before any section header belongs to none";
    ASSERT_TRUE(ini.WriteString("a", "new", "v"));
    ASSERT_TRUE(ini.WriteString("B", "first", "w"));
    ASSERT_TRUE(ini.WriteInteger("C", "n", -3));
    ASSERT_TRUE(ini.WriteBool("C", "flag", true));
    EXPECT_EQ(ReadFileBytes(copy.path),
              "top=no section\r\n[A]\r\nx=1\r\nnew=v\r\n; note\r\n\r\n[B]\r\nfirst=w\r\n[A]\r\ny=2\r\n"
              "[C]\r\nn=-3\r\nflag=1\r\n");
    ASSERT_TRUE(ini.DeleteKey("A", "X"));
    ASSERT_TRUE(ini.DeleteKey("A", "y")) << "y is in the second [A], which the first hides: nothing to delete";
    EXPECT_EQ(ReadFileBytes(copy.path),
              "top=no section\r\n[A]\r\nnew=v\r\n; note\r\n\r\n[B]\r\nfirst=w\r\n[A]\r\ny=2\r\n"
              "[C]\r\nn=-3\r\nflag=1\r\n");
}

TEST(IniFile, OddInputReadsAndSurvivesAWrite) {
    const std::string big(100 * 1024, 'x');
    // LF-only lines, a NUL byte, a 100 kB value, no final line break.
    const std::string bytes = "[W]\nbin=a\0b\x01\xFF\nlong="s + big + "\nlast=end";
    IniCopy copy(bytes);
    core::IniFile ini(copy.path);
    EXPECT_EQ(ini.ReadString("W", "bin", ""), "a\0b\x01\xFF"s);
    EXPECT_TRUE(ini.ReadString("W", "long", "") == big) << "a 100 kB value is read whole";
    EXPECT_EQ(ini.ReadString("W", "last", ""), "end");
    ASSERT_TRUE(ini.WriteString("W", "long", big + "y"));
    EXPECT_TRUE(ReadFileBytes(copy.path) == "[W]\r\nbin=a\0b\x01\xFF\r\nlong="s + big + "y\r\nlast=end\r\n");
    EXPECT_TRUE(core::IniFile(copy.path).ReadString("W", "long", "") == big + "y");
}

TEST(IniFile, MissingFileReadsEmptyAndTheFirstWriteCreatesIt) {
    TempDir dir;
    const std::string path = dir.file("new.ini");
    core::IniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
    EXPECT_FALSE(testsupport::PathExists(path));
    ASSERT_TRUE(ini.WriteString("S", "k", "v"));
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nk=v\r\n");
    EXPECT_EQ(ModeOf(path), 0644u);

    // A file of passwords is owner-only whatever mode it had.
    const std::string secret = dir.file("secret.ini");
    WriteFileBytes(secret, "[S]\r\n");
    ASSERT_EQ(::chmod(secret.c_str(), 0644), 0);
    ASSERT_TRUE(core::IniFile(secret, core::FileKind::Secret).WriteString("S", "k", "v"));
    EXPECT_EQ(ModeOf(secret), 0600u);
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

TEST(IniFile, RefusedWritesLeaveTheFileAsItWas) {
    TempDir dir;
    const std::string folder = dir.file("folder.ini");
    std::filesystem::create_directory(folder);
    core::IniFile onFolder(folder);
    EXPECT_FALSE(onFolder.Readable());
    std::string error;
    EXPECT_FALSE(onFolder.WriteString("S", "k", "v", &error));
    EXPECT_EQ(error, "Unable to write to " + folder);
    onFolder.SetDeferredWrites(true);
    EXPECT_FALSE(onFolder.WriteString("S", "k", "v"));

    const std::string path = dir.file("a.ini");
    WriteFileBytes(path, "[S]\r\nk=old\r\n");
    core::IniFile ini(path);
    struct Row {
        const char* name;
        std::string section, key, value;
    };
    const Row rows[] = {
        {"line break in a value", "S", "k", "x\r\n[Databas]"},
        {"LF in a value", "S", "k", "x\ny=1"},
        {"] in a section", "S]x", "k", "v"},
        {"= in a key", "S", "k=x", "v"},
        {"empty key", "S", " ", "v"},
        {"empty section", "", "k", "v"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ini.WriteString(row.section, row.key, row.value));
    }
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nk=old\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
}

TEST(IniFile, DeferredWritesReachTheFileAtFlush) {
    TempDir dir;
    const std::string path = dir.file("batch.ini");
    WriteFileBytes(path, "[S]\r\nk=old\r\n");
    core::IniFile ini(path);
    ini.SetDeferredWrites(true);
    ASSERT_TRUE(ini.WriteString("S", "k", "new"));
    ASSERT_TRUE(ini.WriteString("T", "m", "1"));
    EXPECT_EQ(ini.ReadString("s", "K", ""), "new") << "reads see the batch's writes";
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nk=old\r\n");
    EXPECT_TRUE(ini.HasUnwrittenChanges());
    ASSERT_TRUE(ini.Flush());
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nk=new\r\n[T]\r\nm=1\r\n");
    EXPECT_FALSE(ini.HasUnwrittenChanges());

    // A flush that is refused keeps the changes for the next one.
    ASSERT_TRUE(ini.WriteString("S", "k", "newer"));
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(ini.Flush());
    EXPECT_TRUE(ini.HasUnwrittenChanges());
    std::filesystem::remove(path);
    ASSERT_TRUE(ini.Flush());
    EXPECT_EQ(ReadFileBytes(path), "[S]\r\nk=newer\r\n");
}
