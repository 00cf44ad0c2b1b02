// Taking a picture over from the pad plug-in, and the signature file "im.jpg" in the program home.
#pragma once

#include <QByteArray>
#include <string>
#include <string_view>

#include "core/pad_plugin_abi.h"

namespace capture {

/// Reads the picture of Size announced bytes that the plug-in holds, with GetData and a buffer of
/// ORV_PAD_CHUNK bytes, until a call returns 0 or Size bytes have arrived; never keeps more than
/// Size bytes. FreeData always follows. False for a Size of 0 (cancelled), a Size below 0 or above
/// ORV_PAD_MAX_PICTURE (logged), and a call that returns below 0 or above the buffer (logged as
/// "ePad: <GetDataName> returned <n> for a buffer of 1024"; the bytes read are dropped).
bool ReadPadPicture(int32_t size, dll_ePad_GetJpegData_Func getData, dll_ePad_FreeJpegData_Func freeData,
                    std::string_view getDataName, QByteArray& bytes);

/// Writes Bytes as "im.jpg" in the program home, replacing an older one owner-only (a visitor's
/// signature; core::ReplaceFileBytes with FileKind::Secret). The path written (Windows-1252), or ""
/// after a failure, which is logged and leaves no temporary file behind.
std::string WriteSignatureFile(const QByteArray& bytes);

}  // namespace capture
