// Encrypted setting values: "Encrypted.Hex:" followed by the value's Blowfish-CBC cipher text in
// upper-case hexadecimal (two digits per byte). The value's Windows-1252 bytes go in blocks of 8,
// the last one filled up with zero bytes; each value is enciphered with a fresh cipher from the
// key text and the IV text, so every chain starts from the IV.
//
// The key text and IV text are site settings read from "cipher.ini" in the program home by
// LoadCipherSettings(); without that file the built-in defaults below serve, and the stored values
// are then only obfuscated, not protected.
//
// Every routine here may run on any thread: each call sets up its own cipher. LoadCipherSettings()
// runs once at start-up, before any worker thread exists. Texts are Windows-1252. No routine logs
// or returns a plain value in an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

inline constexpr std::string_view kEncryptedValuePrefix = "Encrypted.Hex:";
inline constexpr std::string_view kDefaultCipherKeyText = "Tq7BmX2pLw9cVz4R";
inline constexpr std::string_view kDefaultCipherIVText = "Hn4KsD8yFu3Gx6Ja";

/// The cipher text of Text as upper-case hexadecimal; the empty text for an empty Text, for a key
/// the cipher refuses, and for a Text that does not decipher back to itself (bytes 1-8, "{cr}",
/// "{lf}").
std::string BlowfishEncryptHex(std::string_view keyText, std::string_view ivText, std::string_view text);
/// The plain text of Hex (pairs of hexadecimal digits in either case; a last single character is
/// ignored): deciphered bytes 0-8 dropped, then "{cr}" and "{lf}" turned into CR and LF. A pair that
/// is not hexadecimal, or a key the cipher refuses, gives the empty text and sets *malformed.
std::string BlowfishDecryptHex(std::string_view keyText, std::string_view ivText, std::string_view hex,
                               bool* malformed = nullptr);

/// True when the text before the first ":" equals "Encrypted.Hex" ignoring case.
bool IsEncryptedSettingValue(std::string_view value);
/// The empty text stays empty, an encrypted value comes back unchanged, any other value becomes
/// "Encrypted.Hex:" + its cipher text. No value when Value cannot be enciphered so that it reads
/// back unchanged; a line naming `settingName` (e.g. "[Databas] Lösenord", never the value) then
/// goes to "log.txt".
std::optional<std::string> EncryptSettingValue(std::string_view value, std::string_view settingName = {});
/// An encrypted value gives its plain text, any other value comes back unchanged. An encrypted
/// value whose digits are not hexadecimal pairs gives the empty text and sets *malformed.
std::string DecryptSettingValue(std::string_view value, bool* malformed = nullptr);

/// Reads [Cipher] "Key" and "IV" from "cipher.ini" in the program home. An absent file or key gives
/// the default; a value that is not 16 ASCII letters or digits, or a key the cipher calls weak, is
/// refused with a line in "log.txt" naming the key (never the value), and the default serves.
void LoadCipherSettings();
/// The key text and IV text in use (the defaults until LoadCipherSettings() found others).
std::string CipherKeyText();
std::string CipherIVText();

}  // namespace core
