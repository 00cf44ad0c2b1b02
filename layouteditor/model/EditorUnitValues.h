// The editor's values that outlive one editor window: the first line's encoding texts, the
// label-sheet and list values the property dialogs edit, the kind flags of the open layout, the
// snap grid and the fixed list texts. One value for the library, used on the UI thread only; a
// fresh start is assigning a default-made value.
#pragma once

#include <QColor>
#include <QFont>
#include <array>
#include <string>

namespace layouteditor {

struct EditorUnitValues {
    // Encoding texts of the first line (Windows-1252, data fields in braces).
    std::string Track1Text, Track2Text, Track3Text;
    std::string ChipLayoutName;

    // Label sheet: texts in mm, counts; the derived pixels at 100 %.
    std::string LabelSheetWidth = "210", LabelSheetHeight = "297";
    std::string LabelMarginTop = "0", LabelMarginBottom = "0", LabelMarginLeft = "0", LabelMarginRight = "0";
    int LabelColumns = 3;
    int LabelRows = 7;
    std::string LabelTable;
    bool LabelHideOther = false;
    int LabelTopPx = 0, LabelLeftPx = 0, LabelRightPx = 0, LabelBottomPx = 0;
    double LabelWidthPx = 0, LabelHeightPx = 0;

    // List layout: texts in mm or points as typed, TAB lists, the list area in pixels at 100 %.
    std::string ListTable;
    std::string ListSheetWidth, ListSheetHeight;
    std::string ListMarginTop, ListMarginLeft, ListMarginBottom, ListMarginRight;
    int ListOrientation = 0;  // 0 printer, 1 portrait, 2 landscape
    std::string ListColumnNames, ListColumnWidths;
    QFont ListColumnFont, ListRowFont;
    QColor ListColumnFontColour = Qt::black, ListRowFontColour = Qt::black;
    std::string ListColumnFontSize, ListRowFontSize;
    std::string ListRowHeight;
    QColor ListLineColor = Qt::black;
    std::string ListLineSize;
    bool ListColumnLines = false, ListRowLines = false;
    QColor ListBackColor = Qt::white;
    int ListRowCount = 0;
    // The list line's character height, points and row count as read, with the row font size and
    // the rows counted then: written back as read while the list's font and page are unchanged.
    struct ListKeysAsRead {
        std::string fsz, fsp, rco, rowFontSize;
        int rowsCounted = -1;
    } ListAsRead;
    bool ListHideOther = false;
    int ListAreaLeft = 0, ListAreaTop = 0, ListAreaRight = 0, ListAreaBottom = 0;

    // Kind flags of the layout last opened or saved (the mould flag is the document's).
    bool ListFlag = false, LabelFlag = false, InterfaceFlag = false;

    double ZoomFactor = 1.0;      // copy of the open document's factor
    double GridX = 0, GridY = 0;  // snap grid in mm; 0 no snapping (the editor entry makes 0 into 1)
    bool MoveDirect = false;      // objects follow their marks while dragged
    bool EmbeddedMode = false;    // an editor runs
    bool XmlChipLayouts = false;  // chip-layout lists show ".xml" files too
    bool PlesseyPresent = false;  // the Plessey plug-in is installed: the barcode types offer it

    std::array<std::string, 6> UndoActionNames;  // filled by the editor entry
    std::string NoneItemText, BothSidesItemText;
};

/// The library's one set of values.
EditorUnitValues& UnitValues();

}  // namespace layouteditor
