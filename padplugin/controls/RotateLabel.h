// The text label of the layout editor: a caption turned by 0, 90, 180 or 270 degrees, clipped to
// its box on request, spaced out and drawn at an opacity over what lies beneath it. The caption is
// Windows-1252; a CR LF pair or a TAB starts a new line.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <cstdint>
#include <string>

#include "padplugin/controls/DesignControl.h"
#include "printing/engine/TextLayout.h"

namespace padplugin {

/// Counter-clockwise quarter turns.
enum class WyAngle : std::uint8_t { Ang0 = 0, Ang90 = 1, Ang180 = 2, Ang270 = 3 };

class RotateLabel : public DesignControl {
public:
    using HAlign = printing::HAlign;
    using VAlign = printing::VAlign;

    RotateLabel();

    /// Copies bounds, caption, colour, alignment, transparency, font (with its colour), the angle
    /// (without exchanging width and height), ClipText and ExtraSpace; not opacity, word wrap or
    /// layout.
    void Assign(const RotateLabel& source);

    WyAngle Angle() const { return m_angle; }
    /// Between a horizontal angle (0, 180) and a vertical one (90, 270) width and height are
    /// exchanged, unless loading. Nothing for the current angle.
    void SetAngle(WyAngle value);
    /// The multi-line flag the editor keeps; the drawing does not read it.
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { m_wordWrap = value; }

    bool clipText = false;
    int extraSpace = 0;          // percent of the text height added between characters
    std::uint8_t opacity = 100;  // percent; 100 or more is opaque
    std::string caption;         // Windows-1252
    QFont font;
    QColor fontColour = Qt::black;
    QColor color = Qt::white;  // the text cells' background when not transparent
    HAlign alignment = HAlign::Left;
    VAlign layout = VAlign::Top;
    bool transparent = true;

    /// Paints the label at its box at its opacity; a one-line text longer than the box is drawn
    /// whole beyond it (cut only with ClipText), as the card prints it.
    void Paint(QPainter& painter, QImage& canvas) const override;
    /// DrawRotateLabelOnCanvas.
    bool DrawOnCanvas(QPainter& painter, QImage& canvas) const override;
    BackdropRole Role() const override { return BackdropRole::Label; }

    /// The text drawn with the label's box at (X, Y) of the painter, without opacity.
    void DrawRotatedText(QPainter& painter, int x, int y) const;
    /// Where the first line starts (its top-left before turning) with the box at (X, Y).
    QPoint RotatedTextOrigin(int x, int y) const;
    /// The extra space between characters in pixels: ExtraSpace percent of the text height.
    int CharExtraPixels() const;

private:
    WyAngle m_angle = WyAngle::Ang0;
    bool m_wordWrap = false;
};

/// Draws Label at its box onto a canvas in the parent's pixels, blended at its opacity with what
/// the canvas shows there; not cut to the box.
void DrawRotateLabelOnCanvas(const RotateLabel& label, QPainter& painter, QImage& canvas);

}  // namespace padplugin
