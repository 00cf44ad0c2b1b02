#include "printing/barcodes/BarcodeRouting.h"

#include <array>
#include <utility>

#include "core/TextCompare.h"

namespace printing {

int BarcodeSymbology(std::string_view barcodeType, RenderProfile) {
    static constexpr std::array<std::pair<std::string_view, int>, 7> kNames = {
        {{"interleaved2of5", kSymbolInterleaved2of5},
         {"ean128", kSymbolEan128},
         {"code128", kSymbolCode128},
         {"plessey", kSymbolPlessey},
         {"datamatrix", kSymbolDataMatrix},
         {"qrcode", kSymbolQrCode},
         {"ean13", kSymbolEan13}}};
    for (const auto& [name, symbology] : kNames) {
        if (core::SameTextAscii(barcodeType, name)) return symbology;
    }
    return kSymbolCode39;
}

}  // namespace printing
