/*
 * Runs one scan as a loop of start, parameters and reads, and pushes what arrives into a sink. The
 * collecting overload supplies a sink that keeps the frames in memory, then moves them into the
 * result beside the status. Frames received before a failure stay in that result, so a caller must
 * look at the status before using them.
 */
#include "capture/scanner/SaneIF.h"

#include <cstring>
#include <utility>

namespace capture {

namespace {

constexpr SANE_Int kSaneReadChunk = 64 * 1024;

}  // namespace

// The two copies below move sizeof(int) bytes; with an enum of another size they would run past
// the field or fill only part of it.
static_assert(sizeof(SANE_Frame) == sizeof(int), "a frame format is stored as an int");

int SaneFrameFormat(const SANE_Parameters& parameters) {
    int format = 0;
    std::memcpy(&format, &parameters.format, sizeof format);
    return format;
}

void SetSaneFrameFormat(SANE_Parameters& parameters, int format) {
    std::memcpy(&parameters.format, &format, sizeof format);
}

SaneScan SaneIF::Scan(SANE_Handle handle) { return ReadSaneScan(*this, handle); }

bool SaneScanCollector::BeginFrame(const SANE_Parameters& parameters) {
    if (!m_budget.Frame()) return false;
    frames.push_back({parameters, {}});
    return true;
}

// Needs a frame begun first: the budget refuses bytes while no frame is counted, which keeps
// frames.back() off an empty vector.
bool SaneScanCollector::Append(const unsigned char* data, std::size_t length) {
    if (!m_budget.Bytes(length)) return false;
    frames.back().bytes.insert(frames.back().bytes.end(), data, data + length);
    return true;
}

SANE_Status ReadSaneScan(SaneIF& sane, SANE_Handle handle, SaneScanSink& sink) {
    std::vector<unsigned char> chunk(kSaneReadChunk);
    for (int frame = 1;; ++frame) {
        SANE_Status status = sane.Start(handle);
        if (status != SANE_STATUS_GOOD) return status;
        SANE_Parameters parameters{};
        if ((status = sane.GetParameters(handle, &parameters)) != SANE_STATUS_GOOD) return status;
        if (!sink.BeginFrame(parameters)) return SANE_STATUS_INVAL;
        for (;;) {
            SANE_Int length = 0;
            status = sane.Read(handle, chunk.data(), kSaneReadChunk, &length);
            // Ends this frame only; last_frame then decides whether another Start follows.
            if (status == SANE_STATUS_EOF) break;
            if (status != SANE_STATUS_GOOD) return status;
            // Checked before the cast, where a negative length would turn into a huge size. A
            // length of 0 with a good status passes, and the loop reads again.
            if (length < 0 || length > kSaneReadChunk) return SANE_STATUS_INVAL;
            if (!sink.Append(chunk.data(), static_cast<std::size_t>(length))) return SANE_STATUS_INVAL;
        }
        if (parameters.last_frame) return SANE_STATUS_GOOD;
        if (frame >= 3) return SANE_STATUS_INVAL;  // no scan has more than a red, a green and a blue frame
    }
}

SaneScan ReadSaneScan(SaneIF& sane, SANE_Handle handle) {
    SaneScanCollector collector;
    SaneScan scan;
    scan.status = ReadSaneScan(sane, handle, collector);
    scan.frames = std::move(collector.frames);
    return scan;
}

}  // namespace capture
