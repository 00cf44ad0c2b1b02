// The classic kiosk input form as the classic register action opens it: the window layer sets the
// kiosk form of registration/kiosk at start-up (InstallVisitorWindowHooks); tests put their own
// in its place, and an empty one counts as cancelled. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace registration {

/// Shows the kiosk input form modally. On OK it saves the visit and fills PrintFields (the print
/// field list: lines of a field name, TAB and the value, Windows-1252) and returns true; on
/// cancel it saves nothing, leaves PrintFields as it was and returns false.
using KioskInputForm = std::function<bool(std::vector<std::string>& printFields)>;

/// The form the classic register action opens; an empty one counts as cancelled.
KioskInputForm& ClassicKioskForm();

}  // namespace registration
