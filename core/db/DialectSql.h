// The SQL forms by which the visitor database's dialects differ, beside the identifier quoting
// of SqlDialect.h: first rows, the LIKE that ignores letter case, the greatest six-digit id and the
// lock under which new ids are allocated.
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

/// The statement that, run first in a transaction, keeps every other transaction running it
/// waiting until this one ends, so that ids read as MAX()+1 and written inside are never handed
/// out twice: PostgreSQL a transaction-scoped advisory lock, SQL Server an application lock owned
/// by the transaction (an error when not granted), MySQL a named lock of the session (released
/// by IdAllocationUnlockSql after the transaction). Empty for SQLite, where the write transaction
/// begun at once ("BEGIN IMMEDIATE") serialises writers by itself, and for Jet, which has no such
/// lock (its unique index on the id is the only guard).
std::string IdAllocationLockSql(SqlDialect dialect);
/// The statement that gives the lock back after the transaction ended; empty where the end of the
/// transaction does.
std::string IdAllocationUnlockSql(SqlDialect dialect);

}  // namespace core
