// Reader interface files: one kind of serial card or barcode reader per file "<name>.ifc" in the
// interface folder. Lines of key "=" value (Windows-1252, LF or CR LF); keys compared ignoring
// case, the first line of a key counts, values untrimmed. The framing values are written in a
// small notation of literal items and "#n" character codes (DecodeControlChars).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace capture {

enum class ReaderParity { None, Even, Odd };
enum class ReaderStopBits { One, OneAndHalf, Two };

/// One interface file as the serial line and the framer use it. Texts are Windows-1252 bytes.
struct ReaderInterface {
    std::string name;  ///< the file name without ".ifc"
    std::string type;  ///< "Type" as written
    // Serial line; anything not listed in the file format falls back to 9600 8N1.
    int baud = 9600;
    ReaderParity parity = ReaderParity::None;
    int dataBits = 8;
    ReaderStopBits stopBits = ReaderStopBits::One;
    // Framing, decoded; the track 1 and 3 marks carry the "StartID"/"StopID" defaults.
    std::string open, start, stop, ignore;
    std::string startId, stopId, startId1, stopId1, startId3, stopId3;
    bool track1 = false, track2 = true, track3 = false;
    int charCount = 0;  ///< 0: none
};

/// The value of Key in an interface file's text: the first line whose text before its first "="
/// equals Key ignoring case; everything after that "=", untrimmed. No value when absent.
std::optional<std::string> InterfaceValue(std::string_view key, std::string_view fileText);

/// Decodes the character-code notation: a value without "#" and "," is literal; otherwise items
/// separated by "," (a final "," supplied), "#n" (decimal) or "#$n" (hexadecimal) giving one
/// character of n's low 8 bits, other items literal; after each item only the next 255
/// characters of the rest are kept. An item "#..." that is no number is kept literally and
/// logged with Where (file and key).
std::string DecodeControlChars(std::string_view value, std::string_view where = {});

/// Builds the interface from a file's text.
ReaderInterface ParseReaderInterface(std::string_view name, std::string_view fileText);

/// The interface file of Name in Folder (both Windows-1252; Folder ends in "/"); the file name
/// must stay inside the folder and is matched ignoring case. No value when there is no such file.
std::optional<ReaderInterface> LoadReaderInterface(std::string_view folder, std::string_view name);

}  // namespace capture
