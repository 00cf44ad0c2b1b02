#include "services/alerts/LegacyMailFile.h"

#include <fstream>
#include <iterator>

#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace services {

std::string LegacyMailFilePath() { return core::ResolveNoCase(core::ProgramFolder(), kLegacyMailFileName); }

std::optional<std::vector<std::string>> ReadLegacyMailFile() {
    std::ifstream in(LegacyMailFilePath(), std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string LegacyMailValue(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (core::IsSameText(std::string_view(line).substr(0, eq), name)) return line.substr(eq + 1);
    }
    return {};
}

std::string LegacyLinesToText(std::string_view value) { return core::ReplaceAll("\xFF", "\r\n", value); }

std::string TextToLegacyLines(std::string_view text) {
    return core::ReplaceAll("\n", "\xFF", core::ReplaceAll("\r\n", "\n", text));
}

}  // namespace services
