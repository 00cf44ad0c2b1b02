#include "themes/ThemeFolders.h"

#include <algorithm>

#include "core/FileHelpers.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "themes/PageCalls.h"
#include "themes/StringListFile.h"

namespace themes {

namespace {

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// True when every part of Relative ("/" or "\" between parts) is a bare name that stays inside
// its folder.
bool IsRelativeInside(std::string_view relative) {
    if (relative.empty()) return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        if (!core::PathInside("/", relative.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

std::string StripQuotes(std::string text) {
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

constexpr std::string_view kThemesBackground = "../../Background/";
constexpr std::string_view kFrontBackground = "../Background/";

}  // namespace

std::string SystemFolderPath() { return WithSlash(core::ResolveNoCase(core::ProgramFolder(), "System")); }

std::string ThemesRootPath() {
    const std::string system = SystemFolderPath();
    const std::string themes = core::ResolveNoCase(system, "Themes");
    if (core::FolderExists(themes)) return WithSlash(themes);
    return WithSlash(core::ResolveNoCase(system, "Wizards"));
}

std::string ThemeFolderPath(std::string_view name) {
    const std::string root = ThemesRootPath();
    if (name.empty()) return root;
    if (!core::PathInside(root, name)) return {};
    return WithSlash(core::ResolveNoCase(root, name));
}

std::string CleanItemName(std::string_view typed) {
    // Blanks only: a TAB or another control character stays, so that the check refuses it.
    auto trimBlanks = [](std::string_view text) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        return text;
    };
    std::string_view name = trimBlanks(typed);
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.remove_suffix(1);
    return std::string(trimBlanks(name));
}

bool CheckItemName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;  // ".", ".." and hidden names
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
        if (std::string_view("/\\:*?\"<>|;").find(c) != std::string_view::npos) return false;
    }
    return true;
}

std::string ItemNameRefusedText(std::string_view name) {
    return "Namnet \"" + std::string(name) + "\" kan inte anv\xE4ndas.";
}

std::vector<std::string> ListThemes() {
    core::ListSubfolders(ThemesRootPath());
    std::vector<std::string> names;
    for (const auto& folder : core::FoundFolders()) names.push_back(core::RemoveTrailingBackslashes(folder));
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = core::AnsiLowerCase(a);
        const std::string lb = core::AnsiLowerCase(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::string ThemeFilePath(std::string_view folder, std::string_view name) {
    if (folder.empty() || !core::PathInside(folder, name)) return {};
    return core::ResolveNoCase(folder, name);
}

std::string ThemePicturePath(std::string_view name) {
    const std::string root = ThemesRootPath();
    if (!core::PathInside(root, name)) return {};
    for (const std::string_view ext : {".jpg", ".jpeg", ".bmp", ".gif", ".png"}) {
        const std::string path = core::ResolveNoCase(root, std::string(name) + std::string(ext));
        if (FileExists(path)) return path;
    }
    return {};
}

bool IsSpecialTheme(std::string_view html) { return core::ContainsText(kSpecialThemeMarker, html); }

std::string LogoFilePath(std::string_view pageFolder, std::string_view file) { return ThemeFilePath(pageFolder, file); }

bool IsValidBackgroundRef(std::string_view ref) {
    for (const std::string_view prefix : {kThemesBackground, kFrontBackground}) {
        if (ref.substr(0, prefix.size()) == prefix) return core::PathInside("/", ref.substr(prefix.size())).has_value();
    }
    return core::PathInside("/", ref).has_value();
}

std::string BackgroundPicturePath(std::string_view pageFolder, std::string_view ref) {
    if (pageFolder.empty() || !IsValidBackgroundRef(ref)) return {};
    std::string folder = WithSlash(std::string(pageFolder));
    std::string_view name = ref;
    if (ref.substr(0, kThemesBackground.size()) == kThemesBackground) {
        folder = core::ParentFolder(core::ParentFolder(folder));
        name = ref.substr(kThemesBackground.size());
    } else if (ref.substr(0, kFrontBackground.size()) == kFrontBackground) {
        folder = core::ParentFolder(folder);
        name = ref.substr(kFrontBackground.size());
    } else {
        return core::ResolveNoCase(folder, name);
    }
    if (folder.empty()) return {};
    return core::ResolveNoCase(folder, "Background/" + std::string(name));
}

std::string StyleSheetHref(std::string_view html) {
    std::size_t at = 0;
    while ((at = core::FindNoCaseAscii("<link", html, at)) != std::string_view::npos) {
        const std::string_view rest = html.substr(at);
        const std::string_view tag = rest.substr(0, rest.find('>'));
        if (core::ContainsText("stylesheet", GetTagAttribute("link", "rel", tag))) {
            return StripQuotes(GetTagAttribute("link", "href", tag));
        }
        at += 5;
    }
    return {};
}

std::string StyleSheetPath(std::string_view pageFile) {
    std::string html;
    if (!ReadWholeFile(pageFile, html)) return {};
    const std::string href = StyleSheetHref(html);
    if (!IsRelativeInside(href)) return {};
    const std::string path = core::ResolveNoCase(core::GetFolderPart(pageFile, true), href);
    return FileExists(path) ? path : std::string();
}

}  // namespace themes
