// Where a plug-in library may be loaded from. A library runs with the program's rights, so it is
// loaded only when nobody but root and the program's own user can have put it there: the file and
// every folder from its own up to the program home (up to "/" for a file outside the home) are
// owned by root or the program's user and writable by neither their group nor others. Paths are
// Windows-1252; links are followed (the link's own folder is checked too).
#pragma once

#include <string>
#include <string_view>

namespace core {

/// Empty when the library Path may be loaded; else why not, naming the file or folder at fault
/// ("folder /h/Plugin is writable by group or others").
std::string PluginTrustProblem(std::string_view path);

/// dlopen of Path with Mode once PluginTrustProblem has found nothing; a refused file writes
/// "Plug-in <path> not loaded: <why>" to "log.txt". nullptr when refused or when the library does
/// not load, with the reason in *Error (the loader's message for the latter).
void* OpenPluginLibrary(std::string_view path, int mode, std::string* error = nullptr);

}  // namespace core
