// The SQL forms by which the visitor database's dialects differ, beside the identifier quoting
// of SqlDialect.h: first rows, the LIKE that ignores letter case, and the greatest six-digit id.
// Texts are Windows-1252 and keep the bracketed identifiers (converted when the statement runs).
#pragma once

#include <string>
#include <string_view>

#include "core/db/SqlDialect.h"

namespace core {

/// The LIKE word that ignores letter case, Å, Ä and Ö included: "ILIKE" on PostgreSQL, "Like"
/// otherwise (on SQLite through the like() function the visitor database registers).
std::string_view CaseInsensitiveLike(SqlDialect dialect);

/// Select (a text starting with "select ") limited to its first Count rows: "select top N ..."
/// on SQL Server and Jet, Select followed by " limit N" on the others.
std::string FirstRowsSql(SqlDialect dialect, std::string_view select, int count);

/// The statement whose one row holds the greatest value of Column in Table that is exactly six
/// decimal digits (no row when there is none). It walks the column's index backwards from
/// "999999" and stops at the first six-digit text, so it stays fast on large tables.
std::string GreatestSixDigitSql(SqlDialect dialect, std::string_view table, std::string_view column);

}  // namespace core
