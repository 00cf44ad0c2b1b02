// Opt-in program log files: a line is appended only when the named file already exists.
#pragma once

#include <string>
#include <string_view>

#include "core/DelphiFormat.h"

namespace core {

/// Msg as one log line: CR written as the two characters \r, LF as \n and every other control
/// byte but TAB (0x00-0x1F, 0x7F) as \xHH, so no logged value can end a line or start a forged one.
std::string EscapeLogText(std::string_view msg);

/// Appends "yyyy-mm-dd hh:nn:ss Msg\r\n" (Msg through EscapeLogText) to FileName in the module
/// folder (UseModuleFolder) or the program folder, only when that file exists; one open, one write and one close, safe
/// from any thread; every failure is swallowed.
void WriteLogLine(std::string_view msg, bool useModuleFolder, std::string_view fileName);
void WriteLogLineFmt(std::string_view format, FormatArgs args, bool useModuleFolder, std::string_view fileName);
/// WriteLogLine(Msg, false, "log.txt").
void LogMessage(std::string_view msg);
void LogMessageFmt(std::string_view format, FormatArgs args);

}  // namespace core
