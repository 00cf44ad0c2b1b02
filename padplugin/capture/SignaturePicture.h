// A signature as strokes and the pictures made of it: drawn on white at any size, as the bytes of
// a BMP, JPEG or GIF file, written to a file. Strokes are polylines in coordinates relative to the
// signing surface (0 to 1 on both axes).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QSize>
#include <string>
#include <vector>

namespace padplugin {

using SignatureStrokes = std::vector<QPolygonF>;

/// Strokes drawn on white at Size (RGB32) in Colour, PenWidth pixels wide, with round caps and
/// joins, antialiased; a stroke of one point is a dot. A null image for an empty Size.
QImage DrawSignature(const SignatureStrokes& strokes, QSize size, const QColor& colour, int penWidth);

/// Picture types of the pad: 0 BMP (24 bits), 1 JPEG at Quality, 2 GIF (8-bit palette).
/// The file's bytes; empty when the type is unknown or the encoding fails.
QByteArray EncodeSignatureFile(const QImage& picture, int type, int quality);

/// Writes Bytes as FileName (Windows-1252), replacing any older one (core::ReplaceFileBytes);
/// false, and no file or temporary file left, when that fails.
bool WriteFileReplacing(const std::string& fileName, const QByteArray& bytes);

}  // namespace padplugin
