/*
 * Reads the four package values from the [Update] settings and checks each for exact length and
 * permitted characters, falling back to its default when the check fails.
 */
#include "services/update/PackageSettings.h"

#include <algorithm>

#include "core/LogFile.h"
#include "core/Settings.h"

namespace services {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetterOrDigit(char c) { return IsDigit(c) || IsLower(c) || (c >= 'A' && c <= 'Z'); }
bool IsPrintable(char c) { return c >= ' ' && c <= '~'; }

// The length must match exactly, so an empty or cut value fails as surely as one with a wrong
// character.
template <typename Allowed>
bool HasForm(std::string_view value, std::size_t size, Allowed allowed) {
    return value.size() == size && std::all_of(value.begin(), value.end(), allowed);
}

// The value of [Update] Key, or its default when the value is not of the form asked.
template <typename Allowed>
std::string ReadChecked(std::string_view key, std::string_view defaultValue, std::size_t size, Allowed allowed) {
    std::string value = core::ReadSettingString("Update", key, defaultValue);
    if (HasForm(value, size, allowed)) return value;
    // The line names the setting but not its value, which keeps key material out of the log.
    core::LogMessage("[Update] " + std::string(key) +
                     " is refused (not of the form it must have); the default is used");
    return std::string(defaultValue);
}

}  // namespace

PackageValues ReadPackageValues() {
    PackageValues values;
    // Eight characters are required because PackageReader compares exactly eight decrypted bytes
    // with this text; another length could never match.
    values.checkText = ReadChecked("PackageCheckText", kDefaultPackageCheckText, 8, IsDigit);
    values.keyMaterial = ReadChecked("PackageKeyMaterial", kDefaultPackageKeyMaterial, 56, IsLetterOrDigit);
    values.ivText = ReadChecked("PackageIV", kDefaultPackageIV, 16, IsPrintable);
    values.passwordPrefix = ReadChecked("PackagePasswordPrefix", kDefaultPackagePasswordPrefix, 8,
                                        [](char c) { return IsLower(c) || IsDigit(c); });
    return values;
}

}  // namespace services
