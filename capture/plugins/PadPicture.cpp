#include "capture/plugins/PadPicture.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/ProgramHome.h"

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
            if (n == 0) break;
            const qsizetype kept = std::min<qsizetype>(n, size - bytes.size());
            bytes.append(reinterpret_cast<const char*>(buffer.data()), kept);
        }
    }
    freeData();
    return ok;
}

std::string WriteSignatureFile(const QByteArray& bytes) {
    const std::string path = core::ProgramFolder() + "im.jpg";
    const std::string diskPath = core::CpToUtf8(path);
    std::vector<char> temp(diskPath.begin(), diskPath.end());
    for (char c : std::string_view(".XXXXXX")) temp.push_back(c);
    temp.push_back('\0');
    const int fd = ::mkstemp(temp.data());  // mode 0600
    bool written = fd >= 0;
    int error = written ? 0 : errno;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = errno;
            written = false;
        } else {
            done += n;
        }
    }
    if (fd >= 0 && ::close(fd) != 0 && written) {
        error = errno;
        written = false;
    }
    if (written && ::rename(temp.data(), diskPath.c_str()) != 0) {
        error = errno;
        written = false;
    }
    if (!written) {
        if (fd >= 0) ::unlink(temp.data());
        core::LogMessage("ePad: could not write " + path + ": " + std::strerror(error));
        return {};
    }
    return path;
}

}  // namespace capture
