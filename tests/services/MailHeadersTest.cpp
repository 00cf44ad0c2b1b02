/*
 * Checks the texts that go into a mail's header: address lists parsed and written out again,
 * subjects and names encoded, the date and the message id. The parser fills a list of names and
 * addresses, which FormatAddressHeader turns back into one header value. A rule running through
 * the tests is that line breaks in the input never start a header line of their own; the only
 * breaks in a result are the folds between encoded words.
 */
#include <gtest/gtest.h>

#include <regex>

#include "core/Cp1252.h"
#include "services/mail/MailHeaders.h"

namespace {

using namespace core::literals;

// The comma inside the quotes belongs to the name, and the empty entry between the two commas is
// skipped, so four separators' worth of text gives three addresses. On the way out only the name
// with the comma is quoted again.
TEST(MailHeaders, AddressLists) {
    std::vector<services::MailAddress> list;
    std::string bad;
    ASSERT_TRUE(
        services::ParseAddressList("\"Svensson, Anna\" <anna@x.test>, bo@y.test,, Carl Ek <carl@z.test>", &list, &bad));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Svensson, Anna");
    EXPECT_EQ(list[0].address, "anna@x.test");
    EXPECT_EQ(list[1].name, "");
    EXPECT_EQ(list[1].address, "bo@y.test");
    EXPECT_EQ(list[2].name, "Carl Ek");
    EXPECT_EQ(services::FormatAddressHeader(list),
              "\"Svensson, Anna\" <anna@x.test>, bo@y.test, Carl Ek <carl@z.test>");

    // The list still holds the three addresses from above, so this also shows that a call replaces
    // the content instead of adding to it. No addresses at all counts as success.
    ASSERT_TRUE(services::ParseAddressList("", &list, &bad));
    EXPECT_TRUE(list.empty());
}

// One bad entry makes the whole call fail, even beside a good one, so callers must check the
// result before using the list.
TEST(MailHeaders, InvalidAddresses) {
    struct Row {
        const char* name;
        std::string list;
    };
    const Row rows[] = {
        {"no @", "anna.x.test"},
        {"two @", "a@b@x.test"},
        {"empty local part", "@x.test"},
        {"empty domain", "anna@"},
        {"a blank", "anna svensson@x.test"},
        {"a header smuggled behind CR LF", "a@x.test\r\nBcc: evil@y.test"},
        {"a semicolon", "a@x.test;b@x.test"},
        {"non-ASCII", "\xE5sa@x.test"},
        {"text after the angle brackets", "Anna <a@x.test> b"},
        {"an unclosed quote", "\"Anna <a@x.test>"},
        {"a bad entry beside a good one", "ok@x.test, bad address@x.test"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<services::MailAddress> list;
        std::string bad;
        EXPECT_FALSE(services::ParseAddressList(row.list, &list, &bad));
        EXPECT_FALSE(bad.empty());
        // The text reported for a bad entry stays on one line, even when the entry itself holds CR
        // LF.
        EXPECT_EQ(bad.find_first_of("\r\n"), std::string::npos);
    }
}

// Plain ASCII passes unchanged, with ":" and "=" in it. CR and LF turn into one blank each, hence
// the two blanks before "Bcc:". Anything beyond ASCII is converted to UTF-8 and written as a
// base64 encoded word.
TEST(MailHeaders, HeaderTexts) {
    EXPECT_EQ(services::EncodeHeaderText("Visit at 10:00 = soon"), "Visit at 10:00 = soon");
    EXPECT_EQ(services::EncodeHeaderText("Line one\r\nBcc: evil@y.test"), "Line one  Bcc: evil@y.test");
    EXPECT_EQ(services::EncodeHeaderText(std::string("Besök från Åre"_cp)), "=?UTF-8?B?QmVzw7ZrIGZyw6VuIMOFcmU=?=");

    // A long non-ASCII subject folds into encoded words of at most 75 characters, one a line.
    std::string subject;
    // Each round adds 9 bytes of UTF-8, three letters of 2 and the euro sign of 3, so 4500 bytes
    // in all. An encoded word spends 12 of its 75 characters on the frame and has room for 60 of
    // base64, or 45 bytes, which makes at least 100 words.
    for (int i = 0; i < 500; ++i) subject += std::string("åäö€"_cp);
    const std::string encoded = services::EncodeHeaderText(subject);
    const std::regex word("=\\?UTF-8\\?B\\?[A-Za-z0-9+/=]+\\?=");
    std::size_t start = 0, words = 0;
    while (start < encoded.size()) {
        std::size_t end = encoded.find("\r\n ", start);
        if (end == std::string::npos) end = encoded.size();
        const std::string line = encoded.substr(start, end - start);
        EXPECT_LE(line.size(), 75u);
        EXPECT_TRUE(std::regex_match(line, word)) << line;
        ++words;
        // Steps over CR, LF and the blank that starts a continuation line. After the last word
        // this goes past the end and stops the loop.
        start = end + 3;
    }
    EXPECT_GT(words, 50u);

    // The first name is encoded as a whole, so its quotes need no backslash. The second is ASCII
    // and becomes a quoted string with its inner quotes escaped.
    const std::vector<services::MailAddress> names{{std::string("Åsa \"Bo\" Ek"_cp), "asa@x.test"},
                                                   {"Bo \"B\" Ek", "bo@x.test"}};
    EXPECT_EQ(services::FormatAddressHeader(names),
              "=?UTF-8?B?w4VzYSAiQm8iIEVr?= <asa@x.test>, \"Bo \\\"B\\\" Ek\" <bo@x.test>");
}

TEST(MailHeaders, DateInEnglishWithOffset) {
    // The moment is 07:00 UTC on the 17th. Eight hours behind UTC it is still Wednesday the 16th,
    // so the pattern takes the neighbouring days and any offset.
    const std::string date = services::FormatMailDate(1797490800);  // a Thursday in December 2026
    EXPECT_TRUE(
        std::regex_match(date, std::regex("(Wed|Thu|Fri), (16|17|18) Dec 2026 \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}")))
        << date;
}

// The id is 32 hex digits, an "@" and the domain of the sender. A sender that isn't one
// well-formed address gives "localhost" instead, so the id keeps its form.
TEST(MailHeaders, MessageIdsAreNewEachTimeInTheSendersDomain) {
    const std::regex form("<[0-9a-f]{32}@([^<>@ ]+)>");
    const struct {
        const char* sender;
        const char* domain;
    } rows[] = {
        {"reception@example.com", "example.com"},
        {"", "localhost"},
        {"no address", "localhost"},
        {"a@b@x.test", "localhost"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sender);
        const std::string id = services::MakeMessageId(row.sender);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(id, match, form)) << id;
        EXPECT_EQ(match[1].str(), row.domain);
        EXPECT_NE(services::MakeMessageId(row.sender), id);
    }
}

}  // namespace
