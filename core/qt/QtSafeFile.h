// The one safe file writer (core/SafeFile.h) for bytes that Qt made.
#pragma once

#include <QByteArray>
#include <string>
#include <string_view>

#include "core/SafeFile.h"

namespace core {

inline bool ReplaceFileBytes(std::string_view path, const QByteArray& bytes, FileKind kind,
                             std::string* error = nullptr) {
    return ReplaceFileBytes(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), kind,
                            error);
}

}  // namespace core
