// The plug-ins installed for the program that the plug-in check refuses (core/PluginTrust.h), told
// at start-up: otherwise a refused plug-in is only a line in the opt-in "log.txt", and the camera,
// the pad, the I/O module or the HTTP transport just does not work. Texts are Windows-1252; UI
// thread only.
#pragma once

#include <string>
#include <vector>

#include "core/PluginTrust.h"

namespace registration {

struct RefusedPlugin {
    std::string file;  // the plug-in as the program would load it
    core::PluginRefusal refusal;
};

/// The plug-in files the program would load (the camera plug-ins it calls, the pad, the I/O,
/// Plessey and HTTP transport plug-ins), where it looks for them, that are there but refused.
std::vector<RefusedPlugin> RefusedPlugins();
/// Why a plug-in is refused, in Swedish, naming the file or folder at fault.
std::string PluginRefusalTextSv(const core::PluginRefusal& refusal);
/// Writes "Plug-in <file> not loaded: <why>" to "log.txt" for each refused plug-in and, in
/// administrator mode, shows one box that names each file and why (a kiosk start shows nothing).
void TellRefusedPlugins(bool adminMode);

}  // namespace registration
