// Inside the renderer: one drawing pass of a layout, onto the target or onto its shadow.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <map>
#include <string>
#include <vector>

#include "printing/engine/LayoutRenderer.h"
#include "printing/engine/TextLayout.h"

namespace printing {

struct LayoutRenderer::TextStyle {
    QFont font;
    QColor colour;
    int angle = 0;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    int opacity = 100;
    int charExtra = 0;  // pixels added after every character ("fxs")

    /// The width of a run in this style, the extra space included.
    int RunWidth(const std::string& text) const {
        return TextWidth(QFontMetrics(font), text) + charExtra * static_cast<int>(text.size());
    }
};

/// A picture object's picture as loaded for the target, drawn again on the shadow.
struct LayoutRenderer::LoadedPicture {
    Picture picture;   // empty: nothing to draw
    std::string file;  // the file it came from, "" for the store or a picture source
};

struct LayoutRenderer::Pass {
    Pass(const RenderContext& context, const std::vector<LayoutObject>& objects, int rotation)
        : context(context), objects(objects), rotation(rotation) {}

    RenderContext context;  // the painter of this pass (the target's, or the shadow's)
    const std::vector<LayoutObject>& objects;
    int rotation = 0;
    int cardWidth = 0;  // device pixels
    int cardHeight = 0;
    int offsetTop = 0;
    int offsetLeft = 0;
    QImage* shadow = nullptr;    // null when no shadow could be made
    bool reportFailures = true;  // picture failures are shown once, from the target's pass
    std::map<std::size_t, LoadedPicture>* pictures = nullptr;  // by object, shared by both passes

    /// The box of an object in device pixels: rounded, turned with the card when Turned, offset.
    QRect ObjectBox(const BoxMm& mm, bool turned) const;
    /// The card on the device: its size turned with the card, at the offsets.
    QRect CardRect() const;
    /// What lies beneath Box: the target when it can be read (FromTarget), else the shadow; a
    /// white image when neither exists. Returns the image to read and keeps a white stand-in.
    const QImage& Beneath(bool fromTarget, const QRect& box);

private:
    QImage m_white;
};

}  // namespace printing
