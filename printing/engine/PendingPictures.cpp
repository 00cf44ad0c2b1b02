// Pictures and translucent objects are drawn opaque or left out until the picture toolbox is in.
#include "printing/engine/PrintEnginePass.h"

namespace printing {

const QImage& PrintEngine::Pass::Beneath(bool, const QRect&) { return m_white; }
void PrintEngine::DrawTranslucentTextRun(Pass& pass, const TextStyle& style, const QRect& box,
                                         const std::string& text, bool wordWrap) {
    PaintTextRun(*pass.context.painter, style, box, text, wordWrap);
}
void PrintEngine::SaveShapeBackground(Pass&, const QRect&) {}
void PrintEngine::BlendShapeBackground(Pass&, int, const QRect&) {}
void PrintEngine::DrawFixedPicture(Pass&, std::string_view, const QRect&) {}
void PrintEngine::DrawPhotoObject(Pass&, std::string_view, const QRect&) {}
void PrintEngine::DrawPictureObject(Pass&, std::string_view, Picture, std::string_view, const QRect&) {}

}  // namespace printing
