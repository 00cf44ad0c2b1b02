// Inside the print engine: one drawing pass of a layout, onto the target or onto its shadow.
#pragma once

#include <QImage>
#include <QRect>
#include <string>
#include <vector>

#include "printing/engine/PrintEngine.h"

namespace printing {

struct PrintEngine::BoxMm {
    double top = 0, left = 0, width = 0, height = 0;
};

struct PrintEngine::Pass {
    Pass(const RenderContext& context, const std::vector<std::string>& lines, int rotation)
        : context(context), lines(lines), rotation(rotation) {}

    RenderContext context;  // the painter of this pass (the target's, or the shadow's)
    const std::vector<std::string>& lines;
    int rotation = 0;
    int cardWidth = 0;  // device pixels
    int cardHeight = 0;
    int offsetTop = 0;
    int offsetLeft = 0;
    QImage* shadow = nullptr;  // null when no shadow could be made

    /// The box of an object in device pixels: rounded, turned with the card when Turned, offset.
    QRect ObjectBox(const BoxMm& mm, bool turned) const;
    /// What lies beneath Box: the target when it can be read (FromTarget), else the shadow; a
    /// white image when neither exists. Returns the image to read and keeps a white stand-in.
    const QImage& Beneath(bool fromTarget, const QRect& box);

private:
    QImage m_white;
};

}  // namespace printing
