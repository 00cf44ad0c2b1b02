/*
 * Checks the built pad module as a shared library: which symbols it exports, how its entries
 * answer after the program's binding has loaded it, that unloading drops its state, and that
 * entries which open windows refuse to run on another thread. The exports are read with readelf,
 * the rest through function pointers taken from the loaded module. A handle from dlopen counts as
 * a reference, so the helper objects that hold one live in inner blocks and are gone before the
 * module is to be unloaded.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "capture/plugins/PadPluginIF.h"
#include "core/GenericDll.h"
#include "core/pad_plugin_abi.h"
#include "tests/capture/plugins/PluginTestHome.h"

namespace {

namespace fs = std::filesystem;

// Serves two checks: the export table must equal this list, and each name must resolve in the
// loaded module.
const char* const kRequired[] = {"dll_ePad_GetSignature", "dll_ePad_CreateSignatureAsJpegData", "dll_ePad_GetJpegData",
                                 "dll_ePad_FreeJpegData", "dll_ePad_Settings"};
// Names that must not resolve in this module.
const char* const kOptional[] = {"dll_ePad_GetSignatureStream", "dll_ePad_GetImageData", "dll_ePad_FreeImageData",
                                 "dll_ePad_VersionInfo", "Dll_ParamsW"};

std::string SettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
           "/Travenor/ePadPlugin.conf";
}

// The defined global and weak dynamic symbols of Library, by readelf.
std::set<std::string> DefinedDynamicSymbols(const std::string& library) {
    QProcess readelf;
    // The wide format keeps each symbol on one line with its name uncut, which the split into
    // columns below relies on.
    readelf.start(QStringLiteral("readelf"),
                  {QStringLiteral("--dyn-syms"), QStringLiteral("--wide"), QString::fromStdString(library)});
    EXPECT_TRUE(readelf.waitForFinished(30000));
    EXPECT_EQ(readelf.exitCode(), 0) << readelf.readAllStandardError().toStdString();
    std::set<std::string> names;
    for (const QString& line : QString::fromUtf8(readelf.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Num: Value Size Type Bind Vis Ndx Name
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Symbol rows begin with a number and a colon. The unnamed entry 0 has only seven fields
        // and falls out here; the heading "Num:" passes but is dropped by the next test, as its
        // fifth field is "Bind".
        if (fields.size() < 8 || !fields[0].endsWith(QLatin1Char(':'))) continue;
        if (fields[4] != QLatin1String("GLOBAL") && fields[4] != QLatin1String("WEAK")) continue;
        // Undefined symbols are those the module imports, not its own.
        if (fields[6] == QLatin1String("UND")) continue;
        // Cuts a version suffix, so "name@@V1" counts as "name".
        names.insert(fields[7].section(QLatin1Char('@'), 0, 0).toStdString());
    }
    return names;
}

TEST(PadAbiExports, ExactlyTheFivePadEntries) {
    // Comparing whole sets fails on an extra export as well as on a missing one.
    EXPECT_EQ(DefinedDynamicSymbols(ORVANTA_PAD_MODULE),
              std::set<std::string>(std::begin(kRequired), std::end(kRequired)));
}

// The entries as the program binds them, from the library the binding loaded.
struct BoundEntries {
    // Never loads the module itself: handle is null unless it is already in the process. On
    // success it adds a reference, which the destructor gives back.
    explicit BoundEntries(const std::string& path)
        : handle(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        // The entry pointers stay null in this case, so a test must check handle before it calls
        // one.
        if (!handle) return;
        settings = reinterpret_cast<dll_ePad_Settings_Func>(::dlsym(handle, "dll_ePad_Settings"));
        getJpegData = reinterpret_cast<dll_ePad_GetJpegData_Func>(::dlsym(handle, "dll_ePad_GetJpegData"));
        freeJpegData = reinterpret_cast<dll_ePad_FreeJpegData_Func>(::dlsym(handle, "dll_ePad_FreeJpegData"));
        create = reinterpret_cast<dll_ePad_CreateSignatureAsJpegData_Func>(
            ::dlsym(handle, "dll_ePad_CreateSignatureAsJpegData"));
    }
    ~BoundEntries() {
        if (handle) ::dlclose(handle);
    }
    // A copy would close the same handle twice.
    BoundEntries(const BoundEntries&) = delete;
    BoundEntries& operator=(const BoundEntries&) = delete;

    // Passes the text in by address and returns what the variable holds after the call, since the
    // entry may replace it. The entry's own answer goes to result when one is given.
    std::string Settings(int mode, const std::string& text, orv_bool* result = nullptr) const {
        char16_t* variable = core::NewWideText(text);
        const orv_bool answer = settings(mode, &variable);
        if (result) *result = answer;
        return core::TakeWideText(variable);
    }

    void* handle;
    dll_ePad_Settings_Func settings = nullptr;
    dll_ePad_GetJpegData_Func getJpegData = nullptr;
    dll_ePad_FreeJpegData_Func freeJpegData = nullptr;
    dll_ePad_CreateSignatureAsJpegData_Func create = nullptr;
};

bool IsLoaded(const std::string& path) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // The probe's own reference must be dropped at once, or asking would keep the module loaded.
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}

class PadPluginLoad : public ::testing::Test {
protected:
    // Removes the whole settings folder, so a test starts without stored settings and leaves none
    // behind.
    void SetUp() override { fs::remove_all(fs::path(SettingsFile()).parent_path()); }
    void TearDown() override { fs::remove_all(fs::path(SettingsFile()).parent_path()); }
    plugintest::PluginTestHome home;
    std::string module = home.Install("qxPlugin_ePad.so", "Plugin/qxPlugin_ePad.so");
};

TEST_F(PadPluginLoad, TheBindingLoadsItAndUnloadingClearsItsState) {
    capture::PadPluginIF binding;
    binding.InitePadPlugin(home.file("Plugin/"));
    ASSERT_EQ(binding.LoadePadPluginDll(true), 0) << "loaded, runtime in place";
    {
        // This block ends before the binding frees the module; with the handle still open the
        // unload check after it would fail.
        BoundEntries pad(module);
        ASSERT_NE(pad.handle, nullptr);
        for (const char* name : kRequired) EXPECT_NE(::dlsym(pad.handle, name), nullptr) << name;
        for (const char* name : kOptional) EXPECT_EQ(::dlsym(pad.handle, name), nullptr) << name;

        orv_bool result = ORV_TRUE;
        // Mode 2 hands the settings over and mode 1 reads them back. Both answer ORV_FALSE even
        // though the text comes through, and result starts as ORV_TRUE to show that it was
        // written.
        EXPECT_EQ(pad.Settings(2, "Size=Large\tPenSize=Bold\t", &result), "Size=Large\tPenSize=Bold\t");
        EXPECT_EQ(result, ORV_FALSE);
        EXPECT_EQ(pad.Settings(1, "", &result), "Size=Large\tPenSize=Bold\t");
        EXPECT_EQ(result, ORV_FALSE);
        // Mode 2 changes only the loaded module's state, not the settings file.
        EXPECT_FALSE(fs::exists(SettingsFile()));

        uint8_t buffer[ORV_PAD_CHUNK];
        // Nothing has been signed, so there are no bytes to fetch, and freeing twice in a row
        // gives 0 both times.
        EXPECT_EQ(pad.getJpegData(buffer, ORV_PAD_CHUNK), 0);
        EXPECT_EQ(pad.freeJpegData(), 0);
        EXPECT_EQ(pad.freeJpegData(), 0);
    }
    EXPECT_TRUE(binding.FreeePadPluginDll());
    EXPECT_FALSE(IsLoaded(module));

    fs::create_directories(fs::path(SettingsFile()).parent_path());
    // Written while the module is unloaded, so the next load has to pick it up. The stored text
    // separates with a semicolon, the entry with a tab: "Size=Small;" is read as "Size=Small\t". A
    // "Size=Large" here would mean that the old state had survived.
    testsupport::WriteFileBytes(SettingsFile(), "[General]\nSettings=\"Size=Small;\"\n");
    ASSERT_EQ(binding.LoadePadPluginDll(true), 0);
    {
        BoundEntries pad(module);
        ASSERT_NE(pad.handle, nullptr);
        EXPECT_EQ(pad.Settings(1, ""), "Size=Small\t")
            << "the reloaded library reads the store again: " << SettingsFile();
    }
    EXPECT_TRUE(binding.FreeePadPluginDll());
}

TEST_F(PadPluginLoad, WindowEntriesRefuseOtherThreads) {
    // The module's own copy of the program home is ORVANTA_HOME, the test program's home.
    const std::string log = testsupport::TestProgramHome() + "log.txt";
    // Emptied first, so the messages looked for below can only come from this run.
    testsupport::WriteFileBytes(log, "");
    // No binding is used in this test, so the module is loaded here; BoundEntries only finds a
    // module that is already in the process.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    {
        BoundEntries bound(module);
        // Both start with values the test doesn't expect, so the checks show that the worker
        // really set them.
        int32_t size = -1;
        orv_bool dialog = ORV_TRUE;
        std::thread worker([&] {
            size = bound.create();
            char16_t* settings = nullptr;
            dialog = bound.settings(0, &settings);
            // The variable went in as null; free accepts that if the refused call left it so.
            std::free(settings);
        });
        // The results are read only after the join, which makes the worker's writes visible here.
        worker.join();
        EXPECT_EQ(size, 0);
        EXPECT_EQ(dialog, ORV_FALSE);
    }
    ::dlclose(handle);
    // Read before the file is removed, and kept for the failure messages below.
    const std::string lines = testsupport::ReadFileBytes(log);
    fs::remove(log);
    EXPECT_NE(lines.find("ePad: CreateSignatureAsJpegData needs the program's UI thread"), std::string::npos) << lines;
    EXPECT_NE(lines.find("ePad: Settings needs the program's UI thread"), std::string::npos) << lines;
}

}  // namespace
