// The machine, the user and the system's folders. Texts are Windows-1252; folders end in "/".
#pragma once

#include <string>

namespace core {

/// The host name up to its first "." (at most 50 characters); empty when the query fails.
std::string ComputerName();
/// The effective user's login name (at most 50 characters); empty when it cannot be found.
std::string CurrentUserName();
/// The value of USERDOMAIN (at most 30 characters); empty when it is not set.
std::string UserDomainName();
/// False: there is no 32-bit subsystem to detect.
bool IsWow64();

/// Empty: Linux has no Windows folder.
std::string WindowsFolder();
/// Empty: Linux has no Windows system folder.
std::string SystemFolder();
/// TMPDIR, else "/tmp/".
std::string TempFolder();

}  // namespace core
