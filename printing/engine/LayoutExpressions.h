// The small expression language of layout texts and field values: "!!special:" texts built from
// literal and field segments, "function_if(" inside their results, and "function_mod10(" (a
// Luhn check digit) in any text. Texts are Windows-1252; nothing here throws, and an unbalanced
// call gives empty parts where the missing text would be.
#pragma once

#include <string>
#include <string_view>

#include "printing/RenderProfile.h"
#include "printing/engine/PrintFields.h"

namespace printing {

/// True when the first ten characters, lower-cased, are "!!special:".
bool IsSpecialText(std::string_view text);

/// Evaluates a "!!special:" text: segments up to each "!" are ft"literal", kd"field" or
/// kd<spec>"field" (fields looked up in Fields, shaped by the format spec); other segments and the
/// text after the last "!" add nothing; the rest after each "!" is cut to 250 characters. A
/// result holding "function_if(" goes through EvaluateFunctionIf.
std::string EvaluateSpecialText(std::string_view text, const FieldList& fields);

/// The first "function_if(cond then a else b)" (name found ignoring case) replaced by a or b:
/// cond is left=right compared ignoring case. The text after the call is taken from the first ")"
/// of the whole text.
std::string EvaluateFunctionIf(std::string_view text);

/// The first "function_mod10(inner)" replaced: digits give their Luhn check digit, "+=" and digits
/// give the digits followed by it, anything else vanishes. The text after the call is taken from
/// the first ")" of the whole text. A text without the call comes back unchanged. The pad's
/// renderer knows no "+=" form and takes only the digits 0-9.
std::string ReplaceFunctionMod10(std::string_view text, RenderProfile profile = RenderProfile::Program);

}  // namespace printing
