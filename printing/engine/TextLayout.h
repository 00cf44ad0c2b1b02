// Laying out texts the way the card printer's text drawing does: where a run starts for each
// angle and alignment, breaking text into lines, and drawing a word-wrapped text in a box. All
// positions are device pixels; texts are Windows-1252. Angles are counter-clockwise degrees.
#pragma once

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace printing {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

/// "ali" and "val" values, compared in lower case ("center", "right", "bottom"; else left/top).
HAlign ParseHAlign(std::string_view value);
VAlign ParseVAlign(std::string_view value);

/// The width of Text in pixels (advance, without the last character's overhang).
int TextWidth(const QFontMetrics& metrics, std::string_view text);

/// The reference point of a run of width TextWidth in Box: the corner where the text's top-left
/// lies once it is turned by Angle (0, 90, 180, 270; other angles as 0). Divisions by 2 truncate
/// toward zero.
QPoint TextReferencePoint(const QRect& box, int textWidth, int angle, HAlign align);

/// Breaks Text into lines no wider than Width: repeatedly the longest prefix that fits, moved
/// back to just after the last break character (space ! $ ( ) , - . ? _) it holds when it is not
/// the whole rest; a prefix without one stays whole; at least one character per line. Lines are
/// joined by CR LF.
std::string WrapTextToWidth(std::string_view text, int width, const QFontMetrics& metrics);

/// Lines of Text broken at blanks to fit Width (CR LF always breaks); a word wider than Width
/// stays whole on its line. The blank a line breaks at is dropped.
std::vector<std::string> BreakAtBlanks(std::string_view text, int width, const QFontMetrics& metrics);

/// Draws Text as one line whose top-left lies at Origin, turned by Angle about Origin, with the
/// painter's font and pen (and its background in opaque mode). CharExtra pixels (device pixels,
/// whatever the resolution) go after every character.
void PaintTextRunAt(QPainter& painter, QPoint origin, int angle, std::string_view text, int charExtra = 0);

/// Draws Text into Box as the Windows text-drawing call does with word break, expand tabs and no
/// prefix: lines broken at blanks (BreakAtBlanks; CR LF always breaks), spaced by the font
/// height from the box's top, each aligned in the box by Align; a TAB moves on to the next stop
/// every 8 average character widths from the line's start; everything cut to Box. CharExtra as
/// for PaintTextRunAt.
void DrawTextInBox(QPainter& painter, const QRect& box, std::string_view text, HAlign align, int charExtra = 0);

/// Draws a word-wrapped text in Box with the painter's font and pen, turned by Angle about the
/// box: top alignment breaks at blanks (lines spaced by the font height, aligned by Align, cut to
/// the box); centre or bottom alignment puts the text on one line placed in the box.
void DrawWrappedText(QPainter& painter, const QRect& box, std::string_view text, int angle, HAlign align,
                     VAlign valign);

}  // namespace printing
