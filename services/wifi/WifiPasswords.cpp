#include "services/wifi/WifiPasswords.h"

#include <openssl/rand.h>

#include <random>

#include "services/wifi/WifiSettingsString.h"

namespace services {

namespace {

// One byte of the generator; should OpenSSL ever fail, the operating system's source serves.
unsigned char RandomByte() {
    unsigned char byte = 0;
    if (RAND_bytes(&byte, 1) == 1) return byte;
    static thread_local std::random_device device;
    return static_cast<unsigned char>(device() & 0xFF);
}

// A uniform index below Count (at most 256): bytes at or above the largest multiple of Count are
// drawn again, so no index is favoured.
std::size_t RandomIndex(std::size_t count) {
    const unsigned limit = 256 - 256 % count;
    for (;;) {
        const unsigned byte = RandomByte();
        if (byte < limit) return byte % count;
    }
}

char RandomFrom(std::string_view characters) { return characters[RandomIndex(characters.size())]; }

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";

std::string Draw(std::string_view characters, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += RandomFrom(characters);
    return text;
}

}  // namespace

std::string MakeGuestPassword() { return Draw(kLetters, 4) + Draw(kDigits, 4); }

std::string MakeCiscoPassword() {
    std::string password = MakeGuestPassword();
    password[0] = static_cast<char>(password[0] - 'a' + 'A');
    return password;
}

std::string MakeNexusPassword() { return Draw(kLetters, 3) + RandomFrom(kNexusSigns) + Draw(kDigits, 4); }

std::string WifiMakePassword(std::string_view settings) {
    switch (WifiSystemIndex(settings)) {
        case kWifiNexus:
            return MakeNexusPassword();
        case kWifiNomadix:
        case kWifiAruba:
            return MakeGuestPassword();
        default:
            return MakeCiscoPassword();
    }
}

}  // namespace services
