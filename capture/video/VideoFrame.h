// The live picture as the capture window shows it: a frame scaled to the paint box's width, the
// surround of the crop frame darkened and the count-down number in the crop frame. A frame is an
// RGB32 image or, while the live picture needs no more, the device's YUYV bytes: only the pixels
// the picture shows are converted, the whole frame only when someone asks for it as an image.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace capture {

/// The rectangle of a FrameWidth x FrameHeight crop frame centred on a W x H picture (halves to
/// even); it may reach outside the picture.
QRect CropFrameRect(int w, int h, int frameWidth, int frameHeight);

/// Frame scaled to Target's width at the frame's proportion (height Round(W / (Wf / Hf))); with
/// FrameWidth above 0 everything outside the crop frame darkened (black at alpha 63) and, with
/// Countdown 0 or more, its digits in maroon centred in the crop frame, half the picture's height
/// high, blended at alpha 95. *Top receives (target height - H) div 2. Null for an empty frame or
/// target.
QImage RenderVideoFrame(const QImage& frame, QSize target, int frameWidth, int frameHeight, int countdown, int* top);

/// Frame bytes in YUYV order (Y0 U Y1 V for each two pixels), rows BytesPerLine bytes apart.
struct YuyvBytes {
    const unsigned char* bits = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
};

/// One camera frame, shared by its copies. Either an image, or YUYV bytes that belong to the
/// grabber with the conversion that turns them into the whole image; the bytes are given up
/// (converted first when someone else still holds the frame) before the grabber reuses them.
class VideoFrame {
public:
    VideoFrame() = default;
    explicit VideoFrame(QImage image);
    /// Bytes stays valid until Release() or Detach(); Convert makes the RGB32 image of them.
    VideoFrame(YuyvBytes bytes, std::function<QImage()> convert);

    bool IsNull() const { return !m_d; }
    QSize Size() const;
    /// The YUYV bytes while the frame still has them; null otherwise.
    const YuyvBytes* Yuyv() const;
    /// The whole frame as an RGB32 image, converted on the first call; null when that fails.
    QImage Image() const;
    /// Gives up the bytes; a frame another copy still holds is converted first.
    void Release();
    /// Converts the bytes (when not yet done) and gives them up.
    void Detach();

private:
    struct Data {
        QSize size;
        YuyvBytes bytes;
        std::function<QImage()> convert;  // empty once the bytes are given up
        QImage image;
        bool converted = false;
    };
    std::shared_ptr<Data> m_d;
};

/// Images handed out for writing: one whose data someone else still holds is never written into
/// again, so a new picture goes into another.
class ReusedImages {
public:
    /// An RGB32 image of Size that no one else holds (contents undefined).
    QImage& Free(QSize size);

private:
    std::array<QImage, 3> m_images;
};

/// RenderVideoFrame for a stream of frames: the count-down digits are drawn once per number and
/// size and kept for the frames that follow; YUYV frames are sampled straight from their bytes
/// into pictures that are reused once the paint box has let go of them.
class VideoFrameRenderer {
public:
    QImage Render(const QImage& frame, QSize target, int frameWidth, int frameHeight, int countdown, int* top);
    /// As above; a frame with YUYV bytes gives the same picture without converting the whole frame.
    QImage Render(const VideoFrame& frame, QSize target, int frameWidth, int frameHeight, int countdown, int* top);

private:
    /// A pixel of the digit layer: its place in the crop frame and its colour.
    struct DigitPixel {
        int x, y;
        QRgb colour;
    };
    /// Which frame column and row each picture pixel shows, as the image scaling picks them. A
    /// column is given as the byte offset of its YUYV pair in a row and whether it is the pair's
    /// second pixel (all ones) or its first (0).
    struct SampleMap {
        QSize frame, picture;
        std::vector<std::uint32_t> pairs, seconds;
        std::vector<int> rows;
    };

    /// The picture's height for Frame at width W (0 when it has none); *Top as RenderVideoFrame.
    static int PictureHeight(QSize frame, QSize target, int* top);
    void PrepareDigits(QSize crop, int countdown, int pixelHeight);
    void AddDigits(QImage& display, const QRect& crop, const QRect& inside) const;
    const SampleMap* Samples(QSize frame, QSize picture);
    /// Frame sampled into a picture of Picture's size, for which Samples() has answered.
    QImage RenderYuyv(const YuyvBytes& frame, QSize picture, int frameWidth, int frameHeight, int countdown);

    std::vector<DigitPixel> m_digits;
    QSize m_digitsSize;
    int m_digitsCountdown = -1;
    int m_digitsHeight = 0;
    SampleMap m_samples;
    ReusedImages m_pictures;
    /// One picture line's YUYV pairs, gathered before they are converted.
    std::vector<std::uint32_t> m_pairs;
};

}  // namespace capture
