// The property bar of a real editor window: each page loaded from a selection (object 0 sets,
// further objects grey), its controls' changes on the selected objects with their undo steps, and
// a picture of every page in the test artifacts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

#include "core/ParamStrings.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/ui/PropertyBar.h"
#include "layouteditor/ui/dialogs/PasteDialogs.h"
#include "padplugin/controls/ExShape.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/pictures/PictureControl.h"
#include "printing/dialogs/ColorCombo.h"
#include "tests/layouteditor/EditorWindowFixture.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"
#include "tests/support/TestSupport.h"

using namespace layouteditor;

namespace {

// The window with helpers to select objects and reach the bar's controls by name.
struct BarWindow : fixtures::EditorWindowFixture {
    // The first object given becomes the current one, so the list must not be empty. The bar is
    // loaded last, because it reads both the selection and the current object.
    void Select(std::initializer_list<LayoutObject*> objects) {
        SelectionManager& selection = doc().Selection();
        selection.ClearSelection();
        for (LayoutObject* object : objects) selection.SelectObject(object);
        doc().CurrentObject = *objects.begin();
        window.ShowSelectionProperties();
    }
    // Finds a control by object name and type at any depth below the window. A wrong name or type
    // records a failure but still returns null, since ASSERT cannot be used in a function that
    // returns a value.
    template <typename W = QWidget>
    W* Get(const char* name) {
        W* widget = window.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    int Page() { return window.PropertyBar()->currentIndex(); }
    // The undo index counts from 0, so one step has index 0 and gives 1. Without anything to undo
    // the index is not used.
    std::size_t Steps() {
        return window.Undo().CanUndo() ? static_cast<std::size_t>(window.Undo().UndoIndex() + 1) : 0;
    }
    // Pending layout and paint events are handled first, so that the picture shows the bar as it
    // was just loaded.
    void Snap(const char* name) {
        QApplication::processEvents();
        fixtures::SaveArtifact(window.PropertyBar()->grab().toImage(), name);
    }
    PropertyBar& bar() { return window.Properties(); }
};

// Reads one value from the object's own line, kept in Hint: "24" for the key fsp when the line
// holds fsp24.
std::string LineKey(const LayoutObject* object, const char* key) { return core::GetKeyValue(key, object->Hint); }

// A colour dialog answered by the test; restored on leaving.
struct AnsweredColour {
    // The provider holds a pointer to this object, so the object must stay where it is until its
    // destructor puts the former provider back. An empty answer stands for a cancelled dialog.
    explicit AnsweredColour(std::optional<QColor> answer)
        : previous(printing::SetColorDialogProvider([this, answer](const printing::ColorDialogRequest& request) {
              asked = request;
              ++count;
              return answer;
          })) {}
    ~AnsweredColour() { printing::SetColorDialogProvider(previous); }
    printing::ColorDialogProvider previous;
    // The latest request, kept so that a test can check which colours the dialog was offered.
    printing::ColorDialogRequest asked;
    int count = 0;
};

// QImage picks the format from the file name's ending, so a name ending in .bmp gives a bitmap
// file in spite of the function's name.
std::string WritePng(const testsupport::TempDir& dir, const char* name, QSize size, QColor colour) {
    const std::string file = dir.file(std::string("/") + name);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(file));
    return file;
}

}  // namespace

// ---- Text page ----

TEST(PropertyBarText, PageFollowsTheKindsAndAGreyedBoldGivesTheOppositeOfTheCurrentText) {
    BarWindow b;
    LayoutObject* plain = b.Add(fixtures::EditorTextLine("5", "5"));
    LayoutObject* bold = b.Add(fixtures::EditorTextLine("5", "20"));
    // Set directly on the label's font, past the bar, so it makes no undo step.
    bold->Label()->font.setBold(true);
    LayoutObject* shape = b.Add(fixtures::EditorShapeLine("40", "5", "20", "10"));

    // A text and a shape share no page, so the bar shows the empty one.
    b.Select({plain, shape});
    EXPECT_EQ(b.Page(), kPageNone);
    b.Select({plain, bold});
    ASSERT_EQ(b.Page(), kPageText);
    auto* toBold = b.Get<QToolButton>("toBold");
    // The current text is plain and the other bold: the button shows the current text's state,
    // unchecked, and is greyed because they differ.
    EXPECT_TRUE(IsGreyed(toBold));
    EXPECT_FALSE(toBold->isChecked());
    EXPECT_TRUE(b.Get("edExtraSpace")->isEnabled() == false);  // two objects
    b.Snap("property-bar-text.png");
    EXPECT_EQ(b.Steps(), 0u) << "loading made an undo step";

    // The click turns the current text's plain into bold and gives that to both, rather than
    // toggling each. Now they agree, so the grey goes, and the whole change is one step.
    toBold->click();
    EXPECT_TRUE(plain->Label()->font.bold());
    EXPECT_TRUE(bold->Label()->font.bold());
    EXPECT_FALSE(IsGreyed(toBold));
    EXPECT_TRUE(toBold->isChecked());
    EXPECT_EQ(b.Steps(), 1u);
    EXPECT_NE(b.window.Undo().UndoCaption().find("fetstil"), std::string::npos) << b.window.Undo().UndoCaption();

    // Undo gives each text its own former state, so one is plain and the other bold again.
    b.window.UndoCommand();
    EXPECT_FALSE(plain->Label()->font.bold());
    EXPECT_TRUE(bold->Label()->font.bold());
    EXPECT_TRUE(IsGreyed(toBold)) << "undo reloads the bar";
}

TEST(PropertyBarText, FontSizeOfAGroupedTextLaysOutItsGroup) {
    BarWindow b;
    // Puts typctx in place of the line's first six characters and adds grp1, so both texts made
    // here belong to the same group.
    auto grouped = [](const char* left) {
        return "typctx" + fixtures::EditorTextLine(left, "5", "20", "5", "grp1\t").substr(6);
    };
    LayoutObject* first = b.Add(grouped("5"));
    LayoutObject* second = b.Add(grouped("25"));
    ASSERT_TRUE(SelectionManager::IsGrouped(first));
    b.Select({first});
    auto* size = b.Get<QComboBox>("cbFontSize");
    EXPECT_EQ(size->currentText(), QStringLiteral("10"));
    const int height = first->Bounds().height();

    // Setting the text from code does not make the line edit report that editing is finished, so
    // the test emits that signal itself, as leaving the field would.
    size->setCurrentText(QStringLiteral("24"));
    emit size->lineEdit()->editingFinished();
    EXPECT_EQ(LineKey(first, "fsp"), "24");
    EXPECT_EQ(LineKey(second, "fsp"), "10") << "only the current text changes";
    EXPECT_GT(first->Bounds().height(), height) << "fitted to the larger font";
    // The font is read after the change, so the width is measured at the new size. The second text
    // must begin exactly where that width ends.
    const int firstText = QFontMetrics(first->Label()->font).horizontalAdvance(QStringLiteral("Text"));
    EXPECT_EQ(second->Bounds().left(), first->Bounds().left() + firstText) << "the group's run follows the wider text";
    // The lines hold millimetres and the boxes pixels; both must agree, for the text that was
    // moved and for the one that was resized.
    EXPECT_EQ(LineKey(second, "lft"), b.window.Document().PixelsToMmText(second->Bounds().left()));
    EXPECT_EQ(LineKey(first, "hei"), b.window.Document().PixelsToMmText(first->Bounds().height()));
    EXPECT_EQ(b.Get<QLineEdit>("eHeight")->text().toStdString(), LineKey(first, "hei"))
        << "the field shows the new box";
    // The new size, the refitted box and the moved neighbour are undone together.
    EXPECT_EQ(b.Steps(), 1u);

    // Text that is no number is refused: the message quotes it, the old size stays in the line and
    // no step is made.
    size->setCurrentText(QStringLiteral("x"));
    emit size->lineEdit()->editingFinished();
    EXPECT_EQ(LineKey(first, "fsp"), "24");
    ASSERT_EQ(b.boxes.size(), 1u);
    EXPECT_NE(b.boxes[0].find("'x'"), std::string::npos);
    EXPECT_EQ(b.Steps(), 1u);
}

TEST(PropertyBarText, SpacingColoursAndFontName) {
    BarWindow b;
    LayoutObject* text = b.Add(fixtures::EditorTextLine("5", "5"));
    b.Select({text});
    auto* spacing = b.Get<QLineEdit>("edExtraSpace");
    // The arrow button counts from 0 when the field holds no number, so "abc" becomes 1.
    spacing->setText(QStringLiteral("abc"));
    b.Get<QToolButton>("btExtraSpaceUp")->click();
    EXPECT_EQ(spacing->text(), QStringLiteral("1"));
    EXPECT_EQ(text->Label()->extraSpace, 1);

    // Taken after the spacing change, so that only the colour changes are counted below.
    const std::size_t steps = b.Steps();
    QWidget* colourButton = b.Get("btFontColor");
    {
        // The block ends the answered dialog's life, which restores the former provider before the
        // next colours are chosen.
        AnsweredColour cancel(std::nullopt);
        b.bar().ChooseFontColor(colourButton, 17);
        EXPECT_EQ(cancel.count, 1);
        EXPECT_EQ(cancel.asked.custom, QColor(Qt::black)) << "the current colour as the first custom colour";
    }
    EXPECT_EQ(text->Label()->fontColour, QColor(Qt::black));
    EXPECT_EQ(b.Steps(), steps) << "a cancelled colour makes no step";
    // The value has red in its lowest byte, so 0x0000FF is full red and not blue.
    b.bar().ChooseFontColor(colourButton, 9);  // "Red" $0000FF
    EXPECT_EQ(text->Label()->fontColour, QColor(255, 0, 0));
    b.bar().ChooseFontColor(colourButton, 16);
    // This item stores a negative number, outside the range of plain red, green and blue values,
    // so the raw field is checked instead of the label's colour.
    EXPECT_EQ(text->RawColour, std::optional<long long>(-2147483640));
    // One step for each of the two colours chosen; the cancelled dialog adds none.
    EXPECT_EQ(b.Steps(), steps + 2);

    auto* fonts = b.Get<QComboBox>("cbFontName");
    ASSERT_GT(fonts->count(), 1);
    // A combo box reports a change only when the index really changes, so an item other than the
    // current one is needed.
    const int other = fonts->currentIndex() == 0 ? 1 : 0;
    fonts->setCurrentIndex(other);
    EXPECT_EQ(text->Label()->font.family(), fonts->itemText(other));
    EXPECT_NE(b.window.Undo().UndoCaption().find("typsnitt"), std::string::npos) << b.window.Undo().UndoCaption();
}

TEST(PropertyBarText, OtherColourAsksOnceForAllTheSelectedTexts) {
    BarWindow b;
    LayoutObject* first = b.Add(fixtures::EditorTextLine("5", "5"));
    LayoutObject* second = b.Add(fixtures::EditorTextLine("5", "20"));
    b.Select({first, second});
    ASSERT_EQ(b.Page(), kPageText);
    const std::size_t steps = b.Steps();
    {
        // The single answer must reach both texts and be undone as one step; asking per text would
        // show as a count of 2.
        AnsweredColour green(QColor(0, 128, 0));
        b.bar().ChooseFontColor(b.Get("btFontColor"), 17);
        EXPECT_EQ(green.count, 1) << "one dialog for two texts";
    }
    EXPECT_EQ(first->Label()->fontColour, QColor(0, 128, 0));
    EXPECT_EQ(second->Label()->fontColour, QColor(0, 128, 0));
    EXPECT_EQ(b.Steps(), steps + 1);
}

// ---- Shape page ----

TEST(PropertyBarShape, LineWidthColoursAndTypes) {
    BarWindow b;
    LayoutObject* rect = b.Add(fixtures::EditorShapeLine("5", "5", "20", "10"));
    // A line is also a shape object: knd2 with a height of 1, so it shares the shape page with the
    // rectangle.
    LayoutObject* line = b.Add("typshp\tlft5\ttop30\twid20\thei1\tbcl-1\tpcl0\tknd2\t");
    b.Select({rect, line});
    ASSERT_EQ(b.Page(), kPageShape);
    // The first object's type is pressed, and the type that only the other object has is greyed.
    // The width field is off while two shapes are selected.
    EXPECT_TRUE(b.Get<QToolButton>("tShapeRect")->isChecked());
    EXPECT_TRUE(IsGreyed(b.Get<QToolButton>("tShapeHorz")));
    EXPECT_FALSE(b.Get("seShapeLine")->isEnabled());
    b.Snap("property-bar-shape.png");

    b.Select({rect});
    auto* width = b.Get<QLineEdit>("seShapeLine");
    // The decimal sign is a comma. At 4 pixels a millimetre, 0,1 is 0.4 pixels and would round to
    // 0, so the pen is raised to 1 while the line keeps the text as typed.
    width->setText(QStringLiteral("0,1"));
    emit width->editingFinished();
    EXPECT_EQ(rect->Shape()->pen.width, 1) << "a width above 0 is at least one pixel";
    EXPECT_EQ(LineKey(rect, "psz"), "0,1");
    width->setText(QStringLiteral("0,03"));
    emit width->editingFinished();
    // The arrows move by 0,05. Down from 0,03 would go below 0, so the value stays; up gives 0,08.
    b.Get<QToolButton>("udShapeLineDown")->click();
    EXPECT_EQ(width->text(), QStringLiteral("0,03"));
    b.Get<QToolButton>("udShapeLineUp")->click();
    EXPECT_EQ(width->text(), QStringLiteral("0,08"));
    const std::size_t steps = b.Steps();
    // A negative width is refused with a message: the line keeps 0,08 and no step is made.
    width->setText(QStringLiteral("-1"));
    emit width->editingFinished();
    EXPECT_EQ(LineKey(rect, "psz"), "0,08");
    EXPECT_EQ(b.boxes.size(), 1u);
    EXPECT_EQ(b.Steps(), steps);

    auto* pen = b.Get<printing::ColorCombo>("cbShapePenColor");
    pen->setCurrentIndex(0);  // "(Ingen)"
    EXPECT_TRUE(rect->Shape()->pen.clear);
    b.window.UndoCommand();
    EXPECT_FALSE(rect->Shape()->pen.clear) << "undo brings the pen back";
    auto* fill = b.Get<printing::ColorCombo>("cbShapeBrushColor");
    fill->setCurrentIndex(fill->findText(QStringLiteral("Gul")));
    EXPECT_EQ(rect->Shape()->brush.colour, QColor(255, 255, 0));
    {
        AnsweredColour cancel(std::nullopt);
        // The last item opens the colour dialog. Unlike the font colour, the current colour is
        // passed as the start and no custom colour is given. After a cancel the list must return
        // to the colour's own item.
        fill->setCurrentIndex(fill->count() - 1);  // "Välj..."
        EXPECT_EQ(cancel.asked.start, QColor(255, 255, 0)) << "the dialog starts on the object's colour";
        EXPECT_FALSE(cancel.asked.custom.isValid());
    }
    EXPECT_EQ(rect->Shape()->brush.colour, QColor(255, 255, 0));
    EXPECT_EQ(fill->currentText(), QStringLiteral("Gul"));

    b.Get<QToolButton>("tShapeEllips")->click();
    EXPECT_EQ(rect->Shape()->shape, padplugin::ShapeKind::Ellipse);
    // The line is held as a Square too, so an ellipse here would mean that the change had reached
    // an unselected shape.
    EXPECT_EQ(line->Shape()->shape, padplugin::ShapeKind::Square) << "only the selected shape";
}

// ---- Card page ----

TEST(PropertyBarCard, SizeItemSidesAndAngles) {
    BarWindow b;
    LayoutObject* card = b.Add("typcrd\tlft0\ttop0\twid85,6\thei54\t");
    // tpeb makes this card a back side, so the two cards differ in side and the back button is
    // greyed.
    LayoutObject* back = b.Add("typcrd\tlft0\ttop60\twid10\thei5\ttpeb\t");
    b.Select({card, back});
    ASSERT_EQ(b.Page(), kPageCard);
    EXPECT_TRUE(b.Get<QToolButton>("btCardFram")->isChecked());
    EXPECT_TRUE(IsGreyed(b.Get<QToolButton>("btCardBak")));
    EXPECT_FALSE(b.Get("cbCardType")->isEnabled());
    b.Snap("property-bar-card.png");

    b.Select({card});
    auto* size = b.Get<QComboBox>("cbCardType");
    // 85,6 by 54 mm matches the size item with index 3.
    EXPECT_EQ(size->currentIndex(), 3);
    b.Get<QToolButton>("btCardLeft")->click();
    EXPECT_EQ(LineKey(card, "ang"), "270");
    // Loads the bar again from the card, so the checks below test what was stored and not just
    // what the click left in the controls.
    b.window.ShowSelectionProperties();
    EXPECT_EQ(size->currentIndex(), 3) << "turning keeps the size item";
    EXPECT_TRUE(b.Get<QToolButton>("btCardLeft")->isChecked());
    b.Get<QToolButton>("btCardBak")->click();
    EXPECT_EQ(LineKey(card, "bak"), "1");

    size->setCurrentIndex(0);
    // At 4 pixels a millimetre this item is 100 by 82 mm. The former card is 85.6*4 = 342.4, cut
    // to 342, by 54*4 = 216.
    EXPECT_EQ(card->Bounds().size(), QSize(400, 328));
    b.window.UndoCommand();
    EXPECT_EQ(card->Bounds().size(), QSize(342, 216));
    EXPECT_EQ(size->currentIndex(), 3);
}

// ---- Barcode page ----

TEST(PropertyBarBarcode, TypeCheckDigitAndData) {
    BarWindow b;
    // Set before a selection loads the page, which is then expected to offer Plessey, at index 4.
    UnitValues().PlesseyPresent = true;
    LayoutObject* plessey = b.Add("typbam\tlft1\ttop1\twid30\thei10\tbtpPlessey\ttdt1\tchk2\tdat123\t");
    LayoutObject* other = b.Add("typbam\tlft1\ttop20\twid30\thei10\tbtpFoo\ttdt1\tchk0\tdat9\t");
    auto* type = b.Get<QComboBox>("cbBarType");
    auto* check = b.Get<QCheckBox>("ckBarCheck");
    auto* checkType = b.Get<QComboBox>("cbBarCheckType");

    b.Select({plessey});
    ASSERT_EQ(b.Page(), kPageBarcode);
    EXPECT_EQ(type->currentText(), QStringLiteral("Plessey"));
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(checkType->currentIndex(), 1) << "chk 2: the second check type";
    // The line holds 123 without braces; the editor adds them when it shows the data.
    EXPECT_EQ(b.Get<QTextEdit>("reBarData")->toPlainText(), QStringLiteral("{123}"));
    b.Snap("property-bar-barcode.png");

    b.Select({other});
    // The unknown type Foo is shown as Code39, for which the list of check types is off.
    EXPECT_EQ(type->currentText(), QStringLiteral("Code39"));
    EXPECT_FALSE(checkType->isEnabled());
    type->setCurrentIndex(4);
    EXPECT_EQ(LineKey(other, "btp"), "Plessey");
    // The check type can be chosen once the type is Plessey and the check digit is on. The line
    // stores the list's index plus 1, so index 0 is 1, index 1 is 2, and 0 means no check digit.
    check->click();
    EXPECT_EQ(LineKey(other, "chk"), "1");
    EXPECT_TRUE(checkType->isEnabled());
    checkType->setCurrentIndex(1);
    EXPECT_EQ(LineKey(other, "chk"), "2");
    auto* data = b.Get<QTextEdit>("reBarData");
    // The text editor reports the change at once, so no signal has to be emitted by hand here.
    data->setPlainText(QStringLiteral("A{NAMN[DB]}B"));
    EXPECT_EQ(LineKey(other, "dat"), "A{NAMN[DB]}B");
    QTextCursor caret = data->textCursor();
    // Position 3 is just after "A{N", inside the field. There a field can be changed or removed,
    // but no other inserted.
    caret.setPosition(3);
    data->setTextCursor(caret);
    QMenu* menu = b.bar().InsertFieldMenu(data);
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("miInsertField"))->isEnabled());
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("miChangeField"))->isEnabled());
    // Removing takes the whole field with its braces, not only the part near the caret. The next
    // menu is made for the new caret place, outside a field, and offers inserting again.
    menu->findChild<QAction*>(QStringLiteral("miRemoveField"))->trigger();
    EXPECT_EQ(LineKey(other, "dat"), "AB");
    EXPECT_TRUE(b.bar().InsertFieldMenu(data)->findChild<QAction*>(QStringLiteral("miInsertField"))->isEnabled());

    // A number out of range and a text that is no number both fall back to the first check type,
    // just as 1 selects it. The line is changed behind the bar's back, so the object is selected
    // again to load it.
    for (const auto& [chk, item] : std::initializer_list<std::pair<const char*, int>>{{"7", 0}, {"x", 0}, {"1", 0}}) {
        other->Hint = core::PutSepParam("chk", chk, other->Hint, "\t");
        b.Select({other});
        EXPECT_EQ(checkType->currentIndex(), item) << chk;
    }

    // The loop left the other barcode with chk1, so one has a check digit and one has none: the
    // box is half checked, and both lists are off for two objects.
    plessey->Hint = core::PutSepParam("chk", "0", plessey->Hint, "\t");
    b.Select({other, plessey});
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(checkType->isEnabled());
    EXPECT_FALSE(type->isEnabled());
}

// ---- Data-field page ----

TEST(PropertyBarDataField, TwoFieldsDisableTheFieldListAndChangesMakeNoUndoStep) {
    BarWindow b;
    // An entry is a plain name or a name with "=" and more after it; the object's line refers to
    // the part before the sign.
    b.doc().DataFields = {"NAMN=FNAMN", "ORT"};
    LayoutObject* one = b.Add("typdfl\tlft0\ttop0\twid30\thei9\tfnmArial\tfsp10\tlon1\tlfxNamn\tdatNAMN[DB]\t");
    LayoutObject* two = b.Add("typdfl\tlft0\ttop20\twid30\thei9\tfnmArial\tfsp10\tdatORT[DB]\t");
    b.Select({one});
    ASSERT_EQ(b.Page(), kPageDataField);
    // lon1 turns the label on, and lfxNamn gives its fixed text.
    EXPECT_TRUE(b.Get<QCheckBox>("ckIFLabel")->isChecked());
    EXPECT_EQ(b.Get<QLineEdit>("edIFFixedText")->text(), QStringLiteral("Namn"));
    b.Snap("property-bar-datafield.png");

    b.Select({one, two});
    EXPECT_FALSE(b.Get("cbIFDatafield")->isEnabled());
    EXPECT_FALSE(b.Get("edIFFixedText")->isEnabled());
    // The mark is cleared first, so that finding it set below proves that these changes set it.
    b.window.SetLayoutChanged(false);
    b.Get<QToolButton>("toIFBold")->click();
    EXPECT_TRUE(one->DataField()->font.bold());
    EXPECT_TRUE(two->DataField()->font.bold());
    b.bar().ChooseFontColor(b.Get("btIFFillColor"), 11);  // "Yellow"
    // Red is in the lowest byte: red and green are full and blue is 0, which gives yellow.
    EXPECT_EQ(two->DataField()->colourValue, 0x00FFFF);
    EXPECT_TRUE(b.window.LayoutChanged);
    // On this page the layout's changed mark is the only trace of a change besides the objects,
    // since no step is recorded.
    EXPECT_EQ(b.Steps(), 0u);
}

// ---- Picture page ----

TEST(PropertyBarPicture, TransparencyListFollowsTheLine) {
    BarWindow b;
    testsupport::TempDir dir;
    LayoutObject* png =
        b.Add("typfim\tlft0\ttop0\twid40\thei20\tdat" + WritePng(dir, "a.png", {200, 100}, Qt::red) + "\t");
    b.Select({png});
    ASSERT_EQ(b.Page(), kPagePicture);
    EXPECT_FALSE(b.Get("cbTransparentColor")->isEnabled()) << "a .png picture";
    EXPECT_NE(b.Get<QLineEdit>("eFileName")->text().indexOf(QStringLiteral("a.png")), -1);

    // trp7 selects the list's item, tpf3 fills the feather field and tpt20 sets the tolerance.
    LayoutObject* photo = b.Add("typpho\tlft50\ttop0\twid20\thei30\tknd34\ttrp7\ttpf3\ttpt20\t");
    b.Select({photo});
    auto* list = b.Get<printing::ColorCombo>("cbTransparentColor");
    EXPECT_TRUE(list->isEnabled());
    // A short number is shown as "#7:" and goes with the pressed magic button; with a six-digit
    // colour or with none the button is off.
    EXPECT_TRUE(list->currentText().startsWith(QStringLiteral("#7:")));
    EXPECT_TRUE(b.Get("btTransparentMagic")->isEnabled());
    EXPECT_TRUE(b.Get<QToolButton>("btTransparentMagic")->isChecked());
    EXPECT_EQ(b.Get<QSpinBox>("edTransparentFeather")->value(), 3);
    EXPECT_EQ(b.Get<QLabel>("laTolerance")->text(), QStringLiteral("Tolerans: 20"));
    b.Snap("property-bar-picture.png");

    b.bar().ShowToleranceSlider();
    EXPECT_TRUE(b.bar().FloatingPanel()->isVisible());
    EXPECT_EQ(b.bar().FloatingSlider()->value(), 20);
    const QWidget* tolerance = b.Get("btTolerance");
    // QRect's right edge is left + width - 1, so it lies one pixel before the point just past the
    // button.
    EXPECT_EQ(b.bar().FloatingPanel()->geometry().right(),
              tolerance->mapToGlobal(QPoint(tolerance->width(), 0)).x() - 1);
    // Moving the slider writes the tolerance to the line at once.
    b.bar().FloatingSlider()->setValue(40);
    EXPECT_EQ(LineKey(photo, "tpt"), "40");
    b.bar().FloatingPanel()->hide();

    // Choosing no colour clears only trp. Feather and tolerance keep their values for the next
    // colour chosen.
    list->setCurrentIndex(0);  // "(Ingen)"
    EXPECT_EQ(LineKey(photo, "trp"), "");
    EXPECT_EQ(LineKey(photo, "tpf"), "3");
    EXPECT_EQ(LineKey(photo, "tpt"), "40");
    EXPECT_FALSE(b.Get("btTransparentMagic")->isEnabled());

    photo->Hint = core::PutSepParam("trp", "FF0000", photo->Hint, "\t");
    b.Select({photo});
    // The literal is split before "d" because that letter is also a hex digit and would be read as
    // part of the escape \xB6.
    EXPECT_EQ(list->currentText(), QString::fromUtf8("R\xC3\xB6"
                                                     "d"))
        << "six hex digits, red first";
    EXPECT_FALSE(b.Get("btTransparentMagic")->isEnabled());
    // Here red comes first, so blue is written 0000FF; in the font colours the same digits mean
    // red.
    list->setCurrentIndex(list->findText(QString::fromUtf8("Bl\xC3\xA5")));
    EXPECT_EQ(LineKey(photo, "trp"), "0000FF");
}

TEST(PropertyBarPicture, EffectsAndTheDynamicType) {
    BarWindow b;
    LayoutObject* photo = b.Add("typpho\tlft50\ttop0\twid20\thei30\tknd34\trat1\t");
    b.Select({photo});
    // Item 38 writes Grayscale to the line, and item 45 further down takes the effect away again.
    b.bar().ChooseImageEffect(38);
    EXPECT_EQ(core::GetTabbedParam("ImFx", photo->Hint), "Grayscale");
    EXPECT_TRUE(photo->Picture()->cache.has_value()) << "the picture is drawn again with its effect";
    const std::string line = photo->Hint;
    const std::size_t steps = b.Steps();
    // Must be arranged before the call that opens the dialog, because that call does not return
    // until the dialog is closed.
    fixtures::WhenModal<QDialog>([](QDialog& d) { return d.objectName() == QStringLiteral("LineRasterDialog"); },
                                 [](QDialog& d) { d.reject(); });
    b.bar().ChooseImageEffect(46);
    EXPECT_EQ(photo->Hint, line) << "a cancelled Linjer changes nothing";
    EXPECT_EQ(b.Steps(), steps);
    b.bar().ChooseImageEffect(45);
    EXPECT_EQ(core::GetTabbedParam("ImFx", photo->Hint), "");

    // The type changes the key knd and the sample picture, and with rat1 the box follows the
    // sample's proportions.
    b.bar().ChooseDynamicType(1);
    EXPECT_EQ(LineKey(photo, "knd"), "41");
    const QSize sample = photo->Picture()->image.picture.image.size();
    // Stops here on an empty sample, whose height of 0 would be divided by below.
    ASSERT_FALSE(sample.isEmpty());
    // The box has whole pixels, so its proportions can only come close to the sample's.
    EXPECT_NEAR(double(photo->Bounds().width()) / photo->Bounds().height(), double(sample.width()) / sample.height(),
                0.05)
        << "fitted to the signature's proportions";
    EXPECT_NE(b.Get<QToolButton>("btDbImageType")->text().indexOf(QStringLiteral("Signatur")), -1);
    b.window.UndoCommand();
    EXPECT_EQ(LineKey(photo, "knd"), "34");
    // The two samples differ in size, so comparing the sizes shows which one is in place.
    EXPECT_NE(photo->Picture()->image.picture.image.size(), sample) << "undo brings the photo sample back";

    // For this type the data text can be edited, and keeping the proportions cannot be chosen.
    b.bar().ChooseDynamicType(3);
    EXPECT_TRUE(b.Get("rePhotoData")->isEnabled());
    EXPECT_FALSE(b.Get("btRatio")->isEnabled());
    b.bar().ChooseAdjustment(26);
    EXPECT_EQ(LineKey(photo, "pos"), "Center");
}

TEST(PropertyBarPicture, ChosenFileReplacesThePictureInOneStep) {
    BarWindow b;
    testsupport::TempDir dir;
    const std::string wide = WritePng(dir, "wide.bmp", {200, 100}, Qt::red);
    const std::string square = WritePng(dir, "square.png", {100, 100}, Qt::blue);
    // The line names its file under dat, but the object holds the name under fln from then on,
    // which is where the checks read it.
    LayoutObject* picture = b.Add("typfim\tlft0\ttop0\twid40\thei20\trat1\tdat" + wide + "\t");
    b.Select({picture});
    QString offered;
    // Answers with the square picture instead of showing a file dialog. It refers to local
    // variables, so the former chooser is put back right after the click.
    const PictureFileChooser previous =
        SetPictureFileChooser([&](QWidget*, const QString& fileName, const QString&) -> std::optional<QString> {
            offered = fileName;
            return QString::fromStdString(square);
        });
    b.Get<QToolButton>("btnOpenFile")->click();
    SetPictureFileChooser(previous);
    // The chooser is offered the file that the picture has now.
    EXPECT_EQ(offered, QString::fromStdString(wide));
    EXPECT_EQ(LineKey(picture, "fln"), square);
    EXPECT_EQ(picture->Picture()->image.picture.image.size(), QSize(100, 100));
    EXPECT_EQ(picture->Bounds().width(), picture->Bounds().height()) << "fitted to the new proportions";
    // File name, picture and refitted box are one step, so a single undo must bring back all
    // three.
    EXPECT_EQ(b.Steps(), 1u);
    EXPECT_FALSE(b.Get("cbTransparentColor")->isEnabled()) << "a .png picture";

    b.window.UndoCommand();
    EXPECT_EQ(LineKey(picture, "fln"), wide);
    EXPECT_EQ(picture->Picture()->image.picture.image.size(), QSize(200, 100));
    // 40 by 20 mm at 4 pixels a millimetre, the box from before it was fitted to the square.
    EXPECT_EQ(picture->Bounds().size(), QSize(160, 80));
}
