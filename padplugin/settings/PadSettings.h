// The pad settings: a tabbed parameter string (Size, PenSize, PenColor, Background), kept per user
// in $XDG_CONFIG_HOME/Travenor/ePadPlugin.conf (group General, key "Settings", items separated by
// ";"), and the get and set modes of the library's settings entry. Texts are Windows-1252.
// Module state: one per loaded library, UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace padplugin {

/// The settings in their TAB form; empty at load.
extern std::string PadSettings;
/// Set once a settings call read the store, or the program set the settings.
extern bool PadSettingsLoaded;
/// Set when the program set the settings: the store is neither read nor written any more.
extern bool PadSettingsFromHost;

/// The settings file's path.
std::string PadSettingsFile();
/// Reads the stored value into PadSettings (";" becomes TAB; a missing value is empty) without
/// creating the file; true when the file exists and could be read, else PadSettings is empty.
bool LoadPadSettings();
/// Writes PadSettings (TAB becomes ";"), then reads it back through a fresh store; true only when
/// the write succeeded and the value read back equals PadSettings. A failure is logged. *Written
/// (when given) tells whether the write itself went through, whatever the read-back gave.
bool SavePadSettings(bool* written = nullptr);
/// LoadPadSettings unless the settings were loaded or set by the program; leaves
/// PadSettingsLoaded as it is, so that each call reads the store again until a settings call.
void RefreshPadSettings();
/// Mode 0: the settings dialog on PadSettings (read from the store the first time); on OK
/// PadSettings becomes the dialog's text, Settings receives it, and unless the program set the
/// settings it is stored (a store that refuses it gets the box "Inställningarna kunde inte
/// sparas."); true only then. Mode 1: Settings receives PadSettings (read from the store the first
/// time). Mode 2: PadSettings becomes Settings, and the store is cut off for the library's life.
/// Settings is the address of a malloc'ed NUL-terminated UTF-16 variable (NULL reads as empty);
/// modes 0 and 1 free the old text and store a new one. Modes 1 and 2 answer false; other modes
/// change nothing and answer false.
bool RunPadSettings(int mode, char16_t** settings);

/// The dialog of mode 0: given the settings text, the new text on OK, none on Cancel.
using PadSettingsDialogRunner = std::function<std::optional<std::string>(const std::string& settings)>;
/// Sets the dialog that mode 0 shows (the dialog library installs its own); without one mode 0
/// answers false with a log line.
void SetPadSettingsDialogRunner(PadSettingsDialogRunner runner);

/// Back to the state at load: empty settings, both flags clear.
void ClearPadSettings();

}  // namespace padplugin
