// The picture control of the layout editor: a layout image (picture, box, object line, transparent
// colour) with a box in its parent's pixels, stretching, and the cached source picture that the
// image effects start from.
#pragma once

#include <optional>

#include "padplugin/controls/DesignControl.h"
#include "printing/pictures/LayoutImage.h"

namespace padplugin {

class PictureControl : public DesignControl {
public:
    /// The picture and its object line (hint); its width and height follow the box.
    printing::LayoutImage image;
    /// Stretched into the box; otherwise drawn at its own size from the box's top-left.
    bool stretch = false;
    /// The picture as it was before any effect, kept while effects are applied (see ControlEffects.h).
    std::optional<printing::LayoutImage> cache;

    void SetBounds(const QRect& bounds) override;
    /// The picture in the box, cut to it; its transparent colour left out when transparent.
    void Paint(QPainter& painter, QImage& canvas) const override;
    /// As Paint; false for a picture that cannot be drawn (an unreadable metafile).
    bool DrawOnCanvas(QPainter& painter, QImage& canvas) const override;
    BackdropRole Role() const override { return BackdropRole::Picture; }
};

}  // namespace padplugin
