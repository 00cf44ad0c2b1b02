// DataMatrix (ECC 200) symbols through libzint, and the program's own choice of a square size.
// Texts are Windows-1252 bytes.
#pragma once

#include <QImage>
#include <string>
#include <string_view>

namespace printing {

/// The smallest square ECC 200 side whose capacity holds Text: numeric capacity for all digits,
/// text capacity for a text of 7-bit characters all of one case, byte capacity otherwise. Both
/// 0 for a text too long for 144 x 144.
void DataMatrixAutoSize(std::string_view text, int& columns, int& rows);

/// Draws Text as a DataMatrix of Columns x Rows (0 for either: DataMatrixAutoSize) onto Image
/// (white), a one-module quiet zone inside it and the symbol in its middle, with whole pixels
/// per module. 0 drawn; -1 for an empty or all-blank text, a size that is no ECC 200 size or a
/// text that does not fit it (Error then names the reason).
int DrawDataMatrix(std::string_view text, QImage& image, int columns, int rows, std::string* error = nullptr);

}  // namespace printing
