// The Cisco module's ISE route: guest users created through the External RESTful Services of a
// Cisco ISE over HTTPS ("https://<Host>:<Port>/ers/config/guestuser", port 9060 when none is
// set), updated when the user exists, and read back for the password and validity ISE keeps.
//
// Works on the Cisco module's state (CiscoSettings(), CiscoLastError(), its Wi-Fi log) under the
// account lock, on the creating thread; keeps no connection. The server's certificate is always
// verified (core/Http.h). Texts are Windows-1252; the bodies go as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace services {

/// Creates or updates the guest user of Request (a guest account request) on the ISE that
/// CiscoSettings() names. True when ISE confirmed it (200 or 201); Request then carries fromdate,
/// todate, days, location, portalId, guestType, ValidFrom and ValidTo, and the password ISE keeps.
/// False with "<error text> (<code>)" in CiscoLastError(). Silent, or a thread other than the UI
/// thread: no status window.
bool CiscoSetUserISE(std::string& request, bool silent);
/// Reads one guest user back, by Id when given, else by UserName, into Record: a tabbed parameter
/// string of userName, password, firstName, lastName, fromDate, toDate, validDays, guestType,
/// sponsorUserName, location, notificationLanguage, status, enabled, creationTime and id (values
/// unescaped, empty ones left out), or the whole reply when it has none of them. False, with
/// CiscoLastError() set, when ISE does not answer 200.
bool CiscoGetUserISE(std::string_view userName, std::string_view id, std::string& record);
/// The HTTP options of the ISE requests: Accept, ContentType, sslv, CharSet, Utf8Encode and
/// UseDLL from the Params of CiscoSettings() or their defaults, and KeepDLL from KeepPlugin.
void CiscoRestOptions(std::string& options, bool keepPlugin);

/// "MM/dd/yyyy HH:mm" of Value (ISE's form; "/" whatever the date separator).
std::string IseDateText(core::TDateTime value);
/// An ISE date text for display: the date and time of the table's short formats; "" when the
/// text is not of ISE's form or names no valid date and time.
std::string IseDisplayDate(std::string_view text);

}  // namespace services
