#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "tests/support/TestSupport.h"

using namespace core::literals;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Points the program home elsewhere for one test and back at the test program's home after it.
class HomeOverride {
public:
    explicit HomeOverride(const std::string& folder) { core::SetProgramFolder(folder); }
    ~HomeOverride() { core::SetProgramFolder(testsupport::TestProgramHome()); }
};

}  // namespace

TEST(ProgramHome, HonoursOrvantaHome) {
    EXPECT_EQ(core::ProgramFolder(), testsupport::TestProgramHome());
    // Inside the program itself the module is the program.
    EXPECT_EQ(core::ModuleFolder(), core::ProgramFolder());
    EXPECT_EQ(core::ProgramBaseName(), "core_tests");
    EXPECT_EQ(core::ModuleFileName(), std::filesystem::read_symlink("/proc/self/exe").string());
}

TEST(ProgramHome, ModuleIsTheLibraryThatHoldsTheCode) {
    void* library = dlopen(ORVANTA_MODULE_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Probe = const char* (*)(int);
    const auto probe = reinterpret_cast<Probe>(dlsym(library, "probe_module"));
    ASSERT_NE(probe, nullptr);
    const std::filesystem::path file = std::filesystem::canonical(ORVANTA_MODULE_PROBE);
    EXPECT_EQ(std::string(probe(0)), file.parent_path().string() + "/");
    EXPECT_EQ(std::string(probe(1)), file.string());
    EXPECT_EQ(std::string(probe(2)), core::ProgramFolder());  // the library's copy reads the same home
    dlclose(library);
}

TEST(ProgramHome, IniFileNameLowerCasesOnlyTheFileName) {
    TempDir dir;
    const std::string home = dir.file("Orvanta Home");
    HomeOverride override(home);  // no final "/": one is added
    EXPECT_EQ(core::ProgramFolder(), home + "/");
    EXPECT_EQ(core::ProgramIniFileName(), home + "/core_tests.ini");
}

TEST(NoCaseLookup, ResolvesEachComponentIgnoringCase) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("Plugin/https.so"), "x"));
    ASSERT_TRUE(WriteFileBytes(dir.file("System/Besökare.qxb"), "x"));
    EXPECT_EQ(core::ResolveNoCase(dir.path(), "plugin/HTTPS.so"), dir.path() + "Plugin/https.so");
    EXPECT_EQ(core::ResolveNoCase(dir.path(), "PLUGIN\\https.so"), dir.path() + "Plugin/https.so");
    // Names are Windows-1252 inside and fold beyond ASCII.
    EXPECT_EQ(core::ResolveNoCase(dir.path(), "system/BESÖKARE.QXB"_cp),
              dir.path() + std::string("System/Besökare.qxb"_cp));
    // A folder keeps its final separator.
    EXPECT_EQ(core::ResolveNoCase(dir.path(), "plugin/"), dir.path() + "Plugin/");
}

TEST(NoCaseLookup, PrefersTheExactNameThenTheFirstInNameOrder) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("a.txt"), "x"));
    ASSERT_TRUE(WriteFileBytes(dir.file("A.TXT"), "x"));
    EXPECT_EQ(core::ResolveNoCase(dir.path(), "a.txt"), dir.path() + "a.txt");
    EXPECT_EQ(core::ResolveNoCase(dir.path(), "A.TXT"), dir.path() + "A.TXT");
    EXPECT_EQ(core::ResolveNoCase(dir.path(), "A.txt"), dir.path() + "A.TXT");
}

TEST(NoCaseLookup, UnmatchedRestStaysAsGiven) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("Plugin/x"), "x"));
    EXPECT_EQ(core::ResolveNoCase(dir.path(), "plugin/New/File.ini"), dir.path() + "Plugin/New/File.ini");
    EXPECT_EQ(core::ResolveNoCase(dir.path(), "missing/plugin"), dir.path() + "missing/plugin");
    EXPECT_EQ(core::ResolveNoCase(dir.path() + "nowhere", "x"), dir.path() + "nowhere/x");
}

TEST(PathInside, JoinsPlainNamesAndRefusesEscapingOnes) {
    EXPECT_EQ(core::PathInside("/srv/x/", "photo.jpg"), "/srv/x/photo.jpg");
    EXPECT_EQ(core::PathInside("/srv/x", "..photo"), "/srv/x/..photo");
    const std::string refused[] = {"",
                                   ".",
                                   "..",
                                   "../etc",
                                   "a/b",
                                   "a\\b",
                                   "/etc/passwd",
                                   "\\\\server\\share",
                                   "C:",
                                   "c:evil",
                                   std::string("a\0b", 3)};
    for (const auto& name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(core::PathInside("/srv/x/", name).has_value());
    }
    EXPECT_FALSE(core::PathInside("", "photo.jpg").has_value());
}
