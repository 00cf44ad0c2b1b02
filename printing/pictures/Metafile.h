// Windows metafiles (placeable WMF and EMF) held as their file's bytes and rendered from memory:
// WMF through libwmf and EMF through libemf2svg, each turned into SVG text in memory and drawn
// with QSvgRenderer. No temporary file is written. EMF+ records and some fonts are rendered only
// in part.
//
// The own size of a metafile is the bounds of its header at 96 dpi: a WMF's placeable bounding
// box in its units per inch, an EMF's frame in 0.01 mm.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>

class QPainter;

namespace printing {

enum class PictureKind;

/// The own size in pixels of WMF or EMF bytes; an empty size when the header is not one.
QSize MetafileSize(const QByteArray& bytes, PictureKind kind);

/// The metafile as SVG text; false when the bytes are not a metafile of that kind or the
/// library cannot read them.
bool MetafileToSvg(const QByteArray& bytes, PictureKind kind, QByteArray* svg);

/// Draws the metafile stretched into Target; false when it cannot be read.
bool DrawMetafile(QPainter& painter, const QByteArray& bytes, PictureKind kind, const QRectF& target);

}  // namespace printing
