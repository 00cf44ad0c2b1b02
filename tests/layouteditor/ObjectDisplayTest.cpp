// Display routines: the barcode picture's preview, zoom that restores sizes from the lines, quarter
// turns around the centre, the object list's descriptions and the painted data field.
#include <gtest/gtest.h>

#include <QPainter>

#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "padplugin/controls/ExShape.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/pictures/PictureControl.h"
#include "printing/barcodes/ClassicBarcode.h"
#include "printing/engine/LayoutColours.h"

using namespace layouteditor;

namespace {

// Runs one layout line through the factory and returns the object, which stays in doc, so doc has
// to outlive the pointer. A failed line is reported here, but the test goes on with whatever
// pointer came back.
LayoutObject* MadeForDisplay(LayoutDocument& doc, const std::string& line) {
    doc.PendingLine = line;
    const FactoryResult result = CreateLayoutObjects(doc, kFromPendingLine);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.object;
}

// The dark runs along the middle row of a picture.
int BarsAlongMiddle(const QImage& image) {
    // Counts the steps from light to dark, so a bar several pixels wide counts once. Starting
    // outside a bar makes one that touches the left edge count too.
    int bars = 0;
    bool inBar = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool dark = qGray(image.pixel(x, image.height() / 2)) < 128;
        if (dark && !inBar) ++bars;
        inBar = dark;
    }
    return bars;
}

}  // namespace

TEST(ObjectDisplay, BarcodePreview) {
    LayoutDocument doc;
    LayoutObject* code = MadeForDisplay(doc, "typbam\tlft0\ttop0\twid100\thei10\ttdt123\tchk1\tdatFNAMN[DB]8\t");
    // The number after "[DB]" is the full length of the text. With "chk1" one more character ends
    // it, so 123 is filled with zeros to seven places, 0000123, and the final 0 makes eight.
    EXPECT_EQ(BarcodePreviewText(code->Hint), "00001230");
    const QImage& preview = code->Picture()->image.picture.image;
    // The preview is drawn at 4 pixels to the millimetre: 100 x 10 mm gives 400 x 40.
    ASSERT_EQ(preview.size(), QSize(400, 40));
    int expectedBars = 0;
    for (const auto& element : printing::ClassicBarcodeElements("00001230", printing::kClassicCode39, 400))
        expectedBars += element.bar ? 1 : 0;
    // Guards the comparison below: with no elements at all, a blank preview would match an
    // expected count of zero.
    EXPECT_GT(expectedBars, 0);
    EXPECT_EQ(BarsAlongMiddle(preview), expectedBars);

    const struct {
        const char* keys;
        const char* text;
    } rows[] = {{"tdt42\t", "42"}, {"tdt42\tchk0\t", "42"}, {"tdt42\tchkx\t", "42"}, {"tdt7\tdatA[DB]3\t", "007"}};
    for (const auto& row : rows) EXPECT_EQ(BarcodePreviewText(row.keys), row.text) << row.keys;
}

TEST(ObjectDisplay, ZoomRestoresSizesFromTheLines) {
    LayoutDocument doc;
    doc.ZoomPercent = 100;
    doc.PanelHint = "typcsz\twid85,5\thei54\t";
    LayoutObject* text = MadeForDisplay(doc, "typftx\tlft10,25\ttop5\twid20\thei7,75\tfsp10\tfst0\tdatA\t");
    LayoutObject* shape = MadeForDisplay(doc, "typshp\tlft1\ttop1\twid30\thei2\tbcl-1\tpcl0\tpsz0,5\t");
    const QRect textBox = text->Bounds();
    std::vector<double> factors;
    SetZoom(doc, 200, [&](double factor) { factors.push_back(factor); });
    // Sizes are millimetres x 4 x zoom: the panel is 85,5 x 8 = 684 by 54 x 8 = 432, and the
    // text's left edge 10,25 x 8 = 82.
    EXPECT_EQ(doc.PanelSize, QSize(684, 432));
    EXPECT_EQ(text->Bounds(), QRect(82, 40, 160, 62));
    EXPECT_EQ(shape->Shape()->pen.width, 4);
    // Ten points are 13,33 pixels at 96 dpi, rounded to 13, and 26,67 at double zoom, rounded to
    // 27. Doubling the already rounded 13 would give 26, so the size has to come from the line
    // each time.
    EXPECT_EQ(text->Label()->font.pixelSize(), 27);
    // Setting the zoom that is already in force must not reach the callback. That is why three
    // calls leave two factors.
    SetZoom(doc, 200, [&](double factor) { factors.push_back(factor); });
    SetZoom(doc, 100, [&](double factor) { factors.push_back(factor); });
    EXPECT_EQ(factors, (std::vector<double>{2.0, 1.0}));
    EXPECT_EQ(text->Bounds(), textBox);
    EXPECT_EQ(shape->Shape()->pen.width, 2);
    EXPECT_EQ(text->Label()->font.pixelSize(), 13);
}

TEST(ObjectDisplay, QuarterTurns) {
    LayoutDocument doc;
    LayoutObject* text = MadeForDisplay(doc, "typftx\tlft25\ttop25\twid10\thei2,5\tfsp10\tfst0\tdatA\t");
    RotateObject(doc, *text, 90);
    // The box is 40 x 10 at (100, 100) with its centre at (120, 105). After the turn it is 10 x 40
    // around the same centre, so its left edge is 120 - 5 = 115 and its top 105 - 20 = 85.
    EXPECT_EQ(text->Bounds(), QRect(115, 85, 10, 40));
    EXPECT_EQ(text->Label()->Angle(), padplugin::WyAngle::Ang90);
    RotateObject(doc, *text, -90);
    // The first turn back undoes the 90, and the second goes below zero and must wrap to 270.
    RotateObject(doc, *text, -90);
    EXPECT_EQ(text->Label()->Angle(), padplugin::WyAngle::Ang270);

    LayoutObject* photo = MadeForDisplay(doc, "typpho\tlft0\ttop0\twid10\thei20\tknd41\t");
    const QSize sample = photo->Picture()->image.picture.image.size();
    RotateObject(doc, *photo, 90);
    // A picture's "ang" counts the other way round from a label's angle: the same turn of +90 that
    // gives a text Ang90 is kept here as 270.
    EXPECT_NE(photo->Hint.find("\tang270\t"), std::string::npos);
    EXPECT_EQ(photo->Picture()->image.picture.image.size(), sample.transposed());
    // From 40 x 80 at the corner, with the centre at (20, 40), to 80 x 40. The left edge falls at
    // 20 - 40 = -20, outside the panel, and is not pulled back in.
    EXPECT_EQ(photo->Bounds(), QRect(-20, 20, 80, 40));

    LayoutObject* line = MadeForDisplay(doc, "typshp\tlft0\ttop0\twid20\thei2\tbcl-1\tpcl0\tknd2\t");
    RotateObject(doc, *line, 90);
    // Turning a shape changes its kind as well as its box: "knd2" ends as Circle after +90, and
    // "knd4" as RoundRect after -90.
    EXPECT_EQ(line->Shape()->shape, padplugin::ShapeKind::Circle);
    LayoutObject* diagonal = MadeForDisplay(doc, "typshp\tlft0\ttop0\twid20\thei2\tbcl-1\tpcl0\tknd4\t");
    RotateObject(doc, *diagonal, -90);
    EXPECT_EQ(diagonal->Shape()->shape, padplugin::ShapeKind::RoundRect);

    LayoutObject* barcode = MadeForDisplay(doc, "typbar\tlft0\ttop0\twid20\thei5\tdig8\ttic1,5\ttin0,5\t");
    LayoutObject* field = MadeForDisplay(doc, "typdfl\tlft0\ttop0\twid20\thei5\tmul1\tdatA\t");
    // Classic barcodes and data fields do not turn. RotateObject must leave their boxes as they
    // were.
    for (LayoutObject* still : {barcode, field}) {
        const QRect before = still->Bounds();
        RotateObject(doc, *still, 90);
        EXPECT_EQ(still->Bounds(), before);
    }
}

TEST(ObjectDisplay, DescriptionsAndTexts) {
    LayoutDocument doc;
    const struct {
        const char* line;
        const char* description;
    } rows[] = {
        {"typftx\tlft0\ttop0\twid10\thei5\tfnmArial\tfsz3\tfst0\tdatA\t", "[ Fast text ] Arial 9"},
        {"typpho\tlft0\ttop0\twid10\thei5\t", "[ Dynamisk bild ] "},
        {"typshp\tlft0\ttop0\twid10\thei5\tbcl-1\tpcl0\t", "[ Figur ] "},
        {"typbam\tlft0\ttop0\twid10\thei5\tbtpcode39\ttdt12\tdatX\t",
         "[ Streckkod ] Type code39  Field {X}  Value 12  "},
        {"typcrd\tlft0\ttop0\twid10\thei5\ttpeb\t", "[ Kortobjekt ] Baksida"},
        {"typcrd\tlft0\ttop0\twid10\thei5\t", "[ Kortobjekt ] "},
        {"typdfl\tlft0\ttop0\twid10\thei5\tfnmArial\tfsz3\tdatA[DB]\t", "[ Data f\xE4lt ] (A[DB])Arial 9"},
    };
    // A text with only a height is described in points: "fsz3" is 3 mm, about 8,5 points, shown as
    // 9. The objects gather in one document, so a description must not depend on those made
    // before.
    for (const auto& row : rows) EXPECT_EQ(ObjectDescription(doc, *MadeForDisplay(doc, row.line)), row.description);

    // The file none.png does not exist, so making the object raises a message box. The responder
    // answers it, and is needed for that one call alone.
    const auto previous = core::SetMessageBoxResponder([](const core::MessageBoxRequest&) { return 1; });
    LayoutObject* picture = MadeForDisplay(doc, "typfim\tlft0\ttop0\twid50\thei5\trat1\tdatnone.png\t");
    core::SetMessageBoxResponder(previous);
    // A picture of known size is put in by hand to give the description something to measure: 200
    // pixels across 50 mm, or 1,97 inches, is 101,6, shown as 102 dpi.
    picture->Picture()->image.picture.image = QImage(200, 50, QImage::Format_RGB32);
    picture->Picture()->image.transparent = true;
    EXPECT_EQ(ObjectDescription(doc, *picture), "[ Fast bild ] none.png (200x50) (102 dpi) Propotionel Transparent ");
    EXPECT_EQ(ObjectText(*picture), "none.png");
}

TEST(ObjectDisplay, PaintDataField) {
    LayoutDocument doc;
    for (const bool label : {false, true}) {
        SCOPED_TRACE(label);
        // The colour number has red in its lowest byte, so "bcl255" is pure red. The field is
        // placed at 0,0, which makes canvas coordinates and field coordinates the same.
        LayoutObject* field = MadeForDisplay(
            doc, std::string("typdfl\tlft0\ttop0\twid30\thei20\tbcl255\tdatNAMN[DB]\t") + (label ? "lon1\t" : ""));
        QImage canvas(200, 100, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        PaintDataField(painter, *field, QColor(0, 255, 0));
        painter.end();
        const int edit = QFontMetrics(field->DataField()->font).height() + 6;
        const int band = label ? QFontMetrics(field->DataField()->font).height() + 2 : 0;
        // The height comes from the font and not from the line's 20 mm: the edit box is text
        // height + 6, and a label puts a band of text height + 2 above it.
        EXPECT_EQ(field->Bounds().height(), edit + band);
        EXPECT_EQ(canvas.pixel(0, band), QColor(127, 127, 127).rgb());
        EXPECT_EQ(canvas.pixel(1, band + 1), QColor(Qt::black).rgb());
        // The field is 30 x 4 = 120 pixels wide, so these three columns are its right edge: the
        // last of the filled face at 117, then the two frame lines at 118 and 119.
        EXPECT_EQ(canvas.pixel(117, band + 4), QColor(255, 0, 0).rgb());
        EXPECT_EQ(canvas.pixel(118, band + 4), QColor(223, 223, 223).rgb());
        EXPECT_EQ(canvas.pixel(119, band + 4), QColor(Qt::white).rgb());
        // The panel colour fills the label's band. Without a label the same corner belongs to the
        // frame, so the pixel must be green in one run and not in the other.
        EXPECT_EQ(canvas.pixel(119, 0) == QColor(0, 255, 0).rgb(), label);
    }
}

TEST(ObjectDisplay, DataFieldPaintsThroughItsControl) {
    LayoutDocument doc;
    doc.PanelColour = QColor(0, 255, 0);
    LayoutObject* fromLine = MadeForDisplay(doc, "typdfl\tlft0\ttop0\twid30\thei20\tlon1\tdatNAMN[DB]\t");
    // Made from the tool and not from a line, to show that both ways of creating a field give a
    // control that can paint itself.
    LayoutObject* fresh = CreateLayoutObjects(doc, kDataFieldObject).object;
    ASSERT_NE(fresh, nullptr);
    const QColor window = *printing::LayoutColour(DataFieldBox::kWindowColourValue);
    for (LayoutObject* field : {fromLine, fresh}) {
        SCOPED_TRACE(field->Tag());
        // The factory leaves some new objects hidden, so both fields are shown before their
        // controls are asked to paint.
        field->SetVisible(true);
        QImage direct(200, 100, QImage::Format_RGB32);
        direct.fill(Qt::white);
        QPainter byRoutine(&direct);
        PaintDataField(byRoutine, *field, doc.PanelColour);
        byRoutine.end();

        QImage canvas(200, 100, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // The control is given no colour here. For the two images to be equal it has to take the
        // panel colour from the document by itself.
        field->Control().Paint(painter, canvas);
        painter.end();
        EXPECT_EQ(canvas, direct);
        const int band = QFontMetrics(field->DataField()->font).height() + 2;
        EXPECT_EQ(canvas.pixel(field->Bounds().width() - 1, 0), QColor(0, 255, 0).rgb());
        EXPECT_EQ(canvas.pixel(field->Bounds().width() - 3, band + 4), window.rgb());
    }

    // A copy of the control that outlives its object paints nothing.
    const DataFieldBox copy = *fromLine->DataField();
    doc.RemoveObject(fromLine);
    QImage canvas(200, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    copy.Paint(painter, canvas);
    painter.end();
    QImage blank(200, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(canvas, blank);
}
