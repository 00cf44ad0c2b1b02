// The data-source description: the kind of a data-source text and the ADO connection string
// built for it, exactly as the database selection dialog shows and stores it. The string is then
// opened through OpenConnection (Connection.h), which maps it to a Qt driver.
//
// Texts are Windows-1252. Kinds: 0 none, 1 file, 2 ODBC data source, 3 SQL Server, 4 own
// connection string, 5 Active Directory, 9 web page.
#pragma once

#include <string>
#include <string_view>

namespace core {

/// The kind of DataSource, by the first rule that matches the text in lower case: empty 0,
/// "provider=" 4, "mssqlserver=" 3, "ad=" 5, ".asp" with "http://" 9, a file extension 1
/// (so a DSN name with a dot counts as a file), else 2.
int GetDataSourceKind(std::string_view dataSource);

/// The ADO connection string for DataSource; "" for kinds 0 and 9. Options is the tabbed
/// parameter string of the selection dialog (FieldNamesIncluded, Delimiter). For a text file
/// its entry in "Schema.ini" of the file's folder is written first (section: the file name;
/// ColNameHeader, Format, MaxScanRows; other keys and sections kept), and the data source is
/// the folder ("/data/visitors.txt" gives "/data", "C:\visitors.txt" gives "C:\").
std::string BuildConnectionString(std::string_view dataSource, std::string_view userId, std::string_view password,
                                  std::string_view options);

/// The "Format" value of "Schema.ini" for a Delimiter option: "Tab" or "" TabDelimited, "(;)"
/// or "Semi" Delimited(;), "CSV" or "Comma" CSVDelimited, "Fixed" FixedLength, any other d
/// Delimited(d); compared ignoring case.
std::string SchemaIniFormat(std::string_view delimiter);

}  // namespace core
