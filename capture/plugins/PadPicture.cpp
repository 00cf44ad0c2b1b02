/*
 * Copies a picture out of the plug-in in chunks, and stores picture bytes as a file. The announced
 * size is checked before memory is reserved for it and caps what is kept. The plug-in's copy is
 * released on refusal as well as on success, so callers do not free it themselves.
 */
#include "capture/plugins/PadPicture.h"

#include <algorithm>
#include <array>

#include "core/LogFile.h"
#include "core/ProgramHome.h"
#include "core/qt/QtSafeFile.h"

namespace capture {

bool ReadPadPicture(int32_t size, dll_ePad_GetJpegData_Func getData, dll_ePad_FreeJpegData_Func freeData,
                    std::string_view getDataName, QByteArray& bytes) {
    bytes.clear();
    bool ok = size > 0 && size <= ORV_PAD_MAX_PICTURE;
    if (size != 0 && !ok)
        core::LogMessageFmt("ePad: refused a picture of %d bytes (at most %d)", {size, ORV_PAD_MAX_PICTURE});
    if (ok) {
        bytes.reserve(size);
        std::array<uint8_t, ORV_PAD_CHUNK> buffer{};
        while (bytes.size() < size) {
            const int32_t n = getData(buffer.data(), ORV_PAD_CHUNK);
            if (n < 0 || n > ORV_PAD_CHUNK) {
                core::LogMessageFmt("ePad: %s returned %d for a buffer of %d", {getDataName, n, ORV_PAD_CHUNK});
                bytes.clear();
                ok = false;
                break;
            }
            // An early end still counts as success, so bytes can be shorter than size.
            if (n == 0) break;
            // With a size of 1500 and chunks of 1024, the first full call adds 1024 bytes and a
            // second one adds just the 476 still due.
            const qsizetype kept = std::min<qsizetype>(n, size - bytes.size());
            bytes.append(reinterpret_cast<const char*>(buffer.data()), kept);
        }
    }
    freeData();
    return ok;
}

std::string WriteSignatureFile(const QByteArray& bytes) {
    const std::string path = core::ProgramFolder() + "im.jpg";
    std::string error;
    // A visitor's signature: kept from other accounts like the files of secrets.
    if (!core::ReplaceFileBytes(path, bytes, core::FileKind::Secret, &error)) {
        core::LogMessage("ePad: could not write " + path + ": " + error);
        return {};
    }
    return path;
}

}  // namespace capture
