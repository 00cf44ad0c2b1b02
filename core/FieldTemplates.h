// Field-value format specs and field templates over a tabbed parameter string. Texts are
// Windows-1252.
//
// A spec is one of, tried in this order:
//   "Date|<format>"  the value read as an ISO date text and written with FormatDateTime's letters
//                    ("long" = the long date); "Mmmm"/"MMMM"/"Mmm"/"MMM" and "Dddd"/"DDDD"/"Ddd"/
//                    "DDD" write the month and day names with a capital or in capitals; a value
//                    that is no date gives "";
//   "N" / "-N"       (an integer, no ",") the first / last N characters of a longer value, else
//                    the value padded on the left to N characters ("0" for an empty or integer
//                    value, else blanks);
//   "From,Len[&Old,New]"  a cut from position From (1-based; "*" = 0; negative counts from the
//                    end), Len characters (0 or "*" = to the end); From 0 keeps the last Len
//                    characters or pads as above; then every Old replaced by New in one pass;
//   anything else    the value unchanged.
// Widths and cut positions count at most kMaxFieldWidth characters (no field on a card or a list
// is wider), so a huge number in a layout or a value cannot make a huge text.
// A template holds "{Name}", "{Name:Spec}" or "{Name[anything]Spec}" placeholders; a placeholder
// ends at the first "}" after its "{"; a "{" without a "}" after it is dropped with the rest.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

/// The largest width or cut position a spec takes; larger ones count as this.
inline constexpr int kMaxFieldWidth = 4096;
/// The longest text ExpandFieldTemplate gives; the rest is cut off.
inline constexpr std::size_t kMaxExpandedText = 65536;

/// Value shaped by Spec; a spec that does not read leaves Value unchanged. Never throws.
std::string FormatFieldValue(std::string_view spec, std::string_view value);
/// How a width ("N", or a cut from position 0) shapes a value. FieldValue: the rules above.
/// Template (record templates): a longer value keeps its last abs(N) characters whatever the
/// sign; a shorter one is padded with "0" only when it reads as a 32-bit integer, stays unchanged
/// when it is an integer text that does not (a lone sign, out of range), else gets blanks.
enum class WidthRules { FieldValue, Template };
std::string FormatFieldValue(std::string_view spec, std::string_view value, WidthRules rules);
/// How ExpandFieldTemplate inserts a value: as it is, or as HTML text (EscapeHtml) into a template
/// that is HTML, so that no field can add markup; the template's own markup stays.
enum class FieldEscape { None, Html };
/// Template with every placeholder replaced by its field of the tabbed parameter string Params
/// (GetTabbedParam), shaped by its spec and escaped as Escape says. An inserted value is never
/// read as a template. The result is cut at kMaxExpandedText characters.
std::string ExpandFieldTemplate(std::string_view templateText, std::string_view params,
                                FieldEscape escape = FieldEscape::None);

}  // namespace core
