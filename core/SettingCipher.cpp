#include "core/SettingCipher.h"

#include <mutex>
#include <vector>

#include "core/Blowfish.h"
#include "core/IniFile.h"
#include "core/LogFile.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace core {

namespace {

struct CipherTexts {
    std::mutex lock;
    std::string key{kDefaultCipherKeyText};
    std::string iv{kDefaultCipherIVText};
};

CipherTexts& SiteCipher() {
    static CipherTexts texts;
    return texts;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void Wipe(std::string& s) {
    volatile char* p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
}

bool IsSiteText(std::string_view s) {
    if (s.size() != 16) return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

}  // namespace

std::string BlowfishEncryptHex(std::string_view keyText, std::string_view ivText, std::string_view text) {
    if (text.empty()) return {};
    Blowfish cipher;
    if (!cipher.SetKey(keyText)) return {};
    std::string data(text);
    data.resize((data.size() + Blowfish::kBlockSize - 1) / Blowfish::kBlockSize * Blowfish::kBlockSize, '\0');
    Blowfish::Block chain = Blowfish::FoldIV(ivText);
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
    if (!cipher.EncryptCbc(chain, bytes, data.size())) return {};
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(data.size() * 2);
    for (const std::uint8_t b : std::string_view(data)) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    // Only a value that comes back unchanged may be stored.
    std::string check = BlowfishDecryptHex(keyText, ivText, hex);
    const bool same = check == text;
    Wipe(check);
    return same ? hex : std::string();
}

std::string BlowfishDecryptHex(std::string_view keyText, std::string_view ivText, std::string_view hex,
                               bool* malformed) {
    if (malformed) *malformed = false;
    Blowfish cipher;
    if (!cipher.SetKey(keyText)) {
        if (malformed) *malformed = true;
        return {};
    }
    std::string data;
    data.reserve(hex.size() / 2 + Blowfish::kBlockSize);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            if (malformed) *malformed = true;
            return {};
        }
        data += static_cast<char>(hi * 16 + lo);
    }
    data.resize((data.size() + Blowfish::kBlockSize - 1) / Blowfish::kBlockSize * Blowfish::kBlockSize, '\0');
    Blowfish::Block chain = Blowfish::FoldIV(ivText);
    if (!cipher.DecryptCbc(chain, reinterpret_cast<std::uint8_t*>(data.data()), data.size())) return {};
    std::string plain;
    plain.reserve(data.size());
    for (const char c : data)
        if (static_cast<unsigned char>(c) > 8) plain += c;  // drops the zero fill
    Wipe(data);
    std::string result = ReplaceAll("{lf}", "\n", ReplaceAll("{cr}", "\r", plain));
    Wipe(plain);
    return result;
}

bool IsEncryptedSettingValue(std::string_view value) {
    const std::size_t colon = value.find(':');
    return colon != std::string_view::npos &&
           IsSameText(value.substr(0, colon), kEncryptedValuePrefix.substr(0, kEncryptedValuePrefix.size() - 1));
}

std::optional<std::string> EncryptSettingValue(std::string_view value, std::string_view settingName) {
    if (value.empty() || IsEncryptedSettingValue(value)) return std::string(value);
    const std::string hex = BlowfishEncryptHex(CipherKeyText(), CipherIVText(), value);
    if (hex.empty()) {
        std::string line = "EncryptSettingValue: ";
        line += settingName.empty() ? std::string_view("a value") : settingName;
        line += " cannot be stored encrypted (it holds a byte 1-8, \"{cr}\" or \"{lf}\"); nothing stored";
        LogMessage(line);
        return std::nullopt;
    }
    return std::string(kEncryptedValuePrefix) + hex;
}

std::string DecryptSettingValue(std::string_view value, bool* malformed) {
    if (malformed) *malformed = false;
    if (!IsEncryptedSettingValue(value)) return std::string(value);
    return BlowfishDecryptHex(CipherKeyText(), CipherIVText(), value.substr(value.find(':') + 1), malformed);
}

void LoadCipherSettings() {
    const IniFile ini(ResolveNoCase(ProgramFolder(), "cipher.ini"));
    if (!ini.Readable()) LogMessage("cipher.ini cannot be read; the default key and IV are used");
    auto pick = [&ini](std::string_view key, std::string_view fallback, bool isKey) {
        if (!ini.ValueExists("Cipher", key)) return std::string(fallback);
        std::string value = ini.ReadString("Cipher", key, fallback);
        bool usable = IsSiteText(value);
        if (usable && isKey) {
            Blowfish cipher;
            bool weak = false;
            usable = cipher.SetKey(value, &weak) && !weak;
        }
        if (usable) return value;
        Wipe(value);
        LogMessage("cipher.ini: [Cipher] " + std::string(key) +
                   " is refused (not 16 ASCII letters or digits, or a weak key); the default is used");
        return std::string(fallback);
    };
    std::string key = pick("Key", kDefaultCipherKeyText, true);
    std::string iv = pick("IV", kDefaultCipherIVText, false);
    CipherTexts& site = SiteCipher();
    std::lock_guard<std::mutex> guard(site.lock);
    site.key = std::move(key);
    site.iv = std::move(iv);
}

std::string CipherKeyText() {
    CipherTexts& site = SiteCipher();
    std::lock_guard<std::mutex> guard(site.lock);
    return site.key;
}

std::string CipherIVText() {
    CipherTexts& site = SiteCipher();
    std::lock_guard<std::mutex> guard(site.lock);
    return site.iv;
}

}  // namespace core
