// Turns an ADO connection string, as BuildConnectionString writes it or an administrator types
// it, into the Qt Sql driver and options that open the same source on Linux. This is the one
// place that knows the mapping:
//
//   Jet/ACE on an SQLite file (".sqlite", ".sqlite3", ".db3", or the SQLite file header)
//                                      -> QSQLITE on the file (a missing file is an error)
//   MSDASQL with Data Source <DSN>     -> QODBC "DSN=<name>;UID=...;PWD=..."
//   SQLOLEDB                           -> QODBC over FreeTDS (Trusted_Connection=Yes without a user)
//   Jet/ACE on another file (.mdb, .accdb)
//                                      -> QODBC over MDBTools, read-only
//   Jet text, Excel, Paradox, dBASE, ADsDSOObject
//                                      -> not opened: "Datakällan stöds inte på Linux: ..."
//
// Texts are Windows-1252; file names are converted to UTF-8 only to reach the file system.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

enum class ConnectionRoute { Sqlite, OdbcDsn, FreeTds, MdbTools };

struct ResolvedConnection {
    ConnectionRoute route = ConnectionRoute::Sqlite;
    std::string driver;          // Qt driver: "QSQLITE" or "QODBC"
    std::string databaseName;    // the SQLite file, or the whole ODBC connection text (holds the password)
    std::string connectOptions;  // Qt connect options ("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY")
    std::string target;          // the file, DSN or server, for messages
};

/// The route for ConnectionString. UserId and Password, when not empty, take the place of the
/// string's own "User ID" and "Password" items. False with *error (never holding the password)
/// for a source that cannot be opened here.
bool ResolveConnection(std::string_view connectionString, std::string_view userId, std::string_view password,
                       ResolvedConnection* out, std::string* error);

/// An ODBC attribute value as the ODBC rule quotes it: in braces, "}" doubled, when it holds
/// ";", "{", "}" or blanks; else unchanged.
std::string OdbcQuote(std::string_view value);

/// The items of a "name=value;" text in order; a value in double quotes may hold ";" (the
/// quotes are dropped, "" inside is one quote).
std::vector<std::pair<std::string, std::string>> ParseConnectionItems(std::string_view text);
/// The value of the first item called Name (ignoring case); "" when absent.
std::string GetConnectionItem(std::string_view name, std::string_view text);

/// True when the file starts with the 16 bytes "SQLite format 3" and NUL. FileName is Windows-1252.
bool HasSqliteHeader(std::string_view fileName);

}  // namespace core
