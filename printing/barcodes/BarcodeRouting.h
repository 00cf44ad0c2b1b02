// Which symbology a "bam" object's "btp" names, for each renderer.
#pragma once

#include <string_view>

#include "printing/RenderProfile.h"

namespace printing {

/// Symbology numbers of the routing.
inline constexpr int kSymbolCode39 = 0;
inline constexpr int kSymbolInterleaved2of5 = 1;
inline constexpr int kSymbolEan128 = 2;
inline constexpr int kSymbolCode128 = 3;
inline constexpr int kSymbolPlessey = 4;
inline constexpr int kSymbolDataMatrix = 5;
inline constexpr int kSymbolQrCode = 21;
inline constexpr int kSymbolEan13 = 22;

/// The symbology of "btp" (case ignored); Code 39 for an empty or unknown name.
int BarcodeSymbology(std::string_view barcodeType, RenderProfile profile = RenderProfile::Program);

}  // namespace printing
