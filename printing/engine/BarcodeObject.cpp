// Drawing a "bam" object: its text from the print fields, a "!!special:" expression or the design
// sample, the check characters and padding, then the drawer of its symbology.
#include "printing/engine/BarcodeObject.h"

#include <QPainter>
#include <cmath>
#include <cstdint>

#include "core/LogFile.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "printing/barcodes/BarcodeRouting.h"
#include "printing/barcodes/ClassicBarcode.h"
#include "printing/barcodes/Code128.h"
#include "printing/barcodes/DataMatrix.h"
#include "printing/barcodes/PackBarcode.h"
#include "printing/barcodes/PlesseyPlugin.h"
#include "printing/engine/LayoutExpressions.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/pictures/OpacityBlender.h"
#include "printing/pictures/PictureRotate.h"

namespace printing {

namespace {

constexpr char kLineBreakByte = '\xFF';

std::optional<int> WholeNumber(std::string_view text) {
    std::int32_t value = 0;
    if (!core::IsInteger(text) || !core::TryStrToInt32(text, &value)) return std::nullopt;
    return value;
}

std::string ReplaceLineBreakBytes(std::string_view text) { return core::ReplaceAll("\xFF", "\r\n", text); }

// The text before check characters: the design sample, an expression, or a field's value.
std::string SourceText(const RenderContext& context, const LayoutObject& object, const std::string& data,
                       const FieldList& fields) {
    if (context.target == kTargetDesign) return std::string(object.Value(layoutkey::kTestData));
    if (IsSpecialText(data)) return EvaluateSpecialText(data, fields);
    const std::size_t marker = core::FindNoCaseAscii(layoutvalue::kDataFieldMarker, data);
    const std::string name = data.substr(0, marker);
    std::string value = LookupFieldValue(name, fields, "");
    return value == name ? std::string() : value;
}

std::string BarcodeText(const RenderContext& context, const LayoutObject& object, int symbology,
                        const FieldList& fields) {
    const std::string data(object.Value(layoutkey::kData));
    std::string text = SourceText(context, object, data, fields);
    if (symbology == kSymbolInterleaved2of5) std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
    if (text.empty()) return text;
    const std::string_view check = object.Value(layoutkey::kCheckDigit);
    if (check == "1") {
        text += symbology == kSymbolPlessey ? GetPlesseyCheck(text) : core::LuhnCheckDigit(text);
    } else if (const auto mode = WholeNumber(check); mode && *mode != 0) {
        text += core::CheckDigitMod10(text, *mode);
    }
    const std::size_t marker = core::FindNoCaseAscii(layoutvalue::kDataFieldMarker, data);
    if (marker != std::string::npos) {
        const auto width = WholeNumber(std::string_view(data).substr(marker + layoutvalue::kDataFieldMarker.size()));
        if (width && *width > static_cast<int>(text.size()))
            text.insert(0, static_cast<std::size_t>(*width) - text.size(), '0');
    }
    return text;
}

// Upper case with the Swedish letters, then every Å, Ä and Ö as the classic symbols' A, A, O.
std::string ClassicText(std::string_view text) {
    std::string upper = core::UpperCaseSwedish(text);
    for (char& c : upper) {
        if (c == '\xC5' || c == '\xC4') c = 'A';
        if (c == '\xD6') c = 'O';
    }
    return upper;
}

void LogRefused(std::string_view what, std::string_view text, const std::string& reason) {
    core::LogMessage("Barcode " + std::string(what) + " not drawn for \"" + std::string(text) + "\": " + reason);
}

void DrawLibrarySymbol(QPainter& painter, int symbology, const std::string& text, const LayoutObject& object,
                       const QRect& box, int angle) {
    std::string error;
    if (symbology == kSymbolDataMatrix) {
        int columns = 0, rows = 0;
        if (const auto width = WholeNumber(object.Value(layoutkey::kDataMatrixWidth))) {
            columns = *width;
            rows = WholeNumber(object.Value(layoutkey::kDataMatrixHeight)).value_or(0);
        } else if (const auto side = WholeNumber(object.Value(layoutkey::kDataMatrixType))) {
            columns = rows = *side;
        }
        QImage image(box.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        if (DrawDataMatrix(ReplaceLineBreakBytes(text), image, columns, rows, &error) != 0) {
            if (!error.empty()) LogRefused("DataMatrix", text, error);
            return;
        }
        DrawKeyedImage(painter, image, box.topLeft());
        return;
    }
    QImage image;
    if (symbology == kSymbolQrCode) {
        const std::string breaks(object.Value(layoutkey::kLineBreaks));
        const std::string options = breaks.empty()
                                        ? std::string("QrCode")
                                        : "Type=QrCode\t" + std::string(layoutkey::kLineBreaks) + "=" + breaks;
        image = RenderPackBarcode(ReplaceLineBreakBytes(text), options, box.size(), &error);
    } else {
        const bool quarter = angle == 90 || angle == 270;
        image = RenderPackBarcode(text, "EAN-13", quarter ? box.size().transposed() : box.size(), &error);
        if (!image.isNull() && angle > 0) RotateBitmap(angle, image);
    }
    if (image.isNull()) {
        if (!error.empty()) LogRefused(symbology == kSymbolQrCode ? "QR code" : "EAN-13", text, error);
        return;
    }
    DrawKeyedImage(painter, image, box.topLeft());
}

}  // namespace

bool IsTranslucentBarcode(const LayoutObject& object) {
    const std::string_view opacity = object.Value(layoutkey::kOpacity);
    return !opacity.empty() && opacity != "100";
}

void DrawBarcodeObject(const RenderContext& context, const LayoutObject& object, const QRect& box, int cardRotation,
                       const QImage& beneath) {
    if (context.painter == nullptr) return;
    const FieldList& fields = context.Fields();
    QPainter& painter = *context.painter;
    const int symbology = BarcodeSymbology(object.Value(layoutkey::kBarcodeType), context.profile);
    int angle = static_cast<int>(std::nearbyint(object.Angle().Value())) + cardRotation;
    if (angle > 270) angle -= 360;
    const std::string text = BarcodeText(context, object, symbology, fields);
    if (text.empty() || box.isEmpty()) return;

    const std::string_view opacity = object.Value(layoutkey::kOpacity);
    const bool translucent = IsTranslucentBarcode(object);
    OpacityBlender blender;
    if (translucent) blender.SaveBackground(beneath, box);

    if (symbology == kSymbolDataMatrix || symbology == kSymbolQrCode || symbology == kSymbolEan13) {
        DrawLibrarySymbol(painter, symbology, text, object, box, angle);
    } else {
        const std::string classic = ClassicText(text);
        const bool code128 = symbology == kSymbolCode128 || symbology == kSymbolEan128;
        if (!DrawClassicBarcode(painter, classic, symbology, box, angle) && code128 &&
            EncodeCode128(classic, false).empty()) {
            LogRefused("Code 128", classic, "a character above 127 has no value in the symbol table");
        }
    }

    if (translucent) {
        blender.BlendOpacity(WholeNumber(opacity).value_or(layoutdefault::kOpacity), box, painter);
        blender.FreeSavedBackground();
    }
}

}  // namespace printing
