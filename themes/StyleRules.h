// Style-sheet rules read as the browser's document model lists them, from the style sheet's
// text: every top-level rule with its selector text and its properties (rules inside "@media"
// and other at-rules are not listed). Values come back as authored, IE-only ones included.
// Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace themes {

/// True when DomName is one of the style names the preview reads (backgroundColor, fontSize,
/// color, width, height, backgroundImage, backgroundRepeat, backgroundPosition, fontFamily,
/// fontWeight, fontStyle, filter, padding; case ignored).
bool IsReadableStyleName(std::string_view domName);
/// True when DomName is one the preview sets: the readable ones but padding.
bool IsSettableStyleName(std::string_view domName);

/// The value of style DomName (a document-model name, see DomToCssName) in the rules of Css
/// whose whole selector text equals Selector (case ignored, runs of white space read as one
/// blank; selector lists are not split): the last non-empty value wins, without its ";". ""
/// when no rule holds it or DomName is not readable.
std::string GetSheetRuleValue(std::string_view selector, std::string_view domName, std::string_view css);

}  // namespace themes
