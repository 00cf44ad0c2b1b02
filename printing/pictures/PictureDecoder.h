// Decoding a picture found in the layout image store.
#pragma once

#include <QByteArray>
#include <string_view>

#include "printing/pictures/Picture.h"

namespace printing {

class LayoutImageStore;

/// Decodes the store's found-picture buffer into Image by the lower-cased extension of Name
/// (Windows-1252): ".jpg"/".jpeg" to a Format_RGB32 image (a decoding failure gives false without
/// a message); ".bmp" as decoded; ".png" keeping its alpha; ".wmf"/".emf" kept as metafile bytes
/// after a header check. An empty buffer, or a failed bitmap, PNG or metafile, shows the error
/// box "Failed to open " + Name. Any other extension: false, no message. Image is only changed
/// on success.
bool LoadLayoutImage(Picture& image, std::string_view name, const LayoutImageStore& store);
/// The same on a given buffer.
bool DecodeLayoutImage(Picture& image, std::string_view name, const QByteArray& bytes);

/// True for a placeable WMF (key 0x9AC6CDD7) or an EMF starting with its header record.
bool IsPlaceableWmf(const QByteArray& bytes);
bool IsEmf(const QByteArray& bytes);

}  // namespace printing
