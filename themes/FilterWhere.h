// The SQL condition that a theme's recipient filter adds to the host queries of its pages.
#pragma once

#include <string_view>

#include "core/db/SqlDialect.h"
#include "core/db/SqlText.h"

namespace themes {

/// The condition of Filter (TAB-joined rules, see RecipientFilter.h) with its values bound:
/// "(" + the rules joined by " AND " + ")", each rule comparing a host column, written in
/// brackets, with the value upper-cased (A to Z, Å, Ä, Ö), ignoring letter case on every
/// dialect. "=" becomes a LIKE pattern when the value ends in "*" or "%" (each "*" read as "%")
/// or holds "_"; otherwise "=" and "<>" compare the whole value through the dialect's LIKE with
/// its wildcards escaped ("!"); "<", ">", "<=" and ">=" compare under the dialect's
/// case-insensitive ordering. HostColumns is the TAB list of the host table's columns (items
/// may be name=caption); a rule's column must be one of them (case ignored) and its operator one
/// of the six. A filter with any other rule matches no host ("(1=0)") and writes a log line
/// naming the rule. An empty filter gives an empty text (no condition).
core::SqlText BuildFilterWhere(std::string_view filter, std::string_view hostColumns, core::SqlDialect dialect);

}  // namespace themes
