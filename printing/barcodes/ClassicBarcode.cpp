#include "printing/barcodes/ClassicBarcode.h"

#include <QPainter>
#include <array>
#include <cmath>

#include "printing/barcodes/Code128.h"

namespace printing {

namespace {

// Code 39: which of the nine elements (bar first) are wide.
struct Code39Char {
    char c;
    const char* wide;
};
constexpr Code39Char kCode39[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"}};

// Interleaved 2 of 5: which of the five widths of a digit are wide.
constexpr const char* kI25[10] = {"00110", "10001", "01001", "11000", "00101",
                                  "10100", "01100", "00011", "10010", "01010"};

// The Plessey stop run: wide or narrow, bar or space.
constexpr std::array<std::pair<bool, bool>, 16> kPlesseyStop = {{{true, true},
                                                                 {true, true},
                                                                 {true, false},
                                                                 {false, false},
                                                                 {false, true},
                                                                 {true, false},
                                                                 {false, false},
                                                                 {false, true},
                                                                 {false, false},
                                                                 {false, false},
                                                                 {true, true},
                                                                 {false, false},
                                                                 {false, false},
                                                                 {true, true},
                                                                 {true, false},
                                                                 {false, false}}};

const char* Code39Pattern(unsigned char c) {
    for (const auto& entry : kCode39) {
        if (static_cast<unsigned char>(entry.c) == c) return entry.wide;
    }
    return "000000000";
}

class Elements {
public:
    void Add(double width, bool bar) { list.push_back({width, bar}); }
    // Elements alternating bar and space from a bar, wide where Pattern has '1'.
    void AddPattern(const char* pattern, double narrow, double wide) {
        for (int i = 0; pattern[i] != '\0'; ++i) Add(pattern[i] == '1' ? wide : narrow, i % 2 == 0);
    }
    std::vector<BarElement> list;
};

std::vector<BarElement> Code39(std::string_view text, double length) {
    const double u = length / (29.0 * (static_cast<double>(text.size()) + 4));
    Elements out;
    out.Add(29 * u, false);
    auto addChar = [&](unsigned char c) {
        out.AddPattern(Code39Pattern(c), 2 * u, 5 * u);
        out.Add(2 * u, false);
    };
    addChar('*');
    for (unsigned char c : text) addChar(c);
    addChar('*');
    return out.list;
}

std::vector<BarElement> Interleaved2of5(std::string_view text, double length) {
    std::string digits(text);
    if (digits.size() % 2 == 1) digits.insert(digits.begin(), '0');
    const double u = length / (20.0 * (static_cast<double>(digits.size()) + 2));
    const double narrow = 2 * u, wide = 7 * u;
    auto pattern = [](char c) { return c >= '0' && c <= '9' ? kI25[c - '0'] : "00000"; };
    Elements out;
    out.Add(8 * u, false);
    out.AddPattern("0000", narrow, wide);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char* bars = pattern(digits[i]);
        const char* spaces = pattern(digits[i + 1]);
        for (int k = 0; k < 5; ++k) {
            out.Add(bars[k] == '1' ? wide : narrow, true);
            out.Add(spaces[k] == '1' ? wide : narrow, false);
        }
    }
    out.AddPattern("100", narrow, wide);
    return out.list;
}

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

std::vector<BarElement> Plessey(std::string_view text, double length) {
    const double u = length / (36.0 * (static_cast<double>(text.size()) + 7));
    const double narrow = 2 * u, wide = 7 * u;
    Elements out;
    out.Add(8 * u, false);
    auto addChar = [&](unsigned char c) {
        const int value = HexValue(c);
        for (int bit = 0; bit < 4; ++bit) {
            const bool one = ((value >> bit) & 1) != 0;
            out.Add(one ? wide : narrow, true);
            out.Add(one ? narrow : wide, false);
            out.Add(narrow, false);
        }
    };
    addChar('B');
    for (unsigned char c : text) addChar(c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c);
    for (const auto& [isWide, isBar] : kPlesseyStop) out.Add(isWide ? wide : narrow, isBar);
    return out.list;
}

std::vector<BarElement> Code128(std::string_view text, bool ean128, double length) {
    const std::vector<int> values = EncodeCode128(text, ean128);
    if (values.empty()) return {};
    const double m = length / (11.0 * (static_cast<double>(text.size()) + 2));
    Elements out;
    out.Add(11 * m, false);
    for (int value : values) {
        const auto& pattern = Code128Pattern(value);
        for (int i = 0; i < 6; ++i) out.Add(pattern[i] * m, i % 2 == 0);
    }
    const auto& stop = Code128StopPattern();
    for (int i = 0; i < 7; ++i) out.Add(stop[i] * m, i % 2 == 0);
    return out.list;
}

int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

std::vector<BarElement> ClassicBarcodeElements(std::string_view text, int kind, double codeLength) {
    if (text.empty()) return {};
    switch (kind) {
        case kClassicCode39:
            return Code39(text, codeLength);
        case kClassicInterleaved2of5:
            return Interleaved2of5(text, codeLength);
        case kClassicEan128:
            return Code128(text, true, codeLength);
        case kClassicCode128:
            return Code128(text, false, codeLength);
        case kClassicPlessey:
            return Plessey(text, codeLength);
        default:
            return {};
    }
}

bool DrawClassicBarcode(QPainter& painter, std::string_view text, int kind, const QRect& box, int angle) {
    const bool across = angle == 90 || angle == 270;  // the code runs down the box
    const bool reversed = angle == 180 || angle == 270;
    const int codeLength = across ? box.height() : box.width();
    const int barLength = across ? box.width() : box.height();
    const std::vector<BarElement> elements = ClassicBarcodeElements(text, kind, codeLength);
    if (elements.empty() || barLength <= 0) return false;

    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    const bool filled = kind == kClassicCode128 || kind == kClassicEan128;
    // A bar covering [from, to) pixels along the code.
    auto fill = [&](int from, int to) {
        if (to <= from) return;
        if (across) {
            painter.fillRect(QRect(box.left(), box.top() + from, barLength, to - from), Qt::black);
        } else {
            painter.fillRect(QRect(box.left() + from, box.top(), to - from, barLength), Qt::black);
        }
    };
    double p = 0;
    for (const BarElement& element : elements) {
        if (element.bar) {
            const double start = reversed ? codeLength - p - element.width : p;
            if (filled) {
                fill(Round(start), Round(start + element.width));
            } else {
                const int first = Round(start);
                fill(first, first + Round(element.width));
            }
        }
        p += element.width;
    }
    painter.setPen(pen);
    painter.setBrush(brush);
    return true;
}

}  // namespace printing
