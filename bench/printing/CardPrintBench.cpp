// Speed of drawing a visitor badge through the print engine against the same marks made with bare
// QPainter calls, on a 300-dpi image and on a PDF page written into memory.
//
// The badge: four texts (one shrinking to fit, "afs"), an embedded JPEG logo, a photo and a
// Code 128 line, drawn by PrintLayoutLines (its lines read into object records on every call; no
// shadow image, since nothing on it is translucent). The baseline draws the same strings, the
// already decoded pictures and the same bars. Each benchmark times both in
// every iteration and reports engine_us, baseline_us and ratio = engine / baseline.
//
// BM_BarcodeCard: a card with one symbol of each barcode kind through the engine, on the image.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchApplication.h"
#include "printing/barcodes/Code128.h"
#include "printing/engine/PrintEngine.h"

namespace {

constexpr double kDpi = 300;
constexpr double kCardWidthMm = 85.6;
constexpr double kCardHeightMm = 54;
const char* const kFont = "DejaVu Sans";

std::string Line(const std::vector<std::string>& items) {
    std::string line;
    for (const std::string& item : items) line += item + '\t';
    return line;
}

QImage Filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, Qt::darkGray);
    return image;
}

QByteArray Jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

int Px(double mm) { return printing::MmToPx(mm, kDpi); }
QRect Box(double left, double top, double width, double height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

/// The badge, its engine and the baseline's ready-made pieces.
struct Badge {
    printing::PrintEngine engine;
    std::vector<std::string> lines;
    QImage logo;
    QImage photo;
    std::vector<QRect> bars;

    Badge() {
        logo = Filled(300, 120, QColor(0, 90, 160));
        photo = Filled(600, 800, QColor(200, 160, 120));
        engine.ImageStore().StoreLayoutImage("logo.jpg", Jpeg(logo));
        engine.Pictures().photo.kind = printing::PictureKind::Jpg;
        engine.Pictures().photo.image = photo;
        engine.PrintVariables() = {"Namn\tAnna Bergstr\xF6m", "Foretag\tOrvanta Konsult och Utveckling AB",
                                   "Mottagare\tPer Lind", "Id\tORV-000123"};
        const std::string font = std::string("fnm") + kFont;
        lines = {
            Line({"typcsz", "wid85,60", "hei54,00"}),
            Line({"typfim", "top2", "lft2", "wid25", "hei10", "datlogo.jpg", "rat0"}),
            Line({"typftx", "datBES\xD6KARE", "top2", "lft30", "wid53", "hei8", font, "fsz6"}),
            Line({"typpho", "top14", "lft2", "wid22", "hei30", "rat0"}),
            Line({"typdtx", "datNamn", "top14", "lft28", "wid55", "hei7", font, "fsz5"}),
            Line({"typdtx", "datForetag", "top22", "lft28", "wid55", "hei6", font, "fsz4", "afs1"}),
            Line({"typdtx", "datMottagare", "top29", "lft28", "wid55", "hei6", font, "fsz4"}),
            Line({"typbam", "btpcode128", "datId", "top40", "lft28", "wid55", "hei10"}),
        };
        // The same bars as the Code 128 drawer: one module wide, the stop pattern last.
        const QRect box = Box(28, 40, 55, 10);
        const std::vector<int> values = printing::EncodeCode128("ORV-000123", false);
        std::vector<int> widths;
        for (int value : values)
            for (int w : printing::Code128Pattern(value)) widths.push_back(w);
        for (int w : printing::Code128StopPattern()) widths.push_back(w);
        int modules = 0;
        for (int w : widths) modules += w;
        const int unit = std::max(1, box.width() / (modules + 20));
        int x = box.left() + 10 * unit;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (i % 2 == 0) bars.emplace_back(x, box.top(), widths[i] * unit, box.height());
            x += widths[i] * unit;
        }
    }

    void DrawEngine(QPainter& painter, QImage* image, int target) {
        printing::RenderContext context;
        context.painter = &painter;
        context.target = target;
        context.dpiX = context.dpiY = kDpi;
        context.image = image;
        engine.PrintLayoutLines(context, lines, 0);
    }

    void DrawBaseline(QPainter& painter) const {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(Box(2, 2, 25, 10), logo);
        painter.drawImage(Box(2, 14, 22, 30), photo);
        QFont font(QString::fromLatin1(kFont));
        const auto text = [&](double sizeMm, const QRect& box, const QString& value) {
            font.setPixelSize(Px(sizeMm));
            painter.setFont(font);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, value);
        };
        text(6, Box(30, 2, 53, 8), QStringLiteral("BES\u00D6KARE"));
        text(5, Box(28, 14, 55, 7), QStringLiteral("Anna Bergstr\u00F6m"));
        text(3, Box(28, 22, 55, 6), QStringLiteral("Orvanta Konsult och Utveckling AB"));
        text(4, Box(28, 29, 55, 6), QStringLiteral("Per Lind"));
        for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
    }
};

QImage CardImage() { return printing::MakeTargetImage(Px(kCardWidthMm), Px(kCardHeightMm), kDpi); }

/// A PDF page of the card's size at 300 dpi, written into memory.
struct PdfPage {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    QPdfWriter writer{&buffer};
    PdfPage() {
        buffer.open(QIODevice::WriteOnly);
        writer.setResolution(static_cast<int>(kDpi));
        writer.setPageSize(
            QPageSize(QSizeF(kCardWidthMm, kCardHeightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    }
};

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, Clock::duration engine, Clock::duration baseline) {
    const double iterations = static_cast<double>(state.iterations());
    const double engineUs = std::chrono::duration<double, std::micro>(engine).count() / iterations;
    const double baselineUs = std::chrono::duration<double, std::micro>(baseline).count() / iterations;
    state.counters["engine_us"] = engineUs;
    state.counters["baseline_us"] = baselineUs;
    state.counters["ratio"] = engineUs / baselineUs;
}

void BM_BadgeImage(benchmark::State& state) {
    Badge badge;
    Clock::duration engine{}, baseline{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            QImage image = CardImage();
            QPainter painter(&image);
            badge.DrawEngine(painter, &image, printing::kTargetScreen);
        }
        const auto middle = Clock::now();
        {
            QImage image = CardImage();
            QPainter painter(&image);
            badge.DrawBaseline(painter);
        }
        engine += middle - start;
        baseline += Clock::now() - middle;
    }
    Report(state, engine, baseline);
}
BENCHMARK(BM_BadgeImage)->Unit(benchmark::kMillisecond);

void BM_BadgePdf(benchmark::State& state) {
    Badge badge;
    Clock::duration engine{}, baseline{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            PdfPage page;
            QPainter painter(&page.writer);
            badge.DrawEngine(painter, nullptr, printing::kTargetPdf);
            painter.end();
            benchmark::DoNotOptimize(page.bytes.size());
        }
        const auto middle = Clock::now();
        {
            PdfPage page;
            QPainter painter(&page.writer);
            badge.DrawBaseline(painter);
            painter.end();
            benchmark::DoNotOptimize(page.bytes.size());
        }
        engine += middle - start;
        baseline += Clock::now() - middle;
    }
    Report(state, engine, baseline);
}
BENCHMARK(BM_BadgePdf)->Unit(benchmark::kMillisecond);

void BM_BarcodeCard(benchmark::State& state) {
    printing::PrintEngine engine;
    engine.PrintVariables() = {"id\tORV-123", "num\t123456", "ean\t735000000001"};
    const auto at = [](const char* top, const char* left, const char* w, const char* h, std::vector<std::string> keys) {
        std::vector<std::string> items{"typbam", std::string("top") + top, std::string("lft") + left,
                                       std::string("wid") + w, std::string("hei") + h};
        items.insert(items.end(), keys.begin(), keys.end());
        return Line(items);
    };
    const std::vector<std::string> lines = {
        Line({"typcsz", "wid85,60", "hei54,00"}),
        at("2", "2", "38", "8", {"datid"}),
        at("12", "2", "38", "8", {"btpinterleaved2of5", "datnum"}),
        at("22", "2", "30", "8", {"btpcode128", "datid"}),
        at("32", "2", "38", "8", {"btpean128", "datnum"}),
        at("42", "2", "38", "8", {"btpplessey", "datnum"}),
        at("2", "44", "18", "18", {"btpqrcode", "datid"}),
        at("2", "65", "18", "18", {"btpdatamatrix", "datid"}),
        at("24", "44", "38", "20", {"btpean13", "datean"}),
    };
    for (auto _ : state) {
        QImage image = CardImage();
        QPainter painter(&image);
        printing::RenderContext context;
        context.painter = &painter;
        context.dpiX = context.dpiY = kDpi;
        context.image = &image;
        engine.PrintLayoutLines(context, lines, 0);
    }
}
BENCHMARK(BM_BarcodeCard)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchsupport::RunWithApplication<QGuiApplication>(argc, argv); }
