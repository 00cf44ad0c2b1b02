#include "themes/ThemeVersion.h"

#include "themes/CssLines.h"
#include "themes/StringListFile.h"

namespace themes {

std::string GetThemeVersion(std::string_view styleCssPath) {
    StringList lines;
    if (!FileExists(styleCssPath) || !LoadListFromFile(styleCssPath, lines)) return {};
    // Containment, not an exact selector: a selector list holding ".opacity" opens the rule too.
    return GetCssValue(lines, ".opacity", "filter", false).empty() ? "1" : "2";
}

}  // namespace themes
