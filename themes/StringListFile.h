// Text files as string lists of their lines, and whole-file replacement.
//
// File names and lines are Windows-1252; the file's bytes are kept as they are. A file is read
// with LF, CR LF or a lone CR ending its lines (a final line break gives no empty last line) and
// saved with CR LF after every line. A file is always replaced whole through core::ReplaceFileBytes
// (it keeps its mode, a new one gets 0644); on failure the old file stays as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace themes {

using StringList = std::vector<std::string>;

/// The lines of Text, split as a file's lines are.
StringList SplitLines(std::string_view text);
/// Every line followed by CR LF.
std::string JoinLines(const StringList& list);

/// False when the file does not exist or cannot be read; else List holds its lines and true.
bool LoadListFromFile(std::string_view fileName, StringList& list);
/// Saves every line followed by CR LF; false when the file could not be written.
bool SaveListToFile(std::string_view fileName, const StringList& list);

/// The whole file as bytes; false when it does not exist or cannot be read.
bool ReadWholeFile(std::string_view fileName, std::string& bytes);
/// Replaces the file's content by Bytes (core::ReplaceFileBytes, mode kept); false and the old
/// file untouched on failure.
bool ReplaceWholeFile(std::string_view fileName, std::string_view bytes);
/// Text without the blanks and control characters (bytes up to 32) at both ends.
std::string TrimBlanks(std::string_view text);
/// True when FileName names an existing regular file.
bool FileExists(std::string_view fileName);

}  // namespace themes
