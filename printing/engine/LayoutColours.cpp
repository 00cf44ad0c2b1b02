#include "printing/engine/LayoutColours.h"

#include <array>
#include <charconv>

#include "printing/layoutfile/LayoutNumberError.h"
#include "printing/pictures/PictureColours.h"

namespace printing {

namespace {

constexpr long long kClDefault = 536870912;

// Windows' default system colours (GetSysColor), by index, as 0xRRGGBB.
constexpr std::array<unsigned, 31> kSystemColours = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,  // 0-7
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,  // 8-15
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,  // 16-23
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,            // 24-30
};

}  // namespace

std::optional<QColor> LayoutColour(long long number) {
    if (number == -1 || number == kClNone) return std::nullopt;
    if (number == kClDefault) return QColor(Qt::black);
    if (number < 0) {
        const auto index = static_cast<std::size_t>(number & 0xFF);
        const unsigned rgb = index < kSystemColours.size() ? kSystemColours[index] : 0;
        return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>(rgb & 0xFF));
    }
    return QColor(static_cast<int>(number & 0xFF), static_cast<int>((number >> 8) & 0xFF),
                  static_cast<int>((number >> 16) & 0xFF));
}

std::optional<QColor> ParseLayoutColour(std::string_view text, std::optional<QColor> empty) {
    if (text.empty()) return empty;
    long long number = 0;
    const char* first = text.data();
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size()) throw LayoutNumberError(text);
    return LayoutColour(number);
}

}  // namespace printing
