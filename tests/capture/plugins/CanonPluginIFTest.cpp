// Covers capture/plugins/CanonPrPluginIF and CanonEosPluginIF against the test camera plug-ins of
// tests/capture/plugins/testpr.c and testeos.c.
#include "capture/plugins/CanonEosPluginIF.h"
#include "capture/plugins/CanonPrPluginIF.h"
#include "capture/plugins/PluginFiles.h"
#include "tests/capture/plugins/PluginTestHome.h"
#include "tests/core/ui/UiTestSupport.h"

using plugintest::FileLines;
using plugintest::PluginTestHome;
using plugintest::ScopedEnv;

namespace {

// One installed PR plug-in together with the log it writes. PrLog reads the file anew on each
// call, so it shows what was logged up to that moment.
struct PrHome {
    explicit PrHome(const char* built = "testpr.so", const char* installAs = "Plugin/qxPlugin_canonpr.so") {
        home.Install(built, installAs);
    }
    std::vector<std::string> PrLog() const { return FileLines(home.file("pr.log")); }

    // Must stay above log, whose initialiser calls home.file: members are initialised in the order
    // of declaration.
    PluginTestHome home;
    ScopedEnv log{"ORVANTA_TESTPR_LOG", home.file("pr.log")};
};

}  // namespace

TEST(CanonBinding, PrConnectReplies) {
    struct Row {
        const char* name;
        std::string reply;
        int connect;
    };
    // A reply is an error only if it starts with the word "error" in any letter case, directly
    // followed by a colon. So "eRRor:" fails the connection, while "errors: 0" and an empty reply
    // count as connected.
    const Row rows[] = {
        {"error in capitals", "ERROR: no camera", -1},
        {"error in any case, nothing after the colon", "eRRor:", -1},
        {"a longer word is no error", "errors: 0", 0},
        {"no colon", "Camera ready", 0},
        {"empty", "", 0},
        {"255 bytes", std::string(255, 'r'), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new home for each row gives an empty log, so the first line read below belongs to this
        // row's connect.
        PrHome pr;
        ScopedEnv reply("ORVANTA_TESTPR_REPLY", row.reply);
        capture::CanonPrPluginIF binding;
        binding.InitCanonPrPlugin(pr.home.file("Plugin/"));
        const std::string ini = pr.home.file("Plugin/qxPlugin_canonpr.ini");
        EXPECT_EQ(binding.SettingsFile(), ini) << "the library's own name with .ini";

        EXPECT_EQ(binding.ConnectCanonPrCamera(), row.connect);
        EXPECT_EQ(binding.Connected(), row.connect == 0);
        ASSERT_FALSE(pr.PrLog().empty());
        // The plug-in logs the length and the text it received, which shows that the size passed
        // along matches the settings path.
        EXPECT_EQ(pr.PrLog()[0], "ConnectInit " + std::to_string(ini.size()) + " [" + ini + "] no sdk");
        EXPECT_TRUE(binding.FreeCanonPrPluginDll());
        // A release disconnects only after a successful connect. After a failed one the last log
        // line is still the first, so nothing more was called.
        EXPECT_EQ(pr.PrLog().back(), row.connect == 0 ? "DisConnect" : pr.PrLog()[0]);
    }
}

TEST(CanonBinding, PrSettingsAfterAnErrorConnectAgain) {
    PrHome pr;
    capture::CanonPrPluginIF binding;
    binding.InitCanonPrPlugin(pr.home.file("Plugin"));
    // Starts non-empty so that the checks below prove that a failed connect clears it.
    std::string reply = "old";
    {
        // Lives only to the end of this block, so the first two presses fail to connect and the
        // later ones do not get this reply.
        ScopedEnv error("ORVANTA_TESTPR_REPLY", std::string("Error: lens cap"));
        binding.ShowCanonPrSettings(reply);
        EXPECT_EQ(reply, "");
        binding.ShowCanonPrSettings(reply);
        EXPECT_EQ(reply, "");
    }
    binding.ShowCanonPrSettings(reply);
    EXPECT_EQ(reply, "Exposure=2");
    binding.ShowCanonPrSettings(reply);
    EXPECT_EQ(reply, "Exposure=2");
    const auto log = pr.PrLog();
    // Five lines from four presses: one connect for each of the two failures, connect plus
    // settings for the third, settings alone for the fourth. The assertion also guards the
    // indexing below.
    ASSERT_EQ(log.size(), 5u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    for (int i : {0, 1, 2}) EXPECT_EQ(log[i].rfind("ConnectInit ", 0), 0u) << "every press connects while it fails";
    EXPECT_EQ(log[3], "GetImageExSettings");
    EXPECT_EQ(log[4], "GetImageExSettings") << "connected once, then only the settings window";
}

TEST(CanonBinding, PrEdges) {
    // A settings path over 255 bytes is not passed on.
    PrHome pr("testpr.so", (std::string(200, 'd') + "/" + std::string(60, 'e') + "/qxPlugin_CanonPR.so").c_str());
    pr.home.StartLog();
    capture::CanonPrPluginIF longPath;
    // The two folder names and the slash between them already take 261 bytes, so the limit is
    // passed wherever the temporary home lies.
    longPath.InitCanonPrPlugin(pr.home.file(std::string(200, 'd') + "/" + std::string(60, 'e')));
    EXPECT_GT(longPath.SettingsFile().size(), 255u);
    EXPECT_EQ(longPath.ConnectCanonPrCamera(), -1);
    // The binding refuses the path itself: the plug-in's connect would have left a line here.
    EXPECT_TRUE(pr.PrLog().empty());
    EXPECT_EQ(pr.home.LogMessages(),
              std::vector<std::string>{"CanonPR: settings path longer than 255 bytes: " + longPath.SettingsFile()});

    // Present but never used: the release finds nothing.
    capture::CanonPrPluginIF unused;
    // The library installed above went into the long folder, so this one holds none and the load
    // attempts below must fail.
    unused.InitCanonPrPlugin(pr.home.file("Plugin/"));
    EXPECT_EQ(unused.SettingsFile(), "");
    EXPECT_FALSE(unused.FreeCanonPrPluginDll());
    EXPECT_EQ(unused.LoadCanonPrPluginDll(), capture::kPluginNotLoaded) << "no library in that folder";
    EXPECT_EQ(unused.ConnectCanonPrCamera(), capture::kPluginNotLoaded);
}

TEST(CanonBinding, PrRuntimeLoadsOnlyThroughThePreload) {
    PrHome pr("testpr_redist.so", "Plugin/qxPlugin_CanonPR.so");
    // Kept for the comparison at the end: loading and releasing must leave PATH as it was.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // A known value, so that the last line can tell whether the binding changed the variable.
    ScopedEnv libraryPath("LD_LIBRARY_PATH", std::string("/nowhere"));
    capture::CanonPrPluginIF binding;
    binding.InitCanonPrPlugin(pr.home.file("Plugin/"));
    EXPECT_EQ(binding.LoadCanonPrPluginDll(), capture::kPluginNotLoaded) << "no RUNPATH: its library is not found";

    // The runtime folder's name in another letter case, its libraries listed so that the first
    // needs the second: a second pass loads it.
    pr.home.Install("CanonPrSDK_redist/libprsdk_a.so", "Plugin/canonprsdk_REDIST/libprsdk_a.so");
    pr.home.Install("CanonPrSDK_redist/libprsdk_b.so", "Plugin/canonprsdk_REDIST/libprsdk_b.so");
    // The same binding that failed before now succeeds, so a failed load must not be remembered. A
    // further load reports the existing instance instead of loading again.
    EXPECT_EQ(binding.LoadCanonPrPluginDll(), capture::kPluginLoaded);
    EXPECT_EQ(binding.LoadCanonPrPluginDll(), capture::kPluginInstanceExists);
    EXPECT_EQ(binding.ConnectCanonPrCamera(), 0);
    ASSERT_EQ(pr.PrLog().size(), 1u);
    // This text comes from the runtime library; the plain build logs "no sdk" in the same place.
    EXPECT_NE(pr.PrLog()[0].find("sdk 1.0"), std::string::npos) << pr.PrLog()[0];
    EXPECT_TRUE(binding.FreeCanonPrPluginDll());
    EXPECT_EQ(std::string(std::getenv("PATH") ? std::getenv("PATH") : ""), path);
    EXPECT_STREQ(std::getenv("LD_LIBRARY_PATH"), "/nowhere");
}

TEST(CanonBinding, EosReleaseSendsNineTwiceAndLogsOnlyWithLogTxt) {
    // What the plug-in receives must be the same in both runs; only the binding's own log lines
    // depend on log.txt.
    for (bool withLog : {true, false}) {
        SCOPED_TRACE(withLog ? "log.txt present" : "no log.txt");
        PluginTestHome home;
        home.Install("testeos.so", "Plugin/qxPlugin_CanonEOS.so");
        ScopedEnv log("ORVANTA_TESTEOS_LOG", home.file("eos.log"));
        if (withLog) home.StartLog();
        capture::CanonEosPluginIF binding;
        ASSERT_TRUE(binding.InitCanonEosPlugin(home.file("Plugin/")));
        ASSERT_TRUE(binding.LoadCanonEosPluginDll());

        EXPECT_TRUE(binding.FreeCanonEosPluginDll());
        EXPECT_FALSE(binding.Loaded());
        EXPECT_EQ(FileLines(home.file("eos.log")), (std::vector<std::string>{"9", "9"}));
        if (!withLog) {
            // The release must not create the log file on its own.
            EXPECT_FALSE(testsupport::PathExists(home.file("log.txt")));
            continue;
        }
        std::vector<std::string> own;
        for (const std::string& line : home.LogMessages())
            if (line.rfind("FreeCanonEosPluginDll ", 0) == 0) own.push_back(line.substr(22));
        // The full sequence in order, without a 6; the comparison fails on a missing, extra or
        // swapped step.
        EXPECT_EQ(own, (std::vector<std::string>{"1", "2", "3", "4", "5", "7", "8", "9"}));
    }
}

TEST(CanonBinding, EosUnusedReleaseWritesTwoLines) {
    PluginTestHome home;
    home.Install("testeos.so", "Plugin/qxPlugin_CanonEOS.so");
    home.StartLog();
    capture::CanonEosPluginIF binding;
    ASSERT_TRUE(binding.InitCanonEosPlugin(home.file("Plugin/")));
    // The library is found but not loaded, so the release stops after its second step and still
    // returns true. The PR binding returns false when it has nothing to release.
    EXPECT_TRUE(binding.FreeCanonEosPluginDll());
    EXPECT_EQ(home.LogMessages(), (std::vector<std::string>{"FreeCanonEosPluginDll 1", "FreeCanonEosPluginDll 2"}));
}

TEST(CanonBinding, EosSettingsResults) {
    struct Row {
        const char* name;
        const char* built;
        const char* result;
        bool quiet;
        bool ok;
        std::string box;  // "" when none is shown
    };
    // Only result 0 counts as success. -1 shows the plug-in's own text, and another value such as
    // 5 is named in a general message. Quiet suppresses the box but not the false return, and
    // without the entry point no code follows the colon.
    const Row rows[] = {
        {"success", "testeos.so", "0", false, true, ""},
        {"failure with the plug-in's text", "testeos.so", "-1", false, false, "Kameran svarar inte"},
        {"other results", "testeos.so", "5", false, false, "Settings - Unknown Error: kod 5"},
        {"quiet", "testeos.so", "5", true, false, ""},
        {"no Dll_ParamsW", "testpad.so", "0", false, false, "Settings - Unknown Error: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PluginTestHome home;
        home.Install(row.built, "Plugin/qxPlugin_CanonEOS.so");
        ScopedEnv result("ORVANTA_TESTEOS_RESULT", std::string(row.result));
        ScopedEnv log("ORVANTA_TESTEOS_LOG", home.file("eos.log"));
        // Collects the message boxes of this row, so that both the text and the absence of a box
        // can be checked.
        uitest::Responder boxes(core::IDOK);
        capture::CanonEosPluginIF binding;
        ASSERT_TRUE(binding.InitCanonEosPlugin(home.file("Plugin/")));
        EXPECT_EQ(binding.ShowCanonEosSettings(row.quiet), row.ok);
        if (std::string(row.built) == "testeos.so") {
            EXPECT_EQ(FileLines(home.file("eos.log")), std::vector<std::string>{"2"});
        }
        if (row.box.empty()) {
            EXPECT_TRUE(boxes.requests.empty());
        } else {
            // Stops the test before the indexing below if no box was shown.
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].text, row.box);
        }
    }
    // A library that is not there: false, silently.
    PluginTestHome empty;
    uitest::Responder boxes(core::IDOK);
    capture::CanonEosPluginIF missing;
    EXPECT_FALSE(missing.InitCanonEosPlugin(empty.file("Plugin/")));
    EXPECT_FALSE(missing.ShowCanonEosSettings(false));
    EXPECT_TRUE(boxes.requests.empty());
}
