// Drawing an object with an opacity over what lies beneath it on the card: the area is saved
// before the object is drawn opaque, then laid back over it with a constant alpha. One blender
// belongs to one print engine and is used on the UI thread only.
//
// The background is copied from an image that can be read (the card image itself, or the
// engine's shadow image of a printer or PDF page); the blend goes through the painter with a
// constant opacity, so it works on printers and PDF pages too, without reading them back.
#pragma once

#include <QImage>
#include <QRect>

class QPainter;

namespace printing {

class OpacityBlender {
public:
    /// Copies Rect (device pixels) of Canvas into the saved background (24-bit), replacing the
    /// previous one. Parts of Rect outside Canvas are black.
    void SaveBackground(const QImage& canvas, const QRect& rect);
    void FreeSavedBackground();
    bool HasSavedBackground() const { return !m_saved.isNull(); }
    const QImage& SavedBackground() const { return m_saved; }

    /// AlphaBlendRect with OpacityToAlpha(Percent) (Percent 0-100: 100 leaves the object as drawn,
    /// 0 brings the background back whole).
    bool BlendOpacity(int percent, const QRect& rect, QPainter& painter, const QImage* source = nullptr);

    /// Lays the source over Rect of the painter's device with constant alpha Alpha / 255: the
    /// saved background from its top-left corner, or Rect of Source when one is given. False when
    /// there is no source, when it does not cover Rect, or while another blend of this blender
    /// runs. Pending events (not user
    /// input) are processed before and after the blend.
    bool AlphaBlendRect(int alpha, const QRect& rect, QPainter& painter, const QImage* source = nullptr);

private:
    QImage m_saved;
    bool m_blending = false;
};

}  // namespace printing
