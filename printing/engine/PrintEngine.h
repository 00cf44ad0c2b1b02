// The print engine: prints card layouts, sheets and lists on the preview, the current printer or
// PDF files, from the state one print works from (print field list, fixed-text list, zoom, the
// layout image store, the photo and signature sources). Inside it are a renderer (LayoutRenderer)
// that draws loaded layouts onto any painter, and the jobs that use it: card, sheet and list runs,
// PDF export, the layout cache, progress and the window hooks. The program holds one engine on its
// UI thread; the signature-pad plug-in holds its own. Not thread-safe: one thread per engine.
//
// Texts are Windows-1252. Layout sizes are millimetres; everything drawn is in device pixels of
// the target (RenderContext). A layout number that does not read throws LayoutNumberError out of
// PrintLayoutLines; nothing is leaked.
#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printing/RenderProfile.h"
#include "printing/engine/LayoutRenderer.h"
#include "printing/engine/PrintDialogs.h"
#include "printing/engine/PrintFields.h"
#include "printing/engine/RenderContext.h"
#include "printing/layoutfile/LayoutImageStore.h"
#include "printing/layoutfile/LayoutObject.h"

namespace printing {

class Printers;

/// The list columns of a list run: headings (also field names), widths in quarter mm, alignments
/// ("0" centred, "1" right, else left), each a TAB list.
struct ListColumns {
    std::string captions;
    std::string widths;
    std::string alignments;
};

class PrintEngine {
public:
    explicit PrintEngine(RenderProfile profile = RenderProfile::Program);
    ~PrintEngine();

    // --- Printing cards, sheets, lists and PDF files. Every entry point returns false when
    // nothing, or not all, was printed; failures have been shown to the user. While one runs, a
    // second entry call (from a nested event) is refused at once and logged to "log.txt".

    /// One card layout, front and back (and mould), on Target 1 (preview), 2 (the current printer)
    /// or 6 (PDF file). Orientation 1 portrait, 2 landscape (printer). Top, Left: offsets in mm
    /// (Top -999: the paper's corner on the printer); Zoom percent. Left 0,99 on the printer shows
    /// the printer report instead.
    bool PrintCardLayout(std::string_view fileName, int target, int orientation, double top, double left, double zoom);
    /// A sheet or list run, record by record: Phase 1 begin, 2 one record, 3 end, 4 abort. Columns
    /// cards across (below 1: one), RowsPerPage (-1 computed), Orientation 0 automatic, 1, 2;
    /// RecordCount, PageCount, PageNo -1 when unknown or computed. Extra is accepted and unused.
    bool PrintLayoutSheet(std::string_view fileName, int target, int phase, double top, double left, double zoom,
                          int columns, int rowsPerPage, int orientation, int recordCount, int pageCount, int pageNo,
                          int extra = -1);
    /// Draws a layout as the layout preview shows it (target 4), fitted into Bitmap (whose dots per
    /// inch are used; 96 when it records none), with its outline.
    bool RenderLayoutToBitmap(std::string_view fileName, QImage& bitmap);
    /// Starts the PDF document of a layout from the PDF export settings (asking for the file name
    /// when "Filename" is empty or a folder); its first page becomes the print canvas. False when
    /// the user cancelled or the file cannot be written.
    bool ExportLayoutPdf(std::string_view fileName);
    /// Ends the PDF document: with Save the file is written (true when it was), else discarded.
    bool FinishPdfDocument(bool save);
    /// True while an entry point runs.
    bool PrintInProgress() const { return m_printInProgress; }

    // --- What a print shows ---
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
    /// The photo and signature sources.
    PictureSources& Pictures() { return m_pictures; }
    /// Zoom percent for layout positions, sizes and "fsz"/"fsp" (100 for true size; 0 none).
    void SetZoom(double percent) { m_zoom = percent; }
    double Zoom() const { return m_zoom; }
    LayoutImageStore& ImageStore() { return m_images; }
    RenderProfile Profile() const { return m_profile; }
    /// The current printer of this engine (created on first use).
    Printers& PrinterSet();
    /// Line 0 of the loaded front layout ("" when none is loaded).
    std::string GetFirstLoadedLayoutLine() const;
    /// The largest card width and height (device pixels) drawn since the last reset.
    int LargestCardWidth() const { return m_renderer.LargestCardWidth(); }
    int LargestCardHeight() const { return m_renderer.LargestCardHeight(); }
    void ResetLargestCard() { m_renderer.ResetLargestCard(); }

    // --- Drawing through the engine's renderer ---
    /// Draws Lines (line 0 the card size) onto the context's target with what this engine shows
    /// (DrawingContext). Rotation 0, 90, 180 or 270 (clockwise card turn). Throws
    /// LayoutNumberError for a layout number that does not read.
    void PrintLayoutLines(const RenderContext& context, const std::vector<std::string>& lines, int rotation);
    /// Target with this engine's zoom, profile, lists, stored pictures and picture sources filled
    /// in: the context the renderer draws from.
    RenderContext DrawingContext(const RenderContext& target);
    /// The renderer, for drawing, measuring or hit-testing single objects (DrawingContext).
    LayoutRenderer& Renderer() { return m_renderer; }
    /// The text a "ftx" or "dtx" object shows (memo lines joined by CR LF), before expressions.
    std::string GetObjectText(const RenderContext& context, std::string_view line) const;

    // --- What the windows and the runs read ---
    /// The windows the engine opens (preview, progress, PDF save dialog); empty hooks answer as
    /// closed or cancelled.
    PrintDialogs& Dialogs() { return m_dialogs; }
    /// Whether a sheet preview offers "Skriv ut" (set by the caller before the run).
    void SetPreviewMayPrint(bool mayPrint) { m_previewMayPrint = mayPrint; }
    bool PreviewMayPrint() const { return m_previewMayPrint; }
    /// Whether the user pressed "Skriv ut" in this sheet run's preview, and whether the preview was
    /// closed (the caller stops sending records). Both start false with each preview run.
    bool PreviewPrintAsked() const { return m_previewPrintAsked; }
    bool PreviewClosed() const { return m_previewClosed; }
    /// The list columns of list runs.
    void SetListColumns(const ListColumns& columns) { m_listColumns = columns; }
    const ListColumns& GetListColumns() const { return m_listColumns; }
    /// The list object line ("lob") of the list layout loaded by Phase 1; "" when it has none.
    const std::string& ListObjectLine() const { return m_listObjectLine; }
    /// "Filename", "NameFormat", "Author", "Creator", "Title", "Resolution" (tabbed parameters);
    /// ExportLayoutPdf writes the chosen "Filename" back.
    void SetPdfExportSettings(std::string settings) { m_pdfExportSettings = std::move(settings); }
    const std::string& PdfExportSettings() const { return m_pdfExportSettings; }

private:
    struct CachedLayout {
        std::string key;  // resolved path, modification time and size; "" when nothing is loaded
        std::vector<std::string> lines;
        std::vector<LayoutObject> objects;  // one record per line, read when the layout loads
    };
    class PageTarget;
    struct PdfDocument;
    struct CardSides;
    struct SheetRun;

    /// DrawingContext without the image store (which the renderer looks pictures up in).
    RenderContext ShowingContext(const RenderContext& target) const;
    void Draw(const RenderContext& context, const std::vector<LayoutObject>& objects, int rotation);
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
    bool SheetBegin(const std::string& path, int target, double top, double left, double zoom, int columns,
                    int rowsPerPage, int orientation);
    void SheetRecord(std::string_view fileName, int columns, int rowsPerPage, int recordCount, int pageCount,
                     int pageNo);
    void TakeSheetLayout(SheetRun& run, int columns, int rowsPerPage);
    void SheetEnd(bool abort);
    void ShowSheetPreview(bool nextButton);
    void DrawListObject(int row, double xMm, double yMm);

    // What a print shows.
    RenderProfile m_profile;
    FieldList m_fields;
    FieldList m_fixedTexts;
    PictureSources m_pictures;
    double m_zoom = 100;
    LayoutImageStore m_images;
    LayoutRenderer m_renderer;

    // The jobs.
    bool m_printInProgress = false;
    bool m_progressShown = false;
    int m_target = kTargetScreen;
    CachedLayout m_front;
    CachedLayout m_back;
    CachedLayout m_mould;
    std::unique_ptr<SheetRun> m_sheet;
    std::string m_listObjectLine;  // the list object of the running list
    std::unique_ptr<PdfDocument> m_pdf;
    double m_pdfResolution = 300;
    std::unique_ptr<Printers> m_printers;

    // What the windows and the runs read.
    PrintDialogs m_dialogs;
    bool m_previewMayPrint = false;
    bool m_previewPrintAsked = false;
    bool m_previewClosed = false;
    ListColumns m_listColumns;
    std::string m_pdfExportSettings;
};

}  // namespace printing
