// Drawing one layout: boxes, visibility, texts and shapes. Pictures are in PictureObjects.cpp.
#include <QPainter>
#include <QPolygon>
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
#include "printing/engine/PrintEngine.h"
#include "printing/engine/PrintEnginePass.h"
#include "printing/engine/TextLayout.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"

namespace printing {

namespace {

constexpr int kMaxMemoLines = 256;
constexpr int kMaxShrinkSteps = 30;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int ToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

bool IsTextKind(std::string_view kind) { return kind == layoutkind::kFixedText || kind == layoutkind::kDataText; }

// The text angle: the object's angle plus the card's turn (plus 180 for quarter turns, which
// swap the card's sides), brought to at most 270.
int TextAngle(int objectAngle, int rotation) {
    // An unturned text on a card turned 90 gives 0 + 90 + 180 = 270; a text at 90 on a card turned
    // 270 gives 540, which the loop brings to 180. Negative sums are left as they are.
    int angle = objectAngle + rotation + ((rotation == 90 || rotation == 270) ? 180 : 0);
    while (angle > 270) angle -= 360;
    return angle;
}

// Moves Box by Distance in the direction a text of Angle reads downwards.
QRect MoveAlongText(QRect box, int distance, int angle) {
    // A text at 90 runs up the card, so its next line lies to the right; at 270 it lies to the
    // left. Angles that are no quarter turn move like 0.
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

// Gives nothing for text that is no integer or does not fit 32 bits, so callers choose their own
// default with value_or.
std::optional<int> IntegerValue(std::string_view text) {
    std::int32_t value = 0;
    if (!core::IsInteger(text) || !core::TryStrToInt32(text, &value)) return std::nullopt;
    return value;
}

// The pixels of a 1-pixel line from From towards To, To itself left out; a pixel halfway between
// two rows (or columns) takes the one nearer the start.
QPolygon LinePixels(QPoint from, QPoint to) {
    QPolygon pixels;
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // Rounds delta * i / steps to the nearest pixel with halves towards zero. From (0,0) to (4,2)
    // the rows for i = 0 to 3 are 0, 0, 1, 1: the exact 0.5 becomes (4 + 3) / 8 = 0. The sign is
    // taken off first so that lines going up or left round the same way.
    auto part = [steps](int delta, int i) {
        const long long t = static_cast<long long>(delta) * i;
        const long long magnitude = (2 * std::llabs(t) + steps - 1) / (2LL * steps);
        return static_cast<int>(t < 0 ? -magnitude : magnitude);
    };
    // When both points are the same, steps is 0: the loop does not run, nothing is divided by zero
    // and the polygon stays empty.
    for (int i = 0; i < steps; ++i) pixels << QPoint(from.x() + part(dx, i), from.y() + part(dy, i));
    return pixels;
}

std::string RemoveDataMarkers(std::string_view name) {
    return core::ReplaceAllNoCase(layoutvalue::kDataFieldMarker, "", name);
}

}  // namespace

// Record 0 must hold the card size, since width and height are read from it before anything is
// drawn. The records are then painted in their order, later ones over earlier ones.
void PrintEngine::PrintLayoutLines(const RenderContext& context, const std::vector<std::string>& lines, int rotation) {
    if (lines.empty() || context.painter == nullptr) return;
    RegisterLayoutFonts();
    // Keyed by record index and shared by both passes, so a picture is loaded once for the target
    // and the shadow. It lives for this one drawing.
    std::map<std::size_t, LoadedPicture> pictures;
    Pass target{context, lines, rotation};
    target.pictures = &pictures;
    target.cardWidth = MmToPx(ParseLayoutNumber(Value(layoutkey::kWidth, lines[0])), context.dpiX);
    target.cardHeight = MmToPx(ParseLayoutNumber(Value(layoutkey::kHeight, lines[0])), context.dpiY);
    target.offsetTop = MmToPx(context.offsetTopMm, context.dpiY);
    target.offsetLeft = MmToPx(context.offsetLeftMm, context.dpiX);
    m_drawnRight = std::max(m_drawnRight, target.offsetLeft + target.cardWidth);
    m_drawnBottom = std::max(m_drawnBottom, target.offsetTop + target.cardHeight);

    // The shadow image of the card receives every object too, so translucent objects can read
    // what lies beneath them on devices that cannot be read back.
    // The image of the last card of the same size is whitened and used again: a new one costs
    // more than drawing a card's texts.
    QImage shadow = std::move(m_spareShadow);
    // The member stays null while the drawing runs. If a layout number throws, the half-drawn
    // shadow goes with the locals and the next drawing makes a new one.
    m_spareShadow = QImage();
    // The offsets are part of the size because ObjectBox adds them to each box: the same
    // coordinates then work on the target and on the shadow.
    const int shadowWidth = target.cardWidth + target.offsetLeft;
    const int shadowHeight = target.cardHeight + target.offsetTop;
    // One pixel is enough to learn the resolution and format MakeTargetImage gives at this dpi,
    // for comparison with the spare image.
    const QImage blank = MakeTargetImage(1, 1, context.dpiX);
    if (shadowWidth <= 0 || shadowHeight <= 0)
        shadow = QImage();
    else if (shadow.size() == QSize(shadowWidth, shadowHeight) && shadow.dotsPerMeterX() == blank.dotsPerMeterX() &&
             shadow.format() == blank.format())
        shadow.fill(Qt::white);
    else
        shadow = MakeTargetImage(shadowWidth, shadowHeight, context.dpiX);
    // Declared after the image it paints on, so that it is destroyed first when an exception
    // leaves this method.
    QPainter shadowPainter;
    RenderContext shadowContext = context;
    // Copied after the geometry and the picture map are set, so both passes place objects alike.
    // If the shadow cannot be painted on, this copy goes unused and the objects are drawn on the
    // target alone.
    Pass shadowPass = target;
    if (!shadow.isNull() && shadowPainter.begin(&shadow)) {
        target.shadow = &shadow;
        shadowContext.painter = &shadowPainter;
        shadowContext.image = &shadow;
        shadowPass.context = shadowContext;
        shadowPass.shadow = &shadow;
        // Each object goes through both passes, so failure reports are left to the target pass.
        shadowPass.reportFailures = false;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (GetLayoutValue(layoutkey::kKind, lines[i]) == layoutkind::kCardSlot) continue;
        // The target comes first: at this moment the shadow holds just the records before i, which
        // is what lies beneath object i. In the other order a translucent object would blend with
        // itself.
        DrawLayoutObject(target, i);
        if (target.shadow != nullptr) DrawLayoutObject(shadowPass, i);
        StepProgress();
    }
    // The painter has to let go of the image before it is moved into the member.
    if (shadowPainter.isActive()) shadowPainter.end();
    m_spareShadow = std::move(shadow);
}

// Runs for the target and again for the shadow, with the pass deciding where the painting goes.
// Record 0 ends at the card size check, after it has counted towards the largest card.
void PrintEngine::DrawLayoutObject(Pass& pass, std::size_t index) {
    ProcessPendingMessages();
    m_largestWidth = std::max(m_largestWidth, pass.cardWidth);
    m_largestHeight = std::max(m_largestHeight, pass.cardHeight);
    const std::string& line = pass.lines[index];
    const std::string kind = GetLayoutValue(layoutkey::kKind, line);
    if (kind == layoutkind::kCardSize) return;
    const QRect box = pass.ObjectBox(ObjectBoxMm(line), true);

    // Such objects are left out on the printer alone; the preview, the design view and PDF still
    // show them. The shadow pass carries the same target value, so it leaves out the same objects.
    if (GetLayoutValue(layoutkey::kPrinted, line) == layoutvalue::kNotPrinted &&
        pass.context.target == kTargetPrinter) {
        return;
    }
    QPainter& painter = *pass.context.painter;
    // The kinds below change pen, brush, font and transformation; save and restore keep those
    // changes from reaching the next object.
    painter.save();
    if (IsTextKind(kind)) {
        if (ShowConditionHolds(line)) {
            // The index of a memo line travels with its text, so a line that is empty or left out
            // still keeps its place in the drawn block.
            for (auto& [lineIndex, text] : ObjectTextLines(pass.context, line)) {
                if (!text.empty()) DrawTextObject(pass, index, box, std::move(text), lineIndex);
            }
        }
    } else if (kind == layoutkind::kBarcode) {
        DrawBarcodeObject(pass.context, line, box, pass.rotation, m_fields, pass.Beneath(true, box));
    } else if (kind == layoutkind::kShape) {
        DrawShapeObject(pass, line, box);
    } else if (kind == layoutkind::kFixedPicture || kind == layoutkind::kPhoto) {
        auto found = pass.pictures->find(index);
        // An empty picture is stored as well, so a load that gave nothing is not tried again by
        // the shadow pass.
        if (found == pass.pictures->end()) {
            LoadedPicture loaded = kind == layoutkind::kPhoto ? LoadPhoto(pass.context, line) : LoadFixedPicture(line);
            found = pass.pictures->emplace(index, std::move(loaded)).first;
        }
        if (!found->second.picture.IsEmpty())
            DrawPictureObject(pass, found->second.file, found->second.picture, line, box);
    }
    painter.restore();
}

PrintEngine::BoxMm PrintEngine::ObjectBoxMm(std::string_view line) const {
    return {ParseLayoutNumber(Value(layoutkey::kTop, line)), ParseLayoutNumber(Value(layoutkey::kLeft, line)),
            ParseLayoutNumber(Value(layoutkey::kWidth, line)), ParseLayoutNumber(Value(layoutkey::kHeight, line))};
}

// Converts millimetres to pixels, turns the box with the card if asked, then adds the offsets,
// which are therefore not turned. Take a card of 300 x 200 and a box at top 20, left 30, 100 wide
// and 40 high: turned by 90 it lies at top 30, left 200 - 20 - 40 = 140, 40 wide and 100 high.
QRect PrintEngine::Pass::ObjectBox(const BoxMm& mm, bool turned) const {
    int top = MmToPx(mm.top, context.dpiY);
    int left = MmToPx(mm.left, context.dpiX);
    int width = MmToPx(mm.width, context.dpiX);
    int height = MmToPx(mm.height, context.dpiY);
    if (turned) {
        const int h = cardHeight, w = cardWidth;
        switch (rotation) {
            case 90:
                // The tuple on the right copies the old values before tie assigns any, so top and
                // left, or width and height, can change places without temporaries.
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

// An empty condition shows the object. A bare field name shows it when the field has a value;
// "field:a,b" shows it when the value is one of the items after the colon. An unknown field counts
// as empty.
bool PrintEngine::ShowConditionHolds(std::string_view line) const {
    const std::string condition = GetLayoutValue(layoutkey::kShowCondition, line);
    if (condition.empty()) return true;
    const std::size_t colon = condition.find(':');
    const std::string value = LookupFieldValue(RemoveDataMarkers(condition.substr(0, colon)), m_fields, "");
    if (colon == std::string::npos) return !value.empty();
    return core::HasListItem(value, condition.substr(colon + 1), ",");
}

// Gives pairs of line index and text. Everything but a memo gives exactly one pair with index 0,
// possibly with an empty text; a memo can give none.
std::vector<std::pair<int, std::string>> PrintEngine::ObjectTextLines(const RenderContext& context,
                                                                      std::string_view line) const {
    const std::string data = GetLayoutValue(layoutkey::kData, line);
    // The design view shows the data as written in the layout, not the value of a field.
    if (context.target == kTargetDesign) return {{0, data}};
    if (GetLayoutValue(layoutkey::kKind, line) == layoutkind::kFixedText) {
        // The data is the key as well as the fallback: a fixed text without a replacement shows
        // itself.
        return {{0, LookupFieldValue(data, m_fixedTexts, data)}};
    }
    std::string spec;
    const std::size_t marker = core::FindNoCaseAscii(layoutvalue::kDataFieldMarker, data);
    const std::size_t specStart = marker == std::string::npos ? marker : marker + layoutvalue::kDataFieldMarker.size();
    if (specStart != std::string::npos && specStart < data.size()) spec = data.substr(specStart);
    // With something after the marker, the part before it is the field name and the part after it
    // the format. With nothing after it, or no marker, the whole data without markers is the name.
    const std::string name = RemoveDataMarkers(specStart < data.size() ? data.substr(0, marker) : data);

    // The first six characters decide, and what follows them is ignored: the fields read are the
    // prefix followed by 1, 2, 3 and so on.
    const std::string prefix = name.substr(0, 6);
    if (core::SameTextAscii(prefix, "memokd") || core::SameTextAscii(prefix, "memopd")) {
        std::vector<std::pair<int, std::string>> memo;
        for (int n = 1; n <= kMaxMemoLines; ++n) {
            std::string value = LookupFieldValue(prefix + std::to_string(n), m_fields, "");
            if (value == "***") break;
            // Empty fields are skipped but keep their number: with fields 1 and 3 filled the
            // indexes are 0 and 2, which leaves a gap of one line when drawn.
            if (!value.empty()) memo.emplace_back(n - 1, std::move(value));
        }
        return memo;
    }
    return {{0, core::FormatFieldValue(spec, LookupFieldValue(name, m_fields, ""))}};
}

std::string PrintEngine::GetObjectText(const RenderContext& context, std::string_view line) const {
    std::string text;
    // Empty memo fields are already gone from the pairs, so here they leave no blank line between
    // the values.
    for (const auto& [index, value] : ObjectTextLines(context, line)) {
        if (!text.empty()) text += "\r\n";
        text += value;
    }
    return text;
}

// A size in points wins over a height in millimetres, and the zoom percentage acts on points
// alone. At 300 dpi and zoom 100, 12 points give 12 * 300 / 72 = 50 pixels; at 254 dpi, 5 mm give
// 50 as well.
int PrintEngine::FontPixelHeight(const RenderContext& context, std::string_view line) const {
    const std::string points = GetLayoutValue(layoutkey::kFontPoints, line);
    if (!points.empty()) {
        const double zoom = m_zoom > 0 ? m_zoom / 100 : 1;
        return ToInt(ParseLayoutNumber(points) * zoom * context.dpiY / 72);
    }
    return ToInt(ParseLayoutNumber(Value(layoutkey::kFontHeight, line)) * context.dpiY / 25.4);
}

QFont PrintEngine::SetObjectFont(const RenderContext& context, std::string_view line) const {
    return MakeLayoutFont(GetLayoutValue(layoutkey::kFontName, line), FontPixelHeight(context, line),
                          GetLayoutValue(layoutkey::kFontStyle, line));
}

// Lines up the texts of a group in record order, each starting where the one before it ends. The
// object at index must itself be a text of the group: that keeps members from being empty and ends
// the walk at its own entry.
QPoint PrintEngine::GetGroupPosition(const Pass& pass, std::size_t index) const {
    const std::string group = GetLayoutValue(layoutkey::kGroup, pass.lines[index]);
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < pass.lines.size(); ++i) {
        if (IsTextKind(GetLayoutValue(layoutkey::kKind, pass.lines[i])) &&
            core::IsSameText(GetLayoutValue(layoutkey::kGroup, pass.lines[i]), group)) {
            members.push_back(i);
        }
    }
    const std::string& first = pass.lines[members.front()];
    const QRect firstBox = pass.ObjectBox(ObjectBoxMm(first), false);
    const bool rightToLeft = ParseHAlign(GetLayoutValue(layoutkey::kAlign, first)) == HAlign::Right;
    const int firstAscent = QFontMetrics(SetObjectFont(pass.context, first)).ascent();
    int left = firstBox.left();
    int ascent = firstAscent;
    for (std::size_t k = 0; k < members.size(); ++k) {
        const std::string& member = pass.lines[members[k]];
        const QFontMetrics metrics(SetObjectFont(pass.context, member));
        const int boxWidth = MmToPx(ParseLayoutNumber(Value(layoutkey::kWidth, member)), pass.context.dpiX);
        // From right to left, left holds the left edge of the text before. A first box at 100, 200
        // wide with a text of 80, leaves 100 + 200 - 80 = 220; a next box 50 wide then starts at
        // 170 and ends at 220.
        if (rightToLeft && k > 0) left -= boxWidth;
        if (members[k] == index) {
            ascent = metrics.ascent();
            break;
        }
        const int textWidth = TextWidth(metrics, GetObjectText(pass.context, member));
        left += rightToLeft ? boxWidth - textWidth : textWidth;
    }
    // Brings the baselines of different fonts together: with a first ascent of 40 and an own
    // ascent of 25, the box starts 15 pixels lower.
    return {left, firstBox.top() + firstAscent - ascent};
}

// The order of the steps matters: the text gets its final content first, then the box its place,
// then come wrapping and shrinking, which measure both. A text without line breaks ends in one
// run, any other in the run loop at the end.
void PrintEngine::DrawTextObject(Pass& pass, std::size_t index, QRect box, std::string text, int lineIndex) {
    const std::string& line = pass.lines[index];
    TextStyle style;
    style.angle = TextAngle(ToInt(ParseLayoutNumber(GetLayoutValue(layoutkey::kAngle, line))), pass.rotation);
    style.align = ParseHAlign(GetLayoutValue(layoutkey::kAlign, line));
    style.valign = ParseVAlign(GetLayoutValue(layoutkey::kVerticalAlign, line));
    style.colour =
        ParseLayoutColour(GetLayoutValue(layoutkey::kColour, line), QColor(Qt::black)).value_or(QColor(Qt::black));
    style.font = SetObjectFont(pass.context, line);
    style.opacity = IntegerValue(GetLayoutValue(layoutkey::kOpacity, line)).value_or(layoutdefault::kOpacity);

    // Expressions come before the Mod10 functions, so a function that appears in the result of an
    // expression is still replaced.
    if (pass.context.target != kTargetDesign && IsSpecialText(text)) text = EvaluateSpecialText(text, m_fields);
    text = ReplaceFunctionMod10(text);
    if (lineIndex > 0) {
        const bool across = style.angle == 90 || style.angle == 270;
        // Memo line n lies n box depths further on. For a text at 90 or 270 the depth is the width
        // of the box: index 2 in a box 30 wide moves it by 60.
        box = MoveAlongText(box, lineIndex * (across ? box.width() : box.height()), style.angle);
    }
    if (!GetLayoutValue(layoutkey::kGroup, line).empty()) box.moveTopLeft(GetGroupPosition(pass, index));

    const bool wordWrap = GetLayoutValue(layoutkey::kWordWrap, line) == layoutvalue::kSet;
    if (wordWrap) text = core::ReplaceAll("\xFF", "\r\n", text);
    if (const auto spacing = IntegerValue(GetLayoutValue(layoutkey::kCharSpacing, line))) {
        const int height = QFontMetrics(style.font).height();
        // The spacing is a percentage of the font height: 5 at a height of 40 gives 2 pixels per
        // character. It is fixed here and does not shrink with the font below.
        style.charExtra = ToInt(height * *spacing / 100.0);
    }
    // Centred and bottom texts need their number of lines before they can be placed, so they are
    // wrapped here. If that puts in breaks, the run loop places them; a text that fits on one line
    // still goes the short way.
    if (wordWrap && style.valign != VAlign::Top && text.find("\r\n") == std::string::npos) {
        text = WrapTextToWidth(text, box.width(), QFontMetrics(style.font));
    }

    if (text.find("\r\n") == std::string::npos) {
        const bool across = style.angle == 90 || style.angle == 270;
        if (GetLayoutValue(layoutkey::kAutoFontSize, line) == layoutvalue::kSet && !wordWrap) {
            const int available = across ? box.height() : box.width();
            const int textWidth = style.RunWidth(text);
            if (textWidth > available) {
                // A box without room, or a font that would shrink below a pixel, shows nothing.
                if (available <= 0) return;
                const int ascent = QFontMetrics(style.font).ascent();
                // Width grows nearly in step with size: a text of 300 in a room of 200 at 30
                // pixels gives 30 / 1.5 = 20.
                int height = ToInt(style.font.pixelSize() / (static_cast<double>(textWidth) / available));
                if (height < 1) return;
                style.font.setPixelSize(height);
                // Rounding and the fixed character spacing can leave the text a little too wide,
                // so it goes down pixel by pixel. After the last step it is drawn even if it still
                // does not fit.
                for (int step = 0; step < kMaxShrinkSteps && height > 1; ++step) {
                    ProcessPendingMessages();
                    if (style.RunWidth(text) <= available) break;
                    style.font.setPixelSize(--height);
                }
                // A smaller font has a smaller ascent; moving the box by the difference keeps the
                // baseline where the full size would have had it.
                const int loss = ascent - QFontMetrics(style.font).ascent();
                box = MoveAlongText(box, loss, style.angle);
            }
        }
        DrawTextRun(pass, style, box, text, wordWrap);
        return;
    }

    std::vector<std::string> runs;
    // A break at the very end gives a last empty run, which counts in the height below.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find("\r\n", start);
        runs.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    const int textHeight = QFontMetrics(style.font).height();
    const std::string spacing = GetLayoutValue(layoutkey::kLineSpacing, line);
    const int lineHeight = spacing.empty() ? textHeight : ToInt(textHeight * ParseLayoutNumber(spacing));
    // Negative when the runs need more than the box: bottom and centred texts then start above it.
    // A box of 100 with three runs of 20 has 40 free, so bottom moves by 40 and centre by 20.
    const int freeHeight = box.height() - static_cast<int>(runs.size()) * lineHeight;
    if (style.valign == VAlign::Bottom) box.translate(0, freeHeight);
    if (style.valign == VAlign::Center) {
        box.translate(0, freeHeight / 2);
        // Puts half of the extra line space above the first run: a text height of 20 with a line
        // height of 30 moves the box down by 5.
        if (!spacing.empty()) box.translate(0, -((textHeight - lineHeight) / 2));
    }
    for (const std::string& run : runs) {
        DrawTextRun(pass, style, box, run, false);
        box = MoveAlongText(box, lineHeight, style.angle);
    }
}

void PrintEngine::PaintTextRun(QPainter& painter, const TextStyle& style, const QRect& box, const std::string& text,
                               bool wordWrap) {
    painter.save();
    painter.setFont(style.font);
    painter.setPen(style.colour);
    painter.setBrush(Qt::NoBrush);
    if (wordWrap) {
        DrawWrappedText(painter, box, text, style.angle, style.align, style.valign);
    } else {
        const QFontMetrics metrics(style.font);
        const QPoint origin = TextReferencePoint(box, style.RunWidth(text), style.angle, style.align);
        // The origin becomes the start of the text, so that the turn is about that point. Qt turns
        // clockwise for positive angles while layout angles run the other way, hence the minus
        // sign; drawText wants the baseline, hence the ascent.
        painter.translate(origin);
        painter.rotate(-style.angle);
        const QString run = core::CpToQString(text);
        if (style.charExtra == 0) {
            painter.drawText(0, metrics.ascent(), run);
        } else {
            // Qt scales a font's letter spacing with the device resolution, so the extra space
            // goes in character by character, in device pixels.
            int x = 0;
            for (const QChar c : run) {
                painter.drawText(x, metrics.ascent(), QString(c));
                x += metrics.horizontalAdvance(c) + style.charExtra;
            }
        }
    }
    painter.restore();
}

void PrintEngine::DrawTextRun(Pass& pass, const TextStyle& style, QRect box, const std::string& text, bool wordWrap) {
    QPainter& painter = *pass.context.painter;
    // Full opacity needs no knowledge of what lies beneath and is painted directly.
    if (style.opacity >= 100) {
        PaintTextRun(painter, style, box, text, wordWrap);
        return;
    }
    DrawTranslucentTextRun(pass, style, box, text, wordWrap);
}

void PrintEngine::DrawShapeObject(Pass& pass, std::string_view line, const QRect& box) {
    QPainter& painter = *pass.context.painter;
    const std::optional<QColor> fill =
        ParseLayoutColour(GetLayoutValue(layoutkey::kFillColour, line), QColor(Qt::black));
    std::optional<QColor> pen = ParseLayoutColour(GetLayoutValue(layoutkey::kPenColour, line), QColor(Qt::black));
    const std::string penSize = GetLayoutValue(layoutkey::kPenWidth, line);
    const double penMm = penSize.empty() ? layoutdefault::kPenWidthMm : ParseLayoutNumber(penSize);
    // A pen of width 0 still draws one pixel, so it takes the colour of the fill and the edge does
    // not stand out.
    if (penMm == 0 && fill) pen = fill;
    // Half a millimetre at 300 dpi gives 5.9, so 6 pixels. The horizontal resolution sets the
    // width for lines in both directions.
    const int penWidth = std::max(1, ToInt(penMm * pass.context.dpiX / 25.4));
    const std::string kindText = GetLayoutValue(layoutkey::kKindOf, line);
    const int kind = IntegerValue(kindText).value_or(0);
    // Kinds above 1 get no fill. A kind that is no integer counts as 0 and keeps it.
    const std::optional<QColor> brush = kind > 1 ? std::nullopt : fill;

    const std::string opacityText = GetLayoutValue(layoutkey::kOpacity, line);
    const bool translucent = !opacityText.empty();
    // Has to run before the first stroke, since BlendShapeBackground at the end mixes the finished
    // shape with what was saved here. An opacity that is given but is no integer counts as the
    // default.
    if (translucent) SaveShapeBackground(pass, box);

    painter.setRenderHint(QPainter::Antialiasing, false);
    const int x = box.x(), y = box.y(), w = box.width(), h = box.height();
    auto drawLine = [&](QPoint from, QPoint to) {
        if (!pen) return;
        if (penWidth == 1) {
            painter.setPen(QPen(*pen, 1));
            painter.drawPoints(LinePixels(from, to));
        } else {
            painter.setPen(QPen(*pen, penWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(from, to);
        }
    };
    if (kindText == layoutvalue::kShapeEllipse) {
        painter.setPen(pen ? QPen(*pen, penWidth) : QPen(Qt::NoPen));
        painter.setBrush(brush ? QBrush(*brush) : QBrush(Qt::NoBrush));
        // Qt draws an outline one pixel further right and down than the rectangle's size, so with
        // a pen the size is one less; the ellipse then stays within the box.
        if (w > 0 && h > 0) painter.drawEllipse(pen ? QRect(x, y, w - 1, h - 1) : QRect(x, y, w, h));
    } else if (kindText == layoutvalue::kShapeHorizontalLine) {
        drawLine({x, y + h / 2}, {x + w, y + h / 2});
    } else if (kindText == layoutvalue::kShapeVerticalLine) {
        drawLine({x + w / 2, y}, {x + w / 2, y + h});
    } else if (kindText == layoutvalue::kShapeFalling) {
        drawLine({x, y}, {x + w, y + h});
    } else if (kindText == layoutvalue::kShapeRising) {
        drawLine({x, y + h}, {x + w, y});
    } else if (w > 0 && h > 0) {
        // Fill and outline cover columns x to x + w - 1 and rows y to y + h - 1; the outline is
        // centred on the outermost pixels.
        if (brush) painter.fillRect(QRect(x, y, w, h), *brush);
        if (pen) {
            // A pen of 3 has an inset of 1 and covers x - 1 to x + 1. The bands are w + 2 and h +
            // 2 long, so they meet at the corners without a notch.
            const int inset = penWidth / 2;
            painter.fillRect(QRect(x - inset, y - inset, w + penWidth - 1, penWidth), *pen);
            painter.fillRect(QRect(x - inset, y + h - 1 - inset, w + penWidth - 1, penWidth), *pen);
            painter.fillRect(QRect(x - inset, y - inset, penWidth, h + penWidth - 1), *pen);
            painter.fillRect(QRect(x + w - 1 - inset, y - inset, penWidth, h + penWidth - 1), *pen);
        }
    }
    painter.setBrush(Qt::NoBrush);
    if (translucent) {
        BlendShapeBackground(pass, IntegerValue(opacityText).value_or(layoutdefault::kOpacity), box);
    }
}

}  // namespace printing
