/*
 * Reads a settings file into a vector of lines, looks up and changes values in that vector, and
 * writes all of it back. Because whole lines are carried along, those without "=" and those of
 * other names survive a change.
 */
#include "services/alerts/LegacyMailFile.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SafeFile.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace services {

std::string LegacyMailFilePath() { return core::ResolveNoCase(core::ProgramFolder(), kLegacyMailFileName); }

std::optional<std::vector<std::string>> ReadLegacyMailFile() { return ReadNameValueFile(LegacyMailFilePath()); }

std::optional<std::vector<std::string>> ReadNameValueFile(const std::string& path) {
    // Only a regular file is read; a folder of that name reads as no file (and is never thrown at).
    const std::string diskPath = core::DiskPath(path);
    struct stat st {};
    if (::stat(diskPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::ifstream in(diskPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    // An empty file gives an empty vector, which is not the same as no value.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        // A line break at the end adds no empty line: "a\n" gives just "a". A last line without a
        // break puts start one past the size, which also ends the loop.
        start = end + 1;
    }
    return lines;
}

std::string NameValue(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The first match is final even when its value is empty; a later line of the same name is
        // not consulted.
        if (core::IsSameText(std::string_view(line).substr(0, eq), name)) return line.substr(eq + 1);
    }
    return {};
}

std::vector<std::string> SetLegacyMailValue(std::vector<std::string> lines, std::string_view name,
                                            std::string_view value) {
    bool set = false;
    std::vector<std::string> result;
    result.reserve(lines.size() + 1);
    for (std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && core::IsSameText(std::string_view(line).substr(0, eq), name)) {
            // Setting A to 2 in "A=1", "B=1", "a=3" gives "A=2", "B=1": the first match is
            // rewritten in place with the caller's spelling of the name, the later one is dropped.
            if (set || value.empty()) continue;
            line = std::string(name) + "=" + std::string(value);
            set = true;
        }
        result.push_back(std::move(line));
    }
    if (!set && !value.empty()) result.push_back(std::string(name) + "=" + std::string(value));
    return result;
}

bool WriteLegacyMailFile(const std::vector<std::string>& lines, std::string* error) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return core::ReplaceFileBytes(LegacyMailFilePath(), bytes, core::FileKind::Secret, error);
}

std::string LegacyLinesToText(std::string_view value) { return core::ReplaceAll("\xFF", "\r\n", value); }

std::string TextToLegacyLines(std::string_view text) {
    // CR LF is reduced to LF first so that each break becomes one byte 255; replacing LF alone
    // would leave the CR in the value.
    return core::ReplaceAll("\n", "\xFF", core::ReplaceAll("\r\n", "\n", text));
}

}  // namespace services
