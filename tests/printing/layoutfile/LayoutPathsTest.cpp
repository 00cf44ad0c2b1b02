/*
 * Checks how picture paths written in a layout become paths on disk. ResolveLayoutPath works on
 * the text of the path, FindLayoutPicture searches for a real file and writes the hit back into
 * its argument, and two helpers cut file names apart. The first two depend on the program folder,
 * so a ProgramHomeScope has to be alive while they run.
 */
#include <gtest/gtest.h>

#include <string>

#include "printing/layoutfile/LayoutPaths.h"
#include "tests/printing/LayoutFixtures.h"

using namespace printing;
using fixtures::ProgramHomeScope;

TEST(LayoutPaths, ResolveLayoutPathRules) {
    // The program folder C:\P\Q\R\ becomes <temp>/P/Q/R/.
    ProgramHomeScope home("P/Q/R/");
    const std::string root = home.root();
    struct Row {
        const char* name;
        std::string path, resolved;
    };
    // Climbing starts at P/Q/R/, so "..\..\logos\a.jpg" goes up to P/ and then down to
    // P/logos/a.jpg. Resolved paths use "/", while those left alone keep their backslashes. Two
    // dots without a separator do not climb: they are dropped, and the rest lies below the program
    // folder.
    const Row rows[] = {
        {"climbs twice", "..\\..\\logos\\a.jpg", root + "P/logos/a.jpg"},
        {"climbs twice with slashes", "../../logos/a.jpg", root + "P/logos/a.jpg"},
        {"climbs once", "..\\a.jpg", root + "P/Q/a.jpg"},
        {"one leading backslash after climbing is dropped", "..\\\\a.jpg", root + "P/Q/a.jpg"},
        {"backslash is below the program folder", "\\logos\\a.jpg", root + "P/Q/R/logos/a.jpg"},
        {"two dots without separator", "..logos\\a.jpg", root + "P/Q/R/logos/a.jpg"},
        {"network name kept", "\\\\host\\share\\a.jpg", "\\\\host\\share\\a.jpg"},
        {"network name with slashes kept", "//host/share/a.jpg", "//host/share/a.jpg"},
        {"plain name unchanged", "logos\\a.jpg", "logos\\a.jpg"},
        {"absolute path unchanged", "/srv/logos/a.jpg", "/srv/logos/a.jpg"},
        {"drive letter unchanged", "C:\\P\\a.jpg", "C:\\P\\a.jpg"},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string resolved = ResolveLayoutPath(row.path);
        EXPECT_EQ(resolved, row.resolved);
    }
}

TEST(LayoutPaths, FindLayoutPictureSearchOrder) {
    ProgramHomeScope home("P/Q/R/");
    // The contents do not matter, as the folder in the found path tells which file won. Names
    // present twice fix the search order: a.jpg in dblogo and logo, c.jpg in the program folder
    // and dblogo.
    home.Write("dblogo/a.jpg", "d");
    home.Write("logo/a.jpg", "l");
    home.Write("logo/b.jpg", "l");
    home.Write("c.jpg", "h");
    home.Write("dblogo/c.jpg", "d");
    // Lands one level above the program folder, in P/Q/Logos/, for the row that climbs and differs
    // in case.
    home.Write("../Logos/Up.BMP", "u");
    home.Write("sub/e.png", "s");
    home.Write("logo/PHOTO12.PNG", "p");
    home.Write("logo/photo13.png", "p");
    home.Write("logo/photo13.jpg", "p");
    home.Write("dblogo/sub/f.jpg", "d");
    struct Row {
        const char* name;
        std::string picture, found;
    };
    const std::string h = home.home();
    // The drive letter row names a file that does exist in the program folder as c.jpg, and still
    // must not be found.
    const Row rows[] = {
        {"dblogo before logo", "a.jpg", h + "dblogo/a.jpg"},
        {"logo", "b.jpg", h + "logo/b.jpg"},
        {"as given (the program home) first", "c.jpg", h + "c.jpg"},
        {"climbing, case ignored", "..\\logos\\up.bmp", home.root() + "P/Q/Logos/Up.BMP"},
        {"a subfolder as given", "sub\\e.png", h + "sub/e.png"},
        {"a subfolder below dblogo", "sub/f.jpg", h + "dblogo/sub/f.jpg"},
        {"no extension, case ignored", "photo12", h + "logo/PHOTO12.PNG"},
        {"no extension prefers .jpg", "photo13", h + "logo/photo13.jpg"},
        {"an absolute path", h + "logo/b.jpg", h + "logo/b.jpg"},
        {"missing", "none.jpg", ""},
        {"missing without extension", "none", ""},
        {"network name", "\\\\host\\share\\a.jpg", ""},
        {"drive letter", "C:\\P\\Q\\R\\c.jpg", ""},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A copy, because the search overwrites its argument and the rows are const. After a miss
        // the argument is empty, not the name that was asked for.
        std::string picture = row.picture;
        EXPECT_EQ(FindLayoutPicture(picture), !row.found.empty());
        EXPECT_EQ(picture, row.found);
    }
}

TEST(LayoutPaths, FileNameParts) {
    EXPECT_EQ(LowerFileExt("CARD.QXB"), ".qxb");
    // The dot belongs to the folder, so the file has no extension.
    EXPECT_EQ(LowerFileExt("dir.x/card"), "");
    EXPECT_EQ(LowerFileExt("dir\\card.Lay"), ".lay");
    // The trailing separator stays, so a file name can be appended directly. A bare name gives "".
    EXPECT_EQ(FolderOfPath("/a/b/c.qxb"), "/a/b/");
    EXPECT_EQ(FolderOfPath("a\\c.qxb"), "a\\");
    EXPECT_EQ(FolderOfPath("c.qxb"), "");
}
