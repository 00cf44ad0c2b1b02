// The signature the library holds as JPEG data until the program has read and freed it.
// Module state: one per loaded library, UI thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "padplugin/support/MemoryStream.h"

namespace padplugin {

/// The held JPEG data; none until a capture stores some.
std::optional<MemoryStream>& JpegStream();
/// Copies min(Count, what is left) bytes from the stream's position into Buffer and moves the
/// position on; 0 for Count <= 0, no stream or a stream read to its end.
int32_t ReadJpegData(uint8_t* buffer, int32_t count);
/// Drops the held data; afterwards there is none.
void FreeJpegStream();

}  // namespace padplugin
