// The one safe file writer: modes and groups, refused replacements that leave the old file, stale
// temporary files, and a settings file saved while its writer is killed again and again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/ProgramHome.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "tests/support/TestSupport.h"

using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

struct stat StatOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st;
}

// Every name in Folder other than the ones listed: what a write left behind.
std::vector<std::string> OtherEntries(const std::string& folder, const std::vector<std::string>& expected) {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
    }
    return others;
}

// A group the process may give its files other than its own primary group where it has one (as
// root any group), so that a file taking the folder's group shows.
gid_t GroupToShareWith() {
    if (::geteuid() == 0) return 65534;
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)) + 1);
    const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    for (int i = 0; i < n; ++i)
        if (groups[static_cast<std::size_t>(i)] != ::getegid()) return groups[static_cast<std::size_t>(i)];
    return ::getegid();
}

// A fresh folder on the memory file system where there is one, else in the temporary folder;
// removed with everything in it when the object goes.
struct MemoryFolder {
    std::string path;
    std::optional<TempDir> fallback;
    MemoryFolder() {
        std::string pattern = "/dev/shm/orvanta-test-XXXXXX";
        if (::access("/dev/shm", W_OK | X_OK) == 0 && ::mkdtemp(pattern.data())) {
            path = pattern + "/";
        } else {
            fallback.emplace();
            path = fallback->path();
        }
    }
    ~MemoryFolder() {
        std::error_code ignored;
        if (!fallback) std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

TEST(SafeFile, ModesOfNewAndRewrittenFiles) {
    const gid_t shared = GroupToShareWith();
    struct Row {
        const char* name;
        mode_t folderMode;
        bool sharedFolder;  // the folder belongs to `shared`
        int oldMode;        // -1: no old file
        core::FileKind kind;
        mode_t expectedMode;
        bool expectSharedGroup;
    };
    const Row rows[] = {
        {"new file", 0755, false, -1, core::FileKind::Ordinary, 0644, false},
        {"rewritten 0640 file keeps its mode", 0755, false, 0640, core::FileKind::Ordinary, 0640, false},
        {"rewritten 0600 file keeps its mode", 0755, false, 0600, core::FileKind::Ordinary, 0600, false},
        {"new file of secrets", 0755, false, -1, core::FileKind::Secret, 0600, false},
        {"file of secrets with mode 0644 rewritten", 0755, false, 0644, core::FileKind::Secret, 0600, false},
        {"file of secrets with mode 0666 rewritten", 0700, false, 0666, core::FileKind::Secret, 0600, false},
        {"file of secrets in a group-shared home", 02770, true, 0644, core::FileKind::Secret, 0640, true},
        {"new file of secrets in a group-shared home", 0770, true, -1, core::FileKind::Secret, 0640, true},
        {"ordinary new file in a group-shared home", 0770, true, -1, core::FileKind::Ordinary, 0644, false},
        {"a folder writable by all is no group's home", 0777, true, -1, core::FileKind::Secret, 0600, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string folder = dir.file("home");
        std::filesystem::create_directory(folder);
        if (row.sharedFolder) {
            ASSERT_EQ(::chown(folder.c_str(), static_cast<uid_t>(-1), shared), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), row.folderMode), 0);
        const std::string path = folder + "/file.cfg";
        if (row.oldMode >= 0) {
            ASSERT_TRUE(WriteFileBytes(path, "old"));
            ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(row.oldMode)), 0);
        }
        std::string error;
        ASSERT_TRUE(core::ReplaceFileBytes(path, "new", row.kind, &error)) << error;
        EXPECT_EQ(ReadFileBytes(path), "new");
        const struct stat st = StatOf(path);
        EXPECT_EQ(st.st_mode & 07777, row.expectedMode);
        if (row.expectSharedGroup) {
            EXPECT_EQ(st.st_gid, shared);
        }
        EXPECT_EQ(OtherEntries(folder, {"file.cfg"}), std::vector<std::string>{});
    }
}

TEST(SafeFile, NothingIsWrittenThroughALinkPlantedInASharedFolder) {
    // Another account plants links in a folder everyone may write (as /tmp): at the name the
    // program writes, and at a name its cleaner of stale temporary files looks at. The program's
    // own settings file must come out untouched whatever the program writes there.
    TempDir dir;
    const std::string shared = dir.file("shared/");
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string settings = dir.file("orvanta.ini");
    ASSERT_TRUE(WriteFileBytes(settings, "[Settings]\r\n"));
    ASSERT_EQ(::chmod(settings.c_str(), 0644), 0);
    std::filesystem::create_symlink(settings, shared + "list.pdf");
    std::filesystem::create_symlink(dir.file("made-through-a-link"), shared + "dangling.pdf");
    std::filesystem::create_symlink(settings, shared + ".photo.jpg.tmp-AbCdEf");

    for (const char* name : {"list.pdf", "dangling.pdf"}) {
        SCOPED_TRACE(name);
        const std::string link = shared + name;
        std::string error;
        EXPECT_FALSE(core::ReplaceFileBytes(link, "PDF bytes", core::FileKind::Ordinary, &error));
        EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(core::ReplaceFileBytes(link, "PDF bytes", core::FileKind::Secret, &error));
        EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
        ASSERT_TRUE(WriteFileBytes(dir.file("source.pdf"), "PDF bytes"));
        EXPECT_FALSE(core::CopyFileReplacing(dir.file("source.pdf"), link, &error));
        core::FileReplacement piecewise(link, core::FileKind::Ordinary);
        EXPECT_FALSE(piecewise.Begin(&error));
        EXPECT_FALSE(core::CanReplaceFile(link));
        core::KeepFilePrivate(link);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
    EXPECT_EQ(ReadFileBytes(settings), "[Settings]\r\n");
    EXPECT_EQ(StatOf(settings).st_mode & 0777, 0644u) << "a link is no file to make private";
    EXPECT_FALSE(PathExists(dir.file("made-through-a-link")));

    // A file of the program's own beside them is written, and the cleaner leaves the planted
    // temporary name alone rather than open what it points at.
    ASSERT_TRUE(core::ReplaceFileBytes(shared + "photo.jpg", "picture", core::FileKind::Ordinary));
    EXPECT_EQ(ReadFileBytes(shared + "photo.jpg"), "picture");
    EXPECT_TRUE(std::filesystem::is_symlink(shared + ".photo.jpg.tmp-AbCdEf"));
    EXPECT_EQ(ReadFileBytes(settings), "[Settings]\r\n");
    EXPECT_EQ(OtherEntries(shared, {"list.pdf", "dangling.pdf", ".photo.jpg.tmp-AbCdEf", "photo.jpg"}),
              std::vector<std::string>{});

    // Links among the folders above the file are the path the caller gave: followed.
    std::filesystem::create_directory(dir.file("real"));
    std::filesystem::create_directory_symlink(dir.file("real"), dir.file("linked"));
    ASSERT_TRUE(core::ReplaceFileBytes(dir.file("linked/a.txt"), "a", core::FileKind::Ordinary));
    EXPECT_EQ(ReadFileBytes(dir.file("real/a.txt")), "a");
}

TEST(SafeFile, AnotherAccountsFileInAFolderEveryoneWritesIsNotReplaced) {
    // Its owner and mode would pass to the new file: a picture planted at the name, 0666, would
    // become the other account's picture. Root alone can make a file of another account here.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another account";
    TempDir dir;
    const std::string shared = dir.file("shared/");
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_TRUE(WriteFileBytes(shared + "photo.jpg", "planted"));
    ASSERT_EQ(::chown((shared + "photo.jpg").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod((shared + "photo.jpg").c_str(), 0666), 0);
    std::string error;
    EXPECT_FALSE(core::ReplaceFileBytes(shared + "photo.jpg", "visitor", core::FileKind::Ordinary, &error));
    EXPECT_NE(error.find("another account"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(shared + "photo.jpg"), "planted");
    EXPECT_EQ(OtherEntries(shared, {"photo.jpg"}), std::vector<std::string>{});

    // In a folder only its owner writes, the old owner is kept as before.
    const std::string own = dir.file("own/");
    std::filesystem::create_directory(own);
    ASSERT_TRUE(WriteFileBytes(own + "list.txt", "old"));
    ASSERT_EQ(::chown((own + "list.txt").c_str(), 65534, 65534), 0);
    ASSERT_TRUE(core::ReplaceFileBytes(own + "list.txt", "new", core::FileKind::Ordinary, &error)) << error;
    EXPECT_EQ(StatOf(own + "list.txt").st_uid, 65534u);
}

TEST(SafeFile, RefusedReplacementsLeaveTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("settings.ini");
    auto reset = [&] {
        std::filesystem::remove_all(path);
        WriteFileBytes(path, "old contents");
        ::chmod(path.c_str(), 0640);
    };
    std::string error;

    // The file system refuses the bytes (here: a file-size limit below them).
    reset();
    {
        struct rlimit saved;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 4;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool replaced = core::ReplaceFileBytes(path, "far more than four bytes", core::FileKind::Secret, &error);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(replaced);
        EXPECT_EQ(error, "File too large");
        EXPECT_EQ(ReadFileBytes(path), "old contents");
        EXPECT_EQ(StatOf(path).st_mode & 0777, 0640u);
        EXPECT_EQ(OtherEntries(dir.path(), {"settings.ini"}), std::vector<std::string>{});
    }

    // A folder in place of the file.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(core::ReplaceFileBytes(path, "x", core::FileKind::Ordinary, &error));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_TRUE(std::filesystem::is_directory(path));

    // No such folder.
    EXPECT_FALSE(core::ReplaceFileBytes(dir.file("missing/a.ini"), "x", core::FileKind::Ordinary, &error));
    EXPECT_EQ(error, "No such file or directory");

    // A folder that takes no new file (root may write anywhere, so only for other users).
    if (::geteuid() != 0) {
        reset();
        ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
        EXPECT_FALSE(core::ReplaceFileBytes(path, "new", core::FileKind::Ordinary, &error));
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(error, "Permission denied");
        EXPECT_EQ(ReadFileBytes(path), "old contents");
    }

    // A replacement begun and given up.
    reset();
    {
        core::FileReplacement replacement(path, core::FileKind::Ordinary);
        ASSERT_TRUE(replacement.Begin());
        EXPECT_TRUE(replacement.Write("half"));
    }
    EXPECT_EQ(ReadFileBytes(path), "old contents");
    EXPECT_EQ(OtherEntries(dir.path(), {"settings.ini"}), std::vector<std::string>{});
}

TEST(SafeFile, ACopyReplacesItsTargetWithTheSourcesMode) {
    TempDir dir;
    WriteFileBytes(dir.file("tool.sh"), "#!/bin/sh\n");
    ::chmod(dir.file("tool.sh").c_str(), 0755);
    WriteFileBytes(dir.file("target.sh"), "old");
    ::chmod(dir.file("target.sh").c_str(), 0600);
    std::string error;
    ASSERT_TRUE(core::CopyFileReplacing(dir.file("tool.sh"), dir.file("target.sh"), &error)) << error;
    EXPECT_EQ(ReadFileBytes(dir.file("target.sh")), "#!/bin/sh\n");
    EXPECT_EQ(StatOf(dir.file("target.sh")).st_mode & 0777, 0755u);

    EXPECT_FALSE(core::CopyFileReplacing(dir.file("missing"), dir.file("target.sh"), &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(core::CopyFileReplacing(dir.path(), dir.file("target.sh"), &error)) << "a folder is no file to copy";
    EXPECT_EQ(ReadFileBytes(dir.file("target.sh")), "#!/bin/sh\n");
    EXPECT_EQ(OtherEntries(dir.path(), {"tool.sh", "target.sh"}), std::vector<std::string>{});
}

TEST(SafeFile, StaleTemporaryFilesGoAtTheNextWriteButNotAHeldOne) {
    TempDir dir;
    const std::string path = dir.file("orvanta.ini");
    WriteFileBytes(path, "old");
    // Left by killed writers of this file; a temporary file of another file; one a live writer holds.
    for (const char* name : {".orvanta.ini.tmp-a1B2c3", ".orvanta.ini.tmp-ZZZZZZ", ".other.ini.tmp-a1B2c3"})
        WriteFileBytes(dir.file(name), "stale");
    WriteFileBytes(dir.file(".orvanta.ini.tmp-held00"), "in progress");
    const int held = ::open(dir.file(".orvanta.ini.tmp-held00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(core::ReplaceFileBytes(path, "new", core::FileKind::Ordinary));
    std::vector<std::string> left = OtherEntries(dir.path(), {"orvanta.ini"});
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".orvanta.ini.tmp-held00", ".other.ini.tmp-a1B2c3"}));
    ::close(held);
}

// A child saves the program settings file without pause and is killed at a random moment of a
// save, 200 times: the file is always whole (the old version or the new one) and the temporary
// files that kills leave are gone after the next save. The kills try the rename, not the disk, so
// the home lies on the memory file system where there is one (a disk's syncs would make 200 rounds
// slow).
TEST(SafeFile, SettingsSavesSurviveKilledWriters) {
    MemoryFolder memory;
    const std::string& home = memory.path;
    core::SetProgramFolder(home);
    struct HomeBack {
        ~HomeBack() { core::SetProgramFolder(testsupport::TestProgramHome()); }
    } homeBack;
    const std::string iniName = std::filesystem::path(core::ProgramIniFileName()).filename().string();
    const std::string ini = home + iniName;

    // A settings file of a site's size, the counter last.
    std::string site = ReadFileBytes(std::string(ORVANTA_SOURCE_DIR) + "/dist/orvanta.ini");
    ASSERT_FALSE(site.empty());
    for (int s = 0; s < 8; ++s) {
        site += "[Section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 40; ++k)
            site += "Key" + std::to_string(k) + "=Active=1;Host=ctrl" + std::to_string(k) +
                    ".example.test;Password=Encrypted.Hex:0123456789ABCDEF0123456789ABCDEF;\r\n";
    }
    ASSERT_TRUE(WriteFileBytes(ini, site));
    ASSERT_TRUE(core::WriteSettingString("Kill", "Counter", "0"));
    const std::string whole = ReadFileBytes(ini);
    const std::string stem = whole.substr(0, whole.size() - std::string("0\r\n").size());
    auto isWhole = [&stem](const std::string& bytes) {
        if (bytes.size() < stem.size() + 3 || bytes.compare(0, stem.size(), stem) != 0) return false;
        const std::string tail = bytes.substr(stem.size());
        return tail.find_first_not_of("0123456789") == tail.size() - 2 && tail.substr(tail.size() - 2) == "\r\n";
    };

    // How long a save takes here, so that the kills spread over whole saves.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) core::WriteSettingString("Kill", "Counter", std::to_string(i));
    const auto saveTime = (std::chrono::steady_clock::now() - start) / 20;
    std::mt19937 random(20240517);
    std::uniform_int_distribution<long long> delay(
        0, 3 * std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count());

    int killsThatLeftATemporaryFile = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test program that stopped
            ::close(ready[0]);
            for (long n = 1;; ++n) {
                if (!core::WriteSettingString("Kill", "Counter", std::to_string(n))) ::_exit(2);
                if (n == 1 && ::write(ready[1], "r", 1) != 1) ::_exit(3);
            }
        }
        ::close(ready[1]);
        pollfd wait{ready[0], POLLIN, 0};
        const bool started = ::poll(&wait, 1, 10000) == 1;
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0 && waited < 10000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(started) << "the writer did not save once";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;

        ASSERT_TRUE(isWhole(ReadFileBytes(ini))) << "after kill " << kill;
        const std::size_t left = OtherEntries(home, {iniName}).size();
        ASSERT_LE(left, 1u) << "temporary files add up, after kill " << kill;
        killsThatLeftATemporaryFile += static_cast<int>(left);
    }
    ASSERT_TRUE(core::WriteSettingString("Kill", "Counter", "done"));
    EXPECT_EQ(OtherEntries(home, {iniName}), std::vector<std::string>{});
    EXPECT_EQ(StatOf(ini).st_mode & 0777, 0600u);
    std::printf("200 writers killed during saves: %d left a temporary file, each removed by the next save\n",
                killsThatLeftATemporaryFile);
}
