#include "core/Paths.h"

#include "core/Cp1252.h"

namespace core {

std::string DiskPath(std::string_view path) { return CpToUtf8(path); }

std::optional<std::string> NameFromDisk(std::string_view utf8) {
    std::string cp = Utf8ToCp(utf8);
    if (CpToUtf8(cp) != utf8) return std::nullopt;
    return cp;
}

}  // namespace core
