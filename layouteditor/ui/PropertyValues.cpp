/*
 * Converts between the texts kept in a layout and what the property controls need: list items,
 * pixel sizes and flags. The functions hold no state, and several work as pairs over one table,
 * one finding the item and the other giving the value of an item. Unmatched input gets a fallback
 * value; the pen width conversion alone returns a result that can carry an error.
 */
#include "layouteditor/ui/PropertyValues.h"

#include <array>
#include <cmath>

#include "core/NumberFormat.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace layouteditor {

namespace {

constexpr std::array<const char*, 4> kBarcodeTypes = {"Code39", "Interleaved2of5", "EAN128", "Code128"};
constexpr const char* kPlessey = "Plessey";

struct CardSize {
    const char* width;
    const char* height;
};
constexpr std::array<CardSize, 4> kCardSizes = {{{"100", "82"}, {"164", "50"}, {"54", "85,6"}, {"85,6", "54"}}};

}  // namespace

PixelResult PenWidthFromText(std::string_view text, double zoom) {
    PixelResult result = MmTextToPixelsAt(text, zoom);
    // Pixels alone cannot tell a true zero from a thin line rounded away, so the text is parsed
    // again: "0" keeps 0 pixels, a small positive width gets 1.
    if (result.ok() && result.pixels == 0 && core::StrToFloatAnySep(text) > 0) result.pixels = 1;
    return result;
}

std::string StepLineWidth(std::string_view text, bool up) {
    const double value = core::StrToFloatAnySep(text);
    const double stepped = up ? value + 0.05 : value - 0.05;
    // 0.03 stepped down would be -0.02, so the text comes back untouched. The tolerance lets a
    // rounding remainder just below zero pass, and max turns it into a plain zero.
    if (stepped < -1e-9) return std::string(text);
    return core::FormatFloat("0.00", std::max(0.0, stepped));
}

QSize CardItemSize(int item, double zoom) {
    if (item < 0 || item >= static_cast<int>(kCardSizes.size())) return {};
    const CardSize& size = kCardSizes[static_cast<std::size_t>(item)];
    return {MmTextToPixelsAt(size.width, zoom).pixels, MmTextToPixelsAt(size.height, zoom).pixels};
}

int CardSizeItem(QSize size, double zoom) {
    // Compares in pixels, so the object's size must come from the same conversion at the same
    // zoom. The first match wins.
    for (int item = 0; item < static_cast<int>(kCardSizes.size()); ++item)
        if (CardItemSize(item, zoom) == size) return item;
    return 4;
}

int BarcodeTypeItem(std::string_view btp, bool plesseyPresent) {
    for (std::size_t item = 0; item < kBarcodeTypes.size(); ++item)
        if (core::SameTextAscii(btp, kBarcodeTypes[item])) return static_cast<int>(item);
    if (plesseyPresent && btp == kPlessey) return static_cast<int>(kBarcodeTypes.size());
    return 0;
}

std::string BarcodeTypeText(int item, bool plesseyPresent) {
    if (item >= 0 && item < static_cast<int>(kBarcodeTypes.size()))
        return kBarcodeTypes[static_cast<std::size_t>(item)];
    if (plesseyPresent && item == static_cast<int>(kBarcodeTypes.size())) return kPlessey;
    return kBarcodeTypes[0];
}

bool CheckDigitOn(std::string_view chk) { return !chk.empty() && chk != "0"; }

int CheckTypeItem(std::string_view chk, int itemCount) {
    std::int32_t value = 0;
    if (chk == "1" || !core::TryStrToInt32(chk, &value)) return 0;
    // With 4 items, "3" gives item 2, while "0" and "9" fall outside the list and give item 0.
    return value - 1 >= 0 && value - 1 < itemCount ? value - 1 : 0;
}

std::string CheckDigitValue(bool checked, int item) {
    if (!checked) return "0";
    // Inverse of CheckTypeItem: item 2 is written "3". No selection (-1) counts as item 0.
    return item <= 0 ? "1" : std::to_string(item + 1);
}

std::string StepSpacing(std::string_view text, int step) {
    std::int32_t value = 0;
    if (!core::IsInteger(text) || !core::TryStrToInt32(text, &value)) value = 0;
    // The sum is 64-bit, so a step up from 2147483647 does not overflow.
    return std::to_string(static_cast<std::int64_t>(value) + step);
}

TransparencySetting ReadTransparency(std::string_view trp) {
    TransparencySetting setting;
    if (trp.empty() || trp == "0") return setting;
    std::int32_t digit = 0;
    // Length separates the two forms: "7" is a corner, while "000000" is also all digits but too
    // long, and so is a colour.
    if (trp.size() <= 2 && core::IsInteger(trp) && core::TryStrToInt32(trp, &digit)) {
        setting.kind = TransparencySetting::Corner;
        setting.corner = digit;
        return setting;
    }
    setting.kind = TransparencySetting::Colour;
    setting.colour = std::string(trp);
    return setting;
}

}  // namespace layouteditor
