// Barcode objects drawn by the print engine on a 300-dpi card and read back by real decoders
// (zbarimg, dmtxread): symbologies, texts, check digits, padding, angles, opacity and refusals.
#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ProgramHome.h"
#include "core/TextUtils.h"
#include "printing/barcodes/DataMatrix.h"
#include "printing/barcodes/PackBarcode.h"
#include "printing/engine/PrintEngine.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "tests/printing/DrawingFixtures.h"

using fixtures::CardLine;
using fixtures::DrawLayout;
using fixtures::ObjectLine;
using printing::PrintEngine;

namespace {

// At 300 dpi a millimetre is about 11.8 pixels, so a 5 mm offset is 59 pixels and a 20 mm box 236.
constexpr double kDpi = 300;

// A "bam" object 5 mm from the card's top left; Items add or override keys.
std::string Barcode(const std::vector<std::string>& items, const std::string& size = "wid60,00\thei20,00") {
    // The size argument holds width and height as two items joined by a tab, and is cut in two
    // here. It must contain that tab.
    std::vector<std::string> all = {"typbam", "top5,00", "lft5,00", size.substr(0, size.find('\t')),
                                    size.substr(size.find('\t') + 1)};
    // The caller's items come last, so they can override the keys set above.
    all.insert(all.end(), items.begin(), items.end());
    return ObjectLine(all);
}

// Draws the card line and one object, so ink in the picture comes from that object. The rotation
// turns the whole card, while an object's own angle is given by its "ang" item.
QImage Draw(PrintEngine& engine, const std::string& object, int rotation = 0, int target = printing::kTargetScreen) {
    fixtures::DrawOptions options;
    options.dpi = kDpi;
    options.rotation = rotation;
    options.target = target;
    return DrawLayout(engine, {CardLine(), object}, options);
}

// What a decoder reads from Image: its output with the final line break removed.
std::string Decode(const QImage& image, const QString& tool, const QStringList& arguments = {}) {
    // The decoders are separate programs. A missing one fails the test instead of skipping it, so
    // a machine without them does not look as if it passed.
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is missing: run scripts/install-deps (zbar-tools, dmtx-utils)";
        return {};
    }
    testsupport::TempDir dir;
    const QString file = QString::fromStdString(dir.file("symbol.png"));
    // The file lies in a temporary folder that lives until this function returns, so the decoder
    // must have finished by then.
    EXPECT_TRUE(image.save(file));
    QProcess process;
    // The file name goes last, after the options.
    process.start(path, QStringList(arguments) << file);
    EXPECT_TRUE(process.waitForFinished(30000));
    std::string out = process.readAllStandardOutput().toStdString();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Each symbol gives one line with its type in front, such as CODE-39:ORV-123, so a test checks the
// symbology along with the text. The -S option sets the shortest interleaved 2 of 5 text to report
// to four characters.
std::string Zbar(const QImage& image) {
    return Decode(image, QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("-Si25.min-length=4")});
}
// Leaves out the type prefix. It suits texts with line breaks, where the exact characters matter;
// trailing line feeds are still removed by Decode.
std::string ZbarRaw(const QImage& image) {
    return Decode(image, QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw")});
}
std::string Dmtx(const QImage& image) { return Decode(image, QStringLiteral("dmtxread")); }

// The ink box encloses all pixels that are not white, so an empty one means that nothing was
// drawn.
bool Blank(const QImage& image) { return fixtures::InkBox(image, fixtures::NotWhite).isEmpty(); }

std::string ProgramFile(const std::string& name) { return core::ProgramFolder() + name; }

// Binary mode keeps the bytes as written, which matters for the search for a byte above 127 in the
// log.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// A print variable is set by name, the object's "dat" item names it, and the decoded symbol must
// hold its value. An empty type draws Code 39.
TEST(BarcodeDecode, LinearSymbolsReadBack) {
    PrintEngine engine;
    engine.SetPrintVariable("id", "ORV-123");
    engine.SetPrintVariable("num", "123456");
    engine.SetPrintVariable("mixed", "Visit 42 ok");
    struct Case {
        std::string type, data, expected;
    };
    // The mixed-case text comes back in capitals, because the text is upper-cased before it is
    // encoded. The decoder reports ean128 under the same type name as code128.
    const std::vector<Case> cases = {
        {"", "id", "CODE-39:ORV-123"},
        {"interleaved2of5", "num", "I2/5:123456"},
        {"code128", "mixed", "CODE-128:VISIT 42 OK"},
        {"ean128", "num", "CODE-128:123456"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Zbar(Draw(engine, Barcode({"btp" + c.type, "dat" + c.data}))), c.expected) << c.type;
    }
}

TEST(BarcodeDecode, AnglesAndCardTurns) {
    PrintEngine engine;
    engine.SetPrintVariable("id", "ORV-123");
    for (int angle : {0, 90, 180, 270}) {
        // For a quarter turn the symbol runs down the card, so the box is tall instead of wide. It
        // is 45 mm and not 60, since 5 + 60 would pass the bottom of a card 54 mm high.
        const std::string size = (angle == 90 || angle == 270) ? "wid20,00\thei45,00" : "wid60,00\thei20,00";
        const std::string object = Barcode({"datid", "ang" + std::to_string(angle)}, size);
        EXPECT_EQ(Zbar(Draw(engine, object)), "CODE-39:ORV-123") << angle;
    }
    // A card turned 180 with the object at 180 reads left to right on the page: the quiet zone
    // before the start lies at the box's left, as on a card that is not turned.
    const std::string object = Barcode({"datid", "ang180"});
    const QImage turned = Draw(engine, object, 180);
    EXPECT_EQ(Zbar(turned), "CODE-39:ORV-123");
    const QImage plain = Draw(engine, Barcode({"datid"}));
    // On the turned card the box's left edge lies at 85.6 - 5 - 60 = 20.6 mm. The last check
    // compares the distance from box edge to first ink on both cards.
    const int cardWidth = printing::MmToPx(85.6, kDpi), boxLeft = printing::MmToPx(5, kDpi);
    const int boxWidth = printing::MmToPx(60, kDpi);
    const QRect turnedInk = fixtures::InkBox(turned, fixtures::NotWhite);
    const QRect plainInk = fixtures::InkBox(plain, fixtures::NotWhite);
    EXPECT_EQ(turnedInk.left() - (cardWidth - boxLeft - boxWidth), plainInk.left() - boxLeft);
}

TEST(BarcodeDecode, QrCodesAndLineBreaks) {
    PrintEngine engine;
    // The byte FF stands for a line break inside a value. For a QR code it becomes a carriage
    // return unless "lbk" asks for CrLf or Lf.
    engine.SetPrintVariable("qr", "Line one\xFFLine two");
    const std::string square = "wid25,00\thei25,00";
    EXPECT_EQ(ZbarRaw(Draw(engine, Barcode({"btpqrcode", "datqr"}, square))), "Line one\rLine two");
    EXPECT_EQ(ZbarRaw(Draw(engine, Barcode({"btpqrcode", "datqr", "lbkCrLf"}, square))), "Line one\r\nLine two");
    EXPECT_EQ(ZbarRaw(Draw(engine, Barcode({"btpqrcode", "datqr", "lbkLf"}, square))), "Line one\nLine two");
    // QR codes ignore the angle: at the top of the box.
    const QImage image = Draw(engine, Barcode({"btpQrCode", "datqr", "ang90"}, square));
    // The first ink lies exactly on the box's top edge, 5 mm down, although the object asks for 90
    // degrees.
    EXPECT_EQ(fixtures::InkBox(image, fixtures::NotWhite).top(), printing::MmToPx(5, kDpi));
}

// Twelve digits get their check digit: 1+3+5+7+9+1 = 26, plus three times 2+4+6+8+0+2 = 66, makes
// 92, so the digit is 8.
TEST(BarcodeDecode, Ean13AndCheckDigits) {
    PrintEngine engine;
    engine.SetPrintVariable("ean", "123456789012");
    engine.SetPrintVariable("short", "4711");
    const std::string size = "wid40,00\thei20,00";
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"btpean13", "datean"}, size))), "EAN-13:1234567890128");
    // A short number is filled with zeros on the left to twelve digits before the check digit is
    // worked out: 4 + 21 + 1 + 3 = 29, which gives 1.
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"btpean13", "datshort"}, size))), "EAN-13:0000000047111");
    // "chk" 2 appends CheckDigitMod10 with weights 3 and 1: 8, the EAN digit itself.
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"btpean13", "datean", "chk2"}, size))), "EAN-13:1234567890128");
    // The turned symbol gets a box with the sides swapped, 20 by 40 mm.
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"btpean13", "datean", "ang90"}, "wid20,00\thei40,00"))),
              "EAN-13:1234567890128");
}

TEST(BarcodeDecode, DataMatrixReadsBack) {
    PrintEngine engine;
    engine.SetPrintVariable("dm", "Guest 0042");
    // The literal is split because a hex escape takes every hex digit that follows; without the
    // split, the b would become part of it.
    engine.SetPrintVariable("lines",
                            "a\xFF"
                            "b");
    const std::string square = "wid20,00\thei20,00";
    EXPECT_EQ(Dmtx(Draw(engine, Barcode({"btpdatamatrix", "datdm"}, square))), "Guest 0042");
    // Here the line break becomes carriage return and line feed without any "lbk" item, unlike in
    // a QR code.
    EXPECT_EQ(Dmtx(Draw(engine, Barcode({"btpdatamatrix", "datlines"}, square))), "a\r\nb");
    // A fixed size of 24 modules is larger than the text needs; the padding must not show up in
    // what is read.
    EXPECT_EQ(Dmtx(Draw(engine, Barcode({"btpdatamatrix", "datdm", "dxt24"}, square))), "Guest 0042");
}

// Gives the side of the smallest square that holds the text, or 0 when none does. Two digits share
// a codeword: 1234567 takes 4, too many for the 3 of a 10-module square, so it gets 12. The
// largest square, 144, holds 1558 codewords, which is 3116 digits but not 3117.
TEST(DataMatrix, AutoSizes) {
    struct Case {
        std::string text;
        int side;
    };
    const std::vector<Case> cases = {
        {"1234567", 12},
        {"abcdefg", 14},
        {"ABCDEFG", 14},
        {"AbCdEfG", 16},
        {"\xE5\xE4\xF6", 12},
        {std::string(3116, '7'), 144},
        {std::string(3117, '7'), 0},
        {std::string(1556, '\xE5'), 144},
        {std::string(1557, '\xE5'), 0},
        {std::string(2336, 'x'), 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the function sets both values itself, also when it answers 0
        // for a text that is too long.
        int columns = -1, rows = -1;
        printing::DataMatrixAutoSize(c.text, columns, rows);
        EXPECT_EQ(columns, c.side) << c.text.size();
        EXPECT_EQ(rows, c.side) << c.text.size();
    }
}

// Finds out which symbol size was drawn by measuring its ink, since a decoder would return the
// same text for each size.
TEST(DataMatrix, SizeKeys) {
    PrintEngine engine;
    engine.SetPrintVariable("dm", "1234567");
    const std::string square = "wid20,00\thei20,00";
    // Module sizes tell the symbol's size: the ink is the symbol without its quiet zone.
    auto modules = [&](const std::vector<std::string>& keys) {
        std::vector<std::string> items = {"btpdatamatrix", "datdm"};
        items.insert(items.end(), keys.begin(), keys.end());
        const QImage image = Draw(engine, Barcode(items, square));
        return fixtures::InkBox(image, fixtures::NotWhite).size();
    };
    const int box = printing::MmToPx(20, kDpi);
    // The module size is the whole number of pixels that fits, with two modules added for the
    // quiet zone. In a 236-pixel box, 12 modules give 236 / 14 = 16 pixels each and 192 in all; 18
    // give 236 / 20 = 11 and 198.
    auto side = [box](int symbol) { return (box / (symbol + 2)) * symbol; };
    EXPECT_EQ(modules({}), QSize(side(12), side(12)));
    EXPECT_EQ(modules({"dxt18"}), QSize(side(18), side(18)));
    // "dxw" and "dxh" win over "dxt": 36 columns by 16 rows.
    const QSize rectangle = modules({"dxw36", "dxh16", "dxt18"});
    // The wider side decides the module size: 236 / 38 = 6 pixels, so the ink measures 216 by 96.
    EXPECT_EQ(rectangle.width(), (box / 38) * 36);
    EXPECT_EQ(rectangle.height(), (box / 38) * 16);
    // "dxw" without "dxh": automatic size.
    EXPECT_EQ(modules({"dxw36"}), QSize(side(12), side(12)));
    // No ECC 200 size, or a text too long for its size: nothing.
    EXPECT_TRUE(modules({"dxt11"}).isEmpty());
    // The seven digits need four codewords and a 10-module square holds three.
    EXPECT_TRUE(modules({"dxt10"}).isEmpty());
    // A value of spaces counts as no text. The lambda draws with the same engine, so it sees the
    // new value.
    engine.SetPrintVariable("dm", "   ");
    EXPECT_TRUE(modules({}).isEmpty());
}

// The type name is matched without regard to case, and an unknown type such as upc is drawn as
// Code 39. A "[DB]6" after the field name fills the value with zeros to six characters, so 42
// becomes 000042. With "chk1" the digit is added first: 42 gives 422 and then 000422.
TEST(BarcodeObject, TypesTextsAndPadding) {
    PrintEngine engine;
    engine.SetPrintVariable("ean", "123456789012");
    engine.SetPrintVariable("nr", "42");
    engine.SetPrintVariable("self", "self");
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"btpEAN13", "datean"}, "wid40,00\thei20,00"))), "EAN-13:1234567890128");
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"btpupc", "datnr"}))), "CODE-39:42");
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"datnr[DB]6"}))), "CODE-39:000042");
    // Luhn digit before the padding.
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"datnr[DB]6", "chk1"}))), "CODE-39:00042" + core::LuhnCheckDigit("42"));
    // The value can also be put together from fixed text and a field, here NR- and the value of
    // nr.
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"dat!!special:ft\"NR-\"!kd\"nr\"!"}))), "CODE-39:NR-42");
    // The design rendering draws the sample as it stands.
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"datnr", "tdtSAMPLE-1"}), 0, printing::kTargetDesign)), "CODE-39:SAMPLE-1");
    // No field, or a value equal to its name: nothing.
    EXPECT_TRUE(Blank(Draw(engine, Barcode({"datmissing"}))));
    EXPECT_TRUE(Blank(Draw(engine, Barcode({"datself"}))));
    // An angle must be a number; other text is reported by an exception and not taken as 0.
    EXPECT_THROW(Draw(engine, Barcode({"datnr", "angright"})), printing::LayoutNumberError);
}

// The Swedish letters are replaced by A and O for Code 39 and Code 128 alike, in both cases of the
// letters.
TEST(BarcodeObject, SwedishLettersMapEverywhere) {
    PrintEngine engine;
    // The text is split after F6, as the escape would otherwise take in the b and e that follow.
    engine.SetPrintVariable("name",
                            "\xC5sa \xF6"
                            "berg \xE4\xC4\xE5\xD6");
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"datname"}))), "CODE-39:ASA OBERG AAAO");
    EXPECT_EQ(Zbar(Draw(engine, Barcode({"btpcode128", "datname"}))), "CODE-128:ASA OBERG AAAO");
}

// Puts a half-opaque barcode on a coloured ground and counts pixels. The colour number 16711680 is
// 255 * 65536: blue sits in the highest of the three bytes, so the ground is pure blue.
TEST(BarcodeObject, OpacityBlendsWithTheCard) {
    PrintEngine engine;
    engine.SetPrintVariable("nr", "12345678");
    const std::string card =
        ObjectLine({"typshp", "top0,00", "lft0,00", "wid85,60", "hei54,00", "bcl16711680", "pcl-1"});
    fixtures::DrawOptions options;
    options.dpi = kDpi;
    // The ground comes before the barcode in the list, as later objects are drawn on top.
    const QImage image = DrawLayout(engine, {CardLine(), card, Barcode({"btpcode128", "datnr", "opa50"})}, options);
    const QRect box(printing::MmToPx(5, kDpi), printing::MmToPx(5, kDpi), printing::MmToPx(60, kDpi),
                    printing::MmToPx(20, kDpi));
    // Black at 50 percent over blue 255 leaves 127, with a tolerance of 1 for rounding.
    EXPECT_GT(fixtures::CountInk(image, fixtures::Near(QColor(0, 0, 127), 1), box), 1000);
    EXPECT_EQ(fixtures::CountInk(image, fixtures::Near(Qt::black, 60), box), 0);
    // Blue and blended pixels together fill the box, which shows that the gaps between the bars
    // leave the ground as it was and no white is painted behind them.
    EXPECT_EQ(fixtures::CountInk(image, fixtures::Near(Qt::blue, 0), box) +
                  fixtures::CountInk(image, fixtures::Near(QColor(0, 0, 127), 1), box),
              box.width() * box.height());
}

// A text the symbology cannot take leaves the card blank and puts the text in the log. The log is
// emptied first, so what is found there comes from this test.
TEST(BarcodeObject, RefusedTextsDrawNothingAndLog) {
    { std::ofstream(ProgramFile("log.txt")); }
    PrintEngine engine;
    // Thirteen digits must end in the right check digit. For these it is 8, not 3, so the number
    // is refused.
    engine.SetPrintVariable("wrong", "1234567890123");
    engine.SetPrintVariable("long", "12345678901234");
    // The accented letter is not among those replaced by plain ones, and Code 128 refuses it here.
    engine.SetPrintVariable("accent", "caf\xE9");
    const std::string size = "wid40,00\thei20,00";
    EXPECT_TRUE(Blank(Draw(engine, Barcode({"btpean13", "datwrong"}, size))));
    EXPECT_TRUE(Blank(Draw(engine, Barcode({"btpean13", "datlong"}, size))));
    EXPECT_TRUE(Blank(Draw(engine, Barcode({"btpcode128", "dataccent"}))));
    EXPECT_TRUE(Blank(Draw(engine, Barcode({"btpqrcode", "datmissing"}))));
    const std::string log = ReadText(ProgramFile("log.txt"));
    EXPECT_NE(log.find("1234567890123"), std::string::npos) << log;
    EXPECT_NE(log.find("12345678901234"), std::string::npos) << log;
    // The log holds the text after upper-casing: the plain letters are capitals, while the byte E9
    // is unchanged.
    EXPECT_NE(log.find("CAF\xE9"), std::string::npos) << log;
    // Removes the log from the program folder, so later tests do not find these entries.
    std::filesystem::remove(ProgramFile("log.txt"));
}

// Calls the barcode functions directly, without the engine. A hyphen in the type name does no
// harm, while Code39 gives None, as it is not one of the symbologies handled here.
TEST(BarcodeObject, PackBarcodeOptions) {
    EXPECT_EQ(printing::BarcodeTypeToSymbology("qrcode"), printing::PackSymbology::QrCode);
    EXPECT_EQ(printing::BarcodeTypeToSymbology("ean-13"), printing::PackSymbology::Ean13);
    EXPECT_EQ(printing::BarcodeTypeToSymbology("Code39"), printing::PackSymbology::None);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // An unknown type and an empty text both return false; the image must still be white for the
    // symbol drawn below to be read.
    EXPECT_FALSE(printing::DrawPackBarcode("x", "Aztec", painter, QRect(0, 0, 200, 200)));
    EXPECT_FALSE(printing::DrawPackBarcode("", "QrCode", painter, QRect(0, 0, 200, 200)));
    // The rectangle runs backwards from (10, 10) to (0, 0), so its width and height are negative,
    // and the symbol must still be drawn and readable. The options come as Key=value pairs split
    // by semicolons, and "lbk" turns the CR LF of the text into a line feed.
    EXPECT_TRUE(
        printing::DrawPackBarcode("x\r\ny", "Type=QrCode;lbk=Lf", painter, QRect(QPoint(10, 10), QPoint(0, 0))));
    // The painter must be finished before the image it paints on is saved for the decoder.
    painter.end();
    EXPECT_EQ(ZbarRaw(image), "x\ny");
}

// Draws nine symbols on one card, to show that neighbours do not spoil each other's reading. The
// picture is saved for viewing.
TEST(BarcodeObject, OneOfEachKindOnACard) {
    PrintEngine engine;
    engine.SetPrintVariable("id", "ORV-123");
    engine.SetPrintVariable("num", "123456");
    engine.SetPrintVariable("ean", "735000000001");
    // Takes the top before the left edge, while BoxedObject expects the left first; the call swaps
    // them.
    auto at = [](const std::string& top, const std::string& left, const std::string& w, const std::string& h,
                 const std::vector<std::string>& keys) { return fixtures::BoxedObject("bam", left, top, w, h, keys); };
    const std::vector<std::string> lines = {
        CardLine(),
        at("2,00", "2,00", "38,00", "8,00", {"datid"}),
        at("12,00", "2,00", "38,00", "8,00", {"btpinterleaved2of5", "datnum"}),
        // Code 128 runs past its box by the drawer's rule: a narrower box keeps it off its neighbour.
        at("22,00", "2,00", "30,00", "8,00", {"btpcode128", "datid"}),
        at("32,00", "2,00", "38,00", "8,00", {"btpean128", "datnum"}),
        at("42,00", "2,00", "38,00", "8,00", {"btpplessey", "datnum"}),
        at("2,00", "44,00", "18,00", "18,00", {"btpqrcode", "datid"}),
        at("2,00", "65,00", "18,00", "18,00", {"btpdatamatrix", "datid"}),
        at("24,00", "44,00", "38,00", "20,00", {"btpean13", "datean"}),
    };
    fixtures::DrawOptions options;
    options.dpi = kDpi;
    const QImage card = DrawLayout(engine, lines, options);
    fixtures::SaveArtifact(card, "barcodes-card.png");
    const std::string read = Zbar(card);
    // The order in which the decoder lists the symbols is not relied on, so each line is searched
    // for. The EAN-128, Plessey and Data Matrix symbols are drawn but not checked here. The EAN
    // value gains its check digit 6: 12 + 3 * 4 = 24.
    for (const char* expected :
         {"CODE-39:ORV-123", "I2/5:123456", "CODE-128:ORV-123", "QR-Code:ORV-123", "EAN-13:7350000000016"}) {
        EXPECT_NE(read.find(expected), std::string::npos) << expected << " in\n" << read;
    }
}
