#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "core/Http.h"
#include "core/ParamStrings.h"
#include "tests/core/LoadedLibrary.h"
#include "tests/core/TestPeers.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const fs::path PluginFolder() { return fs::path(testsupport::TestProgramHome()) / "Plugin"; }

// Puts the test transport plug-in into the program home as Name ("https.so" or "http.so").
std::string InstallTransport(const std::string& name) {
    fs::create_directories(PluginFolder());
    const fs::path target = PluginFolder() / name;
    fs::copy_file(std::string(ORVANTA_TEST_PLUGIN_DIR) + "httptransport.so", target,
                  fs::copy_options::overwrite_existing);
    return target.string();
}

using testsupport::IsLoaded;

class HttpPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(PluginFolder());
        core::HttpDllRelease();
    }
    void TearDown() override { core::HttpDllRelease(); }
};

}  // namespace

TEST_F(HttpPlugin, ReceivesTheBlockByteForByte) {
    InstallTransport("https.so");
    core::HttpResult result;
    const std::string reply =
        core::HttpRequest(1, 0, "user", "pw", "https://example.test/api?a=1", "data|with|bars\tand tab",
                          "HttpMode=echo\tAccept=x\tUseDLL=1", {}, &result);
    EXPECT_EQ(reply,
              "params=HttpMode=echo\tAccept=x\tUseDLL=1\tMethod=1\tAuthorization=0\t"
              "Url=https://example.test/api?a=1\tUserID=user\tPassword=pw\t|data=data|with|bars\tand tab");
    EXPECT_EQ(core::HttpResponseCode(), 200);
    EXPECT_TRUE(result.ok);

    // Empty user and password set nothing.
    EXPECT_EQ(core::HttpRequest(0, 1, "", "", "http://x/", "", "HttpMode=echo\tUseDLL=1"),
              "params=HttpMode=echo\tUseDLL=1\tMethod=0\tAuthorization=1\tUrl=http://x/\t|data=");
}

TEST_F(HttpPlugin, StatusAndResultOfTheAnswer) {
    InstallTransport("http.so");
    core::HttpResult result;
    EXPECT_EQ(core::HttpRequest(1, 0, "", "", "https://example.test/", "{}", "UseDLL=1", {}, &result), "created");
    EXPECT_EQ(core::HttpResponseCode(), 201);
    EXPECT_EQ(core::HttpLastError(), "");
    EXPECT_EQ(core::HttpErrorCode(), 0);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(result.date, "Thu, 17 Dec 2026 02:00:00 GMT");

    // Answers the host cannot read leave every value empty.
    for (const char* mode : {"null", "garbage"}) {
        SCOPED_TRACE(mode);
        const std::string options = std::string("UseDLL=1\tHttpMode=") + mode;
        EXPECT_EQ(core::HttpRequest(0, 0, "", "", "https://example.test/", "", options, {}, &result), "");
        EXPECT_EQ(core::HttpResponseCode(), 0);
        EXPECT_EQ(core::HttpLastError(), "");
        EXPECT_EQ(result.body, "");
    }
}

TEST_F(HttpPlugin, WithoutAPluginFileTheBuiltInClientAnswers) {
    const testpeers::HttpPeer peer;
    ASSERT_TRUE(peer.running());
    const std::string reply = core::HttpRequest(0, 0, "", "", peer.url("plain", "/echo"), "", "UseDLL=1");
    EXPECT_EQ(core::GetTabbedParam("method", reply), "GET");
    EXPECT_EQ(core::HttpResponseCode(), 200);
}

TEST_F(HttpPlugin, ParamsHoldingABarGoThroughTheBuiltInClient) {
    InstallTransport("https.so");
    const testpeers::HttpPeer peer;
    ASSERT_TRUE(peer.running());
    const std::string reply = core::HttpRequest(0, 0, "user", "pa|ss", peer.url("plain", "/echo"), "", "UseDLL=1");
    EXPECT_EQ(core::GetTabbedParam("method", reply), "GET") << reply;
    // Without a "|" the same request goes to the plug-in.
    EXPECT_EQ(core::HttpRequest(0, 0, "user", "pass", peer.url("plain", "/echo"), "", "UseDLL=1"), "created");
}

TEST_F(HttpPlugin, KeepDllKeepsThePluginUntilReleased) {
    const std::string path = InstallTransport("https.so");
    EXPECT_EQ(core::HttpRequest(0, 0, "", "", "https://example.test/", "", "UseDLL=1"), "created");
    EXPECT_FALSE(IsLoaded(path)) << "freed after a request without KeepDLL";

    EXPECT_EQ(core::HttpRequest(0, 0, "", "", "https://example.test/", "", "KeepDLL=1"), "created");
    EXPECT_TRUE(IsLoaded(path));
    // A later request with UseDLL uses the kept instance and leaves it loaded.
    EXPECT_EQ(core::HttpRequest(0, 0, "", "", "https://example.test/", "", "UseDLL=1"), "created");
    EXPECT_TRUE(IsLoaded(path));
    core::HttpDllRelease();
    EXPECT_FALSE(IsLoaded(path));

    // A kept instance is freed when its thread ends.
    std::thread worker([] { core::HttpRequest(0, 0, "", "", "https://example.test/", "", "KeepDLL=1"); });
    worker.join();
    EXPECT_FALSE(IsLoaded(path));
}
