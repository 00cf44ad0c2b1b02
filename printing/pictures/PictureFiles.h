// Loading picture files and JPEG data into bitmaps, and saving bitmaps as JPEG or BMP. File names
// are Windows-1252. Nothing here throws: a failure is false or 0.
//
// "The picture's own loader" chooses the reader by the file's extension with content detection
// off: ".bmp", ".jpg"/".jpeg", ".ico", ".gif", ".png", and ".wmf"/".emf" as metafiles. When that
// fails and the first bytes show BMP or APP0-JPEG content of another kind than the extension, the
// file is loaded by its content; PDF and TIFF content is recognised but never loaded.
#pragma once

#include <QIODevice>
#include <QImage>
#include <functional>
#include <string_view>

#include "printing/pictures/LayoutImage.h"

namespace printing {

/// Progress of a JPEG decode in percent (called with 0 before and 100 after).
using PictureProgress = std::function<void(int percent)>;

/// Loads any picture file into Bitmap: metafiles drawn at their own size on a white 24-bit
/// bitmap, other pictures in their own pixel format. False (Bitmap unchanged) for a missing file
/// or when neither the loader nor the content fall-back could read it.
bool LoadPictureToBitmap(std::string_view fileName, QImage& bitmap, const PictureProgress& onProgress = {});

/// Loads the file by its content, whatever its extension, into a 24-bit bitmap of the picture's
/// size (pictures with alpha drawn over white).
bool LoadPictureGdiPlus(std::string_view fileName, QImage& bitmap);

/// LoadPictureToBitmap into a new bitmap that becomes the image's picture (kind Bmp).
bool LoadPictureToImage(LayoutImage& image, std::string_view fileName);

/// ".wmf" and ".emf" (case ignored) kept as metafiles, other files through LoadPictureToBitmap.
/// False, image unchanged, for a missing file or a picture that cannot be read.
bool LoadImageFile(LayoutImage& image, std::string_view fileName);

/// Decodes the JPEG data of Stream (from position 0) into a 24-bit Bitmap; the stream's size, or
/// 0 (Bitmap unchanged) when the data is not JPEG.
qint64 LoadJpegStream(QImage& bitmap, QIODevice& stream);

/// Saves by the lower-cased extension: ".jpg" as JPEG of JpegQuality (1-100), ".bmp" as a 24-bit
/// BMP. Any other extension, an empty bitmap or a write error gives false; the file is written to
/// a temporary file beside it first, so a failure leaves an old file in place.
bool SaveBitmapToFile(const QImage& bitmap, std::string_view fileName, int jpegQuality);

}  // namespace printing
