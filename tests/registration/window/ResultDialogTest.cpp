// The welcome dialog shows its two lines and closes itself with OK after the given time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "registration/window/ResultDialog.h"

namespace {

// Runs the welcome dialog modally and looks at it from a single-shot timer, because the test
// itself is blocked until the dialog closes. One test builds the dialog with 150 ms and calls
// exec, the other goes through ShowResultDialog with 100 ms and finds it as the active modal
// widget. The look at 20 ms has to come before the dialog's own timer ends it.
TEST(ResultDialog, ShowsBothLinesAndClosesItselfWithOk) {
    const std::string upper = core::Utf8ToCp("Välkommen Karin <b>Lund</b>");
    const std::string lower = core::Utf8ToCp("Din besöksbricka skrivs ut, vänta vid disken");
    registration::TdlgResult dialog(upper, lower, 150);
    QString seenUpper;
    QString seenLower;
    bool wasVisible = false;
    QTimer::singleShot(20, [&] {
        wasVisible = dialog.isVisible();
        seenUpper = dialog.laResult1()->text();
        seenLower = dialog.laResult2()->text();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(core::QStringToCp(seenUpper), upper);  // names are shown as typed, never as markup
    // text() returns the string as it was set, whatever the format, so this check is what shows
    // that the <b> tags are not interpreted.
    EXPECT_EQ(dialog.laResult1()->textFormat(), Qt::PlainText);
    EXPECT_EQ(core::QStringToCp(seenLower), lower);
    EXPECT_TRUE(dialog.laResult2()->wordWrap());
    EXPECT_EQ(dialog.size(), QSize(592, 266));
    EXPECT_FALSE(dialog.timClose()->isActive());
}

TEST(ResultDialog, ShowResultDialogReturnsWhenItClosesItself) {
    QString seen;
    QTimer::singleShot(20, [&] {
        // Without a dialog of this type the cast gives null, "seen" stays empty and the comparison
        // below fails.
        if (auto* dialog = qobject_cast<registration::TdlgResult*>(QApplication::activeModalWidget()))
            seen = dialog->laResult1()->text() + "|" + dialog->laResult2()->text();
    });
    registration::ShowResultDialog("Hej", "Da", 100);
    EXPECT_EQ(seen, "Hej|Da");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
