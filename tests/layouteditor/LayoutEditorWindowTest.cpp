// The editor window's design surface driven with the mouse: band selection and its order, panning,
// the panel's double-click, the ruler markers and the zoom, the command states, the tool buttons'
// icons, placing objects with the tools, and dragging and resizing through the selection marks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "core/ParamStrings.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/background/PageBackground.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/EditorIcons.h"
#include "layouteditor/ui/RulerWidget.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/pictures/PictureControl.h"
#include "tests/layouteditor/EditorWindowFixture.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"
#include "tests/support/TestSupport.h"

using namespace layouteditor;
using fixtures::EditorShapeLine;
using fixtures::EditorTextLine;
using fixtures::EditorWindowFixture;

namespace {

// Reads one value from the layout line an object keeps in Hint. Tests use it beside Bounds, since
// an edit has to change both the pixels and the line that will be saved.
std::string Key(const LayoutObject* object, const char* key) { return core::GetKeyValue(key, object->Hint); }

}  // namespace

TEST(DesignSurface, BandSelectsTheSameInEveryDirectionCtrlLeavesCutObjectsShiftAdds) {
    EditorWindowFixture f;
    // Three shapes: a (inside the band), b (cut by its right edge), c (outside).
    LayoutObject* a = f.Add(EditorShapeLine("5", "5", "10", "10"));    // 20,20 40x40
    // The lines give left, top, width and height in mm, and at 100 % one mm is 4 pixels: 30 mm
    // becomes 120.
    LayoutObject* b = f.Add(EditorShapeLine("30", "5", "10", "10"));   // 120,20
    LayoutObject* c = f.Add(EditorShapeLine("60", "40", "10", "10"));  // 240,160
    // Covers 10 to 129 across and 10 to 69 down. Shape a, from 20 to 59, lies inside it. Shape b
    // starts at 120 and is cut, and c starts at 240, well outside.
    const QRect band(10, 10, 120, 60);
    const QPoint corners[][2] = {{band.topLeft(), band.bottomRight()},
                                 {band.bottomRight(), band.topLeft()},
                                 {band.topRight(), band.bottomLeft()},
                                 {band.bottomLeft(), band.topRight()}};
    for (const auto& drag : corners) {
        SCOPED_TRACE(testing::Message() << drag[0].x() << "," << drag[0].y());
        // A plain drag replaces the selection and takes what the band touches. The Ctrl drag after
        // it takes what lies wholly inside, so b drops out. The next corner pair then starts with
        // a alone selected and has to find b again.
        f.Drag(drag[0], drag[1]);
        EXPECT_EQ(f.SelectedIdentities(), (std::vector<int>{a->Identity(), b->Identity()}));
        f.Drag(drag[0], drag[1], Qt::LeftButton, Qt::ControlModifier);
        EXPECT_EQ(f.SelectedIdentities(), (std::vector<int>{a->Identity()}));
    }
    EXPECT_FALSE(f.panel().BandVisible());
    // Shift keeps the selection and adds to it.
    f.Drag({230, 150}, {300, 220}, Qt::LeftButton, Qt::ShiftModifier);
    // a is left from the last Ctrl drag. The new band runs from 230,150 to 300,220 and holds c, at
    // 240,160 with 40 x 40 pixels, and c comes after a in the order.
    EXPECT_EQ(f.SelectedIdentities(), (std::vector<int>{a->Identity(), c->Identity()}));
}

// The objects are added in another order than the one expected, so the result cannot come from the
// order of creation. Three share the top of 10 mm and are sorted by their left edge; the one at 30
// mm comes last although it lies furthest to the left on the card.
TEST(DesignSurface, BandMarksTopMostThenLeftMostAlsoLeftOfTheCard) {
    EditorWindowFixture f;
    LayoutObject* right = f.Add(EditorShapeLine("40", "10", "5", "5"));
    LayoutObject* lower = f.Add(EditorShapeLine("2", "30", "5", "5"));
    LayoutObject* left = f.Add(EditorShapeLine("10", "10", "5", "5"));
    LayoutObject* offCard = f.Add(EditorShapeLine("-3", "10", "5", "5"));  // partly left of the card
    // The band begins at 1,1. The object at -3 mm covers -12 to 7 pixels, so its part on the card
    // is enough to catch it.
    f.Drag({1, 1}, {300, 200});
    EXPECT_EQ(f.SelectedIdentities(),
              (std::vector<int>{offCard->Identity(), left->Identity(), right->Identity(), lower->Identity()}));
    // The first mark in this order carries the FirstOne flag.
    EXPECT_TRUE(f.doc().Selection().Marks().front().FirstOne);
}

TEST(DesignSurface, DoubleClickRunsThePropertiesOnceAndTheNextPressIsIgnored) {
    EditorWindowFixture f;
    int runs = 0;
    // Counts the runs and returns false in place of showing the properties dialog.
    EditorCommands().layoutProperties = [&runs](LayoutEditorWindow&) {
        ++runs;
        return false;
    };
    LayoutObject* shape = f.Add(EditorShapeLine("5", "5", "10", "10"));
    // The shape ends at 60 pixels, so this point is bare panel and the double-click belongs to the
    // layout and not to an object.
    f.DoubleClick({200, 200});
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(f.window.DoubleClickGuard);
    EXPECT_FALSE(f.panel().BandVisible());
    // Until the mouse moves, a press on the panel does nothing.
    f.doc().Selection().SelectObject(shape);
    // A press on bare panel would otherwise clear the selection and start a band. The count of 1
    // shows that the shape selected just before is still selected.
    f.Press({200, 200});
    EXPECT_EQ(f.doc().Selection().SelectionCount(), 1);
    // One pixel of movement is enough to take the guard away.
    f.Move({201, 200});
    EXPECT_FALSE(f.window.DoubleClickGuard);
    f.Release({201, 200});
    // The background pop-up's first entry is the same command.
    f.window.BackgroundMenu()->actions().front()->trigger();
    EXPECT_EQ(runs, 2);
}

TEST(DesignSurface, RightDragPansTheScrollBox) {
    EditorWindowFixture f;
    f.window.SetZoomPercent(400);  // 1600 x 1312: larger than the view
    // The scroll bars get their new ranges when the pending layout events have run, so this has to
    // come before they are read or set.
    QApplication::processEvents();
    QScrollBar* h = f.window.ScrollBox()->horizontalScrollBar();
    QScrollBar* v = f.window.ScrollBox()->verticalScrollBar();
    // Room for the values expected below, 80 and 70. With a shorter range Qt would clamp them and
    // the test would measure the clamp.
    ASSERT_GT(h->maximum(), 100);
    ASSERT_GT(v->maximum(), 100);
    h->setValue(50);
    v->setValue(50);
    // The panel is grabbed at (300, 300) and dragged 30 to the left and 20 up.
    f.Press({300, 300}, Qt::RightButton);
    EXPECT_TRUE(f.window.Panning);
    // The view moves against the mouse so that the card follows it: 30 to the left adds 30 to 50
    // and gives 80, and 20 up gives 70.
    f.Move({270, 280});
    EXPECT_EQ(h->value(), 80);
    EXPECT_EQ(v->value(), 70);
    f.Release({270, 280}, Qt::RightButton);
    EXPECT_FALSE(f.window.Panning);
    // A right drag must not select anything or leave a band's result behind.
    EXPECT_EQ(f.doc().Selection().SelectionCount(), 0);
}

TEST(DesignSurface, RulerMarkersFollowTheObjectAndTheScrollPosition) {
    EditorWindowFixture f;
    f.window.SetZoomPercent(400);
    QApplication::processEvents();
    LayoutObject* shape = f.Add(EditorShapeLine("10", "20", "25", "15"));  // 160, 320, 400 x 240 at 400 %
    f.window.ScrollBox()->horizontalScrollBar()->setValue(30);
    f.window.ScrollBox()->verticalScrollBar()->setValue(40);
    // Called after scrolling, because the marker positions are worked out from the scroll values
    // as well as from the object.
    f.window.ShowPosition(shape);
    // At 400 % one mm is 16 pixels. Each marker stands at an edge or the middle of the object,
    // less the scroll value and 2 more pixels. For the top edge that is 320 - 40 - 2 = 278.
    // Across, the ruler begins at 24, so the left edge gives 160 - 30 + 22 = 152.
    const struct {
        const char* name;
        int at;
        bool vertical;
    } rows[] = {
        {"ImPosTopLeft", 320 - 40 - 2, true},        {"ImPosMidLeft", 320 + 120 - 40 - 2, true},
        {"ImPosHeightLeft", 560 - 40 - 2, true},     {"ImPosLeftTop", 160 - 30 + 22, false},
        {"ImPosMidTop", 160 + 200 - 30 + 22, false}, {"ImPosWidthTop", 560 - 30 + 22, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QLabel* marker = f.window.Marker(row.name);
        ASSERT_NE(marker, nullptr);
        // isHidden tells whether the marker itself was hidden, without depending on whether its
        // parents are on screen.
        EXPECT_FALSE(marker->isHidden());
        EXPECT_EQ(row.vertical ? marker->y() : marker->x(), row.at);
    }
    // The boxes show the text of the object's line, "10", and not a number worked back from the
    // pixels, which would read "10,00".
    EXPECT_EQ(f.window.findChild<QLineEdit*>("eLeft")->text(), "10");
    EXPECT_EQ(f.window.findChild<QLineEdit*>("eHeight")->text(), "15");
    // The rulers are shifted with the scroll position.
    EXPECT_EQ(f.window.TopRuler()->x(), 24 - 30);
    EXPECT_EQ(f.window.LeftRuler()->y(), -40);
    f.window.HideRulerMarkers();
    for (const auto& row : rows) EXPECT_TRUE(f.window.Marker(row.name)->isHidden()) << row.name;
}

TEST(DesignSurface, ZoomMenuRescalesObjectsPanelAndRulers) {
    EditorWindowFixture f;
    LayoutObject* shape = f.Add(EditorShapeLine("10", "5", "20", "10"));
    f.doc().Selection().SelectObject(shape);
    QMenu* zoom = f.window.ZoomMenu();
    ASSERT_EQ(zoom->actions().size(), 4);
    // The 50 % entry stays in the menu but is not shown, so the entries after it keep their
    // indexes.
    EXPECT_FALSE(zoom->actions()[0]->isVisible());  // 50 %
    EXPECT_TRUE(zoom->actions()[1]->isChecked());   // 100 %
    zoom->actions()[2]->trigger();                  // 200 %
    // 8 pixels per mm at 200 %, so 10, 5, 20 and 10 mm give 80, 40, 160 and 80. The selection mark
    // has its own copy of the box and has to be rescaled too.
    EXPECT_EQ(shape->Bounds(), QRect(80, 40, 160, 80));
    EXPECT_EQ(f.doc().Selection().Marks().front().bounds, shape->Bounds());
    EXPECT_EQ(f.panel().size(), QSize(800, 656));
    EXPECT_DOUBLE_EQ(f.window.TopRuler()->Props().zr, 2.0);
    EXPECT_DOUBLE_EQ(f.window.LeftRuler()->Props().zr, 2.0);
    EXPECT_TRUE(zoom->actions()[2]->isChecked());
    EXPECT_FALSE(zoom->actions()[1]->isChecked());
    // A band shown across a zoom change still selects by the new pixels.
    f.Press({70, 30});
    // Changed while the button is held down. The shape is back at 40,20 with 80 x 40 pixels, and
    // the band that ends at 200,200 meets it there. With the old box kept, the drag would be
    // tested against the wrong place.
    f.window.SetZoomPercent(100);
    f.Move({200, 200});
    f.Release({200, 200});
    EXPECT_EQ(f.SelectedIdentities(), (std::vector<int>{shape->Identity()}));
}

TEST(DesignSurface, PanelShowsObjectsAtTheirBoxesAtEachZoom) {
    EditorWindowFixture f;
    // psz0,5 gives the shape a line that can be found in the picture.
    f.Add(EditorShapeLine("10", "5", "20", "10") + "psz0,5\t");
    f.Add("typshp\tlft40\ttop30\twid10\thei10\tbcl255\tpcl255\t");  // red square
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        f.window.SetZoomPercent(zoom);
        // Compose draws the panel into an image of the panel's own size, so the checks do not
        // depend on what is scrolled into view.
        const QImage image = f.panel().Compose();
        const int s = zoom / 100;
        EXPECT_EQ(image.size(), QSize(400 * s, 328 * s));
        // The ink fills the box of the object exactly, 10, 5, 20 and 10 mm times 4 pixels and
        // times the zoom factor. A line drawn half outside the box would make this one pixel or
        // more larger.
        EXPECT_EQ(fixtures::InkBox(image, fixtures::Near(Qt::black, 60)), QRect(40 * s, 20 * s, 80 * s, 40 * s));
        EXPECT_EQ(fixtures::InkBox(image, fixtures::Near(Qt::red, 60)), QRect(160 * s, 120 * s, 40 * s, 40 * s));
        fixtures::SaveArtifact(image, "DesignSurface-" + std::to_string(zoom) + ".png");
    }
}

// Kinds of shape, a turned text and a half transparent one are drawn together and compared with
// stored pictures, one for each zoom. A wanted change in drawing needs new golden pictures.
TEST(DesignSurface, FixtureCardMatchesItsGoldenPictureAt100And200) {
    EditorWindowFixture f;
    f.doc().PanelHint = "wid85,60\thei54,00\t";
    f.Add(EditorShapeLine("5", "5", "30", "15") + "psz0,5\t");
    f.Add("typshp\tlft40\ttop5\twid20\thei20\tbcl255\tpcl0\tknd4\t");
    f.Add("typshp\tlft5\ttop30\twid70\thei1\tbcl0\tpcl0\tknd1\t");
    f.Add(EditorTextLine("8", "8", "25", "6"));
    f.Add(EditorTextLine("65", "30", "6", "20", "ang90\t"));
    LayoutObject* selected = f.Add(EditorTextLine("8", "40", "40", "6", "opa50\t"));
    f.doc().Selection().SelectObject(selected);
    f.window.ShowPosition(selected);
    fixtures::SaveArtifact(f.window.grab().toImage(), "LayoutEditor-selection.png");
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        f.window.SetZoomPercent(zoom);
        const QImage image = f.panel().Compose();
        const std::string name = "design-surface-" + std::to_string(zoom);
        // Saved before the comparison, so a failing run leaves the picture that was drawn, to look
        // at or to take as the new golden one.
        fixtures::SaveArtifact(image, name + ".png");
        const QImage golden(QString::fromStdString(std::string(ORVANTA_TEST_SOURCE_DIR) + "/golden/" + name + ".png"));
        ASSERT_FALSE(golden.isNull()) << name;
        // Has to hold before the loops, which read both images at the same coordinates.
        ASSERT_EQ(image.size(), golden.size());
        // Text edges may differ by a few pixels between font renderers.
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = golden.pixel(x, y);
                // A pixel counts as different when one of its channels is off by more than 8 of
                // 255, so slight shading at edges passes.
                if (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 ||
                    std::abs(qBlue(a) - qBlue(b)) > 8)
                    ++differing;
            }
        // 40 pixels at 100 % and 80 at 200 %: the length of the text edges doubles with the zoom,
        // not their area.
        EXPECT_LE(differing, 40 * zoom / 100);
    }
}

TEST(DesignSurface, CommandStatesFollowTheSelection) {
    EditorWindowFixture f;
    LayoutObject* t1 = f.Add(EditorTextLine("5", "5"));
    // grp1 makes this text a member of a group. The rows below use it alone and together with the
    // ungrouped text.
    LayoutObject* t2 = f.Add(EditorTextLine("5", "20", "20", "5", "grp1\t"));
    LayoutObject* shape = f.Add(EditorShapeLine("40", "40", "10", "10"));
    // The copy column stands for copy and delete, and position for the position box and the
    // no-print check. Grouping is on for two texts of which one is ungrouped, and off when a shape
    // takes part. Ungrouping is on for the grouped text alone. Aligning needs the two objects.
    const struct {
        const char* name;
        std::vector<LayoutObject*> selected;
        bool copy, group, ungroup, align, rotate, position;
    } rows[] = {
        {"none", {}, false, false, false, false, false, false},
        {"one text", {t1}, true, false, false, false, true, true},
        {"two texts, one grouped", {t1, t2}, true, true, false, true, true, true},
        {"a grouped text", {t2}, true, false, true, false, true, true},
        {"a text and a shape", {t1, shape}, true, false, false, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from nothing, since SelectObject adds to what is selected.
        f.doc().Selection().ClearSelection();
        for (LayoutObject* object : row.selected) f.doc().Selection().SelectObject(object);
        EXPECT_EQ(f.window.property("copyEnabled").toBool(), row.copy);
        EXPECT_EQ(f.window.property("deleteEnabled").toBool(), row.copy);
        EXPECT_EQ(f.window.property("groupEnabled").toBool(), row.group);
        EXPECT_EQ(f.window.property("ungroupEnabled").toBool(), row.ungroup);
        EXPECT_EQ(f.window.findChild<QToolButton*>("btAlign")->isEnabled(), row.align);
        EXPECT_EQ(f.window.findChild<QToolButton*>("btRotateLeft")->isEnabled(), row.rotate);
        EXPECT_EQ(f.window.findChild<QLineEdit*>("eLeft")->isEnabled(), row.position);
        EXPECT_EQ(f.window.findChild<QCheckBox*>("ckNotPrint")->isEnabled(), row.position);
    }
}

// A tool makes its object as soon as it is chosen, before there is a place for it. Choosing
// another tool must take that object out of the document, or an object nobody placed would be
// saved with the layout.
TEST(ObjectTools, ChoosingAnotherToolFreesTheUnplacedObject) {
    EditorWindowFixture f;
    f.window.ToolButtonClick(kShapeObject);
    ASSERT_NE(f.doc().CurrentObject, nullptr);
    f.Move({100, 100});
    // The identity is kept because the object is about to be freed. After the click the old
    // pointer may not be read, and the lookup by number shows whether the object is gone.
    const int shapeId = f.doc().CurrentObject->Identity();
    f.window.findChild<QToolButton*>("tbFixedText")->click();
    EXPECT_EQ(f.doc().FindObject(shapeId), nullptr);
    ASSERT_NE(f.doc().CurrentObject, nullptr);
    EXPECT_EQ(f.doc().CurrentObject->Tag(), kCombinedText);
    EXPECT_EQ(f.doc().Objects().size(), 1u);
    f.Move({150, 120});
    const QRect text = f.doc().CurrentObject->Bounds();
    // The new object shows once the mouse has moved over the panel, centred on it.
    EXPECT_TRUE(f.doc().CurrentObject->Visible());
    EXPECT_EQ(text.left(), 150 - text.width() / 2);  // no grid: no snapping
}

TEST(ObjectTools, PlacingSnapsToTheGridAndKeepsFollowingOverOtherObjects) {
    EditorWindowFixture f;
    // 2 mm is 8 pixels at 100 %. Positions are taken down to the grid line at or before them.
    UnitValues().GridX = 2;
    UnitValues().GridY = 2;
    LayoutObject* other = f.Add(EditorShapeLine("20", "20", "30", "30"));  // 80..200
    f.window.ToolButtonClick(kShapeObject);
    LayoutObject* placing = f.doc().CurrentObject;
    ASSERT_NE(placing, nullptr);
    // A size of 40 x 40 makes the distance from the mouse to the corner 20, which the expected
    // numbers build on.
    placing->SetBounds(QRect(0, 0, 40, 40));
    f.Move({101, 150});
    EXPECT_EQ(placing->Bounds().left(), 80);  // 101 - 20 = 81, snapped to the 8-pixel grid
    EXPECT_EQ(placing->Bounds().top(), 128);  // 150 - 20 = 130
    // The line follows while the object is still being placed: 80 / 4 = 20 mm and 128 / 4 = 32 mm.
    EXPECT_EQ(Key(placing, "lft"), "20,00");
    EXPECT_EQ(Key(placing, "top"), "32,00");
    // Over the other object the placed one still follows.
    f.Move({181, 171});
    // 181 - 20 = 161 goes to 160, and 171 - 20 = 151 goes to 144 although 152 is nearer, so the
    // snapping does not round to the nearest line.
    EXPECT_EQ(placing->Bounds().topLeft(), QPoint(160, 144));
    f.Press({181, 171});
    f.Release({181, 171});
    // Placing ends the tool. The editor is back at selecting, with the new object as the
    // selection, so the next click does not place another one.
    EXPECT_EQ(f.doc().CurrentTool, kSelectTool);
    EXPECT_EQ(f.SelectedIdentities(), (std::vector<int>{placing->Identity()}));
    EXPECT_TRUE(f.window.ToolButton(kSelectTool)->isChecked());
    EXPECT_NE(f.doc().FindObject(other->Identity()), nullptr);
}

TEST(ObjectTools, CtrlClickOnAnObjectStartsABand) {
    EditorWindowFixture f;
    LayoutObject* shape = f.Add(EditorShapeLine("10", "10", "20", "20"));  // 40..120
    // Without Ctrl a press here would take hold of the shape. With it the band starts on top of
    // the object and the selection stays empty.
    f.Press({60, 60}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(f.panel().BandVisible());
    EXPECT_EQ(f.doc().Selection().SelectionCount(), 0);
    f.Move({130, 130}, Qt::ControlModifier);
    EXPECT_EQ(f.panel().Band(), QRect(QPoint(60, 60), QPoint(130, 130)).normalized());
    // The band runs from 60 to 130 and the shape from 40 to 120, so they overlap but the shape
    // sticks out to the left and above.
    f.Release({130, 130}, Qt::LeftButton, Qt::ControlModifier);
    // With Ctrl only objects inside the band count: the shape is cut.
    EXPECT_EQ(f.doc().Selection().SelectionCount(), 0);
    (void)shape;
}

// A fixed text is placed with a click and then asks for its words. The box takes the width of what
// was entered, and the mark around it has to follow.
TEST(ObjectTools, APlacedTextOpensItsTextAndTakesItsWidth) {
    EditorWindowFixture f;
    f.window.findChild<QToolButton*>("tbFixedText")->click();
    LayoutObject* text = f.doc().CurrentObject;
    ASSERT_NE(text, nullptr);
    f.Move({100, 100});
    bool asked = false;
    // Armed before the click, since the dialog runs inside the event handling and the call that
    // sends the event does not return until it is closed.
    fixtures::WhenModal<QDialog>([](QDialog& d) { return d.objectName() != "LayoutEditorWindow"; },
                                 [&asked](QDialog& dialog) {
                                     asked = true;
                                     EXPECT_EQ(dialog.windowTitle(), "Redigera");
                                     auto* edit = dialog.findChild<QTextEdit*>("reText");
                                     ASSERT_NE(edit, nullptr);
                                     edit->setPlainText("A much longer text than before");
                                     dialog.done(1);
                                 });
    f.Press({100, 100});
    f.Release({100, 100});
    EXPECT_TRUE(asked);
    EXPECT_EQ(text->Label()->caption, "A much longer text than before");
    const QFontMetrics metrics(text->Label()->font);
    // Measured with the label's own font, so the check holds for whichever font the system puts in
    // place of Arial.
    EXPECT_EQ(text->Bounds().width(), metrics.horizontalAdvance("A much longer text than before"));
    // The object is already selected when its text changes. A mark made from the box before the
    // edit would have the old width.
    EXPECT_EQ(f.doc().Selection().Marks().front().bounds, text->Bounds());
}

TEST(ObjectTools, RightButtonOnAToolSelectsEveryObjectOfItsKind) {
    EditorWindowFixture f;
    LayoutObject* t1 = f.Add(EditorTextLine("5", "5"));
    f.Add(EditorShapeLine("40", "40", "10", "10"));
    LayoutObject* t2 = f.Add(EditorTextLine("5", "30"));
    QToolButton* fixedText = f.window.findChild<QToolButton*>("tbFixedText");
    EXPECT_EQ(fixedText->property("kind").toInt(), kCombinedText);
    // The signal is emitted directly, as a right click on the button would do it. The point given
    // lies within the button.
    emit fixedText->customContextMenuRequested({2, 2});
    // Both texts and not the shape between them, in the order from top to bottom.
    EXPECT_EQ(f.SelectedIdentities(), (std::vector<int>{t1->Identity(), t2->Identity()}));
    // Page 1 of the property bar belongs to the selected texts, and page 0 shows when nothing is
    // selected.
    EXPECT_EQ(f.window.PropertyBar()->currentIndex(), 1);
    // The select tool stands for no kind of object, so the same click on it clears the selection.
    emit f.window.ToolButton(kSelectTool)->customContextMenuRequested({2, 2});
    EXPECT_EQ(f.doc().Selection().SelectionCount(), 0);
    EXPECT_EQ(f.window.PropertyBar()->currentIndex(), 0);
}

TEST(ObjectTools, EveryToolButtonShowsItsOwnIconAndKeepsItsHintAsTip) {
    // Cleared before the window is built, because the encoding button chooses its picture from
    // these values and an earlier test may have left some in them.
    UnitValues() = EditorUnitValues();
    EditorWindowFixture f;
    // Kept across both tool bars, so an icon used once on each bar is found as well.
    std::vector<std::pair<QString, QImage>> seen;
    for (const char* bar : {"ToolBar1", "ToolBar2"}) {
        auto* toolBar = f.window.findChild<QToolBar*>(bar);
        ASSERT_NE(toolBar, nullptr);
        fixtures::SaveArtifact(toolBar->grab().toImage(), std::string("LayoutEditor-") + bar + ".png");
        // Direct children are the bar's own buttons. Buttons inside other controls on the bar
        // would not count towards the totals below.
        for (QToolButton* button : toolBar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (button->objectName().startsWith(QStringLiteral("qt_"))) continue;  // the bar's overflow arrow
            SCOPED_TRACE(button->objectName().toStdString());
            const QImage picture = button->icon().pixmap(16, 16).toImage();
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            // The text is not drawn in this style, but it has to be there: it is the tip, and it
            // is what a button without a picture would show.
            EXPECT_FALSE(button->text().isEmpty());
            // Undo and redo show their step's caption as the tip, none while there is no step.
            const bool undoCommand =
                button->objectName() == QStringLiteral("btUndo") || button->objectName() == QStringLiteral("btRedo");
            EXPECT_EQ(button->toolTip(), undoCommand ? QString() : button->text());
            for (const auto& [other, otherPicture] : seen)
                EXPECT_NE(picture, otherPicture) << "same as " << other.toStdString();
            seen.emplace_back(button->objectName(), picture);
        }
    }
    EXPECT_TRUE(EditorIcon("no-such-icon").isNull());  // a button without a picture shows its hint
    // Ties the loop to a number, so a bar that came out empty cannot pass. A new tool button
    // raises one of the two parts.
    EXPECT_EQ(seen.size(), 15u + 11u);                 // the commands (New, Open and Save hidden) and the object tools

    // The encoding button tells whether the layout carries an encoding.
    auto* encoding = f.window.findChild<QToolButton*>("btMag");
    const QImage without = encoding->icon().pixmap(16, 16).toImage();
    // The button is refreshed by hand after the value has changed. Clearing the value and
    // refreshing again must bring the first picture back, and it also leaves nothing in the shared
    // values.
    UnitValues().Track2Text = "123";
    f.window.RefreshEncodingButton();
    EXPECT_NE(encoding->icon().pixmap(16, 16).toImage(), without);
    UnitValues().Track2Text.clear();
    f.window.RefreshEncodingButton();
    EXPECT_EQ(encoding->icon().pixmap(16, 16).toImage(), without);
}

TEST(MouseEditing, DraggingAMarkMovesTheObjectOnTheGridAndWritesItsLine) {
    EditorWindowFixture f;
    UnitValues().GridX = UnitValues().GridY = 1;                           // 4 pixels
    LayoutObject* shape = f.Add(EditorShapeLine("10", "10", "20", "20"));  // 40..120
    // The first click selects and puts a mark on the shape. The drag after it starts on that mark,
    // which is what moves the object.
    f.Press({80, 80});
    f.Release({80, 80});
    ASSERT_EQ(f.SelectedIdentities(), (std::vector<int>{shape->Identity()}));
    f.Drag({80, 80}, {103, 90});
    EXPECT_EQ(shape->Bounds().topLeft(), QPoint(60, 48));  // 40 + 23 -> 60, 40 + 10 -> 48
    EXPECT_EQ(Key(shape, "lft"), "15,00");
    EXPECT_EQ(Key(shape, "top"), "12,00");
    EXPECT_TRUE(f.window.LayoutChanged);
    // After a move the line is written anew with two decimals, and the box shows that text.
    EXPECT_EQ(f.window.findChild<QLineEdit*>("eLeft")->text(), "15,00");
}

// A handle moves the edges it stands for and leaves the opposite ones in place. From the top-left,
// -8 and -8 give 32,32 with 88 x 88, so right and bottom stay at 120. The distance of 8 pixels is
// two steps of the grid, so snapping does not blur the numbers.
TEST(MouseEditing, EachHandleResizesItsEdges) {
    const struct {
        const char* name;
        QPoint grab;  // relative to the mark 40,40 80x80
        QPoint by;
        QRect expected;
    } rows[] = {
        {"top-left", {1, 1}, {-8, -8}, {32, 32, 88, 88}},  {"top", {40, 1}, {0, -8}, {40, 32, 80, 88}},
        {"top-right", {79, 1}, {8, -8}, {40, 32, 88, 88}}, {"left", {1, 40}, {-8, 0}, {32, 40, 88, 80}},
        {"right", {79, 40}, {8, 0}, {40, 40, 88, 80}},     {"bottom-left", {1, 79}, {-8, 8}, {32, 40, 88, 88}},
        {"bottom", {40, 79}, {0, 8}, {40, 40, 80, 88}},    {"bottom-right", {79, 79}, {8, 8}, {40, 40, 88, 88}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new window for each handle, so every row begins with the shape at 40,40 and 80 x 80
        // pixels.
        EditorWindowFixture f;
        UnitValues().GridX = UnitValues().GridY = 1;
        LayoutObject* shape = f.Add(EditorShapeLine("10", "10", "20", "20"));
        f.doc().Selection().SelectObject(shape);
        const QPoint grab = QPoint(40, 40) + row.grab;
        // The move has to come before the press: it decides which handle is under the mouse, and
        // the drag then uses that choice.
        f.Move(grab);  // the hit test picks the handle
        f.Drag(grab, grab + row.by, Qt::LeftButton, {}, 1);
        EXPECT_EQ(shape->Bounds(), row.expected);
        // A width the handle did not change stays as the line gave it.
        EXPECT_EQ(Key(shape, "wid"), row.expected.width() == 80 ? "20" : f.doc().PixelsToMmText(row.expected.width()));
    }
}

TEST(MouseEditing, AResizedPictureKeepsItsProportionsAndATextIsFitted) {
    EditorWindowFixture f;
    UnitValues().GridX = UnitValues().GridY = 1;
    LayoutObject* photo = f.Add("typpho\tlft5\ttop5\twid20\thei10\tknd0\t");
    ASSERT_NE(photo, nullptr);
    f.doc().Selection().SelectObject(photo);
    const QRect start = photo->Bounds();
    // One pixel in from the right edge at half height, which is where the right handle takes hold.
    const QPoint grab(start.right() - 1, start.top() + start.height() / 2);
    f.Move(grab);
    // Pulling 40 pixels makes the 80 x 40 box 120 x 40 for the moment. On release it is fitted to
    // the sample and has a width to height ratio of 0.75.
    f.Drag(grab, grab + QPoint(40, 0), Qt::LeftButton, {}, 1);
    // The box takes the sample's proportions again (90 x 120).
    const QSize sample = SamplePicture("0").size();
    const QRect fitted = photo->Bounds();
    EXPECT_NE(fitted.size(), QSize(start.width() + 40, start.height()));
    // A small margin, since width and height are rounded to whole pixels and the ratio cannot be
    // hit exactly.
    EXPECT_NEAR(static_cast<double>(fitted.width()) / fitted.height(),
                static_cast<double>(sample.width()) / sample.height(), 0.05);
    // The line must hold the fitted width and not the one the mouse asked for, or the picture
    // would change its size at the next opening.
    EXPECT_EQ(Key(photo, "wid"), f.doc().PixelsToMmText(fitted.width()));

    // 20 mm gives a box of 80 pixels, about twice the limit checked at the end. Moving the text is
    // enough to have it fitted to its words.
    LayoutObject* text = f.Add(EditorTextLine("5", "50", "60", "20"));
    f.doc().Selection().ClearSelection();
    f.Press(text->Bounds().center());
    f.Release(text->Bounds().center());
    const QRect before = text->Bounds();
    f.window.LastTextClickTime = 0;  // a release soon after the click would open the text
    f.Drag(before.center(), before.center() + QPoint(8, 0));
    // Fitted to its text: a 10 pt line is far lower than 20 mm.
    EXPECT_LT(text->Bounds().height(), 40);
}

TEST(MouseEditing, AThirdClickSoonAfterADoubleClickReopensTheText) {
    EditorWindowFixture f;
    LayoutObject* text = f.Add(EditorTextLine("10", "10", "30", "8"));
    const QPoint at = text->Bounds().center();
    int dialogs = 0;
    // Arms one answer for one dialog, so it is called again before the second dialog is expected.
    // Each answer closes with 0, which leaves the text as it is.
    auto answer = [&dialogs] {
        fixtures::WhenModal<QDialog>([](QDialog& d) { return d.objectName() != "LayoutEditorWindow"; },
                                     [&dialogs](QDialog& dialog) {
                                         ++dialogs;
                                         dialog.done(0);
                                     });
    };
    f.Press(at);  // selects: the object's click starts the time
    f.Release(at);
    answer();
    // A double-click opens the text. The plain press that follows comes within the double-click
    // time and opens it once more, which makes two.
    f.Send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    f.Release(at);
    EXPECT_EQ(dialogs, 1);
    answer();
    f.Press(at);
    f.Release(at);
    EXPECT_EQ(dialogs, 2);
    // Long after, one click opens nothing.
    f.window.LastTextClickTime = f.window.TickCount() - QApplication::doubleClickInterval() - 1;
    f.Press(at);
    f.Release(at);
    EXPECT_EQ(dialogs, 2);
}

// The first click selects and the second lands on the mark. Both go through the code that moves
// objects, and without a check for a real movement each would leave an empty undo step.
TEST(MouseEditing, AClickWithoutAMoveAddsNoUndoStep) {
    EditorWindowFixture f;
    LayoutObject* shape = f.Add(EditorShapeLine("10", "10", "20", "20"));
    f.Press({80, 80});
    f.Release({80, 80});
    f.Press({80, 80});
    f.Release({80, 80});
    EXPECT_TRUE(f.window.Undo().Steps().empty());
    // A drag of 40 pixels adds one step for the whole movement, and the undo button takes its tip
    // from that step.
    f.Drag({80, 80}, {120, 80});
    EXPECT_EQ(f.window.Undo().Steps().size(), 1u);
    EXPECT_EQ(f.window.findChild<QToolButton*>("btUndo")->toolTip(), "\u00C5ngra flytta figur");
    (void)shape;
}

TEST(DesignSurface, ARightClickOnTheBackgroundGivesItsMenuAndItsExportSavesThePicture) {
    EditorWindowFixture f;
    fixtures::ProgramHomeScope home;
    const std::string png = fixtures::PngBytes(60, 40, Qt::green);
    // The path of the file goes into Hint first, since SetBackground is then given just the name.
    f.doc().imBG.Hint = home.Write("bild.png", png);
    SetBackground(f.doc(), "bild.png");
    ASSERT_EQ(f.doc().BackgroundName, "bild.png");
    QMenu* menu = f.window.BackgroundMenu();
    auto* exportEntry = menu->findChild<QAction*>(QStringLiteral("miExportBackground"));
    ASSERT_NE(exportEntry, nullptr);
    // A right click that pans nothing.
    f.Press({200, 150}, Qt::RightButton);
    // Pressed and released at the same point. With a movement between them the right button pans
    // the view.
    f.Release({200, 150}, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(exportEntry->isEnabled());
    // The pop-up is closed before its entries are used, so that it does not stay in front and
    // catch the later clicks.
    menu->hide();

    // Saved under the proposed name with its own bytes, or as a JPEG.
    std::string target = home.home() + "ut.png";
    QString suggested;
    // Stands in for the file dialog. It holds target by reference, so each later assignment
    // decides where the next export goes.
    EditorCommands().exportFileName = [&](QWidget*, const QString& name) -> std::optional<std::string> {
        suggested = name;
        return target;
    };
    exportEntry->trigger();
    EXPECT_EQ(suggested, QStringLiteral("bild.png"));
    // Under the extension it already has, the picture is written with its own bytes and is not
    // encoded again.
    EXPECT_TRUE(testsupport::ReadFileBytes(target) == png);
    target = home.home() + "ut.jpg";
    exportEntry->trigger();
    // FF D8 begins a JPEG file. The picture keeps its own 60 x 40 pixels and not the size it has
    // on the panel.
    EXPECT_TRUE(testsupport::ReadFileBytes(target).starts_with("\xFF\xD8"));
    EXPECT_EQ(QImage(QString::fromStdString(target)).size(), QSize(60, 40));
    // The folder does not exist, so the write fails. One box names the path, and the two exports
    // before it gave none.
    target = home.home() + "no/folder/ut.png";
    exportEntry->trigger();
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], "Kunde inte spara " + target);

    // Without a background picture there is nothing to export.
    SetBackground(f.doc(), "");
    // The menu still opens without a background picture. Its export entry is brought up to date
    // for this showing and is disabled.
    f.Press({200, 150}, Qt::RightButton);
    f.Release({200, 150}, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(exportEntry->isEnabled());
    menu->hide();
}

TEST(DesignSurface, PageBackgroundsAndTheBackgroundPictureFollowTheZoom) {
    EditorWindowFixture f;
    // A label sheet of 100 x 80 mm with 10 mm margins and 2 x 2 labels.
    UnitValues().LabelFlag = true;
    // The sheet is 400 x 320 pixels at 100 %. Less 40 on each side that leaves 320 x 240, so a
    // label is 160 pixels wide and 120 high, and the first one starts at 40.
    f.Add("typcsz\twid100\thei80\tetk2\tetr2\teml10\temt10\temr10\temb10\t");
    // Returns to 100 % at the end, so a size that was scaled from its last value and not worked
    // out from the mm would show.
    for (const int zoom : {100, 200, 100}) {
        SCOPED_TRACE(zoom);
        f.window.SetZoomPercent(zoom);
        const double s = zoom / 100.0;
        EXPECT_EQ(f.doc().imBG.picture.size(), f.doc().PanelSize);
        EXPECT_DOUBLE_EQ(UnitValues().LabelWidthPx, 160 * s);
        EXPECT_EQ(UnitValues().LabelLeftPx, static_cast<int>(40 * s));
        const QImage image = f.panel().Compose();
        // 20,160 lies in the left margin, which ends at 40. 300,250 lies in the second label
        // across and down, which covers 200 to 360 and 160 to 280. The two areas have different
        // greys.
        EXPECT_EQ(image.pixel(static_cast<int>(20 * s), static_cast<int>(160 * s)), qRgb(0xC0, 0xC0, 0xC0));
        EXPECT_EQ(image.pixel(static_cast<int>(300 * s), static_cast<int>(250 * s)), qRgb(0x80, 0x80, 0x80));
    }
    // A picture lies under the whole card at every zoom.
    UnitValues().LabelFlag = false;
    fixtures::ProgramHomeScope home;
    f.doc().imBG.Hint = home.Write("bild.png", fixtures::PngBytes(60, 40, Qt::green));
    SetBackground(f.doc(), "bild.png");
    for (const int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        f.window.SetZoomPercent(zoom);
        const QImage image = f.panel().Compose();
        // Green reaches all four edges: the 60 x 40 picture is stretched over the whole panel and
        // is drawn again for each zoom.
        EXPECT_EQ(fixtures::InkBox(image, fixtures::Near(Qt::green, 60)), QRect(QPoint(0, 0), f.doc().PanelSize));
    }
}

TEST(DesignSurface, TextsShowWholeOnOneLineAsTheCardPrintsThem) {
    EditorWindowFixture f;
    // A box narrower than its text, as a layout opened again may give it.
    const QString caption = QStringLiteral("Welcome \u00E5\u00E4\u00F6");
    // 15 mm is 60 pixels, too little for the caption at this size. The text must run on past the
    // box and not break or be cut off.
    LayoutObject* text = f.Add("typftx\tlft5\ttop5\twid15\thei6\tfnmArial\tfsp10\tfst0\tdatWelcome \xE5\xE4\xF6\t");
    ASSERT_NE(text, nullptr);
    // Measures the drawn text by its black pixels. Less than the height of one line means it did
    // not wrap. The left edge lies by the box at 20, and the right edge has to reach 20 plus the
    // width of the text, less 4 pixels for the space a letter leaves at its side.
    const auto shows = [&f, text](const QString& shown) {
        const QRect ink = fixtures::InkBox(f.panel().Compose(), fixtures::Near(Qt::black, 120));
        const QFontMetrics metrics(text->Label()->font);
        EXPECT_LT(ink.height(), metrics.height()) << "more than one line";
        EXPECT_LE(ink.left(), 22);
        EXPECT_GE(ink.right(), 20 + metrics.horizontalAdvance(shown) - 4) << "not whole";
    };
    shows(caption);
    // Edited to a longer text in the same box.
    text->Label()->caption = "Welcome to the reception of Orvanta";
    shows(QStringLiteral("Welcome to the reception of Orvanta"));
}
