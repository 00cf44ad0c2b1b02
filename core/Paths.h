// Path texts and the file-system boundary. Paths are Windows-1252 inside the program and UTF-8
// on disk; DiskPath and NameFromDisk convert at that boundary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

/// A Windows-1252 path in the file system's form (UTF-8).
std::string DiskPath(std::string_view path);
/// A name read from the file system (UTF-8) as Windows-1252, or no value when it has no
/// Windows-1252 form (it could not be opened again by the converted name).
std::optional<std::string> NameFromDisk(std::string_view utf8);

}  // namespace core
