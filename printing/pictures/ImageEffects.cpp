#include "printing/pictures/ImageEffects.h"

#include <QPainter>
#include <cmath>

#include "core/Colours.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/pictures/PictureBlend.h"
#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureDraw.h"
#include "printing/pictures/PictureEffects.h"

namespace printing {

std::string NormalizeObjectLine(std::string_view objectLine) {
    std::string out;
    std::size_t pos = 0;
    while (pos < objectLine.size()) {
        std::size_t end = objectLine.find('\t', pos);
        if (end == std::string_view::npos) end = objectLine.size();
        const std::string_view item = objectLine.substr(pos, end - pos);
        pos = end + 1;
        if (item.empty()) continue;
        if (item.find('=') == std::string_view::npos) {
            const std::size_t cut = std::min<std::size_t>(3, item.size());
            out.append(item.substr(0, cut)).append("=").append(item.substr(cut));
        } else {
            out.append(item);
        }
        out.push_back('\t');
    }
    return out;
}

bool LineNeedsEffects(std::string_view objectLine) {
    const std::string line = core::SemicolonsToTabs(objectLine);
    return core::GetTabbedParamDef(layoutkey::kTransparent, line, "0") != "0" ||
           core::GetTabbedParamDef(layoutkey::kOpacity, line, "0") != "0" ||
           !core::GetTabbedParam(layoutkey::kImageEffect, line).empty();
}

bool NeedsImageEffects(const LayoutImage& image) { return LineNeedsEffects(NormalizeObjectLine(image.hint)); }

bool KeyPointToPixel(int position, const QImage& bitmap, int& x, int& y) {
    return !bitmap.isNull() && KeyPointToPixel(position, bitmap.size(), x, y);
}

bool KeyPointToPixel(int position, QSize size, int& x, int& y) {
    if (position < 1 || position > 9 || size.isEmpty()) return false;
    const int column = (position - 1) % 3;  // 0 left, 1 centre, 2 right
    const int row = (position - 1) / 3;     // 0 bottom, 1 middle, 2 top
    const int w = size.width(), h = size.height();
    x = column == 0 ? 0 : column == 1 ? w / 2 : w - 1;
    y = row == 0 ? h - 1 : row == 1 ? h / 2 : 0;
    return true;
}

int LineRasterPeriod(std::string_view line, int workHeight) {
    const double heightMm = core::GetTabbedParamFloat(layoutkey::kHeight, line, layoutdefault::kEffectHeightMm);
    const double spaceMm =
        core::GetTabbedParamFloat(layoutkey::kImageEffectLineSpace, line, layoutdefault::kEffectLineSpaceMm);
    if (!(heightMm > 0) || !(spaceMm > 0)) return 0;
    const double period = std::nearbyint(workHeight / (heightMm / spaceMm));
    if (!(period >= 1)) return 0;
    // A spacing beyond the picture draws no line; no wrap into a small spacing.
    return period > workHeight ? workHeight + 1 : static_cast<int>(period);
}

QImage StretchedWorkBitmap(const LayoutImage& image, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    QImage work(width, height, QImage::Format_RGB32);
    if (work.isNull()) return {};
    work.fill(Qt::white);
    {
        QPainter painter(&work);
        DrawPicture(painter, image.picture, QRectF(0, 0, width, height), image.transparentColour);
    }
    MakeBitmap24(work);
    return work;
}

KeyColourStep ApplyKeyColourAndEffect(QImage& work, std::optional<int>& workKey, std::string_view line,
                                      LineRasterRule rule) {
    KeyColourStep step = KeyColourStep::NotAsked;
    const std::string trp = core::GetTabbedParamDef(layoutkey::kTransparent, line, layoutdefault::kTransparent);
    if (trp != layoutvalue::kNoTransparency) {
        int keyColour = -1;
        int feather = 0;
        std::optional<QPoint> start;
        std::int32_t position = 0;
        if (trp.size() < 3 && core::IsInteger(trp) && core::TryStrToInt32(trp, &position)) {
            int x = 0, y = 0;
            if (!KeyPointToPixel(position, work, x, y)) return KeyColourStep::BadPosition;
            keyColour = RgbToColor(reinterpret_cast<const QRgb*>(work.constScanLine(y))[x]);
            feather = static_cast<int>(
                core::GetTabbedParamInt(layoutkey::kTransparentFeather, line, layoutdefault::kTransparentFeather));
            if (feather != -1) start = QPoint(x, y);
        } else {
            keyColour = core::HexToColor(trp);
        }
        const int tolerance = static_cast<int>(
            core::GetTabbedParamInt(layoutkey::kTransparentTolerance, line, layoutdefault::kTransparentTolerance));
        step = MakeBitmapTransparent(work, keyColour, tolerance, feather, start, workKey) ? KeyColourStep::Applied
                                                                                          : KeyColourStep::Failed;
    }

    const std::string effect = core::GetTabbedParam(layoutkey::kImageEffect, line);
    if (core::SameTextAscii(effect, layoutvalue::kEffectGrayScale)) {
        GrayScaleBitmap(work, &workKey);
    } else if (core::SameTextAscii(effect, layoutvalue::kEffectLine)) {
        const int period = LineRasterPeriod(line, work.height());
        if (period >= 1) {
            const int threshold = static_cast<int>(core::GetTabbedParamInt(layoutkey::kImageEffectLineThreshold, line,
                                                                           layoutdefault::kEffectLineThreshold));
            const int colour = core::HexToColor(
                core::GetTabbedParamDef(layoutkey::kImageEffectLineColour, line, layoutdefault::kEffectLineColour));
            ApplyLineRaster(work, threshold, period, colour, &workKey, rule);
        }
    }
    return step;
}

bool ApplyImageEffects(int left, int top, int width, const QImage& canvas, LayoutImage& image, int height,
                       LineRasterRule rule) {
    const std::string line = NormalizeObjectLine(image.hint);
    if (!LineNeedsEffects(line) || width <= 0 || height <= 0) return false;

    QImage background = canvas.copy(left, top, width, height);
    if (background.isNull()) return false;
    MakeBitmap24(background);

    QImage work = StretchedWorkBitmap(image, width, height);
    if (work.isNull()) return false;
    std::optional<int> workKey;
    const KeyColourStep step = ApplyKeyColourAndEffect(work, workKey, line, rule);
    if (step == KeyColourStep::BadPosition) return false;
    bool result = step != KeyColourStep::Failed;

    // The work bitmap over the card's background: its transparent parts let the background through.
    QImage composed = background;
    {
        QPainter painter(&composed);
        painter.drawImage(0, 0, ToDrawable(work, workKey));
    }
    work = std::move(composed);

    const std::string opacity = core::GetTabbedParamDef(layoutkey::kOpacity, line, "100");
    if (opacity != "100") {
        std::int32_t percent = layoutdefault::kOpacity;
        if (!core::TryStrToInt32(opacity, &percent)) percent = layoutdefault::kOpacity;
        result = BlendBitmapOpacity(percent, work, background);
    }

    image.picture = BitmapPicture(std::move(work));
    image.transparentColour.reset();
    return result;
}

}  // namespace printing
