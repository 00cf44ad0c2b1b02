#include "core/SystemInfo.h"

#include <pwd.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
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
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? AddTrailingBackslash(Utf8ToCp(tmp)) : std::string("/tmp/");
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
