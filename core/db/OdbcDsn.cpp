#include "core/db/OdbcDsn.h"

#include <cstdlib>
#include <vector>

#include "core/Cp1252.h"
#include "core/IniFile.h"

namespace core {

namespace {

std::vector<std::string> OdbcIniFiles() {
    std::vector<std::string> files;
    if (const char* user = std::getenv("ODBCINI"); user && *user) {
        files.push_back(Utf8ToCp(user));
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        files.push_back(Utf8ToCp(home) + "/.odbc.ini");
    }
    if (const char* sys = std::getenv("ODBCSYSINI"); sys && *sys) {
        files.push_back(Utf8ToCp(sys) + "/odbc.ini");
    } else {
        files.push_back("/etc/odbc.ini");
    }
    return files;
}

}  // namespace

std::string GetOdbcDsnDriver(std::string_view dataSourceName) {
    if (dataSourceName.empty()) return "";
    for (const std::string& file : OdbcIniFiles()) {
        const IniFile ini(file);
        std::string driver = ini.ReadString(dataSourceName, "Driver", "");
        if (driver.empty()) driver = ini.ReadString("ODBC Data Sources", dataSourceName, "");
        if (!driver.empty()) return driver;
    }
    return "";
}

}  // namespace core
