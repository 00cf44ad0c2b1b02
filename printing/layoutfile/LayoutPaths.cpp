#include "printing/layoutfile/LayoutPaths.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"

namespace printing {

namespace {

constexpr std::array<std::string_view, 6> kPictureExtensions = {".jpg", ".jpeg", ".bmp", ".wmf", ".emf", ".png"};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string WithSlashes(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

bool IsNetworkName(std::string_view path) { return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]); }

bool IsDriveName(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string ResolveLayoutPath(std::string_view path) { return core::ExpandRelativePath(path); }

std::optional<std::string> FindExistingFile(std::string_view path) {
    if (path.empty() || IsNetworkName(path) || IsDriveName(path)) return std::nullopt;
    std::string full = WithSlashes(path);
    if (full.front() != '/') full = core::ProgramFolder() + full;
    // "a/../b" names b: fold the climbs first so that one file has one name.
    full = std::filesystem::path(full).lexically_normal().string();
    const std::string found = core::ResolveNoCase("/", std::string_view(full).substr(1));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(core::DiskPath(found)), ec)) return std::nullopt;
    return found;
}

std::string FindPictureWithExtensions(std::string_view base) {
    if (base.empty()) return {};
    for (std::string_view ext : kPictureExtensions) {
        if (auto found = FindExistingFile(std::string(base) + std::string(ext))) return *found;
    }
    return {};
}

bool FindLayoutPicture(std::string& fileName) {
    const std::string name = fileName;
    fileName.clear();
    if (name.empty()) return false;
    if (auto found = FindExistingFile(name)) {
        fileName = *found;
        return true;
    }
    const std::string resolved = ResolveLayoutPath(name);
    const std::string home = core::ProgramFolder();
    const std::array<std::string, 4> places = {resolved, home + "dblogo/" + resolved, home + "logo/" + resolved,
                                               home + resolved};
    const bool hasExt = !LowerFileExt(name).empty();
    for (const std::string& place : places) {
        if (hasExt) {
            if (auto found = FindExistingFile(place)) {
                fileName = *found;
                return true;
            }
        } else if (std::string found = FindPictureWithExtensions(place); !found.empty()) {
            fileName = found;
            return true;
        }
    }
    return false;
}

bool ReadWholeFile(std::string_view path, std::string* bytes) {
    bytes->clear();
    std::ifstream in(std::filesystem::path(core::DiskPath(path)), std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string LowerFileExt(std::string_view path) {
    const std::string ext = core::GetFileExtNoDot(path);
    return ext.empty() ? std::string() : "." + core::AnsiLowerCase(ext);
}

std::string FolderOfPath(std::string_view path) {
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

}  // namespace printing
