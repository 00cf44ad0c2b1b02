/*
 * Turns a digit text into black bars and keeps the control's box as long as a full-length code
 * needs. The setters hold the rules on bar widths, digit count and zero fill; those that change
 * the length recompute the box through UpdateSize. Drawing goes from Paint to DrawBars, which
 * takes an even number of digits from DrawnDigits and walks along the code element by element.
 * Setters that test Loading() then store the value as given, without adjusting the other fields or
 * the box.
 */
#include "padplugin/controls/Wy2of5.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/Cp1252.h"
#include "core/DelphiFormat.h"

namespace padplugin {

using core::literals::operator""_cp;

namespace {

// The five elements of each digit, 1 for a wide one.
constexpr const char* kPatterns[10] = {"00110", "10001", "01001", "11000", "00101",
                                       "10100", "01100", "00011", "10010", "01010"};

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int Interleaved2of5CheckDigit(std::string_view digits) {
    // Digits only, which DrawnDigits checks first. "1234567" gives 2, 2, 6, 4, 1, 6, 5, sum 26, so
    // the check digit is 4.
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        int value = (digits[i] - '0') * (i % 2 == 0 ? 2 : 1);
        if (value > 9) value -= 9;
        sum += value;
    }
    return (10 - sum % 10) % 10;
}

Wy2of5::Wy2of5() {
    SetBounds(QRect(0, 0, 0, 20));
    UpdateSize();
}

void Wy2of5::UpdateSize() {
    // The defaults give 40 + 18 * 8 + 12 + 6 = 202. The count is m_maxSiffror, not the text's
    // length, so a new text leaves the box alone.
    const int length = (m_quietZone ? 20 * m_thinBar : 0) + (3 * m_thinBar + 2 * m_thickBar) * m_maxSiffror +
                       6 * m_thinBar + m_thickBar;
    QRect box = Bounds();
    if (m_orientation == BarCodeOrientation::Horizontal) {
        box.setWidth(length);
    } else {
        box.setHeight(length);
    }
    SetBounds(box);
}

void Wy2of5::SetOrientation(BarCodeOrientation value) {
    if (value == m_orientation) return;
    m_orientation = value;
    if (!Loading()) {
        const QRect box = Bounds();
        SetBounds(QRect(box.topLeft(), QSize(box.height(), box.width())));
    }
}

void Wy2of5::SetThinBar(int value) {
    if (value == m_thinBar || value <= 0) return;
    m_thinBar = value;
    if (Loading()) return;
    // From 2 and 6, a thin bar of 1 pulls the thick one down to 3; a thin bar of 3 needs
    // nearbyint(6.6) = 7 and raises it to 7.
    if (3 * value < m_thickBar) {
        m_thickBar = 3 * value;
    } else if (m_thickBar < std::nearbyint(2.2 * value)) {
        m_thickBar = static_cast<int>(std::trunc(2.2 * value)) + 1;
    }
    UpdateSize();
}

void Wy2of5::SetThickBar(int value) {
    if (value == m_thickBar || value < 3) return;
    m_thickBar = value;
    if (Loading()) return;
    if (value > 3 * m_thinBar) {
        // Rounded up, so the thick bar stays within three thin ones: 10 gives 4, where 3 would
        // allow only 9.
        m_thinBar = (value + 2) / 3;
    } else if (value < static_cast<int>(std::trunc(2.2 * m_thinBar))) {
        m_thinBar = (value * 10 + 21) / 22;
    }
    UpdateSize();
}

std::string Wy2of5::ZeroFilled(std::string_view text) const {
    std::string filled(text);
    // With the check digit on, one place is left for it: "123" becomes "0000123" for 8 digits. The
    // lower bound stops a count of 0 from turning -1 into a huge size.
    const std::size_t length = static_cast<std::size_t>(std::max(0, m_check ? m_maxSiffror - 1 : m_maxSiffror));
    if (filled.size() < length) filled.insert(0, length - filled.size(), '0');
    return filled;
}

std::string Wy2of5::SetText(std::string_view value) {
    if (value == m_text) return {};
    std::string text(value);
    if (!Loading()) {
        if (static_cast<int>(value.size()) > m_maxSiffror) {
            return core::Format("%s innehåller mer än %d siffror!"_cp, {std::string(value), m_maxSiffror});
        }
        if (m_nollUtfyll) text = ZeroFilled(text);
    }
    m_text = std::move(text);
    return {};
}

void Wy2of5::SetMaxSiffror(int value) {
    if (value == m_maxSiffror) return;
    value = std::max(0, value);
    // Digits are drawn in pairs, hence the even count: 7 becomes 8.
    m_maxSiffror = value + value % 2;
    if (static_cast<int>(m_text.size()) > m_maxSiffror) m_text.resize(static_cast<std::size_t>(m_maxSiffror));
    if (m_nollUtfyll) m_text = ZeroFilled(m_text);
    UpdateSize();
}

void Wy2of5::SetNollUtfyll(bool value) {
    if (value == m_nollUtfyll) return;
    // Switching the fill off later leaves the zeros already in the text.
    if (value) m_text = ZeroFilled(m_text);
    m_nollUtfyll = value;
}

void Wy2of5::SetQuietZone(bool value) {
    if (value == m_quietZone) return;
    m_quietZone = value;
    if (!Loading()) UpdateSize();
}

std::string Wy2of5::DrawnDigits(std::string_view text) const {
    if (text.empty() || !AllDigits(text)) return {};
    std::string digits(text);
    // The check digit comes before the leading zero, so its weights start at the text's own first
    // digit: "12" gives "126", then "0126".
    if (m_check) digits.push_back(static_cast<char>('0' + Interleaved2of5CheckDigit(digits)));
    if (digits.size() % 2 != 0) digits.insert(0, 1, '0');
    return digits;
}

void Wy2of5::Paint(QPainter& painter, QImage&) const {
    if (Visible()) DrawBars(painter, Bounds().x(), Bounds().y());
}

void Wy2of5::DrawBars(QPainter& painter, int left, int top) const {
    // The callback runs even for an empty text, and before DrawnDigits reads m_text, so a text it
    // changes is the one drawn.
    if (onBarCodeDraw) onBarCodeDraw(*this, m_text, top, left, painter);
    const std::string digits = DrawnDigits(m_text);
    if (digits.empty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const bool horizontal = m_orientation == BarCodeOrientation::Horizontal;
    const int w = Bounds().width(), h = Bounds().height();
    // The position along the code: x from Left, or y upwards from Top + Height.
    int position = horizontal ? left : top + h;
    const auto space = [&](int width) { position += horizontal ? width : -width; };
    const auto bar = [&](int width) {
        if (horizontal) {
            painter.fillRect(QRect(position, top, width, h), Qt::black);
        } else {
            // Vertical codes grow upwards, so the bar's top edge lies its own width above the
            // position.
            painter.fillRect(QRect(left, position - width, w, width), Qt::black);
        }
        space(width);
    };
    if (m_quietZone) space(10 * m_thinBar);
    bar(m_thinBar);
    space(m_thinBar);
    bar(m_thinBar);
    space(m_thinBar);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char* first = kPatterns[digits[i] - '0'];
        const char* second = kPatterns[digits[i + 1] - '0'];
        for (int j = 0; j < 5; ++j) {
            // The first digit of a pair sets the bars, the second the spaces between them: "12"
            // starts with a thick bar and a thin space, then a thin bar and a thick space.
            bar(first[j] == '1' ? m_thickBar : m_thinBar);
            space(second[j] == '1' ? m_thickBar : m_thinBar);
        }
    }
    bar(m_thickBar);
    space(m_thinBar);
    bar(m_thinBar);
    painter.restore();
}

}  // namespace padplugin
