#include "tests/printing/GoldenCards.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>

#include "printing/engine/PrintEngine.h"
#include "printing/engine/RenderContext.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/printing/PictureFixtures.h"
#include "tests/printing/PrintJobFixtures.h"

namespace golden {

namespace {

using fixtures::CardLine;
using fixtures::ObjectLine;

// The golden layouts give top before left.
std::string At(const std::string& kind, const std::string& top, const std::string& left, const std::string& width,
               const std::string& height, const std::vector<std::string>& keys) {
    return fixtures::BoxedObject(kind, left, top, width, height, keys);
}

// A picture with detail everywhere, made pixel by pixel: colour ramps across and down, a dark
// square in the middle and a white top-left corner (the key colour of "trp7").
QImage Ramp(int width, int height, bool alpha = false) {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int r = 255 * x / width, g = 255 * y / height, b = 255 - (r + g) / 2;
            if (x > width / 3 && x < 2 * width / 3 && y > height / 3 && y < 2 * height / 3) r = g = b = 40;
            if (x < width / 5 && y < height / 5) r = g = b = 255;
            const int a = alpha ? 255 - 200 * y / height : 255;
            image.setPixel(x, y, qRgba(r, g, b, a));
        }
    }
    return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, format == std::string_view("JPG") ? 90 : -1);
    return bytes;
}

QImage Draw(printing::PrintEngine& engine, const std::vector<std::string>& lines, int rotation = 0) {
    fixtures::DrawOptions options;
    options.dpi = kGoldenDpi;
    options.rotation = rotation;
    return fixtures::DrawLayout(engine, lines, options);
}

std::vector<std::string> TextLayout() {
    const std::string font = "fnmArial";
    return {
        CardLine("85,60", "54,00"),
        At("shp", "30,00", "40,00", "40,00", "20,00", {"knd0", "bcl16711680", "pcl-1"}),
        At("ftx", "2,00", "2,00", "36,00", "6,00", {"datAngle 0 \xC5\xC4\xD6", font, "fsz4,00"}),
        At("ftx", "2,00", "78,00", "6,00", "30,00", {"datAngle 90", font, "fsz4,00", "ang90"}),
        At("ftx", "44,00", "2,00", "36,00", "6,00", {"datAngle 180", font, "fsz4,00", "ang180", "col255"}),
        At("ftx", "10,00", "2,00", "6,00", "30,00", {"datAngle 270", font, "fsz4,00", "ang270"}),
        At("ftx", "10,00", "10,00", "30,00", "6,00", {"datCentred bold", font, "fsz3,50", "alicenter", "fst1"}),
        At("ftx", "16,00", "10,00", "30,00", "6,00",
           {"datRight italic", "fnmDejaVu Sans", "fsp10", "aliright", "fst2", "col32768"}),
        At("ftx", "22,00", "10,00", "28,00", "16,00",
           {"datA long text that wraps over the lines of its box", font, "fsz3,00", "wwp1", "valcenter"}),
        At("dtx", "2,00", "40,00", "30,00", "6,00", {"datForetag", font, "fsz5,00", "afs1"}),
        At("ftx", "9,00", "40,00", "36,00", "6,00", {"datSpaced", font, "fsz4,00", "fxs20"}),
        At("ftx", "32,00", "42,00", "36,00", "8,00", {"datSeen through", font, "fsz6,00", "opa40", "fst1"}),
        At("dtx", "38,00", "10,00", "28,00", "6,00", {"datmemokd", font, "fsz2,50", "lsp1,5"}),
        At("shp", "15,00", "48,00", "20,00", "12,00", {"knd1", "bcl65535", "pcl0", "psz0,50"}),
        At("shp", "2,00", "2,00", "81,00", "50,00", {"knd0", "bcl-1", "pcl8421504", "psz0,30"}),
        At("shp", "26,00", "48,00", "30,00", "4,00", {"knd2", "pcl0", "psz0,25"}),
        At("shp", "14,00", "70,00", "4,00", "16,00", {"knd3", "pcl255", "psz1,00"}),
        At("shp", "40,00", "60,00", "20,00", "10,00", {"knd4", "pcl0"}),
        At("shp", "40,00", "60,00", "20,00", "10,00", {"knd5", "pcl0"}),
        At("shp", "36,00", "30,00", "20,00", "14,00", {"knd0", "bcl255", "pcl0", "opa50"}),
    };
}

void TextFields(printing::PrintEngine& engine) {
    engine.SetPrintVariable("Foretag", "Orvanta Konsult och Utveckling AB");
    engine.SetPrintVariable("memokd1", "First memo line");
    engine.SetPrintVariable("memokd2", "Second memo line");
    engine.SetPrintVariable("memokd3", "***");
}

GoldenPicture Texts(int rotation) {
    fixtures::ProgramHomeScope home;
    printing::PrintEngine engine;
    TextFields(engine);
    return {rotation == 0 ? "texts" : "texts-turned-" + std::to_string(rotation), Draw(engine, TextLayout(), rotation)};
}

GoldenPicture Pictures() {
    fixtures::ProgramHomeScope home;
    printing::PrintEngine engine;
    printing::LayoutImageStore& store = engine.ImageStore();
    store.StoreLayoutImage("ramp.png", Encoded(Ramp(160, 100, true), "PNG"));
    store.StoreLayoutImage("ramp.jpg", Encoded(Ramp(160, 100), "JPG"));
    store.StoreLayoutImage("ramp.bmp", Encoded(Ramp(80, 50), "BMP"));
    store.StoreLayoutImage(
        "ink.wmf", QByteArray::fromStdString(picturefixtures::InkedWmf({40, 20}, QRect(0, 0, 20, 20), Qt::black)));
    engine.Pictures().photo.kind = printing::PictureKind::Jpg;
    engine.Pictures().photo.image = Ramp(90, 120);
    engine.Pictures().signature.kind = printing::PictureKind::Png;
    engine.Pictures().signature.image = Ramp(120, 40, true);
    const std::vector<std::string> lines = {
        CardLine("85,60", "54,00"),
        At("shp", "30,00", "0,00", "85,60", "24,00", {"knd0", "bcl16711680", "pcl-1"}),
        At("fim", "2,00", "2,00", "24,00", "15,00", {"datramp.png"}),
        At("fim", "2,00", "28,00", "15,00", "24,00", {"datramp.jpg", "ang90", "rat0"}),
        At("fim", "2,00", "45,00", "18,00", "12,00", {"datramp.bmp", "trp7"}),
        At("fim", "2,00", "65,00", "18,00", "12,00", {"datramp.bmp", "ImFx=GrayScale"}),
        At("fim", "16,00", "45,00", "18,00", "12,00", {"datramp.bmp", "ImFx=Line", "ImFxLineSpace=1"}),
        At("fim", "32,00", "2,00", "24,00", "15,00", {"datramp.bmp", "opa50", "rat0"}),
        At("fim", "32,00", "28,00", "16,00", "8,00", {"datink.wmf", "rat0"}),
        At("fim", "42,00", "28,00", "16,00", "8,00", {"datink.wmf", "rat0", "ang180"}),
        At("pho", "18,00", "2,00", "20,00", "12,00", {"knd34", "posCenter"}),
        At("pho", "32,00", "50,00", "30,00", "10,00", {"knd41", "rat0"}),
        At("fim", "44,00", "65,00", "18,00", "8,00", {"datramp.png", "rat1", "posLowerRight"}),
    };
    return {"pictures", Draw(engine, lines)};
}

GoldenPicture Barcodes() {
    fixtures::ProgramHomeScope home;
    printing::PrintEngine engine;
    engine.SetPrintVariable("id", "ORV-123");
    engine.SetPrintVariable("num", "123456");
    engine.SetPrintVariable("ean", "735000000001");
    const std::vector<std::string> lines = {
        CardLine("100,00", "70,00"),
        At("shp", "56,00", "60,00", "38,00", "12,00", {"knd0", "bcl16711680", "pcl-1"}),
        At("bam", "2,00", "2,00", "38,00", "8,00", {"datid"}),
        At("bam", "12,00", "2,00", "38,00", "8,00", {"btpinterleaved2of5", "datnum"}),
        At("bam", "22,00", "2,00", "30,00", "8,00", {"btpcode128", "datid"}),
        At("bam", "32,00", "2,00", "38,00", "8,00", {"btpean128", "datnum"}),
        At("bam", "42,00", "2,00", "38,00", "8,00", {"btpplessey", "datnum"}),
        At("bam", "52,00", "2,00", "38,00", "8,00", {"btpupc", "datnum"}),
        At("bam", "2,00", "44,00", "18,00", "18,00", {"btpqrcode", "datid"}),
        At("bam", "2,00", "65,00", "18,00", "18,00", {"btpdatamatrix", "datid"}),
        At("bam", "24,00", "44,00", "38,00", "20,00", {"btpean13", "datean"}),
        At("bam", "2,00", "86,00", "10,00", "40,00", {"btpcode128", "datid", "ang90"}),
        At("bam", "46,00", "44,00", "40,00", "8,00", {"btpcode128", "datnum", "ang180"}),
        At("bam", "58,00", "62,00", "34,00", "10,00", {"btpcode128", "datid", "opa50"}),
    };
    return {"barcodes", Draw(engine, lines)};
}

// The pages of a PDF file rendered back at the golden resolution, over white.
std::vector<QImage> PdfPages(const std::string& path, QSize size) {
    QPdfDocument document;
    std::vector<QImage> pages;
    if (document.load(QString::fromStdString(path)) != QPdfDocument::Error::None) return pages;
    for (int i = 0; i < document.pageCount(); ++i) {
        QImage page(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.drawImage(0, 0, document.render(i, size));
        painter.end();
        pages.push_back(std::move(page));
    }
    return pages;
}

QSize CardPixels(double widthMm, double heightMm) {
    return {printing::MmToPx(widthMm, kGoldenDpi), printing::MmToPx(heightMm, kGoldenDpi)};
}

std::vector<GoldenPicture> TwoSided() {
    fixtures::ProgramHomeScope home;
    printing::PrintEngine engine;
    fixtures::DialogRecorder dialogs;
    dialogs.Install(engine);
    engine.SetPrintVariable("Namn", "Anna Bergstr\xF6m");
    engine.SetPrintVariable("Id", "ORV-000123");
    const std::string font = "fnmArial";
    const std::string front = fixtures::WriteLayout(
        home, "Badge.qxc",
        {ObjectLine({"typcsz", "wid85,60", "hei54,00", "bakBadgeBack", "malBacksideNewPage"}),
         At("shp", "0,00", "0,00", "85,60", "12,00", {"knd0", "bcl8388608", "pcl-1"}),
         At("ftx", "2,00", "4,00", "70,00", "8,00", {"datBES\xD6KARE", font, "fsz6,00", "col16777215", "fst1"}),
         At("dtx", "20,00", "4,00", "78,00", "10,00", {"datNamn", font, "fsz7,00", "afs1"}),
         At("shp", "34,00", "4,00", "78,00", "0,50", {"knd2", "pcl0", "psz0,50"})});
    fixtures::WriteLayout(
        home, "BadgeBack.qxc",
        {CardLine(),
         At("ftx", "4,00", "4,00", "78,00", "6,00", {"datReturn this card at the exit", font, "fsz4,00", "alicenter"}),
         At("bam", "20,00", "10,00", "66,00", "20,00", {"btpcode128", "datId"})});
    const std::string pdf = home.home() + "badge.pdf";
    engine.SetPdfExportSettings("\tFilename=" + pdf + "\tResolution=300\t");
    std::vector<QImage> pages;
    if (engine.PrintCardLayout(front, printing::kTargetPdf, 0, 0, 0, 100)) pages = PdfPages(pdf, CardPixels(85.6, 54));
    pages.resize(2);
    return {{"two-sided-front", pages[0]}, {"two-sided-back", pages[1]}};
}

// Translucent objects on a PDF page, which cannot be read back: they read the card's shadow image.
GoldenPicture TranslucentPdf() {
    fixtures::ProgramHomeScope home;
    printing::PrintEngine engine;
    fixtures::DialogRecorder dialogs;
    dialogs.Install(engine);
    engine.SetPrintVariable("Id", "ORV-000123");
    const std::string font = "fnmArial";
    const std::vector<std::string> lines = {
        CardLine("85,60", "54,00"),
        At("shp", "0,00", "0,00", "85,60", "20,00", {"knd0", "bcl16711680", "pcl-1"}),
        At("ftx", "4,00", "4,00", "78,00", "10,00", {"datSeen through", font, "fsz7,00", "opa40", "fst1"}),
        At("shp", "14,00", "50,00", "30,00", "20,00", {"knd0", "bcl255", "pcl0", "opa50"}),
        At("fim", "12,00", "4,00", "30,00", "18,00", {"datramp.bmp", "opa50", "rat0"}),
        At("fim", "32,00", "4,00", "30,00", "18,00", {"datgrey.bmp", "ImFx=GrayScale", "trp7"}),
        At("shp", "36,00", "36,00", "20,00", "16,00", {"knd1", "bcl65280", "pcl-1"}),
        At("bam", "38,00", "40,00", "40,00", "12,00", {"btpcode128", "datId", "opa50"}),
    };
    const std::string path =
        home.Write("Translucent.qxc",
                   fixtures::ContainerBytes(fixtures::JoinLines(lines), {Encoded(Ramp(80, 50), "BMP").toStdString(),
                                                                         Encoded(Ramp(60, 40), "BMP").toStdString()}));
    const std::string pdf = home.home() + "translucent.pdf";
    engine.SetPdfExportSettings("\tFilename=" + pdf + "\tResolution=300\t");
    std::vector<QImage> pages;
    if (engine.PrintCardLayout(path, printing::kTargetPdf, 0, 0, 0, 100)) pages = PdfPages(pdf, CardPixels(85.6, 54));
    pages.resize(1);
    return {"translucent-pdf", pages[0]};
}

GoldenPicture ListPage() {
    fixtures::ProgramHomeScope home;
    printing::PrintEngine engine;
    fixtures::DialogRecorder dialogs;
    dialogs.Install(engine);
    const std::string path = fixtures::WriteLayout(
        home, "Visitors.qxl",
        {CardLine("120,00", "80,00"),
         At("ftx", "3,00", "5,00", "110,00", "8,00", {"datVisitors today", "fnmArial", "fsz5,00", "fst1"}),
         At("lob", "14,00", "5,00", "110,00", "60,00",
            {"fnmArial", "fsz3,00", "rhe6", "ron1", "pcl8421504", "bcl15790320", "psz0,30"})});
    engine.SetListColumns({"Namn\tForetag\tTid", "160\t200\t80", "-1\t0\t1"});
    const std::string pdf = home.home() + "list.pdf";
    engine.SetPdfExportSettings("\tFilename=" + pdf + "\tResolution=300\t");
    const std::vector<std::vector<std::string>> rows = {{"Anna Bergstr\xF6m", "Orvanta AB", "08:15"},
                                                        {"Per Lind", "Lind & Son", "09:40"},
                                                        {"Kim Svensson", "A name too long for its column", "10:05"}};
    std::vector<QImage> pages;
    const auto phase = [&](int n) {
        return engine.PrintLayoutSheet(path, printing::kTargetPdf, n, 0, 0, 100, 1, -1, 0, 3, -1, -1);
    };
    if (phase(1)) {
        for (const auto& row : rows) {
            engine.SetPrintVariable("Namn", row[0]);
            engine.SetPrintVariable("Foretag", row[1]);
            engine.SetPrintVariable("Tid", row[2]);
            phase(2);
        }
        engine.SetPrintVariable("SumInfo", "3 visitors");
        phase(2);
        if (phase(3)) pages = PdfPages(pdf, CardPixels(120, 80));
    }
    pages.resize(1);
    return {"list-page", pages[0]};
}

// A picture larger than the card on the badge preview's page, which leaves 10 mm around the card:
// the picture ends at the card's edges; a shape and a text past them are drawn as they lie.
GoldenPicture PicturePastTheCard() {
    fixtures::ProgramHomeScope home;
    printing::PrintEngine engine;
    engine.ImageStore().StoreLayoutImage("ramp.png", Encoded(Ramp(200, 120), "PNG"));
    const std::vector<std::string> lines = {
        CardLine("85,60", "54,00"),
        At("fim", "-6,00", "-8,00", "100,00", "64,00", {"datramp.png", "rat0"}),
        At("shp", "40,00", "70,00", "24,00", "20,00", {"knd0", "bcl255", "pcl-1"}),
        At("ftx", "2,00", "60,00", "36,00", "6,00", {"datPast the edge", "fnmArial", "fsz4,00", "fst1"}),
    };
    QImage page = printing::MakeTargetImage(printing::MmToPx(85.6 + 20, kGoldenDpi),
                                            printing::MmToPx(54 + 20, kGoldenDpi), kGoldenDpi);
    QPainter painter(&page);
    printing::RenderContext context;
    context.painter = &painter;
    context.target = printing::kTargetScreen;
    context.dpiX = context.dpiY = kGoldenDpi;
    context.offsetTopMm = context.offsetLeftMm = 10;
    context.image = &page;
    engine.PrintLayoutLines(context, lines, 0);
    painter.end();
    return {"picture-past-the-card", page};
}

}  // namespace

std::vector<GoldenPicture> DrawGoldenPictures() {
    std::vector<GoldenPicture> pictures;
    pictures.push_back(Texts(0));
    pictures.push_back(Texts(90));
    pictures.push_back(Pictures());
    pictures.push_back(Barcodes());
    for (GoldenPicture& side : TwoSided()) pictures.push_back(std::move(side));
    pictures.push_back(ListPage());
    pictures.push_back(TranslucentPdf());
    pictures.push_back(PicturePastTheCard());
    for (GoldenPicture& picture : pictures) {
        if (!picture.image.isNull()) picture.image = picture.image.convertToFormat(QImage::Format_RGB32);
    }
    return pictures;
}

PictureDifference ComparePictures(const QImage& actual, const QImage& expected) {
    PictureDifference result;
    if (actual.size() != expected.size()) {
        result.sizeDiffers = true;
        return result;
    }
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    result.diff = QImage(e.size(), QImage::Format_RGB32);
    for (int y = 0; y < e.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowE = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.diff.scanLine(y));
        for (int x = 0; x < e.width(); ++x) {
            const QRgb p = rowA[x], q = rowE[x];
            const bool differs = std::abs(qRed(p) - qRed(q)) > kChannelTolerance ||
                                 std::abs(qGreen(p) - qGreen(q)) > kChannelTolerance ||
                                 std::abs(qBlue(p) - qBlue(q)) > kChannelTolerance;
            if (differs) {
                ++result.differingPixels;
                result.where |= QRect(x, y, 1, 1);
                out[x] = qRgb(255, 0, 0);
            } else {
                const int grey = 255 - (255 - qGray(q)) / 4;
                out[x] = qRgb(grey, grey, grey);
            }
        }
    }
    return result;
}

::testing::AssertionResult MatchesStoredPicture(const GoldenPicture& picture, const std::string& folder) {
    if (picture.image.isNull()) return ::testing::AssertionFailure() << picture.name << " not drawn";
    const std::string stored = folder + "/" + picture.name + ".png";
    const QImage expected(QString::fromStdString(stored));
    if (expected.isNull())
        return ::testing::AssertionFailure() << stored << " is missing: run scripts/regenerate-golden-pictures";
    const PictureDifference difference = ComparePictures(picture.image, expected);
    if (!difference.sizeDiffers && difference.differingPixels <= kMaxDifferingPixels)
        return ::testing::AssertionSuccess();
    const std::string drawn = fixtures::SaveArtifact(picture.image, "golden-" + picture.name + ".png");
    const std::string diff =
        difference.sizeDiffers ? "" : fixtures::SaveArtifact(difference.diff, "golden-" + picture.name + "-diff.png");
    const QRect& at = difference.where;
    return ::testing::AssertionFailure() << "drawn " << picture.image.width() << "x" << picture.image.height()
                                         << ", stored " << expected.width() << "x" << expected.height() << "; "
                                         << difference.differingPixels << " pixels differ within " << at.x() << ","
                                         << at.y() << " " << at.width() << "x" << at.height() << "; drawing " << drawn
                                         << ", diff " << diff;
}

}  // namespace golden
