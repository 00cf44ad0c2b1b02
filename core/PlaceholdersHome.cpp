// Temporary stand-ins so that code written against the headers links while the real routines
// are being written. The owner deletes this file when the real implementation lands.
#include <cstdlib>

#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ProgramHome.h"

namespace core {

std::string ProgramFolder() {
    const char* home = std::getenv("ORVANTA_HOME");
    std::string f = home ? home : "./";
    if (f.empty() || f.back() != '/') f += '/';
    return f;
}
void SetProgramFolder(std::string_view) {}
std::string ModuleFolder() { return ProgramFolder(); }
std::string ModuleFileName() { return ProgramFolder() + "orvanta"; }
std::string ProgramBaseName() { return "orvanta"; }
std::string ProgramIniFileName() { return ProgramFolder() + "orvanta.ini"; }
std::string ResolveNoCase(std::string_view folder, std::string_view rel) { return std::string(folder) + std::string(rel); }
std::optional<std::string> PathInside(std::string_view, std::string_view) { return std::nullopt; }
void WriteLogLine(std::string_view, bool, std::string_view) {}
void WriteLogLineFmt(std::string_view, FormatArgs, bool, std::string_view) {}
void LogMessage(std::string_view) {}
void LogMessageFmt(std::string_view, FormatArgs) {}
std::shared_ptr<MessageSink> SetMessageSink(std::shared_ptr<MessageSink>) { return nullptr; }
int ShowAppMessageBox(std::string_view, std::string_view, int, int) { return IDOK; }
int ShowInfoBox(std::string_view) { return IDOK; }
int ShowInfoBoxFmt(std::string_view, FormatArgs) { return IDOK; }
int ShowDebugBox(std::string_view) { return IDOK; }
int ShowDebugBoxFmt(std::string_view, FormatArgs) { return IDOK; }

}  // namespace core
