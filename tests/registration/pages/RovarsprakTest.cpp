/*
 * Checks the Rövarspråk coding both ways: a consonant is written twice with "o" between, while
 * vowels, digits and signs stay, so "BO 12!" becomes "BoBO 12!".
 */
#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "registration/pages/Rovarsprak.h"

using namespace core::literals;

namespace {

TEST(Rovarsprak, BothWays) {
    struct Row {
        std::string plain;
        std::string coded;
    } rows[] = {
        {"Kalle", "KoKalollole"},
        {std::string("Åsa"_cp), std::string("Åsosa"_cp)},
        {"BO 12!", "BoBO 12!"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plain);
        EXPECT_EQ(registration::RovarsprakEncode(row.plain), row.coded);
        EXPECT_EQ(registration::RovarsprakDecode(row.coded), row.plain);
    }
    // Decoding copies what is no coded consonant.
    EXPECT_EQ(registration::RovarsprakDecode("kok kox"), "k kox");
}

}  // namespace
