// Golden pictures of the pad's background: layouts as the layout editor writes them, rendered for
// the pad into "back.bmp" and shown with their ink black on white. The stored PNGs are in
// tests/padplugin/golden/; they are rewritten only by the golden_pictures target
// (scripts/regenerate-golden-pictures), never by a test. ComparePictures of GoldenCards.h compares.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/printing/GoldenCards.h"

namespace padgolden {

/// A pad background layout ("back.qxb") holding a PNG logo, a text and a signing line, as the
/// layout editor writes it (a container with the logo's bytes).
std::string LogoBackgroundLayout();

/// The picture of a "back.bmp" file's bytes as the pad shows it: ink black, paper white, RGB32;
/// a null image when the bytes are no such file.
QImage PadPicture(const std::vector<std::uint8_t>& bmp);

/// Every golden picture of the pad, drawn by today's renderer, each in a program home of its own;
/// a case that cannot be drawn gives a null image.
std::vector<golden::GoldenPicture> DrawPadGoldenPictures();

}  // namespace padgolden
