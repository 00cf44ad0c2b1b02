// The pad plug-in's renderer: the fit onto the pad's screen, its messages, the plug-in's rules
// (barcode kinds, objects not printed, the preview's frame, the fields it keeps) and its progress
// steps.
#include <gtest/gtest.h>

#include <QImage>
#include <QProgressBar>

#include "padplugin/render/PadRenderer.h"
#include "printing/dialogs/ProgressWindow.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"

using namespace padplugin;
using fixtures::BoxedObject;
using fixtures::CardLine;
using fixtures::InkBox;
using fixtures::NotWhite;

namespace {

std::string BlackBox(const std::string& left, const std::string& top, const std::string& width,
                     const std::string& height, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> keys{"bcl0", "pcl-1"};
    keys.insert(keys.end(), extra.begin(), extra.end());
    return BoxedObject("shp", left, top, width, height, keys);
}

struct Rendered {
    bool drawn = false;
    QImage image;
};

Rendered RenderOnPad(const fixtures::ProgramHomeScope& home, const std::vector<std::string>& lines, int mode = -1,
                     const std::string& name = "back.qxa") {
    const std::string path = home.Write(name, fixtures::JoinLines(lines));
    Rendered out;
    out.image = printing::MakeTargetImage(320, 199, 96);
    out.drawn = RenderLayoutToCanvas(path, out.image, QRect(0, 0, 320, 199), mode);
    return out;
}

}  // namespace

TEST(PadRender, FitsTheCardOntoThePad) {
    fixtures::ProgramHomeScope home;
    // Landscape 85.6 x 54 mm: W 324, H 204 at 96 dpi; zoom 99, left 0, top about -0.31 mm.
    Rendered landscape = RenderOnPad(home, {CardLine(), BlackBox("0,00", "0,00", "85,60", "54,00")});
    ASSERT_TRUE(landscape.drawn);
    EXPECT_EQ(LibraryEngine().Zoom(), 99);
    const QRect ink = InkBox(landscape.image, NotWhite);
    EXPECT_EQ(ink.left(), 0);
    EXPECT_EQ(ink.top(), 0);  // starts above the pad's top edge
    EXPECT_GE(ink.right(), 318);
    EXPECT_LE(ink.bottom(), 198);

    // Portrait: the height fits and the left offset is a quarter of the spare pixels on each side.
    Rendered portrait = RenderOnPad(home, {CardLine("54,00", "85,60"), BlackBox("0,00", "0,00", "54,00", "85,60")});
    ASSERT_TRUE(portrait.drawn);
    EXPECT_EQ(LibraryEngine().Zoom(), 61);  // 199 / 324
    const double leftMm = (320 - 204.0 * 199 / 324) / 2 / 4;
    EXPECT_NEAR(InkBox(portrait.image, NotWhite).left(), std::lround(leftMm * 96 / 25.4), 1);
}

TEST(PadRender, MessagesAndNothingDrawn) {
    fixtures::ProgramHomeScope home;
    const struct {
        const char* name;
        std::string file;  // "" for no file at all
        std::string box;
    } rows[] = {
        {"missing file", "", "Failed to open "},
        {"no lines", std::string(), "fel p\xE5 lay"},
        {"first line no card size", fixtures::JoinLines({BlackBox("0,00", "0,00", "10,00", "10,00")}),
         "fel p\xE5 csz typshp"},
        {"card 0 mm wide", fixtures::JoinLines({CardLine("0,00", "54,00"), BlackBox("0,00", "0,00", "9", "9")}),
         "fel p\xE5 csz typcsz"},
        {"a number that does not read", fixtures::JoinLines({CardLine(), BlackBox("x", "0,00", "10,00", "10,00")}), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fixtures::BoxRecorder boxes;
        std::string path = home.home() + "missing.qxa";
        if (std::string(row.name) != "missing file") path = home.Write(std::string(row.name) + ".qxa", row.file);
        QImage image = printing::MakeTargetImage(320, 199, 96);
        EXPECT_FALSE(RenderLayoutToCanvas(path, image, QRect(0, 0, 320, 199), -1));
        EXPECT_EQ(image, printing::MakeTargetImage(320, 199, 96));
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0].substr(0, row.box.size()), row.box);
    }
}

TEST(PadRender, PluginRules) {
    fixtures::ProgramHomeScope home;
    // Two-dimensional and other unknown kinds draw the default kind, Code 39.
    const auto barcode = [&](const std::string& type) {
        return RenderOnPad(home,
                           {CardLine(),
                            BoxedObject("bam", "5,00", "5,00", "60,00", "20,00", {"btp" + type, "datNr", "tdt1234"})},
                           printing::kTargetDesign)  // the test data
            .image;
    };
    const QImage code39 = barcode("code39");
    EXPECT_FALSE(InkBox(code39, NotWhite).isEmpty());
    EXPECT_EQ(barcode("qrcode"), code39);
    EXPECT_EQ(barcode("ean13"), code39);
    EXPECT_NE(barcode("code128"), code39);

    // An object not printed is missing from the pad's picture and present in the design look.
    const std::vector<std::string> hidden{CardLine(), BlackBox("10,00", "10,00", "20,00", "20,00", {"prn0"})};
    EXPECT_TRUE(InkBox(RenderOnPad(home, hidden, -1).image, NotWhite).isEmpty());
    EXPECT_FALSE(InkBox(RenderOnPad(home, hidden, printing::kTargetDesign).image, NotWhite).isEmpty());
}

TEST(PadRender, PreviewFrameIsTheCardExtent) {
    fixtures::ProgramHomeScope home;
    const std::string path = home.Write("card.qxa", fixtures::JoinLines({CardLine()}));
    QImage library = printing::MakeTargetImage(200, 200, 96);
    ASSERT_TRUE(RenderLayoutToBitmap(path, library));
    printing::PrintEngine program;
    QImage programs = printing::MakeTargetImage(200, 200, 96);
    ASSERT_TRUE(program.RenderLayoutToBitmap(path, programs));
    const QRect frame = InkBox(library, NotWhite);
    EXPECT_EQ(frame.width(), LibraryEngine().LargestCardWidth());
    EXPECT_EQ(frame.height(), LibraryEngine().LargestCardHeight());
    EXPECT_EQ(InkBox(programs, NotWhite).size(), frame.size() - QSize(1, 1));
}

TEST(PadRender, FieldsKeptByTheCanvasAndClearedByThePreview) {
    fixtures::ProgramHomeScope home;
    LibraryEngine().ClearPrintVariables();
    home.Write("guest.dat", "Namn\tAnna\r\n");
    const std::vector<std::string> lines{
        fixtures::ObjectLine({"typcsz", "wid85,60", "hei54,00", "tblguest"}),
    };
    ASSERT_TRUE(RenderOnPad(home, lines).drawn);
    EXPECT_EQ(LibraryEngine().GetPrintVariable("Namn"), "Anna");
    ASSERT_TRUE(RenderOnPad(home, {CardLine()}).drawn);  // no data file: the fields stay
    EXPECT_EQ(LibraryEngine().GetPrintVariable("Namn"), "Anna");
    QImage preview = printing::MakeTargetImage(100, 100, 96);
    ASSERT_TRUE(RenderLayoutToBitmap(home.Write("plain.qxa", fixtures::JoinLines({CardLine()})), preview));
    EXPECT_EQ(LibraryEngine().GetPrintVariable("Namn"), "");
}

TEST(PadRender, ProgressStepsOncePerLine) {
    fixtures::ProgramHomeScope home;
    printing::ShowProgress("Ritar", 10);
    ASSERT_NE(printing::CurrentProgressWindow(), nullptr);
    ASSERT_TRUE(RenderOnPad(home, {CardLine(), BlackBox("1,00", "1,00", "5,00", "5,00"),
                                   fixtures::ObjectLine({"typcrd", "top1,00", "lft1,00", "wid5,00", "hei5,00"})})
                    .drawn);
    EXPECT_EQ(printing::CurrentProgressWindow()->bar()->value(), 3);
    printing::CloseProgress();
    // Without a window nothing is stepped and nothing fails.
    EXPECT_TRUE(RenderOnPad(home, {CardLine()}).drawn);
}

TEST(PadRender, PicturesOfEveryKindTheEditorPlacesAndMissingOnesWithoutABox) {
    fixtures::ProgramHomeScope home;
    const auto render = [&](const std::string& name, const std::string& bytes) {
        const std::vector<std::string> lines{
            CardLine(), BoxedObject("fim", "10,00", "10,00", "20,00", "20,00", {"dat" + name, "rat0"})};
        const std::string path =
            home.Write("logo-" + name + ".qxb", fixtures::ContainerBytes(fixtures::JoinLines(lines), {bytes}));
        QImage image = printing::MakeTargetImage(320, 199, 96);
        fixtures::BoxRecorder boxes;
        EXPECT_TRUE(RenderLayoutToCanvas(path, image, QRect(0, 0, 320, 199), -1));
        EXPECT_TRUE(boxes.texts().empty()) << name;
        return image;
    };
    // The pad shows the logo the preview and the card show, whatever picture kind it is.
    EXPECT_FALSE(InkBox(render("logo.png", fixtures::PngBytes(8, 8, Qt::black)), NotWhite).isEmpty());
    EXPECT_FALSE(InkBox(render("logo.jpg", fixtures::JpegBytes(8, 8, Qt::black)), NotWhite).isEmpty());
    EXPECT_FALSE(InkBox(render("logo.bmp", fixtures::BmpBytes(8, 8, Qt::black)), NotWhite).isEmpty());
    // Picture files: a PNG drawn; one that does not read as its name's kind, and one that is
    // missing, skipped without a box.
    home.Write("logo/real.png", fixtures::PngBytes(8, 8, Qt::black));
    home.Write("logo/real.jpg", fixtures::PngBytes(8, 8, Qt::black));
    fixtures::BoxRecorder boxes;
    const std::pair<std::string, bool> files[] = {{home.home() + "logo/real.png", true},
                                                  {home.home() + "logo/real.jpg", false},
                                                  {home.home() + "none.jpg", false}};
    for (const auto& [name, drawn] : files) {
        const Rendered out = RenderOnPad(
            home, {CardLine(), BoxedObject("fim", "10,00", "10,00", "20,00", "20,00", {"dat" + name, "rat0"})});
        EXPECT_TRUE(out.drawn);
        EXPECT_EQ(InkBox(out.image, NotWhite).isEmpty(), !drawn) << name;
    }
    EXPECT_TRUE(boxes.texts().empty());
}

TEST(PadRender, TextsCheckDigitsAndTracks) {
    fixtures::ProgramHomeScope home;
    const auto text = [&](const std::string& data) {
        return RenderOnPad(home, {CardLine(), fixtures::ObjectLine({"typftx", "top5,00", "lft5,00", "wid70,00",
                                                                    "hei10,00", "fnmArial", "fsp20", "dat" + data})})
            .image;
    };
    // The Luhn digit of the digits alone; no "+=" form; a letter gives nothing.
    EXPECT_EQ(text("function_mod10(7992739871)"), text("3"));
    EXPECT_EQ(text("function_mod10(+=12)"), text(""));
    EXPECT_EQ(text("A function_mod10(12a) B"), text("A  B"));
    // Texts on the pad are aliased: black and white only.
    const QImage aliased = text("Aliased text");
    EXPECT_GT(fixtures::CountInk(aliased, NotWhite), 50);
    EXPECT_EQ(fixtures::CountInk(aliased, NotWhite), fixtures::CountInk(aliased, fixtures::Near(Qt::black, 0)));

    // Magnetic track texts: white, 1 mm in, on the rows of 0, 4 and 8 mm, in every rendering.
    const std::string path = home.Write(
        "tracks.qxa",
        fixtures::JoinLines({fixtures::ObjectLine({"typcsz", "wid85,60", "hei54,00", "mt1TRACK1", "mt3TRACK3"})}));
    for (int round = 0; round < 2; ++round) {
        QImage black = printing::MakeTargetImage(320, 199, 96);
        black.fill(Qt::black);
        ASSERT_TRUE(RenderLayoutToCanvas(path, black, QRect(0, 0, 320, 199), -1));
        const auto white = fixtures::Near(Qt::white, 0);
        const QRect track1 = InkBox(black, white, QRect(0, 0, 320, 14));
        EXPECT_FALSE(track1.isEmpty());
        EXPECT_GE(track1.left(), 3);
        EXPECT_TRUE(InkBox(black, white, QRect(0, 15, 320, 14)).isEmpty());  // no track 2
        EXPECT_FALSE(InkBox(black, white, QRect(0, 29, 320, 20)).isEmpty());
    }
}

TEST(PadRender, DataFieldsAsFound) {
    fixtures::ProgramHomeScope home;
    home.Write("visit.dat",
               "Namn\tAnna\r\nTom\tTom\r\nMall\t{Namn}\r\nKod\tB\r\nDag\t2026-12-17\r\nStund\t2026-12-17 1\r\n");
    const auto field = [&](const std::string& data, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> items{"typdtx",   "top5,00",  "lft5,00", "wid70,00",
                                       "hei10,00", "fnmArial", "fsp20",   "dat" + data};
        items.insert(items.end(), extra.begin(), extra.end());
        return RenderOnPad(home, {fixtures::ObjectLine({"typcsz", "wid85,60", "hei54,00", "tblvisit"}),
                                  fixtures::ObjectLine(items)})
            .image;
    };
    const auto fixed = [&](const std::string& text) {
        return RenderOnPad(home, {CardLine(), fixtures::ObjectLine({"typftx", "top5,00", "lft5,00", "wid70,00",
                                                                    "hei10,00", "fnmArial", "fsp20", "dat" + text})})
            .image;
    };
    const QImage blank = fixed("");
    EXPECT_EQ(field("Namn[DB]"), fixed("Anna"));
    EXPECT_EQ(field("Tom[DB]"), blank);             // a value equal to its name is empty
    EXPECT_EQ(field("Mall[DB]"), fixed("{Namn}"));  // no placeholders filled
    // "dbl": drawn only when that field has a value; the whole text is the field's name.
    EXPECT_EQ(field("Namn[DB]", {"dblKod"}), fixed("Anna"));
    EXPECT_EQ(field("Namn[DB]", {"dblSaknas"}), blank);
    EXPECT_EQ(field("Namn[DB]", {"dblKod:B"}), blank);  // no field called "Kod:B"
    // Dates only in the exact ISO lengths; any other value shows as it is.
    EXPECT_EQ(field("Dag[DB]Date|yyyy"), fixed("2026"));
    EXPECT_EQ(field("Stund[DB]Date|yyyy"), fixed("2026-12-17 1"));
}

TEST(PadRender, CardSlotsMarkedInPreviewsOnly) {
    fixtures::ProgramHomeScope home;
    const std::vector<std::string> mould{
        CardLine(), fixtures::ObjectLine({"typcrd", "top5,00", "lft5,00", "wid30,00", "hei20,00"}),
        fixtures::ObjectLine({"typcrd", "top5,00", "lft45,00", "wid30,00", "hei20,00", "tpeb"})};
    EXPECT_TRUE(InkBox(RenderOnPad(home, mould, -1).image, NotWhite).isEmpty());
    const QImage design = RenderOnPad(home, mould, printing::kTargetDesign).image;
    const QRect first = InkBox(design, NotWhite, QRect(0, 0, 160, 199));
    const QRect second = InkBox(design, NotWhite, QRect(160, 0, 160, 199));
    EXPECT_FALSE(first.isEmpty());
    EXPECT_FALSE(second.isEmpty());
    EXPECT_EQ(first.size(), second.size());  // both frames alike; their labels differ
    EXPECT_NE(design.copy(first), design.copy(second));
    fixtures::SaveArtifact(design, "pad-card-slots.png");
}
