// The per-object picture effects of layout object lines: a transparent key colour ("trp", "tpf",
// "tpt"), gray scale or a line raster ("ImFx" and its "ImFxLine..." keys) and opacity ("opa").
// Object lines are Windows-1252 TAB lists; a three-letter key may be written without "=".
#pragma once

#include <QImage>
#include <string>
#include <string_view>

#include "printing/pictures/LayoutImage.h"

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

/// Applies the effects of the image's object line to its picture. Left, Top, Width and Height
/// give the object's rectangle on Canvas (device pixels), the card drawn so far. The picture is
/// stretched to Width x Height, given its key colour and effect, laid over the card's background
/// (its transparent parts show the background), blended with the background for an "opa" other
/// than "100", and becomes a 24-bit bitmap. False, picture unchanged, when nothing is needed or a
/// keypad position is outside 1-9; otherwise the result of the key colour or opacity step
/// that ran last (true when neither ran).
bool ApplyImageEffects(int left, int top, int width, const QImage& canvas, LayoutImage& image, int height);

}  // namespace printing
