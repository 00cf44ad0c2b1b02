/*
 * Holds a single JPEG stream that capture, reading and freeing all reach through JpegStream, so
 * the read position carries over between calls.
 */
#include "padplugin/capture/JpegData.h"

#include <algorithm>
#include <cstring>

namespace padplugin {

std::optional<MemoryStream>& JpegStream() {
    static std::optional<MemoryStream> stream;
    return stream;
}

int32_t ReadJpegData(uint8_t* buffer, int32_t count) {
    auto& stream = JpegStream();
    if (count <= 0 || !buffer || !stream) return 0;
    const qsizetype left = stream->bytes.size() - stream->position;
    if (left <= 0) return 0;
    // With 10 bytes held, position 8 and Count 5, two bytes are copied and the next call returns
    // 0.
    const qsizetype copied = std::min<qsizetype>(count, left);
    std::memcpy(buffer, stream->bytes.constData() + stream->position, static_cast<std::size_t>(copied));
    stream->position += copied;
    return static_cast<int32_t>(copied);
}

void FreeJpegStream() { JpegStream().reset(); }

}  // namespace padplugin
