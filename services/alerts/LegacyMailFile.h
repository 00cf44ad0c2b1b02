// The legacy mail settings file "MailSettings.cfg" in the program folder: lines of a name, "="
// and a value (names compared ignoring case, the first line of a name wins, the value is all
// after the first "="), CR LF or LF between lines, Windows-1252, a line break inside a value
// written as byte 255.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

inline constexpr std::string_view kLegacyMailFileName = "MailSettings.cfg";

/// The file's path in the program folder (found ignoring case).
std::string LegacyMailFilePath();
/// The file's lines; no value when it does not exist or cannot be read.
std::optional<std::vector<std::string>> ReadLegacyMailFile();
/// The lines of any file of this form (Windows-1252 path); no value when it cannot be read.
std::optional<std::vector<std::string>> ReadNameValueFile(const std::string& path);
/// The value of the first line called Name; "" when none.
std::string NameValue(const std::vector<std::string>& lines, std::string_view name);
inline std::string LegacyMailValue(const std::vector<std::string>& lines, std::string_view name) {
    return NameValue(lines, name);
}
/// Lines with the first line called Name set to Name "=" Value (added at the end when there is
/// none) and any later lines of that name dropped; every line of that name dropped when Value is
/// empty. Lines of other names stay where they are.
std::vector<std::string> SetLegacyMailValue(std::vector<std::string> lines, std::string_view name,
                                            std::string_view value);
/// Replaces the file with Lines, each followed by CR LF, as a file of secrets (it holds passwords;
/// core::ReplaceFileBytes). False, with *error set to the reason (no value of the file in it), when
/// that fails; the old file then stays as it was.
bool WriteLegacyMailFile(const std::vector<std::string>& lines, std::string* error);
/// Byte 255 to CR LF, and back (CR LF or a lone LF).
std::string LegacyLinesToText(std::string_view value);
std::string TextToLegacyLines(std::string_view text);

}  // namespace services
