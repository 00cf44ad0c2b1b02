// Deployment values of the about box: the built-in picture (a file or Qt resource path) and the
// texts of its web and mail links. Empty by default; an empty link stays blank.
#pragma once

#include <string_view>

namespace core {

inline constexpr std::string_view kAboutPicture = "";
inline constexpr std::string_view kAboutWebCaption = "";
inline constexpr std::string_view kAboutMailCaption = "";

}  // namespace core
