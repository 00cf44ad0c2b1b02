/*
 * Sends mail through SendMailMessage to SMTP peers on the local machine and checks each outcome
 * from several sides: what the peer received, which message boxes came up and what was written to
 * the logs. The recording sink has to be in place before a send, since it collects the boxes. The
 * log files are created before the send too, because the mail log is written only to files that
 * already exist. The last test sends from two threads at once to show that calls don't mix up
 * their settings.
 */
#include <thread>

#include "services/mail/MailEngine.h"
#include "tests/core/RecordingSink.h"
#include "tests/services/MailTestSupport.h"

namespace {

using testpeers::SmtpPeer;

class MailEngine : public mailtest::MailHome {
protected:
    // Builds the settings as "Name=value" items, each closed by a tab, the last one included.
    static std::string Smtp(const std::string& host, int port) {
        return "Host=" + host + "\tPort=" + std::to_string(port) + "\t";
    }
};

TEST_F(MailEngine, SuccessIsLoggedOnce) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.running());
    Create("MailLogOK.txt");
    Create("log.txt");
    testsupport::ScopedRecordingSink sink;
    EXPECT_TRUE(services::SendMailMessage(Smtp("127.0.0.1", peer.port()), "kiosk@x.test", "4670@sms.x.test", "", "",
                                          "Wi-Fi", "Code 1234", 0, false));
    EXPECT_TRUE(sink->boxes.empty());
    // Stops the test here if nothing arrived, as the next line indexes the first message.
    ASSERT_EQ(peer.Messages().size(), 1u);
    EXPECT_EQ(peer.Messages()[0].recipients, std::vector<std::string>{"4670@sms.x.test"});
    EXPECT_EQ(OnlyLine("MailLogOK.txt"),
              "Result: OK, From: kiosk@x.test, To: 4670@sms.x.test, Subject: Wi-Fi, Host: 127.0.0.1, ");
    const std::string log = Read("log.txt");
    for (const char* line : {" status - Connecting to 127.0.0.1:", " work begin - mode: 1, max: ",
                             " work - mode: 1, count: ", " work end - mode: 1\r\n", " disconnected\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing in " << log;
}

TEST_F(MailEngine, FailuresAreShownAndLogged) {
    SmtpPeer peer(SmtpPeer::Options{{}, {}, {}, false, "%"});
    ASSERT_TRUE(peer.running());
    const int closed = testpeers::FreePort();
    struct Row {
        const char* name;
        std::string smtp, to;
        std::string box;   // the start of the box text
        std::string log;   // the start of the mail log line, its line break written escaped
        std::string kept;  // a text both must hold unchanged
    };
    // The box and the mail log word a failed connection differently: the box says that connecting
    // failed, the log line that sending did. In the last row the address comes back in the error
    // text, and its "%d" must survive in both places, which it wouldn't if that text were used as
    // a printf format.
    const Row rows[] = {
        {"a closed port", Smtp("127.0.0.1", closed), "a@x.test", "Misslyckades att ansluta till 127.0.0.1\r\n",
         "Result: Failed - Misslyckades att skicka meddelande via 127.0.0.1\\r\\n", ""},
        {"empty settings", "", "a@x.test", "Misslyckades att ansluta till \r\n",
         "Result: Failed - Misslyckades att skicka meddelande via \\r\\n", ""},
        {"a refusal holding %", Smtp("127.0.0.1", peer.port()), "a%d@x.test",
         "Misslyckades att skicka meddelande via 127.0.0.1\r\n",
         "Result: Failed - Misslyckades att skicka meddelande via 127.0.0.1\\r\\n", "a%d@x.test"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Run again for each row, so that the log read below holds this row's line and not an
        // earlier one.
        SetUp();
        Create("MailLogFailed.txt");
        testsupport::ScopedRecordingSink sink;
        EXPECT_FALSE(services::SendMailMessage(row.smtp, "kiosk@x.test", row.to, "", "", "Wi-Fi", "Code", 0, false));
        ASSERT_EQ(sink->boxes.size(), 1u);
        const std::string& box = sink->boxes[0].text;
        EXPECT_EQ(box.substr(0, row.box.size()), row.box);
        EXPECT_GT(box.size(), row.box.size());  // the error's own text follows
        const std::string text = Read("MailLogFailed.txt");
        // Skips the time stamp in front of "Result:", which has the length of "2026-01-01 10:00:00
        // ", 20 characters. If the log is shorter than that, substr throws and the test fails.
        EXPECT_EQ(text.substr(20, row.log.size()), row.log) << text;
        EXPECT_NE(box.find(row.kept), std::string::npos) << box;
        EXPECT_NE(text.find(row.kept), std::string::npos);
    }
    EXPECT_TRUE(peer.Messages().empty());
}

// Each thread sends three messages to a peer of its own. Settings shared between calls could take
// a message to the other peer or give it the other recipient, and the counts and recipients at the
// end would show it.
TEST_F(MailEngine, ParallelSendsKeepTheirOwnSettings) {
    SmtpPeer first, second;
    ASSERT_TRUE(first.running() && second.running());
    testsupport::ScopedRecordingSink sink;
    bool firstOk = false, secondOk = false;
    // The flag keeps the result of the last send only; an earlier failure shows up as a message
    // count below 3. It needs no lock, because the main thread reads it after join.
    std::thread a([&] {
        for (int i = 0; i < 3; ++i)
            firstOk =
                services::SendMailMessage(Smtp("127.0.0.1", first.port()), "", "one@x.test", "", "", "1", "", 0, false);
    });
    std::thread b([&] {
        for (int i = 0; i < 3; ++i)
            secondOk = services::SendMailMessage(Smtp("127.0.0.1", second.port()), "", "two@x.test", "", "", "2", "", 0,
                                                 false);
    });
    a.join();
    b.join();
    EXPECT_TRUE(firstOk && secondOk);
    for (const auto& [peer, recipient] : {std::pair<SmtpPeer*, const char*>{&first, "one@x.test"},
                                          std::pair<SmtpPeer*, const char*>{&second, "two@x.test"}}) {
        const auto messages = peer->Messages();
        ASSERT_EQ(messages.size(), 3u);
        for (const auto& message : messages) EXPECT_EQ(message.recipients, std::vector<std::string>{recipient});
    }
}

}  // namespace
