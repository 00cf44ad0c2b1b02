// What the database selection dialog shows and writes, as plain values: the opening rules, the
// option page, the OK rule and the result. The dialog (DbSelectDialog) only mirrors this model in
// its widgets. Texts are Windows-1252.
//
// Methods, in list order: 0 "Fil" (a file path), 1 "DSN (ODBC)" (a data-source name), 2 "MS
// SQL-Server" (MsSqlServer and MsSqlDatabase items), 3 "Egen" (a connection string as typed). A
// method number is the data-source kind minus 1.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace registration {

enum class DbMethod { File = 0, Odbc = 1, MsSql = 2, Own = 3 };
enum class DbOptionPage { DB, Text, Excell };

struct DbSelectState {
    DbMethod method = DbMethod::File;
    std::string path;                      // "Fil"
    std::string dataSource;                // "DSN (ODBC)": an entry of the list, "" for none chosen
    std::string server, database;          // "MS SQL-Server"
    std::string connectionString;          // "Egen"
    std::string userId, password;          // the "DB" page
    bool textFieldNames = false;           // the "Text" page's check box
    std::string delimiter = "{Tab}";       // "{Tab}", "{Semi}", "{Komma}" or a typed delimiter
    std::string textDelimiter = "{Auto}";  // "{Auto}", "{ingen}", "\"" or "'"
    bool excelFieldNames = false;          // the "Excell" page's check box
};

/// The text-delimiter choices, the first meaning automatic.
const std::vector<std::string>& TextDelimiterChoices();

/// True for the text-file extensions txt, csv, prn, dat and skv (ignoring case).
bool IsTextFileName(std::string_view path);
/// True for xls and xlsx.
bool IsSpreadsheetFileName(std::string_view path);

/// The dialog's state on opening for Source and Options, with the ODBC data sources OdbcNames: the
/// method by the source's kind (the first method when none fits), its field filled, the option
/// values loaded. A data source missing from OdbcNames is not chosen.
DbSelectState OpenDbSelectState(std::string_view source, std::string_view options,
                                const std::vector<std::string>& odbcNames);
/// The option page the state shows.
DbOptionPage DbSelectOptionPage(const DbSelectState& state);
/// True when the chosen method has its text.
bool DbSelectCanAccept(const DbSelectState& state);
/// On OK: a typed connection string gives up its user and password items to the two edits, then
/// Source and Options are written from the state.
void AcceptDbSelectState(DbSelectState& state, std::string* source, std::string* options);

/// Connection-string items written back as "name=value;" one after the other; a value holding ";",
/// starting with a double quote or with blanks at either end goes in double quotes ("" for a quote
/// inside), the form core::ParseConnectionItems reads.
std::string JoinConnectionItems(const std::vector<std::pair<std::string, std::string>>& items);

/// "Ändra..." before editing: the non-empty user id and password put into the connection string as
/// "User ID" and "Password" (replacing items of those names). Unchanged when the string is empty.
std::string PutCredentialsIntoConnectionString(std::string_view connectionString, std::string_view userId,
                                               std::string_view password);
/// "Ändra..." after editing: "User ID" (or "UID") and "Password" (or "PWD") items move out of
/// *connectionString into *userId and *password, the first of each kind giving the value (quoted
/// values read whole); absent items leave the edits as they are, and a string without them as typed.
void TakeCredentialsFromConnectionString(std::string* connectionString, std::string* userId, std::string* password);

}  // namespace registration
