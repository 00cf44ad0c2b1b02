#include "core/SystemInfo.h"

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/Cp1252.h"
#include "core/Paths.h"

namespace core {

namespace {

std::string Limited(std::string_view utf8, std::size_t maxLength) { return Utf8ToCp(utf8).substr(0, maxLength); }

// The value of a "Name:   1234 kB" line of a /proc file, in bytes; -1 when it is missing.
int64_t ProcKilobytes(const char* path, std::string_view name) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.size() <= name.size() || line.compare(0, name.size(), name) != 0 || line[name.size()] != ':') continue;
        std::istringstream value(line.substr(name.size() + 1));
        long long kilobytes = -1;
        if (value >> kilobytes) return static_cast<int64_t>(kilobytes) * 1024;
        return -1;
    }
    return -1;
}

int64_t AddressSpaceSize() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return static_cast<int64_t>(limit.rlim_cur);
    return int64_t{1} << 47;
}

// Folder (UTF-8) without its final slashes ("/" stays), so that lstat sees a link as a link.
std::string WithoutFinalSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// True when no account but root and this one can change what the absolute, link-free path
// Folder names: every folder from "/" down to Folder's parent is root's or ours, and one that
// others may write has the sticky bit (they cannot rename what is ours in it).
bool AncestorsAreSafe(const std::string& folder) {
    const uid_t me = ::geteuid();
    for (std::size_t slash = 0; slash != std::string::npos && slash < folder.size();
         slash = folder.find('/', slash + 1)) {
        const std::string above = slash == 0 ? std::string("/") : folder.substr(0, slash);
        struct stat st;
        if (::lstat(above.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        if (st.st_uid != 0 && st.st_uid != me) return false;
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) return false;
    }
    return true;
}

// True when Folder (UTF-8) is private to this account: a folder, not a link, owned by the
// effective user, no group or other permission bits, and the folders above it safe.
bool IsPrivateFolder(const std::string& folder) {
    const std::string path = WithoutFinalSlashes(folder);
    struct stat st;
    if (path.empty() || path[0] != '/' || ::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) return false;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return false;
    const std::string resolved(real);
    std::free(real);
    return AncestorsAreSafe(resolved);
}

// The folder of this process below Base when "orvanta-<uid>" there is taken by something that is
// not private to us: made once with mkdtemp and kept while it stays private.
std::string ProcessTempFolder(const std::string& base) {
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    const std::lock_guard<std::mutex> guard(lock);
    std::string& folder = made[base];
    if (!folder.empty() && IsPrivateFolder(folder)) return folder;
    std::string pattern = base + "/orvanta-" + std::to_string(::geteuid()) + "-XXXXXX";
    folder = ::mkdtemp(pattern.data()) && IsPrivateFolder(pattern) ? pattern : std::string();
    return folder;
}

// A private folder of ours in Base (UTF-8), or empty.
std::string PrivateFolderIn(const std::string& base) {
    const std::string parent = WithoutFinalSlashes(base);
    if (parent.empty() || parent[0] != '/') return {};
    const std::string fixed = (parent == "/" ? std::string() : parent) + "/orvanta-" + std::to_string(::geteuid());
    if ((::mkdir(fixed.c_str(), 0700) == 0 || errno == EEXIST) && IsPrivateFolder(fixed)) return fixed;
    return ProcessTempFolder(parent == "/" ? std::string() : parent);
}

std::string PrivateTempFolder() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && *value && IsPrivateFolder(value)) return WithoutFinalSlashes(value);
    }
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp)
        if (std::string folder = PrivateFolderIn(tmp); !folder.empty()) return folder;
    return PrivateFolderIn("/tmp");
}

}  // namespace

std::string ComputerName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    const std::string_view host(name);
    return Limited(host.substr(0, host.find('.')), 50);
}

std::string CurrentUserName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return Limited(found->pw_name, 50);
}

std::string UserDomainName() {
    const char* domain = std::getenv("USERDOMAIN");
    return domain ? Limited(domain, 30) : std::string();
}

bool IsWow64() { return false; }

std::string WindowsFolder() { return {}; }

std::string SystemFolder() { return {}; }

std::string TempFolder() {
    const std::string folder = PrivateTempFolder();
    return folder.empty() ? std::string() : AddTrailingBackslash(Utf8ToCp(folder));
}

int64_t MemoryStatusValue(int kind) {
    switch (kind) {
        case 0:
        case 1: {
            struct sysinfo info {};
            if (::sysinfo(&info) != 0) return -1;
            const auto unit = static_cast<int64_t>(info.mem_unit);
            if (kind == 0) return static_cast<int64_t>(info.totalram) * unit;
            const int64_t available = ProcKilobytes("/proc/meminfo", "MemAvailable");
            if (available >= 0) return available;
            return (static_cast<int64_t>(info.freeram) + static_cast<int64_t>(info.bufferram)) * unit;
        }
        case 2:
            return AddressSpaceSize();
        case 3: {
            const int64_t used = ProcKilobytes("/proc/self/status", "VmSize");
            const int64_t total = AddressSpaceSize();
            return used < 0 ? -1 : total - used;
        }
        default:
            return -1;
    }
}

}  // namespace core
