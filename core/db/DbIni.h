// The settings table of the visitor database: [Settings] (Workstation, Section, Name, Value),
// one value read or written per call over a borrowed connection. The program's own values are
// system values: rows with an empty Workstation and Section.
//
// Rows are found with "like ? ESCAPE '!'" on the three texts, bound and with their wildcards
// escaped, so the database's LIKE letter-case rule applies but "_" and "%" match only
// themselves. Texts are Windows-1252; values are variants holding text. UI thread only.
#pragma once

#include <QVariant>
#include <string_view>

namespace core {

/// The connection (by name) used from now on; the store never opens, closes or frees it.
void DbIniSetConnection(std::string_view connectionName);

/// The row's Value, or Default when there is no row, its Value is NULL or empty, or anything
/// fails. Never reports.
QVariant DbIniRead(std::string_view workstation, std::string_view section, std::string_view name,
                   const QVariant& defaultValue);
/// Adds the row, or sets Value on every matching row whose text differs (letter case counting);
/// true when the row holds Value afterwards, also when nothing needed writing. A database error
/// shows an information box of the error number, a TAB and the description, and gives false.
bool DbIniWrite(std::string_view workstation, std::string_view section, std::string_view name, const QVariant& value);

QVariant DbIniReadSystem(std::string_view name, const QVariant& defaultValue);
QVariant DbIniReadSystemStr(std::string_view name);
bool DbIniWriteSystem(std::string_view name, const QVariant& value);

}  // namespace core
