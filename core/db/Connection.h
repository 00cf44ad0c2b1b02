// Named database connections and what the query layer asks about them.
//
// A connection is a named QSqlDatabase of the calling thread: the UI thread's belongs to the
// visitor database layer, a worker opens its own under its own name. OpenConnection remembers
// the connection string and its route for the tests below. Texts are Windows-1252; no error
// text ever holds a password.
#pragma once

#include <QSqlDatabase>
#include <string>
#include <string_view>

#include "core/db/ConnectionResolver.h"
#include "core/db/SqlDialect.h"

namespace core {

/// Resolves ConnectionString (see ConnectionResolver.h) and opens it as the connection Name,
/// replacing an earlier connection of that name. The result is open on success; on failure it
/// is not, and *error says why.
QSqlDatabase OpenConnection(std::string_view connectionString, std::string_view userId, std::string_view password,
                            std::string_view name, std::string* error = nullptr);
/// Closes and removes the connection Name. Every QSqlDatabase and query of it must be gone.
void CloseConnection(std::string_view name);

/// The SQL dialect of a connection: from its route when OpenConnection made it, else from its
/// Qt driver (for ODBC, from the DSN's driver or the DRIVER item).
SqlDialect DialectOf(const QSqlDatabase& db);
/// True only for the MDBTools route (Access files), whatever provider the string named.
bool IsJetConnection(const QSqlDatabase& db);
/// The connection string given to OpenConnection holds "Provider=MSDASQL.1" (ignoring case).
bool IsOdbcConnection(const QSqlDatabase& db);
/// An ODBC connection whose "Data Source" names a DSN whose driver contains "MySQL" or
/// "MariaDB" (ignoring case).
bool IsMySqlOdbc(const QSqlDatabase& db);

/// False when the connection is not open. With Table (a name from settings, not fixed): true
/// when the table exists (ignoring case) and "select * from [Table] where 1=2" opens. Without:
/// true when the table list can be read. Never reports.
bool IsConnectionAlive(const QSqlDatabase& db, std::string_view table = {});

/// The connection's table name that equals Table ignoring case (Windows-1252), or "".
std::string FindTableName(const QSqlDatabase& db, std::string_view table);

}  // namespace core
