/*
 * Checks the functions that report host, account, folder and memory facts, on a system where the
 * Windows-only ones answer false or "". Tests that depend on environment variables set them
 * through EnvOverride, whose destructor puts the old state back before the next test runs. The
 * temp folder test feeds a table of prepared directory trees through one body: build the tree,
 * point the variables at it, ask for the folder, then examine both the answer and whatever had
 * been planted. Memory figures are compared with /proc/meminfo.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "core/SafeFile.h"
#include "core/SystemInfo.h"
#include "tests/support/TestSupport.h"

namespace {

// Sets or clears an environment variable for one test and restores it afterwards.
class EnvOverride {
public:
    // A null value unsets the variable. The name pointer is kept for the destructor, so it must
    // outlive the object; string literals do.
    EnvOverride(const char* name, const char* value) : m_name(name) {
        // Copied before the change, because setenv and unsetenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvOverride() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    // Empty optional means the variable was unset, which differs from set to "": the destructor
    // unsets it in the first case and restores "" in the second.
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
        // The 43 characters are expected back cut to the first 30, which end in "THIR".
        EnvOverride domain("USERDOMAIN", "A-DOMAIN-NAME-LONGER-THAN-THIRTY-CHARACTERS");
        EXPECT_EQ(core::UserDomainName(), "A-DOMAIN-NAME-LONGER-THAN-THIR");
    }
    EnvOverride domain("USERDOMAIN", nullptr);
    EXPECT_EQ(core::UserDomainName(), "");
}

TEST(SystemInfo, TempFolderIsPrivateToTheAccount) {
    // Visitors' photos and signatures pass through this folder: no other account may read them
    // there, or put a file or a link of its own in their place.
    struct Row {
        const char* name;
        // Runs before the variables are set and gets top with its trailing slash, so names are
        // simply appended.
        std::function<void(const std::string& top)> prepare;  // makes "runtime" and "tmp" below top
        bool runtimeSet;
        const char* expected;  // below top; a name ending in "-" is the start of a mkdtemp name
        bool needsRoot;        // gives a folder to another account
    };
    const std::string mine = "orvanta-" + std::to_string(::geteuid());
    // mkdir's mode is reduced by the umask, so chmod sets the exact bits; 01777 could otherwise
    // lose its write bits for others. A failed ASSERT here leaves just this lambda, which is why
    // the loop checks HasFatalFailure after prepare.
    auto folder = [](const std::string& path, mode_t mode) {
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    };
    const Row rows[] = {
        {"a private runtime folder is taken",
         [&](const std::string& top) {
             folder(top + "runtime", 0700);
             folder(top + "tmp", 0700);
         },
         true, "runtime/", false},
        {"a runtime folder others may enter is passed over for a private TMPDIR",
         [&](const std::string& top) {
             folder(top + "runtime", 0755);
             folder(top + "tmp", 0700);
         },
         true, "tmp/", false},
        {"a runtime folder behind a link is passed over",
         [&](const std::string& top) {
             // The target is itself private and ours, so the link is the one thing that can
             // disqualify "runtime".
             folder(top + "real", 0700);
             ASSERT_EQ(::symlink((top + "real").c_str(), (top + "runtime").c_str()), 0);
             folder(top + "tmp", 0700);
         },
         true, "tmp/", false},
        {"another account's runtime folder is passed over",
         [&](const std::string& top) {
             folder(top + "runtime", 0700);
             // The mode stays 0700, leaving the owner as the sole difference from the row that is
             // accepted. Giving a folder away needs root.
             ASSERT_EQ(::chown((top + "runtime").c_str(), 65534, 65534), 0);
             folder(top + "tmp", 0700);
         },
         true, "tmp/", true},
        {"a shared TMPDIR gets a folder of our own", [&](const std::string& top) { folder(top + "tmp", 01777); }, false,
         "tmp/orvanta-{uid}/", false},
        {"a file planted at our name is left alone",
         [&](const std::string& top) {
             folder(top + "tmp", 01777);
             ASSERT_TRUE(testsupport::WriteFileBytes(top + "tmp/" + mine, "planted"));
         },
         false, "tmp/orvanta-{uid}-", false},
        {"a link planted at our name is not followed",
         [&](const std::string& top) {
             folder(top + "tmp", 01777);
             folder(top + "elsewhere", 0700);
             ASSERT_EQ(::symlink((top + "elsewhere").c_str(), (top + "tmp/" + mine).c_str()), 0);
         },
         false, "tmp/orvanta-{uid}-", false},
        {"a folder another account made at our name is not used",
         [&](const std::string& top) {
             folder(top + "tmp", 01777);
             folder(top + "tmp/" + mine, 0777);
             ASSERT_EQ(::chown((top + "tmp/" + mine).c_str(), 65534, 65534), 0);
         },
         false, "tmp/orvanta-{uid}-", true},
        {"our own folder left open to others is not used",
         [&](const std::string& top) {
             folder(top + "tmp", 01777);
             folder(top + "tmp/" + mine, 0755);
         },
         false, "tmp/orvanta-{uid}-", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsRoot && ::geteuid() != 0) continue;
        // A fresh tree per row. Declared before the overrides, it is removed after they have
        // restored the variables.
        testsupport::TempDir top;
        row.prepare(top.path());
        if (HasFatalFailure()) return;
        EnvOverride runtime("XDG_RUNTIME_DIR", row.runtimeSet ? (top.path() + "runtime").c_str() : nullptr);
        EnvOverride tmp("TMPDIR", (top.path() + "tmp").c_str());
        std::string expected = top.path() + row.expected;
        // For uid 1000, "tmp/orvanta-{uid}-" becomes "tmp/orvanta-1000-"; 5 is the length of
        // "{uid}".
        if (const auto uid = expected.find("{uid}"); uid != std::string::npos)
            expected.replace(uid, 5, std::to_string(::geteuid()));
        const std::string temp = core::TempFolder();
        ASSERT_FALSE(temp.empty());
        // The rest of a mkdtemp name is random, so just the part before it can be compared.
        if (expected.back() == '-') {
            EXPECT_EQ(temp.substr(0, expected.size()), expected) << temp;
        } else {
            EXPECT_EQ(temp, expected);
        }
        // A second mkdtemp would give a different name, so the rows with a random ending fail here
        // unless the first choice is kept.
        EXPECT_EQ(core::TempFolder(), temp) << "the same folder every time";
        struct stat st {};
        // The trailing slash is cut because lstat would follow a link through it; without it a
        // link shows up as a link and fails S_ISDIR.
        ASSERT_EQ(::lstat(temp.substr(0, temp.size() - 1).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // A picture written there stays there; what was planted is untouched.
        ASSERT_TRUE(core::ReplaceFileBytes(temp + "photo.jpg", "picture", core::FileKind::Ordinary));
        EXPECT_EQ(testsupport::ReadFileBytes(temp + "photo.jpg"), "picture");
        // True for the row that links our name to "elsewhere": the picture must not have landed
        // behind the link.
        if (std::filesystem::exists(top.file("elsewhere"))) {
            EXPECT_TRUE(std::filesystem::is_empty(top.file("elsewhere")));
        }
        // Holds for the planted file alone; in the other rows this name is a folder, a link to
        // one, or absent.
        if (std::filesystem::is_regular_file(top.file("tmp/" + mine))) {
            EXPECT_EQ(testsupport::ReadFileBytes(top.file("tmp/" + mine)), "planted");
        }
    }
}

TEST(SystemInfo, TempFolderWithoutTheEnvironmentIsOursInTmp) {
    EnvOverride runtime("XDG_RUNTIME_DIR", nullptr);
    EnvOverride tmp("TMPDIR", nullptr);
    const std::string temp = core::TempFolder();
    const std::string fixed = "/tmp/orvanta-" + std::to_string(::geteuid());
    // The fixed name unless something not ours was there first.
    EXPECT_EQ(temp.substr(0, fixed.size()), fixed) << temp;
    struct stat st {};
    ASSERT_EQ(::lstat(temp.substr(0, temp.size() - 1).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 077, 0u);
}

namespace {

// The kernel gives the figure in units of 1024 bytes: for "MemTotal:   2000 kB", substr(9) drops
// the label, stoll skips the blanks and stops before " kB", and the result is 2048000. Gives -1
// when the line is not found.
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
    // Kinds just outside 0 to 3, on either side, must give -1 and not a figure.
    for (const int kind : {4, -1}) EXPECT_EQ(core::MemoryStatusValue(kind), -1) << kind;
}
