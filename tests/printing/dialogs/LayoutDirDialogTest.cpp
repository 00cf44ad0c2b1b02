/*
 * Opens the folder dialog through SelectLayoutDir and works its widgets from a callback, checking
 * the count label while it is open and the caller's folder string once it has closed. The callback
 * has to be armed before the call, because the call returns only when the dialog closes; Select
 * does both through Answer. The fixture writes a small folder tree afresh for each test, and the
 * folder string is both the start value and the place of the result.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "printing/dialogs/LayoutDirDialog.h"
#include "tests/printing/dialogs/DialogsFixtures.h"

using dialogtest::Answer;

namespace {

// Two card layouts, a list layout, another kind of file and a card layout in a subfolder.
class LayoutDirDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The contents are no real layouts, so the counts rest on the file names alone. a.qxb and
        // b.QXB make the 2 of the default mask, which therefore ignores case; c.qxl makes it 3
        // once the mask adds *.qxl.
        for (const char* name : {"a.qxb", "b.QXB", "c.qxl", "d.txt", "sub/e.qxb"})
            ASSERT_TRUE(testsupport::WriteFileBytes(dir.file(name), "x"));
    }

    // Opens the dialog on Folder; Act works on it and closes it.
    bool Select(std::string& folder, std::string_view options, std::function<void(QWidget*)> act) {
        return Answer(std::move(act), [&] { return printing::SelectLayoutDir(folder, options); });
    }

    testsupport::TempDir dir;
};

QLineEdit* DirEdit(QWidget* d) { return uitest::Child<QLineEdit>(d, "edDir"); }
QString CountText(QWidget* d) { return uitest::Child<QLabel>(d, "lCount")->text(); }

TEST_F(LayoutDirDialog, CountsTheMatchingLayoutsOfTheEditedFolder) {
    const std::string folder = dir.path();
    // The temporary folder's path ends in a separator; cutting the last character gives the form a
    // user may type without one.
    const std::string noSlash = folder.substr(0, folder.size() - 1);
    struct Row {
        const char* name;
        std::string options;
        std::string typed;
        const char* count;
    };
    const Row rows[] = {
        {"no options: card layouts only, subfolders not counted", "", folder, "2 layouter i vald mapp"},
        {"list and card layouts", "Mask=*.qxl;*.qxb\t", folder, "3 layouter i vald mapp"},
        {"a folder without its separator", "Mask=*.qxl;*.qxb\t", noSlash, "3 layouter i vald mapp"},
        {"a folder ending in a backslash", "", noSlash + "\\", "2 layouter i vald mapp"},
        {"an empty mask counts card layouts", "Mask=\t", folder, "2 layouter i vald mapp"},
        {"a missing folder", "", folder + "saknas", "0 layouter i vald mapp"},
        {"an empty folder", "", "", "0 layouter i vald mapp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string chosen = "/start/";
        Select(chosen, row.options, [&](QWidget* d) {
            DirEdit(d)->clear();
            // Typing key by key sends the edits a user would, and the label is read right after
            // with no wait, so the count must be up to date when the last key is handled. In the
            // empty row nothing is typed, and clear alone must bring the count to 0.
            QTest::keyClicks(DirEdit(d), QString::fromUtf8(row.typed));
            EXPECT_EQ(CountText(d), QString::fromLatin1(row.count));
            dialogtest::Cancel(d);
        });
    }
}

TEST_F(LayoutDirDialog, OkGivesTheFolderWithItsSeparator) {
    const std::string noSlash = dir.path().substr(0, dir.path().size() - 1);
    struct Row {
        const char* name;
        std::string typed;
        std::string result;
    };
    const Row rows[] = {
        {"separator added", noSlash, dir.path()},
        {"separator kept", dir.path(), dir.path()},
        {"a missing folder may be chosen", "/nowhere/layouts", "/nowhere/layouts/"},
        {"an empty folder stays empty", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting from a folder that is not empty shows that Ok stores an empty text too, instead
        // of leaving the string alone.
        std::string folder = "/start/";
        EXPECT_TRUE(Select(folder, {}, [&](QWidget* d) {
            DirEdit(d)->setText(QString::fromUtf8(row.typed));
            dialogtest::Ok(d);
        }));
        EXPECT_EQ(folder, row.result);
    }
}

TEST_F(LayoutDirDialog, OpensOnTheFolderAndCancelKeepsIt) {
    std::string folder = dir.path();
    EXPECT_FALSE(Select(folder, "Mask=*.qxl;*.qxb\t", [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Layoutmapp"));
        EXPECT_EQ(CountText(d), QStringLiteral("3 layouter i vald mapp"));
        uitest::SaveGrab(d, "LayoutDir");
        // The text is changed before Cancel, so the unchanged folder afterwards shows that the
        // edit was dropped.
        DirEdit(d)->setText(QStringLiteral("/else/"));
        dialogtest::Cancel(d);
    }));
    EXPECT_EQ(folder, dir.path());
}

TEST_F(LayoutDirDialog, BrowseReplacesTheEditedFolder) {
    std::string folder = "/start/";
    QString title;
    EXPECT_TRUE(Select(folder, {}, [&](QWidget* d) {
        DirEdit(d)->setText(QString::fromUtf8(dir.path()));
        // The browser is modal in its turn and the click returns only after it closes, so its
        // answer is armed first. accept is called by name because it is protected in QFileDialog.
        uitest::WhenModal([&](QWidget* browser) {
            title = browser->windowTitle();
            auto* files = qobject_cast<QFileDialog*>(browser);
            ASSERT_NE(files, nullptr);
            files->setDirectory(QString::fromUtf8(dir.file("sub")));
            QMetaObject::invokeMethod(files, "accept");
        });
        uitest::Child<QPushButton>(d, "btBrowse")->click();
        // The chosen folder comes back with a separator and is counted anew: only e.qxb lies in
        // sub, hence 1.
        EXPECT_EQ(DirEdit(d)->text(), QString::fromUtf8(dir.file("sub/")));
        EXPECT_EQ(CountText(d), QStringLiteral("1 layouter i vald mapp"));
        dialogtest::Ok(d);
    }));
    EXPECT_EQ(title, QStringLiteral("Layoutmapp"));
    EXPECT_EQ(folder, dir.file("sub/"));
}

}  // namespace
