/*
 * Runs the mail worker from start to finish against local SMTP and HTTP peers and compares what
 * they received with what the logs say. A test prepares the settings and log files, starts a
 * worker with subject, body and a tab-separated parameter block, and waits for it before reading
 * any result. One fixture covers SMTP delivery, the other the HTTPS relay. Tests with several rows
 * run SetUp again for each row, because logs and settings live in one shared program home.
 */
#include <filesystem>
#include <regex>

#include "core/Cp1252.h"
#include "core/Http.h"
#include "core/SettingCipher.h"
#include "services/mail/MailWorker.h"
#include "tests/services/MailTestSupport.h"

namespace {

using namespace core::literals;
using testpeers::SmtpPeer;

// Sends through a local SMTP peer. The peer is made in each test, as its certificate, login and
// refusals are what the tests vary.
class MailWorkerSmtp : public mailtest::MailHome {
protected:
    // Builds the block of "Key=value" items, each ended by a tab, so extra items must bring their
    // own tab. The host can be replaced to add a ":tls" mark to the address.
    static std::string Params(const SmtpPeer& peer, const std::string& extra, const std::string& host = "127.0.0.1") {
        return "Host=" + host + "\tPort=" + std::to_string(peer.port()) + "\tFrom=Reception <reception@x.test>\t" +
               "To=anna@x.test\t" + extra;
    }
    // Waiting here makes the peer's messages and the log lines complete before the caller reads
    // them. A failed ASSERT_TRUE leaves only this helper, so the test itself goes on to its own
    // checks.
    static void Send(const std::string& subject, const std::string& body, const std::string& params) {
        services::StartMailThread(subject, body, params);
        ASSERT_TRUE(services::WaitForWorkers(60000));
    }
    // A peer that offers STARTTLS with the certificate the test authority vouches for; a non-empty
    // auth, "user:password", is the login it expects.
    static SmtpPeer::Options Tls(const std::string& auth = {}) {
        const testpeers::Certificates& c = testpeers::TestCertificates();
        return SmtpPeer::Options{c.serverCert, c.serverKey, auth, false, {}};
    }
};

TEST_F(MailWorkerSmtp, PlainDeliveryWithCopiesAndBlindCopies) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.running());
    Create("MailLog.txt");
    Send(std::string("Besök från Åre"_cp), std::string("Hej!\r\nVälkommen."_cp),
         Params(peer, "CC=\"Svensson, Bo\" <bo@x.test>\tBCC=hidden@x.test\t"));

    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const SmtpPeer::Message& mail = messages[0];
    EXPECT_EQ(mail.from, "reception@x.test");
    // The envelope holds bare addresses in the order To, CC, BCC. The comma inside the quoted name
    // "Svensson, Bo" must not split that entry in two.
    EXPECT_EQ(mail.recipients, (std::vector<std::string>{"anna@x.test", "bo@x.test", "hidden@x.test"}));
    EXPECT_FALSE(mail.tls);
    EXPECT_EQ(mail.login, "");
    EXPECT_NE(mail.data.find("\r\nFrom: Reception <reception@x.test>\r\n"), std::string::npos) << mail.data;
    EXPECT_TRUE(std::regex_search(mail.data, std::regex("(^|\r\n)Date: [A-Z][a-z]{2}, \\d\\d [A-Z][a-z]{2} \\d{4} ")));
    // The Message-ID ends in the domain of the From address, here x.test, after 32 hex digits.
    EXPECT_TRUE(std::regex_search(mail.data, std::regex("\r\nMessage-ID: <[0-9a-f]{32}@x\\.test>\r\n")));
    EXPECT_NE(mail.data.find("\r\nTo: anna@x.test\r\n"), std::string::npos);
    EXPECT_NE(mail.data.find("\r\nCc: \"Svensson, Bo\" <bo@x.test>\r\n"), std::string::npos);
    // A subject outside ASCII is converted from the code page to UTF-8 and sent as a Base64
    // encoded word.
    EXPECT_NE(mail.data.find("\r\nSubject: =?UTF-8?B?QmVzw7ZrIGZyw6VuIMOFcmU=?=\r\n"), std::string::npos);
    // The blind copy was in the envelope above but may not show in the message, where every
    // recipient could read it.
    EXPECT_EQ(mail.data.find("hidden"), std::string::npos);
    EXPECT_EQ(mail.data.find("Bcc"), std::string::npos);
    EXPECT_NE(mail.data.find("Content-Type: text/plain; charset=UTF-8"), std::string::npos);
    // The whole message is decoded, headers too; that is enough, since only the body text is
    // searched for.
    EXPECT_NE(mailtest::DecodeQuotedPrintable(mail.data).find(core::CpToUtf8("Hej!\r\nVälkommen."_cp)),
              std::string::npos);
    // The log, unlike the message, does name the blind copy, and it keeps the subject in the code
    // page rather than UTF-8.
    EXPECT_EQ(OnlyLine("MailLog.txt"),
              "Result: OK, From: Reception <reception@x.test>, To: anna@x.test, "
              "CC: \"Svensson, Bo\" <bo@x.test>, BCC: hidden@x.test, Subject: " +
                  std::string("Besök från Åre"_cp) + ", Host: 127.0.0.1, ");
}

TEST_F(MailWorkerSmtp, TlsAndLoginNeverLeakThePassword) {
    SmtpPeer peer(Tls("reception:s3cret-pw"));
    ASSERT_TRUE(peer.running());
    Create("MailLog.txt");
    Create("log.txt");
    // The block carries the encrypted form while the peer expects the clear one, so a login that
    // succeeds proves that the worker decrypted it.
    const std::string encrypted = core::EncryptSettingValue("s3cret-pw").value();
    Send("Visit", "Body", Params(peer, "UserID=reception\tPassword=" + encrypted + "\t", "127.0.0.1:TLS"));

    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].tls);
    EXPECT_EQ(messages[0].login, "reception");
    EXPECT_EQ(OnlyLine("MailLog.txt").substr(0, 12), "Result: OK, ");
    // Neither form may reach a log; the encrypted one counts as well, because the program can turn
    // it back into the password.
    for (const char* name : {"MailLog.txt", "log.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Read(name).find("s3cret"), std::string::npos);
        EXPECT_EQ(Read(name).find(encrypted), std::string::npos);
    }
}

TEST_F(MailWorkerSmtp, HtmlPartAndAttachments) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.running());
    Create("MailLog.txt");
    // The parameter block names the file in the code page, but on disk its name is UTF-8. The
    // attachment is found only if the worker converts the path.
    const std::string list = Home() + std::string("Besökslista.pdf"_cp);
    testsupport::WriteFileBytes(core::CpToUtf8(list), "%PDF-1.4 list");
    const std::string missing = Home() + "gone.pdf";
    // One attachment exists and one does not. The mail still goes out with the first, but the log
    // line reports a failure that names the second, so "Failed" does not always mean that nothing
    // was sent.
    Send("List", "<HTML><body>Se bilagan</body></HTML>", Params(peer, "Attachments=" + list + ";" + missing + "\t"));

    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& data = messages[0].data;
    EXPECT_NE(data.find("Content-Type: text/html; charset=UTF-8"), std::string::npos) << data;
    EXPECT_NE(data.find("Content-Type: application/pdf"), std::string::npos);
    EXPECT_NE(data.find(core::CpToUtf8("Besökslista.pdf"_cp)), std::string::npos);
    EXPECT_NE(data.find("JVBERi0xLjQgbGlzdA=="), std::string::npos);  // the file's bytes in Base64
    EXPECT_EQ(data.find("gone.pdf"), std::string::npos);
    const std::string line = OnlyLine("MailLog.txt");
    EXPECT_EQ(line.substr(0, line.find(", From:")), "Result: Failed - Error: Attachment missing: " + missing);
}

TEST_F(MailWorkerSmtp, TheBlocksHtmlItemDecidesTheBodyType) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.running());
    struct Row {
        const char* html;  // the block's item, "" = absent
        const char* body;
        const char* type;
    };
    // An explicit item wins over the content: "0" keeps a body with an <html> tag as plain text,
    // and "1" makes HTML of one without it. Only when the item is absent does the body decide.
    const Row rows[] = {
        {"0", "Anna <html><a href=\"https://evil.example\">x</a>", "text/plain"},
        {"1", "<p>Hej</p>", "text/html"},
        {"", "<HTML>Hej</HTML>", "text/html"},
        {"", "Hej", "text/plain"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        Send("Visit", row.body, Params(peer, *row.html ? std::string("Html=") + row.html + "\t" : std::string()));
        // One peer serves all rows and keeps its messages, so the last one belongs to this row.
        const std::string data = peer.Messages().back().data;
        EXPECT_NE(data.find(std::string("Content-Type: ") + row.type + "; charset=UTF-8"), std::string::npos) << data;
    }
}

TEST_F(MailWorkerSmtp, AwkwardContentArrivesWhole) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.running());
    const std::string big = Home() + "big.bin";
    const std::string empty = Home() + "empty.txt";
    testsupport::WriteFileBytes(big, std::string(5 * 1024 * 1024, 'x'));
    testsupport::WriteFileBytes(empty, "");
    // The text is 11 bytes in the code page, so 182 rounds give 2002 bytes, far more than one
    // header line may hold.
    std::string subject;
    while (subject.size() < 2000) subject += "åäö€ Besök "_cp;
    // A lone LF, a line with a single dot, a line that begins with dots and a final dot without a
    // line end. In SMTP a line of one dot ends the message, so the text arrives whole only if such
    // lines are escaped.
    const std::string body = "first\nsecond\r\n.\r\n..dots\r\n.";
    Send(subject, body, Params(peer, "Attachments=" + big + ";" + empty + "\t"));

    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& data = messages[0].data;
    // Base64 makes four characters of three bytes, so 5 MiB of content must give more than
    // 6,990,506 bytes of message.
    EXPECT_GT(data.size(), 5u * 1024 * 1024 * 4 / 3);
    // An empty file is still attached over SMTP; the relay route leaves it out.
    EXPECT_NE(data.find("filename=\"empty.txt\""), std::string::npos);
    const std::size_t headEnd = data.find("\r\n\r\n");
    // Walks the header lines up to the blank line. The last one ends exactly at headEnd, so the
    // next start lies past it and the loop stops. 998 is the mail standard's limit for a line
    // without its CR LF.
    for (std::size_t start = 0; start < headEnd;) {  // no header line passes the limit
        const std::size_t end = data.find("\r\n", start);
        EXPECT_LE(end - start, 998u);
        start = end + 2;
    }
    EXPECT_NE(mailtest::DecodeQuotedPrintable(data).find(body), std::string::npos);
}

TEST_F(MailWorkerSmtp, UntrustedCertificateSendsNothing) {
    const testpeers::Certificates& c = testpeers::TestCertificates();
    // This certificate is not vouched for by the authority in the settings file.
    SmtpPeer peer(SmtpPeer::Options{c.untrustedCert, c.untrustedKey, {}, false, {}});
    ASSERT_TRUE(peer.running());
    Create("MailLogFailed.txt");
    // ":tls" on the host demands TLS, so the certificate is checked even without a login. The same
    // certificate is accepted below when TLS is merely offered.
    Send("Visit", "Body", Params(peer, "", "127.0.0.1:tls"));
    EXPECT_TRUE(peer.Messages().empty());
    const std::string line = OnlyLine("MailLogFailed.txt");
    EXPECT_EQ(line.substr(0, 23), "Result: Failed - Error:");
    EXPECT_NE(line.find("certificate"), std::string::npos) << line;
}

// Without a login, delivery comes first: TLS is used where it works, unchecked, and given up where
// it does not. With a login the certificate must verify, or the password could go to the wrong
// server, so then nothing is sent.
TEST_F(MailWorkerSmtp, OpportunisticTlsNeverLosesAMailAndALoginStillVerifies) {
    const testpeers::Certificates& c = testpeers::TestCertificates();
    struct Row {
        const char* what;
        SmtpPeer::Options peer;
        std::string params;
        std::string mailLines;  // [Mail] of the settings file
        bool delivered;
        bool tls;
        // The expected text is in two parts because the reason between them comes from the TLS
        // failure and is not fixed.
        std::string logHead, logTail;  // the "log.txt" line after "SMTP <server>:<port>: " ("": none)
    };
    const Row rows[] = {
        {"no login, a certificate nobody trusts: encrypted all the same",
         SmtpPeer::Options{c.untrustedCert, c.untrustedKey, {}, false, {}}, "", "", true, true,
         "STARTTLS, certificate not checked (no login)\r\n", ""},
        {"no login, TLS cannot be set up: sent as without TLS",
         SmtpPeer::Options{c.untrustedCert, c.untrustedKey, {}, false, {}, true}, "", "", true, false,
         "TLS could not be set up (", "); sent without TLS\r\n"},
        {"no login, no STARTTLS offered", SmtpPeer::Options{}, "", "", true, false, "without TLS (no STARTTLS)\r\n",
         ""},
        {"a login, a certificate nobody trusts: nothing goes",
         SmtpPeer::Options{c.untrustedCert, c.untrustedKey, "reception:s3cret-pw", false, {}},
         "UserID=reception\tPassword=s3cret-pw\t", "", false, false, "", ""},
        {"a login allowed in clear, a certificate nobody trusts offered: nothing goes",
         SmtpPeer::Options{c.untrustedCert, c.untrustedKey, "reception:s3cret-pw", true, {}},
         "UserID=reception\tPassword=s3cret-pw\t", "AllowPlainLogin=1\r\n", false, false, "", ""},
        {"a login, TLS cannot be set up: nothing goes in clear",
         SmtpPeer::Options{c.untrustedCert, c.untrustedKey, "reception:s3cret-pw", false, {}, true},
         "UserID=reception\tPassword=s3cret-pw\t", "", false, false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SmtpPeer peer(row.peer);
        ASSERT_TRUE(peer.running());
        // SetUp removes the last row's logs, as OnlyLine accepts just one line. It also resets the
        // settings, so UseSettings and Create have to come after it.
        SetUp();
        UseSettings(row.mailLines);
        Create("MailLog.txt");
        Create("log.txt");
        Send("Larm", "Alla ut", Params(peer, row.params));
        const auto messages = peer.Messages();
        ASSERT_EQ(messages.size(), row.delivered ? 1u : 0u);
        const std::string result = OnlyLine("MailLog.txt");
        // The log must agree with the peer: "OK" exactly when the mail was delivered.
        EXPECT_EQ(result.substr(0, 12) == "Result: OK, ", row.delivered) << result;
        // Without a delivery there is no messages[0] to look at.
        if (row.delivered) EXPECT_EQ(messages[0].tls, row.tls);
        const std::string log = Read("log.txt");
        const std::string head = " SMTP 127.0.0.1:" + std::to_string(peer.port()) + ": " + row.logHead;
        if (!row.logHead.empty()) {
            // The tail is searched from behind the head, so both parts must come in this order.
            const std::size_t at = log.find(head);
            ASSERT_NE(at, std::string::npos) << log;
            EXPECT_NE(log.find(row.logTail, at + head.size()), std::string::npos) << log;
        }
        EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
    }
}

TEST_F(MailWorkerSmtp, StartTlsWheneverTheServerOffersIt) {
    struct Row {
        const char* what;
        bool offered;
        std::string auth, params;
        bool tls;
    };
    const Row rows[] = {
        {"no login, offered", true, "", "", true},
        {"no login, not offered: plain", false, "", "", false},
        {"a login, offered", true, "reception:pw", "UserID=reception\tPassword=pw\t", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A peer with default options has no certificate and so offers no STARTTLS.
        SmtpPeer peer(row.offered ? Tls(row.auth) : SmtpPeer::Options{});
        ASSERT_TRUE(peer.running());
        SetUp();
        Create("MailLog.txt");
        Send("Visit", "Body", Params(peer, row.params));
        const auto messages = peer.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].tls, row.tls);
        EXPECT_EQ(OnlyLine("MailLog.txt").substr(0, 12), "Result: OK, ");
    }
}

TEST_F(MailWorkerSmtp, LoginGoesInClearOnlyWhenTheSiteAllowsIt) {
    // No certificate, so no STARTTLS, but this peer would accept the login in clear. A refusal can
    // therefore only come from the worker.
    SmtpPeer peer(SmtpPeer::Options{{}, {}, "reception:pw", true, {}});
    ASSERT_TRUE(peer.running());
    Create("MailLog.txt");
    const std::string params = Params(peer, "UserID=reception\tPassword=pw\t");
    Send("Visit", "Body", params);
    // With default settings the worker stops, and the log names the missing STARTTLS as the
    // reason.
    EXPECT_TRUE(peer.Messages().empty());
    std::string line = OnlyLine("MailLog.txt");
    EXPECT_EQ(line.substr(0, 24), "Result: Failed - Error: ");
    EXPECT_NE(line.find("STARTTLS"), std::string::npos) << line;

    // SetUp clears the first line from the log and resets the settings, so the permission is
    // written after it. The same parameters now get through, which leaves the setting as the only
    // difference.
    SetUp();
    UseSettings("AllowPlainLogin=1\r\n");
    Create("MailLog.txt");
    Send("Visit", "Body", params);
    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(messages[0].tls);
    EXPECT_EQ(messages[0].login, "reception");
    EXPECT_EQ(OnlyLine("MailLog.txt").substr(0, 12), "Result: OK, ");
}

TEST_F(MailWorkerSmtp, FailuresBeforeSending) {
    // The last option makes the peer turn down recipients with "refused" in the address.
    SmtpPeer peer(SmtpPeer::Options{{}, {}, {}, false, "refused"});
    ASSERT_TRUE(peer.running());
    const std::string closed = std::to_string(testpeers::FreePort());
    struct Row {
        const char* name;
        std::string params;
        std::string result;
    };
    const Row rows[] = {
        {"a closed port", "Host=127.0.0.1\tPort=" + closed + "\tTo=a@x.test\t",
         "Result: Failed - Error: Failed to send via 127.0.0.1, "},
        {"empty parameters", "", "Result: Failed - Error: Failed to send via , "},
        {"a To smuggling a header",
         Params(peer, "").replace(Params(peer, "").find("anna@x.test"), 11, "a@x.test\r\nBcc: e@y.test"),
         "Result: Failed - Error: Failed to send to a@x.test\\r\\nBcc: e@y.test, "},
        {"an address with a blank", Params(peer, "CC=bo svensson@x.test\t"),
         "Result: Failed - Error: Failed to send to anna@x.test, "},
        {"a refused recipient", Params(peer, "CC=refused@x.test\t"), "Result: Failed - Error: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        Create("MailLogFailed.txt");
        Send("Visit", "Body", row.params);
        const std::string text = Read("MailLogFailed.txt");
        // The time stamp with its blank takes the first 20 characters.
        EXPECT_EQ(text.substr(20, row.result.size()), row.result) << text;
    }
    // One peer served all rows, so this proves that none of them delivered a mail.
    EXPECT_TRUE(peer.Messages().empty());
}

// Sends through the HTTP relay, played by a local peer that answers from a script and writes each
// request to a journal.
class MailRelay : public mailtest::MailHome {
protected:
    // The base class goes first, as it deletes the Plugin folder; releasing the transport
    // afterwards makes the next request look there anew. Without the journal's removal, requests
    // of an earlier row would be counted again.
    void SetUp() override {
        mailtest::MailHome::SetUp();
        std::filesystem::remove(m_journal.file("journal"));
        core::HttpDllRelease();  // look for the transport plug-in again
    }
    std::string RelayHost() const { return "127.0.0.1:" + std::to_string(m_peer.port("good")) + "/script"; }
    void Send(const std::string& subject, const std::string& body, const std::string& params) {
        services::StartMailThread(subject, body, params);
        ASSERT_TRUE(services::WaitForWorkers(60000));
    }

    // Must stay above m_peer: members are made in this order and destroyed in reverse, so the
    // folder exists before the peer gets its path and outlasts it.
    testsupport::TempDir m_journal;
    testpeers::HttpPeer m_peer{m_journal.path()};
};

TEST_F(MailRelay, PostsTheMessageAsFormData) {
    ASSERT_TRUE(m_peer.running());
    UseSettings("RelayHost1=" + RelayHost() + "\r\n");
    // The address is built from the "/script" base and "/visitormessage/"; an empty answer with
    // status 200 counts as success.
    m_peer.Script("POST", "/script/visitormessage/", {{200, {}, ""}});
    Create("MailLog.txt");
    Create("log.txt");
    const std::string a = Home() + "a list.pdf", b = Home() + "b.txt", empty = Home() + "empty.txt";
    testsupport::WriteFileBytes(a, "pdf");
    testsupport::WriteFileBytes(b, "text");
    testsupport::WriteFileBytes(empty, "");
    // Host "Cloud" picks the relay. The values hold "&", "=", "+", "%" and "|", which would break
    // the form if sent as they are.
    Send("AB & Co", "Tom & Jerry | friends = 100%",
         "Host=Cloud\tUserID=kiosk\tPassword=pw&x=1\tFrom=reception@x.test\tTo=+46701234567\tAttachments=" + a + ";" +
             empty + ";" + b + ";" + Home() + "missing.pdf\t");

    const auto requests = m_peer.Journal();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/script/visitormessage/");
    EXPECT_NE(requests[0].headers.find("h.content-type=application/x-www-form-urlencoded\t"), std::string::npos);
    // The password "pw&x=1" becomes "pw%26x%3D1", while "@" stays. In the message, "&" is first
    // replaced by "oxcxh" and "|" by "bxaxr", then the rest is escaped. Attachments are named
    // without their folder, and the empty and the missing file are left out without making the
    // result a failure.
    EXPECT_EQ(requests[0].body,
              "UserID=kiosk&Password=pw%26x%3D1&From=reception@x.test&To=%2B46701234567&Subject=AB%20%26%20Co&"
              "Message=Tom%20oxcxh%20Jerry%20bxaxr%20friends%20%3D%20100%25&Attachments=a%20list.pdf&b.txt&");
    EXPECT_EQ(OnlyLine("MailLog.txt").substr(0, 12), "Result: OK, ");
    const std::string log = Read("log.txt");
    EXPECT_NE(log.find("SendCloudMessage"), std::string::npos);
    EXPECT_NE(log.find(" aUrl: https://" + RelayHost() + "/visitormessage/\r\n"), std::string::npos) << log;
    // From follows UserID directly, so the password item is cut from the logged data, not just
    // masked.
    EXPECT_NE(log.find(" data: UserID=kiosk&From="), std::string::npos) << log;
    EXPECT_EQ(log.find("pw%26"), std::string::npos);
    EXPECT_EQ(log.find("Password"), std::string::npos);
}

TEST_F(MailRelay, AnswersAndRefusals) {
    ASSERT_TRUE(m_peer.running());
    // The answers are used up in this order by the first three rows, so those rows may not be
    // moved. The other rows must not reach this script.
    m_peer.Script("POST", "/script/visitormessage/", {{500, {}, "down"}, {200, {}, "Quota exceeded"}, {204, {}, ""}});
    const std::string plain = "127.0.0.1:" + std::to_string(m_peer.port("plain")) + "/script";
    const std::string closed = "127.0.0.1:" + std::to_string(testpeers::FreePort());
    struct Row {
        const char* name;
        std::string mailLines;  // the [Mail] settings
        std::string host;
        std::string result;  // the start of the mail log line
        std::size_t requests;
    };
    // Status 200 alone is not success: "Quota exceeded" comes with it and still counts as a
    // failure, its text going to the log. The http address matches RelayHost2 and so is taken as a
    // relay, but it is refused before any request.
    const Row rows[] = {
        {"an error status", "RelayHost1=" + RelayHost() + "\r\n", "cloud", "Result: Failed - HTTP/1.1 500", 1},
        {"a text answer", "RelayHost1=" + RelayHost() + "\r\n", "Cloud", "Result: Failed - Quota exceeded, ", 1},
        {"an empty answer", "RelayHost1=" + RelayHost() + "\r\n", "https://" + RelayHost() + "/visitormessage/",
         "Result: OK, ", 1},
        {"a closed port", "RelayHost1=" + closed + "\r\n", "vesmar", "Result: Failed - ", 0},
        {"an http address", "RelayHost2=" + plain + "\r\n", "http://" + plain + "/visitormessage/",
         "Result: Failed - Relay address must use https, ", 0},
        {"no relay host set", "", "vesmar", "Result: Failed - No relay host set ([Mail] RelayHost1), ", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        UseSettings(row.mailLines);
        Create("MailLog.txt");
        Send("Visit", "Body", "Host=" + row.host + "\tTo=a@x.test\t");
        EXPECT_EQ(OnlyLine("MailLog.txt").substr(0, row.result.size()), row.result);
        // SetUp removed the journal, so the count covers this row alone.
        EXPECT_EQ(m_peer.Journal().size(), row.requests);
    }
}

TEST_F(MailRelay, TheTransportPluginCarriesTheRequest) {
    ASSERT_TRUE(m_peer.running());
    std::filesystem::create_directories(Home() + "Plugin");
    // The plug-in must be in place before the first request, which is when it is looked for after
    // the release in SetUp.
    std::filesystem::copy_file(ORVANTA_HTTP_TRANSPORT_PLUGIN, Home() + "Plugin/https.so");
    UseSettings("RelayHost1=" + RelayHost() + "\r\n");
    m_peer.Script("POST", "/script/", {{200, {}, ""}});
    Create("MailLog.txt");
    Send("Visit", "Body", "Host=cloud\tTo=a@x.test\t");
    // "created" is the plug-in's own answer, and a text answer counts as a failure. Here that
    // failure is the proof that the plug-in carried the request, as the peer would have given an
    // empty answer.
    EXPECT_EQ(OnlyLine("MailLog.txt").substr(0, 25), "Result: Failed - created,");
    EXPECT_TRUE(m_peer.Journal().empty());
}

TEST_F(MailRelay, AnUnreadableAttachmentSendsNothing) {
    ASSERT_TRUE(m_peer.running());
    UseSettings("RelayHost1=" + RelayHost() + "\r\n");
    // The peer would answer with success, so the empty journal below shows that the worker stopped
    // by itself.
    m_peer.Script("POST", "/script/", {{200, {}, ""}});
    Create("MailLog.txt");
    // A folder exists but cannot be read as a file. Unlike a missing attachment, which the relay
    // route skips, it stops the message before anything is posted.
    const std::string folder = Home() + "a-folder";
    std::filesystem::create_directories(folder);
    Send("Visit", "Body", "Host=cloud\tTo=a@x.test\tAttachments=" + folder + "\t");
    const std::string result = "Result: Failed - Error: Cannot read attachment " + folder + ", ";
    EXPECT_EQ(OnlyLine("MailLog.txt").substr(0, result.size()), result);
    EXPECT_TRUE(m_peer.Journal().empty());
}

}  // namespace
