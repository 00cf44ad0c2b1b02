// The editor window at the keyboard: Enter in the property bar's and the position fields applies
// the field and leaves the editor open, typed sizes reach every kind of object and its saved line,
// the position fields follow the object just placed, added or band-selected, and Ctrl+Z, Ctrl+Y
// and Ctrl+Shift+Z undo and redo.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "layouteditor/model/LayoutWriter.h"
#include "layouteditor/model/ObjectFactory.h"
#include "padplugin/controls/RotateLabel.h"
#include "tests/layouteditor/EditorWindowFixture.h"
#include "tests/printing/dialogs/DialogDriving.h"
#include "tests/support/TestSupport.h"

using namespace layouteditor;
using fixtures::EditorShapeLine;
using fixtures::EditorTextLine;
using fixtures::EditorWindowFixture;

namespace {

template <class W = QWidget>
W* FieldNamed(EditorWindowFixture& f, const char* name) {
    W* widget = f.window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QWidget* FocusOn(EditorWindowFixture& f, QWidget* widget) {
    f.window.activateWindow();
    widget->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), widget) << widget->objectName().toStdString();
    return widget;
}

// Replaces the text of Control (a line edit, an editable list or a spin box) and presses Enter.
void TypeAndEnter(EditorWindowFixture& f, QWidget* control, const QString& text) {
    FocusOn(f, control);
    QLineEdit* line = qobject_cast<QLineEdit*>(control);
    if (!line) line = control->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(control, text);
    QTest::keyClick(control, Qt::Key_Return);
    QApplication::processEvents();
}

std::string LineKey(const LayoutObject* object, const char* key) { return core::GetKeyValue(key, object->Hint); }

// Object alone selected and current, its page of the property bar shown.
void SelectOnly(EditorWindowFixture& f, LayoutObject* object) {
    f.doc().Selection().ClearSelection();
    f.doc().CurrentObject = object;
    f.doc().Selection().SelectObject(object);
    f.window.ShowSelectionProperties();
}

void Click(EditorWindowFixture& f, QPoint at) {
    f.Press(at);
    f.Release(at);
}

}  // namespace

TEST(EditorKeys, EnterInAnyFieldAppliesItAndKeepsTheEditorOpen) {
    testsupport::TempDir dir;
    EditorWindowFixture f;
    int accepted = 0;
    QObject::connect(&f.window, &QDialog::accepted, [&accepted] { ++accepted; });
    LayoutObject* text = f.Add(EditorTextLine("5", "5"));
    LayoutObject* shape = f.Add(EditorShapeLine("5", "40", "20", "10"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const std::string file = dir.file("/blue.bmp");
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    LayoutObject* picture = f.Add("typfim\tlft40\ttop40\twid20\thei10\trat1\ttrp1\tfln" + file + "\tdat" + file + "\t");
    const struct {
        LayoutObject* object;
        const char* field;
        const char* typed;
        std::function<bool()> applied;
    } rows[] = {
        {text, "cbFontSize", "14", [&] { return LineKey(text, "fsp") == "14"; }},
        {text, "edExtraSpace", "3", [&] { return text->Label()->extraSpace == 3; }},
        {shape, "seShapeLine", "0,5", [&] { return LineKey(shape, "psz") == "0,5"; }},
        {picture, "edTransparentFeather", "7", [&] { return LineKey(picture, "tpf") == "7"; }},
        {shape, "eLeft", "7", [&] { return shape->Bounds().left() == 28; }},
        {shape, "eHeight", "4", [&] { return shape->Bounds().height() == 16; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        SelectOnly(f, row.object);
        if (std::string_view(row.field) == "edTransparentFeather") {
            auto* magic = FieldNamed<QToolButton>(f, "btTransparentMagic");
            ASSERT_TRUE(magic->isEnabled());
            magic->click();
        }
        TypeAndEnter(f, FieldNamed(f, row.field), QString::fromLatin1(row.typed));
        EXPECT_TRUE(row.applied());
        EXPECT_TRUE(f.window.isVisible());
        EXPECT_EQ(accepted, 0);
    }
}

// The data of a barcode and of a data picture is one line: Enter applies it, stores no line break
// (the byte 255 of the written line would make the barcode unreadable) and hands the keys back to
// the design surface; a text pasted in has its line breaks made blanks.
TEST(EditorKeys, EnterInAOneLineDataFieldStoresNoLineBreak) {
    EditorWindowFixture f;
    int accepted = 0;
    QObject::connect(&f.window, &QDialog::accepted, [&accepted] { ++accepted; });
    LayoutObject* barcode = f.Add("typbam\tlft5\ttop30\twid40\thei10\tbtpCode39\tdat");
    LayoutObject* photo = f.Add("typpho\tlft50\ttop5\twid20\thei20\tkndDB\tdat");
    const struct {
        LayoutObject* object;
        const char* field;
    } rows[] = {{barcode, "reBarData"}, {photo, "rePhotoData"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        SelectOnly(f, row.object);
        auto* field = FieldNamed<QTextEdit>(f, row.field);
        FocusOn(f, field);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("{ID[DB]}X"));
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(LineKey(row.object, "dat"), "{ID[DB]}X");
        const std::string written = WriteObjectLine(f.doc(), *row.object);
        EXPECT_EQ(written.find_first_of("\r\n\xFF"), std::string::npos) << written;
        EXPECT_EQ(QApplication::focusWidget(), f.window.KeyTrap());
        EXPECT_TRUE(f.window.isVisible());
        EXPECT_EQ(accepted, 0);

        FocusOn(f, field);
        field->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("12\r\n34\n"));
        field->paste();
        EXPECT_EQ(LineKey(row.object, "dat"), "12 34 ");
    }
}

TEST(EditorKeys, TypedWidthAndHeightReachEveryKindAndItsSavedLine) {
    testsupport::TempDir dir;
    EditorWindowFixture f;
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string file = dir.file("/wide.png");
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    const std::string fixed = "typfim\tlft0\ttop0\twid40\thei20\tfln" + file + "\tdat" + file + "\t";
    // Width typed 30 mm then height 10 mm: a picture that keeps its proportions follows with the
    // other side (200 x 100 pixels: 2 to 1).
    const struct {
        const char* name;
        std::string line;
        QSize afterWidth;
        QSize afterHeight;
    } rows[] = {
        {"shape", EditorShapeLine("1", "1", "20", "20"), {120, 80}, {120, 40}},
        {"fixed picture keeping proportions", fixed + "rat1\t", {120, 60}, {80, 40}},
        {"fixed picture free", fixed + "rat0\t", {120, 80}, {120, 40}},
        {"dynamic picture", "typpho\tlft1\ttop1\twid20\thei40\tknd34\t", {120, 160}, {30, 40}},
        {"barcode", "typbam\tlft1\ttop1\twid50\thei10\tbtpcode128\tdat123\t", {120, 40}, {120, 40}},
        {"text", EditorTextLine("1", "1", "20", "6"), {120, 24}, {120, 40}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LayoutObject* object = f.Add(row.line);
        ASSERT_NE(object, nullptr);
        f.doc().Selection().ClearSelection();
        f.doc().CurrentObject = object;
        f.doc().Selection().SelectObject(object);
        f.window.ShowSelectionProperties();
        TypeAndEnter(f, FieldNamed(f, "eWidth"), QStringLiteral("30"));
        EXPECT_EQ(object->Bounds().size(), row.afterWidth);
        TypeAndEnter(f, FieldNamed(f, "eHeight"), QStringLiteral("10"));
        EXPECT_EQ(object->Bounds().size(), row.afterHeight);
        EXPECT_EQ(FieldNamed<QLineEdit>(f, "eWidth")->text().toStdString(),
                  f.doc().PixelsToMmText(row.afterHeight.width()));
        EXPECT_EQ(FieldNamed<QLineEdit>(f, "eHeight")->text(), QStringLiteral("10,00"));
        const std::string saved = WriteObjectLine(f.doc(), *object);
        EXPECT_EQ(core::GetKeyValue("wid", saved), f.doc().PixelsToMmText(row.afterHeight.width())) << saved;
        EXPECT_EQ(core::GetKeyValue("hei", saved), "10,00") << saved;
    }
    // A value typed without Enter goes to its object when a click beside it changes the selection.
    LayoutObject* shape = f.Add(EditorShapeLine("60", "60", "10", "10"));
    f.doc().Selection().ClearSelection();
    f.doc().CurrentObject = shape;
    f.doc().Selection().SelectObject(shape);
    auto* width = FieldNamed<QLineEdit>(f, "eWidth");
    FocusOn(f, width);
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("12"));
    Click(f, {390, 320});
    EXPECT_EQ(shape->Bounds().width(), 48);
    EXPECT_EQ(f.doc().Selection().SelectionCount(), 0);
}

TEST(EditorKeys, PositionFieldsShowThePlacedTheAddedAndTheBandSelectedObject) {
    testsupport::TempDir dir;
    EditorWindowFixture f;
    auto shown = [&f] {
        std::vector<std::string> values;
        for (const char* name : {"eLeft", "eTop", "eWidth", "eHeight"})
            values.push_back(FieldNamed<QLineEdit>(f, name)->text().toStdString());
        return values;
    };
    // A shape dropped by a click comes at the shape control's size, 65 pixels square.
    f.window.ToolButtonClick(kShapeObject);
    f.Move({100, 100});
    Click(f, {100, 100});
    LayoutObject* shape = f.doc().CurrentObject;
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Bounds(), QRect(68, 68, 65, 65));
    EXPECT_EQ(shown(), (std::vector<std::string>{"17,00", "17,00", "16,25", "16,25"}));
    EXPECT_EQ(LineKey(shape, "wid"), "16,25");

    // A text dropped with its text dialog answered: its own size, not 0 x 0.
    f.window.ToolButton(kCombinedText)->click();
    LayoutObject* text = f.doc().CurrentObject;
    f.Move({250, 200});
    fixtures::WhenModal<QDialog>([](QDialog& d) { return d.objectName() != "LayoutEditorWindow"; },
                                 [](QDialog& dialog) { dialog.done(1); });
    Click(f, {250, 200});
    ASSERT_GT(text->Bounds().width(), 0);
    EXPECT_EQ(shown(),
              (std::vector<std::string>{
                  f.doc().PixelsToMmText(text->Bounds().left()), f.doc().PixelsToMmText(text->Bounds().top()),
                  f.doc().PixelsToMmText(text->Bounds().width()), f.doc().PixelsToMmText(text->Bounds().height())}));

    // A picture added from a file.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    const std::string file = dir.file("/green.png");
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    Hooks().openPicture = [file] { return file; };
    f.window.ToolButtonClick(kFixedPicture);
    Hooks().openPicture = nullptr;
    LayoutObject* picture = f.doc().CurrentObject;
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Tag(), kFixedPicture);
    EXPECT_EQ(shown()[2], "10,00");
    EXPECT_EQ(shown()[3], "5,00");

    // A band: the first object it took.
    f.Drag({60, 60}, {140, 140});
    ASSERT_EQ(f.SelectedIdentities(), std::vector<int>{shape->Identity()});
    EXPECT_EQ(shown(), (std::vector<std::string>{"17,00", "17,00", "16,25", "16,25"}));
}

TEST(EditorKeys, CtrlZUndoesCtrlYAndCtrlShiftZRedoTextFieldsKeepThem) {
    EditorWindowFixture f;
    LayoutObject* shape = f.Add(EditorShapeLine("10", "10", "20", "20"));
    f.doc().Selection().SelectObject(shape);
    QWidget* trap = FocusOn(f, f.window.KeyTrap());
    QTest::keyClick(trap, Qt::Key_Right);
    QTest::keyClick(trap, Qt::Key_Right);
    ASSERT_EQ(shape->Bounds().left(), 48);
    const struct {
        Qt::KeyboardModifiers mods;
        Qt::Key key;
        int left;
    } rows[] = {
        {Qt::ControlModifier, Qt::Key_Z, 44},
        {Qt::ControlModifier, Qt::Key_Z, 40},
        {Qt::ControlModifier, Qt::Key_Y, 44},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, 48},
    };
    for (const auto& row : rows) {
        QTest::keyClick(trap, row.key, row.mods);
        EXPECT_EQ(shape->Bounds().left(), row.left);
    }
    // In a text field Ctrl+Z is the field's own.
    QWidget* left = FocusOn(f, FieldNamed(f, "eLeft"));
    QTest::keyClick(left, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shape->Bounds().left(), 48);
}

TEST(EditorMouse, AClickTakesWhatIsDrawnOnTop) {
    EditorWindowFixture f;
    LayoutObject* text = f.Add(EditorTextLine("5", "5", "40", "10"));       // 20..180 x 20..60
    LayoutObject* ellipse = f.Add(EditorShapeLine("20", "8", "10", "10"));  // 80..120 x 32..72, above it
    // With the text selected, its mark lies under the ellipse: the ellipse still takes the click.
    Click(f, {30, 30});
    ASSERT_EQ(f.SelectedIdentities(), std::vector<int>{text->Identity()});
    Click(f, {100, 40});
    EXPECT_EQ(f.SelectedIdentities(), std::vector<int>{ellipse->Identity()});
    // Beside the ellipse the text's own area is the text's; a selected object's mark is grabbed
    // where the object is on top.
    Click(f, {150, 40});
    EXPECT_EQ(f.SelectedIdentities(), std::vector<int>{text->Identity()});
    f.window.LastTextClickTime = 0;  // not a double click
    f.Drag({150, 40}, {154, 40});
    EXPECT_EQ(text->Bounds().left(), 24);
    EXPECT_EQ(ellipse->Bounds().left(), 80);
}

TEST(EditorCommands, GroupingLaysOutARunAsOneUndoStepAndLeavesAColumnInPlace) {
    EditorWindowFixture f;
    auto group = [&f](const std::vector<LayoutObject*>& texts) {
        f.doc().Selection().ClearSelection();
        for (LayoutObject* text : texts) f.doc().Selection().SelectObject(text);
        f.window.GroupCommand(1);
    };
    // Three texts sharing their left edge, one under the other: none moves.
    std::vector<LayoutObject*> column;
    for (const char* top : {"5", "15", "25"}) column.push_back(f.Add(EditorTextLine("5", top, "30", "6")));
    std::vector<QPoint> places;
    for (LayoutObject* text : column) places.push_back(text->Bounds().topLeft());
    group(column);
    for (std::size_t i = 0; i < column.size(); ++i) {
        EXPECT_EQ(column[i]->Bounds().topLeft(), places[i]) << i;
        EXPECT_FALSE(LineKey(column[i], "grp").empty());
    }
    // Two texts in a row: laid out as one run on one baseline, one undo step that puts them back.
    LayoutObject* name = f.Add(EditorTextLine("5", "40", "30", "6"));
    LayoutObject* value = f.Add(EditorTextLine("50", "42", "30", "6"));
    const QRect nameBefore = name->Bounds(), valueBefore = value->Bounds();
    const std::size_t steps = f.window.Undo().Steps().size();
    group({name, value});
    EXPECT_EQ(f.window.Undo().Steps().size(), steps + 1);
    // The value follows the name's text as the print sets it; both boxes keep their sizes.
    const int nameText = QFontMetrics(name->Label()->font).horizontalAdvance(QString::fromLatin1("Text"));
    EXPECT_EQ(value->Bounds().left(), name->Bounds().left() + nameText);
    EXPECT_EQ(value->Bounds().top(), name->Bounds().top());
    EXPECT_EQ(name->Bounds().size(), nameBefore.size());
    EXPECT_EQ(value->Bounds().size(), valueBefore.size());
    EXPECT_EQ(LineKey(name, "wid"), "30");
    f.window.UndoCommand();
    EXPECT_EQ(name->Bounds(), nameBefore);
    EXPECT_EQ(value->Bounds(), valueBefore);
    EXPECT_TRUE(LineKey(value, "grp").empty());
}

TEST(EditorProperties, FontListNamesTheLayoutsFontAndLeavesItUnchanged) {
    EditorWindowFixture f;
    const std::string missing = "Nowhere Sans Zq";
    LayoutObject* text = f.Add("typftx\tlft5\ttop5\twid30\thei6\tfnm" + missing + "\tfsp10\tfst0\tdatText\t");
    LayoutObject* other = f.Add(EditorTextLine("5", "20"));
    auto* fonts = FieldNamed<QComboBox>(f, "cbFontName");
    for (int round = 0; round < 2; ++round) {  // shown twice: the list gains one item, not two
        f.doc().Selection().ClearSelection();
        f.doc().CurrentObject = text;
        f.doc().Selection().SelectObject(text);
        f.window.ShowSelectionProperties();
        EXPECT_EQ(fonts->currentText().toStdString(), missing + " (ersatt)");
        EXPECT_EQ(fonts->findData(QString::fromStdString(missing)), fonts->currentIndex());
    }
    // One substituted item however often the text is shown (the installed families are read once
    // when the list is made, so they are not counted here).
    int substituted = 0;
    for (int i = 0; i < fonts->count(); ++i) substituted += fonts->itemText(i).endsWith(QStringLiteral(" (ersatt)"));
    EXPECT_EQ(substituted, 1);
    EXPECT_EQ(core::GetKeyValue("fnm", WriteObjectLine(f.doc(), *text)), missing);
    // Choosing the marked item for another text gives it the layout's font name.
    f.doc().Selection().ClearSelection();
    f.doc().CurrentObject = other;
    f.doc().Selection().SelectObject(other);
    f.window.ShowSelectionProperties();
    fonts->setCurrentIndex(fonts->findData(QString::fromStdString(missing)));
    EXPECT_EQ(core::GetKeyValue("fnm", WriteObjectLine(f.doc(), *other)), missing);
}

TEST(EditorProperties, ThePictureFileDialogStartsInTheLayoutsFolderElseTheProgramFolder) {
    testsupport::TempDir dir;
    EditorWindowFixture f;
    auto startFolder = [&f] {
        QString folder;
        fixtures::WhenModal<QFileDialog>(
            [&folder](QFileDialog& dialog) { folder = dialog.directory().absolutePath(); });
        f.window.ToolButtonClick(kFixedPicture);  // cancelled: nothing is added
        EXPECT_TRUE(f.doc().Objects().empty());
        return folder.toStdString();
    };
    f.doc().FileName = dir.file("/kort.qxb");
    EXPECT_EQ(startFolder() + "/", dir.path());
    f.doc().FileName.clear();
    EXPECT_EQ(startFolder() + "/", core::ProgramFolder());
}

TEST(EditorProperties, TheBackgroundExportStartsInTheLayoutsFolder) {
    testsupport::TempDir dir;
    EditorWindowFixture f;
    f.doc().FileName = dir.file("/kort.qxb");
    f.doc().BackgroundName = "bild.png";
    f.doc().imBG.picture = QImage(8, 8, QImage::Format_RGB32);
    QString folder, name;
    fixtures::WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        name = dialog.selectedFiles().value(0);
        dialog.reject();
    });
    f.window.ExportBackgroundCommand();
    EXPECT_EQ(folder.toStdString() + "/", dir.path());
    EXPECT_TRUE(name.endsWith(QStringLiteral("/bild.png"))) << name.toStdString();
    EXPECT_TRUE(f.boxes.empty());
}
