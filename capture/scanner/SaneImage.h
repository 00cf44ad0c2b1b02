// How the frames of a scan (SaneIF.h) become a picture, and the result code of a scan. Nothing
// here trusts the parameters SANE announced: they are checked against the bytes before a pixel is
// read.
#pragma once

#include <sane/sane.h>

#include <QImage>
#include <vector>

#include "capture/scanner/SaneIF.h"

namespace capture {

/// The scan's result code: 0 for success, 3 for SANE's cancel, 32768 + Status for any other
/// failure (a jam, status 6, gives 32774).
int SaneResultCode(SANE_Status status);

/// One Format_RGB32 picture of the frames: gray of depth 1 (a set bit black), 8 and 16, RGB of
/// depth 1, 8 and 16, red, green and blue frames merged; 16-bit samples in host order, the high
/// byte used; lines -1 (a hand scanner) takes the whole lines that arrived. 0 and Picture set, or
/// 32768 + SANE_STATUS_INVAL and Picture untouched when a frame does not fit its bytes (bytes per
/// line below the pixels, a part line, other than the announced lines, beyond the limits of SaneIF.h,
/// an unknown format or depth, or frames of different geometry).
int SaneFramesToImage(const std::vector<SaneFrame>& frames, QImage& picture);

}  // namespace capture
