// Finding plug-in files, the loaders' results and short texts for plug-ins. Paths are
// Windows-1252; folders end in "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/pad_plugin_abi.h"

namespace capture {

/// Results of the plug-in loaders.
enum PluginLoadCode : int {
    kPluginLoaded = 0,
    kPluginLoadedUnregistered = 1,  // pad only: loaded, but its runtime is not in place
    kPluginInstanceExists = 2,
    kPluginLoadException = 3,
    kPluginNotLoaded = 4,  // the file did not load, or it lacks an entry the program needs
};

/// The program home's "Plugin/" folder (its name found ignoring case), ending in "/".
std::string PluginFolder();
/// Folder + FileName, both found ignoring case, when that names an existing file.
std::optional<std::string> FindPluginFile(std::string_view folder, std::string_view fileName);
/// Folder + "/" unless it ends in "/" already (an empty Folder stays empty).
std::string WithFinalSlash(std::string_view folder);
/// Kept for the plug-in bindings: true when Folder exists. Changes no environment variable; a
/// plug-in reaches its "_redist" folder through its RUNPATH (core/plugin_abi.h).
bool PrependToSearchPath(std::string_view folder);

/// Text as a short text; false (Out empty) when it has more than 255 bytes.
bool ToShortText(std::string_view text, orv_short_text& out);
/// The bytes a short text holds.
std::string FromShortText(const orv_short_text& text);

}  // namespace capture
