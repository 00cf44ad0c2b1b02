#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/FileHelpers.h"
#include "tests/core/RecordingSink.h"
#include "tests/support/TestSupport.h"

using namespace core::literals;
using testsupport::TempDir;
using testsupport::WriteFileBytes;
using Names = std::vector<std::string>;

namespace {

// A folder of pictures and other files:
//   a.jpg  B.JPG  c.jpeg  readme  .hidden.jpg  Älg.JPG (named in UTF-8 on disk)
//   Sub/d.jpg  Sub/Deep/e.jpg  alpha/  .dot/f.jpg
class FileHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.jpg", "B.JPG", "c.jpeg", "readme", ".hidden.jpg", "Älg.JPG", "Sub/d.jpg",
                                 "Sub/Deep/e.jpg", ".dot/f.jpg"})
            ASSERT_TRUE(WriteFileBytes(m_dir.file(name), "x"));
        std::filesystem::create_directory(m_dir.file("alpha"));
    }
    // The folder as the program names it (Windows-1252; the temporary path is ASCII).
    std::string Folder() const { return m_dir.path(); }
    TempDir m_dir;
};

}  // namespace

TEST_F(FileHelpers, MasksEachListedInOrderCaseIgnored) {
    const std::string alg = std::string("\xC4lg.JPG");  // Älg.JPG in Windows-1252
    const struct {
        const char* masks;
        Names names;
    } rows[] = {
        {"*.jpg", {"a.jpg", "B.JPG", alg}},
        {"*.jpg;*.jpeg", {"a.jpg", "B.JPG", alg, "c.jpeg"}},
        {"*.*;*.jpg", {"a.jpg", "B.JPG", "c.jpeg", "readme", alg, "a.jpg", "B.JPG", alg}},
        {"", {"a.jpg", "B.JPG", "c.jpeg", "readme", alg}},
        {"\xE4*", {alg}},  // ä* folds to Ä
        {"?.JP*", {"a.jpg", "B.JPG", "c.jpeg"}},
        {"../*;Sub/*.jpg;*/d.jpg;..", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.masks);
        EXPECT_EQ(core::ListFiles(Folder(), row.masks), static_cast<int>(row.names.size()));
        EXPECT_EQ(core::FoundFiles(), row.names);
    }
}

TEST_F(FileHelpers, PathsTitlesAndAddedLists) {
    const std::string folder = Folder().substr(0, Folder().size() - 1);  // without its final "/"
    EXPECT_EQ(core::ListFilePaths(folder, "*.jpeg;readme"), 2);
    EXPECT_EQ(core::FoundFiles(), (Names{Folder() + "c.jpeg", Folder() + "readme"}));
    EXPECT_EQ(core::ListFilesEx(folder + "/Sub", "*.jpg", false, true), 3);
    EXPECT_EQ(core::FoundFiles().back(), "d.jpg\t" + Folder() + "Sub/");
    EXPECT_EQ(core::ListFileTitles(folder, "c.*;*.jpg"), 4);
    EXPECT_EQ(core::FoundFiles(), (Names{"c", "a", "B", "\xC4lg"}));
    // Only the entries added now lose their extensions.
    core::FoundFiles() = {"x.tar.gz"};
    EXPECT_EQ(core::ListFileTitlesEx(folder, "c.*", false), 2);
    EXPECT_EQ(core::FoundFiles(), (Names{"x.tar.gz", "c"}));
}

TEST_F(FileHelpers, NothingFromMissingOrEmptyFolders) {
    core::FoundFiles() = {"stale"};
    EXPECT_EQ(core::ListFiles(Folder() + "missing", "*.*"), 0);
    EXPECT_TRUE(core::FoundFiles().empty());
    EXPECT_EQ(core::ListFilePaths("", "*.*"), 0);
    EXPECT_EQ(core::CountFiles("", "*.*", true), 0);
    EXPECT_EQ(core::ListSubfolders(""), 0);
    EXPECT_FALSE(core::FolderExists(""));
    EXPECT_FALSE(core::FolderExists(Folder() + "readme"));
    EXPECT_TRUE(core::FolderExists(Folder() + "Sub"));
}

TEST_F(FileHelpers, CountFilesDownTheTree) {
    TempDir dir;
    for (const char* name : {"x.jpg", "A/y.jpg", "A/B/z.jpg", "A/B/note.txt", ".git/w.jpg"})
        ASSERT_TRUE(WriteFileBytes(dir.file(name), "x"));
    EXPECT_EQ(core::CountFiles(dir.path(), "*.jpg", false), 1);
    EXPECT_EQ(core::CountFiles(dir.path(), "*.jpg", true), 3);
    EXPECT_EQ(core::CountFiles(dir.path(), "", true), 4);
    // A link back up the tree is not followed.
    std::filesystem::create_directory_symlink(dir.path(), dir.file("A/loop"));
    EXPECT_EQ(core::CountFiles(dir.path(), "*.jpg", true), 3);
}

TEST_F(FileHelpers, ListSubfoldersVisibleOnesInOrder) {
    std::filesystem::create_directory(m_dir.file("_work"));
    EXPECT_EQ(core::ListSubfolders(Folder()), 3);
    EXPECT_EQ(core::FoundFolders(), (Names{"alpha/", "Sub/", "_work/"}));  // upper-case order, as NTFS
}

TEST_F(FileHelpers, CreatesOrShowsItsBox) {
    TempDir dir;
    testsupport::ScopedRecordingSink sink;
    EXPECT_TRUE(core::ForceFolder(dir.file("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
    EXPECT_TRUE(core::ForceFolder(dir.file("a/b/c/")));  // already there
    EXPECT_FALSE(core::ForceFolder(""));
    EXPECT_TRUE(sink->boxes.empty());

    ASSERT_TRUE(WriteFileBytes(dir.file("file"), "x"));  // a file where a folder must go
    EXPECT_FALSE(core::ForceFolder(dir.file("file/sub")));
    ASSERT_EQ(sink->boxes.size(), 1u);
    EXPECT_EQ(sink->boxes[0].text, "Kan inte skapa katalog \"" + dir.file("file/sub/") + "\"");
    EXPECT_EQ(sink->boxes[0].caption, "String");
    EXPECT_TRUE(sink->boxes[0].debugBox);
}

TEST_F(FileHelpers, FormatFileSizeKB) {
    const struct {
        std::int64_t size;
        const char* text;
    } rows[] = {
        {0, "1 kB"},
        {1024, "2 kB"},
        {1536, "3 kB"},
        {2048, "3 kB"},
        {5000000,
         "4\xA0"
         "884 kB"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        EXPECT_EQ(core::FormatFileSizeKB(row.size), row.text);
    }
}

TEST_F(FileHelpers, SetsWriteAndAccessTimes) {
    TempDir dir;
    const std::string file = dir.file("f.txt");
    ASSERT_TRUE(WriteFileBytes(file, "x"));
    auto local = [](int y, int mo, int d, int h, int mi) {
        std::tm tm{};
        tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_isdst = -1;
        return std::mktime(&tm);
    };
    EXPECT_TRUE(core::SetFileTimesText(file, "2020-01-01 00:00:00\t2024-05-06 14:30:00\t2024-05-07 08:15:00"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, local(2024, 5, 6, 14, 30));
    EXPECT_EQ(st.st_atime, local(2024, 5, 7, 8, 15));
    EXPECT_EQ(core::FileDateTimeText(file), "2024-05-06 14:30:00");

    // An empty item leaves its time alone.
    EXPECT_TRUE(core::SetFileTimesText(file, "\t2023-12-24 18:00:00"));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, local(2023, 12, 24, 18, 0));
    EXPECT_EQ(st.st_atime, local(2024, 5, 7, 8, 15));

    EXPECT_THROW(core::SetFileTimesText(file, "\tno date"), core::ConvertError);
    EXPECT_THROW(core::SetFileTimesText(file, "31/02/2024"), core::ConvertError);
    EXPECT_FALSE(core::SetFileTimesText(dir.file("missing"), "\t2024-05-06 14:30:00"));
    EXPECT_EQ(core::FileDateTimeText(dir.file("missing")), "");
}

TEST_F(FileHelpers, WaitsWhileAnotherProcessHoldsTheFile) {
    TempDir dir;
    const std::string file = dir.file("busy.dat");
    ASSERT_TRUE(WriteFileBytes(file, "x"));
    EXPECT_TRUE(core::WaitForFileAccess(file, 0));
    EXPECT_FALSE(core::WaitForFileAccess(dir.file("missing"), 0));

    int locked[2], release[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // holds an exclusive lock until the parent closes the release pipe
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        char byte = 1;
        if (::write(locked[1], &byte, 1) != 1) ::_exit(1);
        ::close(release[1]);
        while (::read(release[0], &byte, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(release[0]);
    ::close(locked[1]);  // a child that fails before it writes ends the read below
    char byte = 0;
    ASSERT_EQ(::read(locked[0], &byte, 1), 1);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(core::WaitForFileAccess(file, 2));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(10));

    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(release[1]);
    });
    EXPECT_TRUE(core::WaitForFileAccess(file, 10));
    letGo.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(locked[0]);
}

TEST_F(FileHelpers, UncPathsStayAsTheyAre) {
    EXPECT_EQ(core::ExpandUncPath("/mnt/share/x"), "/mnt/share/x");
    EXPECT_EQ(core::ExpandUncPath("\\\\server\\share"), "\\\\server\\share");
}
