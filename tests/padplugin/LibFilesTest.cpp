/*
 * Checks the plug-in's file helpers against real files in temporary folders: wildcard listings,
 * the clean-up of file names and the search for the Plessey plug-in. ListFileDetails returns a
 * count and leaves its rows in the shared list behind core::FoundFiles(), so the rows have to be
 * compared before the next listing replaces them. The plug-in test moves the program folder for
 * the whole process and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/FileHelpers.h"
#include "core/ProgramHome.h"
#include "padplugin/support/FileRoutines.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace padplugin;

TEST(LibFiles, ListFileDetailsGivesNameSizeTimeAndFolder) {
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir.file("empty.txt"), "");
    testsupport::WriteFileBytes(dir.file("k.txt"), std::string(1024, 'k'));
    testsupport::WriteFileBytes(dir.file("b.txt"), std::string(1500, 'b'));
    testsupport::WriteFileBytes(dir.file(".hidden.txt"), "h");
    testsupport::WriteFileBytes(dir.file("other.doc"), "o");
    fs::create_directories(dir.file("folder.txt"));
    std::string folder = dir.path();
    if (folder.back() == '/') folder.pop_back();

    // Each pattern is run on its own and ignores case, so both find the same three files and the
    // count is 2 x 3 = 6, duplicates kept. The hidden file and the folder with a .txt name are
    // left out.
    ASSERT_EQ(ListFileDetails(folder, "*.txt;*.TXT"), 6);
    const std::string base = folder + "/";
    // One run of rows per pattern, sorted by name within the run. 1024 bytes already show as 2 kB,
    // while an empty file shows as 0 kB.
    std::vector<std::string> expected;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [name, size] : {std::pair{"b.txt", "2 kB"}, {"empty.txt", "0 kB"}, {"k.txt", "2 kB"}})
            expected.push_back(std::string(name) + '\t' + size + '\t' + core::FileDateTimeText(base + name) + '\t' +
                               base + '\t');
    EXPECT_EQ(core::FoundFiles(), expected);

    EXPECT_EQ(ListFileDetails(folder, ""), 4) << "every plain file";
    EXPECT_EQ(ListFileDetails("", "*.txt"), 0);
    EXPECT_EQ(ListFileDetails(base + "missing", "*.txt"), 0);
    EXPECT_TRUE(core::FoundFiles().empty());
}

TEST(LibFiles, MakeValidFileNameReplacesWhatAFileNameCannotHold) {
    struct Case {
        std::string name;
        bool allowBackslash;
        std::string expected;
    };
    // A dot survives only as the fourth character from the end, before a three-letter extension:
    // "a:b?.c.jpg" keeps its last dot, "name.jpeg" and "a.b" lose theirs. Names are handled byte
    // by byte, and of 0x90 to 0x93 only 0x91 and 0x92 pass.
    const Case cases[] = {
        {"a:b?.c.jpg", false, "a_b__c.jpg"},
        {"dir\\x.txt", false, "dir_x.txt"},
        {"dir\\x.txt", true, "dir\\x.txt"},
        {"name.jpeg", false, "name_jpeg"},
        {".abc", false, ".abc"},
        {"a.b", false, "a_b"},
        {"", false, ""},
        {"q\"*/<>|\x01\x1f.x", false, "q_________x"},
        {"\x7f\x90\x91\x92\x93\x9f\xa0\xe9", false, "__\x91\x92__\xa0\xe9"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeValidFileName(c.name, c.allowBackslash), c.expected) << c.name;
}

TEST(LibFiles, PlesseyPluginNeedsItsRuntimeFolder) {
    testsupport::TempDir dir;
    const std::string folder = dir.path();
    EXPECT_FALSE(IsPlesseyPluginPresent(folder));
    testsupport::WriteFileBytes(dir.file("QXPLESSEY.so"), "x");
    EXPECT_FALSE(IsPlesseyPluginPresent(folder)) << "the plug-in alone";
    fs::create_directories(dir.file("plessey_REDIST"));
    EXPECT_FALSE(IsPlesseyPluginPresent(folder)) << "the runtime folder without the runtime";
    fs::create_directories(dir.file("plessey_REDIST/Dlsbarun.so"));
    EXPECT_FALSE(IsPlesseyPluginPresent(folder)) << "a folder in place of the runtime";
    fs::remove(dir.file("plessey_REDIST/Dlsbarun.so"));
    testsupport::WriteFileBytes(dir.file("plessey_REDIST/DLSBARUN.so"), "x");
    EXPECT_TRUE(IsPlesseyPluginPresent(folder));

    // The default is the program home's plug-in folder.
    const std::string previous = core::ProgramFolder();
    core::SetProgramFolder(dir.path());
    // The folder itself holds a complete plug-in by now, so false here shows that the default
    // looks in its Plugin subfolder.
    EXPECT_FALSE(IsPlesseyPluginPresent());
    fs::create_directories(dir.file("Plugin/Plessey_redist"));
    testsupport::WriteFileBytes(dir.file("Plugin/Plessey_redist/Dlsbarun.so"), "x");
    testsupport::WriteFileBytes(dir.file("Plugin/qxPlessey.so"), "x");
    EXPECT_TRUE(IsPlesseyPluginPresent());
    core::SetProgramFolder(previous);
}

}  // namespace
