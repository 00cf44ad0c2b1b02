/*
 * Fills doc.imBG.picture, either with a picture found by name or with a page drawn for the label
 * sheet or the list. SetBackground chooses by the name; for the two drawn pages it first turns the
 * millimetre texts in the shared UnitValues() into pixels at the document's zoom, then draws from
 * those pixels, so DrawLabelSheet and DrawListPage rely on the matching Derive call having run at
 * the same zoom. A named picture goes through SetPicture, which asks the picture folder first and
 * the file in the background's Hint second. Paths and captions are Cp1252 and are converted where
 * they meet Qt.
 */
#include "layouteditor/model/background/PageBackground.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "core/Cp1252.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/PictureFolder.h"
#include "padplugin/pictures/LibPictures.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "printing/pictures/Metafile.h"
#include "printing/pictures/PictureDecoder.h"

namespace layouteditor {

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kGrey(0x80, 0x80, 0x80);

// The items of a TAB list, empty ones kept.
std::vector<std::string> TabItems(const std::string& list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t tab; (tab = list.find('\t', start)) != std::string::npos; start = tab + 1)
        items.push_back(list.substr(start, tab - start));
    // A last item without a closing TAB is added here. "a", TAB, TAB, "b" gives three items with
    // an empty one in the middle, while "a", TAB gives one, and an empty list gives none.
    if (start < list.size()) items.push_back(list.substr(start));
    return items;
}

int RoundInt(double value) { return static_cast<int>(std::nearbyint(value)); }

// A millimetre text as a number; 0 when it does not read.
double ReadMm(const std::string& text) {
    try {
        return printing::ParseLayoutNumber(text);
    } catch (const printing::LayoutNumberError&) {
        return 0;
    }
}

// Millimetres of a text as screen pixels; 0 when it does not read.
int MmPixels(const std::string& text, double zoomFactor) {
    const PixelResult result = MmTextToPixelsAt(text, zoomFactor);
    return result.ok() ? result.pixels : 0;
}

QImage FramedPage(QSize size, const QColor& fill) {
    QImage page(size, QImage::Format_RGB32);
    page.fill(fill);
    QPainter painter(&page);
    painter.setPen(QPen(Qt::black, 1));
    // The outline reaches one pixel beyond the size given to drawRect, so the size less 1 keeps
    // the right and bottom lines inside the image.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return page;
}

// The folder's picture bytes as a bitmap: a raster file as it decodes, a metafile drawn at its size.
QImage ImageOfBytes(const QByteArray& bytes) {
    QImage image = QImage::fromData(bytes);
    // Raster formats are tried first; bytes that Qt cannot decode go on to the metafile tests, and
    // bytes of neither sort give a null image.
    if (!image.isNull()) return image.convertToFormat(QImage::Format_RGB32);
    const auto kind = printing::IsPlaceableWmf(bytes) ? printing::PictureKind::Wmf
                      : printing::IsEmf(bytes)        ? printing::PictureKind::Emf
                                                      : printing::PictureKind::None;
    if (kind == printing::PictureKind::None) return {};
    const QSize size = printing::MetafileSize(bytes, kind);
    if (size.isEmpty()) return {};
    image = QImage(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and a metafile need not paint its whole area, so the
    // ground is set to white first.
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!printing::DrawMetafile(painter, bytes, kind, QRectF(QPointF(0, 0), size))) return {};
    return image;
}

QImage ImageOfFile(const std::string& path) {
    if (path.empty() || !QFile::exists(QString::fromUtf8(core::CpToUtf8(path)))) return {};
    printing::Picture picture;
    padplugin::LoadPictureToPicture(picture, path);
    if (picture.IsEmpty()) return {};
    if (!picture.IsMetafile()) return picture.image.convertToFormat(QImage::Format_RGB32);
    // A metafile comes back as bytes and is drawn by the same code as one from the picture folder.
    return ImageOfBytes(picture.metafile);
}

void SetPicture(LayoutDocument& doc, const std::string& name) {
    std::string bare = name;
    if (core::LowerCaseAscii(bare).starts_with("bgb_")) bare.erase(0, 4);
    // Compared after "bgb_" is removed, so "bgb_Logo" and "logo" count as one name. Returning here
    // spares loading the same picture again.
    if (core::IsSameText(bare, doc.BackgroundName)) return;
    if (doc.imBG.Hint.empty()) {
        // A name read from a layout stays a name inside the layout's folder.
        const std::string& base = doc.FileName.empty() ? doc.OpenFolder : doc.FileName;
        // FileName includes the file, so its folder part is taken; OpenFolder is used as it stands
        // when the layout has no file name yet.
        const std::string folder = doc.FileName.empty() ? base : core::GetFolderPart(base, true);
        if (!folder.empty())
            if (const auto path = core::PathInside(core::AddTrailingBackslash(folder), bare)) doc.imBG.Hint = *path;
    }
    QImage picture;
    // The picture folder wins over the file in Hint. The fetch leaves its bytes in
    // doc.PictureStream, which is emptied again once they are decoded.
    if (FetchPictureFromFolder(doc, "bgb_" + bare)) picture = ImageOfBytes(doc.PictureStream.bytes);
    doc.PictureStream = {};
    if (picture.isNull()) picture = ImageOfFile(doc.imBG.Hint);
    // Assigned even when null, so a picture that is not found does not leave the previous one on
    // the panel.
    doc.imBG.picture = picture;
    // A picture that is not found keeps its name, the layout still names it and saving writes it;
    // a name that would leave the layout's folder is dropped.
    const bool plainName = core::PathInside(".", bare).has_value();
    doc.BackgroundName = picture.isNull() && !plainName ? std::string() : bare;
}

}  // namespace

void DeriveLabelPixels(EditorUnitValues& values, double zoomFactor) {
    const double scale = kPixelsPerMm * zoomFactor;
    const auto mm = [scale](const std::string& text) { return ReadMm(text) * scale; };
    // A count below 1 would divide by zero or turn the pitch negative.
    const int columns = std::max(1, values.LabelColumns);
    const int rows = std::max(1, values.LabelRows);
    // The margins come first because the pitches below subtract these rounded pixels.
    values.LabelTopPx = RoundInt(mm(values.LabelMarginTop));
    values.LabelLeftPx = RoundInt(mm(values.LabelMarginLeft));
    // The pitch stays a real number so that rounding does not add up over the columns. A sheet of
    // 210 mm with side margins of 10 mm and 3 columns at zoom 1 gives (840 - (40 + 40)) / 3 =
    // 253.33 pixels, and the first label's right edge becomes 293.
    values.LabelWidthPx = (mm(values.LabelSheetWidth) - (mm(values.LabelMarginRight) + values.LabelLeftPx)) / columns;
    values.LabelHeightPx = (mm(values.LabelSheetHeight) - (mm(values.LabelMarginBottom) + values.LabelTopPx)) / rows;
    values.LabelRightPx = RoundInt(values.LabelLeftPx + values.LabelWidthPx);
    values.LabelBottomPx = RoundInt(values.LabelTopPx + values.LabelHeightPx);
}

void DeriveListArea(EditorUnitValues& values, double zoomFactor) {
    const double scale = kPixelsPerMm * zoomFactor;
    values.ListAreaTop = RoundInt(ReadMm(values.ListMarginTop) * scale);
    values.ListAreaLeft = RoundInt(ReadMm(values.ListMarginLeft) * scale);
    // The difference is taken in millimetres and rounded once: 210 less 10 at zoom 1 gives 800.
    // Right and bottom lie one pixel past the area, as DrawListPage uses them.
    values.ListAreaRight = RoundInt((ReadMm(values.ListSheetWidth) - ReadMm(values.ListMarginRight)) * scale);
    values.ListAreaBottom = RoundInt((ReadMm(values.ListSheetHeight) - ReadMm(values.ListMarginBottom)) * scale);
}

void SetBackground(LayoutDocument& doc, const std::string& name) {
    if (name == "etik") {
        // The values must be derived before drawing, since DrawLabelSheet reads the pitches from
        // UnitValues() and takes just the margins from its own zoom argument.
        DeriveLabelPixels(UnitValues(), doc.ZoomFactor);
        doc.imBG.picture = DrawLabelSheet(doc.PanelSize, doc.ZoomFactor);
    } else if (name == "list") {
        DeriveListArea(UnitValues(), doc.ZoomFactor);
        int rows = 0;
        doc.imBG.picture = DrawListPage(doc.PanelSize, doc.ZoomFactor, &rows);
        // The number of rows that fit follows from the drawing itself, so it can be stored only
        // afterwards.
        UnitValues().ListRowCount = rows;
    } else if (name.empty()) {
        doc.imBG.picture = QImage();
        // With the name cleared, the same picture can be set again later; SetPicture would
        // otherwise return early on the equal name.
        doc.BackgroundName.clear();
    } else {
        SetPicture(doc, name);
    }
}

QImage DrawLabelSheet(QSize size, double zoom) {
    if (size.isEmpty()) return {};
    const EditorUnitValues& unit = UnitValues();
    QImage sheet = FramedPage(size, kGrey);
    QPainter painter(&sheet);
    const int left = MmPixels(unit.LabelMarginLeft, zoom), right = MmPixels(unit.LabelMarginRight, zoom);
    const int top = MmPixels(unit.LabelMarginTop, zoom), bottom = MmPixels(unit.LabelMarginBottom, zoom);
    const int width = size.width(), height = size.height();
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // Counting up to and including LabelColumns adds the closing line: 3 columns give 4 positions.
    // Each is rounded from the full product, so with a pitch of 253.33 they lie 0, 253, 507 and
    // 760 pixels from the left margin.
    for (int d = 0; d <= unit.LabelColumns; ++d) {
        const int x = left + RoundInt(d * unit.LabelWidthPx);
        painter.drawLine(x, top, x, height - bottom);
    }
    for (int d = 0; d <= unit.LabelRows; ++d) {
        const int y = top + RoundInt(d * unit.LabelHeightPx);
        painter.drawLine(left, y, width - right, y);
    }
    // Filled after the frame and the grid, so the silver covers whatever of them lies in a margin.
    // A margin of 0 is skipped, which leaves the black page frame on that side.
    if (left > 0) painter.fillRect(0, 0, left, height, kSilver);
    if (right > 0) painter.fillRect(width - right, 0, right, height, kSilver);
    if (top > 0) painter.fillRect(0, 0, width, top, kSilver);
    if (bottom > 0) painter.fillRect(0, height - bottom, width, bottom, kSilver);
    const int labelWidth = RoundInt(unit.LabelWidthPx), labelHeight = RoundInt(unit.LabelHeightPx);
    // One pixel more each way than the pitch, to cover the same pixels as the outline drawn next,
    // whose right and bottom lines lie at left + labelWidth and top + labelHeight.
    painter.fillRect(left, top, labelWidth + 1, labelHeight + 1, kSilver);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(left, top, labelWidth, labelHeight);
    return sheet;
}

QImage DrawListPage(QSize size, double zoomFactor, int* rows) {
    *rows = 0;
    if (size.isEmpty()) return {};
    const EditorUnitValues& unit = UnitValues();
    QImage page = FramedPage(size, kSilver);
    QPainter painter(&page);
    // Copies, so that scaling for the zoom does not alter the fonts kept in the unit values.
    QFont headerFont = unit.ListColumnFont, rowFont = unit.ListRowFont;
    // Whole points as the dialogs show them, at the zoom: the page keeps its rows at every zoom.
    headerFont.setPointSizeF(std::max(1, RoundInt(core::StrToFloatAnySep(unit.ListColumnFontSize))) * zoomFactor);
    rowFont.setPointSizeF(std::max(1, RoundInt(core::StrToFloatAnySep(unit.ListRowFontSize))) * zoomFactor);
    const int c = unit.ListAreaLeft, t = unit.ListAreaTop, r = unit.ListAreaRight, b = unit.ListAreaBottom;
    // A QRect made from two corner points includes both, hence the 1 taken from the exclusive
    // right and bottom.
    painter.fillRect(QRect(QPoint(c, t), QPoint(r - 1, b - 1)), Qt::white);
    // An empty line size means one pixel. The result serves both as the pen's width and as the gap
    // around the texts; a pen of width 0 still draws one pixel wide in Qt.
    const int v = unit.ListLineSize.empty() ? 1 : MmPixels(unit.ListLineSize, zoomFactor);
    painter.setPen(QPen(unit.ListLineColor, v));
    // The header text starts at t + v; its height and another v bring the line below it. The rows
    // are counted from y0.
    const int y0 = QFontMetrics(headerFont).height() + v + t + v;
    painter.drawLine(c, y0, r - 1, y0);
    if (unit.ListColumnLines) {
        painter.drawLine(c, t, c, b);
        painter.drawLine(r - 1, t, r - 1, b);
    }
    painter.setFont(headerFont);
    const double mmPixels = kPixelsPerMm * zoomFactor;
    const auto names = TabItems(unit.ListColumnNames);
    const auto widths = TabItems(unit.ListColumnWidths);
    const bool named = !unit.ListColumnNames.empty();
    auto text = [&](int x, int y, const QString& s, const QColor& colour) {
        painter.save();
        painter.setPen(colour);
        // The huge box keeps long texts from being clipped or wrapped. Save and restore protect
        // the line pen, which is needed again between the texts.
        painter.drawText(QRect(x, y, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, s);
        painter.restore();
    };
    auto centred = [&](int y, const QString& s, const QColor& colour) {
        // Measured in the painter's current font, so the font must be set before the call. A text
        // wider than the area sticks out equally on both sides.
        const int width = QFontMetrics(painter.font()).horizontalAdvance(s);
        text(c + (r - c - width) / 2, y, s, colour);
    };
    if (named) {
        double x = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Widths pair with names by position, and a missing width counts as 0. The running x
            // stays real: widths of 25 and 40 mm at zoom 1 put the lines at c + 100 and c + 260.
            const double w = (i < widths.size() ? core::StrToFloatAnySep(widths[i]) : 0) * mmPixels;
            if (unit.ListColumnLines) painter.drawLine(c + RoundInt(x + w), t, c + RoundInt(x + w), b);
            const std::size_t eq = names[i].find('=');
            // An entry may have the form key=caption, and the part after the first '=' is shown;
            // one without '=' is shown whole.
            const std::string shown = eq == std::string::npos ? names[i] : names[i].substr(eq + 1);
            text(c + RoundInt(x) + v, t + v, core::CpToQString(shown), unit.ListColumnFontColour);
            x += w;
        }
    } else {
        // Without names the area is split into thirds, in millimetres. A sheet of 210 with margins
        // of 10 gives k = 63.33, so the lines stand 253 and 507 pixels from the left at zoom 1.
        const double k = (core::StrToFloatAnySep(unit.ListSheetWidth) - core::StrToFloatAnySep(unit.ListMarginLeft) -
                          core::StrToFloatAnySep(unit.ListMarginRight)) /
                         3;
        if (unit.ListColumnLines) {
            painter.drawLine(c + RoundInt(k * mmPixels), t, c + RoundInt(k * mmPixels), b);
            painter.drawLine(c + RoundInt(2 * k * mmPixels), t, c + RoundInt(2 * k * mmPixels), b);
        }
        centred(t + v, QStringLiteral("Variabla kolumner"), unit.ListColumnFontColour);
    }
    // Set before the rows because both text helpers use the painter's current font.
    painter.setFont(rowFont);
    const int h = QFontMetrics(rowFont).height() + 2 * v;
    for (int k = 0;; ++k) {
        if (unit.ListRowLines) painter.drawLine(c, y0 + h * k + h, r - 1, y0 + h * k + h);
        const QString label = QStringLiteral("Rad %1").arg(k + 1);
        if (named)
            text(c + v, y0 + h * k + v, label, unit.ListRowFontColour);
        else
            centred(y0 + h * k + v, label, unit.ListRowFontColour);
        *rows = k + 1;
        // Tested after drawing, so there is at least one row; the loop ends when the next row's
        // lower edge would reach b. With y0 = 50, h = 20 and b = 120 the rows end at 70, 90 and
        // 110, and the next at 130 stops it with *rows = 3. A height of 0 or less would never
        // reach b, so it ends the loop too.
        if (y0 + h * (k + 1) + h >= b || h <= 0) break;
    }
    return page;
}

}  // namespace layouteditor
