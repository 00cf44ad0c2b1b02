// The check that the signature pad's runtime files are in place before the first capture, for a
// pad library that cannot check them itself. Names are Windows-1252.
#pragma once

#include <string>
#include <vector>

namespace capture {

/// The runtime files the pad library of this system needs: none (it signs on its own surface). A
/// vendor library for Linux would list its files here, in the order they are checked.
inline const std::vector<std::string> kPadRuntimeFiles = {};

/// Checks Files in order: a file is present when it exists (name case ignored) in
/// PluginFolder's "Interlink_redist/" or in PluginFolder itself. The first missing file stops the
/// check and shows "Failed to register \"<name>\"" naming it. True
/// when every file is present. Runs no code of any file.
bool PadRuntimeCheck(const std::string& pluginFolder, const std::vector<std::string>& files);

}  // namespace capture
