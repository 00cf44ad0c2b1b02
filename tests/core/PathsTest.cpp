#include <gtest/gtest.h>

#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "tests/support/TestSupport.h"

using core::PathStyle;

namespace {

struct PathRow {
    const char* path;
    const char* result;
};

}  // namespace

TEST(Paths, ExpandRelativePathWindowsStyle) {
    const PathRow rows[] = {
        {"\\Themes\\A", "C:\\Prog\\Themes\\A"},
        {"..\\Themes\\A", "C:\\Themes\\A"},
        {"..\\..\\X", "C:\\X"},
        {"..\\\\X", "C:\\X"},  // one leading backslash is dropped after climbing
        {"..", "C:\\Prog\\"},
        {"D:\\Data", "D:\\Data"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"name.txt", "name.txt"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(core::ExpandRelativePath(row.path, "C:\\Prog\\", PathStyle::Backslash), row.result);
    }
}

TEST(Paths, ExpandRelativePathLinuxStyle) {
    const PathRow rows[] = {
        {"\\Themes\\A\\", "/opt/orvanta/Themes/A/"},
        {"..\\Themes\\A", "/opt/Themes/A"},
        {"../Themes/A", "/opt/Themes/A"},
        {"..\\..\\..\\X", "/X"},
        {"..", "/opt/orvanta/"},
        {"/srv/x", "/srv/x"},
        {"D:\\Data", "D:\\Data"},
        {"\\\\server\\share", "\\\\server\\share"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(core::ExpandRelativePath(row.path, "/opt/orvanta/"), row.result);
    }
    // An empty base is the program folder.
    EXPECT_EQ(core::ExpandRelativePath("\\System\\"), core::ProgramFolder() + "System/");
}

TEST(Paths, MakeRelativePathBothStyles) {
    const PathRow windows[] = {
        {"c:\\prog\\Themes\\A", "\\Themes\\A"},
        {"C:\\PROG\\", "\\"},
        {"D:\\Data", "D:\\Data"},
        {"C:\\Program\\X", "C:\\Program\\X"},  // not under the base
        {"C:\\Prog", "C:\\Prog"},
    };
    for (const auto& row : windows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(core::MakeRelativePath(row.path, "C:\\Prog\\", PathStyle::Backslash), row.result);
    }
    const PathRow linux[] = {
        {"/opt/Orvanta/Themes/A/", "\\Themes\\A\\"},
        {"/opt/orvanta/Themes/A", "\\Themes\\A"},
        {"/opt/orvantax/A", "/opt/orvantax/A"},
        {"/srv/x", "/srv/x"},
    };
    for (const auto& row : linux) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(core::MakeRelativePath(row.path, "/opt/orvanta"), row.result);
    }
}

TEST(Paths, LinuxRoundTripThroughTheStoredForm) {
    const std::string base = "/opt/orvanta/";
    for (const char* path : {"/opt/orvanta/Themes/A/", "/opt/orvanta/", "/srv/x", "/opt/orvanta/Bes\xF6k.qxb"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(core::ExpandRelativePath(core::MakeRelativePath(path, base), base), path);
    }
    EXPECT_EQ(core::MakeRelativePath("/srv/x", base), "/srv/x");
}

TEST(Paths, FolderAndTrailingSeparators) {
    EXPECT_EQ(core::AddTrailingBackslash("C:\\A", PathStyle::Backslash), "C:\\A\\");
    EXPECT_EQ(core::AddTrailingBackslash("/a"), "/a/");
    EXPECT_EQ(core::AddTrailingBackslash("/a\\"), "/a\\");
    EXPECT_EQ(core::AddTrailingBackslash(""), "");
    EXPECT_EQ(core::RemoveTrailingBackslashes("C:\\A\\\\", PathStyle::Backslash), "C:\\A");
    EXPECT_EQ(core::RemoveTrailingBackslashes("/a//"), "/a");
    EXPECT_EQ(core::ParentFolder("C:\\Prog\\Sub\\", PathStyle::Backslash), "C:\\Prog\\");
    EXPECT_EQ(core::ParentFolder("C:\\", PathStyle::Backslash), "C:\\");
    EXPECT_EQ(core::ParentFolder("/opt/orvanta/"), "/opt/");
    EXPECT_EQ(core::ParentFolder("/opt"), "/");
    EXPECT_EQ(core::ParentFolder("/"), "/");
}

TEST(Paths, FolderPart) {
    const struct {
        const char* path;
        bool withBackslash;
        PathStyle style;
        const char* result;
    } rows[] = {
        {"C:\\Prog\\Themes", true, PathStyle::Backslash, "C:\\Prog\\Themes\\"},  // no dot: a folder
        {"C:\\Prog\\Themes\\", false, PathStyle::Backslash, "C:\\Prog\\Themes"},
        {"C:\\Prog\\a.txt", false, PathStyle::Backslash, "C:\\Prog"},
        {"a.txt", true, PathStyle::Backslash, "\\"},
        {"a.txt", true, PathStyle::Slash, "/"},
        {"a.txt", false, PathStyle::Slash, ""},
        {"/opt/orvanta/orvanta.ini", true, PathStyle::Slash, "/opt/orvanta/"},
        {"", true, PathStyle::Slash, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(core::GetFolderPart(row.path, row.withBackslash, row.style), row.result);
    }
}

TEST(Paths, FileNamesAndExtensions) {
    EXPECT_EQ(core::GetFileNamePart("C:\\Prog\\Standard.qxb", true, PathStyle::Backslash), "Standard.qxb");
    EXPECT_EQ(core::GetFileNamePart("C:\\Prog\\Standard.qxb", false, PathStyle::Backslash), "Standard");
    EXPECT_EQ(core::GetFileNamePart("/a/b.c/Standard", false), "Standard");
    EXPECT_EQ(core::GetFileNamePart("", true), "");
    EXPECT_EQ(core::GetFileExtNoDot("/a/photo.JPG"), "JPG");
    EXPECT_EQ(core::GetFileExtNoDot("/a.b/photo"), "");  // a dot in a folder is no extension
    EXPECT_EQ(core::RemoveFileExt("/a/b.tar.gz"), "/a/b.tar");
    EXPECT_EQ(core::FileNameWithoutExt("C:\\a.b\\c", PathStyle::Backslash), "C:\\a.b\\c");
    EXPECT_TRUE(core::HasFileExt("LAYOUT.QXB", "qxb"));
    EXPECT_FALSE(core::HasFileExt("layout.qxb2", "qxb"));
}

TEST(Paths, FindPictureFilePrefersJpg) {
    testsupport::TempDir dir;
    const std::string base = dir.file("photo");
    EXPECT_EQ(core::FindPictureFile(base), "");
    ASSERT_TRUE(testsupport::WriteFileBytes(base + ".png", "x"));
    EXPECT_EQ(core::FindPictureFile(base), base + ".png");
    ASSERT_TRUE(testsupport::WriteFileBytes(base + ".jpg", "x"));
    EXPECT_EQ(core::FindPictureFile(base), base + ".jpg");
}
