/*
 * Drives the print settings dialog through its widgets and checks what reaches the settings struct
 * afterwards. Each test fills a BadgePrintSettings, hands Show a callback that works on the open
 * dialog and closes it, and then compares the struct: OK writes the choices back, Cancel leaves
 * them alone. A fixed printer list replaces the machine's own, so list positions can be written as
 * numbers. Where the dialog opens a folder dialog of its own, the answer to that one is arranged
 * before the click.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "printing/dialogs/PrintSettingsDialog.h"
#include "printing/dialogs/ShortPathEdit.h"
#include "tests/printing/dialogs/DialogsFixtures.h"

using namespace core::literals;
using namespace dialogtest;
using printing::BadgePrintSettings;

namespace {

class PrintSettingsDialog : public ::testing::Test {
protected:
    // Blocks until the callback has closed the dialog, and returns true after OK and false after
    // Cancel. A callback that leaves the dialog open would keep the call from returning.
    bool Show(BadgePrintSettings& settings, std::function<void(QWidget*)> act) {
        return Answer(std::move(act), [&] { return printing::ShowPrintSettings(settings); });
    }

    // Must exist before the dialog opens. It supplies Kort, \\srv\Kort2 and TestCard, which follow
    // the two fixed entries as indexes 2, 3 and 4.
    dialogtest::FixedPrinters printers;
};

TEST_F(PrintSettingsDialog, ScreenOpensWithCorrectionsAndOrientationDisabled) {
    // The printer "-1" stands for the screen entry, index 1, and an empty name for no printing,
    // index 0. The numbers are left, top and orientation row.
    BadgePrintSettings settings{"-1", 1.5, -2, 2, "/layouts/"};
    EXPECT_FALSE(Show(settings, [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Utskriftsinställningar"));
        EXPECT_EQ(dialogtest::Items(PrinterList(d)),
                  (QStringList{QStringLiteral("[Skriv inte ut]"), QString::fromUtf8("[Visa på skärmen]"),
                               QStringLiteral("Kort"), QStringLiteral("\\\\srv\\Kort2"), QStringLiteral("TestCard")}));
        EXPECT_EQ(PrinterList(d)->currentIndex(), 1);
        // Numbers are shown with a decimal comma, so 1.5 becomes 1,5.
        EXPECT_EQ(Left(d)->text(), QStringLiteral("1,5"));
        EXPECT_EQ(Top(d)->text(), QStringLiteral("-2"));
        EXPECT_EQ(Orientation(d)->currentRow(), 2);
        EXPECT_FALSE(Left(d)->isEnabled());
        EXPECT_FALSE(Top(d)->isEnabled());
        EXPECT_FALSE(Orientation(d)->isEnabled());
        EXPECT_TRUE(PathEdit(d)->isEnabled());
        EXPECT_TRUE(Choose(d)->isEnabled());
        uitest::SaveGrab(d, "PrintSettings-screen");
        PrinterList(d)->setCurrentIndex(3);  // a real printer enables them
        EXPECT_TRUE(Left(d)->isEnabled());
        EXPECT_TRUE(Orientation(d)->isEnabled());
        dialogtest::Cancel(d);
    }));
    // The printer was changed to index 3 before Cancel, so an unchanged "-1" shows that the dialog
    // works on its own values until OK.
    EXPECT_EQ(settings.printer, "-1");
    EXPECT_EQ(settings.left, 1.5);
    EXPECT_EQ(settings.layoutDir, "/layouts/");
}

TEST_F(PrintSettingsDialog, VanishedPrinterOpensOnNoPrintWhichDisablesTheLayoutFolder) {
    // Borta is not among the fixed printers, so the dialog falls back to index 0. OK then stores
    // that entry as an empty name, which replaces the unknown one.
    BadgePrintSettings settings{"Borta", 0, 0, 0, "/layouts/"};
    EXPECT_TRUE(Show(settings, [](QWidget* d) {
        EXPECT_EQ(PrinterList(d)->currentIndex(), 0);
        EXPECT_FALSE(Left(d)->isEnabled());
        EXPECT_FALSE(PathEdit(d)->isEnabled());
        EXPECT_FALSE(Choose(d)->isEnabled());
        EXPECT_FALSE(uitest::Child<QLabel>(d, "lPath")->isEnabled());
        dialogtest::Ok(d);
    }));
    EXPECT_EQ(settings.printer, "");

    // The same struct is used again: a name that differs in case still finds its printer, and OK
    // stores the spelling of the list.
    settings.printer = "testcard";
    EXPECT_TRUE(Show(settings, [](QWidget* d) {
        EXPECT_EQ(PrinterList(d)->currentText(), QStringLiteral("TestCard"));
        PrinterList(d)->setCurrentIndex(3);
        dialogtest::Ok(d);
    }));
    EXPECT_EQ(settings.printer, "\\\\srv\\Kort2");
}

TEST_F(PrintSettingsDialog, CorrectionsAreReadAsNumbers) {
    struct Row {
        const char* typed;
        double stored;
    };
    // Comma and point both work as decimal sign. Text that is not a number as a whole gives 0, so
    // "2..5" is not cut down to 2.
    for (const Row& row : {Row{"2,5", 2.5}, Row{"2.5", 2.5}, Row{"abc", 0}, Row{"2..5", 0}, Row{"", 0}}) {
        SCOPED_TRACE(row.typed);
        // The 9 differs from every expected result: a left value of 0 must come from the typed
        // text, and a top value of 9 shows that an untouched field survives OK.
        BadgePrintSettings settings{"Kort", 9, 9, 0, ""};
        EXPECT_TRUE(Show(settings, [&](QWidget* d) {
            Left(d)->clear();
            QTest::keyClicks(Left(d), QString::fromLatin1(row.typed));
            Orientation(d)->setCurrentRow(1);
            dialogtest::Ok(d);
        }));
        EXPECT_EQ(settings.left, row.stored);
        EXPECT_EQ(settings.top, 9);
        EXPECT_EQ(settings.orientation, 1);
        EXPECT_EQ(settings.printer, "Kort");
    }
}

TEST_F(PrintSettingsDialog, ChooseRunsTheLayoutFolderDialogAndShowsTheFolderShortened) {
    testsupport::TempDir dir;
    const std::string folder = dir.file("a rather long folder name/with layouts for the reception desk/badges");
    ASSERT_TRUE(testsupport::WriteFileBytes(folder + "/Badge.qxb", "x"));
    BadgePrintSettings settings{"Kort", 0, 0, 0, "/old/"};
    QString shown, count;
    std::string kept;
    EXPECT_TRUE(Show(settings, [&](QWidget* d) {
        // Set up before the click, because the click runs the folder dialog and does not come back
        // until that is closed.
        uitest::WhenModal([&](QWidget* folderDialog) {
            auto* edit = uitest::Child<QLineEdit>(folderDialog, "edDir");
            EXPECT_EQ(edit->text(), QStringLiteral("/old/"));
            edit->setText(QString::fromUtf8(folder));
            // Read before OK: the count already follows the text just set, and the new folder
            // holds one layout.
            count = uitest::Child<QLabel>(folderDialog, "lCount")->text();
            dialogtest::Ok(folderDialog);
        });
        Choose(d)->click();
        // The edit has two values: text() is the shortened form on display, path() the whole
        // folder. Storing the text would lose the part replaced by the dots.
        shown = PathEdit(d)->text();
        kept = PathEdit(d)->path();
        uitest::SaveGrab(d, "PrintSettings-chosen-folder");
        dialogtest::Ok(d);
    }));
    EXPECT_EQ(count, QStringLiteral("1 layouter i vald mapp"));
    // The folder was entered without a final separator; the dialog adds it.
    EXPECT_EQ(kept, folder + "/");
    EXPECT_TRUE(shown.contains(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("badges/"))) << shown.toStdString();
    EXPECT_EQ(settings.layoutDir, folder + "/");
}

TEST_F(PrintSettingsDialog, CancelledFolderDialogKeepsTheFolder) {
    BadgePrintSettings settings{"Kort", 0, 0, 0, "C:\\Layouter\\"};
    EXPECT_TRUE(Show(settings, [](QWidget* d) {
        // Cancel answers the inner folder dialog; the settings dialog itself is then closed with
        // OK, so the old folder goes through a real write-back.
        uitest::WhenModal(dialogtest::Cancel);
        Choose(d)->click();
        EXPECT_EQ(PathEdit(d)->path(), "C:\\Layouter\\");
        dialogtest::Ok(d);
    }));
    EXPECT_EQ(settings.layoutDir, "C:\\Layouter\\");
}

}  // namespace
