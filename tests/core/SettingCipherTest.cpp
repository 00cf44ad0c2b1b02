#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "core/Blowfish.h"
#include "core/IniFile.h"
#include "core/ProgramHome.h"
#include "core/SettingCipher.h"
#include "core/Settings.h"
#include "tests/core/LogCapture.h"
#include "tests/support/TestSupport.h"

namespace {

struct Vector {
    const char* name;
    std::string plain, stored;
};
// Known answers for the default key text and IV text, checked against independent Blowfish
// implementations.
const Vector kVectors[] = {
    {"six bytes, one padded block", "secret", "Encrypted.Hex:F54F67F9CF40A94F"},
    {"eight bytes give one block", "12345678", "Encrypted.Hex:3AD47C69C0A67975"},
    {"nine bytes give two blocks", "123456789", "Encrypted.Hex:3AD47C69C0A67975AEDBC69883AC2644"},
    {"Windows-1252 bytes", std::string("L\xF6senord"), "Encrypted.Hex:3E044DD2643F1E0A"},
    {"a line break survives", "a\r\nb", "Encrypted.Hex:C4C1BC2E3A063D04"},
};

std::string ProgramIni() { return core::ProgramIniFileName(); }

}  // namespace

TEST(SettingCipher, GoldenVectorsBothWays) {
    const core::Blowfish::Block iv = core::Blowfish::FoldIV(core::kDefaultCipherIVText);
    const core::Blowfish::Block expectedIv = {0x0E, 0x1B, 0x07, 0x0C, 0x0B, 0x72, 0x72, 0x18};
    EXPECT_EQ(iv, expectedIv);
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(core::EncryptSettingValue(v.plain).value_or("<none>"), v.stored);
        EXPECT_EQ(core::DecryptSettingValue(v.stored), v.plain);
        EXPECT_EQ(core::BlowfishEncryptHex(core::kDefaultCipherKeyText, core::kDefaultCipherIVText, v.plain),
                  v.stored.substr(14));
    }
}

TEST(SettingCipher, DecipheringIsLenient) {
    const auto decrypt = [](std::string_view hex) {
        return core::BlowfishDecryptHex(core::kDefaultCipherKeyText, core::kDefaultCipherIVText, hex);
    };
    EXPECT_EQ(decrypt("3ad47c69c0a67975aedbc69883ac2644"), "123456789") << "lower-case digits";
    EXPECT_EQ(decrypt("3AD47C69C0A679757"), "12345678") << "an odd last digit is ignored";
    EXPECT_EQ(core::DecryptSettingValue("encrypted.HEX:F54F67F9CF40A94F"), "secret") << "the prefix in any case";
    EXPECT_EQ(core::DecryptSettingValue("C:\\Bilder"), "C:\\Bilder") << "a plain value with a colon";
    EXPECT_EQ(core::DecryptSettingValue("Encrypted.Hex:"), "");
    EXPECT_EQ(core::DecryptSettingValue(""), "");
    bool malformed = false;
    EXPECT_EQ(core::DecryptSettingValue("Encrypted.Hex:F54F67F9CF40A9ZZ", &malformed), "");
    EXPECT_TRUE(malformed);
    EXPECT_EQ(core::DecryptSettingValue("Encrypted.Hex:F54F67F9CF40A94F", &malformed), "secret");
    EXPECT_FALSE(malformed);
}

TEST(SettingCipher, ValuesThatCannotComeBackAreNotStored) {
    const std::string path = ProgramIni();
    std::remove(path.c_str());
    ASSERT_TRUE(core::WriteSettingEncrypted("CipherDb", "L\xF6senord", "gammalt"));
    const std::string before = testsupport::ReadFileBytes(path);
    ASSERT_NE(before.find("Encrypted.Hex:"), std::string::npos);

    LogCapture log;
    const std::string refused[] = {"ny{lf}rad", "bell\x07", std::string("x\x01y")};
    for (const std::string& value : refused) {
        SCOPED_TRACE(value);
        EXPECT_EQ(core::EncryptSettingValue(value), std::nullopt);
        EXPECT_EQ(core::BlowfishEncryptHex(core::kDefaultCipherKeyText, core::kDefaultCipherIVText, value), "");
        EXPECT_FALSE(core::WriteSettingEncrypted("CipherDb", "L\xF6senord", value));
        EXPECT_EQ(testsupport::ReadFileBytes(path), before) << "the stored value stays";
    }
    EXPECT_EQ(core::ReadSettingDecrypted("CipherDb", "L\xF6senord", ""), "gammalt");
    const std::string text = log.Text();
    EXPECT_NE(text.find("[CipherDb] L\xF6senord"), std::string::npos) << text;
    EXPECT_EQ(text.find("ny{lf}rad"), std::string::npos) << "the value is never logged";
    EXPECT_EQ(text.find("bell"), std::string::npos);
    std::remove(path.c_str());
}

TEST(SettingCipher, AlreadyEncryptedValuesPassThrough) {
    const std::string path = ProgramIni();
    std::remove(path.c_str());
    const std::string stored[] = {"Encrypted.Hex:F54F67F9CF40A94F", "ENCRYPTED.HEX:F54F67F9CF40A94F",
                                  "encrypted.hex:f54f67f9cf40a94f"};
    for (const std::string& value : stored) {
        SCOPED_TRACE(value);
        EXPECT_EQ(core::EncryptSettingValue(value).value_or("<none>"), value);
        ASSERT_TRUE(core::WriteSettingEncrypted("CipherPass", "Password", value));
        EXPECT_EQ(core::IniFile(path).ReadString("CipherPass", "Password", ""), value);
        EXPECT_EQ(core::ReadSettingDecrypted("CipherPass", "Password", ""), "secret");
    }
    EXPECT_EQ(core::EncryptSettingValue("").value_or("<none>"), "");
    std::remove(path.c_str());
}

TEST(SettingCipher, MalformedStoredValueReadsEmptyAndLogsOnlyTheKey) {
    const std::string path = ProgramIni();
    testsupport::WriteFileBytes(path, "[CipherBad]\r\nPassword=Encrypted.Hex:NOTHEXSECRET\r\n");
    LogCapture log;
    EXPECT_EQ(core::ReadSettingDecrypted("CipherBad", "Password", "x"), "");
    const std::string text = log.Text();
    EXPECT_NE(text.find("[CipherBad] Password"), std::string::npos) << text;
    EXPECT_EQ(text.find("NOTHEXSECRET"), std::string::npos) << "the value is never logged";
    std::remove(path.c_str());
}

TEST(SettingCipher, EightThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 300; ++i) {
                const Vector& v = kVectors[(t + i) % std::size(kVectors)];
                if (core::EncryptSettingValue(v.plain).value_or("") != v.stored) ++failures[t];
                if (core::DecryptSettingValue(v.stored) != v.plain) ++failures[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

TEST(SettingCipher, ByteBuffersThroughTheSameCore) {
    core::Blowfish cipher;
    bool weak = true;
    ASSERT_TRUE(cipher.SetKey(core::kDefaultCipherKeyText, &weak));
    EXPECT_FALSE(weak);
    std::string data("123456789\0\0\0\0\0\0\0", 16);
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
    core::Blowfish::Block chain = core::Blowfish::FoldIV(core::kDefaultCipherIVText);
    // Two calls continue one chain.
    ASSERT_TRUE(cipher.EncryptCbc(chain, bytes, 8));
    ASSERT_TRUE(cipher.EncryptCbc(chain, bytes + 8, 8));
    EXPECT_EQ(core::BlowfishDecryptHex(core::kDefaultCipherKeyText, core::kDefaultCipherIVText,
                                       "3AD47C69C0A67975AEDBC69883AC2644"),
              "123456789");
    chain = core::Blowfish::FoldIV(core::kDefaultCipherIVText);
    ASSERT_TRUE(cipher.DecryptCbc(chain, bytes, data.size()));
    EXPECT_EQ(data, std::string("123456789\0\0\0\0\0\0\0", 16));
    EXPECT_FALSE(cipher.EncryptCbc(chain, bytes, 7)) << "only whole blocks";
    EXPECT_FALSE(cipher.SetKey("short"));
    EXPECT_FALSE(cipher.EncryptCbc(chain, bytes, 8)) << "no key after a refused one";
}

namespace {
// Writes cipher.ini into the program home for one test and restores the defaults afterwards.
struct SiteCipherFile {
    std::string path = testsupport::TestProgramHome() + "cipher.ini";
    explicit SiteCipherFile(const std::string& bytes) {
        testsupport::WriteFileBytes(path, bytes);
        core::LoadCipherSettings();
    }
    ~SiteCipherFile() {
        std::remove(path.c_str());
        core::LoadCipherSettings();
    }
};
}  // namespace

TEST(CipherSettings, DefaultsWithoutTheFile) {
    std::remove((testsupport::TestProgramHome() + "cipher.ini").c_str());
    LogCapture log;
    core::LoadCipherSettings();
    EXPECT_EQ(core::CipherKeyText(), core::kDefaultCipherKeyText);
    EXPECT_EQ(core::CipherIVText(), core::kDefaultCipherIVText);
    EXPECT_EQ(log.Text(), "");
}

TEST(CipherSettings, SiteKeyChangesTheStoredForm) {
    SiteCipherFile site("[Cipher]\r\nKey=Zk3Wq8Lm2Np5Rt7V\r\nIV=Ab1Cd2Ef3Gh4Ij5K\r\n");
    EXPECT_EQ(core::CipherKeyText(), "Zk3Wq8Lm2Np5Rt7V");
    EXPECT_EQ(core::CipherIVText(), "Ab1Cd2Ef3Gh4Ij5K");
    const std::string stored = core::EncryptSettingValue("secret").value_or("");
    EXPECT_NE(stored, "Encrypted.Hex:F54F67F9CF40A94F");
    EXPECT_EQ(stored.size(), 14u + 16u);
    EXPECT_EQ(core::DecryptSettingValue(stored), "secret");
    EXPECT_NE(core::DecryptSettingValue("Encrypted.Hex:F54F67F9CF40A94F"), "secret");
}

TEST(CipherSettings, BadValuesAreRefusedWithALogLine) {
    struct Row {
        const char* name;
        std::string file;
        std::string key, iv;
        const char* logged;
    };
    const std::string defKey(core::kDefaultCipherKeyText), defIv(core::kDefaultCipherIVText);
    const Row rows[] = {
        {"a key of 15 characters", "[Cipher]\r\nKey=Zk3Wq8Lm2Np5Rt7\r\n", defKey, defIv, "[Cipher] Key"},
        {"a key with a blank", "[Cipher]\r\nKey=Zk3Wq8Lm Np5Rt7V\r\n", defKey, defIv, "[Cipher] Key"},
        {"a key with a non-ASCII letter", "[Cipher]\r\nKey=Zk3Wq8Lm\xF6Np5Rt7V\r\n", defKey, defIv, "[Cipher] Key"},
        {"a weak key", "[Cipher]\r\nKey=Tq7BmX2pLw9fLuaa\r\n", defKey, defIv, "[Cipher] Key"},
        {"a bad IV, the key still taken", "[cipher]\r\nkey=Zk3Wq8Lm2Np5Rt7V\r\niv=short\r\n", "Zk3Wq8Lm2Np5Rt7V", defIv,
         "[Cipher] IV"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        SiteCipherFile site(row.file);
        EXPECT_EQ(core::CipherKeyText(), row.key);
        EXPECT_EQ(core::CipherIVText(), row.iv);
        const std::string text = log.Text();
        EXPECT_NE(text.find(row.logged), std::string::npos) << text;
        EXPECT_EQ(text.find("Zk3Wq8Lm"), std::string::npos) << "the value is never logged";
        EXPECT_EQ(text.find("Tq7BmX2pLw9fLuaa"), std::string::npos);
    }
}
