#include "core/db/ConnectionResolver.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "core/Cp1252.h"
#include "core/TextCompare.h"

namespace core {

using namespace core::literals;

namespace {

std::string Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return std::string(text.substr(b, e - b));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

std::string LowerExtension(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    return LowerCaseAscii(fileName.substr(dot + 1));
}

bool IsRegularFile(std::string_view fileName) {
    struct stat st {};
    return !fileName.empty() && ::stat(CpToUtf8(fileName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Unsupported(std::string_view target, std::string_view kind) {
    return std::string("Datakällan stöds inte på Linux: "_cp) + std::string(target) + " (" + std::string(kind) + ")";
}

}  // namespace

std::string OdbcQuote(std::string_view value) {
    if (value.find_first_of(";{} \t") == std::string_view::npos) return std::string(value);
    std::string out = "{";
    for (char c : value) {
        if (c == '}') out += '}';
        out += c;
    }
    out += '}';
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseConnectionItems(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> items;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t eq = text.find('=', i);
        const std::size_t semi = text.find(';', i);
        if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
            // An item without "=": kept as a name with no value.
            const std::size_t end = semi == std::string_view::npos ? text.size() : semi;
            const std::string name = Trim(text.substr(i, end - i));
            if (!name.empty()) items.emplace_back(name, "");
            i = end + 1;
            continue;
        }
        std::string name = Trim(text.substr(i, eq - i));
        std::size_t j = eq + 1;
        while (j < text.size() && text[j] == ' ') ++j;
        std::string value;
        if (j < text.size() && text[j] == '"') {
            ++j;
            while (j < text.size()) {
                if (text[j] == '"') {
                    if (j + 1 < text.size() && text[j + 1] == '"') {
                        value += '"';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            const std::size_t end = text.find(';', j);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else {
            const std::size_t end = text.find(';', j);
            value = Trim(text.substr(j, (end == std::string_view::npos ? text.size() : end) - j));
            i = end == std::string_view::npos ? text.size() : end + 1;
        }
        items.emplace_back(std::move(name), std::move(value));
    }
    return items;
}

std::string GetConnectionItem(std::string_view name, std::string_view text) {
    for (const auto& [itemName, value] : ParseConnectionItems(text))
        if (SameTextAscii(itemName, name)) return value;
    return "";
}

bool HasSqliteHeader(std::string_view fileName) {
    std::ifstream in(CpToUtf8(fileName), std::ios::binary);
    char header[16];
    if (!in.read(header, sizeof header)) return false;
    return std::memcmp(header, "SQLite format 3\0", 16) == 0;
}

bool ResolveConnection(std::string_view connectionString, std::string_view userId, std::string_view password,
                       ResolvedConnection* out, std::string* error) {
    auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    const std::string provider = GetConnectionItem("Provider", connectionString);
    if (provider.empty()) return fail("Anslutningen saknar \"Provider\" och kan inte tolkas.");
    const std::string dataSource = GetConnectionItem("Data Source", connectionString);
    std::string user(userId);
    if (user.empty()) user = GetConnectionItem("User ID", connectionString);
    std::string pass(password);
    if (pass.empty()) pass = GetConnectionItem("Password", connectionString);

    ResolvedConnection result;
    if (StartsWithNoCase(provider, "Microsoft.Jet.OLEDB") || StartsWithNoCase(provider, "Microsoft.ACE.OLEDB")) {
        const std::string properties = LowerCaseAscii(GetConnectionItem("Extended Properties", connectionString));
        const std::string ext = LowerExtension(dataSource);
        result.target = dataSource;
        const bool isFile = IsRegularFile(dataSource);
        if (!(isFile && HasSqliteHeader(dataSource))) {
            if (properties.starts_with("text")) return fail(Unsupported(dataSource, "Text"));
            if (properties.starts_with("excel")) return fail(Unsupported(dataSource, "Excel"));
            if (properties.starts_with("paradox")) return fail(Unsupported(dataSource, "Paradox"));
            if (properties.starts_with("dbase")) return fail(Unsupported(dataSource, "dBASE"));
        }
        if (dataSource.empty()) return fail("Anslutningen saknar \"Data Source\".");
        if (!isFile) return fail("Databasfilen finns inte: " + dataSource);
        if (ext == "sqlite" || ext == "sqlite3" || ext == "db3" || HasSqliteHeader(dataSource)) {
            result.route = ConnectionRoute::Sqlite;
            result.driver = "QSQLITE";
            result.databaseName = dataSource;
            // Several programs can share one file: a write waits up to 30 s for another program's
            // write to end (SQLite's driver gives up after 5 s, which a loaded machine can exceed).
            result.connectOptions = "QSQLITE_BUSY_TIMEOUT=30000";
        } else {
            result.route = ConnectionRoute::MdbTools;
            result.driver = "QODBC";
            result.databaseName = "DRIVER={MDBTools};DBQ=" + OdbcQuote(dataSource) + ";";
            result.connectOptions = "SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY";
        }
    } else if (StartsWithNoCase(provider, "MSDASQL")) {
        if (dataSource.empty()) return fail("Anslutningen saknar ODBC-datakällans namn (\"Data Source\").");
        result.route = ConnectionRoute::OdbcDsn;
        result.driver = "QODBC";
        result.target = dataSource;
        result.databaseName = "DSN=" + OdbcQuote(dataSource) + ";";
        if (!user.empty()) result.databaseName += "UID=" + OdbcQuote(user) + ";";
        if (!pass.empty()) result.databaseName += "PWD=" + OdbcQuote(pass) + ";";
    } else if (StartsWithNoCase(provider, "SQLOLEDB")) {
        if (dataSource.empty()) return fail("Anslutningen saknar SQL Server-namnet (\"Data Source\").");
        result.route = ConnectionRoute::FreeTds;
        result.driver = "QODBC";
        result.target = dataSource;
        result.databaseName = "DRIVER={FreeTDS};SERVER=" + OdbcQuote(dataSource) + ";";
        const std::string database = GetConnectionItem("Initial Catalog", connectionString);
        if (!database.empty()) result.databaseName += "DATABASE=" + OdbcQuote(database) + ";";
        if (user.empty()) {
            result.databaseName += "Trusted_Connection=Yes;";
        } else {
            result.databaseName += "UID=" + OdbcQuote(user) + ";";
            if (!pass.empty()) result.databaseName += "PWD=" + OdbcQuote(pass) + ";";
        }
        result.databaseName += "TDS_Version=7.4;";
    } else if (StartsWithNoCase(provider, "ADsDSOObject")) {
        return fail(Unsupported(dataSource.empty() ? provider : dataSource, "Active Directory"));
    } else {
        return fail(std::string("Okänd databasleverantör: "_cp) + provider);
    }
    if (out) *out = std::move(result);
    return true;
}

}  // namespace core
