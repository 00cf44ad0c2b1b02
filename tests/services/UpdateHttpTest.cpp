// The update's GET and HEAD against the loopback HTTP(S) peer, directly and through tinyproxy
// with basic proxy credentials.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ParamStrings.h"
#include "core/Settings.h"
#include "core/TlsSettings.h"
#include "services/update/UpdateHttp.h"
#include "tests/core/TestPeers.h"
#include "tests/support/TestSupport.h"

using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

// Started on first use and shared by the tests of this program, since starting a peer for each
// test would be slow. Tests that count requests start a peer of their own.
const testpeers::HttpPeer& Peer() {
    static testpeers::HttpPeer peer;
    return peer;
}

// The server name picks the port and scheme: "plain" speaks HTTP and "good" HTTPS.
std::string Url(const std::string& server, const std::string& path) { return Peer().url(server, path); }

// tinyproxy on a free port of 127.0.0.1 with the user "tester" and the password "pr0xy-Pass";
// its log names every request it was given.
class TinyProxy {
public:
    static constexpr const char* kProgram = "/usr/bin/tinyproxy";
    // The configuration must be on disk before the process starts. The order of the members
    // matters too: m_process is declared last and so destroyed first, while the folder with its
    // configuration and log still exists.
    TinyProxy() : m_port(testpeers::FreePort()) {
        testsupport::WriteFileBytes(m_dir.file("tinyproxy.conf"),
                                    "Port " + std::to_string(m_port) +
                                        "\nListen 127.0.0.1\nAllow 127.0.0.1\nBasicAuth tester pr0xy-Pass\n"
                                        "LogFile \"" +
                                        m_dir.file("tinyproxy.log") +
                                        "\"\nLogLevel Connect\nMaxClients 20\nTimeout 30\n");
        // The -d option keeps tinyproxy in the foreground, so the process started here is the
        // proxy itself and can be watched and ended.
        m_process = std::make_unique<testpeers::PeerProcess>(
            std::vector<std::string>{kProgram, "-d", "-c", m_dir.file("tinyproxy.conf")}, testpeers::kPeerStartMs,
            m_port);
    }
    bool running() const { return m_process->running(); }
    int port() const { return m_port; }
    std::string log() const { return ReadFileBytes(m_dir.file("tinyproxy.log")); }

private:
    TempDir m_dir;
    int m_port;
    std::unique_ptr<testpeers::PeerProcess> m_process;
};

class UpdateHttp : public ::testing::Test {
protected:
    // The CA file has to be written to the settings before LoadTlsSettings reads them, or the
    // HTTPS requests would not accept the peer's certificate. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override {
        ASSERT_TRUE(Peer().running()) << "the HTTP peer did not start";
        core::WriteSettingString("TLS", "CAFile", testpeers::TestCertificates().caFile);
        core::LoadTlsSettings();
    }
};

// Every line ends in CR LF and no LF stands alone.
bool AllLinesEndInCrLf(const std::string& text) {
    // Text shorter than two bytes cannot hold a line end and fails, the empty text included. In
    // "a\nb\r\n" the LF at position 1 follows an "a", so the loop below returns false although the
    // text ends correctly.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    return true;
}

}  // namespace

TEST_F(UpdateHttp, NotFoundFailsBothCalls) {
    std::string text = "kept";
    std::string headers = "kept";
    EXPECT_FALSE(services::HttpHeadUrl(Url("plain", "/notfound"), headers, ""));
    // A failed HEAD leaves the caller's text untouched.
    EXPECT_EQ(headers, "kept");
    // The second argument of HttpGetUrl decides the target: an empty string receives the answer as
    // text, any other content is taken as the name of the file to write.
    std::string body;
    EXPECT_FALSE(services::HttpGetUrl(Url("plain", "/notfound"), body, ""));
    EXPECT_EQ(body, "");
    TempDir dir;
    std::string file = dir.file("update.exe");
    EXPECT_FALSE(services::HttpGetUrl(Url("good", "/notfound"), file, ""));
    EXPECT_EQ(file, dir.file("update.exe"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file, no partial file";
    // Nothing listens on a port that was just found free, so the connection itself fails.
    EXPECT_FALSE(services::HttpHeadUrl("http://127.0.0.1:" + std::to_string(testpeers::FreePort()) + "/x", headers, ""))
        << "no connection";
}

TEST_F(UpdateHttp, HeadGivesTheHeaderLines) {
    for (const char* server : {"plain", "good"}) {
        SCOPED_TRACE(server);
        std::string headers;
        ASSERT_TRUE(services::HttpHeadUrl(Url(server, "/large?5000"), headers, ""));
        // rfind with position 0 only matches at the start, so this is a test for a prefix.
        EXPECT_EQ(headers.rfind("HTTP/1.", 0), 0u) << headers;
        // In "HTTP/1.1 200 OK" the version takes positions 0 to 7, and the six characters from 8
        // on are " 200 O". The minor version stays open.
        EXPECT_EQ(headers.substr(8, 6), " 200 O") << "the status line first";
        EXPECT_TRUE(AllLinesEndInCrLf(headers)) << headers;
        // The leading CR LF ties the match to the start of a line, so the name cannot be found in
        // the middle of another header.
        EXPECT_NE(headers.find("\r\nLast-Modified: Wed, 04 Mar 2026 10:15:00 GMT\r\n"), std::string::npos) << headers;
        EXPECT_NE(headers.find("\r\nContent-Length: 5000\r\n"), std::string::npos) << headers;
        EXPECT_EQ(headers.find("\r\n\r\n"), std::string::npos) << "no empty line";
    }

    // A scripted answer: the same lines, and the request went as a HEAD.
    TempDir journal;
    // A peer of its own, with a journal, so that the single request counted below cannot be mixed
    // with those of other tests.
    testpeers::HttpPeer scripted(journal.path());
    ASSERT_TRUE(scripted.running());
    scripted.Script("HEAD", "/script/update/", {{200, {{"Last-Modified", "Tue, 01 Dec 2026 08:00:00 GMT"}}, "body"}});
    std::string headers;
    ASSERT_TRUE(services::HttpHeadUrl(scripted.url("plain", "/script/update/Orvanta.exe"), headers, ""));
    EXPECT_NE(headers.find("\r\nLast-Modified: Tue, 01 Dec 2026 08:00:00 GMT\r\n"), std::string::npos) << headers;
    // The 4 is the length of "body": a HEAD answer announces the size a GET would deliver without
    // sending the content.
    EXPECT_NE(headers.find("\r\nContent-Length: 4\r\n"), std::string::npos) << headers;
    const std::vector<testpeers::HttpPeer::Request> requests = scripted.Journal();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[0].path, "/script/update/Orvanta.exe");
}

TEST_F(UpdateHttp, GetIntoFileAndTextWithProgress) {
    TempDir dir;
    std::string file = dir.file("Uppdatering 1.exe");
    ASSERT_TRUE(testsupport::WriteFileBytes(file, "older content"));
    std::vector<int> seen;
    const std::thread::id caller = std::this_thread::get_id();
    bool otherThread = false;
    // otherThread stays true once set, so a single call from another thread is enough to fail the
    // test.
    const services::UpdateProgress record = [&](int percent) {
        seen.push_back(percent);
        otherThread = otherThread || std::this_thread::get_id() != caller;
    };
    ASSERT_TRUE(services::HttpGetUrl(Url("plain", "/large?200000"), file, "", record));
    EXPECT_EQ(file, dir.file("Uppdatering 1.exe"));
    const std::string bytes = ReadFileBytes(file);
    ASSERT_EQ(bytes.size(), 200000u);
    // The peer repeats a pattern of 16 characters, so the first 20 are one full round and four
    // more.
    EXPECT_EQ(bytes.substr(0, 20), "0123456789abcdef0123");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no partial file left";
    ASSERT_FALSE(seen.empty());
    // Strictly rising, so the same percentage is not reported twice even when many small pieces
    // arrive.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_FALSE(otherThread) << "progress runs on the calling thread";

    // The record is shared by both downloads. Without this the second could not show that it
    // reported nothing.
    seen.clear();
    std::string text;
    ASSERT_TRUE(services::HttpGetUrl(Url("good", "/unknownlength"), text, "", record));
    EXPECT_EQ(text, std::string(1000, 'x'));
    EXPECT_TRUE(seen.empty()) << "no length, no progress";
}

TEST_F(UpdateHttp, FailedGetLeavesNoFile) {
    TempDir dir;
    std::string missingFolder = dir.file("no/such/folder/file.txt");
    EXPECT_FALSE(services::HttpGetUrl(Url("plain", "/large?10"), missingFolder, ""));
    // A missing target folder is an error and is not created on the way.
    EXPECT_FALSE(PathExists(dir.file("no")));

    // The connection drops after 10 of 100 bytes.
    std::string file = dir.file("cut.txt");
    EXPECT_FALSE(services::HttpGetUrl(Url("plain", "/short"), file, ""));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file, no partial file";
    std::string older = dir.file("older.txt");
    ASSERT_TRUE(testsupport::WriteFileBytes(older, "the older file"));
    // The partial bytes must not touch the target: an older file may be replaced only when the
    // download is complete.
    EXPECT_FALSE(services::HttpGetUrl(Url("good", "/short"), older, ""));
    EXPECT_EQ(ReadFileBytes(older), "the older file");
    std::string text = "kept";
    // Needed before the call: with "kept" still in it, the string would be taken as a file name
    // and the test would check something else.
    text.clear();
    EXPECT_FALSE(services::HttpGetUrl(Url("plain", "/short"), text, ""));
    EXPECT_EQ(text, "");
}

TEST_F(UpdateHttp, UrlIsEncodedOnTheWay) {
    std::string echo;
    ASSERT_TRUE(services::HttpGetUrl(Url("plain", "/echo/Ny version 100%.txt?kundnr=12&fil=a b"), echo, ""));
    // The caller passes a readable URL. Spaces and the percent sign are escaped, in the query too,
    // while the characters that divide the URL (/ ? = &) stay, so the parameters still reach the
    // server apart.
    EXPECT_EQ(core::GetTabbedParam("path", echo), "/echo/Ny%20version%20100%25.txt?kundnr=12&fil=a%20b");
    EXPECT_EQ(core::GetTabbedParam("method", echo), "GET");
    // Escaping works byte by byte with capital hex digits, so the single byte E5 becomes %E5.
    EXPECT_EQ(services::EncodeUrlPath("a#b*c+d<e>[f]\x01\xE5"), "a%23b%2Ac%2Bd%3Ce%3E%5Bf%5D%01%E5");
}

TEST_F(UpdateHttp, EnvironmentProxyDoesNotApply) {
    // Nothing listens at this address, so a request that followed the environment would fail
    // instead of going through unnoticed.
    const std::string dead = "http://127.0.0.1:" + std::to_string(testpeers::FreePort());
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        ::setenv(name, dead.c_str(), 1);
    std::string echo;
    EXPECT_TRUE(services::HttpGetUrl(Url("plain", "/echo"), echo, ""));
    EXPECT_EQ(core::GetTabbedParam("h.via", echo), "");
    std::string headers;
    // An empty proxy name means a direct connection, even when a port is given.
    EXPECT_TRUE(services::HttpHeadUrl(Url("good", "/large?1"), headers, "proxy=\tproxyport=3128"));
    // The environment belongs to the whole process and would reach later tests. The checks above
    // are EXPECT and not ASSERT, so a failure still gets to this line.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) ::unsetenv(name);
}

TEST_F(UpdateHttp, ThroughTheProxyWithCredentials) {
    if (::access(TinyProxy::kProgram, X_OK) != 0) {
        // By default a machine without tinyproxy skips the test. With this variable set to 1 the
        // missing program is a failure, so the test cannot drop out silently.
        const char* require = std::getenv("ORVANTA_REQUIRE_PEERS");
        if (require && std::string(require) == "1") FAIL() << "tinyproxy is not installed";
        GTEST_SKIP() << "tinyproxy is not installed";
    }
    const TinyProxy proxy;
    ASSERT_TRUE(proxy.running()) << "tinyproxy did not start";
    const std::string port = std::to_string(proxy.port());
    // Names in other letter case are the same items.
    const std::string settings =
        "Proxy=127.0.0.1\tProxyPort=" + port + "\tProxyUserID=tester\tProxyPassword=pr0xy-Pass\t";

    std::string echo;
    ASSERT_TRUE(services::HttpGetUrl(Url("plain", "/echo?via=proxy"), echo, settings));
    // The Via header is added by the proxy and echoed by the peer, which proves the path the
    // request took.
    EXPECT_NE(core::GetTabbedParam("h.via", echo).find("tinyproxy"), std::string::npos) << echo;
    EXPECT_NE(proxy.log().find("GET " + Url("plain", "/echo?via=proxy") + " HTTP/1.0"), std::string::npos)
        << "an absolute URI to the proxy\n"
        << proxy.log();

    std::string headers;
    // For HTTPS the client first asks the proxy for a tunnel with CONNECT, so two answers arrive.
    // Only the server's may reach the caller.
    ASSERT_TRUE(services::HttpHeadUrl(Url("good", "/large?7"), headers, settings));
    EXPECT_EQ(headers.rfind("HTTP/1.", 0), 0u) << "the tunnel's own answer is not among the lines: " << headers;
    // The first letter is left out so that the text is found with a capital or a small c.
    EXPECT_EQ(headers.find("onnection established"), std::string::npos) << headers;
    EXPECT_NE(headers.find("Last-Modified:"), std::string::npos);
    EXPECT_NE(proxy.log().find("CONNECT 127.0.0.1:" + std::to_string(Peer().port("good"))), std::string::npos)
        << proxy.log();

    TempDir dir;
    std::string file = dir.file("via-proxy.bin");
    EXPECT_TRUE(services::HttpGetUrl(Url("good", "/large?3000"), file, settings));
    EXPECT_EQ(ReadFileBytes(file).size(), 3000u);

    // Wrong or missing credentials: the proxy refuses, the call fails.
    const std::string wrong = "proxy=127.0.0.1\tproxyport=" + port + "\tproxyuserid=tester\tproxypassword=wrong";
    const std::string none = "proxy=127.0.0.1\tproxyport=" + port;
    // The plain request is refused directly by the proxy, the HTTPS one already at the CONNECT, so
    // both ways of failing are covered.
    for (const std::string& bad : {wrong, none}) {
        std::string text;
        EXPECT_FALSE(services::HttpGetUrl(Url("plain", "/echo"), text, bad));
        // The proxy's error page must not be handed over as if it were the answer.
        EXPECT_EQ(text, "");
        EXPECT_FALSE(services::HttpHeadUrl(Url("good", "/large?1"), headers, bad));
    }
    // An unusable port makes the call fail. It does not fall back to a direct connection, which
    // would succeed here.
    EXPECT_FALSE(services::HttpGetUrl(Url("plain", "/echo"), echo, "proxy=127.0.0.1\tproxyport=port")) << "no port";
}

TEST_F(UpdateHttp, OneRequestAtATime) {
    // While the slow GET waits, the event loop runs a handler that tries two more requests.
    bool handlerRan = false;
    // Both start as true, so the checks for false pass only if the handler ran and the calls
    // really returned false.
    bool nestedGet = true, nestedHead = true;
    qint64 nestedMs = -1;
    // Must be queued before the blocking GET below. It can fire during that call only because
    // HttpGetUrl keeps the event loop running while it waits.
    QTimer::singleShot(300, [&] {
        QElapsedTimer timer;
        timer.start();
        std::string text, headers;
        nestedGet = services::HttpGetUrl(Url("plain", "/echo"), text, "");
        nestedHead = services::HttpHeadUrl(Url("plain", "/echo"), headers, "");
        nestedMs = timer.elapsed();
        handlerRan = true;
    });
    std::string slow;
    EXPECT_TRUE(services::HttpGetUrl(Url("plain", "/slow"), slow, ""));
    // The refused requests must not disturb the one under way, which still delivers its whole
    // answer.
    EXPECT_EQ(slow, "0123456789");
    // Checked first and with ASSERT, because the values below mean nothing if the handler did not
    // run.
    ASSERT_TRUE(handlerRan) << "the caller's events ran while it waited";
    EXPECT_FALSE(nestedGet);
    EXPECT_FALSE(nestedHead);
    // A nested call that waited its turn could not finish, since the outer request resumes only
    // after the handler returns. It has to be refused, and without delay.
    EXPECT_LT(nestedMs, 1000) << "refused at once";
    std::string again;
    EXPECT_TRUE(services::HttpGetUrl(Url("plain", "/echo"), again, "")) << "free again afterwards";
}
