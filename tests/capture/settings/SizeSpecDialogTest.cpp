/*
 * Exercises the picture size dialog, which edits a width and height as a proportion, in
 * millimetres or in pixels. Most tests show the dialog without blocking and set its fields through
 * their object names, then read the fields, the preview or Spec(). EditAndPress instead runs the
 * blocking call and presses a button from outside. Changing the unit converts the numbers in
 * place, so the order of the steps within a test matters.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "capture/settings/SizeSpecDialog.h"
#include "tests/core/ui/UiTestSupport.h"

namespace {

using capture::SizeSpecKind;
using uitest::Child;

// The dialog shown, driven through its object names.
struct OpenDialog {
    // The dialog has to be shown, because isVisible() is false for every child of a hidden window.
    OpenDialog(const std::string& spec, SizeSpecKind kind) : dialog(spec, kind) { dialog.show(); }
    QComboBox* unit() { return Child<QComboBox>(&dialog, "cbUnit"); }
    QLineEdit* width() { return Child<QLineEdit>(&dialog, "edWidth"); }
    QLineEdit* height() { return Child<QLineEdit>(&dialog, "edHeight"); }
    QSpinBox* resolution() { return Child<QSpinBox>(&dialog, "edResolution"); }
    QFrame* shape() { return Child<QFrame>(&dialog, "shPreview"); }
    QPushButton* ok() { return Child<QPushButton>(&dialog, "btOK"); }
    // Compared as text, because the fields accept a decimal comma and the spec keeps it as typed.
    std::pair<QString, QString> numbers() { return {width()->text(), height()->text()}; }
    using Numbers = std::pair<QString, QString>;
    static Numbers N(const char* w, const char* h) { return {QString::fromUtf8(w), QString::fromUtf8(h)}; }

    capture::SizeSpecDialog dialog;
};

// Runs EditPictureSizeSpec and presses the named button once the dialog is up.
std::string EditAndPress(const std::string& spec, SizeSpecKind kind, const char* button) {
    // Queued before the call below, which blocks until a button closes the dialog.
    uitest::WhenModal([button](QWidget* modal) { Child<QPushButton>(modal, button)->click(); });
    return capture::EditPictureSizeSpec(spec, kind);
}

TEST(SizeSpecDialog, EmptySpecOpensOnTheKindsDefault) {
    struct Row {
        SizeSpecKind kind;
        const char* width;
        const char* height;
        QRect shape;  // inside the panel, after its 4-pixel border
    };
    // The preview fits the shape into 101 x 101 pixels and centres it. For 3:4 the width is 101 *
    // 3 / 4 = 75.75, rounded to 76, and the left edge is 4 + (101 - 76) / 2 = 16. For 4:1 the
    // height is 25 and the top edge 4 + (101 - 25) / 2 = 42.
    for (const Row& row : {Row{SizeSpecKind::Photo, "3", "4", {16, 4, 76, 101}},
                           Row{SizeSpecKind::Signature, "4", "1", {4, 42, 101, 25}}}) {
        SCOPED_TRACE(row.width);
        OpenDialog open("", row.kind);
        EXPECT_EQ(open.dialog.windowTitle(), QStringLiteral("Bildstorlek"));
        EXPECT_EQ(open.unit()->currentText(), QStringLiteral("Förhållande"));
        EXPECT_EQ(open.numbers(), OpenDialog::N(row.width, row.height));
        EXPECT_FALSE(open.resolution()->isVisible());
        EXPECT_TRUE(open.shape()->isVisible());
        EXPECT_EQ(open.shape()->geometry(), row.shape);
        // The kind's default comes back as an empty spec, so OK on an untouched default stores
        // nothing.
        EXPECT_EQ(EditAndPress("", row.kind, "btOK"), "");
    }
    // Cancel needs a value of its own, since an empty string already means the default.
    EXPECT_EQ(EditAndPress("30:40\t300", SizeSpecKind::Photo, "btCancel"), "-1");
}

TEST(SizeSpecDialog, UnitChangesConvertTheNumbers) {
    OpenDialog open("30:40\t300", SizeSpecKind::Photo);
    EXPECT_EQ(open.unit()->currentText(), QStringLiteral("Millimeter"));
    EXPECT_TRUE(open.resolution()->isVisible());
    EXPECT_EQ(open.resolution()->value(), 300);
    uitest::SaveGrab(&open.dialog, "SizeSpecDialog-millimetres");
    EXPECT_EQ(open.dialog.Spec(), "30:40\t300");

    open.unit()->setCurrentIndex(2);  // pixels
    // 30 mm / 25.4 * 300 = 354.3 and 40 mm / 25.4 * 300 = 472.4, rounded to whole pixels.
    EXPECT_EQ(open.numbers(), OpenDialog::N("354", "472"));
    EXPECT_FALSE(open.resolution()->isVisible());
    EXPECT_EQ(open.dialog.Spec(), "354:472\tpx");
    open.unit()->setCurrentIndex(0);  // proportion
    // The rounding to pixels does not show in the proportion: 354 pixels at 300 per inch are 29.97
    // mm, which fits 30 and so 3.
    EXPECT_EQ(open.numbers(), OpenDialog::N("3", "4"));
    EXPECT_EQ(open.dialog.Spec(), "");  // the photo's default

    open.unit()->setCurrentIndex(1);  // millimetres
    // From proportion to millimetres the numbers are multiplied by 10, and the way back divides
    // them again.
    EXPECT_EQ(open.numbers(), OpenDialog::N("30", "40"));
    open.unit()->setCurrentIndex(0);
    EXPECT_EQ(open.numbers(), OpenDialog::N("3", "4"));

    // Millimetres below 10 stay as they are in a proportion.
    open.unit()->setCurrentIndex(1);
    open.width()->setText(QStringLiteral("5"));
    open.height()->setText(QStringLiteral("8"));
    open.unit()->setCurrentIndex(0);
    EXPECT_EQ(open.numbers(), OpenDialog::N("5", "8"));
}

TEST(SizeSpecDialog, ResolutionShowsItsGroupSeparatorAndIsStoredPlain) {
    OpenDialog open("30:40\t300", SizeSpecKind::Photo);
    open.resolution()->setValue(1200);
    // The separator is a no-break space, which must not get into the stored spec.
    EXPECT_EQ(open.resolution()->text(), QStringLiteral("1\u00A0200"));
    EXPECT_EQ(open.dialog.Spec(), "30:40\t1200");
    open.unit()->setCurrentIndex(2);
    // Rounded to the nearest pixel, not cut off: 40 mm / 25.4 * 1200 = 1889.8 gives 1890.
    EXPECT_EQ(open.numbers(), OpenDialog::N("1417", "1890"));

    // At resolution 0 nothing converts to or from pixels.
    open.resolution()->setValue(0);
    open.unit()->setCurrentIndex(0);
    EXPECT_EQ(open.numbers(), OpenDialog::N("1417", "1890"));
    open.unit()->setCurrentIndex(1);
    open.unit()->setCurrentIndex(2);
    // The step to millimetres multiplies by 10, 1417 to 14170. The step to pixels needs a
    // resolution and leaves that number as it is.
    EXPECT_EQ(open.numbers(), OpenDialog::N("14170", "18900"));  // only proportion to millimetres ran
}

TEST(SizeSpecDialog, ZeroHidesThePreviewAndDisablesOk) {
    OpenDialog open("2:3", SizeSpecKind::Signature);
    open.width()->setText(QStringLiteral("0"));
    EXPECT_FALSE(open.shape()->isVisible());
    EXPECT_FALSE(open.ok()->isEnabled());
    // OK was already disabled by the 0 before, and emptying the field must not enable it again.
    open.width()->clear();  // an empty field changes nothing
    EXPECT_FALSE(open.ok()->isEnabled());
    open.width()->setText(QStringLiteral("x"));  // not a number reads as 0
    EXPECT_FALSE(open.ok()->isEnabled());
    // A decimal comma is accepted, and a number above 0 brings back both the preview and OK.
    open.width()->setText(QStringLiteral("2,5"));
    EXPECT_TRUE(open.shape()->isVisible());
    EXPECT_TRUE(open.ok()->isEnabled());
    EXPECT_EQ(open.dialog.Spec(), "2,5:3");
}

}  // namespace
