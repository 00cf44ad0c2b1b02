// LIKE on SQLite that ignores letter case the way the program compares names: the full
// Windows-1252 folding, so "å" matches "Å" and "é" matches "É" (SQLite's own LIKE folds ASCII only).
#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace registration {

/// The SQLite handle of an open QSQLITE connection; null for any other.
sqlite3* SqliteHandle(const QSqlDatabase& db);

/// Replaces like(pattern, text) and like(pattern, text, escape) on an open QSQLITE connection.
/// Texts are read as UTF-8 and compared as Windows-1252 (characters outside it count as "?").
/// "%" matches any run of characters, "_" one character; the escape character makes the next
/// pattern character literal. False when the connection is not an open SQLite connection.
bool RegisterSqliteLike(const QSqlDatabase& db);

/// The matcher itself, on Windows-1252 texts; Escape 0 when there is none.
bool SqliteLikeMatch(std::string_view pattern, std::string_view text, char escape);

}  // namespace registration
