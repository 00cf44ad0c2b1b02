// The values behind the property bar's controls that are worked out without widgets: line widths
// and their up-down steps, the card size item, barcode and check-digit types, letter-spacing
// steps, and a picture's transparency setting. Texts are Windows-1252.
#pragma once

#include <QSize>
#include <string>
#include <string_view>

#include "layouteditor/model/EditorUnits.h"

namespace layouteditor {

/// A shape's pen width for a line width text (millimetres) at Zoom: 1 when a width above 0
/// rounds to 0 pixels. The conversion message for a text that is not a number.
PixelResult PenWidthFromText(std::string_view text, double zoom);
/// The line width text one up-down step (0,05 mm) up or down, written "0.00"; a step down that
/// would fall below 0 leaves the text as it is.
std::string StepLineWidth(std::string_view text, bool up);

/// The card size list's item for a card object of Size pixels at Zoom: 0 100 x 82, 1 164 x 50,
/// 2 54 x 85,6, 3 85,6 x 54 (millimetres), 4 any other size.
int CardSizeItem(QSize size, double zoom);
/// Item 0 to 3's size in pixels at Zoom; an empty size for any other item.
QSize CardItemSize(int item, double zoom);

/// The barcode type list's item for "btp": "Code39", "Interleaved2of5", "EAN128", "Code128",
/// then "Plessey" while the plug-in is present; any other value item 0.
int BarcodeTypeItem(std::string_view btp, bool plesseyPresent);
/// The "btp" of an item; "Code39" for one the list does not hold.
std::string BarcodeTypeText(int item, bool plesseyPresent);

/// Whether "chk" asks for a check digit (present and not "0").
bool CheckDigitOn(std::string_view chk);
/// The check type item of "chk": "1" item 0, v item v - 1 when the list has it, else item 0.
int CheckTypeItem(std::string_view chk, int itemCount);
/// "chk" for the check box and the check type item: "0" unchecked, "1" for item 0, else the
/// item + 1.
std::string CheckDigitValue(bool checked, int item);

/// The letter-spacing text after an up (+1) or down (-1) button: "0" first when it is not an
/// integer.
std::string StepSpacing(std::string_view text, int step);

/// What a picture's "trp" selects in the transparency list.
struct TransparencySetting {
    enum Kind { None, Corner, Colour } kind = None;
    int corner = 0;      // keypad digit
    std::string colour;  // six hex digits, red first
};
TransparencySetting ReadTransparency(std::string_view trp);

}  // namespace layouteditor
