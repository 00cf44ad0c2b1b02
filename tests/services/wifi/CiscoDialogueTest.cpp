// The controllers' command-line dialogues as pure code: reply modes, the description rule, the
// expiry text, and the state machines fed with the texts a controller sends.
#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "services/wifi/ArubaDialogue.h"
#include "services/wifi/CiscoDialogue.h"

namespace {

using namespace core::literals;
using services::ArubaDialogue;
using services::CiscoDialogue;

TEST(CiscoDialogue, ReplyModes) {
    const std::pair<const char*, int> cisco[] = {
        {"\r\n(Cisco Controller)\r\nUser: ", 1},
        {"PASSWORD:", 2},
        {"Incorrect usage: config netuser delete <username/wlan-id> <username>/<WLAN ID>\r\n(Cisco Controller) >", 21},
        {"entries\r\n--More-- or (q)uit", 4},
        {"Would you like to display the next 15 entries? (y/n) ", 41},
        {"Are you sure? (Y/N)", 41},
        {"(Cisco Controller) >  \r\n", 3},
        {"Username already exists\r\n(Cisco Controller) >", 3},
        {"(Cisco Controller) ", -1},
        {"", -1},
    };
    for (const auto& [text, mode] : cisco) {
        SCOPED_TRACE(text);
        EXPECT_EQ(services::GetShhConMode(text), mode);
    }
    const std::pair<const char*, int> aruba[] = {
        {"(host) >", 3},
        {"(host) #\r\n", 3},
        {"Password:", 2},
        {"login as User:", 1},
        {"Name  Role\r\n--More-- (q) quit (u) pageup (/) search (n) repeat", 31},
        {"Special keys: something", -1},
    };
    for (const auto& [text, mode] : aruba) {
        SCOPED_TRACE(text);
        EXPECT_EQ(services::ArubaReplyMode(text), mode);
    }
}

TEST(CiscoDialogue, DescriptionAndCommands) {
    const std::pair<std::string, std::string> rows[] = {
        {std::string("Ärende Öst - Åtta & Co"_cp), "Arende_Ost_-_Atta_&_Co"},
        {"", "qxVisitor"},
        {"\r\n\t", "qxVisitor"},
        {"Line\r\nbreak", "Linebreak"},
        {std::string("Émile Ünal è é ü"_cp), "Emile_Unal_e_e_u"},
        {std::string(32, 'x'), std::string(32, 'x')},
        {std::string(33, 'x'), std::string(31, 'x') + "."},
        {"caf\xE9\x7F\xA4", "cafe\x7F\xA4"},  // bytes of 127 and up other than the letters stay
    };
    for (const auto& [description, word] : rows) {
        SCOPED_TRACE(description);
        EXPECT_EQ(services::CiscoDescription(description), word);
    }
    EXPECT_EQ(services::CiscoAddCommand("guest000123", "Abcd1234", "0", 57599, "Eva_Ek_-_Acme"),
              "config netuser add guest000123 Abcd1234 wlan 0 userType guest lifetime 57599 description Eva_Ek_-_Acme");
    EXPECT_EQ(services::ArubaExpiryText(core::EncodeDateTime(2025, 3, 7, 23, 59, 59)), "03/07/2025 23:59");
    EXPECT_EQ(services::ArubaExpiryText(core::EncodeDateTime(2026, 11, 20, 8, 5, 0)), "11/20/2026 08:05");
    EXPECT_EQ(services::ArubaAddCommand("guest1", "abcd1234", "03/07/2025 23:59"),
              "local-userdb add username guest1 password abcd1234 role guest expiry time 03/07/2025 23:59");
}

// Feeds a Cisco dialogue one controller text and returns what it typed, joined by "|".
std::string Feed(CiscoDialogue& dialogue, const std::string& text) {
    std::string typed;
    for (const std::string& line : dialogue.AfterRecive(text, "", text.size()).send)
        typed += (typed.empty() ? "" : "|") + line;
    return typed;
}

TEST(CiscoDialogue, LogInAndCommandOutcomes) {
    CiscoDialogue login;
    login.loginUser = "admin";
    login.loginPassword = "Secret9";
    login.loginStep = 0;
    EXPECT_EQ(Feed(login, "(Cisco Controller)\r\nUser:"), "admin");
    EXPECT_EQ(Feed(login, "Password:"), "Secret9");
    EXPECT_EQ(login.loginResult, -1);
    EXPECT_EQ(Feed(login, "(Cisco Controller) >"), "");
    EXPECT_EQ(login.loginResult, 0);

    CiscoDialogue refused;
    refused.loginStep = 0;
    Feed(refused, "User:");
    const CiscoDialogue::Reaction again = refused.AfterRecive("User:", "", 5);
    EXPECT_EQ(refused.loginResult, 1);
    EXPECT_EQ(again.status, "användarid misslyckad"_cp);
    refused.silent = true;
    EXPECT_EQ(refused.AfterRecive("User:", "", 5).status, "");

    const struct Row {
        const char* name;
        int work;
        bool deleteVersion2;
        const char* reply;
        int after;
        const char* typed;
    } rows[] = {
        {"added", CiscoDialogue::kAdding, false, "\r\n(Cisco Controller) >", 0, ""},
        {"user exists", CiscoDialogue::kAdding, false, "Username already exists\r\n(Cisco Controller) >", -2, ""},
        {"entry refused", CiscoDialogue::kAdding, false, "Special keys: ...\r\n(Cisco Controller) >", -3, ""},
        {"unable to set", CiscoDialogue::kAdding, false, "Unable to set entry\r\n(Cisco Controller) >", -3, ""},
        {"(y/n) is no prompt", CiscoDialogue::kAdding, false, "Overwrite? (y/n)", -1, ""},
        {"deleted", CiscoDialogue::kDeleting, false, "(Cisco Controller) >", 0, ""},
        {"the newer syntax's usage", CiscoDialogue::kDeleting, false,
         "config netuser delete <username/wlan-id> <username>/<WLAN ID>\r\n(Cisco Controller) >", 2,
         "config netuser delete username guest1"},
        {"old syntax refused", CiscoDialogue::kDeleting, false,
         "Incorrect input! Use 'config netuser delete <username/wlan-id>'", -21, ""},
        {"old syntax refused, split message", CiscoDialogue::kDeleting, false,
         "Incorrect input! Try: config netuser delete <username/wlan-id> again.", -21, ""},
        {"refused again with the newer syntax", CiscoDialogue::kDeleting, true,
         "Incorrect input! Use 'config netuser delete <username/wlan-id>'", -1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CiscoDialogue dialogue;
        dialogue.loginResult = 0;
        dialogue.workState = row.work;
        dialogue.deleteVersion2 = row.deleteVersion2;
        dialogue.userToDelete = "guest1";
        EXPECT_EQ(Feed(dialogue, row.reply), row.typed);
        EXPECT_EQ(dialogue.workState, row.after);
        EXPECT_EQ(dialogue.failedReply, row.after == -1 ? row.reply : "");
    }
}

TEST(CiscoDialogue, ArubaOpeningPagerAndOutcomes) {
    ArubaDialogue aruba;
    aruba.enablePassword = "Secret9";
    ArubaDialogue::Reaction r = aruba.AfterRecive("Welcome\r\n(host) >", "", 17);
    EXPECT_EQ(r.send, std::vector<std::string>{"enable"});
    EXPECT_TRUE(aruba.openOk);
    r = aruba.AfterRecive("Password:", "", 9);
    EXPECT_EQ(r.send, std::vector<std::string>{"Secret9"});
    EXPECT_EQ(r.pauseAfter, 0);
    EXPECT_TRUE(aruba.openDone);
    EXPECT_TRUE(aruba.AfterRecive("(host) #", "", 8).send.empty());

    // Pages of a listing: one blank each, the pages kept, the erase sequence gone between them.
    aruba.workState = ArubaDialogue::kAdding;
    const std::string erase = "\r" + std::string(50, ' ') + "\r";
    const std::string page = "line 1\r\n" + std::string(services::kArubaPager);
    r = aruba.AfterRecive(page, "", page.size());
    EXPECT_EQ(r.send, std::vector<std::string>{" "});
    EXPECT_EQ(r.keepText, page);
    const std::string second = r.keepText + erase + "line 2\r\n" + std::string(services::kArubaPager);
    r = aruba.AfterRecive(second, "", second.size());
    EXPECT_EQ(r.send, std::vector<std::string>{" "});
    EXPECT_EQ(aruba.pagerText, "line 1\r\nline 2\r\n" + std::string(services::kArubaPager));
    const std::string rest = r.keepText + erase + "User with same User name or Remote IP already present\r\n(host) #";
    r = aruba.AfterRecive(rest, "", rest.size());
    EXPECT_TRUE(r.send.empty());
    EXPECT_EQ(aruba.workState, ArubaDialogue::kUserExists);

    const struct Row {
        const char* name;
        int work;
        const char* reply;
        int after;
        const char* box;
    } rows[] = {
        {"added", ArubaDialogue::kAdding, "(host) #", 0, ""},
        {"entry refused", ArubaDialogue::kAdding, "Special keys: x\r\n(host) #", -3, ""},
        {"no prompt", ArubaDialogue::kAdding, "% Invalid input detected", -1, "err: % Invalid input detected"},
        {"deleted", ArubaDialogue::kDeleting, "(host) #", 0, ""},
        {"delete failed", ArubaDialogue::kDeleting, "error", -1, "err: error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ArubaDialogue dialogue;
        dialogue.enableSent = true;
        dialogue.workState = row.work;
        r = dialogue.AfterRecive(row.reply, "", std::string(row.reply).size());
        EXPECT_EQ(dialogue.workState, row.after);
        EXPECT_EQ(r.box, row.box);
        EXPECT_TRUE(r.send.empty());
    }
}

}  // namespace
