// Covers capture/plugins/CapturePlugins and its place in capture/DefaultCaptureServices: locating
// the plug-ins at start-up and releasing them at shut-down with recording service hooks, and the
// signature pad's capture route.
#include <QImage>

#include "capture/DefaultCaptureServices.h"
#include "capture/plugins/CapturePlugins.h"
#include "core/LogFile.h"
#include "tests/capture/plugins/PluginTestHome.h"
#include "tests/core/LoadedLibrary.h"

using plugintest::FileLines;
using plugintest::PluginTestHome;
using plugintest::ScopedEnv;

namespace {

// Hooks that write each call to "log.txt", so that their order among the bindings' lines shows.
capture::PluginServiceHooks RecordingHooks(bool ciscoLoaded, bool adamFound) {
    capture::PluginServiceHooks hooks;
    hooks.loadCiscoSettings = [] {
        core::LogMessage("hook LoadCiscoSettings");
        return true;
    };
    hooks.ciscoSettingsLoaded = [ciscoLoaded] {
        core::LogMessage("hook CiscoSettingsLoaded");
        return ciscoLoaded;
    };
    hooks.closeCiscoConnection = [] { core::LogMessage("hook CloseCiscoConnection"); };
    hooks.initAdamPlugin = [adamFound](const std::string& folder) {
        core::LogMessage("hook InitAdamPlugin [" + folder + "]");
        return adamFound;
    };
    hooks.freeAdamPluginDll = [] {
        core::LogMessage("hook FreeAdamPluginDll");
        return true;
    };
    return hooks;
}

// Keeps the hook lines and the one line the EOS binding logs when it is freed, in log order. Other
// log lines are dropped, so a binding may log more without upsetting the order checks.
std::vector<std::string> HookLines(const std::vector<std::string>& log) {
    std::vector<std::string> hooks;
    for (const std::string& line : log)
        if (line.rfind("hook ", 0) == 0 || line == "FreeCanonEosPluginDll 9") hooks.push_back(line);
    return hooks;
}

}  // namespace

TEST(PluginLoading, NoPluginsStillStartsTheServices) {
    // A missing folder and an empty one must behave alike; just the second run creates "Plugin".
    for (bool folderExists : {false, true}) {
        SCOPED_TRACE(folderExists ? "empty Plugin folder" : "no Plugin folder");
        PluginTestHome home;
        if (folderExists) std::filesystem::create_directory(home.file("Plugin"));
        home.StartLog();
        capture::CapturePlugins plugins;
        // Set before LoadPlugins, which already calls two of the hooks; set later, their lines
        // would be missing from the log.
        plugins.SetServiceHooks(RecordingHooks(false, false));
        plugins.LoadPlugins();
        EXPECT_FALSE(plugins.CanonCdAvailable() || plugins.CanonPrAvailable() || plugins.CanonEosAvailable() ||
                     plugins.PadAvailable());
        EXPECT_FALSE(plugins.Pad().Initialised()) << "no binding prepared";
        EXPECT_EQ(HookLines(home.LogMessages()),
                  (std::vector<std::string>{"hook LoadCiscoSettings", "hook InitAdamPlugin []"}));
        plugins.FreePlugins();
        // LogMessages reads the whole file again, so the two start-up lines are expected once
        // more. FreePlugins adds just the question whether the Cisco settings were loaded: the
        // answer false rules out closing the connection, and InitAdamPlugin's false rules out
        // freeing that DLL.
        EXPECT_EQ(
            HookLines(home.LogMessages()),
            (std::vector<std::string>{"hook LoadCiscoSettings", "hook InitAdamPlugin []", "hook CiscoSettingsLoaded"}));
    }
    // With no hooks set, both calls have to skip them. There is nothing to compare here: calling
    // an empty std::function would throw, and that fails the test.
    capture::CapturePlugins withoutHooks;
    withoutHooks.LoadPlugins();
    withoutHooks.FreePlugins();
}

// File names on this system are case-sensitive, so the lookup has to compare the folder and the
// plug-in names without regard to case and then go on with the spelling found on disk.
TEST(PluginLoading, NamesInAnyLetterCase) {
    PluginTestHome home;
    home.Install("testpr.so", "plugin/QXPLUGIN_CANONPR.so");
    home.Install("testeos.so", "plugin/qxplugin_canoneos.SO");
    home.Install("testpad.so", "plugin/QxPlugin_EPad.so");
    // The EOS test module stands in for the CD plug-in. That is enough because this test asks only
    // whether the file is found and makes no call through the CD binding.
    home.Install("testeos.so", "plugin/qxplugin_canon.so");
    capture::CapturePlugins plugins;
    plugins.LoadPlugins();
    EXPECT_TRUE(plugins.CanonCdAvailable() && plugins.CanonPrAvailable() && plugins.CanonEosAvailable() &&
                plugins.PadAvailable());
    // The settings file takes its folder and base name from the library as found, so
    // "QXPLUGIN_CANONPR.so" gives "QXPLUGIN_CANONPR.ini" in the lower-case "plugin" folder.
    EXPECT_EQ(plugins.CanonPr().SettingsFile(), home.file("plugin/QXPLUGIN_CANONPR.ini"));
    EXPECT_EQ(plugins.Pad().PluginFolder(), home.file("plugin/"));
    ScopedEnv prLog("ORVANTA_TESTPR_LOG", home.file("pr.log"));
    EXPECT_EQ(plugins.CanonPr().ConnectCanonPrCamera(), 0) << "the PR binding loads the same file";
    EXPECT_TRUE(plugins.CanonEos().LoadCanonEosPluginDll());
    EXPECT_EQ(plugins.Pad().LoadePadPluginDll(true), capture::kPluginLoaded);
}

// Each row loads all three libraries by using them, then checks that FreePlugins unloads them and
// calls just those service hooks for which there is something to release.
TEST(PluginLoading, FreePluginsReleasesInOrder) {
    struct Row {
        const char* name;
        bool ciscoLoaded;
        bool adamFound;
        // The hook lines expected after "hook CiscoSettingsLoaded", the last line common to all
        // rows.
        std::vector<std::string> afterEos;
    };
    const Row rows[] = {
        {"both services to release", true, true, {"hook CloseCiscoConnection", "hook FreeAdamPluginDll"}},
        {"controller settings never read", false, true, {"hook FreeAdamPluginDll"}},
        {"no I/O plug-in", true, false, {"hook CloseCiscoConnection"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PluginTestHome home;
        const std::string pr = home.Install("testpr.so", "Plugin/qxPlugin_CanonPR.so");
        const std::string eos = home.Install("testeos.so", "Plugin/qxPlugin_CanonEOS.so");
        const std::string pad = home.Install("testpad.so", "Plugin/qxPlugin_ePad.so");
        ScopedEnv prLog("ORVANTA_TESTPR_LOG", home.file("pr.log"));
        // Copied into a string because later changes to the environment may invalidate the pointer
        // getenv returned. The copy shows below that loading the plug-ins leaves PATH as it was.
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        // A known value, so that a search path changed for loading and not put back would show up
        // below.
        ScopedEnv libraryPath("LD_LIBRARY_PATH", std::string("/before"));
        home.StartLog();
        capture::CapturePlugins plugins;
        plugins.SetServiceHooks(RecordingHooks(row.ciscoLoaded, row.adamFound));
        plugins.LoadPlugins();
        EXPECT_FALSE(testsupport::IsLoaded(pr) || testsupport::IsLoaded(eos) || testsupport::IsLoaded(pad))
            << "nothing loads before its first use";
        // The next calls are the first use of each binding, and each one loads its library. The PR
        // camera is also left connected, which gives FreePlugins a connection to end.
        EXPECT_EQ(plugins.CanonPr().ConnectCanonPrCamera(), 0);
        EXPECT_TRUE(plugins.CanonEos().ShowCanonEosSettings(true));
        std::string version;
        plugins.Pad().GetePadVersion(false, version);
        EXPECT_TRUE(testsupport::IsLoaded(pr) && testsupport::IsLoaded(eos) && testsupport::IsLoaded(pad));
        EXPECT_EQ(std::string(std::getenv("PATH") ? std::getenv("PATH") : ""), path);
        EXPECT_STREQ(std::getenv("LD_LIBRARY_PATH"), "/before");

        plugins.FreePlugins();
        EXPECT_FALSE(testsupport::IsLoaded(pr) || testsupport::IsLoaded(eos) || testsupport::IsLoaded(pad));
        // The connection opened above must be ended while the PR library is still loaded, so
        // "DisConnect" is the last thing it logs.
        EXPECT_EQ(FileLines(home.file("pr.log")).back(), "DisConnect");
        // The first four lines are the same for each row, with the EOS release ahead of the Cisco
        // question. For "controller settings never read" the row adds only "hook
        // FreeAdamPluginDll", which makes five lines and no CloseCiscoConnection.
        std::vector<std::string> expected{"hook LoadCiscoSettings", "hook InitAdamPlugin []", "FreeCanonEosPluginDll 9",
                                          "hook CiscoSettingsLoaded"};
        expected.insert(expected.end(), row.afterEos.begin(), row.afterEos.end());
        EXPECT_EQ(HookLines(home.LogMessages()), expected);
    }
}

TEST(PadBinding, Route51CutsTheSignature) {
    // The second location is the program home itself. There the pad does not count as available,
    // yet the capture still has to find and use it.
    for (const char* installAs : {"Plugin/qxPlugin_ePad.so", "qxPlugin_ePad.so"}) {
        SCOPED_TRACE(installAs);
        PluginTestHome home;
        home.Install("testpad.so", installAs);
        testsupport::WriteFileBytes(home.file("signature.jpg"),
                                    plugintest::PictureBytes({400, 300}, "JPG").toStdString());
        // The test pad reads this variable at each call, so it has to stay set until the capture
        // is done.
        ScopedEnv pad("ORVANTA_TESTPAD", "serve:" + home.file("signature.jpg"));
        capture::DefaultCaptureServices service;
        service.LoadPlugins();
        EXPECT_EQ(service.Plugins().PadAvailable(), std::string(installAs).rfind("Plugin/", 0) == 0);

        QImage bitmap;
        // ASSERT rather than EXPECT, since the size check below means nothing without a picture.
        ASSERT_TRUE(service.GetImageByMethod(51, "Method=51\t", &bitmap, 2))
            << "a stored pad method reaches the pad whatever the flag says";
        // The pad served 400 x 300; this route keeps the full width and returns 100 of the 300
        // rows.
        EXPECT_EQ(bitmap.size(), QSize(400, 100));
        EXPECT_FALSE(testsupport::PathExists(home.file("im.jpg")));
        service.FreePlugins();
    }
}
