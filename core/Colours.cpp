#include "core/Colours.h"

namespace core {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseHexRgb(std::string_view text, int* red, int* green, int* blue) {
    if (!text.empty() && text.front() == '$') text.remove_prefix(1);
    if (text.size() != 6) return false;
    int bytes[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = high * 16 + low;
    }
    *red = bytes[0];
    *green = bytes[1];
    *blue = bytes[2];
    return true;
}

int HexToColor(std::string_view text) {
    int red = 0, green = 0, blue = 0;
    if (!ParseHexRgb(text, &red, &green, &blue)) return -1;
    return red | (green << 8) | (blue << 16);
}

std::string ColorToHex(int color) {
    static const char kHex[] = "0123456789ABCDEF";
    const unsigned value = static_cast<unsigned>(color);
    std::string text;
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (value >> shift) & 0xFF;
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

std::string RgbHexToBgrHex(std::string_view hex) {
    if (hex.size() != 6) return std::string(hex);
    std::string text(hex.substr(4, 2));
    text += hex.substr(2, 2);
    text += hex.substr(0, 2);
    return text;
}

}  // namespace core
