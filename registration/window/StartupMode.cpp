/*
 * Turns settings, the first program argument and the theme folders on disk into start-up
 * decisions. DecideMode and ResultTimerInterval work from their arguments alone, while
 * ChooseStartPage also looks at the file system. It settles the theme first, then the folder, then
 * the page, because each is derived from the one before.
 */
#include "registration/window/StartupMode.h"

#include <cmath>

#include "core/FileHelpers.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "themes/StringListFile.h"

namespace registration {

ProgramMode DecideMode(std::string_view password, std::string_view firstArgument) {
    // A password that is set decides alone: "Logoff" then has no special meaning and leads to the
    // kiosk unless it is the password itself.
    if (!password.empty())
        return core::IsSameText(firstArgument, password) ? ProgramMode::Administrator : ProgramMode::Kiosk;
    if (core::IsSameText(firstArgument, "Logoff") || core::IsSameText(firstArgument, "Logout"))
        return ProgramMode::Kiosk;
    return ProgramMode::Administrator;
}

int ResultTimerInterval(std::string_view resultTime) {
    double seconds = resultTime.empty() ? 3.0 : core::StrToFloatAnySep(resultTime);
    // A value that does not read as a number reads as 0, which would take every result page
    // away at once: it counts as the default instead.
    if (!(seconds > 0) || seconds > 86400.0) seconds = 3.0;
    // The upper limit of 86400 seconds keeps the product at 86,400,000 or less, which fits an int.
    // "2,5" gives 2500; "-1" and "90000" both give 3000.
    return static_cast<int>(std::lround(seconds * 1000.0));
}

namespace {

// The first of "preindex.htm" and "index.htm" that exists in Folder, or "".
std::string FindStartPageFile(const std::string& folder) {
    for (std::string_view name : {"preindex.htm", "index.htm"}) {
        const std::string path = core::ResolveNoCase(folder, name);
        if (themes::FileExists(path)) return path;
    }
    return {};
}

}  // namespace

StartPage ChooseStartPage(std::string_view themeRoot, std::string_view activeTheme) {
    StartPage result;
    result.theme = std::string(activeTheme);
    const std::string root = core::AddTrailingBackslash(themeRoot);
    // "-1" skips the folder checks because it stands for the root and is not a folder name.
    if (result.theme != "-1") {
        const bool bare = core::PathInside(root, result.theme).has_value();
        if (result.theme.empty() || !bare || !core::FolderExists(root + result.theme)) {
            // ListSubfolders leaves its findings for FoundFolders, so the two calls belong
            // together; the zero check guarantees that front has an element.
            if (core::ListSubfolders(root) == 0) {
                result.kind = StartPage::Kind::NoTheme;
                return result;
            }
            // The separator is taken off because the folder line below adds its own "/".
            result.theme = core::RemoveTrailingBackslashes(core::FoundFolders().front());
        }
    }
    result.folder = result.theme == "-1" ? root : root + result.theme + "/";
    result.page = FindStartPageFile(result.folder);
    result.kind = result.page.empty() ? StartPage::Kind::Classic : StartPage::Kind::Theme;
    return result;
}

}  // namespace registration
