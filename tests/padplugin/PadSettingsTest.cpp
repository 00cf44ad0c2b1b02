/*
 * Checks how the pad's settings text travels between a caller's variable, the global PadSettings
 * and the settings file. RunPadSettings serves the caller: mode 1 hands the text out, mode 2 takes
 * it in. Refresh, Load and Save move it between the global and the file, where ";" ends an entry
 * instead of the TAB used in memory. This state outlives a test, so the fixture resets it and the
 * file's folder around each one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/GenericDll.h"
#include "core/ProgramHome.h"
#include "padplugin/settings/PadSettings.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace padplugin;

// A fresh library state and no settings file.
class PadSettingsStore : public ::testing::Test {
protected:
    // The whole folder goes, not just the file: one test expects that reading creates no folder,
    // and another leaves a folder standing where the file belongs.
    void SetUp() override {
        ClearPadSettings();
        fs::remove_all(fs::path(PadSettingsFile()).parent_path());
    }
    void TearDown() override {
        ClearPadSettings();
        fs::remove_all(fs::path(PadSettingsFile()).parent_path());
    }
    static void Store(const std::string& value) {
        fs::create_directories(fs::path(PadSettingsFile()).parent_path());
        testsupport::WriteFileBytes(PadSettingsFile(), "[General]\nSettings=\"" + value + "\"\n");
    }
    static bool StoreExists() { return fs::exists(PadSettingsFile()); }
    // Runs Mode with Text in the caller's variable; gives what the variable holds afterwards.
    static std::string Run(int mode, const std::string& text, bool* result = nullptr) {
        // The call gets the address of the pointer and may put another text there, so the answer
        // is read from the variable afterwards, not from the text passed in.
        char16_t* variable = core::NewWideText(text);
        const bool answer = RunPadSettings(mode, &variable);
        if (result) *result = answer;
        return core::TakeWideText(variable);
    }
};

TEST_F(PadSettingsStore, TheStoreIsTheUsersPadPluginFile) {
    // The run must set XDG_CONFIG_HOME, as getenv gives null otherwise and a std::string cannot be
    // built from null. It should name a scratch place, because the fixture deletes this file's
    // folder.
    EXPECT_EQ(PadSettingsFile(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/Travenor/ePadPlugin.conf");
}

TEST_F(PadSettingsStore, GetWithoutAFileIsEmptyAndCreatesNothing) {
    bool result = true;
    EXPECT_EQ(Run(1, "left over", &result), "");
    EXPECT_FALSE(result);
    EXPECT_FALSE(StoreExists());
    EXPECT_FALSE(fs::exists(fs::path(PadSettingsFile()).parent_path()));
}

TEST_F(PadSettingsStore, GetReadsTheStoreOnceInItsTabForm) {
    Store("Size=Large;PenSize=Bold;");
    EXPECT_EQ(Run(1, ""), "Size=Large\tPenSize=Bold\t");
    Store("Size=Small;");
    EXPECT_EQ(Run(1, ""), "Size=Large\tPenSize=Bold\t") << "read once per library life";
}

TEST_F(PadSettingsStore, SetFromTheProgramCutsTheStoreOff) {
    Store("Size=Large;");
    bool result = true;
    EXPECT_EQ(Run(2, "Size=Small\tBackground=pad.bmp\t", &result), "Size=Small\tBackground=pad.bmp\t");
    EXPECT_FALSE(result);
    EXPECT_EQ(Run(1, ""), "Size=Small\tBackground=pad.bmp\t");
    // The file still says Size=Large here; a refresh after a set must not bring that back over the
    // program's own text.
    RefreshPadSettings();
    EXPECT_EQ(PadSettings, "Size=Small\tBackground=pad.bmp\t");
    EXPECT_EQ(testsupport::ReadFileBytes(PadSettingsFile()), "[General]\nSettings=\"Size=Large;\"\n");
    // A NULL variable sets empty settings.
    EXPECT_FALSE(RunPadSettings(2, nullptr));
    EXPECT_EQ(PadSettings, "");
}

TEST_F(PadSettingsStore, OtherModesChangeNothing) {
    Run(2, "Size=Small\t");
    for (const int mode : {3, -1, 99}) {
        char16_t* variable = core::NewWideText("mine");
        char16_t* const before = variable;
        EXPECT_FALSE(RunPadSettings(mode, &variable)) << mode;
        EXPECT_EQ(variable, before) << mode;
        EXPECT_EQ(core::TakeWideText(variable), "mine") << mode;
        EXPECT_EQ(PadSettings, "Size=Small\t") << mode;
    }
}

TEST_F(PadSettingsStore, RefreshReadsTheStoreEachTimeUntilASettingsCall) {
    RefreshPadSettings();
    EXPECT_EQ(PadSettings, "");
    EXPECT_FALSE(StoreExists());
    Store("Size=Large;");
    RefreshPadSettings();
    EXPECT_EQ(PadSettings, "Size=Large\t");
    Store("PenSize=Fine;");
    RefreshPadSettings();
    EXPECT_EQ(PadSettings, "PenSize=Fine\t");
    EXPECT_FALSE(PadSettingsLoaded);
    // A get counts as the load, which a refresh alone does not, so the next refresh leaves the
    // text as it is although the file has changed.
    Run(1, "");
    Store("Size=Small;");
    RefreshPadSettings();
    EXPECT_EQ(PadSettings, "PenSize=Fine\t");
}

TEST_F(PadSettingsStore, SaveVerifiesWhatItWrote) {
    PadSettings = "Size=Large\tPenSize=Bold\tPenColor=FF0000\t";
    EXPECT_TRUE(SavePadSettings());
    EXPECT_NE(testsupport::ReadFileBytes(PadSettingsFile()).find("Size=Large;PenSize=Bold;PenColor=FF0000;"),
              std::string::npos);
    // Emptied first, so the text checked below can only have come from the file.
    ClearPadSettings();
    EXPECT_TRUE(LoadPadSettings());
    EXPECT_EQ(PadSettings, "Size=Large\tPenSize=Bold\tPenColor=FF0000\t");
    // A value holding ";" comes back with a TAB in its place: not verified, though written (and
    // so not told to the user as a failed save).
    PadSettings = "Background=a;b.bmp";
    bool written = false;
    EXPECT_FALSE(SavePadSettings(&written));
    EXPECT_TRUE(written);
    EXPECT_NE(testsupport::ReadFileBytes(PadSettingsFile()).find("Background=a;b.bmp"), std::string::npos);
}

TEST_F(PadSettingsStore, SaveIntoAFolderFailsWithALogLine) {
    const std::string log = core::ProgramFolder() + "log.txt";
    testsupport::WriteFileBytes(log, "");
    // A folder at the file's own path makes the write fail whatever rights the test runs with.
    fs::create_directories(PadSettingsFile());
    PadSettings = "Size=Small\t";
    bool written = true;
    EXPECT_FALSE(SavePadSettings(&written));
    EXPECT_FALSE(written);
    const std::string lines = testsupport::ReadFileBytes(log);
    fs::remove(log);
    EXPECT_NE(lines.find("ePad: could not save the pad settings in " + PadSettingsFile()), std::string::npos) << lines;
    // A failed load empties the text rather than keeping "Size=Small".
    EXPECT_FALSE(LoadPadSettings());
    EXPECT_EQ(PadSettings, "");
}

}  // namespace
