// The Interleaved 2 of 5 barcode control of the layout editor: a digit text with an optional check
// digit, leading-zero fill and quiet zone, bars side by side (horizontal) or stacked from the
// bottom up (vertical). The control's length follows from its bar widths and digit count.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "padplugin/controls/DesignControl.h"

namespace padplugin {

enum class BarCodeOrientation { Horizontal, Vertical };

class Wy2of5 : public DesignControl {
public:
    /// Called before each drawing with the control, its stored text (the handler may change it),
    /// the top and left of the drawing and the painter.
    using BarCodeDrawEvent = std::function<void(const Wy2of5&, std::string& text, int top, int left, QPainter&)>;

    /// 202 x 20 pixels: thin 2, thick 6, 8 digits, quiet zone, zero fill and check digit on.
    Wy2of5();

    BarCodeOrientation Orientation() const { return m_orientation; }
    /// Exchanges width and height unless loading.
    void SetOrientation(BarCodeOrientation value);
    int ThinBar() const { return m_thinBar; }
    /// Ignores a value of 0 or less; keeps the thick bar between about 2.2 and 3 thin bars.
    void SetThinBar(int value);
    int ThickBar() const { return m_thickBar; }
    /// Ignores a value below 3; keeps the thin bar between about a third and 1 / 2.2 of it.
    void SetThickBar(int value);
    const std::string& Text() const { return m_text; }
    /// Refuses a text longer than MaxSiffror and returns the message to show (Windows-1252), the
    /// stored text kept; otherwise stores the text (zero-filled with NollUtfyll) and returns "".
    /// Only the length is checked: a text with other characters than digits draws nothing.
    std::string SetText(std::string_view value);
    int MaxSiffror() const { return m_maxSiffror; }
    /// The digit count rounded up to even (a negative count as 0); a longer text is cut.
    void SetMaxSiffror(int value);
    bool NollUtfyll() const { return m_nollUtfyll; }
    void SetNollUtfyll(bool value);
    bool Check() const { return m_check; }
    void SetCheck(bool value) { m_check = value; }
    bool QuietZone() const { return m_quietZone; }
    void SetQuietZone(bool value);

    std::string dataField;  // the field whose value the editor puts into Text (no data link here)
    std::string dataSource;
    BarCodeDrawEvent onBarCodeDraw;

    /// The length the bars need: 20 thin widths of quiet zone, 3 thin and 2 thick per digit, 6 thin
    /// and 1 thick for start and stop; width when horizontal, height when vertical.
    void UpdateSize();

    /// DrawBars at the box when visible; not cut to the box.
    void Paint(QPainter& painter, QImage& canvas) const override;
    bool DrawOnCanvas(QPainter& painter, QImage& canvas) const override {
        Paint(painter, canvas);
        return true;
    }
    BackdropRole Role() const override { return BackdropRole::CanvasCopy; }

    /// Draws the bars with the box at (Left, Top): the callback, then the digits with their check
    /// digit (when on) and a leading "0" for an odd count, in black.
    void DrawBars(QPainter& painter, int left, int top) const;
    /// The digits as drawn for Text: with the check digit when on, made even by a leading "0"; ""
    /// for an empty text or one with a character other than a digit.
    std::string DrawnDigits(std::string_view text) const;

private:
    std::string ZeroFilled(std::string_view text) const;

    BarCodeOrientation m_orientation = BarCodeOrientation::Horizontal;
    int m_thinBar = 2;
    int m_thickBar = 6;
    mutable std::string m_text;  // the draw callback may change it
    int m_maxSiffror = 8;
    bool m_nollUtfyll = true;
    bool m_check = true;
    bool m_quietZone = true;
};

/// The check digit of Digits: weights 2, 1, 2, 1, ... from the first digit, a weighted value above 9
/// counted 9 less, then 10 minus the sum modulo 10 (0 for 10).
int Interleaved2of5CheckDigit(std::string_view digits);

}  // namespace padplugin
