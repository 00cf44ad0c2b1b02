#include "core/SystemInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/Cp1252.h"
#include "core/Paths.h"

namespace core {

namespace {

std::string Limited(std::string_view utf8, std::size_t maxLength) {
    return Utf8ToCp(utf8).substr(0, maxLength);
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

}  // namespace core
