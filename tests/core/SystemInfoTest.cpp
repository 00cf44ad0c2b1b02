#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "core/SystemInfo.h"

namespace {

// Sets or clears an environment variable for one test and restores it afterwards.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvOverride() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace

TEST(SystemInfo, NamesAreNonEmptyAndWithinTheirLengths) {
    const std::string computer = core::ComputerName();
    EXPECT_FALSE(computer.empty());
    EXPECT_LE(computer.size(), 50u);
    EXPECT_EQ(computer.find('.'), std::string::npos);
    const std::string user = core::CurrentUserName();
    EXPECT_FALSE(user.empty());
    EXPECT_LE(user.size(), 50u);
    EXPECT_FALSE(core::IsWow64());
    EXPECT_EQ(core::WindowsFolder(), "");
    EXPECT_EQ(core::SystemFolder(), "");
}

TEST(SystemInfo, UserDomainFromTheEnvironment) {
    {
        EnvOverride domain("USERDOMAIN", "KONTORET");
        EXPECT_EQ(core::UserDomainName(), "KONTORET");
    }
    {
        EnvOverride domain("USERDOMAIN", "A-DOMAIN-NAME-LONGER-THAN-THIRTY-CHARACTERS");
        EXPECT_EQ(core::UserDomainName(), "A-DOMAIN-NAME-LONGER-THAN-THIR");
    }
    EnvOverride domain("USERDOMAIN", nullptr);
    EXPECT_EQ(core::UserDomainName(), "");
}

TEST(SystemInfo, TempFolderEndsInASeparator) {
    {
        EnvOverride tmp("TMPDIR", "/var/tmp");
        EXPECT_EQ(core::TempFolder(), "/var/tmp/");
    }
    EnvOverride tmp("TMPDIR", nullptr);
    EXPECT_EQ(core::TempFolder(), "/tmp/");
}

namespace {

int64_t MemTotalBytes() {
    std::ifstream in("/proc/meminfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("MemTotal:", 0) == 0) return std::stoll(line.substr(9)) * 1024;
    return -1;
}

}  // namespace

TEST(MemoryStatus, KindsGiveTheSystemsFiguresInBytes) {
    const int64_t total = core::MemoryStatusValue(0);
    EXPECT_NEAR(static_cast<double>(total), static_cast<double>(MemTotalBytes()), 4096.0);
    const int64_t available = core::MemoryStatusValue(1);
    EXPECT_GT(available, 0);
    EXPECT_LE(available, total);
    const int64_t space = core::MemoryStatusValue(2);
    const int64_t spaceLeft = core::MemoryStatusValue(3);
    EXPECT_GT(spaceLeft, 0);
    EXPECT_LE(spaceLeft, space);
    for (const int kind : {4, -1}) EXPECT_EQ(core::MemoryStatusValue(kind), -1) << kind;
}
