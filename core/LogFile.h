// Opt-in program log files: a line is appended only when the named file already exists.
#pragma once

#include <string_view>

#include "core/DelphiFormat.h"

namespace core {

/// Appends "yyyy-mm-dd hh:nn:ss Msg\r\n" to FileName in the module folder (UseModuleFolder) or
/// the program folder, only when that file exists; one open, one write and one close, safe from
/// any thread; every failure is swallowed.
void WriteLogLine(std::string_view msg, bool useModuleFolder, std::string_view fileName);
void WriteLogLineFmt(std::string_view format, FormatArgs args, bool useModuleFolder, std::string_view fileName);
/// WriteLogLine(Msg, false, "log.txt").
void LogMessage(std::string_view msg);
void LogMessageFmt(std::string_view format, FormatArgs args);

}  // namespace core
