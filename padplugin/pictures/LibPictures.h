// The library's picture routines on top of the print engine's (printing/pictures/): bitmaps are
// QImage in Format_RGB32, images LayoutImage, graphics Picture. File names are Windows-1252.
#pragma once

#include <QImage>
#include <QSize>
#include <string_view>

#include "padplugin/support/MemoryStream.h"
#include "printing/pictures/LayoutImage.h"
#include "printing/pictures/Picture.h"

namespace padplugin {

/// Encodes Bitmap as a 24-bit JPEG at Quality (0 to 100) into Stream from its position; returns
/// the stream's size and sets its position to 0. Returns the size unchanged when encoding fails.
int SaveJpegStream(const QImage& bitmap, int quality, MemoryStream& stream);

/// Complements every byte of every row of a 1-bit bitmap (Format_Mono or MonoLSB), the last
/// partial byte included: black becomes white and back. Other formats stay as they are.
void InvertMonoBitmap(QImage& bitmap);

/// Renders a metafile (WMF or EMF), from FileName when it is not empty, else from Bytes, into a
/// new white bitmap that fits the image's box (turned with Swap) with the metafile's aspect ratio
/// kept (halves to even); the bitmap becomes the picture, its bottom-left pixel's colour the
/// transparent colour, and the image is drawn transparently. False, with the image unchanged,
/// for a missing file or data that is no metafile.
bool RenderMetafileToImage(printing::LayoutImage& image, std::string_view fileName, const QByteArray& bytes, bool swap);
bool LoadMetafileFileToImage(printing::LayoutImage& image, std::string_view fileName, bool swap);
bool LoadMetafileStreamToImage(printing::LayoutImage& image, const MemoryStream& stream, bool swap);

/// Loads any picture file into a 24-bit bitmap that becomes Picture; Picture stays as it was when
/// the file cannot be loaded.
void LoadPictureToPicture(printing::Picture& picture, std::string_view fileName);

/// The image's picture as a bitmap (a metafile drawn at its own size) saved as FileName: ".jpg"
/// at JpegQuality or ".bmp"; false for no image, an empty picture or another extension.
bool SaveImageToFile(const printing::LayoutImage* image, std::string_view fileName, int jpegQuality);

/// Stretches Graphic into Bitmap as large as fits with its aspect ratio kept, centred with
/// Centre, else at 0,0; the rest of Bitmap keeps its pixels. The drawn size.
QSize StretchDrawFit(const printing::Picture& graphic, QImage& bitmap, bool centre);

/// Turns the image's picture by quarter turns as a 24-bit bitmap; a PNG loses its alpha as any
/// other raster picture does.
void RotateImage(double angle, printing::LayoutImage& image);

}  // namespace padplugin
