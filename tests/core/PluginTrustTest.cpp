#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/GenericDll.h"
#include "core/PluginTrust.h"
#include "core/ProgramHome.h"
#include "tests/core/LoadedLibrary.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testsupport::IsLoaded;

constexpr uid_t kNobody = 65534;

fs::path Built(const std::string& name) { return fs::path(ORVANTA_TEST_PLUGIN_DIR) / name; }

void Copy(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void AddMode(const fs::path& path, fs::perms perms) { fs::permissions(path, perms, fs::perm_options::add); }

// What the echo plug-in and the failing plug-in answer to one call: "echo:x", or "Kunde inte
// ansluta".
std::string Answer(void* handle) {
    core::TGenericDll dll;
    dll.Handle = handle;
    dll.Dll_ParamsW = reinterpret_cast<Dll_ParamsW_Func>(::dlsym(handle, "Dll_ParamsW"));
    std::string params = "x";
    core::GenericDllParamsW(DLL_CMD_HTTP, params, &dll);
    return params;
}

// Replaces each "<name>" of Text by its folder.
std::string Expand(std::string text, const std::vector<std::pair<std::string, std::string>>& names) {
    for (const auto& [name, value] : names)
        for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
    return text;
}

}  // namespace

// Plug-ins load only from places that nobody but root and the program's user can write. Each row
// builds a fresh program home with the echo plug-in in "Plugin/", spoils one thing, and expects the
// reason to name the file or folder at fault ("" = loads).
TEST(PluginTrust, OnlyFilesInFoldersNobodyElseCanWriteLoad) {
    struct Row {
        const char* what;
        std::function<void(const fs::path& home, const fs::path& plugin, const fs::path& outside)> spoil;
        std::string expected;  // the reason, "" when the plug-in loads
        bool asRoot = false;   // gives a file away: needs root
    };
    const Row rows[] = {
        {"as installed", [](const fs::path&, const fs::path&, const fs::path&) {}, ""},
        {"Plugin folder group-writable",
         [](const fs::path&, const fs::path& p, const fs::path&) { AddMode(p.parent_path(), fs::perms::group_write); },
         "folder <home>/Plugin is writable by group or others"},
        {"home writable by others",
         [](const fs::path& h, const fs::path&, const fs::path&) { AddMode(h, fs::perms::others_write); },
         "folder <home> is writable by group or others"},
        {"file group-writable",
         [](const fs::path&, const fs::path& p, const fs::path&) { AddMode(p, fs::perms::group_write); },
         "file <home>/Plugin/trusted.so is writable by group or others"},
        {"file owned by another user",
         [](const fs::path&, const fs::path& p, const fs::path&) { ASSERT_EQ(::chown(p.c_str(), kNobody, -1), 0); },
         "file <home>/Plugin/trusted.so is owned by another user (uid 65534)", true},
        {"Plugin folder owned by another user",
         [](const fs::path&, const fs::path& p, const fs::path&) {
             ASSERT_EQ(::chown(p.parent_path().c_str(), kNobody, -1), 0);
         },
         "folder <home>/Plugin is owned by another user (uid 65534)", true},
        {"a link to a file in a folder everybody can write",
         [](const fs::path&, const fs::path& p, const fs::path& outside) {
             Copy(p, outside / "open" / "real.so");
             fs::permissions(outside / "open", fs::perms::all);
             fs::remove(p);
             fs::create_symlink(outside / "open" / "real.so", p);
         },
         "folder <outside>/open is writable by group or others"},
        // The link's own folder is on neither the given path nor the resolved one.
        {"a link in the middle of the chain, in a folder everybody can write",
         [](const fs::path&, const fs::path& p, const fs::path& outside) {
             Copy(p, outside / "safe" / "real.so");
             fs::create_directory(outside / "open");
             fs::permissions(outside / "open", fs::perms::all);
             fs::create_symlink(outside / "safe" / "real.so", outside / "open" / "middle.so");
             fs::remove(p);
             fs::create_symlink(outside / "open" / "middle.so", p);
         },
         "folder <outside>/open is writable by group or others"},
        {"a folder on the way swapped for a link into a folder everybody can write",
         [](const fs::path&, const fs::path& p, const fs::path& outside) {
             fs::create_directory(outside / "open");
             fs::permissions(outside / "open", fs::perms::all);
             fs::rename(p.parent_path(), outside / "open" / "Plugin");
             fs::create_directory_symlink(outside / "open" / "Plugin", p.parent_path());
         },
         "folder <outside>/open is writable by group or others"},
        // Nobody else can rename or remove an entry of a sticky folder that is not theirs.
        {"Plugin folder sticky and writable by all",
         [](const fs::path&, const fs::path& p, const fs::path&) {
             fs::permissions(p.parent_path(), fs::perms::all | fs::perms::sticky_bit);
         },
         ""},
        {"Plugin folder sticky, the file another user's",
         [](const fs::path&, const fs::path& p, const fs::path&) {
             fs::permissions(p.parent_path(), fs::perms::all | fs::perms::sticky_bit);
             ASSERT_EQ(::chown(p.c_str(), kNobody, -1), 0);
         },
         "folder <home>/Plugin is writable by group or others", true},
        {"not a regular file",
         [](const fs::path&, const fs::path& p, const fs::path&) {
             fs::remove(p);
             fs::create_directory(p);
         },
         "file <home>/Plugin/trusted.so is not a regular file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.asRoot && ::geteuid() != 0) continue;
        testsupport::TempDir home;
        testsupport::TempDir outside;
        const fs::path homePath = fs::path(home.path()).parent_path();
        const fs::path plugin = homePath / "Plugin" / "trusted.so";
        Copy(Built("echo.so"), plugin);
        row.spoil(homePath, plugin, fs::path(outside.path()).parent_path());
        core::SetProgramFolder(home.path());
        const std::string expected =
            Expand(row.expected,
                   {{"<home>", homePath.string()}, {"<outside>", fs::path(outside.path()).parent_path().string()}});

        EXPECT_EQ(core::PluginTrustProblem(plugin.string()), expected);
        std::unique_ptr<core::TGenericDll> dll;
        std::string error;
        testsupport::WriteFileBytes(home.file("log.txt"), "");
        EXPECT_EQ(core::GenericDllLoad(plugin.string(), dll, &error), expected.empty());
        const std::string log = testsupport::ReadFileBytes(home.file("log.txt"));
        if (expected.empty()) {
            EXPECT_EQ(log, "");
        } else {
            EXPECT_EQ(error, expected);
            EXPECT_NE(log.find("Plug-in " + plugin.string() + " not loaded: " + expected), std::string::npos) << log;
        }
        if (dll) {
            EXPECT_TRUE(core::GenericDllFree(dll));
        }
        EXPECT_FALSE(fs::is_regular_file(plugin) && IsLoaded(plugin.string()));
        core::SetProgramFolder(testsupport::TestProgramHome());
    }
}

// The loader searches its own paths for a bare name: a plug-in is named by its full path only.
TEST(PluginTrust, BareNamesAreRefused) {
    std::string error;
    EXPECT_EQ(core::OpenPluginLibrary("libc.so.6", RTLD_NOW, &error), nullptr);
    EXPECT_EQ(error, "libc.so.6 is not a full path");
    EXPECT_EQ(core::PluginTrustProblem("echo.so"), "echo.so is not a full path");
}

// A plug-in's runtime libraries, found through its RUNPATH ($ORIGIN/redist_redist), are checked as
// the plug-in is; the loader then takes the ones checked.
TEST(PluginTrust, RuntimeLibrariesOfTheRunpathAreCheckedToo) {
    struct Row {
        const char* what;
        std::function<void(const fs::path& runtime)> spoil;
        std::string expected;
    };
    const Row rows[] = {
        {"as installed", [](const fs::path&) {}, ""},
        {"runtime folder everybody can write", [](const fs::path& r) { fs::permissions(r, fs::perms::all); },
         "folder <home>/Plugin/redist_redist is writable by group or others"},
        {"runtime folder sticky and everybody can write: anybody could add a library",
         [](const fs::path& r) { fs::permissions(r, fs::perms::all | fs::perms::sticky_bit); },
         "folder <home>/Plugin/redist_redist is writable by group or others"},
        {"runtime library group-writable",
         [](const fs::path& r) { AddMode(r / "libredisthelper.so", fs::perms::group_write); },
         "file <home>/Plugin/redist_redist/libredisthelper.so is writable by group or others"},
        {"runtime library without the name it is needed by",
         [](const fs::path& r) { Copy(Built("noentry.so"), r / "libredisthelper.so"); },
         "runtime library <home>/Plugin/redist_redist/libredisthelper.so does not carry the name "
         "libredisthelper.so"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::TempDir home;
        const fs::path homePath = fs::path(home.path()).parent_path();
        const fs::path plugin = homePath / "Plugin" / "redist.so";
        const fs::path runtime = homePath / "Plugin" / "redist_redist";
        Copy(Built("redist.so"), plugin);
        Copy(Built("redist_redist/libredisthelper.so"), runtime / "libredisthelper.so");
        row.spoil(runtime);
        const std::string expected = Expand(row.expected, {{"<home>", homePath.string()}});

        EXPECT_EQ(core::PluginTrustProblem(plugin.string()), expected);
        std::unique_ptr<core::TGenericDll> dll;
        std::string error;
        EXPECT_EQ(core::GenericDllLoad(plugin.string(), dll, &error), expected.empty()) << error;
        if (!expected.empty()) {
            EXPECT_EQ(error, expected);
            EXPECT_FALSE(IsLoaded((runtime / "libredisthelper.so").string())) << "nothing of it loaded";
            continue;
        }
        std::string params;
        EXPECT_EQ(core::GenericDllParamsW(DLL_CMD_VERSION, params, dll.get()), 0);
        EXPECT_EQ(params, "from redist_redist");
        EXPECT_TRUE(IsLoaded((runtime / "libredisthelper.so").string())) << "the runtime library checked";
        EXPECT_TRUE(core::GenericDllFree(dll));
        EXPECT_FALSE(IsLoaded(plugin.string()));
        EXPECT_FALSE(IsLoaded((runtime / "libredisthelper.so").string())) << "freed with its plug-in";
    }
}

// Another account that could swap the file between the check and the load (here the test itself,
// swapping a refused file in and out) never gets the swapped file loaded: the descriptor checked
// is the one loaded. Bounded: a fixed number of loads, the swapping thread stops after them.
TEST(PluginTrust, TheFileCheckedIsTheFileLoadedWhileItIsSwapped) {
    testsupport::TempDir folder;
    const fs::path base = fs::path(folder.path()).parent_path();
    const fs::path good = base / "good.so";
    const fs::path refused = base / "refused.so";
    const fs::path plugin = base / "plugin.so";
    const fs::path next = base / "next.so";
    Copy(Built("echo.so"), good);
    Copy(Built("failing.so"), refused);
    AddMode(refused, fs::perms::others_write);
    Copy(good, plugin);

    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
        while (!stop.load()) {
            for (const fs::path& from : {refused, good}) {
                ::link(from.c_str(), next.c_str());
                ::rename(next.c_str(), plugin.c_str());
            }
            ++swaps;
        }
    });
    int loadedGood = 0;
    int loadedOther = 0;
    for (int i = 0; i < 2000; ++i) {
        void* handle = core::OpenPluginLibrary(plugin.string(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) continue;
        (Answer(handle) == "echo:x" ? loadedGood : loadedOther) += 1;
        EXPECT_TRUE(core::ClosePluginLibrary(handle));
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(loadedOther, 0) << loadedGood << " good loads, " << swaps.load() << " swaps";
    EXPECT_GT(swaps.load(), 0);
    fs::remove(plugin);
    Copy(good, plugin);
    void* handle = core::OpenPluginLibrary(plugin.string(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Answer(handle), "echo:x");
    EXPECT_TRUE(core::ClosePluginLibrary(handle));
}

// A library that stays in the process keeps its descriptor open, so that a later plug-in loaded
// through a descriptor of the same number is not taken for it.
TEST(PluginTrust, ALibraryThatStaysIsNotTakenForTheNextOne) {
    testsupport::TempDir folder;
    const fs::path base = fs::path(folder.path()).parent_path();
    Copy(Built("echo.so"), base / "stays.so");
    Copy(Built("failing.so"), base / "next.so");
    void* stays = core::OpenPluginLibrary((base / "stays.so").string(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(stays, nullptr);
    EXPECT_TRUE(core::ClosePluginLibrary(stays));
    EXPECT_TRUE(IsLoaded((base / "stays.so").string()));
    void* next = core::OpenPluginLibrary((base / "next.so").string(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, stays);
    EXPECT_EQ(Answer(next), "Kunde inte ansluta");
    EXPECT_TRUE(core::ClosePluginLibrary(next));
}
