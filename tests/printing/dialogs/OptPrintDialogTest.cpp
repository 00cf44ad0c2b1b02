/*
 * Exercises the extra-print settings dialog, which shows a tab-separated record of Name=Value
 * items in its controls and writes it back on Ok. Show arms the callback and then opens the
 * dialog, so the callback works on the live widgets while the call waits, and the record is
 * checked after it returns. The printer list is fixed for the life of each test, which makes its
 * indexes dependable: 0 is no print, 1 the screen, and the named printers follow from 2.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "printing/dialogs/OptPrintDialog.h"
#include "printing/dialogs/ShortPathEdit.h"
#include "tests/printing/dialogs/DialogsFixtures.h"

using namespace core::literals;
using namespace dialogtest;

namespace {

class OptPrintDialog : public ::testing::Test {
protected:
    // The question handler would outlive the test body, and one test gives it a lambda that refers
    // to its locals, so it is cleared after each test.
    void TearDown() override { printing::SetLayoutFileQuestion({}); }

    bool Show(std::string& record, std::function<void(QWidget*)> act) {
        return Answer(std::move(act), [&] { return printing::ShowOptPrintSettings(record); });
    }

    dialogtest::FixedPrinters printers;
};

// Everything but the printer list follows ExtraPrintEnabled.
void ExpectEnabled(QWidget* d, bool enabled) {
    EXPECT_EQ(Left(d)->isEnabled(), enabled);
    EXPECT_EQ(Top(d)->isEnabled(), enabled);
    EXPECT_EQ(Orientation(d)->isEnabled(), enabled);
    EXPECT_EQ(PathEdit(d)->isEnabled(), enabled);
    EXPECT_EQ(Choose(d)->isEnabled(), enabled);
    EXPECT_EQ(uitest::Child<QLabel>(d, "lPath")->isEnabled(), enabled);
}

TEST_F(OptPrintDialog, ScreenOpensWithEverythingEnabled) {
    std::string record = "Printer=-1\tFixedLayout=/layouts/Extra.qxb\tOffsetTop=1,5\tOrientation=2\t";
    const std::string original = record;
    EXPECT_FALSE(Show(record, [](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Extra utskrift"));
        // Printer=-1 is the stored form of the screen, which is entry 1. The record has no
        // OffsetLeft, and the missing offset opens as 0.
        EXPECT_EQ(PrinterList(d)->currentIndex(), 1);
        EXPECT_EQ(Left(d)->text(), QStringLiteral("0"));
        EXPECT_EQ(Top(d)->text(), QStringLiteral("1,5"));
        EXPECT_EQ(Orientation(d)->currentRow(), 2);
        EXPECT_EQ(PathEdit(d)->path(), "/layouts/Extra.qxb");
        EXPECT_EQ(uitest::Child<QLabel>(d, "lPath")->text(), QStringLiteral("Layout"));
        ExpectEnabled(d, true);
        uitest::SaveGrab(d, "OptPrint");
        // Another entry is chosen before Cancel, so the unchanged record shows that the choice was
        // dropped.
        PrinterList(d)->setCurrentIndex(0);
        ExpectEnabled(d, false);
        dialogtest::Cancel(d);
    }));
    EXPECT_EQ(record, original);
}

TEST_F(OptPrintDialog, NoPrintRemovesThePrinterAndKeepsTheOtherItems) {
    std::string record = "Copies=2\tPrinter=kort\tFixedLayout=/layouts/Extra.qxb\tOffsetLeft=2..5\tName=Extra\t";
    EXPECT_TRUE(Show(record, [](QWidget* d) {
        // The record says kort and the list Kort: the stored name is matched without regard to
        // case.
        EXPECT_EQ(PrinterList(d)->currentText(), QStringLiteral("Kort"));
        EXPECT_EQ(Left(d)->text(), QStringLiteral("2..5"));
        PrinterList(d)->setCurrentIndex(0);
        dialogtest::Ok(d);
    }));
    // The items already there keep their order, and 2..5 is kept as text. OffsetTop and
    // Orientation were missing, so Ok appends them with the 0 they opened with.
    EXPECT_EQ(record,
              "Copies=2\tFixedLayout=/layouts/Extra.qxb\tOffsetLeft=2..5\tName=Extra\tOffsetTop=0\tOrientation=0\t");
}

TEST_F(OptPrintDialog, PrinterEntriesAreStoredByName) {
    struct Row {
        const char* name;
        std::string in;
        int choose;  // entry chosen, -1 none
        std::string printer;
    };
    const Row rows[] = {
        {"the screen", "Printer=Kort\t", 1, "-1"},
        {"a printer", "", 4, "TestCard"},
        {"a vanished printer opens on no print", "Printer=Borta\t", -1, ""},
        {"the screen kept", "Printer=-1\t", -1, "-1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string record = row.in;
        EXPECT_TRUE(Show(record, [&](QWidget* d) {
            // With -1 the dialog is only confirmed, so the result shows how the record was read:
            // Borta is not in the list, opens on entry 0 and loses its item on Ok.
            if (row.choose >= 0) PrinterList(d)->setCurrentIndex(row.choose);
            dialogtest::Ok(d);
        }));
        EXPECT_EQ(core::GetTabbedParam("Printer", record), row.printer);
        // A missing item also reads as an empty value, so the item's presence is checked on its
        // own.
        EXPECT_EQ(core::HasTabbedParam("Printer", record), !row.printer.empty());
    }
}

TEST_F(OptPrintDialog, ChooseStoresTheFullPathFromTheFileQuestion) {
    const std::string chosen("/srv/layouts/Gäst.qxb"_cp);
    std::vector<std::string> asked;
    // Takes the place of the file dialog: the first call returns a path, the second an empty
    // string, which counts as cancelled.
    printing::SetLayoutFileQuestion([&](std::string_view current) {
        asked.emplace_back(current);
        return asked.size() == 1 ? chosen : std::string();
    });
    std::string record = "Printer=-1\tFixedLayout=/layouts/Extra.qxb\t";
    EXPECT_TRUE(Show(record, [&](QWidget* d) {
        Choose(d)->click();
        EXPECT_EQ(PathEdit(d)->path(), chosen);
        Choose(d)->click();  // cancelled: the file stays
        EXPECT_EQ(PathEdit(d)->path(), chosen);
        dialogtest::Ok(d);
    }));
    // The second question is given the path chosen by the first, not the one still in the record.
    EXPECT_EQ(asked, (std::vector<std::string>{"/layouts/Extra.qxb", chosen}));
    EXPECT_EQ(core::GetTabbedParam("FixedLayout", record), chosen);
}

TEST_F(OptPrintDialog, EmptiedOffsetRemovesItsItem) {
    std::string record = "Printer=Kort\tOffsetLeft=1\tOffsetTop=2\tOrientation=1\t";
    EXPECT_TRUE(Show(record, [](QWidget* d) {
        // A blank offset differs from a missing one: the missing one opens as 0 and is stored as
        // 0, while the field emptied here takes its item out of the record.
        Top(d)->clear();
        dialogtest::Ok(d);
    }));
    EXPECT_EQ(record, "Printer=Kort\tOffsetLeft=1\tOrientation=1\t");
}

}  // namespace
