#include "padplugin/support/FileRoutines.h"

#include <filesystem>
#include <system_error>

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/ui/ShellFiles.h"
#include "printing/barcodes/PlesseyPlugin.h"

namespace padplugin {

namespace {

namespace fs = std::filesystem;

std::string SizeText(std::uintmax_t bytes) {
    return (bytes == 0 ? std::string("0") : std::to_string(bytes / 1024 + 1)) + " kB";
}

bool IsInvalidFileNameByte(unsigned char c, bool allowBackslash) {
    switch (c) {
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '|':
            return true;
        case '\\':
            return !allowBackslash;
        default:
            return c < 32 || (c >= 127 && c <= 144) || (c >= 147 && c <= 159);
    }
}

}  // namespace

int ListFileDetails(std::string_view folder, std::string_view masks) {
    auto& found = core::FoundFiles();
    found.clear();
    if (folder.empty() || !core::FolderExists(folder)) return 0;
    const std::string base = core::AddTrailingBackslash(folder);
    core::ListFilePaths(base, masks);
    std::vector<std::string> lines;
    lines.reserve(found.size());
    for (const std::string& path : found) {
        std::error_code error;
        const std::uintmax_t bytes = fs::file_size(fs::path(core::CpToUtf8(path)), error);
        const std::string name = path.substr(path.rfind('/') + 1);
        lines.push_back(name + '\t' + SizeText(error ? 0 : bytes) + '\t' + core::FileDateTimeText(path) + '\t' + base +
                        '\t');
    }
    found = std::move(lines);
    return static_cast<int>(found.size());
}

std::string MakeValidFileName(std::string_view name, bool allowBackslash) {
    std::string result(name);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const auto c = static_cast<unsigned char>(result[i]);
        if (c == '.') {
            if (i + 4 != result.size()) result[i] = '_';
        } else if (IsInvalidFileNameByte(c, allowBackslash)) {
            result[i] = '_';
        }
    }
    return result;
}

bool IsPlesseyPluginPresent(std::string_view folder) {
    const std::string base = folder.empty() ? core::ProgramFolder() + "Plugin/" : core::AddTrailingBackslash(folder);
    const fs::path plugin(core::CpToUtf8(core::ResolveNoCase(base, "qxPlessey.so")));
    std::error_code error;
    return fs::is_regular_file(plugin, error) && printing::IsPlesseyRuntimePresent(base);
}

void BrowseForFolder(std::string_view startFolder, std::string& folder) {
    folder = core::BrowseForFolder(startFolder, false);
}

}  // namespace padplugin
