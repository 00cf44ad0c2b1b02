// Colour numbers of layout object lines as Qt colours. A colour number is red + 256 green +
// 65536 blue; -1 means none for fills and pens, as does clNone (536870911); a number with the top
// bit set is a Windows system colour (clWindowText is -2147483640), mapped through Windows'
// default system colours.
#pragma once

#include <QColor>
#include <optional>
#include <string_view>

namespace printing {

/// The colour of a number; no value for -1 and clNone.
std::optional<QColor> LayoutColour(long long number);

/// The colour of a layout value: "" gives Empty (black for text colours). Throws
/// LayoutNumberError when the text is not a whole number.
std::optional<QColor> ParseLayoutColour(std::string_view text, std::optional<QColor> empty = QColor(Qt::black));

}  // namespace printing
