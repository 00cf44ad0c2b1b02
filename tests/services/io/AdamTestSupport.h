// The I/O binding's tests: a program home with the test I/O plug-in "qxADAM.so" and its runtime
// copied into "Plugin/", and a handle of the test's own on the same loaded plug-in, for its
// test-only commands (90 sets inputs, 91 hands back and forgets the calls received).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GenericDll.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "services/io/AdamBinding.h"
#include "tests/support/TestSupport.h"

namespace adamtest {

namespace fs = std::filesystem;

/// The test plug-in and its runtime copied into Folder (a home's "Plugin/").
inline void CopyTestPlugin(const std::string& folder, bool withRuntime = true) {
    fs::create_directories(folder + "adam_redist");
    fs::copy_file(ORVANTA_FAKEADAM_DIR "/qxADAM.so", folder + "qxADAM.so", fs::copy_options::overwrite_existing);
    if (withRuntime)
        fs::copy_file(ORVANTA_FAKEADAM_DIR "/adam_redist/ADAMTCP.so", folder + "adam_redist/ADAMTCP.so",
                      fs::copy_options::overwrite_existing);
}

/// The test plug-in in Folder with one active unit bound to "Alarm" on input DI-0 of 10.9.0.1, that
/// input off in "fakeadam_inputs.txt" (FireAlarmInput sets it).
inline void InstallAlarmUnit(const std::string& folder) {
    CopyTestPlugin(folder);
    ASSERT_TRUE(testsupport::WriteFileBytes(
        folder + "qxAdamUnits.txt",
        "Version=3\nActive=1\tEvent=Alarm\tIP=10.9.0.1\tI/O-Port=DI-0\tValue=1\tName=Larm\n"));
    ASSERT_TRUE(testsupport::WriteFileBytes(folder + "fakeadam_inputs.txt", "10.9.0.1 DI-0=0\n"));
}

/// Sets the input of InstallAlarmUnit's unit: the plug-in reads it at its next status call.
inline void FireAlarmInput(const std::string& folder) {
    ASSERT_TRUE(testsupport::WriteFileBytes(folder + "fakeadam_inputs.txt", "10.9.0.1 DI-0=1\n"));
}

class AdamTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        CopyPlugin(Plugins());
    }
    void TearDown() override {
        core::GenericDllFree(m_own);
        Reset();
    }

    static std::string Home() { return testsupport::TestProgramHome(); }
    static std::string Plugins() { return Home() + "Plugin/"; }

    /// The test plug-in and its runtime copied into Folder.
    static void CopyPlugin(const std::string& folder, bool withRuntime = true) { CopyTestPlugin(folder, withRuntime); }

    /// Writes the unit list file beside the plug-in and finds the plug-in again.
    static void Units(const std::string& lines) {
        ASSERT_TRUE(testsupport::WriteFileBytes(Plugins() + "qxAdamUnits.txt", lines));
        ASSERT_TRUE(services::InitAdamPlugin(""));
    }

    /// A test-only command on the loaded plug-in; the returned block.
    std::string Call(int cmd, const std::string& params = "") {
        if (!m_own) EXPECT_TRUE(core::GenericDllLoad(Plugins() + "qxADAM.so", m_own));
        std::string block = params;
        EXPECT_EQ(core::GenericDllCall(cmd, block, m_own.get()), 0) << block;
        return block;
    }
    /// Sets inputs of a module: Items are "DI-n=v" items joined by TAB.
    void SetInputs(const std::string& ip, const std::string& items) { Call(90, "IP=" + ip + "\t" + items); }
    /// The calls the plug-in received since the last time, one "<command>|<block>" per line.
    std::string Calls() { return Call(91); }

    /// The value of Port in the module's status reply.
    static std::string Port(const std::string& ip, const std::string& port) {
        std::string reply = "IP=" + ip;
        EXPECT_TRUE(services::Dll_AdamGetStatus(reply)) << services::AdamLastError();
        return core::GetTabbedParam(port, reply);
    }

private:
    static void Reset() {
        services::FreeAdamPluginDll();
        services::AdamReaderEvents().clear();
        services::AdamInputEvents() = "Alarm";
        services::AdamHiddenEvents().clear();
        std::error_code ec;
        fs::remove_all(Plugins(), ec);
        fs::remove(Home() + "qxADAM.so", ec);
        fs::remove(Home() + "logadam.txt", ec);
        services::ForgetAdamLog();
    }

    std::unique_ptr<core::TGenericDll> m_own;
};

}  // namespace adamtest
