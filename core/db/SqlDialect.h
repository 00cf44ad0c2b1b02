// The SQL dialects the program speaks and the identifier quoting of each.
//
// Callers write identifiers in brackets; ConvertIdentifierQuotes turns them into the dialect's
// quotes just before a statement runs. String literals ('...', with '' inside) are left alone.
#pragma once

#include <string>
#include <string_view>

namespace core {

enum class SqlDialect { Jet, MySql, SqlServer, Sqlite, Postgres };

/// Text with every bracketed identifier outside string literals in the dialect's quotes:
/// Jet, SQL Server and SQLite keep [x]; MySQL and MariaDB get `x` (a backtick inside doubled);
/// PostgreSQL gets "x" in lower case (a double quote inside doubled). "]]" inside brackets is a
/// "]" of the name. Text is Windows-1252.
std::string ConvertIdentifierQuotes(std::string_view text, SqlDialect dialect);

/// Every bracketed identifier outside string literals quoted with backticks (MySQL).
std::string BracketsToBackticks(std::string_view text);

/// The position just behind the string literal that starts with the quote at Start ('' inside
/// is a quote; with BackslashEscapes a backslash escapes the next character); the end of Text
/// when the literal is not closed.
std::size_t EndOfStringLiteral(std::string_view text, std::size_t start, bool backslashEscapes = false);

/// The dialect's name as shown in texts: "Jet", "MySQL", "SQL Server", "SQLite", "PostgreSQL".
std::string_view DialectName(SqlDialect dialect);

}  // namespace core
