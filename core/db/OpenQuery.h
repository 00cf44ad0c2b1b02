// Running statements with error reporting, and the texts of database errors.
//
// Statements are SqlText: bracketed identifiers (converted to the connection's quotes here) and
// "?" placeholders with their bound values. Texts are Windows-1252. An error text never holds a
// bound value.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <string>
#include <string_view>

#include "core/DelphiFormat.h"
#include "core/db/Query.h"
#include "core/db/SqlText.h"

namespace core {

/// Runs Sql on Connection and hands the result to Query, on its first row. On failure the last
/// error text becomes GetQueryErrorText with the statement, shown with ShowDebugBox unless
/// Silent; Query is left as it was and the result is false.
bool OpenQuery(const SqlText& sql, Query& query, const QSqlDatabase& connection, bool silent);
/// OpenQuery of Format(Fmt, Args). Only for fixed names and numbers: a value that comes from
/// outside goes through OpenQuery with a bound value instead.
bool OpenQueryFmt(std::string_view fmt, FormatArgs args, Query& query, const QSqlDatabase& connection, bool silent);
/// Runs a statement that returns no rows, with OpenQuery's error handling; *rowsAffected gets the
/// number of rows it changed.
bool ExecStatement(const SqlText& sql, const QSqlDatabase& connection, bool silent, int* rowsAffected = nullptr);

/// The error text of the last OpenQuery or ExecStatement of this thread ("" after a success).
const std::string& LastQueryErrorText();
/// The error itself (no error after a success).
const QSqlError& LastQueryError();

/// One line "%d (%s) %s - %s": the native error code as an integer (0 when not numeric), the same
/// as eight upper-case hex digits of its unsigned 32-bit value, the database's text (else the
/// driver's) and the Qt driver name. "" when Error is no error.
std::string GetAdoErrorText(const QSqlError& error, std::string_view driverName);
/// The connection's last error as above.
std::string GetAdoErrorText(const QSqlDatabase& connection);
/// The query's error (else its connection's); with WithSql "DB Error" when that is empty, then
/// CR LF CR LF, "SQL: " and the statement.
std::string GetQueryErrorText(const Query& query, bool withSql);

/// The native error code of Error as an integer; 0 when it is not a number.
long long NativeErrorNumber(const QSqlError& error);
/// The database's text of Error, else the driver's; Windows-1252.
std::string ErrorDescription(const QSqlError& error);

}  // namespace core
