/*
 * Checks the window that lists a folder's layouts as thumbnails and hands back the path of the
 * chosen one. The tests write their files below a ProgramHomeScope, then either show a
 * LayoutPicker themselves and let events run until the status label reports the state they need,
 * or answer the modal one that ShowLayoutPicker opens. Filling goes on in the event loop after
 * show, so the finished list can be checked only after such a wait.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "core/qt/QtText.h"
#include "printing/dialogs/LayoutPicker.h"
#include "printing/engine/PrintEngine.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"

using fixtures::CardLine;
using fixtures::ContainerBytes;
using fixtures::InkBox;
using fixtures::JoinLines;
using fixtures::NotWhite;
using fixtures::ObjectLine;
using fixtures::ProgramHomeScope;
using fixtures::WaitFor;
using printing::LayoutPicker;
using printing::ShowLayoutPicker;

namespace {

const QSize kThumb(128, 128);

std::string Box(const std::string& left, const std::string& top, const std::string& width, const std::string& height) {
    return ObjectLine({"typshp", "top" + top, "lft" + left, "wid" + width, "hei" + height, "knd0", "bcl0", "pcl0"});
}

/// Three layouts of the kinds the printer-button editor offers, and a file the masks leave out.
struct LayoutFolder {
    // home has to stay before folder: members are initialised in the order of their declaration,
    // and folder is built from home.home().
    ProgramHomeScope home;
    std::string folder;
    LayoutFolder() : folder(home.home() + "Layouts/") {
        Write("Badge.qxb", {CardLine("85,6", "54"), Box("10", "5", "20", "10")});
        Write("List.qxl", {CardLine("210", "297"), Box("10", "10", "190", "20")});
        Write("Tall.qxb", {CardLine("54", "85,6"), Box("5", "5", "44", "20")});
        home.Write("Layouts/Notes.txt", "not a layout");
    }
    void Write(const std::string& name, const std::vector<std::string>& lines) const {
        home.Write("Layouts/" + name, ContainerBytes(JoinLines(lines), {}));
    }
};

// A caption goes on with a line break and the size, so only its start is compared. Null when no
// caption starts with the name.
QListWidgetItem* ItemStartingWith(const QListWidget& list, const QString& name) {
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text().startsWith(name)) return list.item(i);
    return nullptr;
}

// Comparing two QImages also compares their formats, so the icon is brought to the RGB32 of the
// expected image.
QImage Thumbnail(const QListWidgetItem& item) {
    return item.icon().pixmap(kThumb).toImage().convertToFormat(QImage::Format_RGB32);
}

/// Runs Act on the picker ShowLayoutPicker opens, once it is filled (the status shows the count).
void WhenPickerFilled(const std::function<void(LayoutPicker&)>& act) {
    fixtures::WhenModal<LayoutPicker>(
        [](LayoutPicker& picker) {
            // Only the finished count passes, such as 3. The progress text, such as Öppnar (1/3),
            // does not begin with a digit, and a selection shows its position, such as 2/3, which
            // the slash rules out.
            const QString status = picker.status()->text();
            return !status.isEmpty() && status[0].isDigit() && !status.contains(QLatin1Char('/'));
        },
        act);
}

}  // namespace

TEST(LayoutPicker, FillsThumbnailsWithSizeCaptionsAfterShowing) {
    LayoutFolder layouts;
    LayoutPicker picker(layouts.folder, "*.qxl;*.qxb", kThumb, nullptr);
    EXPECT_EQ(picker.windowTitle(), core::CpToQString(layouts.folder));
    EXPECT_EQ(picker.size(), QSize(640, 480));
    picker.show();
    EXPECT_EQ(picker.list()->count(), 0);  // filled from the timer, after the window shows
    ASSERT_TRUE(WaitFor([&] { return picker.status()->text() == QStringLiteral("3"); }));
    ASSERT_EQ(picker.list()->count(), 3);
    QListWidgetItem* badge = ItemStartingWith(*picker.list(), QStringLiteral("Badge.qxb"));
    QListWidgetItem* list = ItemStartingWith(*picker.list(), QStringLiteral("List.qxl"));
    QListWidgetItem* tall = ItemStartingWith(*picker.list(), QStringLiteral("Tall.qxb"));
    ASSERT_TRUE(badge && list && tall);
    EXPECT_EQ(badge->text(), QStringLiteral("Badge.qxb\n(85,6 x 54 mm)"));
    EXPECT_EQ(list->text(), QStringLiteral("List.qxl\n(210 x 297 mm)"));
    EXPECT_EQ(tall->text(), QStringLiteral("Tall.qxb\n(54 x 85,6 mm)"));
    // Each thumbnail is the layout rendered into a white image of the thumbnail size.
    printing::PrintEngine engine;
    // The engine draws the expected pictures anew, so no stored image has to be kept in step with
    // it.
    for (QListWidgetItem* item : {badge, tall}) {
        QImage expected(kThumb, QImage::Format_RGB32);
        expected.fill(Qt::white);
        // The first line of the caption is the file name: Badge.qxb, without the (85,6 x 54 mm)
        // below it.
        const QString name = item->text().section(QLatin1Char('\n'), 0, 0);
        ASSERT_TRUE(engine.RenderLayoutToBitmap(layouts.folder + name.toStdString(), expected));
        EXPECT_EQ(Thumbnail(*item), expected) << name.toStdString();
    }
    // This is about the shape of the card, not of the box on it: Tall's box is 44 wide and 20
    // high, yet its ink must be higher than wide, like the card of 54 x 85,6.
    EXPECT_GT(InkBox(Thumbnail(*badge), NotWhite).width(), InkBox(Thumbnail(*badge), NotWhite).height());
    EXPECT_LT(InkBox(Thumbnail(*tall), NotWhite).width(), InkBox(Thumbnail(*tall), NotWhite).height());
    EXPECT_FALSE(picker.okButton()->isEnabled());

    picker.list()->setCurrentItem(list);
    EXPECT_TRUE(picker.okButton()->isEnabled());
    // Rows count from 0 and the status from 1, so a layout in row 1 reads 2/3.
    EXPECT_EQ(picker.status()->text(), QStringLiteral("%1/3").arg(picker.list()->row(list) + 1));
    fixtures::SaveArtifact(picker.grab().toImage(), "layout-picker.png");
    picker.okButton()->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.ChosenPath(), layouts.folder + "List.qxl");
}

TEST(LayoutPicker, EmptyFolderShowsZeroAndNoOk) {
    ProgramHomeScope home;
    home.Write("Empty/Notes.txt", "x");
    LayoutPicker picker(home.home() + "Empty", "*.qxm", QSize(240, 320), nullptr);
    picker.show();
    // The list is empty from the start, so its count alone proves nothing; the 0 in the status
    // tells that the folder has been searched.
    ASSERT_TRUE(WaitFor([&] { return picker.status()->text() == QStringLiteral("0"); }));
    EXPECT_EQ(picker.list()->count(), 0);
    EXPECT_FALSE(picker.okButton()->isEnabled());
}

TEST(LayoutPicker, ClosingWhileFillingStopsTheFilling) {
    LayoutFolder layouts;
    LayoutPicker picker(layouts.folder, "*.qxl;*.qxb", kThumb, nullptr);
    // The user closes the window as soon as the first thumbnail is in the list.
    QObject::connect(picker.list()->model(), &QAbstractItemModel::rowsInserted, &picker,
                     [&picker] { QTimer::singleShot(0, &picker, &QDialog::reject); });
    // The zero timer makes the reject run from the event loop after the row insertion has
    // returned, not in the middle of it.
    picker.show();
    ASSERT_TRUE(WaitFor([&] { return picker.list()->count() > 0 && !picker.isVisible(); }));
    // A condition that never holds turns the wait into 600 ms of running events, time in which
    // filling that went on would add more rows.
    WaitFor([] { return false; }, 600);
    EXPECT_EQ(picker.list()->count(), 1);
    // The progress text of the first of three layouts is still there, since no later step replaced
    // it. The byte D6 is Ö in Windows-1252.
    EXPECT_TRUE(picker.status()->text().startsWith(core::CpToQString("\xD6ppnar (1/3) ")));
}

TEST(LayoutPicker, ShowLayoutPickerReturnsThePathOrNothing) {
    LayoutFolder layouts;
    // A double click is OK, and the size line is not part of the path.
    WhenPickerFilled([](LayoutPicker& picker) {
        QListWidgetItem* item = ItemStartingWith(*picker.list(), QStringLiteral("Tall.qxb"));
        // A failed check leaves only this callback; WhenModal then rejects the window that is
        // still open, so ShowLayoutPicker returns and the test does not hang.
        ASSERT_NE(item, nullptr);
        picker.list()->setCurrentItem(item);
        emit picker.list()->itemDoubleClicked(item);
    });
    EXPECT_EQ(ShowLayoutPicker(layouts.folder, "*.qxb", kThumb), layouts.folder + "Tall.qxb");

    WhenPickerFilled([](LayoutPicker& picker) {
        // A row is selected before Cancel, so the empty path comes from cancelling and not from
        // the lack of a choice.
        picker.list()->setCurrentRow(0);
        picker.findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
    });
    EXPECT_EQ(ShowLayoutPicker(layouts.folder, "*.qxb", kThumb), "");
}
