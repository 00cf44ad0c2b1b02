// The renderer: the drawing loop and the shadow pass, boxes, visibility, texts and shapes. Pictures
// are in PictureObjects.cpp.
#include "printing/engine/LayoutRenderer.h"

#include <QPainter>
#include <cmath>
#include <optional>

#include "core/FieldTemplates.h"
#include "core/ItemLists.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "printing/engine/BarcodeObject.h"
#include "printing/engine/LayoutColours.h"
#include "printing/engine/LayoutExpressions.h"
#include "printing/engine/LayoutFonts.h"
#include "printing/engine/RenderPass.h"
#include "printing/engine/ShapeDrawing.h"
#include "printing/engine/TextLayout.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/pictures/ImageEffects.h"

namespace printing {

namespace {

constexpr int kMaxMemoLines = 256;
constexpr int kMaxShrinkSteps = 30;

int ToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

bool IsTextKind(const LayoutObject& object) {
    return object.IsKind(layoutkind::kFixedText) || object.IsKind(layoutkind::kDataText);
}

// The text angle: the object's angle plus the card's turn (plus 180 for quarter turns, which
// swap the card's sides), brought to at most 270.
int TextAngle(int objectAngle, int rotation) {
    int angle = objectAngle + rotation + ((rotation == 90 || rotation == 270) ? 180 : 0);
    while (angle > 270) angle -= 360;
    return angle;
}

// Moves Box by Distance in the direction a text of Angle reads downwards.
QRect MoveAlongText(QRect box, int distance, int angle) {
    switch (angle) {
        case 90:
            box.translate(distance, 0);
            break;
        case 180:
            box.translate(0, -distance);
            break;
        case 270:
            box.translate(-distance, 0);
            break;
        default:
            box.translate(0, distance);
            break;
    }
    return box;
}

std::optional<int> IntegerValue(std::string_view text) {
    std::int32_t value = 0;
    if (!core::IsInteger(text) || !core::TryStrToInt32(text, &value)) return std::nullopt;
    return value;
}

// Whether a card drawn on Context needs the shadow image: a translucent text always reads what
// lies beneath it from the shadow; translucent shapes and barcodes and pictures with effects read
// the target itself when it is an image, and the shadow otherwise (printers, PDF pages).
bool NeedsShadow(const RenderContext& context, const std::vector<LayoutObject>& objects) {
    for (const LayoutObject& object : objects) {
        if (IsTextKind(object)) {
            if (IntegerValue(object.Value(layoutkey::kOpacity)).value_or(layoutdefault::kOpacity) < 100) return true;
        } else if (context.image != nullptr) {
            continue;
        } else if (object.IsKind(layoutkind::kShape)) {
            if (!object.Value(layoutkey::kOpacity).empty()) return true;
        } else if (object.IsKind(layoutkind::kBarcode)) {
            if (IsTranslucentBarcode(object)) return true;
        } else if (object.IsKind(layoutkind::kFixedPicture) || object.IsKind(layoutkind::kPhoto)) {
            if (LineNeedsEffects(NormalizeObjectLine(object.Line()))) return true;
        }
    }
    return false;
}

std::string RemoveDataMarkers(std::string_view name) {
    return core::ReplaceAllNoCase(layoutvalue::kDataFieldMarker, "", name);
}

}  // namespace

LayoutRenderer::Pass LayoutRenderer::MakePass(const RenderContext& context, const std::vector<LayoutObject>& objects,
                                              int rotation) const {
    Pass pass{context, objects, rotation};
    pass.cardWidth = MmToPx(objects[0].Width().Zoomed(context.zoom), context.dpiX);
    pass.cardHeight = MmToPx(objects[0].Height().Zoomed(context.zoom), context.dpiY);
    pass.offsetTop = MmToPx(context.offsetTopMm, context.dpiY);
    pass.offsetLeft = MmToPx(context.offsetLeftMm, context.dpiX);
    return pass;
}

void LayoutRenderer::Draw(const RenderContext& context, const std::vector<LayoutObject>& objects, int rotation) {
    if (objects.empty() || context.painter == nullptr) return;
    RegisterLayoutFonts();
    std::map<std::size_t, LoadedPicture> pictures;
    Pass target = MakePass(context, objects, rotation);
    target.pictures = &pictures;
    m_drawnRight = std::max(m_drawnRight, target.offsetLeft + target.cardWidth);
    m_drawnBottom = std::max(m_drawnBottom, target.offsetTop + target.cardHeight);

    // A card whose objects read what lies beneath them (NeedsShadow) is drawn twice: every object
    // on the target and then on a white shadow image of the card, which they read where the
    // target cannot be read back. Other cards are drawn once.
    // The image of the last card of the same size is whitened and used again: a new one costs
    // more than drawing a card's texts.
    const int shadowWidth = target.cardWidth + target.offsetLeft;
    const int shadowHeight = target.cardHeight + target.offsetTop;
    QImage shadow;
    if (shadowWidth > 0 && shadowHeight > 0 && NeedsShadow(context, objects)) {
        shadow = std::move(m_spareShadow);
        m_spareShadow = QImage();
        const QImage blank = MakeTargetImage(1, 1, context.dpiX);
        if (shadow.size() == QSize(shadowWidth, shadowHeight) && shadow.dotsPerMeterX() == blank.dotsPerMeterX() &&
            shadow.format() == blank.format())
            shadow.fill(Qt::white);
        else
            shadow = MakeTargetImage(shadowWidth, shadowHeight, context.dpiX);
    }
    QPainter shadowPainter;
    RenderContext shadowContext = context;
    Pass shadowPass = target;
    if (!shadow.isNull() && shadowPainter.begin(&shadow)) {
        target.shadow = &shadow;
        shadowContext.painter = &shadowPainter;
        shadowContext.image = &shadow;
        shadowPass.context = shadowContext;
        shadowPass.shadow = &shadow;
        shadowPass.reportFailures = false;
    }
    int cardMarks = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // The program passes over card slots; the pad's renderer marks them in previews and
        // counts every line as a step.
        if (objects[i].IsKind(layoutkind::kCardSlot)) {
            if (context.profile == RenderProfile::Library) {
                ++cardMarks;
                DrawCardMark(target, objects[i], cardMarks);
                if (target.shadow != nullptr) DrawCardMark(shadowPass, objects[i], cardMarks);
                if (m_objectDrawn) m_objectDrawn();
            }
            continue;
        }
        DrawLayoutObject(target, i);
        if (i == 0 && context.profile == RenderProfile::Library) DrawTrackTexts(target, objects[0]);
        if (target.shadow != nullptr) DrawLayoutObject(shadowPass, i);
        if (m_objectDrawn) m_objectDrawn();
    }
    if (shadowPainter.isActive()) shadowPainter.end();
    if (!shadow.isNull()) m_spareShadow = std::move(shadow);
}

void LayoutRenderer::DrawObject(const RenderContext& context, const std::vector<LayoutObject>& objects,
                                std::size_t index, int rotation) {
    if (index >= objects.size() || context.painter == nullptr) return;
    RegisterLayoutFonts();
    std::map<std::size_t, LoadedPicture> pictures;
    Pass pass = MakePass(context, objects, rotation);
    pass.pictures = &pictures;
    DrawLayoutObject(pass, index);
}

QRect LayoutRenderer::ObjectRect(const RenderContext& context, const std::vector<LayoutObject>& objects,
                                 std::size_t index, int rotation) const {
    if (index >= objects.size()) return {};
    return MakePass(context, objects, rotation).ObjectBox(objects[index].Box(context.zoom), true);
}

void LayoutRenderer::DrawLayoutObject(Pass& pass, std::size_t index) {
    ProcessPendingMessages();
    m_largestWidth = std::max(m_largestWidth, pass.cardWidth);
    m_largestHeight = std::max(m_largestHeight, pass.cardHeight);
    const LayoutObject& object = pass.objects[index];
    if (object.IsKind(layoutkind::kCardSize)) return;
    const QRect box = pass.ObjectBox(object.Box(pass.context.zoom), true);

    if (object.Value(layoutkey::kPrinted) == layoutvalue::kNotPrinted && pass.context.target == kTargetPrinter) {
        return;
    }
    QPainter& painter = *pass.context.painter;
    painter.save();
    if (IsTextKind(object)) {
        if (ShowConditionHolds(pass.context, object)) {
            for (auto& [lineIndex, text] : ObjectTextLines(pass.context, object)) {
                if (!text.empty()) DrawTextObject(pass, index, box, std::move(text), lineIndex);
            }
        }
    } else if (object.IsKind(layoutkind::kBarcode)) {
        static const QImage kNothingBeneath;
        const QImage& beneath = IsTranslucentBarcode(object) ? pass.Beneath(true, box) : kNothingBeneath;
        DrawBarcodeObject(pass.context, object, box, pass.rotation, beneath);
    } else if (object.IsKind(layoutkind::kShape)) {
        DrawShapeObject(pass, object, box);
    } else if (object.IsKind(layoutkind::kFixedPicture) || object.IsKind(layoutkind::kPhoto)) {
        auto found = pass.pictures->find(index);
        if (found == pass.pictures->end()) {
            LoadedPicture loaded = object.IsKind(layoutkind::kPhoto) ? LoadPhoto(pass.context, object)
                                                                     : LoadFixedPicture(pass.context, object);
            found = pass.pictures->emplace(index, std::move(loaded)).first;
        }
        if (!found->second.picture.IsEmpty()) {
            // A picture larger than the card ends at the card's edge.
            painter.setClipRect(pass.CardRect(), Qt::IntersectClip);
            DrawPictureObject(pass, found->second.file, found->second.picture, object, box);
        }
    }
    painter.restore();
}

QRect LayoutRenderer::Pass::CardRect() const {
    const bool across = rotation == 90 || rotation == 270;
    return {offsetLeft, offsetTop, across ? cardHeight : cardWidth, across ? cardWidth : cardHeight};
}

QRect LayoutRenderer::Pass::ObjectBox(const BoxMm& mm, bool turned) const {
    int top = MmToPx(mm.top, context.dpiY);
    int left = MmToPx(mm.left, context.dpiX);
    int width = MmToPx(mm.width, context.dpiX);
    int height = MmToPx(mm.height, context.dpiY);
    if (turned) {
        const int h = cardHeight, w = cardWidth;
        switch (rotation) {
            case 90:
                std::tie(top, left, width, height) = std::tuple(left, h - top - height, height, width);
                break;
            case 180:
                std::tie(top, left) = std::tuple(h - top - height, w - left - width);
                break;
            case 270:
                std::tie(top, left, width, height) = std::tuple(w - left - width, top, height, width);
                break;
            default:
                break;
        }
    }
    return {left + offsetLeft, top + offsetTop, width, height};
}

bool LayoutRenderer::ShowConditionHolds(const RenderContext& context, const LayoutObject& object) const {
    const std::string condition(object.Value(layoutkey::kShowCondition));
    if (condition.empty()) return true;
    // The pad's renderer reads the whole condition as the field's name (no ":" value list).
    const std::size_t colon = context.profile == RenderProfile::Program ? condition.find(':') : std::string::npos;
    const std::string value =
        LookupFieldValue(RemoveDataMarkers(condition.substr(0, colon)), context.Fields(), "", context.profile);
    if (colon == std::string::npos) return !value.empty();
    return core::HasListItem(value, condition.substr(colon + 1), ",");
}

std::vector<std::pair<int, std::string>> LayoutRenderer::ObjectTextLines(const RenderContext& context,
                                                                         const LayoutObject& object) const {
    const std::string data(object.Value(layoutkey::kData));
    if (context.target == kTargetDesign) return {{0, data}};
    if (object.IsKind(layoutkind::kFixedText))
        return {{0, LookupFieldValue(data, context.FixedTexts(), data, context.profile)}};
    const FieldList& fields = context.Fields();
    std::string spec;
    const std::size_t marker = core::FindNoCaseAscii(layoutvalue::kDataFieldMarker, data);
    const std::size_t specStart = marker == std::string::npos ? marker : marker + layoutvalue::kDataFieldMarker.size();
    if (specStart != std::string::npos && specStart < data.size()) spec = data.substr(specStart);
    const std::string name = RemoveDataMarkers(specStart < data.size() ? data.substr(0, marker) : data);

    const std::string prefix = name.substr(0, 6);
    if (core::SameTextAscii(prefix, "memokd") || core::SameTextAscii(prefix, "memopd")) {
        std::vector<std::pair<int, std::string>> memo;
        for (int n = 1; n <= kMaxMemoLines; ++n) {
            std::string value = LookupFieldValue(prefix + std::to_string(n), fields, "");
            if (value == "***") break;
            if (!value.empty()) memo.emplace_back(n - 1, std::move(value));
        }
        return memo;
    }
    const std::string value = LookupFieldValue(name, fields, "", context.profile);
    // The pad's renderer reads dates only in the ISO forms of 10, 16 and 19 characters and shows
    // any other value as it is.
    if (context.profile == RenderProfile::Library && spec.size() >= 5 &&
        core::SameTextAscii(std::string_view(spec).substr(0, 5), "Date|") && value.size() != 10 && value.size() != 16 &&
        value.size() != 19) {
        return {{0, value}};
    }
    return {{0, core::FormatFieldValue(spec, value)}};
}

std::string LayoutRenderer::ObjectText(const RenderContext& context, const LayoutObject& object) const {
    std::string text;
    for (const auto& [index, value] : ObjectTextLines(context, object)) {
        if (!text.empty()) text += "\r\n";
        text += value;
    }
    return text;
}

int LayoutRenderer::FontPixelHeight(const RenderContext& context, const LayoutObject& object) const {
    const std::string_view points = object.Value(layoutkey::kFontPoints);
    if (!points.empty()) {
        const double zoom = context.zoom > 0 ? context.zoom / 100 : 1;
        return ToInt(ParseLayoutNumber(points) * zoom * context.dpiY / 72);
    }
    return ToInt(LayoutNumber(object.Value(layoutkey::kFontHeight)).Zoomed(context.zoom) * context.dpiY / 25.4);
}

QFont LayoutRenderer::ObjectFont(const RenderContext& context, const LayoutObject& object) const {
    QFont font = MakeLayoutFont(object.Value(layoutkey::kFontName), FontPixelHeight(context, object),
                                object.Value(layoutkey::kFontStyle));
    // The pad's screen has one bit per pixel: its texts are drawn without smoothing.
    if (context.profile == RenderProfile::Library && context.target == kTargetPrinter)
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QPoint LayoutRenderer::GroupPosition(const Pass& pass, std::size_t index) const {
    const std::string_view group = pass.objects[index].Value(layoutkey::kGroup);
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < pass.objects.size(); ++i) {
        if (IsTextKind(pass.objects[i]) && core::IsSameText(pass.objects[i].Value(layoutkey::kGroup), group)) {
            members.push_back(i);
        }
    }
    const LayoutObject& first = pass.objects[members.front()];
    const QRect firstBox = pass.ObjectBox(first.Box(pass.context.zoom), false);
    const bool rightToLeft = ParseHAlign(first.Value(layoutkey::kAlign)) == HAlign::Right;
    const int firstAscent = QFontMetrics(ObjectFont(pass.context, first)).ascent();
    int left = firstBox.left();
    int ascent = firstAscent;
    for (std::size_t k = 0; k < members.size(); ++k) {
        const LayoutObject& member = pass.objects[members[k]];
        const QFontMetrics metrics(ObjectFont(pass.context, member));
        const int boxWidth = MmToPx(member.Width().Zoomed(pass.context.zoom), pass.context.dpiX);
        if (rightToLeft && k > 0) left -= boxWidth;
        if (members[k] == index) {
            ascent = metrics.ascent();
            break;
        }
        const int textWidth = TextWidth(metrics, ObjectText(pass.context, member));
        left += rightToLeft ? boxWidth - textWidth : textWidth;
    }
    return {left, firstBox.top() + firstAscent - ascent};
}

void LayoutRenderer::DrawTextObject(Pass& pass, std::size_t index, QRect box, std::string text, int lineIndex) {
    const LayoutObject& object = pass.objects[index];
    TextStyle style;
    style.angle = TextAngle(ToInt(object.Angle().Value()), pass.rotation);
    style.align = ParseHAlign(object.Value(layoutkey::kAlign));
    style.valign = ParseVAlign(object.Value(layoutkey::kVerticalAlign));
    style.colour = ParseLayoutColour(object.Value(layoutkey::kColour), QColor(Qt::black)).value_or(QColor(Qt::black));
    style.font = ObjectFont(pass.context, object);
    style.opacity = IntegerValue(object.Value(layoutkey::kOpacity)).value_or(layoutdefault::kOpacity);

    if (pass.context.target != kTargetDesign && IsSpecialText(text))
        text = EvaluateSpecialText(text, pass.context.Fields());
    text = ReplaceFunctionMod10(text, pass.context.profile);
    if (lineIndex > 0) {
        const bool across = style.angle == 90 || style.angle == 270;
        box = MoveAlongText(box, lineIndex * (across ? box.width() : box.height()), style.angle);
    }
    if (!object.Value(layoutkey::kGroup).empty()) box.moveTopLeft(GroupPosition(pass, index));

    // The pad's renderer knows no shrinking to the box ("afs"), no line spacing ("lsp") and no
    // pre-wrap of vertically aligned texts.
    const bool program = pass.context.profile == RenderProfile::Program;
    const bool wordWrap = object.Value(layoutkey::kWordWrap) == layoutvalue::kSet;
    if (wordWrap) text = core::ReplaceAll("\xFF", "\r\n", text);
    if (const auto spacing = IntegerValue(object.Value(layoutkey::kCharSpacing))) {
        const int height = QFontMetrics(style.font).height();
        style.charExtra = ToInt(height * *spacing / 100.0);
    }
    if (program && wordWrap && style.valign != VAlign::Top && text.find("\r\n") == std::string::npos) {
        text = WrapTextToWidth(text, box.width(), QFontMetrics(style.font));
    }

    if (text.find("\r\n") == std::string::npos) {
        const bool across = style.angle == 90 || style.angle == 270;
        if (program && object.Value(layoutkey::kAutoFontSize) == layoutvalue::kSet && !wordWrap) {
            const int available = across ? box.height() : box.width();
            const int textWidth = style.RunWidth(text);
            if (textWidth > available) {
                // A box without room, or a font that would shrink below a pixel, shows nothing.
                if (available <= 0) return;
                const int ascent = QFontMetrics(style.font).ascent();
                int height = ToInt(style.font.pixelSize() / (static_cast<double>(textWidth) / available));
                if (height < 1) return;
                style.font.setPixelSize(height);
                for (int step = 0; step < kMaxShrinkSteps && height > 1; ++step) {
                    ProcessPendingMessages();
                    if (style.RunWidth(text) <= available) break;
                    style.font.setPixelSize(--height);
                }
                const int loss = ascent - QFontMetrics(style.font).ascent();
                box = MoveAlongText(box, loss, style.angle);
            }
        }
        DrawTextRun(pass, style, box, text, wordWrap);
        return;
    }

    std::vector<std::string> runs;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find("\r\n", start);
        runs.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    const int textHeight = QFontMetrics(style.font).height();
    const std::string_view spacing = program ? object.Value(layoutkey::kLineSpacing) : std::string_view();
    const int lineHeight = spacing.empty() ? textHeight : ToInt(textHeight * ParseLayoutNumber(spacing));
    const int freeHeight = box.height() - static_cast<int>(runs.size()) * lineHeight;
    if (style.valign == VAlign::Bottom) box.translate(0, freeHeight);
    if (style.valign == VAlign::Center) {
        box.translate(0, freeHeight / 2);
        if (!spacing.empty()) box.translate(0, -((textHeight - lineHeight) / 2));
    }
    for (const std::string& run : runs) {
        DrawTextRun(pass, style, box, run, false);
        box = MoveAlongText(box, lineHeight, style.angle);
    }
}

void LayoutRenderer::PaintTextRun(QPainter& painter, const TextStyle& style, const QRect& box, const std::string& text,
                                  bool wordWrap) {
    painter.save();
    painter.setFont(style.font);
    painter.setPen(style.colour);
    painter.setBrush(Qt::NoBrush);
    if (wordWrap) {
        DrawWrappedText(painter, box, text, style.angle, style.align, style.valign);
    } else {
        const QPoint origin = TextReferencePoint(box, style.RunWidth(text), style.angle, style.align);
        PaintTextRunAt(painter, origin, style.angle, text, style.charExtra);
    }
    painter.restore();
}

void LayoutRenderer::DrawTextRun(Pass& pass, const TextStyle& style, QRect box, const std::string& text,
                                 bool wordWrap) {
    QPainter& painter = *pass.context.painter;
    if (style.opacity >= 100) {
        PaintTextRun(painter, style, box, text, wordWrap);
        return;
    }
    DrawTranslucentTextRun(pass, style, box, text, wordWrap);
}

void LayoutRenderer::DrawCardMark(Pass& pass, const LayoutObject& slot, int number) {
    // A card slot of a mould in the previews: a hatched frame labelled "F " (front) or "B " (back)
    // and its running number.
    if (pass.context.target != kTargetDesign && pass.context.target != kTargetScreen) return;
    if (pass.context.painter == nullptr) return;
    const QRect box = pass.ObjectBox(slot.Box(pass.context.zoom), true);
    if (box.isEmpty()) return;
    QPainter& painter = *pass.context.painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(box, QBrush(Qt::gray, Qt::BDiagPattern));
    DrawShapeBox(painter, box, QColor(Qt::black), 1, std::nullopt);
    const bool back = core::SameTextAscii(slot.Value(layoutkey::kSlotSide), layoutvalue::kSlotBackSide);
    const QFont font = MakeLayoutFont("Arial", std::max(1, MmToPx(3 * pass.context.zoom / 100, pass.context.dpiY)), "");
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box.left() + 2, box.top() + 1 + QFontMetrics(font).ascent(),
                     core::CpToQString((back ? "B " : "F ") + std::to_string(number)));
    painter.restore();
}

void LayoutRenderer::DrawTrackTexts(Pass& pass, const LayoutObject& cardLine) {
    if (!cardLine.IsKind(layoutkind::kCardSize) || pass.context.painter == nullptr) return;
    // The pad's renderer shows the magnetic tracks of the card as white Arial 12 pt texts 1 mm right
    // of the card's left edge and 0, 4 and 8 mm below its top, on the target only.
    const std::string_view tracks[] = {layoutkey::kMagTrack1, layoutkey::kMagTrack2, layoutkey::kMagTrack3};
    QPainter& painter = *pass.context.painter;
    QFont font = MakeLayoutFont("Arial", ToInt(12 * pass.context.dpiY / 72), "");
    if (pass.context.target == kTargetPrinter) font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (int i = 0; i < 3; ++i) {
        const std::string_view text = cardLine.Value(tracks[i]);
        if (text.empty()) continue;
        const int x = MmToPx(pass.context.offsetLeftMm + 1, pass.context.dpiX);
        const int y = MmToPx(pass.context.offsetTopMm + 4.0 * i, pass.context.dpiY);
        painter.drawText(x, y + metrics.ascent(), core::CpToQString(text));
    }
    painter.restore();
}

void LayoutRenderer::DrawShapeObject(Pass& pass, const LayoutObject& object, const QRect& box) {
    QPainter& painter = *pass.context.painter;
    const std::optional<QColor> fill = ParseLayoutColour(object.ValueOrDefault(layoutkey::kFillColour));
    std::optional<QColor> pen = ParseLayoutColour(object.ValueOrDefault(layoutkey::kPenColour));
    const double penMm = ParseLayoutNumber(object.ValueOrDefault(layoutkey::kPenWidth));
    if (penMm == 0 && fill) pen = fill;
    const int penWidth = std::max(1, ToInt(penMm * pass.context.dpiX / 25.4));
    const std::string_view kindText = object.Value(layoutkey::kKindOf);
    const int kind = IntegerValue(kindText).value_or(0);
    const std::optional<QColor> brush = kind > 1 ? std::nullopt : fill;

    const std::string_view opacityText = object.Value(layoutkey::kOpacity);
    const bool translucent = !opacityText.empty();
    if (translucent) m_blender.SaveBackground(pass.Beneath(true, box), box);

    painter.setRenderHint(QPainter::Antialiasing, false);
    const int x = box.x(), y = box.y(), w = box.width(), h = box.height();
    auto drawLine = [&](QPoint from, QPoint to) {
        if (pen) DrawShapeLine(painter, from, to, *pen, penWidth);
    };
    const std::optional<QBrush> fillBrush = brush ? std::optional<QBrush>(*brush) : std::nullopt;
    if (kindText == layoutvalue::kShapeEllipse) {
        DrawShapeEllipse(painter, box, pen, penWidth, fillBrush);
    } else if (kindText == layoutvalue::kShapeHorizontalLine) {
        drawLine({x, y + h / 2}, {x + w, y + h / 2});
    } else if (kindText == layoutvalue::kShapeVerticalLine) {
        drawLine({x + w / 2, y}, {x + w / 2, y + h});
    } else if (kindText == layoutvalue::kShapeFalling) {
        drawLine({x, y}, {x + w, y + h});
    } else if (kindText == layoutvalue::kShapeRising) {
        drawLine({x, y + h}, {x + w, y});
    } else {
        DrawShapeBox(painter, box, pen, penWidth, fillBrush);
    }
    painter.setBrush(Qt::NoBrush);
    if (translucent) {
        m_blender.BlendOpacity(IntegerValue(opacityText).value_or(layoutdefault::kOpacity), box, painter);
        m_blender.FreeSavedBackground();
    }
}

}  // namespace printing
