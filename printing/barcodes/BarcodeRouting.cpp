#include "printing/barcodes/BarcodeRouting.h"

#include <array>
#include <utility>

#include "core/TextCompare.h"

namespace printing {

int BarcodeSymbology(std::string_view barcodeType, RenderProfile profile) {
    // The pad plug-in knows only the classic kinds; everything else is its default, Code 39.
    static constexpr std::size_t kClassicNames = 4;
    static constexpr std::array<std::pair<std::string_view, int>, 7> kNames = {
        {{"interleaved2of5", kSymbolInterleaved2of5},
         {"ean128", kSymbolEan128},
         {"code128", kSymbolCode128},
         {"plessey", kSymbolPlessey},
         {"datamatrix", kSymbolDataMatrix},
         {"qrcode", kSymbolQrCode},
         {"ean13", kSymbolEan13}}};
    const std::size_t known = profile == RenderProfile::Library ? kClassicNames : kNames.size();
    for (std::size_t i = 0; i < known; ++i) {
        if (core::SameTextAscii(barcodeType, kNames[i].first)) return kNames[i].second;
    }
    return kSymbolCode39;
}

}  // namespace printing
