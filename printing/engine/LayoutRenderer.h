// The renderer of the print engine: draws a loaded layout (its object records, record 0 the card
// size), or one object of it, onto the painter of a render context, and measures an object's box.
// It keeps what one drawing hands to the next: the largest card extents met, the shadow image of
// the last card (whitened for the next of its size) and the opacity blender's scratch state. Not
// thread-safe: one thread per renderer.
//
// A layout number that does not read throws LayoutNumberError out of the drawing; nothing is
// leaked.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "printing/engine/RenderContext.h"
#include "printing/layoutfile/LayoutObject.h"
#include "printing/pictures/OpacityBlender.h"

class QPainter;

namespace printing {

class LayoutRenderer {
public:
    /// Draws Objects onto the context's target, every object on the target and then on a white
    /// shadow image of the card, so that translucent objects read what lies beneath them on
    /// devices that cannot be read back. Rotation 0, 90, 180 or 270 (clockwise card turn). Card
    /// slots are not drawn; ObjectDrawn is called after each object that is.
    void Draw(const RenderContext& context, const std::vector<LayoutObject>& objects, int rotation);
    /// Draws object Index of Objects alone onto the context's target (no shadow: what lies beneath
    /// it is read from the context's image when there is one, else taken as white).
    void DrawObject(const RenderContext& context, const std::vector<LayoutObject>& objects, std::size_t index,
                    int rotation);
    /// The box of object Index in device pixels of the context, turned with the card and offset.
    QRect ObjectRect(const RenderContext& context, const std::vector<LayoutObject>& objects, std::size_t index,
                     int rotation) const;
    /// The text a "ftx" or "dtx" object shows (memo lines joined by CR LF), before expressions.
    std::string ObjectText(const RenderContext& context, const LayoutObject& object) const;

    /// Called once per object drawn by Draw (the engine steps its progress window with it).
    void SetObjectDrawn(std::function<void()> objectDrawn) { m_objectDrawn = std::move(objectDrawn); }

    /// The largest card width and height (device pixels) drawn since the last reset, and the right
    /// and bottom edges of the cards drawn (offsets included).
    int LargestCardWidth() const { return m_largestWidth; }
    int LargestCardHeight() const { return m_largestHeight; }
    int DrawnRight() const { return m_drawnRight; }
    int DrawnBottom() const { return m_drawnBottom; }
    void ResetLargestCard() { m_largestWidth = m_largestHeight = m_drawnRight = m_drawnBottom = 0; }

private:
    struct Pass;
    struct TextStyle;
    struct LoadedPicture;
    Pass MakePass(const RenderContext& context, const std::vector<LayoutObject>& objects, int rotation) const;
    void DrawLayoutObject(Pass& pass, std::size_t index);
    bool ShowConditionHolds(const RenderContext& context, const LayoutObject& object) const;
    std::vector<std::pair<int, std::string>> ObjectTextLines(const RenderContext& context,
                                                             const LayoutObject& object) const;
    int FontPixelHeight(const RenderContext& context, const LayoutObject& object) const;
    QFont ObjectFont(const RenderContext& context, const LayoutObject& object) const;
    QPoint GroupPosition(const Pass& pass, std::size_t index) const;
    void DrawTextObject(Pass& pass, std::size_t index, QRect box, std::string text, int lineIndex);
    void DrawTextRun(Pass& pass, const TextStyle& style, QRect box, const std::string& text, bool wordWrap);
    static void PaintTextRun(QPainter& painter, const TextStyle& style, const QRect& box, const std::string& text,
                             bool wordWrap);
    void DrawTranslucentTextRun(Pass& pass, const TextStyle& style, const QRect& box, const std::string& text,
                                bool wordWrap);
    void DrawShapeObject(Pass& pass, const LayoutObject& object, const QRect& box);
    void DrawTrackTexts(Pass& pass, const LayoutObject& cardLine);
    void DrawCardMark(Pass& pass, const LayoutObject& slot, int number);
    LoadedPicture LoadFixedPicture(const RenderContext& context, const LayoutObject& object);
    LoadedPicture LoadPhoto(const RenderContext& context, const LayoutObject& object);
    void DrawPictureObject(Pass& pass, std::string_view fileName, Picture picture, const LayoutObject& object,
                           const QRect& box);
    std::string DataPictureName(const RenderContext& context, const LayoutObject& object) const;

    std::function<void()> m_objectDrawn;
    int m_largestWidth = 0;
    int m_largestHeight = 0;
    int m_drawnRight = 0;
    int m_drawnBottom = 0;
    OpacityBlender m_blender;
    QImage m_spareShadow;  // the shadow image of the last card drawn, for the next of its size
};

}  // namespace printing
