#include "printing/engine/BarcodeObject.h"

namespace printing {

// Barcode symbols are not drawn yet: the object keeps its place and shows nothing.
void DrawBarcodeObject(const RenderContext&, std::string_view, const QRect&, int) {}

}  // namespace printing
