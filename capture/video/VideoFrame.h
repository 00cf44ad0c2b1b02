// The live picture as the capture window shows it: a frame scaled to the paint box's width, the
// surround of the crop frame darkened and the count-down number in the crop frame.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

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

/// RenderVideoFrame for a stream of frames: the count-down digits are drawn once per number and
/// size and kept for the frames that follow.
class VideoFrameRenderer {
public:
    QImage Render(const QImage& frame, QSize target, int frameWidth, int frameHeight, int countdown, int* top);

private:
    QImage m_digits;
    int m_digitsCountdown = -1;
    int m_digitsHeight = 0;
};

}  // namespace capture
