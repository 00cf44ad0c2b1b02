// The texts the background and font pages of the theme editor write into a page's style sheet,
// as pure functions: IE's gradient filter, the background picture's reference, a rule's font
// values and the weight and style a font style item writes. Texts are Windows-1252; colours are
// hex colour texts (RRGGBB).
#pragma once

#include <string>
#include <string_view>

namespace themes {

/// The gradient directions of "Tona", in the order of its list ("(Används ej)" is 0).
enum GradientDirection { kNoGradient, kGradientDown, kGradientLeft, kGradientUp, kGradientRight };

/// progid:DXImageTransform.Microsoft.Gradient(GradientType=T, StartColorStr='#AARRGGBB',
/// EndColorStr='#AARRGGBB') for Direction and Color; "" for no direction or no colour.
std::string GradientFilterText(GradientDirection direction, std::string_view hexColor);
struct GradientValue {
    GradientDirection direction = kNoGradient;
    std::string color;  // RRGGBB; "" without a gradient
};
/// The direction and colour of a filter text: the GradientType up to the next ",", the
/// EndColorStr without blanks, quotes and "#" (its first two characters the end alpha, the rest
/// the colour); a pair outside the table, or a text without "Gradient(", is no gradient.
GradientValue ReadGradientFilter(std::string_view filter);

/// How a page refers to background picture Name: the bare name when the page's folder holds it,
/// else "../../Background/" (theme page) or "../Background/" (front page) + Name when the
/// System folder's "Background" holds it; "" when neither does.
std::string BackgroundImageRef(std::string_view name, bool inPageFolder, bool inBackground, bool frontPage);
/// The picture name of a background-image value: "url(", ")", "../../Background/" and
/// "../Background/" removed.
std::string BackgroundNameOfValue(std::string_view value);

/// A rule's font values as a tabbed parameter string: Name (the family up to its first ","),
/// Weight, Style, WeightStyle (Weight followed by Style), Size (the trimmed text before "pt"
/// when it holds "pt", else as authored), Color (without "#"); empty values are left out.
std::string FontParamsOf(std::string_view family, std::string_view weight, std::string_view style,
                         std::string_view size, std::string_view color);

/// The "Stil" items: "Normal", "Fet", "Kursiv", "Fet kursiv".
enum FontStyleItem { kStyleNormal, kStyleBold, kStyleItalic, kStyleBoldItalic };
/// The item of a weight and style ("bolditalic", "italic", "bold" joined, case ignored).
FontStyleItem FontStyleItemOf(std::string_view weight, std::string_view style);
struct FontWeightStyle {
    std::string weight;
    std::string style;
};
/// What an item writes given the body's Weight and Style: a value equal to the body's is empty,
/// so that the rule inherits it.
FontWeightStyle FontWeightStyleOf(FontStyleItem item, std::string_view bodyWeight, std::string_view bodyStyle);

}  // namespace themes
