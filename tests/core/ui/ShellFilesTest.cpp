/*
 * Checks copying, deleting and browsing for folders on real files in a temporary folder, plus the
 * helpers for type names and shortened paths. The functions take Windows-1252 paths, several of
 * them separated by tabs, so arguments are built with P() while the disk is checked through the
 * UTF-8 paths of dir.file(). Questions and errors go to a uitest::Responder, whose recorded
 * requests show what was asked, and the folder dialog is driven from WhenModal callbacks.
 * DeleteFilesShell also sets ShellDeleteAborted, which tells a refusal by the user from a failure.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "core/ui/ShellFiles.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace core;
using namespace core::literals;
using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// A small tree: src/a.txt, src/sub/b.txt, src/sub/deep/c.txt, and a lone file one.txt. The trash
// lives under a temporary XDG_DATA_HOME ("xdg"); HOME points at the same folder, so that the
// files lie on the home volume and go to that trash.
class ShellFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Both variables are redirected before any file is made, so that a delete in a test never
        // reaches the real trash of the user running it.
        Keep("XDG_DATA_HOME", dir.file("xdg"));
        Keep("HOME", dir.path());
        ASSERT_TRUE(WriteFileBytes(dir.file("src/a.txt"), "A"));
        ASSERT_TRUE(WriteFileBytes(dir.file("src/sub/b.txt"), "B"));
        ASSERT_TRUE(WriteFileBytes(dir.file("src/sub/deep/c.txt"), "C"));
        ASSERT_TRUE(WriteFileBytes(dir.file("one.txt"), "1"));
    }
    // Windows-1252 form of a path below the temporary folder.
    std::string P(const std::string& relative) const { return Utf8ToCp(dir.file(relative)); }
    void TearDown() override {
        // The environment belongs to the whole process, so later tests would see what is left
        // here. A variable that was not set before is removed again rather than set to an empty
        // value. This runs even when an assertion in SetUp failed, and then restores what Keep had
        // recorded.
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Keep(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }
    // Hidden entries are included, so that a leftover file with a leading dot would also show up
    // in a comparison.
    static QStringList Entries(const std::string& folder) {
        return QDir(QString::fromUtf8(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    testsupport::TempDir dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(ShellFiles, CopiesATreeAndAsksBeforeReplacing) {
    ASSERT_TRUE(WriteFileBytes(dir.file("dest/src/a.txt"), "old"));
    ASSERT_TRUE(WriteFileBytes(dir.file("dest/one.txt"), "old"));
    uitest::Responder responder(
        [](const MessageBoxRequest& r) { return r.text.find("one.txt") != std::string::npos ? IDNO : IDYES; });
    // The doubled and the trailing tab give empty items, which are skipped. Answering no for one
    // file leaves the result true.
    EXPECT_TRUE(CopyFilesShell(P("src") + "\t\t" + P("one.txt") + "\t", P("dest"), true));
    EXPECT_EQ(ReadFileBytes(dir.file("dest/src/a.txt")), "A");  // Ja: replaced
    EXPECT_EQ(ReadFileBytes(dir.file("dest/one.txt")), "old");  // Nej: skipped
    EXPECT_EQ(ReadFileBytes(dir.file("dest/src/sub/deep/c.txt")), "C");
    // One question for each file that exists already, a.txt and one.txt. The folder dest/src
    // exists too but is merged into without a question.
    ASSERT_EQ(responder.requests.size(), 2u);
    EXPECT_EQ(responder.requests[0].flags & 0xF, MB_YESNOCANCEL);
    EXPECT_EQ(Entries(dir.file("dest")), QStringList({QStringLiteral("one.txt"), QStringLiteral("src")}));
    EXPECT_EQ(Entries(dir.file("dest/src")), QStringList({QStringLiteral("a.txt"), QStringLiteral("sub")}));

    // Without Confirm an existing target is replaced without a question; a missing Destination
    // folder is created.
    uitest::Responder none(IDCANCEL);
    // The second responder would answer Cancel and make the copy fail, so a true result and its
    // empty list both show that nothing was asked.
    EXPECT_TRUE(CopyFilesShell(P("one.txt"), P("dest"), false));
    EXPECT_EQ(ReadFileBytes(dir.file("dest/one.txt")), "1");
    EXPECT_TRUE(CopyFilesShell(P("one.txt"), P("new/deeper"), true));
    EXPECT_EQ(ReadFileBytes(dir.file("new/deeper/one.txt")), "1");
    EXPECT_TRUE(none.requests.empty());
}

TEST_F(ShellFiles, ALinkLoopInsideATreeIsCopiedAsALink) {
    // The link lies inside src and points back at src, so a copy that followed it would never
    // reach an end.
    ASSERT_TRUE(QFile::link(QString::fromUtf8(dir.file("src")), QString::fromUtf8(dir.file("src/sub/loop"))));
    EXPECT_TRUE(CopyFilesShell(P("src"), P("dest"), false));
    EXPECT_EQ(ReadFileBytes(dir.file("dest/src/sub/b.txt")), "B");
    EXPECT_TRUE(QFileInfo(QString::fromUtf8(dir.file("dest/src/sub/loop"))).isSymLink());
}

TEST_F(ShellFiles, CancellingStopsTheCopy) {
    ASSERT_TRUE(WriteFileBytes(dir.file("dest/src/a.txt"), "old"));
    uitest::Responder abort(IDCANCEL);  // "Avbryt" on the first question
    // The question about a.txt comes first, and cancelling it ends the whole job: neither the
    // subfolder nor the second item in the list is started.
    EXPECT_FALSE(CopyFilesShell(P("src") + "\t" + P("one.txt"), P("dest"), true));
    EXPECT_EQ(ReadFileBytes(dir.file("dest/src/a.txt")), "old");
    EXPECT_FALSE(PathExists(dir.file("dest/one.txt")));
    EXPECT_FALSE(PathExists(dir.file("dest/src/sub")));
}

TEST_F(ShellFiles, CancelOfTheProgressDialogAbortsMidWay) {
    ASSERT_TRUE(WriteFileBytes(dir.file("dest/src/a.txt"), "old"));
    QString label;
    // The responder is called in the middle of the copy, while the progress dialog is open, and so
    // gives the test a place to cancel it.
    uitest::Responder responder([&](const MessageBoxRequest&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible()) {
                label = progress->labelText();
                progress->cancel();
            }
        // This answer alone would skip a.txt and let the copy go on, so the false result comes
        // from the cancelled progress dialog.
        return IDNO;
    });
    EXPECT_FALSE(CopyFilesShell(P("src"), P("dest"), true));
    EXPECT_TRUE(label.startsWith(QString::fromUtf8("Kopierar …"))) << label.toStdString();
    EXPECT_TRUE(label.contains(QStringLiteral("a.txt")));
    EXPECT_FALSE(PathExists(dir.file("dest/src/sub/b.txt")));
}

TEST_F(ShellFiles, BadCopiesCopyNothing) {
    uitest::Responder responder(IDOK);
    EXPECT_FALSE(CopyFilesShell("", P("dest"), false));
    // A list of nothing but separators counts as empty: false, and no message.
    EXPECT_FALSE(CopyFilesShell("\t\t", P("dest"), false));
    EXPECT_TRUE(responder.requests.empty());

    // The sources are checked before anything is written: one.txt comes first in the list and
    // exists, yet not even the destination folder is made.
    EXPECT_FALSE(CopyFilesShell(P("one.txt") + "\t" + P("saknas.txt"), P("dest"), false));
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_NE(responder.requests[0].text.find("saknas.txt"), std::string::npos);
    EXPECT_FALSE(PathExists(dir.file("dest")));

    // A folder cannot be copied into its own subtree, where the copy would keep finding its own
    // output. It is refused with one more message.
    EXPECT_FALSE(CopyFilesShell(P("src"), P("src/sub/inner"), false));
    EXPECT_EQ(responder.requests.size(), 2u);
    EXPECT_FALSE(PathExists(dir.file("src/sub/inner")));
}

TEST_F(ShellFiles, CopyKeepsSwedishNames) {
    const std::string name("Besökare.qxb"_cp);
    ASSERT_TRUE(WriteFileBytes(dir.file(CpToUtf8(name)), "layout"));
    // The name is already in the code page, so it is appended to P("") instead of being passed
    // through P(), which would convert it a second time.
    EXPECT_TRUE(CopyFilesShell(P("") + name, P("Mål"), false));
    EXPECT_EQ(ReadFileBytes(dir.file(CpToUtf8("Mål/"_cp) + CpToUtf8(name))), "layout");
}

TEST_F(ShellFiles, DeleteIntoTheTrash) {
    uitest::Responder responder(IDYES);  // the data folder does not exist yet: it is made
    // Set beforehand to show that a delete that goes through resets it.
    ShellDeleteAborted = true;
    // The second argument asks for the question and the last one chooses the trash over deleting
    // for good.
    EXPECT_TRUE(DeleteFilesShell(P("one.txt") + "\t" + P("src"), true, false, true));
    EXPECT_FALSE(ShellDeleteAborted);
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_NE(responder.requests[0].text.find("2"), std::string::npos);  // names the count
    EXPECT_EQ(responder.requests[0].flags & 0xF, MB_YESNO);
    EXPECT_FALSE(PathExists(dir.file("one.txt")));
    EXPECT_FALSE(PathExists(dir.file("src")));
    // The trash keeps the items under files and a .trashinfo record for each under info. The
    // folder src goes in as one item with its tree intact.
    EXPECT_EQ(ReadFileBytes(dir.file("xdg/Trash/files/one.txt")), "1");
    EXPECT_EQ(ReadFileBytes(dir.file("xdg/Trash/files/src/sub/b.txt")), "B");
    EXPECT_TRUE(PathExists(dir.file("xdg/Trash/info/one.txt.trashinfo")));
}

TEST_F(ShellFiles, DeleteLeavesWhatTheTrashCannotTake) {
    // A plain file now stands where the data folder should be, so no folder can be created beneath
    // it.
    ASSERT_TRUE(WriteFileBytes(dir.file("xdg"), "not a folder"));  // no trash folder can be made
    uitest::Responder responder(IDOK);
    EXPECT_FALSE(DeleteFilesShell(P("one.txt"), false, true, true));
    // The delete failed, but the user did not stop it, so the flag stays false.
    EXPECT_FALSE(ShellDeleteAborted);
    EXPECT_EQ(ReadFileBytes(dir.file("one.txt")), "1");  // never deleted for good instead
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_NE(responder.requests[0].text.find("one.txt"), std::string::npos);
    EXPECT_NE(responder.requests[0].text.find("papperskorgen"), std::string::npos);
    EXPECT_FALSE(QDir::current().exists(QStringLiteral("files")));  // nothing left in the working folder
    EXPECT_FALSE(QDir::current().exists(QStringLiteral("info")));
}

TEST_F(ShellFiles, DeleteAnsweredNoKeepsEverything) {
    uitest::Responder responder(IDNO);
    // A refusal also returns false, and the flag set to true is what distinguishes it from a
    // failure.
    EXPECT_FALSE(DeleteFilesShell(P("one.txt"), true, true, true));
    EXPECT_TRUE(ShellDeleteAborted);
    EXPECT_TRUE(PathExists(dir.file("one.txt")));
}

TEST_F(ShellFiles, DeleteForGoodSilentlyAndBadLists) {
    uitest::Responder responder(IDOK);
    EXPECT_TRUE(DeleteFilesShell(P("src"), false, true, false));
    EXPECT_FALSE(PathExists(dir.file("src")));
    // With the last argument false the trash is not even created.
    EXPECT_FALSE(PathExists(dir.file("xdg/Trash")));
    EXPECT_TRUE(responder.requests.empty());

    EXPECT_FALSE(DeleteFilesShell("", false, true, false));
    EXPECT_FALSE(ShellDeleteAborted);
    EXPECT_TRUE(responder.requests.empty());

    // A missing item: the rest goes, one message names it, false.
    EXPECT_FALSE(DeleteFilesShell(P("saknas.txt") + "\t" + P("one.txt"), false, false, false));
    // Unlike a copy, a delete does not stop at a missing item.
    EXPECT_FALSE(PathExists(dir.file("one.txt")));
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_NE(responder.requests[0].text.find("saknas.txt"), std::string::npos);
}

TEST_F(ShellFiles, BrowseChosenAndCancelled) {
    // Passed with a closing slash, the form in which a chosen folder is returned as well.
    const std::string start = P("src/");
    QString opened, title;
    uitest::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        opened = dialog->directory().absolutePath();
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        dialog->setDirectory(QString::fromUtf8(dir.file("src/sub")));
        // accept is a protected slot in QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(BrowseForFolder(start, true), P("src/sub/"));
    EXPECT_EQ(opened, QString::fromUtf8(dir.file("src")));

    uitest::WhenModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    // On cancel the start folder comes back exactly as it was given.
    EXPECT_EQ(BrowseForFolder(start, false), start);

    std::string folder = P("saknas/");
    uitest::WhenModal([&](QWidget* dialog) {
        title = dialog->windowTitle();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    // The options are name=value pairs separated by tabs, and Title becomes the window title. On
    // cancel the result is false and the folder argument keeps its value, here a path that does
    // not exist.
    EXPECT_FALSE(BrowseForFolderTitled(folder, "Title=Välj mapp\tOther=1\t"_cp));
    EXPECT_EQ(folder, P("saknas/"));
    EXPECT_EQ(title, QString::fromUtf8("Välj mapp"));

    folder = P("src");
    uitest::WhenModal([](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
    EXPECT_TRUE(BrowseForFolderTitled(folder, ""));
    // The path went in without a closing slash and comes back with one.
    EXPECT_EQ(folder, P("src/"));
}

TEST_F(ShellFiles, TypeInfoGivesIconZeroAndTheTypeName) {
    // The answer is an icon number, a tab and the type name. It is drawn from the name alone:
    // neither file exists, and the extension counts in capitals too.
    EXPECT_EQ(ShellFileTypeInfo("x.pdf"), "0\tPDF document");
    EXPECT_EQ(ShellFileTypeInfo("/nowhere/Besökare.PNG"_cp), "0\tPNG image");
    // rfind with position 0 tests for a prefix; the type name given to a file without an extension
    // is left open.
    EXPECT_EQ(ShellFileTypeInfo("nothing").rfind("0\t", 0), 0u);
}

TEST_F(ShellFiles, ShortenPathKeepsRootAndNameWithinTheWidth) {
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    // Widths are measured with the same font that is passed to the function, so the limits below
    // follow whatever font the machine provides.
    const QFontMetrics metrics(font);
    const std::string path("/home/reception/dokument/projekt/orvanta/layouter/Besökare.qxb"_cp);
    const auto width = [&](std::string_view text) { return metrics.horizontalAdvance(CpToQString(text)); };

    EXPECT_EQ(ShortenPathToWidth(path, font, width(path)), path);  // fits: unchanged

    // Room for the expected text and two pixels more. The four leading folders give way to "..."
    // while the root, the last folders and the name stay.
    const int max = width("/.../orvanta/layouter/Besökare.qxb"_cp) + 2;
    const std::string shortened = ShortenPathToWidth(path, font, max);
    EXPECT_EQ(shortened, std::string("/.../orvanta/layouter/Besökare.qxb"_cp));
    EXPECT_LE(width(shortened), max);

    // Just enough room for the name, so the root and the dots are dropped as well.
    const std::string onlyName = ShortenPathToWidth(path, font, width("Besökare.qxb"_cp) + 1);
    EXPECT_EQ(onlyName, std::string("Besökare.qxb"_cp));

    // Forty pixels do not hold even the name, which is then cut itself but still starts with its
    // first letters.
    const std::string elided = ShortenPathToWidth(path, font, 40);
    EXPECT_LE(width(elided), 40);
    EXPECT_EQ(elided.rfind("Be", 0), 0u) << elided;
}

}  // namespace
