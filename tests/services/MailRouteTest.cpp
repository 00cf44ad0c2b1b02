/*
 * Checks how a configured mail host and port text become a route: whether the host means a relay,
 * which address that relay gets, and which server, port and TLS choice come out of the SMTP
 * fields. The tests compare plain values from free functions, so nothing is sent and no state
 * passes between them.
 */
#include <gtest/gtest.h>

#include "services/mail/MailRoute.h"

namespace {

using services::MailSettings;

TEST(MailRoute, RouteChoice) {
    const MailSettings relays{"relay.example", "second.example", false};
    const MailSettings none{};
    struct Row {
        const char* name;
        std::string host;
        // A reference, so the settings must outlive the rows; both objects stand in the test body
        // above the table.
        const MailSettings& settings;
        bool relay;
    };
    const Row rows[] = {
        {"Cloud in any case", "Cloud", none, true},
        {"vesmar in any case", "VESMAR", none, true},
        {"a name that only begins with cloud", "cloudmail.x", none, false},
        {"first relay address", "https://RELAY.example/visitormessage/x", relays, true},
        {"first relay address needs its scheme separator", "relay.example/visitormessage/", relays, false},
        {"second relay address", "second.example/visitormessage", relays, true},
        {"relay address without relay hosts set", "https://relay.example/visitormessage/", none, false},
        {"an ordinary server", "smtp.example", relays, false},
        {"empty host", "", relays, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(services::IsRelayHost(row.host, row.settings), row.relay);
    }
}

TEST(MailRoute, RelayAddress) {
    const MailSettings relays{"relay.example:8443/base", "", false};
    EXPECT_EQ(services::RelayAddress("cloud", relays), "https://relay.example:8443/base/visitormessage/");
    // A host with its own scheme comes back unchanged, letter case included, even though a relay
    // is configured.
    EXPECT_EQ(services::RelayAddress("HTTP://own.example/in", relays), "HTTP://own.example/in");
    EXPECT_EQ(services::RelayAddress("vesmar", MailSettings{}), "");
}

TEST(MailRoute, SmtpTargets) {
    struct Row {
        const char* name;
        std::string host, port;
        std::string server;
        int portNumber;
        bool tls;
    };
    // In "mail.example:tls:x" the cut at ":tls" leaves "mail.example" and turns TLS on, while port
    // "26" is used as given. An empty or non-numeric port gives 25.
    const Row worker[] = {
        {"plain", "mail.example", "", "mail.example", 25, false},
        {":tls in the host, any case", "mail.example:TLS", "", "mail.example", 25, true},
        {":tls cuts what follows", "mail.example:tls:x", "26", "mail.example", 26, true},
        {":tls in the port", "mail.example", "25:Tls", "mail.example", 25, true},
        {"587 asks for TLS", "mail.example", "587", "mail.example", 587, true},
        {"587:tls", "mail.example", "587:tls", "mail.example", 587, true},
        {"465 is plain", "mail.example", "465", "mail.example", 465, false},
        {"a port that is no number", "mail.example", "abc", "mail.example", 25, false},
    };
    for (const Row& row : worker) {
        SCOPED_TRACE(row.name);
        const services::SmtpTarget target = services::WorkerSmtpTarget(row.host, row.port);
        EXPECT_EQ(target.server, row.server);
        EXPECT_EQ(target.port, row.portNumber);
        EXPECT_EQ(target.tls, row.tls);
    }
    // Unlike the worker's rule, the engine's leaves ":tls" in the server name and does not take it
    // as a wish for TLS; port 587 still turns TLS on.
    const Row engine[] = {
        {"host unchanged", "mail.example:tls", "", "mail.example:tls", 25, false},
        {"587 asks for TLS", "mail.example", "587", "mail.example", 587, true},
        {"465 is plain", "mail.example", "465", "mail.example", 465, false},
        {"a port that is no number", "", "abc", "", 25, false},
    };
    for (const Row& row : engine) {
        SCOPED_TRACE(std::string("engine: ") + row.name);
        const services::SmtpTarget target = services::EngineSmtpTarget(row.host, row.port);
        EXPECT_EQ(target.server, row.server);
        EXPECT_EQ(target.port, row.portNumber);
        EXPECT_EQ(target.tls, row.tls);
    }
}

}  // namespace
