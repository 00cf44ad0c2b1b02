#include "core/db/DataSource.h"

#include "core/FileHelpers.h"
#include "core/IniFile.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/TextCompare.h"

namespace core {

namespace {

// The folder of a file path without its final separator; a root ("/", "C:\") keeps it.
std::string FolderOf(std::string_view file) {
    const std::size_t sep = file.find_last_of("/\\");
    if (sep == std::string_view::npos) return "";
    std::string folder(file.substr(0, sep));
    if (folder.empty() || folder.back() == ':') folder += file[sep];
    return folder;
}

std::string FolderWithSeparator(const std::string& folder, std::string_view file) {
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
    return folder + file[folder.size()];
}

// Writes the text file's entry of "Schema.ini" in its folder and waits until the file is free.
void WriteSchemaIni(std::string_view file, std::string_view options) {
    const std::size_t sep = file.find_last_of("/\\");
    const std::string section(sep == std::string_view::npos ? file : file.substr(sep + 1));
    const std::string schema = FolderWithSeparator(FolderOf(file), file) + "Schema.ini";
    IniFile ini(schema);
    ini.SetDeferredWrites(true);
    ini.WriteString(section, "ColNameHeader", GetTabbedParam("FieldNamesIncluded", options) == "1" ? "True" : "False");
    ini.WriteString(section, "Format", SchemaIniFormat(GetTabbedParam("Delimiter", options)));
    ini.WriteString(section, "MaxScanRows", "0");
    ini.Flush();
    WaitForFileAccess(schema, 2);
}

}  // namespace

int GetDataSourceKind(std::string_view dataSource) {
    if (dataSource.empty()) return 0;
    const std::string lower = LowerCaseAscii(dataSource);
    if (lower.find("provider=") != std::string::npos) return 4;
    if (lower.find("mssqlserver=") != std::string::npos) return 3;
    if (lower.find("ad=") != std::string::npos) return 5;
    if (lower.find(".asp") != std::string::npos && lower.find("http://") != std::string::npos) return 9;
    if (!GetFileExtNoDot(dataSource).empty()) return 1;
    return 2;
}

std::string SchemaIniFormat(std::string_view delimiter) {
    if (delimiter.empty() || SameTextAscii(delimiter, "Tab")) return "TabDelimited";
    if (delimiter == "(;)" || SameTextAscii(delimiter, "Semi")) return "Delimited(;)";
    if (SameTextAscii(delimiter, "CSV") || SameTextAscii(delimiter, "Comma")) return "CSVDelimited";
    if (SameTextAscii(delimiter, "Fixed")) return "FixedLength";
    return "Delimited(" + std::string(delimiter) + ")";
}

std::string BuildConnectionString(std::string_view dataSource, std::string_view userId, std::string_view password,
                                  std::string_view options) {
    static constexpr std::string_view kJet = "Provider=Microsoft.Jet.OLEDB.4.0;Mode=Share Deny None;";
    static constexpr std::string_view kAce = "Provider=Microsoft.ACE.OLEDB.12.0;Mode=Share Deny None;";
    const int kind = GetDataSourceKind(dataSource);
    std::string result;
    std::string source(dataSource);
    switch (kind) {
        case 4:
            result = source;
            break;
        case 3: {
            const std::string tabbed = SemicolonsToTabs(dataSource);
            result = "Provider=SQLOLEDB.1;Initial Catalog=" + GetTabbedParam("MsSqlDatabase", tabbed) + ";";
            result += userId.empty() ? "Persist Security Info=False;Integrated Security=SSPI;"
                                     : "Persist Security Info=True;";
            source = GetTabbedParam("MsSqlServer", tabbed);
            break;
        }
        case 5:
            result = "Provider=ADsDSOObject;";
            break;
        case 2:
            result = "Provider=MSDASQL.1;Persist Security Info=False;Mode=ReadWrite;";
            break;
        case 1: {
            const std::string ext = LowerCaseAscii(GetFileExtNoDot(dataSource));
            const std::string header = GetTabbedParam("FieldNamesIncluded", options) == "1" ? "YES" : "NO";
            result = std::string(ext == "accdb" ? kAce : kJet);
            if (ext == "txt" || ext == "csv" || ext == "prn" || ext == "dat") {
                WriteSchemaIni(dataSource, options);
                result += "Extended Properties=\"Text;\";";
                source = FolderOf(dataSource);
            } else if (ext == "xls") {
                result += "Extended Properties=\"Excel 8.0;HDR=" + header + ";IMEX=1;\";";
            } else if (ext == "xlsx") {
                result = std::string(kAce) + "Extended Properties=\"Excel 12.0;HDR=" + header + ";IMEX=1;\";";
            } else if (ext == "db") {
                result += "Extended Properties=Paradox 5.x;";
                source = RemoveTrailingBackslashes(FolderOf(dataSource));
            } else if (ext == "dbf") {
                result += "Extended Properties=dBASE IV;";
                source = RemoveTrailingBackslashes(FolderOf(dataSource));
            }
            break;
        }
        default:
            return "";
    }
    if (kind == 1 || kind == 2 || kind == 3) result += "Data Source=" + source + ";";
    if (!userId.empty()) result = SetSepParam("User ID", userId, result, ";");
    if (!password.empty())
        result = SetSepParam(kind == 1 ? "Jet OLEDB:Database Password" : "Password", password, result, ";");
    return result;
}

}  // namespace core
