/*
 * Turns names from pages and settings into local file paths, and compares and builds page paths.
 * Names are checked part by part before the disk is searched; ExistingFileInside then resolves
 * them ignoring case and gives "" unless a regular file is there, and the other lookups build on
 * it. GetPageContext goes the other way, from a shown path back to its theme. The themes root is
 * joined to names directly, so its text must end with a separator.
 */
#include "registration/pages/PagePaths.h"

#include <filesystem>
#include <system_error>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/Dates.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "registration/RegistrationState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "themes/ThemeFolders.h"

namespace registration {

using namespace core::literals;

namespace {

bool IsBareName(std::string_view name) { return core::PathInside("/", name).has_value(); }

// True when every part of a relative path is a bare name.
bool IsInsidePath(std::string_view path) {
    if (path.empty()) return false;
    std::size_t start = 0;
    // The "<=" lets a trailing separator yield a last, empty part that is checked as well: for
    // "a/", start becomes 2, equal to the size.
    while (start <= path.size()) {
        // Both kinds of slash split the path, because SlashPath later turns "\" into "/"; a part
        // hiding a backslash would otherwise be checked as one name.
        const std::size_t end = path.find_first_of("/\\", start);
        const std::string_view part =
            path.substr(start, end == std::string_view::npos ? path.size() - start : end - start);
        if (!IsBareName(part)) return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string SlashPath(std::string_view path) {
    std::string result(path);
    for (char& c : result)
        if (c == '\\') c = '/';
    return result;
}

// Compares the text only, without the disk, so two different spellings of one file's path do not
// match.
bool SamePath(std::string_view a, std::string_view b) { return core::IsSameText(SlashPath(a), SlashPath(b)); }

bool PageFileExists(std::string_view path) {
    if (path.empty()) return false;
    std::error_code error;
    // With the error argument a path that cannot be examined gives false instead of an exception;
    // a folder gives false too.
    return std::filesystem::is_regular_file(core::DiskPath(path), error);
}

std::string ExistingFileInside(std::string_view folder, std::string_view relativePath) {
    if (folder.empty() || !IsInsidePath(relativePath)) return {};
    const std::string path = core::ResolveNoCase(folder, SlashPath(relativePath));
    return PageFileExists(path) ? SlashPath(path) : std::string();
}

std::string FirstFileWithExt(std::string_view folder, std::string_view base,
                             std::initializer_list<std::string_view> extensions) {
    // Stricter than the check in ExistingFileInside, which accepts subfolders: here the file must
    // lie directly in the folder.
    if (!IsBareName(base)) return {};
    for (const std::string_view ext : extensions) {
        std::string found = ExistingFileInside(folder, std::string(base) + std::string(ext));
        if (!found.empty()) return found;
    }
    return {};
}

std::string ThemeStartPage(std::string_view theme) {
    const std::string root = SlashPath(themes::ThemesRootPath());
    if (theme == "-1") return root + "index.htm";
    return root + std::string(theme) + "/index.htm";
}

std::string FindPage(std::string_view name, std::string_view folder) {
    // For page "Result", theme "Blue" and language "Svenska" the order is Result.htm in the given
    // folder, Blue/Result.htm, Result.htm in the themes root, then Svenska_Result.htm in the
    // System folder. The first file found wins.
    if (!IsBareName(name)) return {};
    const std::string file = std::string(name) + ".htm";
    std::string found;
    if (!folder.empty()) found = ExistingFileInside(folder, file);
    const std::string root = themes::ThemesRootPath();
    const std::string& theme = State().app.wizard;
    if (found.empty() && IsBareName(theme)) found = ExistingFileInside(root, theme + "/" + file);
    if (found.empty()) found = ExistingFileInside(root, file);
    if (found.empty()) {
        const std::string& language = State().language.currentLanguage;
        if (IsBareName(language)) found = ExistingFileInside(themes::SystemFolderPath(), language + "_" + file);
    }
    return found;
}

void GetPageContext(std::string_view currentUrl, std::string& context) {
    const std::string root = SlashPath(themes::ThemesRootPath());
    const std::string url = SlashPath(currentUrl);
    std::string theme;
    if (State().app.wizard == "-1" && SamePath(url, root + "index.htm")) {
        theme = std::string("(Försida)"_cp);
    } else if (url.size() > root.size() && core::IsSameText(url.substr(0, root.size()), root)) {
        // The theme is the first folder below the root: "Blue/page2.htm" gives "Blue". A page
        // outside the root leaves the theme empty.
        const std::string rest = url.substr(root.size());
        theme = rest.substr(0, rest.find('/'));
    }
    context = core::SetTabbedParam("Tema", theme, context);
    context = core::SetTabbedParam("Datum", core::FormatIsoDate(core::Now()), context);
}

}  // namespace registration
