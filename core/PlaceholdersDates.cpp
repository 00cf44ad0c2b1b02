// Temporary stand-ins so that code written against the headers links while the real routines
// are being written. The owner deletes this file when the real implementation lands.
#include "core/DateTime.h"
#include "core/DelphiFormat.h"
#include "core/FormatSettings.h"
#include "core/NumberFormat.h"

namespace core {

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

}  // namespace core
