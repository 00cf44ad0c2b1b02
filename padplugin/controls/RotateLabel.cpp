/*
 * Draws a caption at a quarter-turn angle and keeps the label's box in step with that angle. Both
 * paint entry points lead to DrawRotateLabelOnCanvas, which runs DrawRotatedText inside the
 * opacity blend. DrawRotatedText picks one of four paths by angle and by whether the caption holds
 * a CR LF. The font, the extra spacing and the box size together decide where the text starts, so
 * changing one of them moves aligned text.
 */
#include "padplugin/controls/RotateLabel.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/ItemLists.h"
#include "core/TextUtils.h"

namespace padplugin {

namespace {

// Relies on the enum's numbers counting quarter turns: Ang270 is 3, giving 270.
int Degrees(WyAngle angle) { return static_cast<int>(angle) * 90; }

bool IsVertical(WyAngle angle) { return angle == WyAngle::Ang90 || angle == WyAngle::Ang270; }

// The lines of a caption that holds a CR LF: every CR LF and every TAB ends a line; a break at the
// very end adds no empty line.
std::vector<std::string> CaptionLines(std::string_view caption) {
    const std::string tabbed = core::ReplaceAll("\r\n", "\t", caption);
    std::vector<std::string> lines;
    const int count = core::CountTabbedItems(tabbed);
    for (int i = 0; i < count; ++i) lines.push_back(core::GetTabbedItem(i, tabbed));
    return lines;
}

}  // namespace

RotateLabel::RotateLabel() { font.setFamily(QStringLiteral("Arial")); }

void RotateLabel::Assign(const RotateLabel& source) {
    SetBounds(source.Bounds());
    caption = source.caption;
    color = source.color;
    alignment = source.alignment;
    transparent = source.transparent;
    font = source.font;
    fontColour = source.fontColour;
    // Written directly, because SetAngle could exchange the width and height just copied.
    m_angle = source.m_angle;
    clipText = source.clipText;
    extraSpace = source.extraSpace;
}

void RotateLabel::SetAngle(WyAngle value) {
    if (value == m_angle) return;
    // A 100 x 20 box turned from Ang0 to Ang90 becomes 20 x 100 with the same top-left corner;
    // Ang90 to Ang270 leaves it alone. While loading, the box is kept as given.
    if (!Loading() && IsVertical(value) != IsVertical(m_angle)) {
        const QRect box = Bounds();
        SetBounds(QRect(box.topLeft(), QSize(box.height(), box.width())));
    }
    m_angle = value;
}

int RotateLabel::CharExtraPixels() const {
    if (extraSpace == 0) return 0;
    // With the default rounding mode halves go to the even number: 10 percent of a 25-pixel height
    // is 2.5 and gives 2, while 15 pixels give 1.5 and also 2.
    return static_cast<int>(std::nearbyint(QFontMetrics(font).height() * static_cast<double>(extraSpace) / 100.0));
}

QPoint RotateLabel::RotatedTextOrigin(int x, int y) const {
    const QFontMetrics metrics(font);
    const QSize size = Bounds().size();
    // The room along the reading direction, which is the box's height for a text turned upright.
    const int available = IsVertical(m_angle) ? size.height() : size.width();
    // One byte is one character in Windows-1252, so size() counts characters. An 80-pixel text of
    // 5 characters with 2 extra pixels measures 90; in a 60-pixel box it is then aligned as if 60
    // wide.
    const int textWidth = printing::TextWidth(metrics, caption) + CharExtraPixels() * static_cast<int>(caption.size());
    return printing::TextReferencePoint(QRect(QPoint(x, y), size), std::min(textWidth, available), Degrees(m_angle),
                                        alignment);
}

void RotateLabel::DrawRotatedText(QPainter& painter, int x, int y) const {
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(fontColour);
    painter.setBrush(Qt::NoBrush);
    if (transparent) {
        painter.setBackgroundMode(Qt::TransparentMode);
    } else {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(color);
    }
    const QFontMetrics metrics(font);
    const int w = Bounds().width(), h = Bounds().height();
    const QRect box(x, y, w, h);
    const int extra = CharExtraPixels();
    const int angle = Degrees(m_angle);
    // A CR LF alone selects the multi-line paths; a TAB splits lines only in a caption that also
    // has one.
    const bool multiLine = caption.find("\r\n") != std::string::npos;
    const QPoint origin = RotatedTextOrigin(x, y);

    // The only path that reads the vertical layout; it works from the box and does not use origin.
    if (m_angle == WyAngle::Ang0 && multiLine) {
        const std::vector<std::string> lines = CaptionLines(caption);
        const int lineHeight = metrics.height();
        const int n = static_cast<int>(lines.size());
        int top = y;
        // Three 20-pixel lines in a 100-pixel box start 40 pixels down for Bottom and 20 for
        // Center. Lines taller than the box together start above it.
        if (layout == VAlign::Bottom) top = y + h - n * lineHeight;
        if (layout == VAlign::Center) top = y + (h - n * lineHeight) / 2;
        for (const std::string& line : lines) {
            printing::DrawTextInBox(painter, QRect(QPoint(x, top), QPoint(x + w - 1, y + h - 1)), line, alignment,
                                    extra);
            top += lineHeight;
        }
    } else if (m_angle == WyAngle::Ang0) {
        // One line, whole, as the card prints it: a text wider than its box is not broken into
        // words there.
        if (clipText) painter.setClipRect(QRect(origin, QSize(w, h)), Qt::IntersectClip);
        printing::PaintTextRunAt(painter, origin, 0, caption, extra);
    } else if (!multiLine) {
        // A turned text is cut to the label's own box.
        if (clipText) painter.setClipRect(box, Qt::IntersectClip);
        printing::PaintTextRunAt(painter, origin, angle, caption, extra);
    } else {
        const int lineHeight = metrics.height();
        // Following lines step at right angles to the reading direction: to the right at 90
        // degrees, to the left at 270 and upwards at 180. At 90 degrees with 18-pixel lines, x
        // runs 10, 28, 46.
        QPoint at = origin;
        for (const std::string& line : CaptionLines(caption)) {
            printing::PaintTextRunAt(painter, at, angle, line, extra);
            if (m_angle == WyAngle::Ang90) at.rx() += lineHeight;
            if (m_angle == WyAngle::Ang270) at.rx() -= lineHeight;
            if (m_angle == WyAngle::Ang180) at.ry() -= lineHeight;
        }
    }
    // Undoes the font, pen, background and clip set above, so the caller's painter is unchanged.
    painter.restore();
}

void RotateLabel::Paint(QPainter& painter, QImage& canvas) const {
    // Not cut to the box: a text longer than its box shows whole, as on the card.
    DrawRotateLabelOnCanvas(*this, painter, canvas);
}

bool RotateLabel::DrawOnCanvas(QPainter& painter, QImage& canvas) const {
    DrawRotateLabelOnCanvas(*this, painter, canvas);
    return true;
}

void DrawRotateLabelOnCanvas(const RotateLabel& label, QPainter& painter, QImage& canvas) {
    const QRect box = label.Bounds();
    // The callback runs before PaintAtOpacity returns, so capturing the locals by reference is
    // sound.
    PaintAtOpacity(painter, canvas, box, label.opacity, [&] { label.DrawRotatedText(painter, box.x(), box.y()); });
}

}  // namespace padplugin
