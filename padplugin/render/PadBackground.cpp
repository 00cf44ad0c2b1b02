/*
 * Produces the pad's background as BMP bytes and reads such files back for display.
 * RenderPadBackground draws the layout and hands the image to PadBackgroundBytes, which thresholds
 * it, flips the bits and writes header, palette and rows by hand; the caller stores the result
 * with WritePadBackground. LoadPadBackgroundPreview goes the other way and undoes the flip. The
 * two flips belong together: changing one alone turns the preview into a negative.
 */
#include "padplugin/render/PadBackground.h"

#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <string>

#include "core/Cp1252.h"
#include "core/SafeFile.h"
#include "padplugin/pictures/LibPictures.h"
#include "padplugin/render/PadRenderer.h"
#include "printing/engine/RenderContext.h"
#include "printing/pictures/Resample.h"

namespace padplugin {

namespace {

constexpr int kRowBytes = kPadWidth / 8;  // 40: already a multiple of 4
// 14 bytes of file header, 40 of info header and 8 for the two palette entries; the pixels start
// right after. With 40 * 199 = 7960 pixel bytes the file comes to 8022.
constexpr int kHeaderBytes = 62;
constexpr int kPixelBytes = kRowBytes * kPadHeight;

void Put16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Lowest byte first, as BMP wants, whatever the machine's own order: 8022 (0x1F56) becomes 56 1F
// 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// The caller must make sure that four bytes exist from this index on.
std::uint32_t Read32(const QByteArray& bytes, int at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// A BMP file of one bit per pixel holding every row its header promises (Qt shows a truncated
// file with its missing rows blank).
bool WholeOneBitBmp(const QByteArray& bytes) {
    // The size test also keeps every header read below inside the array.
    if (bytes.size() < kHeaderBytes || !bytes.startsWith("BM")) return false;
    const std::uint32_t offset = Read32(bytes, 10);
    const auto width = static_cast<std::int32_t>(Read32(bytes, 18));
    // Signed, because a negative height marks a file stored top row first.
    const auto height = static_cast<std::int32_t>(Read32(bytes, 22));
    const int bits = static_cast<std::uint8_t>(bytes[28]) | (static_cast<std::uint8_t>(bytes[29]) << 8);
    if (bits != 1 || width <= 0 || height == 0) return false;
    // BMP rows are padded to 4 bytes: a width of 320 gives 351 / 32 * 4 = 40, a width of 321 gives
    // 352 / 32 * 4 = 44.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) + 31) / 32 * 4;
    // Widened before the sign change, since the lowest 32-bit value has no positive counterpart in
    // 32 bits.
    const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    return static_cast<std::uint64_t>(bytes.size()) >= offset + stride * rows;
}

}  // namespace

std::vector<std::uint8_t> PadBackgroundBytes(const QImage& rendered) {
    // Palette index 0 black, 1 white; the nearer of the two by the sum of the channels.
    QImage mono(kPadWidth, kPadHeight, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Starts as all paper, so a rendered image smaller than the pad leaves the rest white.
    mono.fill(1);
    // The cast to QRgb below relies on four bytes per pixel, which this format guarantees.
    const QImage source = rendered.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < kPadHeight && y < source.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < kPadWidth && x < source.width(); ++x) {
            // A pixel of 127, 127, 128 sums to 382 and becomes ink; 128, 128, 127 sums to 383 and
            // stays paper. Pure red, at 255, is ink.
            if (qRed(row[x]) + qGreen(row[x]) + qBlue(row[x]) < 383) mono.setPixel(x, y, 0);
        }
    }
    InvertMonoBitmap(mono);  // the pad wants paper as 0 bits and ink as 1 bits

    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + kPixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, kHeaderBytes + kPixelBytes);
    Put32(out, 0);
    Put32(out, kHeaderBytes);
    Put32(out, 40);
    Put32(out, kPadWidth);
    Put32(out, kPadHeight);  // positive: the bottom row first
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, 0);  // BI_RGB
    Put32(out, kPixelBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 2);
    Put32(out, 0);
    // The palette keeps 0 as black although 0 bits now mean paper, so an ordinary viewer shows the
    // file as a negative.
    Put32(out, 0x00000000);
    Put32(out, 0x00FFFFFF);
    for (int y = kPadHeight - 1; y >= 0; --y) {
        const uchar* row = mono.constScanLine(y);
        // Rows need no padding here because 40 bytes is already a multiple of 4.
        out.insert(out.end(), row, row + kRowBytes);
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> RenderPadBackground(std::string_view layoutPath) {
    QImage image = printing::MakeTargetImage(kPadWidth, kPadHeight, 96);
    if (!RenderLayoutToCanvas(layoutPath, image, QRect(0, 0, kPadWidth, kPadHeight), -1)) return std::nullopt;
    return PadBackgroundBytes(image);
}

bool WritePadBackground(std::string_view bmpPath, const std::vector<std::uint8_t>& bytes) {
    if (bmpPath.empty()) return false;
    return core::ReplaceFileBytes(bmpPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  core::FileKind::Ordinary);
}

QImage LoadPadBackgroundPreview(std::string_view bmpPath, QSize size) {
    QFile file(QString::fromStdString(core::CpToUtf8(bmpPath)));
    if (size.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    // Must come before decoding, because Qt would accept a file cut short.
    if (!WholeOneBitBmp(bytes)) return {};
    QImage mono = QImage::fromData(bytes, "BMP");
    if (mono.isNull() || mono.depth() != 1) return {};
    mono.invertPixels();  // the bits back: paper white, ink black
    // Resampling works on colours from here on, so the preview can hold greys between ink and
    // paper.
    const QImage source = mono.convertToFormat(QImage::Format_RGB32);
    QImage preview(size, QImage::Format_RGB32);
    preview.fill(Qt::white);
    printing::ResampleBitmap(source, preview, -1);
    return preview;
}

}  // namespace padplugin
