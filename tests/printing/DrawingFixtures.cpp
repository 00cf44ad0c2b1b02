#include "tests/printing/DrawingFixtures.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <cstdlib>

#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"

namespace fixtures {

std::string CardLine(const std::string& width, const std::string& height) {
    return ObjectLine({"typcsz", "wid" + width, "hei" + height});
}

std::string BoxedObject(const std::string& kind, const std::string& left, const std::string& top,
                        const std::string& width, const std::string& height, const std::vector<std::string>& keys) {
    std::vector<std::string> items{"typ" + kind, "top" + top, "lft" + left, "wid" + width, "hei" + height};
    items.insert(items.end(), keys.begin(), keys.end());
    return ObjectLine(items);
}

std::string TestBoxObject(const std::string& kind, const std::vector<std::string>& keys) {
    return BoxedObject(kind, "10,00", "10,00", "20,00", "10,00", keys);
}

QImage DrawLayout(printing::PrintEngine& engine, const std::vector<std::string>& lines, const DrawOptions& options) {
    double width = 0, height = 0;
    if (!lines.empty()) {
        width = printing::ParseLayoutNumber(printing::GetLayoutValue("wid", lines[0]));
        height = printing::ParseLayoutNumber(printing::GetLayoutValue("hei", lines[0]));
    }
    if (options.rotation == 90 || options.rotation == 270) std::swap(width, height);
    QImage image = printing::MakeTargetImage(printing::MmToPx(width + options.offsetLeftMm, options.dpi),
                                             printing::MmToPx(height + options.offsetTopMm, options.dpi), options.dpi);
    QPainter painter(&image);
    printing::RenderContext context;
    context.painter = &painter;
    context.target = options.target;
    context.dpiX = context.dpiY = options.dpi;
    context.offsetTopMm = options.offsetTopMm;
    context.offsetLeftMm = options.offsetLeftMm;
    context.image = &image;
    engine.PrintLayoutLines(context, lines, options.rotation);
    painter.end();
    return image;
}

bool DrawLayoutToPdf(printing::PrintEngine& engine, const std::vector<std::string>& lines, const std::string& path,
                     const DrawOptions& options) {
    const double width = printing::ParseLayoutNumber(printing::GetLayoutValue("wid", lines.at(0)));
    const double height = printing::ParseLayoutNumber(printing::GetLayoutValue("hei", lines.at(0)));
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(static_cast<int>(options.dpi));
    writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    printing::RenderContext context;
    context.painter = &painter;
    context.target = printing::kTargetPdf;
    context.dpiX = context.dpiY = options.dpi;
    context.offsetTopMm = options.offsetTopMm;
    context.offsetLeftMm = options.offsetLeftMm;
    engine.PrintLayoutLines(context, lines, options.rotation);
    return painter.end();
}

QImage RenderPdfPage(const std::string& path, QSize size) {
    QPdfDocument document;
    if (document.load(QString::fromStdString(path)) != QPdfDocument::Error::None || document.pageCount() < 1) return {};
    const QImage page = document.render(0, size);
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, page);
    painter.end();
    return out;
}

QRect InkBox(const QImage& image, const std::function<bool(QRgb)>& ink, QRect within) {
    if (within.isEmpty()) within = image.rect();
    within &= image.rect();
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            if (!ink(row[x])) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

bool NotWhite(QRgb pixel) { return (pixel & 0xFFFFFF) != 0xFFFFFF; }

std::function<bool(QRgb)> Near(QColor colour, int tolerance) {
    return [colour, tolerance](QRgb pixel) {
        return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
               std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
               std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
    };
}

int CountInk(const QImage& image, const std::function<bool(QRgb)>& ink, QRect within) {
    if (within.isEmpty()) within = image.rect();
    within &= image.rect();
    int count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) count += ink(row[x]) ? 1 : 0;
    }
    return count;
}

std::string ArtifactPath(const std::string& name) {
    const std::string folder = ORVANTA_ARTIFACT_DIR;
    QDir().mkpath(QString::fromStdString(folder));
    return folder + "/" + name;
}

std::string SaveArtifact(const QImage& image, const std::string& name) {
    const std::string path = ArtifactPath(name);
    image.save(QString::fromStdString(path));
    return path;
}

}  // namespace fixtures
