// The optional Plessey check plug-in: "qxPlessey.so" in the program home's "Plugin/" folder,
// with its runtime "Dlsbarun.so" in "Plugin/Plessey_redist/". Loaded by full path at most once per run, on the
// UI thread; the process search paths are never changed. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace printing {

/// Whether the plug-in's runtime, "Dlsbarun.so" in the subfolder "Plessey_redist" of Folder,
/// is there as a file (both names found without regard to case); a folder alone is not enough.
bool IsPlesseyRuntimePresent(const std::string& folder);

/// Loads the plug-in and binds its export: 0 loaded, -1 "qxPlessey.so" missing, -2 its runtime
/// missing (IsPlesseyRuntimePresent), -4 the library would not load or lacks the export, -5 an
/// exception. Marks the plug-in as tried.
int LoadPlesseyPlugin();

/// The plug-in's check characters for Data (its first 255 bytes); empty when the plug-in is not
/// loaded. The first call tries LoadPlesseyPlugin.
std::string GetPlesseyCheck(std::string_view data);

/// How many times loading has been tried this run, and a fresh start (tests only).
int PlesseyPluginLoadAttempts();
void ResetPlesseyPluginForTests();

}  // namespace printing
