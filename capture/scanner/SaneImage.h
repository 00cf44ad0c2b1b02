// What one scan delivers and how its frames become a picture. A scan is one frame (gray or RGB)
// or, from a three-pass scanner, a red, a green and a blue frame; each keeps the parameters SANE
// announced with it and the bytes that arrived. Nothing here trusts the parameters: they are
// checked against the bytes before a pixel is read.
#pragma once

#include <sane/sane.h>

#include <QImage>
#include <vector>

#include "capture/scanner/SaneIF.h"

namespace capture {

struct SaneFrame {
    SANE_Parameters parameters{};
    std::vector<unsigned char> bytes;
};

struct SaneScan {
    SANE_Status status = SANE_STATUS_GOOD;  // the first failing status, else GOOD
    std::vector<SaneFrame> frames;
};

/// Limits of a frame that is turned into a picture: pixels each way, and bytes.
inline constexpr int kMaxScanPixels = 20000;
inline constexpr long long kMaxScanBytes = 512LL * 1024 * 1024;

/// The scan's result code: 0 for success, 3 for SANE's cancel, 32768 + Status for any other
/// failure (a jam, status 6, gives 32774).
int SaneResultCode(SANE_Status status);

/// Runs one scan on an open device: sane_start, sane_get_parameters and sane_read to the end of
/// each frame, until the last frame. Stops at the first failing status and, reading more than
/// kMaxScanBytes, with SANE_STATUS_INVAL. Does not call sane_cancel. Any thread; the caller keeps
/// the device for itself meanwhile.
SaneScan ReadSaneScan(SaneIF& sane, SANE_Handle handle);

/// ReadSaneScan on a worker thread while the calling (UI) thread waits in a local event loop.
SaneScan ReadSaneScanOnWorker(SaneIF& sane, SANE_Handle handle);

/// One Format_RGB32 picture of the frames: gray of depth 1 (a set bit black), 8 and 16, RGB of
/// depth 1, 8 and 16, red, green and blue frames merged; 16-bit samples in host order, the high
/// byte used; lines -1 (a hand scanner) takes the whole lines that arrived. 0 and Picture set, or
/// 32768 + SANE_STATUS_INVAL and Picture untouched when a frame does not fit its bytes (bytes per
/// line below the pixels, a part line, other than the announced lines, beyond the limits above,
/// an unknown format or depth, or frames of different geometry).
int SaneFramesToImage(const std::vector<SaneFrame>& frames, QImage& picture);

}  // namespace capture
