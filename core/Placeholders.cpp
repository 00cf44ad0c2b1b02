// Temporary stand-ins so that code written against the headers links while the real routines
// are being written. Each owner deletes its block when the real implementation lands; the file
// goes when it is empty.
#include <cstdlib>

#include "core/DateTime.h"
#include "core/DelphiFormat.h"
#include "core/FormatSettings.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/NumberFormat.h"
#include "core/ProgramHome.h"

namespace core {

// --- dates, numbers, Format (owner: the date and number routines) ---
const FormatSettings& SwedishFormat() {
    static const FormatSettings s{};
    return s;
}
TDateTime Now() { return 0; }
bool TryEncodeDate(int, int, int, TDateTime*) { return false; }
bool TryEncodeTime(int, int, int, int, TDateTime*) { return false; }
TDateTime EncodeDateTime(int, int, int, int, int, int, int) { return 0; }
void DecodeDate(TDateTime, int* y, int* m, int* d) { *y = *m = *d = 0; }
void DecodeTime(TDateTime, int* h, int* n, int* s, int* z) { *h = *n = *s = *z = 0; }
int DayOfWeek(TDateTime) { return 1; }
std::string FormatDateTime(std::string_view, TDateTime) { return {}; }
bool TryStrToDate(std::string_view, TDateTime*) { return false; }
bool TryStrToDateTime(std::string_view, TDateTime*) { return false; }
TDateTime StrToDate(std::string_view) { throw ConvertError("not implemented"); }
TDateTime StrToDateTime(std::string_view) { throw ConvertError("not implemented"); }
std::string FloatToStr(double) { return {}; }
std::string FormatFloat(std::string_view, double) { return {}; }
std::optional<std::string> TryFormat(std::string_view format, FormatArgs) { return std::string(format); }
std::string Format(std::string_view format, FormatArgs) { return std::string(format); }

// --- program home, log files, message sink (owner: the program-home and log routines) ---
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
