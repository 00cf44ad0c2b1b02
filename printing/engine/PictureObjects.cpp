// The renderer's pictures and photos, and the translucent texts that read what lies beneath them.
#include <QPainter>

#include "core/MessageSink.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "printing/engine/LayoutExpressions.h"
#include "printing/engine/PicturePlacement.h"
#include "printing/engine/RenderPass.h"
#include "printing/layoutfile/LayoutImageStore.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutPaths.h"
#include "printing/pictures/ImageEffects.h"
#include "printing/pictures/PictureBlend.h"
#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureDecoder.h"
#include "printing/pictures/PictureDraw.h"
#include "printing/pictures/PictureFiles.h"
#include "printing/pictures/PictureRotate.h"
#include "printing/printers/RasterDevice.h"

namespace printing {

namespace {

// The folders below the program home where pictures named by data fields are looked for.
std::vector<std::string> DataPictureFolders(RenderProfile) { return {"dblogo/", "logo/", ""}; }

// A picture name from a data field must be a bare name: visitors type these values.
bool IsBareName(std::string_view name) {
    return !name.empty() && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::optional<std::string> FindDataPicture(std::string_view name, RenderProfile profile) {
    if (!IsBareName(name)) return std::nullopt;
    const std::string home = core::ProgramFolder();
    for (const std::string& folder : DataPictureFolders(profile)) {
        const std::string base = home + folder + std::string(name);
        if (auto path = FindExistingFile(base)) return path;
        std::string withExtension = FindPictureWithExtensions(base);
        if (!withExtension.empty()) return withExtension;
    }
    return std::nullopt;
}

}  // namespace

const QImage& LayoutRenderer::Pass::Beneath(bool fromTarget, const QRect& box) {
    if (fromTarget && context.image != nullptr) return *context.image;
    if (shadow != nullptr) return *shadow;
    m_white = MakeTargetImage(std::max(1, box.right() + 1), std::max(1, box.bottom() + 1), context.dpiX);
    return m_white;
}

void LayoutRenderer::DrawTranslucentTextRun(Pass& pass, const TextStyle& style, const QRect& box,
                                            const std::string& text, bool wordWrap) {
    QPainter& painter = *pass.context.painter;
    if (box.isEmpty()) {
        PaintTextRun(painter, style, box, text, wordWrap);
        return;
    }
    m_blender.SaveBackground(pass.Beneath(false, box), box);
    const QImage background = m_blender.SavedBackground();
    m_blender.FreeSavedBackground();
    PaintTextRun(painter, style, box, text, wordWrap);

    // The same run drawn over a copy of what lay beneath, then the background laid back over it.
    QImage copy = background.copy();
    {
        QPainter copyPainter(&copy);
        PaintTextRun(copyPainter, style, box.translated(-box.topLeft()), text, wordWrap);
    }
    if (!BlendBitmapOpacity(style.opacity, copy, background)) return;
    LayoutImage blended;
    blended.picture = BitmapPicture(std::move(copy));
    StretchDrawFitted(painter, blended, box, true, {});
}

LayoutRenderer::LoadedPicture LayoutRenderer::LoadFixedPicture(const RenderContext& context,
                                                               const LayoutObject& object) {
    const std::string name(object.Value(layoutkey::kData));
    // The pad's renderer skips a picture it cannot load without a word.
    const bool tell = context.profile == RenderProfile::Program;
    LayoutImage image;
    if (context.images != nullptr && context.images->FindLayoutImage(name)) {
        if (!LoadLayoutImage(image.picture, name, *context.images)) {
            if (tell) core::ShowInfoBox("Misslyckades att ladda logo.\r\n" + object.Line());
            return {};
        }
    } else {
        const std::string path = FindExistingFile(ResolveLayoutPath(name)).value_or(name);
        if (!LoadPictureToImage(image, path)) {
            if (tell) {
                core::ShowInfoBox("Failed to load logo " + name);
                core::ShowInfoBox("Misslyckades att printa logo.\r\n" + object.Line());
            }
            return {};
        }
    }
    return {std::move(image.picture), {}};
}

std::string LayoutRenderer::DataPictureName(const RenderContext& context, const LayoutObject& object) const {
    const FieldList& fields = context.Fields();
    const std::string data(object.Value(layoutkey::kData));
    if (context.target == kTargetDesign) return data;
    if (IsSpecialText(data)) return EvaluateSpecialText(data, fields);
    ProcessPendingMessages();
    const std::size_t marker = core::FindNoCaseAscii(layoutvalue::kDataFieldMarker, data);
    std::int32_t length = 0;
    const bool hasLength = marker != std::string::npos &&
                           core::TryStrToInt32(data.substr(marker + layoutvalue::kDataFieldMarker.size()), &length);
    std::string name = LookupFieldValue(data.substr(0, marker), fields, "");
    if (hasLength && length >= 0) {
        const auto n = static_cast<std::size_t>(length);
        if (name.size() > n) {
            name.resize(n);
        } else if (name.size() < n && core::IsInteger(name)) {
            name = core::PadLeft(length, name, false, '0');
        }
    }
    return name;
}

LayoutRenderer::LoadedPicture LayoutRenderer::LoadPhoto(const RenderContext& context, const LayoutObject& object) {
    const std::string_view kind = object.Value(layoutkey::kKindOf);
    if (kind == layoutvalue::kPhotoNothing) return {};
    LayoutImage image;
    if (kind == layoutvalue::kPhotoDataField) {
        const auto path = FindDataPicture(DataPictureName(context, object), context.profile);
        if (!path || !LoadImageFile(image, *path)) return {};
        return {std::move(image.picture), *path};
    }
    if (context.pictures == nullptr) return {};
    const bool signature = kind == layoutvalue::kPhotoSignature;
    const PictureSources& sources = *context.pictures;
    const Picture& source = signature ? sources.signature : sources.photo;
    if (!source.IsEmpty()) return {source, {}};
    const std::string& file = signature ? sources.signatureFile : sources.photoFile;
    if (file.empty() || !LoadImageFile(image, file)) return {};
    return {std::move(image.picture), file};
}

void LayoutRenderer::DrawPictureObject(Pass& pass, std::string_view fileName, Picture picture,
                                       const LayoutObject& object, const QRect& box) {
    LayoutImage image;
    image.picture = std::move(picture);
    image.width = box.width();
    image.height = box.height();
    image.hint = object.Line();

    std::int32_t angle = 0;
    if (!core::TryStrToInt32(object.Angle().Text(), &angle)) angle = 0;
    angle += pass.rotation;
    if (angle > 270) angle -= 360;
    const bool keepRatio =
        object.IsKind(layoutkind::kPhoto) || object.Value(layoutkey::kKeepRatio) != layoutvalue::kStretch;

    const std::string name(fileName.empty() ? object.Value(layoutkey::kData) : fileName);
    const std::string extension = LowerFileExt(name);
    const bool metafile = name.empty() ? image.picture.IsMetafile() : (extension == ".wmf" || extension == ".emf");
    bool converted = false;
    if (angle != 0) {
        if (metafile) {
            const bool half = angle == 180;
            StretchImageToBitmap(half ? box.width() : box.height(), half ? box.height() : box.width(), image);
            converted = true;
        }
        RotateImage(angle, image);
    } else if (metafile && NeedsImageEffects(image)) {
        StretchImageToBitmap(box.width(), box.height(), image);
        converted = true;
    }
    const bool plainMetafile = metafile && !converted;
    if (extension != ".png" && !plainMetafile && !image.picture.IsMetafile()) {
        // An RGB32 picture is 24-bit already (Qt keeps its alpha bytes at 0xFF); converting it
        // would only copy it, on every pass.
        if (image.picture.image.format() != QImage::Format_RGB32) MakeBitmap24(image.picture.image);
        // The pad's renderer reads what lies beneath from the shadow and rules lines its own way.
        const bool library = pass.context.profile == RenderProfile::Library;
        if (NeedsImageEffects(image))
            ApplyImageEffects(box.left(), box.top(), box.width(), pass.Beneath(!library, box), image, box.height(),
                              library ? LineRasterRule::BelowAboveLastTwoRows : LineRasterRule::BelowInsidePicture);
    }
    std::string position;
    if (!plainMetafile) {
        image.width = box.width();
        image.height = box.height();
        position = std::string(object.Value(layoutkey::kPlacement));
    }

    QPainter& painter = *pass.context.painter;
    const bool report = pass.reportFailures && pass.context.profile == RenderProfile::Program;
    if (pass.context.target == kTargetPrinter && !plainMetafile && IsRasterTarget(&painter, pass.context.printerName)) {
        if (!DrawPictureAsDibFitted(painter, image, box, keepRatio, position) && report) {
            core::ShowInfoBox("Misslyckades BltTBitmapAsDib\r\n" + name);
        }
    } else if (!StretchDrawFitted(painter, image, box, keepRatio, position) && report) {
        core::ShowInfoBox("Misslyckades DoStrechDraw\r\n" + name);
    }
}

}  // namespace printing
