/*
 * Turns a stored source and its option list into dialog values and back again. Opening picks the
 * method from the source's kind, and the options to load from the kind and the file extension.
 * Accepting writes the source from the chosen method and the options from the page that
 * DbSelectOptionPage selects. Credentials leave a typed connection string before the options are
 * written, because they are stored there as UserID and Password. The connection-string functions
 * parse the text into name and value items, change those and join them again.
 */
#include "registration/settings/DbSelectModel.h"

#include <algorithm>

#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/db/ConnectionResolver.h"
#include "core/db/DataSource.h"

namespace registration {

namespace {

constexpr std::string_view kSemi = ";";

// Gives the extension in lower case without its dot, so callers can compare it with plain
// literals.
std::string Extension(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder name: "C:\a.b\file" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return core::AnsiLowerCase(path.substr(dot + 1));
}

// The delimiter box's text for a stored Delimiter value.
std::string DelimiterChoice(const std::string& value) {
    // A missing Delimiter option arrives here as an empty text and counts as tab.
    if (value.empty() || core::SameTextAscii(value, "Tab")) return "{Tab}";
    // Must come before the general parenthesis rule, which would give ";" instead of the named
    // choice "{Semi}".
    if (value == "(;)") return "{Semi}";
    if (core::SameTextAscii(value, "CSV")) return "{Komma}";
    // Strips the parentheses from any other stored delimiter: "(|)" is shown as "|".
    if (value.size() >= 2 && value.front() == '(' && value.back() == ')') return value.substr(1, value.size() - 2);
    return value;
}

// Maps the three named choices to their stored words; a typed delimiter is stored as it stands.
std::string DelimiterValue(const std::string& choice) {
    if (choice == "{Tab}") return "Tab";
    if (choice == "{Semi}") return "(;)";
    if (choice == "{Komma}") return "CSV";
    return choice;
}

using ConnectionItems = std::vector<std::pair<std::string, std::string>>;

bool IsUserIdItem(std::string_view name) {
    return core::SameTextAscii(name, "User ID") || core::SameTextAscii(name, "UID");
}
bool IsPasswordItem(std::string_view name) {
    return core::SameTextAscii(name, "Password") || core::SameTextAscii(name, "PWD");
}

// The first item called Name (ignoring case) given Value, else a new item at the end.
void SetConnectionItem(ConnectionItems& items, std::string_view name, std::string_view value) {
    // Changing the item where it stands keeps the order of the items. Only the first match is
    // changed.
    for (auto& [itemName, itemValue] : items)
        if (core::SameTextAscii(itemName, name)) {
            itemValue = std::string(value);
            return;
        }
    items.emplace_back(std::string(name), std::string(value));
}

bool NeedsQuotes(std::string_view value) {
    // An unquoted ";" would end the item early, and a leading quote would be taken for the start
    // of a quoted value. A quote further in, as in a"b, does not by itself call for quoting.
    return value.find(';') != std::string_view::npos || (!value.empty() && value.front() == '"') ||
           (!value.empty() && (value.front() == ' ' || value.back() == ' '));
}

}  // namespace

const std::vector<std::string>& TextDelimiterChoices() {
    static const std::vector<std::string> choices{"{Auto}", "{ingen}", "\"", "'"};
    return choices;
}

bool IsTextFileName(std::string_view path) {
    const std::string ext = Extension(path);
    return ext == "txt" || ext == "csv" || ext == "prn" || ext == "dat" || ext == "skv";
}

bool IsSpreadsheetFileName(std::string_view path) {
    const std::string ext = Extension(path);
    return ext == "xls" || ext == "xlsx";
}

DbSelectState OpenDbSelectState(std::string_view source, std::string_view options,
                                const std::vector<std::string>& odbcNames) {
    DbSelectState state;
    int kind = core::GetDataSourceKind(source);
    if (kind == 5) kind = 0;  // Active Directory is not offered

    // Kinds 3 and 4 hold connection items, so they load credentials whatever their text ends with.
    // For the other kinds the extension decides, and a source that is neither text file nor
    // spreadsheet also gets the credentials.
    if (kind == 3 || kind == 4 || (!IsTextFileName(source) && !IsSpreadsheetFileName(source))) {
        state.userId = core::GetTabbedParam("UserID", options);
        state.password = core::GetTabbedParam("Password", options);
    } else if (IsTextFileName(source)) {
        state.textFieldNames = core::GetTabbedParam("FieldNamesIncluded", options) == "1";
        const std::string textDelimiter = core::GetTabbedParam("TextDelimiter", options);
        const auto& choices = TextDelimiterChoices();
        // A text delimiter that is missing or not among the choices becomes the first one,
        // "{Auto}". AcceptDbSelectState relies on this when it leaves that option out.
        state.textDelimiter =
            std::find(choices.begin(), choices.end(), textDelimiter) != choices.end() ? textDelimiter : choices.front();
        state.delimiter = DelimiterChoice(core::GetTabbedParam("Delimiter", options));
    } else {
        state.excelFieldNames = core::GetTabbedParam("FieldNamesIncluded", options) == "1";
    }

    // The range is tested before the cast, so the enum only gets values 0 to 3: kind 3 becomes 2,
    // MsSql. Other kinds open as File with an empty path, but keep the option values loaded above.
    state.method = (kind >= 1 && kind <= 4) ? static_cast<DbMethod>(kind - 1) : DbMethod::File;
    if (kind < 1 || kind > 4) return state;  // nothing of the source fits a method
    switch (state.method) {
        case DbMethod::Own:
            state.connectionString = std::string(source);
            break;
        case DbMethod::MsSql:
            state.server = core::GetSepParam("MsSqlServer", source, kSemi);
            state.database = core::GetSepParam("MsSqlDatabase", source, kSemi);
            break;
        case DbMethod::Odbc:
            // The name must match an entry exactly, letter case included; otherwise dataSource
            // stays empty and DbSelectCanAccept refuses the state until one is chosen.
            if (std::find(odbcNames.begin(), odbcNames.end(), source) != odbcNames.end())
                state.dataSource = std::string(source);
            break;
        case DbMethod::File:
            state.path = std::string(source);
            break;
    }
    return state;
}

DbOptionPage DbSelectOptionPage(const DbSelectState& state) {
    // The method is tested first, so a path left in the state does not affect the page once
    // another method is chosen.
    if (state.method != DbMethod::File) return DbOptionPage::DB;
    if (IsTextFileName(state.path)) return DbOptionPage::Text;
    if (IsSpreadsheetFileName(state.path)) return DbOptionPage::Excell;
    return DbOptionPage::DB;
}

// Looks only at the fields of the chosen method, so text left in the others neither helps nor
// hinders. MsSql needs both server and database.
bool DbSelectCanAccept(const DbSelectState& state) {
    switch (state.method) {
        case DbMethod::File:
            return !state.path.empty();
        case DbMethod::Odbc:
            return !state.dataSource.empty();
        case DbMethod::MsSql:
            return !state.server.empty() && !state.database.empty();
        case DbMethod::Own:
            return !state.connectionString.empty();
    }
    return false;
}

// Writes *source first and *options second. The order matters for Own, where writing the source
// also fills userId and password, which the DB page then stores. The state is changed in that
// case, so it is not const.
void AcceptDbSelectState(DbSelectState& state, std::string* source, std::string* options) {
    switch (state.method) {
        case DbMethod::File:
            *source = state.path;
            break;
        case DbMethod::Odbc:
            *source = state.dataSource;
            break;
        case DbMethod::MsSql:
            *source = "MsSqlServer=" + state.server + ";MsSqlDatabase=" + state.database + ";";
            break;
        case DbMethod::Own:
            // The password must not stay in the kept string, where it would be stored in clear.
            TakeCredentialsFromConnectionString(&state.connectionString, &state.userId, &state.password);
            *source = state.connectionString;
            break;
    }
    // Built from an empty list, so options belonging to another page or an earlier choice do not
    // carry over.
    std::string result;
    switch (DbSelectOptionPage(state)) {
        case DbOptionPage::DB:
            result = core::SetTabbedParam("DataType", "DB", result);
            result = core::SetTabbedParam("UserID", state.userId, result);
            result = core::SetTabbedParam("Password", state.password, result);
            break;
        case DbOptionPage::Text:
            result = core::SetTabbedParam("DataType", "Text", result);
            result = core::SetTabbedParam("FieldNamesIncluded", state.textFieldNames ? "1" : "0", result);
            result = core::SetTabbedParam("Delimiter", DelimiterValue(state.delimiter), result);
            // "{Auto}" is stored by leaving the option out; OpenDbSelectState reads a missing
            // value back as "{Auto}".
            if (state.textDelimiter != TextDelimiterChoices().front())
                result = core::SetTabbedParam("TextDelimiter", state.textDelimiter, result);
            break;
        case DbOptionPage::Excell:
            result = core::SetTabbedParam("DataType", "Excell", result);
            result = core::SetTabbedParam("FieldNamesIncluded", state.excelFieldNames ? "1" : "0", result);
            break;
    }
    *options = result;
}

// Ends each item with ";", the last one too. For the name Password and the value a;"b the result
// is Password="a;""b"; since the ";" calls for quotes and the inner quote is doubled.
std::string JoinConnectionItems(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string text;
    for (const auto& [name, value] : items) {
        text += name + "=";
        if (NeedsQuotes(value)) {
            text += '"';
            for (char c : value) text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        } else {
            text += value;
        }
        text += ';';
    }
    return text;
}

std::string PutCredentialsIntoConnectionString(std::string_view connectionString, std::string_view userId,
                                               std::string_view password) {
    // Returning early keeps the text exactly as typed; parsing and joining could change its
    // quoting or spacing.
    if (connectionString.empty() || (userId.empty() && password.empty())) return std::string(connectionString);
    ConnectionItems items = core::ParseConnectionItems(connectionString);
    // An empty edit leaves an item of that name untouched rather than blanking it.
    if (!userId.empty()) SetConnectionItem(items, "User ID", userId);
    if (!password.empty()) SetConnectionItem(items, "Password", password);
    return JoinConnectionItems(items);
}

// Splits the items into credentials and the rest. "Server=a;UID=x;PWD=y;User ID=z" leaves
// "Server=a;" with user x and password y; the second user item is dropped from the string without
// being used.
void TakeCredentialsFromConnectionString(std::string* connectionString, std::string* userId, std::string* password) {
    // Read item by item, so a quoted value holding ";" moves out whole and leaves nothing behind.
    ConnectionItems kept;
    bool userFound = false, passwordFound = false;
    for (auto& item : core::ParseConnectionItems(*connectionString)) {
        if (IsUserIdItem(item.first)) {
            // The flag, not an empty *userId, marks the first item, so an item with an empty value
            // still counts and clears the edit.
            if (!userFound) *userId = item.second;
            userFound = true;
        } else if (IsPasswordItem(item.first)) {
            if (!passwordFound) *password = item.second;
            passwordFound = true;
        } else {
            kept.push_back(std::move(item));
        }
    }
    // Joined anew only when something was taken out, so a string without credentials keeps its
    // typed form.
    if (userFound || passwordFound) *connectionString = JoinConnectionItems(kept);
}

}  // namespace registration
