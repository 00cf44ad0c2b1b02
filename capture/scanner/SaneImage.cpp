/*
 * Turns the frames of a scan into one 32-bit picture in two passes: the first checks each frame's
 * announced geometry against its byte count and against the first frame, the second writes the
 * pixels. The second pass indexes the raw bytes without checks of its own, so it relies on ShapeOf
 * having accepted every frame. A lone gray or RGB frame writes whole pixels, while red, green and
 * blue frames each replace one channel of the pixels already there.
 */
#include "capture/scanner/SaneImage.h"

#include <cstdint>
#include <cstring>

namespace capture {

namespace {

// The same number SaneResultCode gives for SANE_STATUS_INVAL, so a caller sees one kind of code
// from either function.
constexpr int kInvalid = 32768 + SANE_STATUS_INVAL;

/// A frame's checked geometry.
struct FrameShape {
    int width = 0;
    int height = 0;
    int channels = 1;
    int depth = 8;
    long long bytesPerLine = 0;
};

bool ShapeOf(const SaneFrame& frame, FrameShape& shape) {
    const SANE_Parameters& p = frame.parameters;
    switch (SaneFrameFormat(p)) {
        case SANE_FRAME_GRAY:
        case SANE_FRAME_RED:
        case SANE_FRAME_GREEN:
        case SANE_FRAME_BLUE:
            shape.channels = 1;
            break;
        case SANE_FRAME_RGB:
            shape.channels = 3;
            break;
        default:
            return false;
    }
    if (p.depth != 1 && p.depth != 8 && p.depth != 16) return false;
    if (p.pixels_per_line < 1 || p.pixels_per_line > kMaxScanPixels) return false;
    if (p.lines != -1 && (p.lines < 1 || p.lines > kMaxScanPixels)) return false;
    const long long bytesPerLine = p.bytes_per_line;
    // Bits rounded up to whole bytes: 10 gray pixels of depth 1 need (10 + 7) / 8 = 2 bytes, 10
    // RGB pixels of depth 8 need (240 + 7) / 8 = 30. The result is at least 1, so a line length
    // that passes the next check cannot make the remainder below divide by zero. A longer line is
    // accepted as padded.
    const long long needed = (static_cast<long long>(p.pixels_per_line) * shape.channels * p.depth + 7) / 8;
    if (bytesPerLine < needed) return false;
    const auto size = static_cast<long long>(frame.bytes.size());
    if (size == 0 || size > kMaxScanBytes || size % bytesPerLine != 0) return false;
    // The height comes from the bytes, not from the announcement: 3000 bytes at 100 a line are 30
    // lines.
    const long long lines = size / bytesPerLine;
    if (p.lines != -1 && lines != p.lines) return false;
    // Matters for an announced -1, which skipped the earlier limit on lines.
    if (lines > kMaxScanPixels) return false;
    shape.width = p.pixels_per_line;
    shape.height = static_cast<int>(lines);
    shape.depth = p.depth;
    shape.bytesPerLine = bytesPerLine;
    return true;
}

/// Sample number Index of a line, reduced to 8 bits (0 or 255 for depth 1).
int Sample(const unsigned char* line, int index, int depth) {
    switch (depth) {
        case 1:
            // The leftmost pixel is the highest bit: index 10 reads byte 1 with mask 0x80 >> 2 =
            // 0x20.
            return (line[index / 8] & (0x80 >> (index % 8))) ? 255 : 0;
        case 8:
            return line[index];
        default: {
            std::uint16_t value;
            // Copied rather than read through a pointer, since a line may start at an odd address.
            // The value 0x1234 becomes 0x12.
            std::memcpy(&value, line + 2 * static_cast<std::size_t>(index), sizeof value);
            return value >> 8;
        }
    }
}

}  // namespace

int SaneResultCode(SANE_Status status) {
    if (status == SANE_STATUS_GOOD) return 0;
    if (status == SANE_STATUS_CANCELLED) return 3;
    return 32768 + static_cast<int>(status);
}

int SaneFramesToImage(const std::vector<SaneFrame>& frames, QImage& picture) {
    if (frames.empty() || frames.size() > 3) return kInvalid;
    std::vector<FrameShape> shapes(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!ShapeOf(frames[i], shapes[i])) return kInvalid;
        const bool single = SaneFrameFormat(frames[i].parameters) == SANE_FRAME_GRAY ||
                            SaneFrameFormat(frames[i].parameters) == SANE_FRAME_RGB;
        // Gray and RGB must come alone and a colour frame must not: a single red frame is refused,
        // and so is a gray frame among three.
        if (single != (frames.size() == 1)) return kInvalid;
        if (shapes[i].width != shapes[0].width || shapes[i].height != shapes[0].height) return kInvalid;
    }
    const int width = shapes[0].width;
    const int height = shapes[0].height;
    QImage image(width, height, QImage::Format_RGB32);
    // Qt gives a null image when it cannot allocate the pixels.
    if (image.isNull()) return kInvalid;
    // Colour frames keep the other bits of each pixel, so these must start defined, with alpha at
    // 255 and all channels at 0.
    image.fill(qRgb(0, 0, 0));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameShape& shape = shapes[i];
        const int format = SaneFrameFormat(frames[i].parameters);
        for (int y = 0; y < height; ++y) {
            const unsigned char* line = frames[i].bytes.data() + y * shape.bytesPerLine;
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                switch (format) {
                    case SANE_FRAME_GRAY: {
                        int gray = Sample(line, x, shape.depth);
                        if (shape.depth == 1) gray = 255 - gray;  // a set bit is black
                        out[x] = qRgb(gray, gray, gray);
                        break;
                    }
                    case SANE_FRAME_RGB:
                        out[x] = qRgb(Sample(line, 3 * x, shape.depth), Sample(line, 3 * x + 1, shape.depth),
                                      Sample(line, 3 * x + 2, shape.depth));
                        break;
                    case SANE_FRAME_RED:
                        // Clears the red byte and puts the sample there: 0xFF000000 with sample
                        // 0x80 becomes 0xFF800000.
                        out[x] = (out[x] & 0xFF00FFFFu) | (Sample(line, x, shape.depth) << 16);
                        break;
                    case SANE_FRAME_GREEN:
                        out[x] = (out[x] & 0xFFFF00FFu) | (Sample(line, x, shape.depth) << 8);
                        break;
                    // Can only be blue here, as ShapeOf refused every format outside the five.
                    default:
                        out[x] = (out[x] & 0xFFFFFF00u) | Sample(line, x, shape.depth);
                        break;
                }
            }
        }
    }
    picture = std::move(image);
    return 0;
}

}  // namespace capture
