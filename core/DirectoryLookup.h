// The directory look-up: attributes of a user account from the site's directory (Active
// Directory or any LDAP server with the sAMAccountName and userPrincipalName attributes), over
// LdapIF. Configured in the program settings file, read through the settings store:
//   [Directory] "URI"          ldaps://host[:port] or ldap://host[:port]
//               "Base"         search base; else the root DSE's defaultNamingContext, else its
//                              first namingContexts
//               "BindDN"       bind identity; empty: anonymous
//               "BindPassword" its password, an encrypted setting value
//               "StartTLS"     "1" upgrades an ldap:// connection
//               "Domain"       what GetWorkstationDomain returns
//               "Timeout"      seconds for connecting and for the search (default 10)
// TLS trusts [TLS] "CAFile" (core/TlsSettings.h) when set, else the system bundle. A BindDN over
// ldap:// without StartTLS is refused with a line in "log.txt".
//
// UI thread; blocks at most the time-out per step. Texts are Windows-1252. Never throws.
#pragma once

#include <string>
#include <string_view>

namespace core {

/// A tabbed parameter string of the requested attributes (names separated by ";" or TAB) of the
/// first user whose sAMAccountName or userPrincipalName is Account; several values joined by Sep;
/// an attribute the user lacks sets nothing. "" for an empty or unknown account; on a failure,
/// what was found so far.
std::string AdLookupUser(std::string_view account, std::string_view attributes, std::string_view sep);
/// The [Directory] "Domain" setting; "" when unset.
std::string GetWorkstationDomain();

}  // namespace core
