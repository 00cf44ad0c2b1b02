#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/Cp1252.h"
#include "core/Http.h"
#include "core/ParamStrings.h"
#include "core/Settings.h"
#include "core/TlsSettings.h"
#include "tests/core/TestPeers.h"

namespace {

// One peer per test program (every test case runs in a process of its own under CTest).
const testpeers::HttpPeer& Peer() {
    static testpeers::HttpPeer peer;
    return peer;
}

class Http : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Peer().running()) << "the HTTP peer did not start";
        TrustTestAuthority(false);
    }
    static void TrustTestAuthority(bool trust) {
        core::WriteSettingString("TLS", "CAFile", trust ? testpeers::TestCertificates().caFile : "");
        core::LoadTlsSettings();
    }
    static std::string Url(const std::string& name, const std::string& path) { return Peer().url(name, path); }
};

// An item of the peer's echo record.
std::string Echoed(const std::string& name, const std::string& echo) { return core::GetTabbedParam(name, echo); }
std::string EchoedBody(const std::string& echo) {
    const std::size_t at = echo.find("\tbody=");
    return at == std::string::npos ? std::string("<no echo>") : echo.substr(at + 6);
}

}  // namespace

TEST_F(Http, GetPostAndRestMainPaths) {
    core::HttpResult result;
    const std::string get = core::HttpGet(Url("plain", "/echo"), "", "", "", {}, &result);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.status, 200);
    EXPECT_FALSE(result.date.empty()) << "the Date header";
    EXPECT_EQ(Echoed("method", get), "GET");
    EXPECT_EQ(core::HttpLastError(), "");
    // Only the headers the request needs: no user agent, no Accept, no Expect.
    EXPECT_EQ(Echoed("h.user-agent", get), "");
    EXPECT_EQ(Echoed("h.accept", get), "");

    const std::string post = core::HttpPost(Url("plain", "/echo"), "", "", std::string("name=V\xe5rd"), "text/plain",
                                            "Accept=text/html\tUtf8Encode=1", {}, {}, &result);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(Echoed("method", post), "POST");
    EXPECT_EQ(Echoed("h.content-type", post), "text/plain");
    EXPECT_EQ(Echoed("h.accept", post), "text/html");
    EXPECT_EQ(Echoed("h.expect", post), "");
    EXPECT_EQ(EchoedBody(post), "name=V\xc3\xa5rd") << "the body sent as UTF-8, the answer returned raw";

    const std::string put = core::HttpRequest(2, 0, "", "", Url("plain", "/echo"), "{\"a\":1}", "ContentEncoding=gzip");
    EXPECT_EQ(Echoed("method", put), "PUT");
    EXPECT_EQ(Echoed("h.content-type", put), "application/json");
    EXPECT_EQ(Echoed("h.content-encoding", put), "gzip");
    EXPECT_EQ(EchoedBody(put), "{\"a\":1}");
    EXPECT_EQ(core::HttpResponseCode(), 200);

    const std::string restGet = core::HttpRequest(0, 0, "", "", Url("plain", "/echo"), "ignored", "");
    EXPECT_EQ(Echoed("method", restGet), "GET");
    EXPECT_EQ(EchoedBody(restGet), "");
    const std::string restPost =
        core::HttpRequest(1, 0, "", "", Url("plain", "/echo"), "<x/>", "ContentType=text/xml\tAccept=text/xml");
    EXPECT_EQ(Echoed("method", restPost), "POST");
    EXPECT_EQ(Echoed("h.content-type", restPost), "text/xml");
    EXPECT_EQ(Echoed("h.accept", restPost), "text/xml");
}

TEST_F(Http, RestErrorStatusFillsTheFourValues) {
    core::HttpResult result;
    const std::string reply = core::HttpRequest(0, 0, "", "", Url("plain", "/notfound"), "", "", {}, &result);
    EXPECT_EQ(core::HttpLastError(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(core::HttpErrorMessage(), "no such thing");
    EXPECT_EQ(core::HttpErrorCode(), 404);
    EXPECT_EQ(core::HttpResponseCode(), 404);
    EXPECT_EQ(reply, core::HttpLastError());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.body, "no such thing");

    // The next request clears them all.
    core::HttpRequest(0, 0, "", "", Url("plain", "/echo"), "", "");
    EXPECT_EQ(core::HttpLastError(), "");
    EXPECT_EQ(core::HttpErrorMessage(), "");
    EXPECT_EQ(core::HttpErrorCode(), 0);
    EXPECT_EQ(core::HttpResponseCode(), 200);

    // GET and POST treat an error status as a failure too, and touch only the last error.
    EXPECT_EQ(core::HttpGet(Url("plain", "/notfound"), "", "", ""), "");
    EXPECT_EQ(core::HttpLastError(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(core::HttpResponseCode(), 200);
}

TEST_F(Http, FailedRequestsGiveTheErrorNeverABody) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(testpeers::FreePort()) + "/x";
    core::HttpResult result;
    const std::string post = core::HttpPost(closed, "", "", "data", "text/plain", "", {}, {}, &result);
    EXPECT_FALSE(post.empty());
    EXPECT_EQ(post, core::HttpLastError());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.status, 0);

    struct Case {
        const char* url;
    } cases[] = {{""}, {"ftp://127.0.0.1/file"}, {"file:///etc/passwd"}, {"nonsense"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(core::HttpGet(c.url, "", "", "", {}, &result), "");
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(core::HttpLastError().empty());
        EXPECT_EQ(core::HttpRequest(0, 0, "", "", c.url, "", ""), core::HttpLastError());
        EXPECT_FALSE(core::HttpLastError().empty());
    }
    EXPECT_EQ(core::HttpGet(closed, "", "", ""), "");
    EXPECT_FALSE(core::HttpLastError().empty());
    EXPECT_EQ(core::HttpGet("http://10.255.255.1/", "", "", "ConnectTimeout=1000"), "");
    EXPECT_FALSE(core::HttpLastError().empty());
}

TEST_F(Http, UrlBytesAreEncodedAndBodiesDecoded) {
    const std::string url = Url("plain", "/echo/a b/\xe5");
    EXPECT_EQ(Echoed("path", core::HttpGet(url, "", "", "")), "/echo/a%20b/%E5");
    EXPECT_EQ(Echoed("path", core::HttpGet(url, "", "", "Utf8Encode=1")), "/echo/a%20b/%C3%A5");

    // A GET body in UTF-8 comes back as Windows-1252; one that is not UTF-8 comes back raw.
    const std::string echoed = core::HttpPost(Url("plain", "/echo"), "", "", "\xc3\xa5", "text/plain", "");
    EXPECT_EQ(EchoedBody(echoed), "\xc3\xa5") << "POST answers stay raw";
    EXPECT_EQ(core::HttpGet(Url("plain", "/latin1"), "", "", ""), "K\xe5ge \xe4r gr\xf6n");

    // A large body arrives whole.
    EXPECT_EQ(core::HttpGet(Url("plain", "/large?20000000"), "", "", "").size(), 20000000u);
}

TEST_F(Http, ConnectionClosedEarly) {
    EXPECT_EQ(core::HttpGet(Url("plain", "/short"), "", "", ""), "");
    EXPECT_FALSE(core::HttpLastError().empty());
    EXPECT_EQ(core::HttpGet(Url("plain", "/short"), "", "", "CheckIsReadableNoRaise=1"), "0123456789");
    EXPECT_EQ(core::HttpLastError(), "");
    EXPECT_EQ(core::HttpPost(Url("plain", "/short"), "", "", "x", "text/plain", "CheckIsReadableNoRaise=1"),
              "0123456789");
    // The switch belongs to that request alone.
    EXPECT_EQ(core::HttpGet(Url("plain", "/short"), "", "", ""), "");
}

TEST_F(Http, ReadTimeoutEndsAnIdleTransfer) {
    core::HttpResult result;
    EXPECT_EQ(core::HttpGet(Url("plain", "/slow"), "", "", "ReadTimeout=1000", {}, &result), "");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(core::HttpLastError().empty());
    const std::string reply = core::HttpRequest(0, 0, "", "", Url("plain", "/slow"), "", "ReadTimeout=500");
    EXPECT_EQ(reply, core::HttpLastError());
    EXPECT_FALSE(reply.empty());
}

TEST_F(Http, CredentialsUpFrontOverHttpsOnlyOnChallengeOverHttp) {
    TrustTestAuthority(true);
    const std::string basic = "Basic dXNlcjpzZWNyZXQ=";  // user:secret
    const std::string https = core::HttpRequest(0, 0, "user", "secret", Url("good", "/echo"), "", "");
    EXPECT_EQ(Echoed("h.authorization", https), basic);
    EXPECT_EQ(Echoed("h.authorization", core::HttpGet(Url("good", "/echo"), "user", "secret", "")), basic);

    // Over http the first request goes without credentials; they follow the server's challenge.
    for (int routine = 0; routine < 3; ++routine) {
        SCOPED_TRACE(routine);
        const std::string path = "/auth" + std::to_string(routine);
        const std::string url = Url("plain", path);
        const std::string echo = routine == 0   ? core::HttpGet(url, "user", "secret", "")
                                 : routine == 1 ? core::HttpPost(url, "user", "secret", "d", "text/plain", "")
                                                : core::HttpRequest(1, 0, "user", "secret", url, "d", "");
        EXPECT_EQ(Echoed("h.authorization", echo), basic);
        const std::string history = Echoed("history", echo);
        const std::string method = routine == 0 ? "GET " : "POST ";
        EXPECT_NE(history.find(method + path + " -;" + method + path + " " + basic), std::string::npos) << history;
        if (routine > 0) {
            EXPECT_EQ(EchoedBody(echo), "d") << "the body is sent again after the challenge";
        }
    }
    // Authorization 1 sends no credentials at all.
    EXPECT_EQ(Echoed("h.authorization", core::HttpRequest(0, 1, "user", "secret", Url("good", "/echo"), "", "")), "");
    EXPECT_EQ(core::HttpRequest(0, 1, "user", "secret", Url("plain", "/auth"), "", ""), "HTTP/1.1 401 Unauthorized");
}

TEST_F(Http, MultipartFormCarriesOneFilePart) {
    const core::HttpFilePart part{"picture", "image/jpeg", "photo.jpg"};
    const std::string echo =
        core::HttpPost(Url("plain", "/echo"), "", "", "JPEG\x01\x02", "Multipart/Form-Data", "", {}, part);
    EXPECT_EQ(Echoed("h.content-type", echo).rfind("multipart/form-data; boundary=", 0), 0u) << echo;
    const std::string body = EchoedBody(echo);
    EXPECT_NE(body.find("Content-Disposition: form-data; name=\"picture\"; filename=\"photo.jpg\"\r\n"
                        "Content-Type: image/jpeg\r\n\r\nJPEG\x01\x02\r\n"),
              std::string::npos)
        << body;
    // Another content type sends the body itself; the part values have no effect.
    const std::string plain = core::HttpPost(Url("plain", "/echo"), "", "", "JPEG", "image/jpeg", "", {}, part);
    EXPECT_EQ(Echoed("h.content-type", plain), "image/jpeg");
    EXPECT_EQ(EchoedBody(plain), "JPEG");
}

TEST_F(Http, ProgressOnlyWithAKnownLength) {
    std::vector<int> seen;
    const core::HttpProgress record = [&seen](int percent) { seen.push_back(percent); };
    EXPECT_EQ(core::HttpGet(Url("plain", "/large?3000000"), "", "", "", record).size(), 3000000u);
    ASSERT_FALSE(seen.empty());
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_GE(seen.front(), 0);

    seen.clear();
    EXPECT_EQ(core::HttpGet(Url("plain", "/unknownlength"), "", "", "", record).size(), 1000u);
    EXPECT_TRUE(seen.empty()) << "no length, no progress";

    // A POST reports its upload, then the answer.
    seen.clear();
    const std::string big(2000000, 'u');
    core::HttpPost(Url("plain", "/echo"), "", "", big, "text/plain", "", record);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    EXPECT_NE(std::count(seen.begin(), seen.end(), 100), 1) << "100 for the upload and for the answer";
}

TEST_F(Http, CertificatesAreVerified) {
    struct Case {
        const char* server;
        bool trustTestAuthority;
        bool passes;
    } cases[] = {
        {"good", false, false},      // an authority of its own, not yet trusted
        {"good", true, true},        // the CAFile setting adds it
        {"untrusted", true, false},  // an authority nobody trusts
        {"wrongname", true, false},  // trusted authority, certificate for another name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.server) + (c.trustTestAuthority ? " with CAFile" : ""));
        TrustTestAuthority(c.trustTestAuthority);
        core::HttpResult result;
        core::HttpGet(Url(c.server, "/echo"), "", "", "", {}, &result);
        EXPECT_EQ(result.ok, c.passes) << result.error;
        core::HttpRequest(0, 0, "", "", Url(c.server, "/echo"), "", "", {}, &result);
        EXPECT_EQ(result.ok, c.passes) << result.error;
    }
}

TEST_F(Http, EverySslvNegotiatesTls12OrLater) {
    TrustTestAuthority(true);
    for (const char* sslv : {"", "TLSv1", "1", "SSLv23", "23", "SSLv2", "2", "SSLv3", "junk"}) {
        SCOPED_TRACE(sslv);
        const std::string options = std::string("sslv=") + sslv;
        for (const std::string& echo : {core::HttpGet(Url("good", "/echo"), "", "", options),
                                        core::HttpPost(Url("good", "/echo"), "", "", "x", "text/plain", options),
                                        core::HttpRequest(0, 0, "", "", Url("good", "/echo"), "", options)}) {
            const std::string tls = Echoed("tls", echo);
            EXPECT_TRUE(tls == "TLSv1.2" || tls == "TLSv1.3") << echo;
        }
    }
}

TEST_F(Http, LastRequestValuesBelongToTheirThread) {
    std::latch sent(2);
    std::string errorA, errorB;
    int codeA = -1, codeB = -1;
    std::thread a([&] {
        core::HttpRequest(0, 0, "", "", Url("plain", "/notfound"), "", "");
        sent.arrive_and_wait();
        errorA = core::HttpLastError();
        codeA = core::HttpResponseCode();
    });
    std::thread b([&] {
        core::HttpRequest(0, 0, "", "", Url("plain", "/echo"), "", "");
        sent.arrive_and_wait();
        errorB = core::HttpLastError();
        codeB = core::HttpResponseCode();
    });
    a.join();
    b.join();
    EXPECT_EQ(errorA, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(codeA, 404);
    EXPECT_EQ(errorB, "");
    EXPECT_EQ(codeB, 200);
}

TEST_F(Http, KeptConnectionSendsEachHostItsOwnCredentials) {
    TrustTestAuthority(true);
    const int port = Peer().port("good");
    const std::string first = "https://127.0.0.1:" + std::to_string(port) + "/echo";
    const std::string second = "https://localhost:" + std::to_string(port) + "/echo";
    const std::string keep = "KeepAlive=1\tAccept=text/plain";
    EXPECT_EQ(Echoed("h.authorization", core::HttpPost(first, "anna", "one", "1", "text/plain", keep)),
              "Basic YW5uYTpvbmU=");
    const std::string other = core::HttpPost(second, "bo", "two", "2", "text/csv", "KeepAlive=1");
    EXPECT_EQ(Echoed("h.authorization", other), "Basic Ym86dHdv");
    EXPECT_EQ(Echoed("h.accept", other), "") << "nothing of the earlier POST carries over";
    EXPECT_EQ(Echoed("h.content-type", other), "text/csv");
    const std::string again = core::HttpPost(first, "", "", "3", "text/plain", "KeepAlive=1");
    EXPECT_EQ(Echoed("h.authorization", again), "");
    EXPECT_EQ(EchoedBody(again), "3");
}

TEST(EncodeUrl, ReservedAndHighBytes) {
    EXPECT_EQ(core::EncodeUrlParams("a b&c=[1]"), "a%20b&c=%5B1%5D");
    EXPECT_EQ(core::EncodeUrlParams(""), "");
    const std::string encoded = " #%*+<>[]";
    for (int byte = 0; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        const bool encodes = byte < 32 || byte >= 128 || encoded.find(static_cast<char>(byte)) != std::string::npos;
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", byte);
        EXPECT_EQ(core::EncodeUrlParams(text), encodes ? std::string(hex) : text) << byte;
    }
}
