// Guest passwords: the shape of each maker over many draws, every Nexus sign reached, letters
// spread over the whole alphabet, and the maker chosen by the controller kind.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include "services/wifi/WifiPasswords.h"

namespace {

// Draws many passwords from the makers and matches each one against a fixed shape, first maker by
// maker and then through WifiMakePassword, which picks the maker from a settings string.
// NexusShape serves both tests: three small letters, one of kNexusSigns, four digits. Its length
// test has to come first, because it guards password[3] and substr(4) against a short string.
bool NexusShape(const std::string& password) {
    static const std::regex letters("[a-z]{3}"), digits("[0-9]{4}");
    return password.size() == 8 && std::regex_match(password.substr(0, 3), letters) &&
           services::kNexusSigns.find(password[3]) != std::string_view::npos &&
           std::regex_match(password.substr(4), digits);
}

TEST(WifiPasswords, EachMakerKeepsItsShape) {
    const std::regex guest("[a-z]{4}[0-9]{4}"), cisco("[A-Z][a-z]{3}[0-9]{4}");
    std::set<char> firstLetters, signs;
    // If the 26 letters are equally likely, a given one is missing from 1000 first letters with a
    // chance of (25/26)^1000, so a random failure of the count below is practically ruled out.
    for (int i = 0; i < 1000; ++i) {
        const std::string g = services::MakeGuestPassword();
        ASSERT_TRUE(std::regex_match(g, guest)) << g;
        firstLetters.insert(g[0]);
        const std::string c = services::MakeCiscoPassword();
        ASSERT_TRUE(std::regex_match(c, cisco)) << c;
        const std::string n = services::MakeNexusPassword();
        ASSERT_TRUE(NexusShape(n)) << n;
    }
    EXPECT_EQ(firstLetters.size(), 26u);  // no letter left out of the draw
    // Stops as soon as ten different signs are seen. The limit of 2000 ends the loop when a sign
    // is never drawn, and the set comparison then fails.
    for (int i = 0; i < 2000 && signs.size() < 10; ++i) signs.insert(services::MakeNexusPassword()[3]);
    EXPECT_EQ(signs, std::set<char>(services::kNexusSigns.begin(), services::kNexusSigns.end()));
    EXPECT_TRUE(signs.count('\xA4'));
}

TEST(WifiPasswords, TheKindChoosesTheMaker) {
    const std::regex guest("[a-z]{4}[0-9]{4}"), cisco("[A-Z][a-z]{3}[0-9]{4}");
    // An empty settings string must give the Cisco shape, so that is the fallback. Nomadix and
    // Aruba share the guest shape.
    const std::pair<const char*, std::function<bool(const std::string&)>> rows[] = {
        {"System=Nexus\t", NexusShape},
        {"System=nomadix\t", [&](const std::string& p) { return std::regex_match(p, guest); }},
        {"System=Aruba\t", [&](const std::string& p) { return std::regex_match(p, guest); }},
        {"System=Cisco\t", [&](const std::string& p) { return std::regex_match(p, cisco); }},
        {"", [&](const std::string& p) { return std::regex_match(p, cisco); }},
    };
    for (const auto& [settings, shape] : rows) {
        SCOPED_TRACE(settings);
        for (int i = 0; i < 20; ++i) EXPECT_TRUE(shape(services::WifiMakePassword(settings)));
    }
}

}  // namespace
