// The SQL forms by which the visitor database's dialects differ, beside the identifier quoting
// of SqlDialect.h: first rows, the LIKE that ignores letter case, the greatest six-digit id, the
// lock under which new ids are allocated and the locks of the rows a write transaction reads.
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

/// "select * from [Table] where <Where>" that also locks the rows it reads against every other
/// writer until the transaction ends, so that what a transaction writes from them is decided on
/// rows nobody changes meanwhile: " for update" on PostgreSQL and MySQL, the hints
/// "with (updlock, rowlock)" on SQL Server; a plain select on SQLite, whose write transaction
/// begun at once ("BEGIN IMMEDIATE") already keeps every other writer out, and on Jet.
std::string LockingSelectSql(SqlDialect dialect, std::string_view table, std::string_view where);

/// The statement, run first in a transaction, that limits how long a statement waits for a row
/// another transaction has locked to 30 s (SQLite's busy time): PostgreSQL "set local
/// lock_timeout"; empty for the others.
std::string LockWaitLimitSql(SqlDialect dialect);

}  // namespace core
