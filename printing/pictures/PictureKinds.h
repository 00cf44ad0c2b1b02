// Telling the kind of a picture by its first bytes.
//
// Kind texts: "bmp", "jpg", "wmf", "emf", "pdf", "tif", or "" when nothing known matches. Only a
// JPEG that starts with an APP0 marker (FF D8 FF E0) counts as "jpg"; one that starts with an
// Exif APP1 marker does not. The metafile rows are tested in streams only.
#pragma once

#include <QIODevice>
#include <string>
#include <string_view>

namespace printing {

/// The kind of the file (FileName Windows-1252) by the file rows of the table; "" when nothing
/// matches or the file cannot be opened.
std::string SniffImageFileKind(std::string_view fileName);

/// The kind of the data in Stream (an open, seekable device) by every row of the table; the
/// stream's position is 0 afterwards.
std::string SniffImageStreamKind(QIODevice& stream);

}  // namespace printing
