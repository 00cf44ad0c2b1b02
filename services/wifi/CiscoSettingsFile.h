// The Cisco module's settings file "qxCisco.ini": lines of a key, "=" and a value (no sections),
// looked for in the program folder's "Plugin/" and else in the program folder itself, each found
// ignoring case. Texts are Windows-1252.
//
// CiscoSettings() holds the file's keys after LoadCiscoSettings, and the Wi-Fi settings copy of
// the latest account from then on (the module replaces it under the account lock). Any thread.
#pragma once

#include <string>

namespace services {

/// Reads Active, Host, Port, UserID, Password (decrypted), LogoutTime, Lifetime, Wlan, Printer,
/// Layout, Top, Left and Orientation of the file into CiscoSettings() (names ignoring case, the
/// first line of a name wins) and sets CiscoSettingsLoaded(). False, CiscoSettings() empty and
/// CiscoSettingsLoaded() false, when the file is in neither place.
bool LoadCiscoSettings();
bool CiscoSettingsLoaded();
/// The module's settings, a tabbed parameter string.
std::string CiscoSettings();
void SetCiscoSettings(std::string settings);

}  // namespace services
