/*
 * Measures, breaks and paints text, taking widths and line heights from the metrics of the font in
 * use, so the painter's font must be set before a call. DrawTextInBox, and DrawWrappedText for top
 * alignment, cut the text with BreakAtBlanks, place each line sideways with LineX and step down by
 * the font height until the box is full. DrawTextInBox walks each line twice, to measure and then
 * to paint, so both passes share the same tab arithmetic. WrapTextToWidth breaks by different
 * rules and returns a string. Nothing is kept between calls, and painter changes are undone by
 * save and restore.
 */
#include "printing/engine/TextLayout.h"

#include <QPainter>
#include <algorithm>

#include "core/TextCompare.h"
#include "core/qt/QtText.h"

namespace printing {

namespace {

// WrapTextToWidth may end a line just after one of these characters. BreakAtBlanks does not use
// this set; it breaks at blanks alone.
bool IsBreakChar(char c) {
    switch (c) {
        case ' ':
        case '!':
        case '$':
        case '(':
        case ')':
        case ',':
        case '-':
        case '.':
        case '?':
        case '_':
            return true;
        default:
            return false;
    }
}

// With left 10, width 100 and a line of 40, Center gives 40 and Right gives 70. A line wider than
// the box starts left of it for both, and the caller's clip cuts the overhang.
int LineX(int left, int width, int lineWidth, HAlign align) {
    switch (align) {
        case HAlign::Center:
            return left + (width - lineWidth) / 2;
        case HAlign::Right:
            return left + width - lineWidth;
        case HAlign::Left:
            break;
    }
    return left;
}

// The lower bound of 1 keeps the division by the stop width in WalkTabbedLine from dividing by
// zero.
int TabStopWidth(const QFontMetrics& metrics) { return std::max(1, 8 * metrics.averageCharWidth()); }

// Walks the pieces of a line between its TABs, each TAB moving on to the next tab stop: Piece(x,
// text) with x from the line's start; returns the line's width, extra space included.
template <typename PieceFn>
int WalkTabbedLine(const QFontMetrics& metrics, std::string_view line, int charExtra, PieceFn piece) {
    int x = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        const std::string_view text =
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        piece(x, text);
        x += TextWidth(metrics, text) + charExtra * static_cast<int>(text.size());
        if (tab == std::string_view::npos) return x;
        const int stop = TabStopWidth(metrics);
        // A TAB moves on even when x already lies on a stop: with stops every 80, x = 75 goes to
        // 80 and x = 80 goes to 160.
        x = (x / stop + 1) * stop;
        start = tab + 1;
    }
}

}  // namespace

void PaintTextRunAt(QPainter& painter, QPoint origin, int angle, std::string_view text, int charExtra) {
    const QFontMetrics metrics(painter.font());
    painter.save();
    painter.translate(origin);
    // QPainter turns clockwise for positive angles, while angles here are counter-clockwise, hence
    // the minus sign. Translating first makes the origin the centre of the turn.
    painter.rotate(-angle);
    const QString run = core::CpToQString(text);
    if (charExtra == 0) {
        // drawText takes the baseline, so adding the ascent puts the top of the text at the
        // origin.
        painter.drawText(0, metrics.ascent(), run);
    } else {
        // Qt scales a font's letter spacing with the device resolution, so the extra space goes
        // in character by character, in device pixels.
        int x = 0;
        for (const QChar c : run) {
            painter.drawText(x, metrics.ascent(), QString(c));
            x += metrics.horizontalAdvance(c) + charExtra;
        }
    }
    painter.restore();
}

void DrawTextInBox(QPainter& painter, const QRect& box, std::string_view text, HAlign align, int charExtra) {
    const QFontMetrics metrics(painter.font());
    painter.save();
    // Intersecting keeps a clip the caller has already set; the text can only be cut further.
    painter.setClipRect(box, Qt::IntersectClip);
    int y = box.top();
    for (const std::string& line : BreakAtBlanks(text, box.width(), metrics)) {
        // QRect::bottom() is top + height - 1, so 1 is added: a box with top 10 and height 20
        // stops at y = 30. A line starting at 29 is still drawn and clipped.
        if (y >= box.bottom() + 1) break;
        const int width = WalkTabbedLine(metrics, line, charExtra, [](int, std::string_view) {});
        const int left = LineX(box.left(), box.width(), width, align);
        WalkTabbedLine(metrics, line, charExtra, [&](int x, std::string_view piece) {
            PaintTextRunAt(painter, QPoint(left + x, y), 0, piece, charExtra);
        });
        y += metrics.height();
    }
    painter.restore();
}

HAlign ParseHAlign(std::string_view value) {
    const std::string lower = core::LowerCaseAscii(value);
    if (lower == "center") return HAlign::Center;
    if (lower == "right") return HAlign::Right;
    return HAlign::Left;
}

VAlign ParseVAlign(std::string_view value) {
    const std::string lower = core::LowerCaseAscii(value);
    if (lower == "center") return VAlign::Center;
    if (lower == "bottom") return VAlign::Bottom;
    return VAlign::Top;
}

int TextWidth(const QFontMetrics& metrics, std::string_view text) {
    return metrics.horizontalAdvance(core::CpToQString(text));
}

// Each angle has its own starting corner and direction: 90 runs up from the bottom left, 180 runs
// left from the bottom right, 270 runs down from the top right. For a box at (10, 20) sized 100 by
// 50, a run of 30 at angle 90 starts at y = 70 for Left, 60 for Center and 50 for Right.
QPoint TextReferencePoint(const QRect& box, int tw, int angle, HAlign align) {
    const int x = box.x(), y = box.y(), w = box.width(), h = box.height();
    switch (angle) {
        case 90:
            if (align == HAlign::Center) return {x, y + h - (h - tw) / 2};
            if (align == HAlign::Right) return {x, y + tw};
            return {x, y + h};
        case 180:
            if (align == HAlign::Center) return {x + w - (w - tw) / 2, y + h};
            if (align == HAlign::Right) return {x + tw, y + h};
            return {x + w, y + h};
        case 270:
            if (align == HAlign::Center) return {x + w, y + (h - tw) / 2};
            if (align == HAlign::Right) return {x + w, y + h - tw};
            return {x + w, y};
        default:
            if (align == HAlign::Center) return {x + (w - tw) / 2, y};
            if (align == HAlign::Right) return {x + w - tw, y};
            return {x, y};
    }
}

std::string WrapTextToWidth(std::string_view text, int width, const QFontMetrics& metrics) {
    std::string result;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t fits = 0;
        while (fits < rest.size() && TextWidth(metrics, rest.substr(0, fits + 1)) <= width) ++fits;
        // Taking at least one character guarantees progress when even a single character is wider
        // than the width; otherwise the loop would never end.
        std::size_t take = std::max<std::size_t>(fits, 1);
        if (take < rest.size()) {
            // The scan starts at the last character that fits, so a break character there keeps
            // the full prefix. If "ab c" is the longest fit of "ab cd", the lines become "ab " and
            // "cd": the blank stays on the first line.
            for (std::size_t i = take; i-- > 0;) {
                if (IsBreakChar(rest[i])) {
                    take = i + 1;
                    break;
                }
            }
        }
        result += rest.substr(0, take);
        rest.remove_prefix(take);
        if (!rest.empty()) result += "\r\n";
    }
    return result;
}

std::vector<std::string> BreakAtBlanks(std::string_view text, int width, const QFontMetrics& metrics) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find("\r\n", start);
        const std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string line;
        std::size_t pos = 0;
        // Tells a line that has no word yet from one whose first word is empty, so leading and
        // doubled blanks survive: " ab" gives an empty word, then "ab", joined again as " ab".
        bool any = false;
        // Position equal to the size is allowed, so an empty paragraph yields one empty line and a
        // trailing blank yields a last empty word.
        while (pos <= paragraph.size()) {
            std::size_t blank = paragraph.find(' ', pos);
            const std::string_view word =
                paragraph.substr(pos, blank == std::string_view::npos ? std::string_view::npos : blank - pos);
            const std::string candidate = any ? line + ' ' + std::string(word) : std::string(word);
            // At 10 pixels a character and width 50, "ab cd ef" gives "ab cd" and "ef". The first
            // word is never tested, which is why an overlong word stays whole.
            if (any && TextWidth(metrics, candidate) > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = candidate;
            }
            any = true;
            if (blank == std::string_view::npos) break;
            pos = blank + 1;
        }
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    return lines;
}

void DrawWrappedText(QPainter& painter, const QRect& box, std::string_view text, int angle, HAlign align,
                     VAlign valign) {
    const QFontMetrics metrics(painter.font());
    const bool across = angle == 90 || angle == 270;
    // The box in the text's own coordinates, whose origin is the box corner where the text's
    // top-left lies.
    const QRect local(0, 0, across ? box.height() : box.width(), across ? box.width() : box.height());
    painter.save();
    // The clip is set before the painter is moved and turned, because box is in the untransformed
    // coordinates.
    painter.setClipRect(box);
    // A run of width 0 with left alignment yields the bare starting corner for the angle;
    // alignment is applied later, along the local x axis.
    painter.translate(TextReferencePoint(box, 0, angle, HAlign::Left));
    painter.rotate(-angle);
    const int lineHeight = metrics.height();
    if (valign != VAlign::Top) {
        // Centre and bottom alignment do not wrap: each CR and LF becomes a blank, and whatever
        // exceeds the box is clipped. With a local height of 40 and a line height of 16, y is 24
        // for Bottom and 12 for Center.
        std::string single(text);
        for (char& c : single) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        const int y = valign == VAlign::Bottom ? local.height() - lineHeight : (local.height() - lineHeight) / 2;
        const int x = LineX(0, local.width(), TextWidth(metrics, single), align);
        painter.drawText(x, y + metrics.ascent(), core::CpToQString(single));
    } else {
        int y = 0;
        for (const std::string& line : BreakAtBlanks(text, local.width(), metrics)) {
            if (y >= local.height()) break;
            const int x = LineX(0, local.width(), TextWidth(metrics, line), align);
            painter.drawText(x, y + metrics.ascent(), core::CpToQString(line));
            y += lineHeight;
        }
    }
    painter.restore();
}

}  // namespace printing
