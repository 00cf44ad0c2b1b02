#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "core/Cp1252.h"
#include "core/GenericDll.h"
#include "core/ProgramHome.h"
#include "tests/core/LoadedLibrary.h"
#include "tests/core/LogCapture.h"
#include "tests/support/TestSupport.h"

using namespace core::literals;
namespace fs = std::filesystem;

namespace {

// Copies a built test plug-in into "<program home>/Plugin/" under a name of its own, so that each
// test loads a library no other test has touched. Returns the copy's path.
std::string InstallPlugin(const std::string& built, const std::string& asName) {
    const fs::path folder = fs::path(testsupport::TestProgramHome()) / "Plugin";
    fs::create_directories(folder);
    const fs::path target = folder / (asName + ".so");
    fs::copy_file(std::string(ORVANTA_TEST_PLUGIN_DIR) + built + ".so", target, fs::copy_options::overwrite_existing);
    return target.string();
}

using testsupport::IsLoaded;

// The messages of the log lines, without their time stamps.
std::vector<std::string> LogMessages(const std::string& text) {
    std::vector<std::string> messages;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        messages.push_back(line.size() > 20 ? line.substr(20) : line);
    }
    return messages;
}

}  // namespace

TEST(GenericDll, EchoRoundTripThroughUtf16) {
    InstallPlugin("echo", "Echo_RoundTrip");
    const std::string path = core::PluginPath("echo_roundtrip");
    EXPECT_EQ(path, testsupport::TestProgramHome() + "Plugin/Echo_RoundTrip.so") << "found ignoring case";
    std::unique_ptr<core::TGenericDll> dll;
    ASSERT_TRUE(core::GenericDllLoad(path, dll));
    ASSERT_NE(dll, nullptr);
    EXPECT_EQ(dll->FileName, path);
    EXPECT_NE(dll->Dll_ParamsW, nullptr);
    EXPECT_NE(dll->Dll_GetData, nullptr);

    std::string params(std::string("Pris 5 ") + std::string("€ åäö"_cp));
    EXPECT_EQ(core::GenericDllParamsW(DLL_CMD_HTTP, params, dll.get()), 0);
    EXPECT_EQ(params, std::string("echo:Pris 5 ") + std::string("€ åäö"_cp));
    params = "x";
    EXPECT_EQ(core::GenericDllCall(DLL_CMD_SETTINGS, params, dll.get()), 0);
    EXPECT_EQ(params, "echo:x?") << "a character outside Windows-1252 comes back as ?";
    params = "";
    EXPECT_EQ(core::GenericDllCall(DLL_CMD_HTTP, params, dll.get()), 0);
    EXPECT_EQ(params, "echo:");
    EXPECT_TRUE(core::GenericDllFree(dll));
}

TEST(GenericDll, FailureAndMissingEntry) {
    std::unique_ptr<core::TGenericDll> failing, noentry;
    ASSERT_TRUE(core::GenericDllLoad(InstallPlugin("failing", "failing_calls"), failing));
    std::string params = "url=http://x|";
    EXPECT_EQ(core::GenericDllParamsW(DLL_CMD_HTTP, params, failing.get()), -1);
    EXPECT_EQ(params, "Kunde inte ansluta");
    params = "kept?";
    EXPECT_EQ(core::GenericDllParamsW(7, params, failing.get()), 0);
    EXPECT_EQ(params, "") << "a plug-in that leaves NULL hands back an empty block";

    ASSERT_TRUE(core::GenericDllLoad(InstallPlugin("noentry", "noentry_calls"), noentry)) << "it loads";
    EXPECT_EQ(noentry->Dll_ParamsW, nullptr);
    params = "unchanged";
    EXPECT_EQ(core::GenericDllParamsW(DLL_CMD_VERSION, params, noentry.get()), -98);
    EXPECT_EQ(core::GenericDllCall(DLL_CMD_VERSION, params, noentry.get()), -98);
    EXPECT_EQ(core::GenericDllCall(DLL_CMD_VERSION, params, nullptr), -98);
    EXPECT_EQ(params, "unchanged");
    EXPECT_TRUE(core::GenericDllFree(failing));
    EXPECT_TRUE(core::GenericDllFree(noentry));
}

TEST(GenericDll, FreeWritesItsLinesInOrder) {
    std::unique_ptr<core::TGenericDll> dll;
    {
        LogCapture log;
        EXPECT_TRUE(core::GenericDllFree(dll));
        EXPECT_EQ(LogMessages(log.Text()), std::vector<std::string>{"GenericDllFree 1"});
    }
    const std::string path = InstallPlugin("echo", "echo_free");
    ASSERT_TRUE(core::GenericDllLoad(path, dll));
    const std::string address = std::to_string(reinterpret_cast<std::uintptr_t>(dll->Handle));
    EXPECT_TRUE(IsLoaded(path));
    LogCapture log;
    EXPECT_TRUE(core::GenericDllFree(dll));
    EXPECT_EQ(dll, nullptr);
    EXPECT_FALSE(IsLoaded(path));
    const std::vector<std::string> expected = {
        "GenericDllFree 1", "GenericDllFree 2", "GenericDllFree 2.address: " + address,
        "GenericDllFree 3", "GenericDllFree 5", "GenericDllFree 6",
        "GenericDllFree 7"};
    EXPECT_EQ(LogMessages(log.Text()), expected);
}

TEST(GenericDll, LoadingOverAnInstanceUnloadsTheOldLibrary) {
    const std::string first = InstallPlugin("echo", "echo_first");
    const std::string second = InstallPlugin("failing", "failing_second");
    std::unique_ptr<core::TGenericDll> dll;
    ASSERT_TRUE(core::GenericDllLoad(first, dll));
    ASSERT_TRUE(core::GenericDllLoad(second, dll));
    EXPECT_FALSE(IsLoaded(first));
    EXPECT_TRUE(IsLoaded(second));
    EXPECT_EQ(dll->FileName, second);

    // A load that fails still frees what the variable held and leaves it empty.
    EXPECT_FALSE(core::GenericDllLoad(testsupport::TestProgramHome() + "Plugin/missing.so", dll));
    EXPECT_EQ(dll, nullptr);
    EXPECT_FALSE(IsLoaded(second));
}

TEST(GenericDll, KeepLoadedFlagLeavesTheLibraryInTheProcess) {
    const std::string path = InstallPlugin("echo", "echo_kept");
    std::unique_ptr<core::TGenericDll> dll;
    ASSERT_TRUE(core::GenericDllLoad(path, dll));
    core::SetGenericDllKeepLoaded(true);
    LogCapture log;
    EXPECT_TRUE(core::GenericDllFree(dll));
    core::SetGenericDllKeepLoaded(false);
    EXPECT_EQ(dll, nullptr);
    EXPECT_TRUE(IsLoaded(path));
    EXPECT_EQ(log.Text().find("GenericDllFree 3"), std::string::npos) << "nothing was unloaded";
}

TEST(GenericDll, FilesThatAreNoLibraryGiveFalseAndNoInstance) {
    const std::string notElf = testsupport::TestProgramHome() + "Plugin/notelf.so";
    testsupport::WriteFileBytes(notElf, "MZ this is no shared object\n");
    const std::string missing = testsupport::TestProgramHome() + "Plugin/nothing-here.so";
    for (const std::string& path : {notElf, missing, testsupport::TestProgramHome()}) {
        SCOPED_TRACE(path);
        std::unique_ptr<core::TGenericDll> dll;
        EXPECT_FALSE(core::GenericDllLoad(path, dll));
        EXPECT_EQ(dll, nullptr);
    }
}

TEST(GenericDll, RuntimeFolderFoundThroughRunpathWithTheEnvironmentUntouched) {
    const std::string plugin = InstallPlugin("redist", "redist");
    const fs::path runtime = fs::path(testsupport::TestProgramHome()) / "Plugin" / "redist_redist";
    fs::create_directories(runtime);
    fs::copy_file(std::string(ORVANTA_TEST_PLUGIN_DIR) + "redist_redist/libredisthelper.so",
                  runtime / "libredisthelper.so", fs::copy_options::overwrite_existing);
    const char* pathBefore = std::getenv("PATH");
    const char* ldBefore = std::getenv("LD_LIBRARY_PATH");
    const std::string path = pathBefore ? pathBefore : "<unset>";
    const std::string ld = ldBefore ? ldBefore : "<unset>";

    EXPECT_TRUE(core::AddToSearchPath(runtime.string()));
    EXPECT_FALSE(core::AddToSearchPath(testsupport::TestProgramHome() + "Plugin/absent_redist"));
    std::unique_ptr<core::TGenericDll> dll;
    ASSERT_TRUE(core::GenericDllLoad(plugin, dll)) << dlerror();
    std::string params;
    EXPECT_EQ(core::GenericDllParamsW(DLL_CMD_VERSION, params, dll.get()), 0);
    EXPECT_EQ(params, "from redist_redist");
    EXPECT_TRUE(core::GenericDllFree(dll));

    EXPECT_EQ(std::getenv("PATH") ? std::string(std::getenv("PATH")) : "<unset>", path);
    EXPECT_EQ(std::getenv("LD_LIBRARY_PATH") ? std::string(std::getenv("LD_LIBRARY_PATH")) : "<unset>", ld);
}
