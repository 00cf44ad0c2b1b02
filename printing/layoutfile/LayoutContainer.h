// The card layout container, byte for byte:
//   size header   ASCII decimal numbers, each followed by TAB (the final TAB may be missing):
//                 item 0 the length of the layout text, items 1..n the lengths of the embedded
//                 files in the order they follow;
//   marker        one byte 0xFE, the first in the file;
//   layout text   item 0 bytes, lines separated by CR LF;
//   files         back to back; bytes after the last file are ignored.
// Embedded file i belongs to the i-th line of kind "fim" counted from line 1 (line 0 is the card
// size line), whatever its "dat"; a 0-length entry stands for a picture the writer could not
// find, so the pictures after it keep their pairing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printing {

/// The parts of a container, as views into the bytes it was parsed from.
struct LayoutContainer {
    bool hasMarker = false;               // false: the whole content is plain layout text
    std::string_view text;                // the layout text (all bytes when there is no marker)
    std::vector<std::string_view> files;  // embedded files 1..n
};

/// Splits Bytes into its parts and checks all of them before anything is used: every size item
/// digits only, without overflow, and item 0 plus every file length within the bytes after the
/// marker. False with *reason (Swedish, for instance "storlek 3 i filens början är inget tal")
/// when the container is damaged. Bytes without 0xFE parse as plain text.
bool ParseLayoutContainer(std::string_view bytes, LayoutContainer* out, std::string* reason);

/// The size items of a header (the bytes before the marker; the final TAB may be missing), checked
/// as ParseLayoutContainer checks them against Available bytes after the marker. False with
/// *reason in the same words when an item is not a number or the sizes run past the end.
bool ParseContainerSizes(std::string_view header, std::uint64_t available, std::vector<std::uint64_t>* sizes,
                         std::string* reason);

/// The names the embedded files are stored under: entry 0 empty, then the "dat" of every line
/// from line 1 on whose kind is exactly "fim", in line order.
std::vector<std::string> EmbeddedPictureNames(const std::vector<std::string>& lines);

}  // namespace printing
