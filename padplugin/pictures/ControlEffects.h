// The picture effects of the layout editor's picture controls: key colour, gray scale or line
// raster, and opacity over what lies beneath, read from the control's object line (its hint,
// Windows-1252). The first application keeps the untouched source picture in the control's
// cache, and every later one starts from it, so effects never accumulate.
#pragma once

#include <QImage>
#include <string>
#include <string_view>

#include "padplugin/pictures/Backdrop.h"
#include "padplugin/pictures/PictureControl.h"
#include "printing/pictures/Picture.h"
#include "printing/pictures/PictureEffects.h"

namespace padplugin {

/// The line raster of the library sets the pixel below a dark pixel only above the last two rows.
inline constexpr printing::LineRasterRule kLibraryLineRaster = printing::LineRasterRule::BelowAboveLastTwoRows;

/// An object line as a tabbed parameter string: an item without "=" becomes its first three
/// characters, "=" and the rest.
std::string LayoutLineToParams(std::string_view line);
/// True when "trp" is not "0", "opa" (read with the default "0") is not "0" or "ImFx" has a value.
/// Params may be a tabbed or a semicolon parameter string.
bool LineNeedsEffects(std::string_view params);
/// LineNeedsEffects of the control's object line, or a cached source picture to put back.
bool NeedsImageEffects(const PictureControl& control);

bool HasImageCache(const PictureControl& control);
/// The cached source picture; null when there is none.
const printing::LayoutImage* GetImageCache(const PictureControl& control);
/// The cache, made from the control's present picture when missing.
const printing::LayoutImage* MakeImageCache(PictureControl& control);
/// With Restore the control's picture becomes the cached source again; then the cache is dropped.
/// Always true.
bool DropImageCache(PictureControl& control, bool restore);

/// The pixel of a keypad position (7 8 9 top row, 1 2 3 bottom row) on a picture of Graphic's
/// size; false outside 1-9 or for an empty picture.
bool RelativePositionPoint(int position, const printing::Picture& graphic, int& x, int& y);
/// The colour number of that pixel of Graphic; printing::kClNone outside 1-9 or when the picture
/// cannot be drawn.
int PixelAtRelativePosition(int position, const printing::Picture& graphic);

/// Applies the effects of Params (a semicolon parameter string; when empty, the control's object
/// line) to the control's picture. With UseCache the source is the cached picture (made on first
/// use), and a line without effects puts the source back, drops the cache and gives false.
/// Opacity blends over the held backdrop, else over one composed from Parent (skipped when there
/// is none or it cannot be composed). True when the key colour was applied; false, picture
/// unchanged, for a keypad position outside 1-9 or when nothing is needed.
bool ApplyImageEffects(PictureControl& control, std::string_view params, bool useCache,
                       const ControlParent* parent = nullptr);

/// The renderer's variant for a picture drawn at X, Y, Width x Height (pixels): with a Canvas (the
/// card drawn so far) the effects are laid over the canvas's rectangle and blended with it at the
/// object's opacity; without one only the key colour and effect are applied. The control's picture
/// becomes the result, which the caller draws at X, Y. False, picture unchanged, when nothing is
/// needed or a keypad position is outside 1-9.
bool PrepareImageEffects(int x, int y, int width, int height, PictureControl& control, const QImage* canvas);

}  // namespace padplugin
