// Covers registration/window/RefusedPlugins.cpp: a plug-in installed where others could swap it is
// told to the administrator at start-up, not only written to the opt-in log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "capture/DefaultCaptureServices.h"
#include "core/ProgramHome.h"
#include "core/ui/GenEditString.h"
#include "core/ui/MessageBoxes.h"
#include "registration/window/MainWindow.h"
#include "registration/window/RefusedPlugins.h"
#include "services/ProgramServices.h"
#include "tests/core/LoadedLibrary.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A program home with the test I/O plug-in (and its runtime) and a pad plug-in file in "Plugin/";
// the boxes shown are recorded.
class RefusedPluginsAtStart : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHome = core::ProgramFolder();
        core::SetProgramFolder(home.path());
        // Only the boxes about plug-ins (the home has no theme, which is told too).
        m_previous = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            if (box.text.rfind("Dessa plugin", 0) == 0) boxes.push_back(box.text);
            return core::IDOK;
        });
        ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(), ""));
        ASSERT_TRUE(testsupport::WriteFileBytes(home.file("log.txt"), ""));
        fs::create_directories(Plugins() + "adam_redist");
        fs::copy_file(ORVANTA_FAKEADAM_DIR "/qxADAM.so", Plugins() + "qxADAM.so");
        fs::copy_file(ORVANTA_FAKEADAM_DIR "/adam_redist/ADAMTCP.so", Plugins() + "adam_redist/ADAMTCP.so");
        fs::copy_file(ORVANTA_FAKEADAM_DIR "/qxADAM.so", Plugins() + "qxPlugin_ePad.so");
    }
    void TearDown() override {
        core::SetMessageBoxResponder(m_previous);
        core::SetProgramFolder(m_savedHome);
    }
    std::string Plugins() const { return home.path() + "Plugin/"; }
    // Starts and closes the main window with Arguments ("Logoff": kiosk mode); Started runs
    // while it is up.
    void StartAndClose(const QStringList& arguments, const std::function<void()>& started = {}) {
        registration::TForm1::Services services;
        services.capture = std::make_unique<capture::DefaultCaptureServices>();
        services.connected = std::make_unique<services::ProgramServices>();
        registration::TForm1 window(arguments, std::move(services));
        // A kiosk start without a password asks the operator for one first: declined here.
        window.Dialogs().editNewPassword = [](std::string_view, std::string_view, const core::NewPasswordOptions&) {
            return core::NewPasswordAnswer{};
        };
        window.FormCreate();
        if (started) started();
        window.ShowInMode();
        window.close();
    }

    testsupport::TempDir home;
    std::vector<std::string> boxes;

private:
    std::string m_savedHome;
    core::MessageBoxResponder m_previous;
};

}  // namespace

TEST_F(RefusedPluginsAtStart, InstalledAsTheReadmeSaysTheyLoadAndNothingIsShown) {
    StartAndClose({}, [this] {
        EXPECT_TRUE(testsupport::IsLoaded(Plugins() + "qxADAM.so")) << "the I/O plug-in loads at start";
        EXPECT_TRUE(testsupport::IsLoaded(Plugins() + "adam_redist/ADAMTCP.so")) << "with its runtime library";
    });
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(testsupport::ReadFileBytes(home.file("log.txt")).find("not loaded"), std::string::npos);
}

TEST_F(RefusedPluginsAtStart, TheAdministratorIsToldWhichFileAndWhy) {
    fs::permissions(home.path() + "Plugin", fs::perms::group_write, fs::perm_options::add);
    fs::permissions(Plugins() + "qxPlugin_ePad.so", fs::perms::others_write, fs::perm_options::add);
    const std::string folder = home.path() + "Plugin";
    const std::string adam = Plugins() + "qxADAM.so";
    const std::string pad = Plugins() + "qxPlugin_ePad.so";

    // A kiosk start shows the visitor nothing; the log names the file and the reason.
    StartAndClose({QStringLiteral("Logoff")});
    EXPECT_EQ(boxes, std::vector<std::string>{});
    const std::string log = testsupport::ReadFileBytes(home.file("log.txt"));
    EXPECT_NE(log.find("Plug-in " + pad + " not loaded: folder " + folder + " is writable by group or others"),
              std::string::npos)
        << log;
    EXPECT_FALSE(testsupport::IsLoaded(adam));

    StartAndClose({});
    ASSERT_EQ(boxes.size(), 1u);
    const std::string reason = "mappen " + folder + " kan skrivas av gruppen eller andra";
    EXPECT_EQ(boxes[0],
              "Dessa plugin l\xE4ses inte in:\r\n\r\n" + pad + "\r\n    " + reason + "\r\n\r\n" + adam + "\r\n    " +
                  reason +
                  "\r\n\r\nEtt plugin l\xE4ses bara in n\xE4r ingen annan \xE4n root och programmets anv\xE4ndare kan "
                  "byta ut det eller n\xE5gon mapp p\xE5 v\xE4gen dit.");

    // The folder mended, the file itself is still refused.
    fs::permissions(home.path() + "Plugin", fs::perms::group_write, fs::perm_options::remove);
    EXPECT_EQ(registration::PluginRefusalTextSv(registration::RefusedPlugins().at(0).refusal),
              "filen " + pad + " kan skrivas av gruppen eller andra");
    EXPECT_EQ(registration::RefusedPlugins().size(), 1u);
}
