/*
 * Applies the effects named in a control's layout line (key colour, picture effect, opacity) to a
 * bitmap of the control's size and makes that bitmap its picture. ApplyImageEffects can keep the
 * untouched picture in control.cache, so that repeated changes start from the original, and blends
 * over the held or a freshly composed backdrop. PrepareImageEffects takes a size from its caller,
 * uses no cache, and either hands the work to the printing code with a canvas or replaces the
 * control's picture.
 */
#include "padplugin/pictures/ControlEffects.h"

#include <QPainter>
#include <cstdint>

#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/pictures/ImageEffects.h"
#include "printing/pictures/PictureBlend.h"
#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureDraw.h"

namespace padplugin {

namespace {

// The work bitmap laid over the backdrop (stretched over it or at its top-left corner), then shown
// at Percent over it. False when the blend fails.
bool BlendOverBackdrop(QImage& work, const std::optional<int>& workKey, const QImage& backdrop, bool stretch,
                       int percent) {
    // The backdrop is cut to the work bitmap's size, so both images given to the blend match.
    QImage beneath = backdrop.copy(0, 0, work.width(), work.height());
    if (beneath.isNull()) return false;
    printing::MakeBitmap24(beneath);
    // A second copy, because the blend needs the picture laid over the backdrop and the bare
    // backdrop side by side.
    QImage composed = beneath;
    {
        QPainter painter(&composed);
        const QImage drawable = printing::ToDrawable(work, workKey);
        if (stretch) {
            painter.drawImage(composed.rect(), drawable);
        } else {
            painter.drawImage(0, 0, drawable);
        }
    }
    if (!printing::BlendBitmapOpacity(percent, composed, beneath)) return false;
    work = std::move(composed);
    return true;
}

// The work bitmap becomes the control's picture, drawn transparently when it has a key colour.
void TakeWorkBitmap(PictureControl& control, QImage work, const std::optional<int>& workKey) {
    control.image.picture = printing::BitmapPicture(std::move(work));
    control.image.transparentColour = workKey;
    if (workKey) control.image.transparent = true;
}

}  // namespace

std::string LayoutLineToParams(std::string_view line) { return printing::NormalizeObjectLine(line); }

bool LineNeedsEffects(std::string_view params) { return printing::LineNeedsEffects(params); }

bool NeedsImageEffects(const PictureControl& control) {
    // A control with a cache counts too: when its line no longer asks for effects,
    // ApplyImageEffects must still get far enough to restore the original.
    return LineNeedsEffects(LayoutLineToParams(control.image.hint)) || HasImageCache(control);
}

bool HasImageCache(const PictureControl& control) { return control.cache.has_value(); }

const printing::LayoutImage* GetImageCache(const PictureControl& control) {
    return control.cache ? &*control.cache : nullptr;
}

const printing::LayoutImage* MakeImageCache(PictureControl& control) {
    // Copied only when there is no cache yet; a later call would otherwise store an already
    // processed picture as the original.
    if (!control.cache) control.cache = control.image;
    return &*control.cache;
}

bool DropImageCache(PictureControl& control, bool restore) {
    if (!control.cache) return true;
    // Without restore the processed picture stays and its original is forgotten.
    if (restore) {
        control.image.picture = control.cache->picture;
        control.image.transparentColour = control.cache->transparentColour;
    }
    control.cache.reset();
    return true;
}

bool RelativePositionPoint(int position, const printing::Picture& graphic, int& x, int& y) {
    return printing::KeyPointToPixel(position, printing::PictureSize(graphic), x, y);
}

int PixelAtRelativePosition(int position, const printing::Picture& graphic) {
    int x = 0, y = 0;
    QImage bitmap;
    if (!RelativePositionPoint(position, graphic, x, y) || !printing::DrawGraphicToBitmap(graphic, bitmap) ||
        !bitmap.rect().contains(x, y)) {
        return printing::kClNone;
    }
    return printing::RgbToColor(bitmap.pixel(x, y));
}

bool ApplyImageEffects(PictureControl& control, std::string_view params, bool useCache, const ControlParent* parent) {
    const std::string line = params.empty() ? LayoutLineToParams(control.image.hint) : core::SemicolonsToTabs(params);
    if (!NeedsImageEffects(control)) return false;
    // Without the cache the work starts from the current picture, so effects from an earlier call
    // are built upon.
    const printing::LayoutImage* source = &control.image;
    if (useCache) {
        if (!LineNeedsEffects(line)) {
            DropImageCache(control, true);
            return false;
        }
        source = MakeImageCache(control);
    }

    const QSize size = control.Bounds().size();
    QImage work = printing::StretchedWorkBitmap(*source, size.width(), size.height());
    if (work.isNull()) return false;
    std::optional<int> workKey;
    const printing::KeyColourStep step = printing::ApplyKeyColourAndEffect(work, workKey, line, kLibraryLineRaster);
    if (step == printing::KeyColourStep::BadPosition) return false;

    const std::string opacity = core::GetTabbedParamDef(printing::layoutkey::kOpacity, line, "100");
    std::int32_t percent = 100;
    // A text that is no number leaves the picture at full opacity, just like "100".
    if (opacity != "100" && core::TryStrToInt32(opacity, &percent) && percent != 100) {
        QImage composed;
        const QImage* backdrop = HeldBackdrop();
        // The held backdrop comes first; one is composed only when none is held and the caller
        // gave a parent.
        if (backdrop == nullptr && parent != nullptr && ComposeBackdrop(control, *parent, composed)) {
            backdrop = &composed;
        }
        if (backdrop != nullptr && BlendOverBackdrop(work, workKey, *backdrop, control.stretch, percent)) {
            // The backdrop is now part of the pixels, so no colour may be transparent any more. If
            // blending fails, the picture keeps its key colour and full opacity.
            workKey.reset();
        }
    }

    TakeWorkBitmap(control, std::move(work), workKey);
    // The picture has been replaced even when this returns false; only the early returns leave it
    // as it was or restore it.
    return step == printing::KeyColourStep::Applied;
}

bool PrepareImageEffects(int x, int y, int width, int height, PictureControl& control, const QImage* canvas) {
    if (!NeedsImageEffects(control)) return false;
    if (canvas != nullptr) {
        // With a canvas the printing code does the whole job, position included; the path below
        // handles neither position nor opacity.
        return printing::ApplyImageEffects(x, y, width, *canvas, control.image, height, kLibraryLineRaster);
    }
    QImage work = printing::StretchedWorkBitmap(control.image, width, height);
    if (work.isNull()) return false;
    std::optional<int> workKey;
    const printing::KeyColourStep step =
        printing::ApplyKeyColourAndEffect(work, workKey, LayoutLineToParams(control.image.hint), kLibraryLineRaster);
    if (step == printing::KeyColourStep::BadPosition) return false;
    TakeWorkBitmap(control, std::move(work), workKey);
    // Wider than the result of ApplyImageEffects: any step that has not failed counts as success
    // here.
    return step != printing::KeyColourStep::Failed;
}

}  // namespace padplugin
