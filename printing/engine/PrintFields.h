// The print field list and the fixed-text list: ordered lines of a name, TAB and a value, filled
// by callers before a print and read by the print engine. Names and values are Windows-1252;
// values are one line without TAB. Look-ups tolerate repeated names, since callers may add lines
// directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/RenderProfile.h"

namespace printing {

using FieldList = std::vector<std::string>;

/// Replaces the first line whose name equals Name (IsSameText) with Name, TAB, Value; appends it
/// when no line matches.
void SetFieldLine(FieldList& list, std::string_view name, std::string_view value);
/// The value of the first line whose name equals Name (IsSameText): the text between the first
/// and the second TAB; "" when none matches.
std::string GetFieldLine(const FieldList& list, std::string_view name);

/// The engine's look-up for drawing: the value (everything after the first TAB) of the LAST line
/// whose name equals Name after ASCII lower-casing; Default when none matches. The result holding
/// both "{" and "}" (a default too) is expanded as a field template against the whole list (each line's TABs
/// turned into "=", lines joined by TAB).
/// The pad's renderer takes the value as found, except that a value equal to its name (case
/// ignored) counts as empty, and fills no placeholders.
std::string LookupFieldValue(std::string_view name, const FieldList& list, std::string_view defaultValue,
                             RenderProfile profile = RenderProfile::Program);

/// Reads a print data file (lines of name, TAB, value; CR LF, LF or CR between lines) into List,
/// replacing its content. False, List unchanged, when the file cannot be read.
bool ReadPrintDataFile(std::string_view path, FieldList& list);

}  // namespace printing
