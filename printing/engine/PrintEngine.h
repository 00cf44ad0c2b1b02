// The print engine: the state one print works from (print field list, fixed-text list, zoom,
// largest card extents, the layout image store, the photo and signature sources, the opacity
// state) and the drawing of one layout onto any target. The program holds one engine on its UI
// thread; the signature-pad plug-in holds its own. Not thread-safe: one thread per engine.
//
// Texts are Windows-1252. Layout sizes are millimetres; everything drawn is in device pixels of
// the target (RenderContext). A layout number that does not read throws LayoutNumberError out of
// PrintLayoutLines; nothing is leaked.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/RenderProfile.h"
#include "printing/engine/PrintDialogs.h"
#include "printing/engine/PrintFields.h"
#include "printing/engine/RenderContext.h"
#include "printing/layoutfile/LayoutImageStore.h"
#include "printing/pictures/OpacityBlender.h"
#include "printing/pictures/Picture.h"

namespace printing {

class Printers;

class PrintEngine {
public:
    explicit PrintEngine(RenderProfile profile = RenderProfile::Program);

    // --- Print field list and fixed-text list ---
    void ClearPrintVariables() { m_fields.clear(); }
    /// Replaces the first line named Name (IsSameText), else appends Name, TAB, Value.
    void SetPrintVariable(std::string_view name, std::string_view value) { SetFieldLine(m_fields, name, value); }
    /// The value of the first line named Name (IsSameText); "" when none.
    std::string GetPrintVariable(std::string_view name) const { return GetFieldLine(m_fields, name); }
    /// The lists themselves: callers may add lines directly (repeated names are allowed).
    FieldList& PrintVariables() { return m_fields; }
    FieldList& FixedTexts() { return m_fixedTexts; }
    /// When Line 0 of the layout has a "tbl" value and "<tbl>.dat" exists in the folder of
    /// LayoutFileName (case ignored), the print field list is replaced by the file's lines. False,
    /// fields kept, otherwise.
    bool LoadPrintDataFile(std::string_view layoutFileName, std::string_view firstLine);

    // --- Print state ---
    /// Zoom percent for layout positions, sizes and "fsz"/"fsp" (100 for true size; 0 none).
    void SetZoom(double percent) { m_zoom = percent; }
    double Zoom() const { return m_zoom; }
    /// The largest card width and height (device pixels) met since the last reset.
    int LargestCardWidth() const { return m_largestWidth; }
    int LargestCardHeight() const { return m_largestHeight; }
    void ResetLargestCard() { m_largestWidth = m_largestHeight = m_drawnRight = m_drawnBottom = 0; }
    LayoutImageStore& ImageStore() { return m_images; }
    RenderProfile Profile() const { return m_profile; }

    /// Photo and signature sources: a picture when set, else the file (Windows-1252 path).
    Picture PrintPhotoImage;
    Picture PrintSignatureImage;
    std::string PrintPhotoFile;
    std::string PrintSignatureFile;

    // --- Drawing ---
    /// Draws Lines (line 0 the card size) onto the context's target, every object on the target
    /// and then on a white shadow image of the card. Rotation 0, 90, 180 or 270 (clockwise card
    /// turn). Throws LayoutNumberError for a layout number that does not read.
    void PrintLayoutLines(const RenderContext& context, const std::vector<std::string>& lines, int rotation);

    /// The text a "ftx" or "dtx" object shows (memo lines joined by CR LF), before expressions.
    std::string GetObjectText(const RenderContext& context, std::string_view line) const;

    /// Lets pending events other than user input run (when an application object exists).
    static void ProcessPendingMessages();

    // --- Printing cards, sheets, lists and PDF files (CardPrinting.cpp, SheetPrinting.cpp,
    // PdfExport.cpp, RenderBitmap.cpp). Every entry point returns false when nothing, or not all,
    // was printed; failures have been shown to the user. While one runs, a second entry call (from
    // a nested event) is refused at once and logged to "log.txt".

    /// One card layout, front and back (and mould), on Target 1 (preview), 2 (the current printer)
    /// or 6 (PDF file). Orientation 1 portrait, 2 landscape (printer). Top, Left: offsets in mm
    /// (Top -999: the paper's corner on the printer); Zoom percent. Left 0,99 on the printer shows
    /// the printer report instead.
    bool PrintCardLayout(std::string_view fileName, int target, int orientation, double top, double left, double zoom);
    /// Draws a layout as the layout preview shows it (target 4), fitted into Bitmap (whose dots per
    /// inch are used; 96 when it records none), with its outline.
    bool RenderLayoutToBitmap(std::string_view fileName, QImage& bitmap);
    /// Starts the PDF document of a layout from PdfExportSettings (asking for the file name when
    /// "Filename" is empty or a folder); its first page becomes the print canvas. False when the
    /// user cancelled or the file cannot be written.
    bool ExportLayoutPdf(std::string_view fileName);
    /// Ends the PDF document: with Save the file is written (true when it was), else discarded.
    bool FinishPdfDocument(bool save);
    /// A sheet or list run, record by record: Phase 1 begin, 2 one record, 3 end, 4 abort. Columns
    /// cards across (below 1: one), RowsPerPage (-1 computed), Orientation 0 automatic, 1, 2;
    /// RecordCount, PageCount, PageNo -1 when unknown or computed. Extra is accepted and unused.
    bool PrintLayoutSheet(std::string_view fileName, int target, int phase, double top, double left, double zoom,
                          int columns, int rowsPerPage, int orientation, int recordCount, int pageCount, int pageNo,
                          int extra = -1);
    /// The preview may offer "Skriv ut" (set by the caller); the user pressed it; the preview was
    /// closed (the caller stops sending records).
    bool PreviewMayPrint = false;
    bool PreviewPrintAsked = false;
    bool PreviewClosed = false;
    /// The list columns of a list run: headings (also field names), widths in quarter mm,
    /// alignments ("0" centred, "1" right, else left), each a TAB list; and the list object line.
    std::string ListColumnCaptions;
    std::string ListColumnWidths;
    std::string ListColumnAlignments;
    std::string ListObjectLine;

    /// Line 0 of the loaded front layout ("" when none is loaded).
    std::string GetFirstLoadedLayoutLine() const;
    /// True while an entry point runs.
    bool PrintInProgress() const { return m_printInProgress; }
    /// The current printer of this engine (created on first use).
    Printers& PrinterSet();

    /// The windows the engine opens (preview, progress, PDF save dialog); empty ones answer as
    /// closed or cancelled.
    PrintDialogs Dialogs;
    /// "Filename", "NameFormat", "Author", "Creator", "Title", "Resolution" (tabbed parameters).
    std::string PdfExportSettings;

private:
    struct CachedLayout {
        std::string key;  // resolved path, modification time and size; "" when nothing is loaded
        std::vector<std::string> lines;
    };
    class PageTarget;
    struct PdfDocument;
    struct CardSides;
    bool EnterPrint(std::string_view entry);
    bool LoadCached(CachedLayout& cache, const std::string& path, bool force, bool* reloaded);
    bool LoadCardSides(const std::string& path, CardSides& sides);
    void DrawCardSides(PageTarget& page, const CardSides& sides, double topMm, double leftMm);
    void ShowDrawingError(const std::exception& error);
    std::string LayoutKey(const std::string& path) const;
    std::string ProgressCaption(std::string_view fileName) const;
    void ShowProgress(std::string_view caption, int max);
    void StepProgress();  // once per object drawn while the progress window is shown
    void CloseProgress();

    struct SheetRun;
    bool SheetBegin(const std::string& path, int target, double top, double left, double zoom, int columns,
                    int rowsPerPage, int orientation);
    void SheetRecord(std::string_view fileName, int columns, int rowsPerPage, int recordCount, int pageCount,
                     int pageNo);
    void TakeSheetLayout(SheetRun& run, int columns, int rowsPerPage);
    void SheetEnd(bool abort);
    void ShowSheetPreview(bool nextButton);
    void DrawListObject(int row, double xMm, double yMm);

    std::unique_ptr<SheetRun> m_sheet;
    bool m_printInProgress = false;
    bool m_progressShown = false;
    int m_target = kTargetScreen;
    CachedLayout m_front;
    CachedLayout m_back;
    CachedLayout m_mould;
    std::unique_ptr<PdfDocument> m_pdf;
    double m_pdfResolution = 300;
    std::unique_ptr<Printers> m_printers;

public:
    ~PrintEngine();

private:
    struct BoxMm;
    struct Pass;
    struct TextStyle;
    void DrawLayoutObject(Pass& pass, std::size_t index);
    BoxMm ObjectBoxMm(std::string_view line) const;
    bool ShowConditionHolds(std::string_view line) const;
    std::vector<std::pair<int, std::string>> ObjectTextLines(const RenderContext& context, std::string_view line) const;
    int FontPixelHeight(const RenderContext& context, std::string_view line) const;
    QFont SetObjectFont(const RenderContext& context, std::string_view line) const;
    QPoint GetGroupPosition(const Pass& pass, std::size_t index) const;
    void DrawTextObject(Pass& pass, std::size_t index, QRect box, std::string text, int lineIndex);
    void DrawTextRun(Pass& pass, const TextStyle& style, QRect box, const std::string& text, bool wordWrap);
    static void PaintTextRun(QPainter& painter, const TextStyle& style, const QRect& box, const std::string& text,
                             bool wordWrap);
    void DrawTranslucentTextRun(Pass& pass, const TextStyle& style, const QRect& box, const std::string& text,
                                bool wordWrap);
    void DrawShapeObject(Pass& pass, std::string_view line, const QRect& box);
    void SaveShapeBackground(Pass& pass, const QRect& box);
    void BlendShapeBackground(Pass& pass, int percent, const QRect& box);
    struct LoadedPicture;
    LoadedPicture LoadFixedPicture(std::string_view line);
    LoadedPicture LoadPhoto(const RenderContext& context, std::string_view line);
    void DrawPictureObject(Pass& pass, std::string_view fileName, Picture picture, std::string_view line,
                           const QRect& box);
    std::string DataPictureName(const RenderContext& context, std::string_view line) const;
    std::optional<std::string> FindDataPicture(std::string_view name) const;
    std::string Value(std::string_view key, std::string_view line) const;

    RenderProfile m_profile;
    FieldList m_fields;
    FieldList m_fixedTexts;
    double m_zoom = 100;
    int m_largestWidth = 0;
    int m_largestHeight = 0;
    int m_drawnRight = 0;  // the right and bottom edges of the cards drawn since the reset, pixels
    int m_drawnBottom = 0;
    LayoutImageStore m_images;
    OpacityBlender m_blender;
    QImage m_spareShadow;  // the shadow image of the last card drawn, for the next of its size
};

}  // namespace printing
