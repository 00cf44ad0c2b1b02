// The object factory: lines by "typ" into objects in file order, reuse in place, errors that leave
// nothing half-built, the Hint each kind keeps (engine keys included), and the conversions of
// texts, data fields, pictures, shapes, card objects and classic barcodes.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <fstream>

#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/ObjectFactory.h"
#include "padplugin/controls/ExShape.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/controls/Wy2of5.h"
#include "padplugin/pictures/PictureControl.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/support/TestSupport.h"

using namespace layouteditor;

namespace {

// The common box in millimetres. At 4 pixels to the millimetre and zoom 1 it is QRect(40, 20, 80,
// 32), the source of the pixel numbers expected further down.
const char* const kBox = "lft10\ttop5\twid20\thei8\t";

// Hands back the whole result, for tests that expect an error or no object. MadeByFactory is the
// one to use where the line has to succeed.
FactoryResult Build(LayoutDocument& doc, const std::string& line) {
    doc.PendingLine = line;
    return CreateLayoutObjects(doc, kFromPendingLine);
}

LayoutObject* MadeByFactory(LayoutDocument& doc, const std::string& line) {
    const FactoryResult result = Build(doc, line);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.object;
}

// A text line that is complete by itself. The extra keys go last and must each bring their own
// closing tab.
std::string TextLine(const std::string& extra) {
    return "typftx\t" + std::string(kBox) + "fnmArial\tfsp10\tfst0\tdatHej\t" + extra;
}

// Answers every message box with OK and keeps its text.
struct BoxRecorder {
    std::vector<core::MessageBoxRequest> boxes;
    core::MessageBoxResponder previous;
    BoxRecorder() {
        // The lambda holds this recorder's address, so a recorder has to stay where it was made
        // and must not be copied or moved while it is installed.
        previous = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            boxes.push_back(box);
            return 1;
        });
    }
    ~BoxRecorder() { core::SetMessageBoxResponder(previous); }
};

// Binary mode keeps the bytes exactly as given; a text stream could change line ends inside
// picture data on some platforms.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

TEST(ObjectFactory, TypeTableAndLinesThatMakeNothing) {
    const struct {
        const char* typ;
        int tag;  // 0: no object
    } rows[] = {
        {"ftx", kCombinedText},
        {"FTX", kCombinedText},
        {"dtx", kCombinedText},
        {"ctx", kCombinedText},
        {"shp", kShapeObject},
        {"crd", kCardObject},
        {"bam", kBarcodePicture},
        {"pho", kDynamicPicture},
        {"dfl", kDataFieldObject},
        {"dem", 0},
        {"", 0},
        {"csz", 0},
        {"lob", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typ);
        LayoutDocument doc;
        // One line carries the keys that the different kinds ask for, so "typ" alone decides the
        // outcome. Kinds that make nothing still count as ok, with a null object and an empty
        // document.
        const FactoryResult result =
            Build(doc, std::string("typ") + row.typ + "\t" + kBox + "fsp10\tfst0\tbcl-1\tpcl0\tdatNamn[DB]\t");
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.object ? result.object->Tag() : 0, row.tag);
        EXPECT_EQ(doc.Objects().size(), row.tag ? 1u : 0u);
    }
}

TEST(ObjectFactory, StackingReuseAndErrorsLeaveNothingHalfBuilt) {
    BoxRecorder boxes;
    LayoutDocument doc;
    LayoutObject* text = MadeByFactory(doc, TextLine(""));
    LayoutObject* shape = MadeByFactory(doc, std::string("typshp\t") + kBox + "bcl-1\tpcl0\t");
    LayoutObject* picture = MadeByFactory(doc, std::string("typpho\t") + kBox);
    ASSERT_EQ(doc.Objects().size(), 3u);
    EXPECT_EQ(doc.IndexOf(text), 0);
    EXPECT_EQ(doc.IndexOf(shape), 1);
    EXPECT_EQ(doc.IndexOf(picture), 2);

    // Reuse: the line goes to the existing object, which keeps its place and identity.
    doc.ReuseMode = true;
    // In reuse mode the factory writes into this object instead of adding one, so the pointer, the
    // index and the identity must all survive while caption and box change (left 40 x 4 = 160).
    doc.ReuseObject = text;
    const int identity = text->Identity();
    LayoutObject* again = MadeByFactory(doc, "typftx\tlft40\ttop5\twid20\thei8\tfsp12\tfst1\tdatNytt\t");
    EXPECT_EQ(again, text);
    EXPECT_EQ(doc.Objects().size(), 3u);
    EXPECT_EQ(doc.IndexOf(text), 0);
    EXPECT_EQ(text->Identity(), identity);
    EXPECT_EQ(text->Label()->caption, "Nytt");
    EXPECT_EQ(text->Bounds().left(), 160);

    // An error in reuse mode leaves the object as it was.
    const std::string hintBefore = text->Hint;
    // The bad width comes after a good "lft50". The left edge must still be 160 and not 200, which
    // shows that nothing is applied until the whole box has been read.
    const FactoryResult bad = Build(doc, "typftx\tlft50\ttop5\twidx\thei8\tfsp12\tfst1\tdatFel\t");
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error, "'x' \xE4r inte ett giltigt tal");
    EXPECT_EQ(text->Hint, hintBefore);
    EXPECT_EQ(text->Label()->caption, "Nytt");
    EXPECT_EQ(text->Bounds().left(), 160);
    // Reuse has to be off before the next line, or that line would be aimed at the existing text
    // and the count of objects would prove nothing.
    doc.ReuseMode = false;
    doc.ReuseObject = nullptr;

    // A text whose "lft" does not read, after the good lines: the error with its line, and no
    // fourth object.
    const std::string badLeft = "typftx\tlft5mm\ttop5\twid20\thei8\tfsp10\tfst0\tdatA\t";
    // Numbers with a unit are refused whole; "5mm" is not read as 5.
    const FactoryResult failed = Build(doc, badLeft);
    EXPECT_EQ(failed.error, "'5mm' \xE4r inte ett giltigt tal");
    EXPECT_EQ(failed.line, badLeft);
    EXPECT_EQ(failed.object, nullptr);
    EXPECT_EQ(doc.Objects().size(), 3u);
}

TEST(ObjectFactory, UnknownKeysDropAndEngineKeysStayInTheHint) {
    BoxRecorder boxes;
    LayoutDocument doc;
    // The missing picture file raises a message box, which the recorder above answers. The unknown
    // "abc" is dropped, and "pos" is kept although it comes after it.
    LayoutObject* picture = MadeByFactory(doc, std::string("typfim\t") + kBox + "datnone.jpg\tabc5\tpos2\t");
    EXPECT_EQ(picture->Hint.find("abc"), std::string::npos);
    EXPECT_NE(picture->Hint.find("\tpos2\t"), std::string::npos);

    LayoutObject* text = MadeByFactory(doc, TextLine("afs1\tlsp2\tvalCenter\tabc5\t"));
    // The Hint is written anew in a fixed order and not copied from the line. The height is worked
    // out from the points, 10 / 3 = 3,33, and font name, style and text are not repeated in it.
    EXPECT_EQ(text->Hint, "lft10\ttop5\twid20\thei8\tfsz3,33\tfsp10\tafs1\tlsp2\tvalCenter\t");
    LayoutObject* wrapped = MadeByFactory(doc, TextLine("wwp1\tvalBottom\t"));
    // With word wrap on, "val" sets the label's own vertical layout and leaves the Hint. Without
    // wrap, as in the line before, it is passed on in the Hint.
    EXPECT_EQ(wrapped->Hint.find("val"), std::string::npos);
    EXPECT_EQ(wrapped->Label()->layout, padplugin::RotateLabel::VAlign::Bottom);

    LayoutObject* code = MadeByFactory(doc, std::string("typbam\t") + kBox + "btpqr\tlbk1\tdxw16\tabc5\tdat123\t");
    // The barcode's data is kept in braces, and the keys of its type stay in the order the Hint
    // uses.
    EXPECT_EQ(code->Hint, "lft10\ttop5\twid20\thei8\tbtpqr\tlbk1\tdxw16\tdat{123}\t");
    LayoutObject* plain = MadeByFactory(doc, std::string("typbam\t") + kBox + "dat!!special:ft\"A\"!\t");
    // A line without "btp" must not gain one in its Hint.
    EXPECT_EQ(plain->Hint.find("btp"), std::string::npos);
}

TEST(TextObjects, CaptionsSizesAndFallbacks) {
    LayoutDocument doc;
    // Each entry is the shown name, "=", and the field's name. FNAMN is therefore captioned with
    // its shown name, while Namn matches no entry and keeps its own.
    doc.DataFields = {"F\xF6rnamn=FNAMN"};
    LayoutObject* data = MadeByFactory(doc, "typdtx\t" + std::string(kBox) + "fsp10\tfst0\tdatNamn[DB]\t");
    EXPECT_EQ(data->Tag(), kCombinedText);
    EXPECT_EQ(data->Label()->caption, "{Namn[DB]}");
    EXPECT_EQ(MadeByFactory(doc, "typdtx\t" + std::string(kBox) + "fsp10\tfst0\tdatFNAMN[DB]\t")->Label()->caption,
              "{F\xF6rnamn[DB]}");

    const struct {
        const char* fsp;
        double points;
    } sizes[] = {{"10", 10}, {"10.5", 10}, {"11,5", 12}};
    // Sizes end up as whole points. Of the two halves 10.5 goes down to 10 and 11,5 goes up to 12,
    // so plain rounding upwards would not give both.
    for (const auto& row : sizes) {
        SCOPED_TRACE(row.fsp);
        LayoutObject* text = MadeByFactory(doc, "typftx\t" + std::string(kBox) + "fsp" + row.fsp + "\tfst0\t");
        EXPECT_EQ(text->Label()->font.pointSizeF(), row.points);
    }

    LayoutObject* byHeight = MadeByFactory(doc, "typftx\t" + std::string(kBox) + "fsz3\tfst1\t");
    // A height in millimetres gives pixels: 3 x 4 = 12. The Hint gains the matching points, 12 x
    // 72 / 96 = 9.
    EXPECT_EQ(byHeight->Label()->font.pixelSize(), 12);
    EXPECT_TRUE(byHeight->Label()->font.bold());
    EXPECT_EQ(byHeight->Hint, "lft10\ttop5\twid20\thei8\tfsz3\tfsp9\t");

    doc.ZoomPercent = 200;
    doc.ZoomFactor = 2.0;
    // The zoom scales the font that is shown, both one given in points (10 to 20) and one given by
    // height (12 to 24 pixels).
    EXPECT_EQ(MadeByFactory(doc, TextLine(""))->Label()->font.pointSizeF(), 20);
    EXPECT_EQ(MadeByFactory(doc, "typftx\t" + std::string(kBox) + "fsz3\tfst0\t")->Label()->font.pixelSize(), 24);
    doc.ZoomFactor = 1.0;

    // One text with many odd values. An angle that is no quarter turn counts as 0, an opacity of
    // 300 wraps at 256 to 44, and a "fxs" that is no number counts as 0. None of them is an error.
    LayoutObject* odd = MadeByFactory(doc, TextLine("ang45\topa300\tfxsx\tprn0\tena0\tctx1\tgrp3\tcol255\t"));
    EXPECT_EQ(odd->Label()->Angle(), padplugin::WyAngle::Ang0);
    EXPECT_EQ(odd->Label()->opacity, 44);
    EXPECT_EQ(odd->Label()->extraSpace, 0);
    EXPECT_FALSE(odd->Enabled());
    EXPECT_TRUE(odd->Label()->clipText);
    EXPECT_EQ(odd->Label()->fontColour, QColor(255, 0, 0));
    EXPECT_NE(odd->Hint.find("\tprn0\tgrp3\t"), std::string::npos);

    // The literal is split after \xFF because the B would otherwise be read as a further hex
    // digit. The byte FF marks a line break, but it turns into one only when the text wraps.
    const std::string twoLines = std::string(kBox) +
                                 "fsp10\tfst0\tdatA\xFF"
                                 "B\t";
    EXPECT_EQ(MadeByFactory(doc, "typftx\t" + twoLines + "wwp1\t")->Label()->caption, "A\r\nB");
    EXPECT_EQ(MadeByFactory(doc, "typftx\t" + twoLines)->Label()->caption,
              "A\xFF"
              "B");

    // Keys left out or read as the print engine reads them: "fst" other than 1, 2, 3 regular, no
    // "fst" regular, no size a font of the smallest size; a box without "lft" at the left edge.
    for (const char* lenient : {"fsp10\tfstx\t", "fsp10\t", "fst0\t"}) {
        SCOPED_TRACE(lenient);
        const FactoryResult made = Build(doc, "typftx\t" + std::string(kBox) + lenient);
        ASSERT_TRUE(made.ok()) << made.error;
        EXPECT_FALSE(made.object->Label()->font.bold());
    }
    const FactoryResult noLeft = Build(doc, "typftx\ttop5\twid20\thei8\tfsp10\tdatA\t");
    ASSERT_TRUE(noLeft.ok()) << noLeft.error;
    EXPECT_EQ(noLeft.object->Bounds().left(), 0);
    EXPECT_EQ(core::GetKeyValue("lft", noLeft.object->Hint), "0");
    // Colour and height are strict where style and angle are lenient: a value that is no number
    // fails the line.
    for (const char* bad : {"fsp10\tfst0\tcolred\t", "fszx\tfst0\t"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Build(doc, "typftx\t" + std::string(kBox) + bad).ok());
    }
}

TEST(TextObjects, NewTextAndDataFields) {
    LayoutDocument doc;
    doc.DefaultFont = QFont(QStringLiteral("Arial"), 11);
    // Made from the tool, a text takes its font from DefaultFont and becomes the current object,
    // but stays hidden for now. Its Hint carries the size in points and no "fsz".
    LayoutObject* text = CreateLayoutObjects(doc, kCombinedText).object;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Label()->caption, "Text");
    EXPECT_FALSE(text->Visible());
    EXPECT_GT(text->Bounds().width(), 0);
    EXPECT_NE(text->Hint.find("\tfsp11\t"), std::string::npos);
    EXPECT_EQ(text->Hint.find("fsz"), std::string::npos);
    EXPECT_EQ(doc.CurrentObject, text);

    const std::string field = "typdfl\t" + std::string(kBox) + "datNAMN[DB]\t";
    // A single-line field takes its height from the font, so the line's 8 mm, 32 pixels, must not
    // be used. "mul0" and the label text without "lon1" are left out of the Hint.
    LayoutObject* single = MadeByFactory(doc, field + "mul0\tlfxEtikett\t");
    EXPECT_NE(single->Bounds().height(), 32);
    EXPECT_EQ(single->Hint, "lft10\ttop5\twid20\thei8\tdatNAMN[DB]\t");
    // The colour a field gets when its line has no "bcl".
    EXPECT_EQ(single->DataField()->colourValue, -2147483643);
    // With several lines the height is the line's own, 8 x 4 = 32. The background colour is held
    // in the field and not in the Hint.
    LayoutObject* several = MadeByFactory(doc, field + "mul1\tlon1\tlfxEtikett\tbcl255\tprn0\t");
    EXPECT_EQ(several->Bounds().height(), 32);
    EXPECT_EQ(several->Hint, "lft10\ttop5\twid20\thei8\tprn0\tlon1\tlfxEtikett\tmul1\tdatNAMN[DB]\t");
    EXPECT_EQ(several->DataField()->colourValue, 255);
}

TEST(PictureObjects, FixedPicturesFromLines) {
    BoxRecorder boxes;
    testsupport::TempDir home;
    const std::string previousHome = core::ProgramFolder();
    core::SetProgramFolder(home.path());
    WriteFile(home.file("logo.jpg"), fixtures::JpegBytes(40, 20, Qt::red));

    LayoutDocument doc;
    std::string background;
    // A fixed picture whose name starts with "bgb_" is the layout's background: the name goes to
    // this hook and no object is made. The hook writes to a local, so it is cleared again below.
    Hooks().setBackground = [&](const std::string& name) { background = name; };
    const FactoryResult bg = Build(doc, std::string("typfim\t") + kBox + "datbgb_logo.jpg\t");
    EXPECT_EQ(bg.object, nullptr);
    EXPECT_EQ(background, "bgb_logo.jpg");
    EXPECT_TRUE(doc.BackgroundAsObject);
    Hooks().setBackground = nullptr;

    // The prefix counts in lower case only. In capitals this is an ordinary picture, its file is
    // not found, and the object is made all the same after one message. An angle that is no number
    // becomes 0.
    LayoutObject* upper = MadeByFactory(doc, std::string("typfim\t") + kBox + "datBGB_logo.jpg\tangx\t");
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper->Hint.find("\tang0\t"), std::string::npos);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Kunde inte hitta BGB_logo.jpg");
    EXPECT_EQ(boxes.boxes[0].flags, 16);

    // The leading backslash is dropped and the file is found in the program folder although the
    // case differs. A quarter turn makes 40 x 20 into 20 x 40, and the Hint gets the full path.
    LayoutObject* turned =
        MadeByFactory(doc, std::string("typfim\t") + kBox + "dat\\LOGO.JPG\tang90\trat1\tImFx=3\ttrp1\t");
    EXPECT_EQ(turned->Picture()->image.picture.image.size(), QSize(20, 40));
    EXPECT_EQ(turned->Hint, "lft10\ttop5\twid20\thei8\trat1\tang90\tfln" + home.file("LOGO.JPG") + "\ttrp1\tImFx=3\t");
    EXPECT_TRUE(turned->Picture()->image.transparent);

    // Turned pictures lose their alpha, as the engine's library turns them.
    WriteFile(home.file("glass.png"), fixtures::PngBytes(40, 20, QColor(0, 0, 255, 128)));
    const QImage& glass =
        MadeByFactory(doc, std::string("typfim\t") + kBox + "datglass.png\tang90\t")->Picture()->image.picture.image;
    EXPECT_EQ(glass.size(), QSize(20, 40));
    EXPECT_FALSE(glass.hasAlphaChannel());

    // A bare file name stays bare in the Hint, yet the picture is loaded from the program folder.
    LayoutObject* bare = MadeByFactory(doc, std::string("typfim\t") + kBox + "datlogo.jpg\t");
    EXPECT_NE(bare->Hint.find("\tflnlogo.jpg\t"), std::string::npos);
    EXPECT_EQ(bare->Picture()->image.picture.image.size(), QSize(40, 20));

    // A JPEG that does not decode is skipped silently; any other unreadable picture is reported.
    WriteFile(home.file("bad.jpg"), "not a picture");
    WriteFile(home.file("bad.png"), "not a picture");
    // Emptied so that the next two checks count their own messages and not the earlier one.
    boxes.boxes.clear();
    MadeByFactory(doc, std::string("typfim\t") + kBox + "datbad.jpg\t");
    EXPECT_TRUE(boxes.boxes.empty());
    MadeByFactory(doc, std::string("typfim\t") + kBox + "datbad.png\t");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Kunde inte \xF6ppna bad.png");
    // The program folder is shared by the whole process, and the temporary one goes away with this
    // test, so the old one is put back.
    core::SetProgramFolder(previousHome);
}

TEST(PictureObjects, DynamicAndNewPictures) {
    LayoutDocument doc;
    LayoutObject* photo = MadeByFactory(doc, std::string("typpho\t") + kBox + "kndDB\tdatFoto[DB]\t");
    EXPECT_EQ(photo->Hint, "lft10\ttop5\twid20\thei8\tkndDB\tang0\tdat{Foto[DB]}\t");
    // Kind 41 drops the field from the Hint and shows a sample that is wider than it is high.
    LayoutObject* signature = MadeByFactory(doc, std::string("typpho\t") + kBox + "knd41\tdatFoto[DB]\t");
    EXPECT_EQ(signature->Hint.find("dat"), std::string::npos);
    EXPECT_GT(signature->Picture()->image.picture.image.width(), signature->Picture()->image.picture.image.height());
    // A turn that is not a whole number is none, as the print engine reads it.
    const FactoryResult unturned = Build(doc, std::string("typpho\t") + kBox + "angx\t");
    ASSERT_TRUE(unturned.ok()) << unturned.error;
    EXPECT_EQ(unturned.object->Bounds().size(), QSize(80, 32));

    testsupport::TempDir home;
    WriteFile(home.file("big.png"), fixtures::PngBytes(2000, 1500, Qt::blue));
    doc.PanelSize = QSize(400, 300);
    // Takes the place of the file dialog and returns the chosen path. It refers to the local home,
    // so it must not stay set after the test.
    Hooks().openPicture = [&] { return home.file("big.png"); };
    LayoutObject* big = CreateLayoutObjects(doc, kFixedPicture).object;
    ASSERT_NE(big, nullptr);
    // The picture is too big for the 400 x 300 panel and is shrunk in proportion, 379 / 284 being
    // about 2000 / 1500, then centred: (400 - 379) / 2 gives 10 and (300 - 284) / 2 gives 8.
    EXPECT_EQ(big->Bounds(), QRect(10, 8, 379, 284));
    EXPECT_TRUE(big->Visible());
    EXPECT_EQ(doc.CurrentTool, kSelectTool);
    EXPECT_NE(big->Hint.find("\trat1\tang0\tfln" + home.file("big.png") + "\t"), std::string::npos);

    // Set to the picture tool again, so that the return to the select tool can be seen. An empty
    // path means nothing was chosen: no object is added, but the tool still changes back.
    doc.CurrentTool = kFixedPicture;
    Hooks().openPicture = [] { return std::string(); };
    const size_t before = doc.Objects().size();
    EXPECT_EQ(CreateLayoutObjects(doc, kFixedPicture).object, nullptr);
    EXPECT_EQ(doc.Objects().size(), before);
    EXPECT_EQ(doc.CurrentTool, kSelectTool);
    Hooks().openPicture = nullptr;
}

TEST(PictureObjects, PlaceholdersOfTheDocument) {
    LayoutDocument doc;
    // Read while the document has no placeholders of its own, when the built-in sample must be
    // used.
    const QImage builtIn = SamplePicture(doc, "34");
    EXPECT_EQ(builtIn, SamplePicture("34"));
    doc.PhotoPlaceholder = QImage(30, 40, QImage::Format_RGB32);
    doc.PhotoPlaceholder.fill(Qt::red);
    doc.SignaturePlaceholder = QImage(50, 10, QImage::Format_RGB32);
    doc.SignaturePlaceholder.fill(Qt::blue);
    const struct {
        const char* knd;
        // References to the document's images, so the comparison is with what the document holds
        // and not with copies.
        const QImage& shown;
    } rows[] = {
        {"", doc.PhotoPlaceholder},
        {"knd34\t", doc.PhotoPlaceholder},
        {"knd41\t", doc.SignaturePlaceholder},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.knd);
        EXPECT_EQ(MadeByFactory(doc, std::string("typpho\t") + kBox + row.knd)->Picture()->image.picture.image,
                  row.shown);
    }
    // Kind "DB" does not take the photo placeholder, unlike kind 34 or no kind.
    EXPECT_NE(MadeByFactory(doc, std::string("typpho\t") + kBox + "kndDB\t")->Picture()->image.picture.image,
              doc.PhotoPlaceholder);
    LayoutObject* fresh = CreateLayoutObjects(doc, kDynamicPicture).object;
    EXPECT_EQ(fresh->Picture()->image.picture.image, doc.PhotoPlaceholder);
    // A new dynamic picture gets the size of its placeholder, 30 x 40 pixels, and the Hint turns
    // that back into millimetres: 30 / 4 = 7,50 and 40 / 4 = 10,00.
    EXPECT_EQ(fresh->Bounds().size(), QSize(30, 40));
    EXPECT_EQ(fresh->Hint, "lft0,00\ttop0,00\twid7,50\thei10,00\tang0\t");
}

TEST(ShapeObjects, ShapesCardsAndClassicBarcodes) {
    LayoutDocument doc;
    // A fill colour of -1 means no fill. The pen is 0,5 mm x 4 = 2 pixels. Of the shape's own keys
    // the Hint keeps the pen width but not the colours or the kind, and it ends with an empty
    // "prn".
    LayoutObject* line = MadeByFactory(doc, std::string("typshp\t") + kBox + "bcl-1\tpcl0\tpsz0,5\tknd2\t");
    EXPECT_EQ(line->Shape()->shape, padplugin::ShapeKind::Square);
    EXPECT_EQ(line->Shape()->brush.style, padplugin::ShapeBrushStyle::Clear);
    EXPECT_EQ(line->Shape()->pen.colour, QColor(Qt::black));
    EXPECT_EQ(line->Shape()->pen.width, 2);
    EXPECT_EQ(line->Hint, "lft10\ttop5\twid20\thei8\tpsz0,5\tprn\t");
    EXPECT_EQ(line->Shape()->opacity, 100);
    // A kind number that stands for no special shape gives a rectangle.
    EXPECT_EQ(MadeByFactory(doc, std::string("typshp\t") + kBox + "bcl0\tpcl0\tknd7\topa50\t")->Shape()->shape,
              padplugin::ShapeKind::Rectangle);
    // As the print engine reads them: a kind that is no number a rectangle, no fill colour black,
    // no pen width 0,25 mm.
    LayoutObject* lenient = MadeByFactory(doc, std::string("typshp\t") + kBox + "pcl0\tkndx\t");
    EXPECT_EQ(lenient->Shape()->shape, padplugin::ShapeKind::Rectangle);
    EXPECT_EQ(lenient->Shape()->brush.style, padplugin::ShapeBrushStyle::Solid);
    EXPECT_EQ(lenient->Shape()->brush.colour, QColor(Qt::black));
    // The missing pen width counts as 0,25 mm, and 0,25 x 4 = 1 pixel.
    EXPECT_EQ(lenient->Shape()->pen.width, 1);
    // Colour and pen width are strict: left out they have a fallback, but a value that is no
    // number fails the line.
    for (const char* bad : {"bclx\tpcl0\t", "bcl0\tpcl0\tpszq\t"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Build(doc, std::string("typshp\t") + kBox + bad).ok());
    }

    LayoutObject* card = MadeByFactory(doc, std::string("typcrd\t") + kBox + "tpeb\tprn1\tang90\tabc5\t");
    // The Hint says "bak1" for a card's "tpeb" and has "prn0" even though the line asked for
    // "prn1". The angle is kept and the unknown key dropped.
    EXPECT_EQ(card->Hint, "lft10\ttop5\twid20\thei8\tbak1\tang90\tprn0\t");
    EXPECT_EQ(card->Shape()->brush.style, padplugin::ShapeBrushStyle::BackDiagonal);
    EXPECT_EQ(card->Shape()->brush.colour, QColor(0x80, 0x80, 0x80));

    LayoutObject* barcode = MadeByFactory(doc, std::string("typbar\t") + kBox + "dig8\ttic1,5\ttin0,5\tdat123\t");
    // Bar widths are in pixels like the box: 1,5 mm x 4 = 6 and 0,5 mm x 4 = 2. A classic barcode
    // keeps nothing in its Hint.
    EXPECT_EQ(barcode->Barcode()->ThickBar(), 6);
    EXPECT_EQ(barcode->Barcode()->ThinBar(), 2);
    EXPECT_EQ(barcode->Barcode()->Orientation(), padplugin::BarCodeOrientation::Vertical);
    EXPECT_EQ(barcode->Bounds(), QRect(40, 20, 80, 32));
    EXPECT_EQ(barcode->Hint, "");
    // Five digits do not fit a barcode of at most two. The line fails, and the error names the
    // text that was too long.
    const FactoryResult tooLong = Build(doc, std::string("typbar\t") + kBox + "dig2\ttic1,5\ttin0,5\tdat12345\t");
    EXPECT_FALSE(tooLong.ok());
    EXPECT_NE(tooLong.error.find("12345"), std::string::npos);
    // Without "dig" the limit is 8 digits, but a "dig" that is no number is an error and does not
    // fall back to it.
    EXPECT_EQ(MadeByFactory(doc, std::string("typbar\t") + kBox + "tic1,5\ttin0,5\t")->Barcode()->MaxSiffror(), 8);
    EXPECT_FALSE(Build(doc, std::string("typbar\t") + kBox + "digx\ttic1,5\ttin0,5\t").ok());

    // A card made from the tool has a fixed starting size and stays hidden until it is shown.
    LayoutObject* fresh = CreateLayoutObjects(doc, kCardObject).object;
    EXPECT_EQ(fresh->Bounds().size(), QSize(400, 328));
    EXPECT_FALSE(fresh->Visible());
}
