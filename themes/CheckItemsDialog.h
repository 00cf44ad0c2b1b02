// The check-list picker ("Välj"): the user ticks items of a list, with a box that ticks or
// unticks them all. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace themes {

/// Shows one line per item of Items (a TAB list of value=label items or bare values, which are
/// their own labels; empty items are left out), in order, ticked when its value is an item of
/// Selected (a TAB list; ASCII case ignored). InfoText shows in a 137 px panel at the left,
/// centred and word-wrapped; an empty InfoText hides the panel and makes the dialog narrower by
/// its width. ListLabel stands beside the all-box; a non-empty Caption replaces "Välj". On OK
/// Selected becomes the values of the ticked lines in list order joined by TAB (no final TAB) and
/// the result is true; on cancel Selected is unchanged and the result false.
bool SelectCheckItems(std::string& selected, std::string_view items, std::string_view listLabel,
                      std::string_view infoText, std::string_view caption);

}  // namespace themes
