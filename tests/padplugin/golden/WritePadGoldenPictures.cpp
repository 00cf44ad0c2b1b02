// Rewrites the pad's golden pictures (PadGoldenPictures.h): write_pad_golden_pictures <folder>.
#include "tests/padplugin/PadGoldenPictures.h"
#include "tests/printing/golden/GoldenWriter.h"

int main(int argc, char** argv) { return golden::RunGoldenWriter(argc, argv, padgolden::DrawPadGoldenPictures); }
