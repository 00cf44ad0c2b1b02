// The per-object picture effects of layout object lines: a transparent key colour ("trp", "tpf",
// "tpt"), gray scale or a line raster ("ImFx" and its "ImFxLine..." keys) and opacity ("opa").
// Object lines are Windows-1252 TAB lists; a three-letter key may be written without "=".
#pragma once

#include <QImage>
#include <QSize>
#include <optional>
#include <string>
#include <string_view>

#include "printing/pictures/LayoutImage.h"
#include "printing/pictures/PictureEffects.h"

namespace printing {

/// The TAB list rebuilt item by item, each item followed by TAB: an item without "=" gets "="
/// after its first three characters; an item holding "=" anywhere stays as it is; empty items
/// are dropped.
std::string NormalizeObjectLine(std::string_view objectLine);

/// After ";" is turned into TAB: true when "trp" (default "0") is not "0", or "opa" (default "0")
/// is not "0" (so "100" counts), or "ImFx" has a value.
bool LineNeedsEffects(std::string_view objectLine);

/// LineNeedsEffects of the image's object line, normalised.
bool NeedsImageEffects(const LayoutImage& image);

/// Keypad position (1 bottom left ... 5 centre ... 9 top right) to a pixel of Bitmap: columns 0,
/// width / 2, width - 1 and rows height - 1, height / 2, 0. False outside 1-9 or for an empty
/// bitmap.
bool KeyPointToPixel(int position, const QImage& bitmap, int& x, int& y);
/// The same for a picture of Size (pixels); false outside 1-9 or for an empty size.
bool KeyPointToPixel(int position, QSize size, int& x, int& y);

/// "ImFx" = "Line": the spacing of the raster lines ("ImFxLineSpace" in millimetres, by the
/// object's own "hei") as rows of a work bitmap WorkHeight pixels high. 0, no raster, for a
/// "hei" or spacing of 0 or less or a spacing below 1 pixel; a spacing beyond the picture gives
/// WorkHeight + 1 (no line is drawn), never a wrap into a small spacing.
int LineRasterPeriod(std::string_view line, int workHeight);

/// A white 24-bit bitmap of Width x Height pixels with the image's picture stretched over it
/// (its transparent colour left out); a null image for an empty size.
QImage StretchedWorkBitmap(const LayoutImage& image, int width, int height);

/// What the key colour step did on a work bitmap.
enum class KeyColourStep { NotAsked, Applied, Failed, BadPosition };

/// The key colour ("trp", "tpt", "tpf") and the effect ("ImFx") of the normalised object Line on
/// the work bitmap, whose fixed transparent colour is kept in WorkKey. A keypad position outside
/// 1-9 stops before anything changes (BadPosition). Rule is the line raster's bottom-row rule.
KeyColourStep ApplyKeyColourAndEffect(QImage& work, std::optional<int>& workKey, std::string_view line,
                                      LineRasterRule rule = LineRasterRule::BelowInsidePicture);

/// Applies the effects of the image's object line to its picture. Left, Top, Width and Height
/// give the object's rectangle on Canvas (device pixels), the card drawn so far. The picture is
/// stretched to Width x Height, given its key colour and effect, laid over the card's background
/// (its transparent parts show the background), blended with the background for an "opa" other
/// than "100", and becomes a 24-bit bitmap. False, picture unchanged, when nothing is needed or a
/// keypad position is outside 1-9; otherwise the result of the key colour or opacity step
/// that ran last (true when neither ran).
bool ApplyImageEffects(int left, int top, int width, const QImage& canvas, LayoutImage& image, int height,
                       LineRasterRule rule = LineRasterRule::BelowInsidePicture);

}  // namespace printing
