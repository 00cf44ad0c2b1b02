// The machine, the user and the system's folders. Texts are Windows-1252; folders end in "/".
#pragma once

#include <cstdint>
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
/// The user's temporary folder, one that only this account may enter, for the scratch files of
/// visitors' pictures and the like: the first of $XDG_RUNTIME_DIR and $TMPDIR that is private
/// (see below); else the folder "orvanta-<uid>" in $TMPDIR or /tmp, made 0700 when missing; else
/// a folder made anew there for this process (mkdtemp). Private means: a folder (not a link)
/// owned by the effective user, without any group or other permission bits, with no folder above
/// it that another account may change (each one is root's or ours, and one that others may write
/// has the sticky bit). Empty when none can be had; callers then write nothing.
std::string TempFolder();

/// Memory figures in bytes, by Kind: 0 total physical memory, 1 available physical memory
/// (MemAvailable, else free + buffers), 2 the process's address space (RLIMIT_AS when set, else
/// 2^47), 3 what is left of it (2 minus the process's VmSize). -1 for any other kind or when the
/// system does not tell.
int64_t MemoryStatusValue(int kind);

}  // namespace core
