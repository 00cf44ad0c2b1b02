// The main of a golden pictures' writer: <program> <folder of the golden pictures>. It draws the
// pictures under the test programs' conditions (the test support's main: offscreen, C locale, a
// program home of its own) and writes each as <folder>/<name>.png. Run on purpose only, after a
// drawing change that is meant (scripts/regenerate-golden-pictures); CTest does not know it.
#pragma once

#include <vector>

#include "tests/printing/GoldenCards.h"

namespace golden {

int RunGoldenWriter(int argc, char** argv, std::vector<GoldenPicture> (*draw)());

}  // namespace golden
