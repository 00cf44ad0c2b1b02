// Small pieces shared by the visit operations and the look-ups of the visitor database.
// Texts are Windows-1252.
#pragma once

#include <QVariant>
#include <string>
#include <string_view>

#include "core/db/Query.h"
#include "core/db/SqlText.h"

namespace registration {

/// Text without the characters up to blank (control characters and blanks) at either end.
std::string TrimText(std::string_view text);
/// Text without blanks and TABs at its right end.
std::string TrimRightBlanks(std::string_view text);

/// A Windows-1252 text as a value to bind.
QVariant TextValue(std::string_view text);

/// Runs Sql on the shared connection, silently; the error goes to "log.txt".
bool OpenRegQuery(const core::SqlText& sql, core::Query& query);
/// The last query error without the statement: the database's code and text.
std::string LastRegErrorText();

/// " order by [Key]" for a visit table: its id_Visit when it has one, else ID.
std::string VisitOrder(std::string_view table);
/// "[Column] <case-insensitive LIKE> ? ESCAPE '!'" with Value escaped, bound: equality of a
/// typed text that ignores letter case.
core::SqlText LikeEquals(std::string_view column, std::string_view value);

/// The statement followed by its bound values, for log lines.
std::string SqlLogText(const core::SqlText& sql);

/// The rows of an open query as text: values separated by TAB (NULL empty), rows by CR; then
/// split into lines (CR, LF or CR LF), each cut at its right end, blank lines dropped, CR LF after
/// each line. Lines, when given, receives the lines themselves.
std::string RowsToText(core::Query& query, std::vector<std::string>* lines = nullptr);

}  // namespace registration
