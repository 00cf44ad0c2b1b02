/*
 * Tests the editor for a printer button, whose settings are one string of Key=value items that
 * each end in a tab. A test passes such a record to the editor, changes widgets in the open
 * dialog, closes it, and compares the record: OK rebuilds it from the widgets, Cancel leaves it as
 * it was. The fixture supplies a folder of layout files and a fixed list of printers, which decide
 * what the two combo boxes offer. A global switch adds a preview entry at the top of the printer
 * list, so it is set before the dialog opens and cleared after each test. The last test also goes
 * through the layout picker that the editor opens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "printing/dialogs/DialogParts.h"
#include "printing/dialogs/EditPrinterButton.h"
#include "printing/dialogs/LayoutPicker.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/dialogs/DialogsFixtures.h"

using namespace core::literals;
using namespace dialogtest;
using testsupport::WriteFileBytes;

namespace {

// A layout folder with card layouts, list layouts, one title of both kinds, a file of another
// kind and a layout in a subfolder.
class PrinterButtonEditor : public ::testing::Test {
protected:
    // The files need only names here, as the editor lists layouts by extension: qxb for cards, qxl
    // for lists. The text file and the subfolder's layout must not turn up in the expected lists.
    void SetUp() override {
        for (const char* name : {"Badge.qxb", "Both.qxb", "Both.qxl", "Lista.qxl", "notes.txt", "sub/Deep.qxb"})
            ASSERT_TRUE(WriteFileBytes(dir.file(name), "x"));
    }
    // The switch is global and outlives the fixture. Left on, it would put the preview at index 0
    // for later tests and move each printer one place down.
    void TearDown() override { printing::EditorOffersPreview = false; }

    // Opens the editor on Record, lets Act work on it and close it; returns the call's result.
    bool Edit(std::string& record, std::function<void(QWidget*)> act, std::string_view options = {},
              std::string_view caption = {}) {
        // The record is changed in place through the reference; the returned value is true after
        // OK and false after Cancel.
        return Answer(std::move(act),
                      [&] { return printing::EditPrinterButton(record, dir.path(), caption, options); });
    }

    testsupport::TempDir dir;
    dialogtest::FixedPrinters printers;
};

using PrinterButtonRecord = PrinterButtonEditor;
using PrinterButtonDialog = PrinterButtonEditor;

// The list starts with the entry for no layout, so the first title has index 1.
QComboBox* LayoutList(QWidget* dialog) { return uitest::Child<QComboBox>(dialog, "cbLayout"); }

// One editing round: the record before, the preview switch, an optional change to the widgets, and
// the exact record expected after OK.
struct RecordRow {
    const char* name;
    std::string in;
    bool preview;
    std::function<void(QWidget*)> change;  // before OK; may be empty
    std::string out;
};

// Compares whole strings, so item order, dropped items and the final tab all count. Even an
// untouched dialog changes a record, because OK writes it anew from what the widgets show.
TEST_F(PrinterButtonRecord, OkRebuildsTheRecordInItemOrder) {
    // In the second row, Printer=kort comes back as Kort, Status=1 becomes 0, CopyPrinter and
    // MultiPage vanish, and the offsets keep their own decimal signs. Mifare, MagEncode and
    // PrePrintImages have been moved behind Status although they came in another order. An absent
    // offset or orientation is filled in as 0, but an offset the user empties loses its item.
    const RecordRow rows[] = {
        {"printer and layout gain the offsets, orientation and status",
         "Printer=Kort\tFixedLayout=Badge\t",
         false,
         {},
         "Printer=Kort\tFixedLayout=Badge\tOffsetLeft=0\tOffsetTop=0\tOrientation=0\tStatus=0\t"},
        {"unused items: two dropped, three kept, all in table order",
         "PrePrintImages=1\tCopyPrinter=Kort\tMagEncode=2\tPrinter=kort\tMultiPage=1\tMifare=3\tStatus=1\t"
         "Name=Disk\tOrientation=2\tOffsetTop=-1,5\tOffsetLeft=0.5",
         false,
         {},
         "Name=Disk\tPrinter=Kort\tOffsetLeft=0.5\tOffsetTop=-1,5\tOrientation=2\tStatus=0\tMifare=3\tMagEncode=2\t"
         "PrePrintImages=1\t"},
        {"an unknown item is dropped",
         "Printer=Kort\tColour=red\t",
         false,
         {},
         "Printer=Kort\tOffsetLeft=0\tOffsetTop=0\tOrientation=0\tStatus=0\t"},
        {"the preview entry leaves no printer",
         "Name=Larm\t",
         true,
         {},
         "Name=Larm\tOffsetLeft=0\tOffsetTop=0\tOrientation=0\tStatus=0\t"},
        {"an emptied offset removes its item", "Printer=Kort\tOffsetLeft=3\tOffsetTop=4\t", false,
         [](QWidget* d) { Left(d)->clear(); }, "Printer=Kort\tOffsetTop=4\tOrientation=0\tStatus=0\t"},
        {"a missing layout removes FixedLayout",
         "Printer=Kort\tFixedLayout=Borta\t",
         false,
         {},
         "Printer=Kort\tOffsetLeft=0\tOffsetTop=0\tOrientation=0\tStatus=0\t"},
        {"an orientation that is no integer becomes the printer's",
         "Printer=Kort\tOrientation=1.5\t",
         false,
         {},
         "Printer=Kort\tOffsetLeft=0\tOffsetTop=0\tOrientation=0\tStatus=0\t"},
        {"an empty record takes the first printer",
         "",
         false,
         {},
         "Printer=Kort\tOffsetLeft=0\tOffsetTop=0\tOrientation=0\tStatus=0\t"},
        {"choices are written back", "Printer=Kort\t", false,
         [](QWidget* d) {
             // Without the preview entry, printer 2 is TestCard. Layout 2 is Both, after the entry
             // for no layout and Badge.
             PrinterList(d)->setCurrentIndex(2);
             LayoutList(d)->setCurrentIndex(2);
             Orientation(d)->setCurrentRow(2);
         },
         "Printer=TestCard\tFixedLayout=Both\tOffsetLeft=0\tOffsetTop=0\tOrientation=2\tStatus=0\t"},
    };
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before Edit, since the printer list is filled for the dialog that Edit opens.
        printing::EditorOffersPreview = row.preview;
        std::string record = row.in;
        EXPECT_TRUE(Edit(record, [&](QWidget* d) {
            // Rows without a change hold an empty std::function, and calling one throws
            // std::bad_function_call.
            if (row.change) row.change(d);
            dialogtest::Ok(d);
        }));
        EXPECT_EQ(record, row.out);
    }
}

// Opens the editor on a record with a name and then on one without, and compares the two heights.
// The values are taken while each dialog is open and compared after both have closed.
TEST_F(PrinterButtonDialog, NoNameHidesTheNameRowAndShortensTheDialog) {
    int withName = 0, withoutName = 0;
    QString caption;
    std::string record = "Name=Reception\tPrinter=\\\\srv\\Kort2\tFixedLayout=Badge\tOrientation=1\t";
    Edit(record, [&](QWidget* d) {
        caption = d->windowTitle();
        auto* name = uitest::Child<QLineEdit>(d, "edName");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Reception"));
        // The name is shown for information and cannot be edited here.
        EXPECT_TRUE(name->isReadOnly());
        withName = d->height();
        uitest::SaveGrab(d, "EditPrinterButton-with-name");
        dialogtest::Cancel(d);
    });
    EXPECT_EQ(caption, QString::fromUtf8("Ändra skrivare"));

    record = "Printer=Kort\t";
    Edit(
        record,
        [&](QWidget* d) {
            caption = d->windowTitle();
            // Without a Name item the field is not found in the dialog at all, so code that uses
            // it has to allow for null.
            EXPECT_EQ(uitest::Child<QLineEdit>(d, "edName"), nullptr);
            withoutName = d->height();
            uitest::SaveGrab(d, "EditPrinterButton-without-name");
            dialogtest::Cancel(d);
        },
        {}, "WiFi");
    // A caption passed by the caller replaces the default title; the first call passed none and
    // got the default.
    EXPECT_EQ(caption, QStringLiteral("WiFi"));
    EXPECT_LT(withoutName, withName);
}

// Looks at the selection on opening. A printer that is no longer installed falls back to index 0,
// and what that is depends on the preview switch: Kort without it, the preview entry with it.
TEST_F(PrinterButtonDialog, PrinterMatchedWithoutCaseElseTheFirstEntry) {
    struct Row {
        const char* name;
        std::string printer;
        bool preview;
        QString selected;
        QStringList entries;
    };
    // The order matters, as the expected lists are compared entry by entry.
    const QStringList installed{QStringLiteral("Kort"), QStringLiteral("\\\\srv\\Kort2"), QStringLiteral("TestCard")};
    const Row rows[] = {
        {"case ignored", "TESTCARD", false, QStringLiteral("TestCard"), installed},
        {"a network name", "\\\\SRV\\kort2", true, QStringLiteral("\\\\srv\\Kort2"),
         QStringList{QStringLiteral("(Granska)")} + installed},
        {"vanished: the first printer", "Borta", false, QStringLiteral("Kort"), installed},
        {"vanished with the preview entry: the preview", "Borta", true, QStringLiteral("(Granska)"),
         QStringList{QStringLiteral("(Granska)")} + installed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        printing::EditorOffersPreview = row.preview;
        // Built by plain joining, so a network name keeps its backslashes as they are; the record
        // format does not escape them.
        std::string record = "Printer=" + row.printer + "\t";
        const bool result = Edit(record, [&](QWidget* d) {
            EXPECT_EQ(Items(PrinterList(d)), row.entries);
            EXPECT_EQ(PrinterList(d)->currentText(), row.selected);
            dialogtest::Cancel(d);
        });
        EXPECT_FALSE(result);
    }
}

// The LayType option picks the kinds of layout. With 10 the list layouts Both and Lista come
// first, then the card layouts Badge and Both, each kind in alphabetical order. The titles lose
// their extensions, so Both appears twice.
TEST_F(PrinterButtonDialog, LayoutKindChoosesTheListedLayouts) {
    const QString none = core::CpToQString("(Används ej)"_cp);
    struct Row {
        const char* name;
        std::string options;
        QStringList titles;
    };
    const Row rows[] = {
        {"no options: card layouts", "", {none, QStringLiteral("Badge"), QStringLiteral("Both")}},
        {"LayType 10: list, then card layouts; a title of both kinds twice",
         "LayType=10\t",
         {none, QStringLiteral("Both"), QStringLiteral("Lista"), QStringLiteral("Badge"), QStringLiteral("Both")}},
        {"an unknown LayType: card layouts", "LayType=3\t", {none, QStringLiteral("Badge"), QStringLiteral("Both")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The lower-case title must still select Both, as layout titles are matched without regard
        // to case. With LayType=10 the check on the text cannot tell which of the two entries was
        // chosen.
        std::string record = "FixedLayout=both\t";
        Edit(
            record,
            [&](QWidget* d) {
                EXPECT_EQ(Items(LayoutList(d)), row.titles);
                EXPECT_EQ(LayoutList(d)->currentText(), QStringLiteral("Both"));
                dialogtest::Cancel(d);
            },
            row.options);
    }
}

// Compares icons by cache key. Equal keys mean copies of one icon, so the test relies on
// PrinterIcon handing out the same icon for each kind on every call; an icon built anew each time
// would get a new key.
TEST_F(PrinterButtonDialog, TabAndEntryIconsFollowNetworkNames) {
    const qint64 network = printing::PrinterIcon(true).cacheKey();
    const qint64 local = printing::PrinterIcon(false).cacheKey();
    // If both kinds had the same key, the checks below would pass whatever icon was shown.
    ASSERT_NE(network, local);
    std::string record = "Printer=Kort\t";
    Edit(record, [&](QWidget* d) {
        auto* tabs = uitest::Child<QTabWidget>(d, "pcPrinter");
        QComboBox* list = PrinterList(d);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Skrivare"));
        EXPECT_EQ(tabs->tabIcon(0).cacheKey(), local);
        EXPECT_EQ(list->itemIcon(0).cacheKey(), local);
        EXPECT_EQ(list->itemIcon(1).cacheKey(), network);
        // Index 1 is \\srv\Kort2, the one network name in the list. The tab icon has to follow the
        // selection in both directions, hence the step to TestCard afterwards.
        list->setCurrentIndex(1);
        EXPECT_EQ(tabs->tabIcon(0).cacheKey(), network);
        list->setCurrentIndex(2);
        EXPECT_EQ(tabs->tabIcon(0).cacheKey(), local);
        dialogtest::Cancel(d);
    });
}

TEST_F(PrinterButtonDialog, CancelLeavesTheRecordByteForByte) {
    // OK would rewrite much of this record: CopyPrinter would go, kort would become Kort, Status
    // would turn 0 and a final tab would be added. That makes any write on Cancel visible.
    const std::string original = "CopyPrinter=Kort\tPrinter=kort\tOffsetLeft=2..5\tStatus=1";
    std::string record = original;
    EXPECT_FALSE(Edit(record, [](QWidget* d) {
        PrinterList(d)->setCurrentIndex(2);
        Left(d)->clear();
        dialogtest::Cancel(d);
    }));
    EXPECT_EQ(record, original);
}

// The editor keeps the offset as text and leaves the conversion to whoever reads the record. Text
// that is no number is therefore stored too, and reads as 0.
TEST_F(PrinterButtonDialog, OffsetsAreStoredAsTyped) {
    struct Row {
        std::string typed;
        double converted;
    };
    for (const Row& row : {Row{"2..5", 0}, Row{"2,5", 2.5}, Row{"2.5", 2.5}, Row{"2,5 mm", 0}}) {
        SCOPED_TRACE(row.typed);
        std::string record = "Printer=Kort\t";
        bool closed = false;
        EXPECT_TRUE(Edit(record, [&](QWidget* d) {
            // A record without offsets opens with 0 in the field, so it is emptied first;
            // otherwise the keys would add to that 0.
            Left(d)->clear();
            QTest::keyClicks(Left(d), core::CpToQString(row.typed));
            dialogtest::Ok(d);
            // Taken inside the callback, straight after OK, to show that odd text such as "2,5 mm"
            // does not hold the dialog open.
            closed = !d->isVisible();
        }));
        EXPECT_TRUE(closed);
        EXPECT_EQ(core::GetTabbedParam("OffsetLeft", record), row.typed);
        // The default is -1, so a result of 0 comes from the stored text and not from a missing
        // item.
        EXPECT_DOUBLE_EQ(core::GetTabbedParamFloat("OffsetLeft", record, -1), row.converted);
    }
}

// Follows a title from the picker into the combo box and on into the record. The browse button is
// pressed twice: the first picker is answered with a new choice, the second is dismissed and must
// leave that choice standing.
TEST_F(PrinterButtonDialog, BrowseButtonSelectsTheTitlePickedInTheLayoutPicker) {
    fixtures::ProgramHomeScope home;
    const std::string folder = home.home() + "Layouts/";
    for (const char* name : {"Badge.qxb", "Tall.qxb", "List.qxl"}) {
        // These files have real contents, unlike those of the fixture, because the picker draws
        // its entries from the layouts.
        const std::string lines = fixtures::JoinLines({fixtures::CardLine(), fixtures::ObjectLine({"typshp"})});
        home.Write(std::string("Layouts/") + name, fixtures::ContainerBytes(lines, {}));
    }
    // The folder as written, and as a stored setting may hold it, with "\\" separators.
    std::string stored = folder;
    // The second round uses the same folder with backslashes, and must offer the same three files.
    std::replace(stored.begin(), stored.end(), '/', '\\');
    for (const std::string& layoutDir : {folder, stored}) {
        SCOPED_TRACE(layoutDir);
        QStringList offered;
        QSize thumb;
        std::string record = "Printer=Kort\tFixedLayout=Badge\t";
        // Answer is called directly because Edit would pass the fixture's folder instead of this
        // one.
        const bool result = Answer(
            [&](QWidget* d) {
                // Arranged before the click, which runs the picker and returns when it has closed.
                uitest::WhenModal([&](QWidget* modal) {
                    auto* picker = qobject_cast<printing::LayoutPicker*>(modal);
                    ASSERT_NE(picker, nullptr);
                    QElapsedTimer clock;
                    clock.start();
                    // The picker fills while events are processed, and its status shows 3 once the
                    // three layouts are in. The limit of ten seconds ends the wait if that never
                    // happens, and the checks on the result then fail.
                    while (picker->status()->text() != QStringLiteral("3") && clock.elapsed() < 10000)
                        QApplication::processEvents();
                    for (int i = 0; i < picker->list()->count(); ++i) offered << picker->list()->item(i)->text();
                    thumb = picker->list()->iconSize();
                    for (int i = 0; i < picker->list()->count(); ++i)
                        if (picker->list()->item(i)->text().startsWith(QStringLiteral("Tall.qxb")))
                            picker->list()->setCurrentRow(i);
                    if (picker->list()->currentRow() >= 0)
                        picker->okButton()->click();
                    else
                        picker->reject();  // nothing listed: OK would not close it
                });
                uitest::Child<QToolButton>(d, "btBrowseLayout")->click();
                EXPECT_EQ(LayoutList(d)->currentText(), QStringLiteral("Tall"));
                // The second picker is turned away at once, without waiting for its entries.
                uitest::WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });  // keeps the choice
                uitest::Child<QToolButton>(d, "btBrowseLayout")->click();
                EXPECT_EQ(LayoutList(d)->currentText(), QStringLiteral("Tall"));
                dialogtest::Ok(d);
            },
            [&] { return printing::EditPrinterButton(record, layoutDir, {}, "LayType=10\t"); });
        EXPECT_TRUE(result);
        // Three, because LayType=10 offers the list layout along with the two card layouts.
        EXPECT_EQ(offered.size(), 3) << offered.join(u',').toStdString();
        EXPECT_EQ(thumb, QSize(128, 128));
        EXPECT_EQ(core::GetTabbedParam("FixedLayout", record), "Tall");
    }
}

}  // namespace
