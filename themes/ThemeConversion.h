// The start-up conversion of themes made for older versions of the program: style-sheet rules
// and page calls that the current pages rely on are added to a theme's "style.css" and
// "index.htm" in place, each rewritten file keeping a backup of its previous bytes (its real
// name with ".old" appended).
//
// Theme names are folder names under the themes root; texts and paths are Windows-1252. UI
// thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace themes {

/// True when theme Name needs no conversion: its "index.htm" exists and is a special theme's
/// page, or its ".MessBorderLineClass" rule has a background-color (a missing or unreadable
/// "style.css" passes) and its body tag an onkeyup handler. False when the page is missing or
/// cannot be read.
bool ThemeIsCurrent(std::string_view name);

/// Converts theme Name: the style sheet first (old heading classes renamed, the message-box
/// rules completed, old filters and pictures of the field rows removed, links in the body's
/// font rule), then the page (an onkeyup handler on the body tag, old classes renamed, old page
/// calls replaced). A file is rewritten only when its lines changed, after its backup was
/// written whole. True when a file was rewritten; false, with a log line, when the style sheet's
/// backup or save failed (the page is then left alone too). A page whose backup fails is not
/// rewritten.
bool ConvertTheme(std::string_view name);

/// Asks which of the offered themes to convert: Selected starts as Items (TAB lists of theme
/// names) and holds the chosen ones on true; false for cancel.
using ThemeChooser = std::function<bool(std::string& selected, std::string_view items, std::string_view listLabel,
                                        std::string_view infoText, std::string_view caption)>;

/// The start-up step: completes the Swedish language file, lists the themes that are not
/// current, and with MayAsk offers them through Choose (all ticked) and converts the chosen ones
/// in list order, then shows the names of those converted. Without MayAsk (a kiosk start) the
/// themes that need converting are only named in "log.txt". Always true.
bool ConvertOldThemes(bool mayAsk, const ThemeChooser& choose);

}  // namespace themes
