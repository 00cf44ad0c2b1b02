// The ODBC data-source list of unixODBC, in place of the registry's list.
#pragma once

#include <string>
#include <string_view>

namespace core {

/// The driver of the ODBC data source DataSourceName (Windows-1252): its "Driver" key, else its
/// entry under [ODBC Data Sources], first in the user's odbc.ini (the file named by ODBCINI, else
/// ~/.odbc.ini), then in the system's ($ODBCSYSINI/odbc.ini, else /etc/odbc.ini). "" when
/// neither has it.
std::string GetOdbcDsnDriver(std::string_view dataSourceName);

}  // namespace core
