#include "core/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"

namespace core {

namespace {

bool IsSeparator(char c, PathStyle style) { return c == '\\' || (style == PathStyle::Slash && c == '/'); }

char SeparatorOf(PathStyle style) { return style == PathStyle::Slash ? '/' : '\\'; }

// Position behind the last separator (and, for Windows paths, the drive's ":"): where the file
// name begins.
std::size_t NameStart(std::string_view path, PathStyle style) {
    for (std::size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        if (IsSeparator(c, style) || (style == PathStyle::Backslash && c == ':')) return i;
    }
    return 0;
}

// Position of the extension's dot, or npos when the file name has none.
std::size_t ExtDot(std::string_view path, PathStyle style) {
    const std::size_t dot = path.find_last_of('.');
    return dot != std::string_view::npos && dot >= NameStart(path, style) ? dot : std::string_view::npos;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The relative part of a stored path, written with the style's separator.
std::string WithSeparators(std::string_view text, PathStyle style) {
    std::string out(text);
    if (style == PathStyle::Slash) std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string BaseOrProgramFolder(std::string_view base) { return base.empty() ? ProgramFolder() : std::string(base); }

}  // namespace

std::string DiskPath(std::string_view path) { return CpToUtf8(path); }

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(DiskPath(path), error);
}

std::optional<std::string> NameFromDisk(std::string_view utf8) {
    std::string cp = Utf8ToCp(utf8);
    if (CpToUtf8(cp) != utf8) return std::nullopt;
    return cp;
}

std::string AddTrailingBackslash(std::string_view path, PathStyle style) {
    std::string out(path);
    if (!out.empty() && !IsSeparator(out.back(), style)) out += SeparatorOf(style);
    return out;
}

std::string RemoveTrailingBackslashes(std::string_view path, PathStyle style) {
    while (!path.empty() && IsSeparator(path.back(), style)) path.remove_suffix(1);
    return std::string(path);
}

std::string ParentFolder(std::string_view folder, PathStyle style) {
    if (folder.size() == 1 && IsSeparator(folder[0], style)) return std::string(folder);  // the root
    if (!folder.empty() && IsSeparator(folder.back(), style)) folder.remove_suffix(1);
    return AddTrailingBackslash(folder.substr(0, NameStart(folder, style)), style);
}

std::string ExpandRelativePath(std::string_view path, std::string_view base, PathStyle style) {
    if (path.empty()) return {};
    const std::string baseFolder = BaseOrProgramFolder(base);
    const auto climbs = [&](std::string_view p) {
        return p.size() >= 3 && p[0] == '.' && p[1] == '.' && IsSeparator(p[2], style);
    };
    if (climbs(path)) {
        std::string folder = baseFolder;
        while (climbs(path)) {
            folder = ParentFolder(folder, style);
            path.remove_prefix(3);
        }
        if (!path.empty() && IsSeparator(path[0], style)) path.remove_prefix(1);
        return WithSeparators(AddTrailingBackslash(folder, style) + std::string(path), style);
    }
    if (StartsWith(path, "\\\\")) return std::string(path);  // a network path
    if (path[0] == '\\')
        return WithSeparators(AddTrailingBackslash(baseFolder, style) + std::string(path.substr(1)), style);
    if (StartsWith(path, ".."))
        return WithSeparators(AddTrailingBackslash(baseFolder, style) + std::string(path.substr(2)), style);
    return std::string(path);  // a drive path, an absolute "/" path or a bare name
}

std::string MakeRelativePath(std::string_view path, std::string_view base, PathStyle style) {
    const std::string baseFolder = AddTrailingBackslash(BaseOrProgramFolder(base), style);
    const std::string_view b = std::string_view(baseFolder).substr(0, baseFolder.size() - 1);
    if (path.size() > b.size() && LowerCaseSwedish(path.substr(0, b.size())) == LowerCaseSwedish(b) &&
        IsSeparator(path[b.size()], style)) {
        std::string rest(path.substr(b.size()));
        std::replace(rest.begin(), rest.end(), '/', '\\');
        return rest;
    }
    return std::string(path);
}

std::string GetFolderPart(std::string_view path, bool withBackslash, PathStyle style) {
    if (path.empty()) return {};
    std::string folder(path.find('.') == std::string_view::npos ? path : path.substr(0, NameStart(path, style)));
    if (withBackslash) {
        if (folder.empty() || !IsSeparator(folder.back(), style)) folder += SeparatorOf(style);
    } else if (!folder.empty() && IsSeparator(folder.back(), style)) {
        folder.pop_back();
    }
    return folder;
}

std::string GetFileNamePart(std::string_view path, bool withExt, PathStyle style) {
    std::string_view name = path.substr(NameStart(path, style));
    if (!withExt) name = name.substr(0, name.find_last_of('.'));
    return std::string(name);
}

std::string GetFileExtNoDot(std::string_view path, PathStyle style) {
    const std::size_t dot = ExtDot(path, style);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string RemoveFileExt(std::string_view path, PathStyle style) {
    return std::string(path.substr(0, ExtDot(path, style)));
}

std::string FileNameWithoutExt(std::string_view path, PathStyle style) { return RemoveFileExt(path, style); }

bool HasFileExt(std::string_view path, std::string_view ext, PathStyle style) {
    return IsSameText(GetFileExtNoDot(path, style), ext);
}

std::string FindPictureFile(std::string_view basePath) {
    for (const char* ext : {".jpg", ".jpeg", ".bmp", ".wmf", ".emf", ".png"}) {
        const std::string candidate = std::string(basePath) + ext;
        struct stat st {};
        if (::stat(DiskPath(candidate).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
    }
    return {};
}

std::string DriveToUncPath(std::string_view path) { return std::string(path); }

}  // namespace core
