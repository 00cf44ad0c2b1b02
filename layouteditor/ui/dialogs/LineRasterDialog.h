// "Linjeinställningar": the settings of the line-raster picture effect (line spacing, threshold
// and line colour) as items of the picture's effect settings.
#pragma once

#include <string>

namespace layouteditor {

/// Edits the effect settings Params ("ImFxLineSpace", "ImFxLineThreshold", "ImFxLineColor");
/// after OK sets "ImFx" to "Line" and the three items, keeping every other item, and returns
/// true. The spacing is taken as typed.
bool ShowImFxLines(std::string& params);

}  // namespace layouteditor
