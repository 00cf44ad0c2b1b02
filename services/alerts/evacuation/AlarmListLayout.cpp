/*
 * Prints one list layout over the rows of a grid's query model and gives that grid its captions
 * and widths. The engine is driven through numbered phases: 1 opens the layout, 2 prints a row,
 * then 3 closes a list with rows or 4 one without. Between 1 and the first 2, the list columns are
 * taken from the layout's "cnm" and "cwd" or, failing those, from the grid. Before each phase 2
 * the print variables are cleared and refilled with the row's values by caption, from query cells
 * or from the visit fields.
 */
#include "services/alerts/evacuation/AlarmListLayout.h"

#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <cmath>
#include <vector>

#include "core/Dates.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/db/Records.h"
#include "core/qt/QtText.h"
#include "core/ui/GridColumns.h"
#include "core/ui/StatusWindow.h"
#include "printing/dialogs/PrintTargets.h"
#include "printing/engine/PrintEngine.h"
#include "printing/engine/RenderContext.h"
#include "services/alerts/evacuation/AlarmFields.h"
#include "services/alerts/evacuation/AlarmList.h"
#include "services/alerts/evacuation/AlarmModule.h"

namespace services {

namespace alarmlist {

namespace {

// Two note fields get fixed names here before the general lookup is asked. The match ignores case,
// and the table plays no part in it.
std::string FieldDisplayName(std::string_view field, std::string_view table) {
    if (core::IsSameText(field, "MotAnt")) return "Anteckning - Mottagare";
    if (core::IsSameText(field, "BesAnt")) return "Anteckning - Bes\xF6kare";
    return AlarmFieldDisplayName(field, table);
}

}  // namespace

// Builds the captions as "column=display name" items with a TAB after each, then hands them over
// together with the widths. The keys must be spelled like the columns in the width list, since
// both describe the same grid.
void SetupListGrid(VisitRows& rows) {
    std::string captions;
    for (const char* field : {"Status", "enamn", "fnamn", "foretag", "checkin", "checkut"}) {
        // Visitor and host both have enamn and fnamn, so the visitor's are qualified with the
        // table name; the other columns are left bare.
        const std::string column = (std::string_view(field) == "enamn" || std::string_view(field) == "fnamn")
                                       ? "Besokare." + std::string(field)
                                       : std::string(field);
        captions += column + "=" + FieldDisplayName(field, "Besokare") + "\t";
    }
    // Host captions get "Mot " in front, which keeps them apart from the visitor's columns of the
    // same display name. The department is entered under both its qualified and its bare name.
    for (const auto& [column, field] : {std::pair{"Mottag.enamn", "enamn"},
                                        {"Mottag.fnamn", "fnamn"},
                                        {"Mottag.comdep", "comdep"},
                                        {"comdep", "comdep"}})
        captions += std::string(column) + "=Mot " + FieldDisplayName(field, "Mottag") + "\t";
    // The widths are the list's own figures, never widened to what a header would need on screen.
    rows.grid.horizontalHeader()->setMinimumSectionSize(0);
    core::SetupGridColumns(
        "Status=20;Besokare.enamn=90;Besokare.fnamn=80;foretag=80;checkin=90;checkut=90;Mottag.enamn=90;"
        "Mottag.fnamn=90;Mottag.comdep=90",
        captions, "id;giltfrom;gilttom;id_visit", &rows.grid, &rows.model, 50);
}
}  // namespace alarmlist

namespace {

// Keeps what stands before the first "[DB]": "Namn[DB]x" gives "Namn". Without the mark, find
// returns npos and the whole text is kept.
std::string CutBeforeDb(std::string_view text) { return std::string(text.substr(0, text.find("[DB]"))); }

// The column names of a query, read once: cells are then reached by position.
class QueryColumns {
public:
    explicit QueryColumns(const QSqlRecord& record) {
        m_names.reserve(static_cast<std::size_t>(record.count()));
        for (int i = 0; i < record.count(); ++i) m_names.push_back(core::QStringToCp(record.fieldName(i)));
    }
    /// The first column of that name (ignoring case), or -1.
    int Index(std::string_view name) const {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (core::IsSameText(m_names[i], name)) return static_cast<int>(i);
        return -1;
    }

private:
    std::vector<std::string> m_names;
};

// Accepts the -1 of a failed column lookup and gives empty text for it, so callers can pass an
// index on unchecked.
std::string CellText(const QSqlQueryModel& model, int row, int column) {
    return column < 0 ? std::string() : core::FieldValueText(model.data(model.index(row, column)));
}

// Turns Qt's alignment flags into the list's codes: "0" centred, "1" right, "-1" for anything
// else. The vertical bits are masked off first, and a model without an alignment gives 0 and so
// "-1".
std::string Alignment(const QVariant& alignment) {
    const int flags = alignment.toInt() & Qt::AlignHorizontal_Mask;
    if (flags & Qt::AlignHCenter) return "0";
    if (flags & Qt::AlignRight) return "1";
    return "-1";
}

// One list column of the grid: its model column, caption and width.
struct GridColumn {
    int column;
    std::string caption;
    int width;
    std::string alignment;
};

// Lists the columns in the order they stand on screen, which differs from the model's order once
// columns have been moved. Hidden ones stay in with width 0, so index 0 is still the leftmost
// position; callers must skip widths of 0 themselves.
std::vector<GridColumn> ShownGridColumns(QTableView& grid) {
    std::vector<GridColumn> columns;
    const QHeaderView* header = grid.horizontalHeader();
    auto* model = grid.model();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const int width = grid.isColumnHidden(logical) ? 0 : grid.columnWidth(logical);
        columns.push_back({logical, core::QStringToCp(model->headerData(logical, Qt::Horizontal).toString()), width,
                           Alignment(model->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole))});
    }
    return columns;
}

// The list columns from the layout's "cnm" and "cwd", else from the grid.
printing::ListColumns ListColumnsOf(const std::string& listObjectLine, QTableView& grid) {
    // The three lists are parallel: every column adds one TAB-ended item to each of them, and they
    // must stay equally long.
    printing::ListColumns list;
    const std::string names = core::SemicolonsToTabs(core::GetKeyValue("cnm", listObjectLine));
    if (!names.empty()) {
        const std::string widths = core::SemicolonsToTabs(core::GetKeyValue("cwd", listObjectLine));
        const int count = core::CountTabbedItems(names);
        for (int i = 0; i < count; ++i) {
            // An item is "field=caption". Without "=" the whole item serves as the caption.
            const std::string item = core::GetTabbedItem(i, names);
            const std::size_t eq = item.find('=');
            list.captions += CutBeforeDb(eq == std::string::npos ? item : item.substr(eq + 1)) + "\t";
            // The layout's widths are millimetres and become quarter millimetres: 22.5 gives 90.
            // Halves go to the even number in the default rounding mode, so 10.125 gives 40.
            const double mm = core::StrToFloatAnySep(core::GetTabbedItem(i, widths));
            list.widths += std::to_string(static_cast<long long>(std::nearbyint(mm * 4))) + "\t";
            list.alignments += "-1\t";
        }
        return list;
    }
    // The leftmost grid column never becomes a list column of its own. Its width goes to the first
    // shown column after it, which keeps the total: widths 20, 90, 0, 80 give 110 and 80. If it is
    // hidden, it adds nothing.
    const std::vector<GridColumn> columns = ShownGridColumns(grid);
    bool first = true;
    for (std::size_t i = 1; i < columns.size(); ++i) {
        if (columns[i].width <= 0) continue;
        const int width = columns[i].width + (first ? std::max(columns[0].width, 0) : 0);
        first = false;
        list.captions += columns[i].caption + "\t";
        list.widths += std::to_string(width) + "\t";
        list.alignments += columns[i].alignment + "\t";
    }
    return list;
}

// One "cnm" item with the query column that serves it, found once per query by the rules the
// list has always used: the field as a column, the field's name by its display name, a column by
// the caption, the second host name columns. -1: none serves, and the visit fields must.
struct CnmColumn {
    std::string field;
    std::string caption;
    int column = -1;
};

// The order of the attempts decides which column wins: the field itself, its name by display name,
// the caption table, and last the "_1" columns for the host's names. Captions must match exactly,
// case included, while column names ignore case. For "Mottagare Efternamn" the qualified host
// column is tried first and "Enamn_1" only if the query has none.
int CnmQueryColumn(const QueryColumns& columns, const std::string& field, const std::string& caption) {
    if (const int index = columns.Index(field); index >= 0) return index;
    if (const int index = columns.Index(AlarmFieldName(field, "Besokare")); index >= 0) return index;
    static const std::pair<const char*, const char*> kByCaption[] = {{"Efternamn", "Besokare.enamn"},
                                                                     {"F\xF6rnamn", "Besokare.fnamn"},
                                                                     {"F\xF6retag", "Foretag"},
                                                                     {"Mottagare Efternamn", "Mottag.Enamn"},
                                                                     {"Mottagare F\xF6rnamn", "Mottag.fnamn"},
                                                                     {"Mottagare Avdelning", "comdep"}};
    for (const auto& [name, column] : kByCaption)
        if (caption == name)
            if (const int index = columns.Index(column); index >= 0) return index;
    if (caption == "Mottagare Efternamn") return columns.Index("Enamn_1");
    if (caption == "Mottagare F\xF6rnamn") return columns.Index("Fnamn_1");
    return -1;
}

// Keeps the items in layout order. An item without "=" is both field and caption, because substr
// up to npos takes all of it.
std::vector<CnmColumn> ResolveCnmColumns(const std::string& names, const QueryColumns& columns) {
    std::vector<CnmColumn> resolved;
    const int count = core::CountTabbedItems(names);
    for (int i = 0; i < count; ++i) {
        const std::string item = core::GetTabbedItem(i, names);
        const std::size_t eq = item.find('=');
        CnmColumn column;
        column.field = CutBeforeDb(item.substr(0, eq));
        column.caption = CutBeforeDb(eq == std::string::npos ? item : item.substr(eq + 1));
        column.column = CnmQueryColumn(columns, column.field, column.caption);
        resolved.push_back(std::move(column));
    }
    return resolved;
}

}  // namespace

// Returns without printing when the layout, the engine, a query model or the printer is lacking,
// in that order. The checks come before phase 1, so these returns leave no started print behind.
void PrintAlarmListLayout(std::string_view printer, const std::string& layoutFile, int orientation, double offsetTop,
                          double offsetLeft, int target, QTableView& grid) {
    if (!alarmlist::FileExists(layoutFile)) {
        core::ShowInfoBoxFmt("Layout %s saknas.", {layoutFile});
        return;
    }
    if (!AlarmPrintEngine) return;
    printing::PrintEngine& engine = *AlarmPrintEngine;
    auto* model = qobject_cast<QSqlQueryModel*>(grid.model());
    if (!model) return;
    // A preview printer overrides the caller's target and needs no printer selected. Otherwise a
    // printer is selected just for the printer target, and a failure ends the list with a message.
    if (printing::IsPreviewPrinter(printer)) {
        target = printing::kTargetScreen;
    } else if (target == printing::kTargetPrinter && !alarmlist::SelectAlarmPrinter(engine, printer)) {
        alarmlist::TellAlarmPrinterFailed(printer);
        return;
    }
    core::ShowStatus("Laddar layout");
    const int rowCount = model->rowCount();
    // The phases differ in their number alone; layout, target, offsets and row count must be the
    // same from first to last.
    const auto phase = [&](int number) {
        return engine.PrintLayoutSheet(layoutFile, target, number, offsetTop, offsetLeft, 100, -1, -1, orientation,
                                       rowCount, -1, -1, -1);
    };
    // After a failed phase 1 neither 3 nor 4 is called, but the status window must still be
    // closed.
    if (!phase(1)) {
        core::CloseStatus();
        return;
    }
    // The list object line is read after phase 1 has succeeded, and the columns are set before the
    // first row is printed.
    const printing::ListColumns columns = ListColumnsOf(engine.ListObjectLine(), grid);
    engine.SetListColumns(columns);
    core::CloseStatus();

    // Every column is looked up once here; the rows below read their cells by position.
    const QueryColumns queryColumns(model->record());
    const std::vector<CnmColumn> cnm =
        ResolveCnmColumns(core::SemicolonsToTabs(core::GetKeyValue("cnm", engine.ListObjectLine())), queryColumns);
    // The key passed to GetAlarmVisitFields follows what the module found out about Besokare:
    // id_visit where the table has it, else id.
    const int visitIdColumn = queryColumns.Index(alarmlist::Module().hasVisitId ? "id_visit" : "id");
    const std::vector<GridColumn> gridColumns = ShownGridColumns(grid);
    bool buildEveryRow = false;
    int printed = 0;
    // Taken once, so both date variables show the same moment.
    const core::TDateTime now = core::Now();
    for (int row = 0; row < rowCount; ++row) {
        // Clearing first keeps a value of the previous row from showing where this row adds none.
        // It also means the two date variables exist during the first row only.
        engine.ClearPrintVariables();
        printing::FieldList& fields = engine.PrintVariables();
        if (row == 0) {
            alarmlist::AddLine(fields, "Dagens datum", core::FormatDateTime("yyyy-mm-dd", now));
            alarmlist::AddLine(fields, "Dagens datum och tid", core::FormatIsoDateShortTime(now));
        }
        if (!cnm.empty()) {
            // The visit fields by display name serve first once built: on the first row when a
            // column needs them, then on every row.
            std::string visitFields;
            // Say column A has a query column and B has none. On row 0, A is read from its cell, B
            // triggers the build, and columns after B try the visit fields first. From row 1 on
            // the build comes before the loop, so A too prefers the visit fields. If no column
            // lacks a query column, nothing is built at all.
            bool built = false;
            const auto build = [&] {
                visitFields = GetAlarmVisitFields(CellText(*model, row, visitIdColumn), "Besokare");
                built = true;
            };
            if (buildEveryRow) build();
            for (const CnmColumn& column : cnm) {
                if (built && core::HasTabbedParam(column.field, visitFields)) {
                    alarmlist::AddLine(fields, column.caption, core::GetTabbedParam(column.field, visitFields));
                } else if (column.column >= 0) {
                    alarmlist::AddLine(fields, column.caption, CellText(*model, row, column.column));
                } else if (row == 0 && !built) {
                    build();
                    buildEveryRow = true;
                    alarmlist::AddLine(fields, column.caption, core::GetTabbedParam(column.field, visitFields));
                }
            }
        } else {
            // Hidden columns are left out here, but the leftmost one, if shown, is offered by its
            // caption although it has no list column of its own.
            for (const GridColumn& column : gridColumns)
                if (column.width > 0) alarmlist::AddLine(fields, column.caption, CellText(*model, row, column.column));
        }
        // The alarm list never prints from its preview: there is no printer to print to.
        if (target == printing::kTargetScreen) engine.SetPreviewMayPrint(false);
        phase(2);
        // Closing the preview stops the remaining rows. The row just sent is then not counted,
        // while rows counted earlier still lead to phase 3.
        if (target == printing::kTargetScreen && engine.PreviewClosed()) break;
        ++printed;
    }
    if (printed > 0) {
        phase(3);
    } else {
        // An empty model comes here straight from phase 1; the layout is ended with 4 instead of 3
        // before the message box is shown.
        phase(4);
        core::ShowInfoBox(alarmlist::kNothingToPrint);
    }
}

}  // namespace services
