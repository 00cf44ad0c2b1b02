// Covers the plug-in service hooks of registration/window/MainWindow: the capture service's
// plug-in loading reaches the connected service at start-up and at close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/DefaultCaptureServices.h"
#include "core/ProgramHome.h"
#include "core/ui/MessageBoxes.h"
#include "registration/window/MainWindow.h"
#include "services/ConnectedServices.h"
#include "tests/support/TestSupport.h"

namespace {

// Records the plug-in calls; its controller settings are read and its I/O plug-in is found.
class RecordingConnected : public services::ConnectedServicesStandIn {
public:
    // Keeps a reference, not a copy, so the vector must outlive this object; the test declares it
    // outside the scope that holds the window.
    explicit RecordingConnected(std::vector<std::string>& calls) : m_calls(calls) {}
    bool LoadCiscoSettings() override {
        m_calls.push_back("LoadCiscoSettings");
        return true;
    }
    // Not recorded, so the expected lists do not depend on how often the window asks.
    bool CiscoSettingsLoaded() const override { return true; }
    void CloseCiscoConnection() override { m_calls.push_back("CloseCiscoConnection"); }
    bool InitAdamPlugin(const std::string& folder) override {
        // The brackets make an empty folder visible in the record: "" gives "InitAdamPlugin []".
        m_calls.push_back("InitAdamPlugin [" + folder + "]");
        return true;
    }
    bool FreeAdamPluginDll() override {
        m_calls.push_back("FreeAdamPluginDll");
        return true;
    }

private:
    std::vector<std::string>& m_calls;
};

}  // namespace

TEST(PluginHooks, StartUpAndCloseReachTheConnectedService) {
    testsupport::TempDir home;
    const std::string savedHome = core::ProgramFolder();
    core::SetProgramFolder(home.path());
    // Every box is answered with OK at once, so none can hold up the test.
    const core::MessageBoxResponder previous =
        core::SetMessageBoxResponder([](const core::MessageBoxRequest&) { return core::IDOK; });
    ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(), ""));

    std::vector<std::string> calls;
    {
        // The inner scope destroys the window, and the service that writes to the call list,
        // before the responder and the program folder are put back.
        registration::TForm1::Services services;
        services.capture = std::make_unique<capture::DefaultCaptureServices>();
        services.connected = std::make_unique<RecordingConnected>(calls);
        registration::TForm1 window({}, std::move(services));
        window.FormCreate();
        EXPECT_EQ(calls, (std::vector<std::string>{"LoadCiscoSettings", "InitAdamPlugin []"}));
        window.ShowInMode();
        window.close();
        // The list is not cleared after start-up, so its first two entries are still there.
        // Comparing all of it also fixes the order: the connection is closed before the DLL is
        // freed.
        EXPECT_EQ(calls, (std::vector<std::string>{"LoadCiscoSettings", "InitAdamPlugin []", "CloseCiscoConnection",
                                                   "FreeAdamPluginDll"}));
    }
    core::SetMessageBoxResponder(previous);
    core::SetProgramFolder(savedHome);
}
