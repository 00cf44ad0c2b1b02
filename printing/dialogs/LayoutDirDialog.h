// "Layoutmapp": chooses a layout folder and shows how many layouts it holds. UI thread only.
#pragma once

#include <string>
#include <string_view>

namespace printing {

/// Shows the dialog on Dir (Windows-1252, "/" or "\" separators). The "Mask" item of Options (a
/// tabbed parameter string) gives the ";"-separated masks counted, "*.qxb" when absent. On OK Dir
/// becomes the edited folder with a final separator ("/" added when missing; an empty folder stays
/// empty) and the result is true; on "Avbryt" (or off the UI thread) Dir is unchanged, false.
bool SelectLayoutDir(std::string& dir, std::string_view options = {});

}  // namespace printing
