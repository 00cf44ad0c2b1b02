// Rewrites the engine's golden pictures (GoldenCards.h): write_golden_pictures <folder>.
#include "tests/printing/golden/GoldenWriter.h"

int main(int argc, char** argv) { return golden::RunGoldenWriter(argc, argv, golden::DrawGoldenPictures); }
