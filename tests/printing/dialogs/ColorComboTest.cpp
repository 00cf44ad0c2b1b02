#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>
#include <optional>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "printing/dialogs/ColorCombo.h"
#include "printing/pictures/PictureColours.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/printing/dialogs/DialogDriving.h"

using namespace printing;
using namespace core::literals;

namespace {

std::string Text(const ColorCombo& combo) { return core::QStringToCp(combo.currentText()); }

void Select(ColorCombo& combo, std::string_view text) {
    combo.setCurrentIndex(combo.findText(core::CpToQString(text)));
    ASSERT_GE(combo.currentIndex(), 0) << text;
}

// Answers the colour dialog with Answer (no value: cancel) and keeps what it was asked.
class ScriptedDialog {
public:
    explicit ScriptedDialog(std::optional<QColor> answer) {
        m_previous = SetColorDialogProvider([this, answer](const ColorDialogRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    ~ScriptedDialog() { SetColorDialogProvider(std::move(m_previous)); }
    ScriptedDialog(const ScriptedDialog&) = delete;
    ScriptedDialog& operator=(const ScriptedDialog&) = delete;

    std::vector<ColorDialogRequest> requests;

private:
    ColorDialogProvider m_previous;
};

TEST(ColorCombo, FillsTheNamesInTableOrder) {
    ColorCombo combo;
    FillColorCombo(combo, "(Ingen)");
    ASSERT_EQ(combo.count(), 18);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("(Ingen)"));
    EXPECT_EQ(combo.itemText(2), QString::fromUtf8("Rödgul"));
    EXPECT_EQ(combo.itemText(16), QStringLiteral("Vit"));
    EXPECT_EQ(combo.itemText(17), QString::fromUtf8("Välj..."));
    FillColorCombo(combo, "");  // refilling replaces the items
    ASSERT_EQ(combo.count(), 17);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Svart"));
    EXPECT_FALSE(combo.isEditable());
}

TEST(ColorCombo, StoredColourSelectsItemAndHint) {
    struct Row {
        const char* name;
        std::optional<int> color;  // SetColorCombo when given, else SetColorComboHex(hex)
        const char* hex;
        std::string_view withNone, withoutNone, hint;
    };
    const Row rows[] = {
        {"no colour", kClNone, "", "(Ingen)", "Svart", "000000"},
        {"empty text is no colour", {}, "", "(Ingen)", "Svart", "000000"},
        {"lime by its hex text", {}, "00FF00", "Gröngul"_cp, "Gröngul"_cp, "00FF00"},
        {"lower case after $", {}, "$00ff00", "Gröngul"_cp, "Gröngul"_cp, "00FF00"},
        {"silver", {}, "C0C0C0", "Ljusgrå"_cp, "Ljusgrå"_cp, "C0C0C0"},
        {"blue text is the blue item, not red", {}, "0000FF", "Blå"_cp, "Blå"_cp, "0000FF"},
        {"maroon by colour number", 0x000080, "", "Rödgul"_cp, "Rödgul"_cp, "800000"},
        {"another colour", {}, "123456", "Välj..."_cp, "Välj..."_cp, "123456"},
        {"a colour name", {}, "white", "Välj..."_cp, "Välj..."_cp, "FFFFFF"},
        {"five digits", {}, "12345", "Välj..."_cp, "Välj..."_cp, "FFFFFF"},
        {"seven digits", {}, "1234567", "Välj..."_cp, "Välj..."_cp, "FFFFFF"},
        {"not hex", {}, "GGGGGG", "Välj..."_cp, "Välj..."_cp, "FFFFFF"},
    };
    ColorCombo withNone, withoutNone;
    FillColorCombo(withNone, "(Ingen)");
    FillColorCombo(withoutNone, "");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (ColorCombo* combo : {&withNone, &withoutNone}) {
            combo->setCurrentIndex(5);
            combo->setHintHex("ABCDEF");
            if (row.color)
                SetColorCombo(*combo, *row.color);
            else
                SetColorComboHex(*combo, row.hex);
            EXPECT_EQ(Text(*combo), combo == &withNone ? row.withNone : row.withoutNone);
            EXPECT_EQ(combo->hintHex(), row.hint);
        }
    }
}

TEST(ColorCombo, CombosWithTextsOfTheirOwn) {
    // A "#" item first, no "..." item: colours count from the first colour item; a colour with no
    // item of its own, and no colour without a "(" item, select item 0.
    ColorCombo combo;
    combo.addItems(
        {QStringLiteral("#Standard"), QStringLiteral("_Tom"), QStringLiteral("Black"), QStringLiteral("Maroon")});
    SetColorCombo(combo, 0x000080);
    EXPECT_EQ(combo.currentIndex(), 3);
    SetColorCombo(combo, 0x123456);
    EXPECT_EQ(combo.currentIndex(), 0);
    SetColorCombo(combo, 0xFFFFFF);  // white would be item 17
    EXPECT_EQ(combo.currentIndex(), 0);
    SetColorCombo(combo, kClNone);
    EXPECT_EQ(combo.currentIndex(), 0);
    for (const int index : {0, 1}) {
        combo.setCurrentIndex(index);
        EXPECT_EQ(GetColorComboValue(combo, 7), kClNone);
    }
    combo.setCurrentIndex(3);
    EXPECT_EQ(GetColorComboValue(combo, 7), 0x000080);

    ColorCombo empty;
    SetColorComboHex(empty, "00FF00");
    EXPECT_EQ(empty.currentIndex(), -1);
    EXPECT_EQ(GetColorComboValue(empty, 7), 7);
}

TEST(ColorCombo, ValueOfTheSelection) {
    ColorCombo combo;
    FillColorCombo(combo, "(Ingen)");
    Select(combo, "Rödgul"_cp);
    EXPECT_EQ(GetColorComboValue(combo, 7), 0x000080);
    Select(combo, "Vit");
    EXPECT_EQ(GetColorComboValue(combo, 7), 0xFFFFFF);
    Select(combo, "(Ingen)");
    EXPECT_EQ(GetColorComboValue(combo, 7), kClNone);
    combo.setCurrentIndex(-1);
    EXPECT_EQ(GetColorComboValue(combo, 7), 7);

    // More colour items than colours: the ones past the table give the default.
    ColorCombo longer;
    FillColorCombo(longer, "");
    longer.insertItem(16, QStringLiteral("Extra"));
    longer.setCurrentIndex(16);
    EXPECT_EQ(GetColorComboValue(longer, 7), 7);
}

TEST(ColorCombo, OtherColourAsksTheColourDialog) {
    ColorCombo combo;
    FillColorCombo(combo, "(Ingen)");
    SetColorComboHex(combo, "123456");
    {
        ScriptedDialog dialog(QColor(0xAB, 0xCD, 0xEF));
        EXPECT_EQ(GetColorComboValue(combo, 0x0000FF), 0xEFCDAB);
        ASSERT_EQ(dialog.requests.size(), 1u);
        EXPECT_EQ(dialog.requests[0].start, QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(dialog.requests[0].custom, QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(dialog.requests[0].parent, &combo);
        EXPECT_EQ(combo.hintHex(), "ABCDEF");
        EXPECT_EQ(Text(combo), "Välj..."_cp);
    }
    {
        ScriptedDialog dialog(std::nullopt);
        EXPECT_EQ(GetColorComboValue(combo, 0x0000FF), 0x0000FF);
        EXPECT_EQ(combo.hintHex(), "ABCDEF");
        ASSERT_EQ(dialog.requests.size(), 1u);
        EXPECT_EQ(dialog.requests[0].start, QColor(0xAB, 0xCD, 0xEF));
    }
    {
        // No colour in the hint: the dialog starts on the default, no custom colour set.
        ScriptedDialog dialog(std::nullopt);
        combo.setHintHex("");
        EXPECT_EQ(GetColorComboValue(combo, 0x0000FF), 0x0000FF);
        ASSERT_EQ(dialog.requests.size(), 1u);
        EXPECT_EQ(dialog.requests[0].start, QColor(0xFF, 0, 0));
        EXPECT_FALSE(dialog.requests[0].custom.isValid());
        EXPECT_EQ(combo.hintHex(), "");
    }
}

TEST(ColorCombo, QtColourDialogStartsOnTheHint) {
    ColorCombo combo;
    FillColorCombo(combo, "");
    SetColorComboHex(combo, "123456");
    QColor shown, custom;
    fixtures::WhenModal<QColorDialog>([&](QColorDialog& dialog) {
        shown = dialog.currentColor();
        custom = QColorDialog::customColor(0);
        dialog.setCurrentColor(QColor(0x10, 0x20, 0x30));
        dialog.accept();
    });
    EXPECT_EQ(GetColorComboValue(combo, 0), 0x302010);
    EXPECT_EQ(shown, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(custom, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(combo.hintHex(), "102030");
}

// Draws item Index into a white image at (10, 5), 16 px high.
QImage DrawItem(ColorCombo& combo, std::string_view text, bool selected = false) {
    QImage image(160, 26, QImage::Format_RGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.initFrom(&combo);
    option.rect = QRect(10, 5, 140, 16);
    option.font = combo.font();
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    QPainter painter(&image);
    DrawColorItem(painter, combo, combo.findText(core::CpToQString(text)), option);
    return image;
}

bool HasInk(const QImage& image, int column, QRgb background) {
    for (int y = 5; y < 21; ++y)
        if (image.pixel(column, y) != background) return true;
    return false;
}

TEST(ColorCombo, DrawsTheBoxAndTheName) {
    ColorCombo combo;
    FillColorCombo(combo, "(Ingen)");
    combo.setHintHex("123456");
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    struct Row {
        std::string_view text;
        QRgb centre;
    };
    const Row rows[] = {
        {"Välj..."_cp, qRgb(0x12, 0x34, 0x56)},
        {"Rödgul"_cp, qRgb(128, 0, 0)},
        {"Blå"_cp, qRgb(0, 0, 255)},
        {"(Ingen)", white},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const QImage image = DrawItem(combo, row.text);
        // Box from (12, 7) to (23, 18), outline included, right and bottom exclusive.
        EXPECT_EQ(image.pixel(17, 12), row.centre);
        EXPECT_EQ(image.pixel(12, 7), black);
        EXPECT_EQ(image.pixel(22, 18 - 1), black);
        EXPECT_EQ(image.pixel(23, 12), white);
        EXPECT_EQ(image.pixel(17, 18), white);
        EXPECT_EQ(image.pixel(11, 12), white);
        // The text starts at box right + 4.
        for (int x = 23; x < 27; ++x) EXPECT_FALSE(HasInk(image, x, white)) << x;
        EXPECT_TRUE(HasInk(image, 27, white) || HasInk(image, 28, white) || HasInk(image, 29, white));
    }

    // An empty hint becomes black; a selected item on the highlight with the highlight's pen.
    combo.setHintHex("");
    EXPECT_EQ(DrawItem(combo, "Välj..."_cp).pixel(17, 12), black);
    EXPECT_EQ(combo.hintHex(), "000000");
    const QImage selected = DrawItem(combo, "Vit", true);
    EXPECT_EQ(selected.pixel(140, 12), combo.palette().color(QPalette::Highlight).rgb());
    EXPECT_EQ(selected.pixel(12, 7), combo.palette().color(QPalette::HighlightedText).rgb());
    EXPECT_EQ(selected.pixel(17, 12), white);
}

TEST(ColorCombo, ItemsOutsideTheTableDrawAnEmptyBox) {
    ColorCombo combo;
    FillColorCombo(combo, "");
    combo.insertItem(0, QStringLiteral("#Standard"));
    combo.insertItem(1, QStringLiteral("_Tom"));
    combo.insertItem(18, QStringLiteral("Extra"));
    for (const char* text : {"#Standard", "_Tom", "Extra"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DrawItem(combo, text).pixel(17, 12), qRgb(255, 255, 255));
    }
    EXPECT_EQ(DrawItem(combo, "Svart").pixel(17, 12), qRgb(0, 0, 0));
}

TEST(ColorCombo, OpenPopupLinesUpSwatchesAndNames) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new ColorCombo(&window);
    layout->addWidget(combo);
    layout->addStretch(1);
    window.resize(220, 60);
    FillColorCombo(*combo, "(Ingen)");
    SetColorComboHex(*combo, "123456");
    window.show();
    ASSERT_TRUE(fixtures::WaitFor([&] { return window.isVisible(); }));
    uitest::SaveGrab(&window, "ColorComboClosed");

    combo->showPopup();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(fixtures::WaitFor([&] { return popup->isVisible(); }));
    const int height = combo->view()->visualRect(combo->model()->index(0, 0)).height();
    EXPECT_GE(height, 16);
    for (int row = 1; row < combo->count(); ++row)
        EXPECT_EQ(combo->view()->visualRect(combo->model()->index(row, 0)).height(), height) << row;
    uitest::SaveGrab(popup, "ColorComboPopup");
    combo->hidePopup();
}

}  // namespace
