// The generation of a theme, told by its style sheet: the newer themes carry a rule ".opacity"
// with a "filter" property.
#pragma once

#include <string>
#include <string_view>

namespace themes {

/// "2" when the style sheet StyleCssPath (Windows-1252) has a rule whose opening line contains
/// ".opacity" with a non-empty "filter" property, "1" when it has none, "" when the file does not
/// exist or cannot be read.
std::string GetThemeVersion(std::string_view styleCssPath);

}  // namespace themes
