// The package cipher: the one Blowfish core with the published vector and a weak key, the key
// formed from password and key material, and the IV fold of the default IV text.
#include <gtest/gtest.h>

#include <string>

#include "core/Blowfish.h"
#include "services/update/PackageReader.h"
#include "services/update/PackageSettings.h"

namespace {

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

std::string BlockBytes(const core::Blowfish::Block& block) { return std::string(block.begin(), block.end()); }

}  // namespace

TEST(SafeJovKey, BlowfishPublishedVectorAndWeakKey) {
    core::Blowfish cipher;
    ASSERT_TRUE(cipher.SetKey(std::string(8, '\0')));
    core::Blowfish::Block chain{};
    core::Blowfish::Block block{};
    ASSERT_TRUE(cipher.EncryptCbc(chain, block.data(), block.size()));  // a zero IV: one plain block
    EXPECT_EQ(Hex(BlockBytes(block)), "4EF997456198DD78");
    chain = {};
    ASSERT_TRUE(cipher.DecryptCbc(chain, block.data(), block.size()));
    EXPECT_EQ(BlockBytes(block), std::string(8, '\0'));

    // A key whose schedule repeats an S-box entry is used as it is: package keys come from outside.
    bool weak = false;
    ASSERT_TRUE(cipher.SetKey("Tq7BmX2pLw9fLuaa", &weak));
    EXPECT_TRUE(weak);
    std::string data = "eight by";
    core::Blowfish::Block iv = core::Blowfish::FoldIV("iv");
    ASSERT_TRUE(cipher.EncryptCbc(iv, reinterpret_cast<std::uint8_t*>(data.data()), data.size()));
    iv = core::Blowfish::FoldIV("iv");
    ASSERT_TRUE(cipher.DecryptCbc(iv, reinterpret_cast<std::uint8_t*>(data.data()), data.size()));
    EXPECT_EQ(data, "eight by");
}

TEST(SafeJovKey, KeyFromPasswordAndMaterial) {
    const std::string material(services::kDefaultPackageKeyMaterial);
    const auto expected = [&material](const std::string& text56) {
        std::string key;
        for (std::size_t k = 1; k <= 56; ++k) {
            const unsigned p = k < 56 ? static_cast<unsigned char>(text56[k]) : 0;
            const unsigned m = k < 56 ? static_cast<unsigned char>(material[k]) : 0;
            const unsigned sum = (p + m) % 256;
            key += static_cast<char>(sum == 0 ? 32 : sum);
        }
        return key;
    };

    const std::string one = services::PackageKey("x", material);
    ASSERT_EQ(one.size(), 56u);
    EXPECT_EQ(one, expected(std::string(56, 'x'))) << "one character repeated to 64 and cut to 56";
    EXPECT_EQ(services::PackageKey("abc", material),
              expected(std::string("abcabcabcabcabcabcabcabcabcabcabcabcabcabcabcabcabcabcab")));

    // Over 56 characters: only characters 2 to 56 count.
    const std::string longPassword = "Q" + std::string(55, 'p') + "TAIL-IGNORED";
    EXPECT_EQ(services::PackageKey(longPassword, material), services::PackageKey("Z" + std::string(55, 'p'), material));
    EXPECT_EQ(services::PackageKey("", material), expected(material)) << "an empty password takes the material";
    EXPECT_EQ(one[55], ' ') << "key byte 56 is always 32";

    // Bytes that add up to 256 give 0, which becomes 32.
    const std::string zeroSum(56, static_cast<char>(256 - 'A'));
    const std::string key = services::PackageKey(zeroSum, std::string(56, 'A'));
    EXPECT_EQ(key, std::string(56, ' '));
}

TEST(SafeJovKey, DefaultIVFolds) {
    EXPECT_EQ(Hex(BlockBytes(core::Blowfish::FoldIV(services::kDefaultPackageIV))), "6435456D36466535");
}
