/*
 * Lists the visits with status 2, prints them, mails the list as a PDF and reports the rows to a
 * callback. PrintAlarmList drives a run: it loads the visit query into a model under an unshown
 * grid, prints that through the list layouts, starts the mails, prints cards row by row, and then
 * reads the visitor table again for the callback. InitAlarm has to come first, because it keeps
 * the connection name and the field lists that the look-ups here use. The Alarm variables carry
 * the settings of the run and are shared by the functions below.
 */
#include "services/alerts/AlarmList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <chrono>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/Cp1252.h"
#include "core/Dates.h"
#include "core/FieldTemplates.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/SettingCipher.h"
#include "core/SystemInfo.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/db/OpenQuery.h"
#include "core/db/RecordTemplates.h"
#include "core/db/Records.h"
#include "core/qt/QtText.h"
#include "core/ui/GridColumns.h"
#include "core/ui/StatusWindow.h"
#include "printing/dialogs/LayoutFiles.h"
#include "printing/dialogs/PrintTargets.h"
#include "printing/engine/PrintEngine.h"
#include "printing/engine/RenderContext.h"
#include "printing/printers/Printers.h"
#include "services/alerts/AlertStore.h"
#include "services/alerts/FieldTokens.h"
#include "services/mail/MailRules.h"
#include "services/mail/MailWorker.h"

namespace services {

// The settings of a run. The functions below read them where they need them instead of taking a
// copy at the start, so they must keep their values until PrintAlarmList returns.
std::string AlarmExtraFilter;
std::string AlarmLayoutFolder;
std::string AlarmPrinters;
std::string AlarmMailLayout;
std::string AlarmMailSubject;
std::string AlarmMailBody;
std::string AlarmMailRecipients;
bool AlarmMailDisabled = false;
bool AlarmAllCheckedIn = false;
AlarmRowCallbackFunction AlarmRowCallback;
// Not owned here. While it is null, list, PDF and card printing are skipped, but the mails and the
// row callback still go ahead.
printing::PrintEngine* AlarmPrintEngine = nullptr;
// When set, it takes the place of StartMailThread and receives the same three strings.
AlarmMailStarterFunction AlarmMailStarter;

namespace {

constexpr std::string_view kNothingToPrint = "Det finns inget att skriva ut";
// The program's texts are Windows-1252, hence the hex escapes. An escape takes in every hex digit
// that follows it, so a letter from a to f straight after one would need the literal to be split.
constexpr std::string_view kNoMailLayout = "Ingen layout \xE4r vald f\xF6r larmlistans e-post: ingen PDF skapas.";
constexpr std::string_view kCurrentVisitorsToken = "{Recipient.CurrentVisitors}";
constexpr std::string_view kPdfFolderName = "orvanta-alarm";

// What InitAlarm keeps.
struct AlarmModule {
    bool initialised = false;
    QString connection;
    std::string visitorFields;
    std::string hostFields;
    // Decides which column identifies a visit: id_visit when Besokare has it, otherwise id.
    bool hasVisitId = false;
};

AlarmModule& Module() {
    static AlarmModule module;
    return module;
}

// The false tells Qt not to open a closed connection here; a query on it then fails and is handled
// where it was made.
QSqlDatabase Connection() { return QSqlDatabase::database(Module().connection, false); }

std::string Today() { return core::FormatDateTime("yyyy-mm-dd", core::Now()); }

// From counts from 1, like the positions in the card templates: with "yyyy-mm-dd hh:nn", from 12
// and count 5 give "hh:nn". A start past the end gives an empty text, and so does 0, because 0 - 1
// wraps round to the largest size.
std::string Mid(std::string_view text, std::size_t from, std::size_t count) {
    return from - 1 < text.size() ? std::string(text.substr(from - 1, count)) : std::string();
}

// "Namn[DB]x" gives "Namn". Without the mark, find returns npos and the whole text is kept.
std::string CutBeforeDb(std::string_view text) { return std::string(text.substr(0, text.find("[DB]"))); }

// With the error_code overload a path that cannot be looked up counts as no file instead of
// throwing.
bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(core::CpToUtf8(path), error);
}

// The layout folder as the file system takes it.
std::string LayoutFolder() { return printing::LayoutFolderPath(AlarmLayoutFolder); }

// Name in the layout folder, found ignoring case; a full path stays as it is.
std::string LayoutPath(std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    const std::string folder = LayoutFolder();
    return core::ResolveNoCase(folder, name);
}

// The status and checked-in conditions of both queries: "(<status> = ?)", the extra filter, and
// today's date unless every checked-in visit counts.
core::SqlText VisitConditions(std::string_view statusColumn, std::string_view checkInColumn, std::string_view filter) {
    // Callers count on two things here: the text starts with " where", six characters, which
    // GetRecipientCurrentVisitors cuts off, and the values are bound in the order of their
    // question marks. The extra filter is SQL text, not a value; its parentheses keep an "or"
    // inside it from loosening the status condition.
    core::SqlText sql(" where (" + std::string(statusColumn) + " = ?)");
    sql.Bind(std::string_view("2"));
    if (!filter.empty()) sql.text += " and (" + std::string(filter) + ")";
    if (!AlarmAllCheckedIn) {
        // A text prefix finds the day: today's yyyy-mm-dd followed by % matches whatever time
        // comes after it. The escape character named here has to be the one EscapeLikeText puts
        // in.
        sql.text += " and " + std::string(checkInColumn) + " like ? ESCAPE '!'";
        sql.Bind(core::EscapeLikeText(Today()) + "%");
    }
    return sql;
}

// The visit query's column list: every column of both tables once; a name both tables have is
// selected from each under "Besokare.<name>" and "Mottag.<name>".
std::string VisitColumns(const QSqlDatabase& db) {
    const std::vector<std::string> visit = core::NonEmptyTabbedItems(core::GetTableFieldNames("Besokare", db));
    const std::vector<std::string> host = core::NonEmptyTabbedItems(core::GetTableFieldNames("Mottag", db));
    // If the columns of either table cannot be listed, the query still runs, but names the two
    // tables share get no prefix.
    if (visit.empty() || host.empty()) return "besokare.*, mottag.*";
    const auto has = [](const std::vector<std::string>& names, const std::string& name) {
        for (const std::string& other : names)
            if (core::IsSameText(other, name)) return true;
        return false;
    };
    std::string columns;
    const auto add = [&columns](std::string_view table, std::string_view prefix, const std::string& name, bool alias) {
        if (!columns.empty()) columns += ", ";
        columns += std::string(table) + "." + core::QuoteFieldName(name);
        // Example: enamn is in both tables, so the visitor's becomes "Besokare.enamn" and the
        // host's "Mottag.enamn", while a column of one table alone keeps its bare name. The grid
        // set-up, the caption table and the card templates look for these prefixed names. Quotes
        // are dropped from the name because the alias itself is quoted.
        if (alias) columns += " as \"" + std::string(prefix) + "." + core::ReplaceAll("\"", "", name) + "\"";
    };
    for (const std::string& name : visit) add("besokare", "Besokare", name, has(host, name));
    for (const std::string& name : host) add("mottag", "Mottag", name, has(visit, name));
    return columns;
}

core::SqlText VisitQuery(const QSqlDatabase& db) {
    // The join makes a bare enamn ambiguous, so the filter is qualified first. The left join keeps
    // visits whose host is not in mottag, with null host columns. Only the text is replaced
    // afterwards, so the bound values stay as they are.
    core::SqlText where = VisitConditions("besokare.Status", "besokare.checkin", QualifyAlarmFilter(AlarmExtraFilter));
    where.text = "select " + VisitColumns(db) +
                 " from besokare left join mottag on mottag.id_mottag = besokare.id_mottag" + where.text;
    return where;
}

core::SqlText AlertQuery() {
    // There is no join here, so the filter is used with its names as given, and the rows for the
    // callback hold visitor columns only.
    core::SqlText where = VisitConditions("Status", "checkin", AlarmExtraFilter);
    where.text = "select * from besokare" + where.text;
    return where;
}

// The rows of the visit query, fetched whole, under an unshown grid with the list's columns.
struct VisitRows {
    // Stands before the grid so that it is destroyed after it: the view must not outlive the model
    // it shows.
    QSqlQueryModel model;
    QTableView grid;
    int Count() const { return model.rowCount(); }
};

// The two note fields have fixed captions; the others are named from the field list InitAlarm kept
// for the table.
std::string FieldDisplayName(std::string_view field, std::string_view table) {
    if (core::IsSameText(field, "MotAnt")) return "Anteckning - Mottagare";
    if (core::IsSameText(field, "BesAnt")) return "Anteckning - Bes\xF6kare";
    return AlarmFieldDisplayName(field, table);
}

// Builds a tab-separated list of column=caption for the grid. The visitor's two name columns carry
// the Besokare prefix because the host table has them too, and host captions begin with "Mot ".
// The department is entered both with and without its prefix, since VisitColumns adds one only
// when both tables have the column.
void SetupListGrid(VisitRows& rows) {
    std::string captions;
    for (const char* field : {"Status", "enamn", "fnamn", "foretag", "checkin", "checkut"}) {
        const std::string column = (std::string_view(field) == "enamn" || std::string_view(field) == "fnamn")
                                       ? "Besokare." + std::string(field)
                                       : std::string(field);
        captions += column + "=" + FieldDisplayName(field, "Besokare") + "\t";
    }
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

// Opens the visit query into Rows; "fel" when it cannot be opened.
bool OpenVisitRows(VisitRows& rows) {
    // Rows is filled only on success. Both failures show the same debug text, and PrintAlarmList
    // then ends the run before anything is printed or mailed.
    const QSqlDatabase db = Connection();
    core::Query query;
    if (!core::OpenQuery(VisitQuery(db), query, db, true)) {
        core::ShowDebugBox("fel");
        return false;
    }
    // The model reads rows by position: run the prepared statement again scrollable.
    QSqlQuery* raw = query.Raw();
    // Has to be set before exec, because Qt decides at execution how the result can be moved
    // through.
    raw->setForwardOnly(false);
    if (!raw->exec()) {
        core::ShowDebugBox("fel");
        return false;
    }
    // The statement moves into the model, so query is spent from here on. The model may load rows
    // in portions, and the loop that follows fetches the rest; without it rowCount could fall
    // short and the list would leave people out.
    rows.model.setQuery(std::move(*raw));
    while (rows.model.canFetchMore()) rows.model.fetchMore();
    SetupListGrid(rows);
    return true;
}

// The column names of a query, read once: cells are then reached by position.
class QueryColumns {
public:
    explicit QueryColumns(const QSqlRecord& record) {
        m_names.reserve(static_cast<std::size_t>(record.count()));
        // Converted once here, because Index walks through all the names on each call.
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

std::string CellText(const QSqlQueryModel& model, int row, int column) {
    // A column of -1, which is what Index gives for an unknown name, yields an empty text, so
    // callers can pass its answer straight on.
    return column < 0 ? std::string() : core::FieldValueText(model.data(model.index(row, column)));
}

std::string Alignment(const QVariant& alignment) {
    // Gives the list's codes: 0 for centred, 1 for right, -1 for left and anything else. A header
    // without an alignment converts to 0 flags and so ends as -1.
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

std::vector<GridColumn> ShownGridColumns(QTableView& grid) {
    std::vector<GridColumn> columns;
    const QHeaderView* header = grid.horizontalHeader();
    auto* model = grid.model();
    // Walks in visual order, so the list follows the order shown, while the logical number is kept
    // for reading cells from the model. Hidden columns stay in the result with width 0, and it is
    // up to the callers to pass over them.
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
    printing::ListColumns list;
    // The layout names its columns as field=caption items separated by semicolons. When there are
    // some, the grid's columns, widths and alignments are not used at all.
    const std::string names = core::SemicolonsToTabs(core::GetKeyValue("cnm", listObjectLine));
    if (!names.empty()) {
        const std::string widths = core::SemicolonsToTabs(core::GetKeyValue("cwd", listObjectLine));
        const int count = core::CountTabbedItems(names);
        for (int i = 0; i < count; ++i) {
            const std::string item = core::GetTabbedItem(i, names);
            const std::size_t eq = item.find('=');
            list.captions += CutBeforeDb(eq == std::string::npos ? item : item.substr(eq + 1)) + "\t";
            const double mm = core::StrToFloatAnySep(core::GetTabbedItem(i, widths));
            // The width is taken times four and rounded to a whole number: 12.3 gives 49.2 and is
            // stored as 49.
            list.widths += std::to_string(static_cast<long long>(std::nearbyint(mm * 4))) + "\t";
            list.alignments += "-1\t";
        }
        return list;
    }
    const std::vector<GridColumn> columns = ShownGridColumns(grid);
    bool first = true;
    // The first column shown is not listed itself; its width is given to the first listed one.
    // Widths of 20, 90 and 80 thus become two columns of 110 and 80. If the first column is
    // hidden, nothing is added.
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

// The first hit wins, so the order matters. With the field "Efternamn" and no column of that name,
// the visitor field list is asked for the real name behind it, and only if that gives no column
// either does the caption lead to "Besokare.enamn".
int CnmQueryColumn(const QueryColumns& columns, const std::string& field, const std::string& caption) {
    if (const int index = columns.Index(field); index >= 0) return index;
    if (const int index = columns.Index(AlarmFieldName(field, "Besokare")); index >= 0) return index;
    static const std::pair<const char*, const char*> kByCaption[] = {{"Efternamn", "Besokare.enamn"},
                                                                     {"F\xF6rnamn", "Besokare.fnamn"},
                                                                     {"F\xF6retag", "Foretag"},
                                                                     {"Mottagare Efternamn", "Mottag.Enamn"},
                                                                     {"Mottagare F\xF6rnamn", "Mottag.fnamn"},
                                                                     {"Mottagare Avdelning", "comdep"}};
    // Captions have to match exactly, case included, while the column names they lead to are found
    // ignoring case.
    for (const auto& [name, column] : kByCaption)
        if (caption == name)
            if (const int index = columns.Index(column); index >= 0) return index;
    // Reached only when the prefixed host columns in the table above were not found in the query.
    if (caption == "Mottagare Efternamn") return columns.Index("Enamn_1");
    if (caption == "Mottagare F\xF6rnamn") return columns.Index("Fnamn_1");
    return -1;
}

std::vector<CnmColumn> ResolveCnmColumns(const std::string& names, const QueryColumns& columns) {
    std::vector<CnmColumn> resolved;
    const int count = core::CountTabbedItems(names);
    for (int i = 0; i < count; ++i) {
        const std::string item = core::GetTabbedItem(i, names);
        const std::size_t eq = item.find('=');
        CnmColumn column;
        // Without an equals sign eq is npos, so the whole item serves as the field and as the
        // caption too.
        column.field = CutBeforeDb(item.substr(0, eq));
        column.caption = CutBeforeDb(eq == std::string::npos ? item : item.substr(eq + 1));
        column.column = CnmQueryColumn(columns, column.field, column.caption);
        resolved.push_back(std::move(column));
    }
    return resolved;
}

// The engine's print fields are single strings with a tab between name and value.
void AddLine(printing::FieldList& fields, std::string_view name, std::string_view value) {
    fields.push_back(std::string(name) + "\t" + std::string(value));
}

// The print field list of one card, filled from the row.
void FillCardFields(printing::PrintEngine& engine, const QSqlRecord& record, int rowCount) {
    // Each pair is a print field name and the template that fills it from the row.
    // "{CheckIn:12,5}" takes five characters from the twelfth, the clock time. Several names share
    // a source: "Bokad" and "Giltigt from" both show GiltFrom, and the host's department is also
    // given as the host's company.
    static const std::pair<const char*, const char*> kCardFields[] = {
        {"Efternamn", "{besokare.enamn}"},
        {"F\xF6rnamn", "{besokare.fnamn}"},
        {"PersonID", "{personnr}"},
        {"F\xF6retag", "{foretag}"},
        {"RegNr", "{RegNr}"},
        {"Nr", "{Nr}"},
        {"\xC4rende", "{Arende}"},
        {"Kontakt", "{Mottagare}"},
        {"Index", "{ID}"},
        {"Giltigt from", "{GiltFrom}"},
        {"Bokad", "{GiltFrom}"},
        {"Bokad Datum", "{GiltFrom:1,10}"},
        {"Bokad Klockslag", "{GiltFrom:12,5}"},
        {"Giltigt tom", "{GiltTom}"},
        {"Giltigt tom Datum", "{GiltTom:1,10}"},
        {"Giltigt tom Klockslag", "{GiltTom:12,5}"},
        {"InCheckad", "{CheckIn}"},
        {"InCheckad Datum", "{CheckIn:1,10}"},
        {"InCheckad Klockslag", "{CheckIn:12,5}"},
        {"UtCheckad", "{CheckUt}"},
        {"UtCheckad Datum", "{CheckUt:1,10}"},
        {"UtCheckad Klockslag", "{CheckUt:12,5}"},
        {"Extra", "{extra}"},
        {"Extra2", "{extra2}"},
        {"Extra3", "{extra3}"},
        {"Extra4", "{extra4}"},
        {"Mottagare Efternamn", "{Mottag.Enamn}"},
        {"Mottagare F\xF6rnamn", "{Mottag.Fnamn}"},
        {"Mottagare Avdelning", "{ComDep}"},
        {"Mottagare F\xF6retag", "{ComDep}"},
        {"Mottagare Telefon", "{telefon}"},
        {"Mottagare Extra", "{Mottag.extra}"},
        {"Mottagare Extra2", "{Mottag.extra2}"},
    };
    // The engine's list is reused from card to card, so the values of the previous row have to go
    // first.
    engine.ClearPrintVariables();
    printing::FieldList& fields = engine.PrintVariables();
    for (const auto& [name, pattern] : kCardFields) AddLine(fields, name, core::FillFieldTemplate(pattern, record));
    const core::TDateTime now = core::Now();
    AddLine(fields, "Dagens datum", core::FormatDateTime("yyyy-mm-dd", now));
    AddLine(fields, "Dagens datum och tid", core::FormatIsoDateShortTime(now));
    AddLine(fields, "Antal poster", std::to_string(rowCount));
}

void StartAlarmMail(const std::string& subject, const std::string& body, const std::string& params) {
    if (AlarmMailStarter)
        AlarmMailStarter(subject, body, params);
    else
        StartMailThread(subject, body, params);
}

// Printer made the engine's current printer (already current: nothing to do); false when no
// installed printer has that name.
bool SelectAlarmPrinter(printing::PrintEngine& engine, std::string_view printer) {
    printing::Printers& printers = engine.PrinterSet();
    return core::IsSameText(printers.GetCurrentPrinterName(), printer) || printers.SelectPrinter(printer);
}

void TellAlarmPrinterFailed(std::string_view printer) {
    core::ShowInfoBoxFmt("Det gick inte att skriva ut larmlistan p\xE5 skrivaren %s.", {std::string(printer)});
}

std::string TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // A text of nothing but blanks has no first character to keep and comes back empty. Spaces and
    // tabs are cut at both ends; line breaks are not.
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

void InitAlarm(std::string_view connectionName, std::string_view visitorFields, std::string_view hostFields) {
    AlarmModule& module = Module();
    // The first call wins: later ones change nothing, even with other arguments, until ForgetAlarm
    // has run.
    if (module.initialised) return;
    module.initialised = true;
    module.connection = core::CpToQString(connectionName);
    module.visitorFields = std::string(visitorFields);
    module.hostFields = std::string(hostFields);
    // Comes after the connection name is stored, because Connection() reads that name from the
    // module.
    module.hasVisitId = core::TableHasField("id_visit", "Besokare", Connection());
}

// Returns the module to its state before InitAlarm, which can then take new values. The Alarm
// settings are not touched.
void ForgetAlarm() { Module() = AlarmModule(); }

std::string QualifyAlarmFilter(std::string_view filter) {
    // The space at the end of each name is part of the match. It keeps "extra " from matching
    // within "extra2 ", and it means that "enamn = 'A'" becomes "Besokare.enamn = 'A'" while
    // "enamn='A'" is left alone.
    std::string text(filter);
    for (const auto& [bare, qualified] : {std::pair{"enamn ", "Besokare.enamn "},
                                          {"fnamn ", "Besokare.fnamn "},
                                          {"extra ", "Besokare.extra "},
                                          {"extra2 ", "Besokare.extra2 "}})
        text = core::ReplaceAllNoCase(bare, qualified, text);
    return text;
}

AlarmPrinterSets SortAlarmPrinters(std::string_view printers, std::string_view folder) {
    AlarmPrinterSets sets;
    const std::string path = printing::LayoutFolderPath(folder);
    for (const std::string& entry : core::NonEmptyTabbedItems(printers)) {
        std::string button = core::SemicolonsToTabs(entry);
        const std::string layout = core::GetTabbedParam("FixedLayout", button);
        // A button is left out when it names no layout, when the name has a dot in it, since the
        // extension is added here, or when the name is not accepted as lying inside the layout
        // folder.
        if (layout.empty() || layout.find('.') != std::string::npos || !core::PathInside(path, layout)) continue;
        // The list layout is tried first and the search stops at the first file found: with both a
        // .qxl and a .qxb of that name, the button prints the list and no cards.
        for (auto [extension, list] : {std::pair{".qxl", &sets.listPrinters}, {".qxb", &sets.cardPrinters}}) {
            const std::string file = core::ResolveNoCase(path, layout + extension);
            if (!FileExists(file)) continue;
            // The button gets the name as it is spelled on disk, without the four characters of
            // the extension. PrintAlarmList later joins folder, name and extension by plain
            // concatenation, so a name that differed in case would miss the file on a
            // case-sensitive file system.
            const std::string onDisk = file.substr(path.size());
            button = core::SetTabbedParam("FixedLayout", onDisk.substr(0, onDisk.size() - 4), button);
            list->push_back(button);
            break;
        }
    }
    return sets;
}

std::string AlarmPdfFileName(core::TDateTime now) {
    // The words before the time are also what PrepareAlarmPdfFolder looks for when it removes old
    // lists; change the two together.
    return "VisitorAlarm - " + core::FormatDateTime("yyyymmddhhmmnnss", now) + ".pdf";
}

std::string PrepareAlarmPdfFolder() {
    const std::string folder = core::TempFolder() + std::string(kPdfFolderName);
    const std::string fsFolder = core::CpToUtf8(folder);
    // Mode 0700 opens the folder to this user alone. One that already exists is no error here, but
    // has to pass the checks that follow.
    if (::mkdir(fsFolder.c_str(), 0700) != 0 && errno != EEXIST) {
        core::WriteLogLine("Evacuation list: cannot make " + folder, true, "log.txt");
        return {};
    }
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link of this name fails the folder test
    // instead of being followed. A folder owned by another user is turned down too. The empty
    // answer makes the caller go on without a PDF.
    if (::lstat(fsFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        core::WriteLogLine("Evacuation list: " + folder + " is not a folder of this user; no PDF written", true,
                           "log.txt");
        return {};
    }
    // A folder that was there before may have wider rights, so they are narrowed before a list is
    // written into it.
    if ((info.st_mode & 0777) != 0700) ::chmod(fsFolder.c_str(), 0700);
    // Lists of earlier runs are kept for a day.
    std::error_code error;
    const auto limit = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& file : std::filesystem::directory_iterator(fsFolder, error)) {
        const std::string name = file.path().filename().string();
        // Only regular files with the list's own prefix are considered, so other content of the
        // folder stays. A removal that fails is passed over and does not stop the run.
        if (name.rfind("VisitorAlarm - ", 0) != 0 || !file.is_regular_file(error)) continue;
        if (file.last_write_time(error) < limit) std::filesystem::remove(file.path(), error);
    }
    // The slash is included because the caller appends the file name directly.
    return folder + "/";
}

bool AlarmRecipientEntries(std::string* entries) {
    const QSqlDatabase db = Connection();
    core::Query query;
    // If the query fails, the function leaves before entries is touched, so the caller's text is
    // still the old one.
    if (!core::OpenQuery(core::SqlText("select id_Mottag, enamn, fnamn, comdep, email from mottag where email <> '' "
                                       "order by fnamn, enamn, comdep, id_Mottag"),
                         query, db, true))
        return false;
    std::vector<std::string> ids;
    std::vector<std::string> texts;
    std::unordered_map<std::string, std::size_t> index;
    for (; !query.Eof(); query.Next()) {
        const std::string id = query.Text(0);
        const std::string text = query.Text(2) + " " + query.Text(1) + " " + query.Text(3);
        // Each id gets one entry, placed where it first turned up. If the id comes again, emplace
        // adds nothing and the later row's text replaces the earlier one in the same place.
        const auto [at, added] = index.emplace(id, ids.size());
        if (added) {
            ids.push_back(id);
            texts.push_back(text);
        } else {
            texts[at->second] = text;
        }
    }
    entries->clear();
    // One line per host: the id, a tab, then first name, last name and department. Lines are
    // parted by a carriage return and line feed, with none after the last, so no hosts means an
    // empty text.
    for (std::size_t i = 0; i < ids.size(); ++i) *entries += (i ? "\r\n" : "") + ids[i] + "\t" + texts[i];
    return true;
}

std::string AlarmFieldName(std::string_view displayName, std::string_view table) {
    const AlarmModule& module = Module();
    // Any table name other than Mottag, in whatever case, is treated as the visitor table.
    return AlertFieldName(displayName, core::IsSameText(table, "Mottag") ? module.hostFields : module.visitorFields);
}

std::string AlarmFieldDisplayName(std::string_view fieldName, std::string_view table) {
    const AlarmModule& module = Module();
    return AlertFieldDisplayName(fieldName,
                                 core::IsSameText(table, "Mottag") ? module.hostFields : module.visitorFields);
}

std::string GetAlarmHostRecord(std::string_view hostId) {
    const QSqlDatabase db = Connection();
    core::Query query;
    core::SqlText sql("select * from Mottag where id_mottag = ?");
    sql.Bind(hostId);
    // A failed query and an unknown id look the same to the caller. MailAlarmList relies on the
    // empty answer to recognise an entry that is a mail address and not a host id.
    if (!core::OpenQuery(sql, query, db, true) || query.Eof()) return {};
    return core::RecordToNameValues(query, false);
}

// Reads one visit, and its host with a second query, and returns them as one tabbed parameter text
// under the display names that layouts use. PrintAlarmListLayout calls it for columns the list
// query cannot serve.
std::string GetAlarmVisitFields(std::string_view visitId, std::string_view table) {
    const QSqlDatabase db = Connection();
    // Only the fixed table names of the callers reach the statement.
    const std::string tableName = core::IsSameText(table, "BesOld") ? "BesOld" : "Besokare";
    core::SqlText sql("select * from " + core::QuoteFieldName(tableName) +
                      (Module().hasVisitId ? " where id_visit = ?" : " where id = ?"));
    bool isNumber = false;
    // With an id_visit column, an id that reads as a whole number is bound as a number. Otherwise,
    // and whenever the visit is found by id, it is bound as text.
    const qlonglong number = core::CpToQString(visitId).toLongLong(&isNumber);
    if (Module().hasVisitId && isNumber)
        sql.Bind(QVariant(number));
    else
        sql.Bind(visitId);
    std::string fields;
    core::Query query;
    // A failed query gives an empty text, after the error and the statement have been shown in
    // debug boxes.
    if (!core::OpenQuery(sql, query, db, true)) {
        core::ShowDebugBox("fel");
        core::ShowDebugBox(core::GetQueryErrorText(query, false));
        core::ShowDebugBox(sql.text);
        return fields;
    }
    const auto set = [&fields](std::string_view name, std::string_view value) {
        fields = core::SetTabbedParam(name, value, fields);
    };
    const auto column = [&query](std::string_view name) { return query.Text(name); };
    set("Efternamn", column("enamn"));
    set("F\xF6rnamn", column("fnamn"));
    set("PersonID", column("personnr"));
    set("F\xF6retag", column("foretag"));
    set("\xC4rende", column("Arende"));
    set("Arende", column("Arende"));
    core::Query host;
    core::SqlText hostSql("select * from mottag where id_mottag = ?");
    hostSql.Bind(column("id_Mottag"));
    // Without a host row these fields are left out, not set to empty. PrintAlarmListLayout checks
    // for their presence and can then fall back on the list query's own column.
    if (core::OpenQuery(hostSql, host, db, true) && !host.Eof()) {
        set("Mottagare Efternamn", host.Text("enamn"));
        set("Mottagare F\xF6rnamn", host.Text("fnamn"));
        set("Mottagare F\xF6retag", host.Text("ComDep"));
        set("Mottagare Telefon", host.Text("telefon"));
        set("Mottagare Extra", host.Text("extra"));
        set("Mottagare Extra2", host.Text("extra2"));
    }
    set("Grupp Antal", column("Antal"));
    set("Grupp Nummer", "1");
    set("Mottagare", column("Mottagare"));
    set("Kontakt", column("Mottagare"));
    set("ID", column("ID"));
    set("Index", column("ID"));
    set("Nr", column("Nr"));
    set("RegNr", column("RegNr"));
    for (const auto& [name, source] : {std::pair{"Giltigt from", "GiltFrom"},
                                       {"Giltigt tom", "GiltTom"},
                                       {"InCheckad", "CheckIn"},
                                       {"UtCheckad", "CheckUt"}}) {
        // Each time gives three fields: the whole value, its first ten characters as the date, and
        // five from the twelfth as the clock time.
        const std::string value = column(source);
        set(name, value);
        set(std::string(name) + " Datum", Mid(value, 1, 10));
        set(std::string(name) + " Klockslag", Mid(value, 12, 5));
    }
    const std::string booked = column("GiltFrom");
    set("Bokad", booked);
    set("Bokad Datum", Mid(booked, 1, 10));
    set("Bokad Klockslag", Mid(booked, 12, 5));
    const core::TDateTime now = core::Now();
    set("Dagens datum", core::FormatDateTime("yyyy-mm-dd", now));
    set("Dagens datum och tid", core::FormatIsoDateShortTime(now));
    set("Extra", column("Extra"));
    // Extra2 and further: each column the table has, up to the highest "Extra<n>" it holds.
    int highest = 2;
    // Finds the highest number among the Extra columns. Fewer than six digits are accepted, so
    // stoi sees 99999 at most and cannot overflow, and a name such as ExtraInfo is ignored.
    for (int i = 0; i < query.FieldCount(); ++i) {
        const std::string name = query.FieldName(i);
        if (name.size() > 5 && core::IsSameText(name.substr(0, 5), "Extra")) {
            const std::string digits = name.substr(5);
            if (digits.size() < 6 && digits.find_first_not_of("0123456789") == std::string::npos)
                highest = std::max(highest, std::stoi(digits));
        }
    }
    // Gaps are allowed: with Extra2 and Extra5 in the table the loop runs to 5 and passes over 3
    // and 4.
    for (int n = 2; n <= highest; ++n) {
        const std::string name = "Extra" + std::to_string(n);
        if (query.FieldIndex(name) >= 0) set(name, column(name));
    }
    return fields;
}

std::string GetRecipientCurrentVisitors(std::string_view hostId) {
    const QSqlDatabase db = Connection();
    // The two columns come from the alert settings: only real columns of Besokare are selected.
    const auto accepted = [&db](const std::string& field) {
        // A column name cannot be a bound value, so it is checked against the table before it
        // becomes part of the statement. An unknown or empty name turns into an empty one, and
        // that column is then left out.
        return !field.empty() && core::TableHasField(field, "Besokare", db) ? field : std::string();
    };
    const std::string smsField = accepted(GetVisitorSmsNumberField());
    const std::string emailField = accepted(GetVisitorEmailField());
    std::string columns = "fnamn, enamn, foretag";
    if (!smsField.empty()) columns += ", " + core::QuoteFieldName(smsField);
    if (!emailField.empty()) columns += ", " + core::QuoteFieldName(emailField);
    // The extra filter of the alarm list does not apply here, but AlarmAllCheckedIn still decides
    // whether visits from earlier days count.
    core::SqlText where = VisitConditions("Status", "checkin", "");
    // substr(6) takes " where" off the shared conditions and leaves " (Status = ?)" and what
    // follows. The host's question mark stands first, so its id is bound before the values copied
    // from the conditions.
    core::SqlText sql("select " + columns + " from besokare where id_mottag = ? and" + where.text.substr(6));
    sql.Bind(hostId);
    for (const QVariant& value : where.values) sql.Bind(value);
    core::Query query;
    // A host without visitors gets an empty text, without the heading line.
    if (!core::OpenQuery(sql, query, db, true) || query.Eof()) return {};
    std::string text = "Dina bes\xF6kare som \xE4r incheckade just nu:";
    for (; !query.Eof(); query.Next()) {
        text += "\r\n" + query.Text(0) + " " + query.Text(1);
        // The first three columns are fixed, and the optional ones move up: with both, the number
        // is at 3 and the address at 4; with the address alone, it is at 3.
        int next = 3;
        if (!smsField.empty()) text += " " + query.Text(next++);
        if (!emailField.empty()) text += " " + query.Text(next);
    }
    return text;
}

void MailAlarmList(const std::string& attachment) {
    const std::string settings = GetAlertSettings();
    // The visitor text costs a query for each host, so it is fetched only when the body asks for
    // it.
    const bool withVisitors = AlarmMailBody.find(kCurrentVisitorsToken) != std::string::npos;
    const std::string recipients = core::SemicolonsToTabs(AlarmMailRecipients);
    const int count = core::CountTabbedItems(recipients);
    for (int i = 0; i < count; ++i) {
        // An entry is either a host id or a mail address. It is first looked up as an id, and when
        // no host record is found the entry itself becomes the address. A host whose Email is
        // blank gets no mail.
        const std::string recipient = TrimBlanks(core::GetTabbedItem(i, recipients));
        if (recipient.empty()) continue;
        std::string record = GetAlarmHostRecord(recipient);
        const std::string address = TrimBlanks(record.empty() ? recipient : core::GetTabbedParam("Email", record));
        if (address.empty()) continue;
        // For a plain address the record stays empty, so the templates are expanded without any
        // host values.
        if (!record.empty()) {
            const auto add = [&record](std::string_view name, std::string_view value) {
                record = core::SetTabbedParam(name, value, record);
            };
            const std::string lastName = core::GetTabbedParam("enamn", record);
            const std::string firstName = core::GetTabbedParam("Fnamn", record);
            const std::string department = core::GetTabbedParam("ComDep", record);
            const std::string email = core::GetTabbedParam("Email", record);
            // The same value goes in under several names, so that a template may use the display
            // name or the column name after "Mottagare".
            add("Mottagare Efternamn", lastName);
            add("Mottagare Enamn", lastName);
            add("Mottagare F\xF6rnamn", firstName);
            add("Mottagare Fnamn", firstName);
            add("Mottagare F\xF6retag", department);
            add("Mottagare ComDep", department);
            add("Mottagare Telefon", core::GetTabbedParam("Telefon", record));
            add("Mottagare Extra", core::GetTabbedParam("Extra", record));
            add("Mottagare Extra2", core::GetTabbedParam("Extra2", record));
            add("Mottagare E-post", email);
            add("Mottagare Epost", email);
            add("Mottagare Email", email);
            if (withVisitors) {
                const std::string visitors = GetRecipientCurrentVisitors(recipient);
                add("Recipient.CurrentVisitors", visitors);
                add("Mottagarens nuvarande bes\xF6kare", visitors);
            }
        }
        // The host's current visitors are what visitors typed: text, never markup, in an HTML mail.
        const bool html = IsHtmlMailBody(AlarmMailBody);
        // Only the body is escaped for HTML; the subject is expanded as plain text in both kinds
        // of mail.
        const std::string subject = core::ExpandFieldTemplate(AlarmMailSubject, record);
        const std::string body =
            core::ExpandFieldTemplate(AlarmMailBody, record, html ? core::FieldEscape::Html : core::FieldEscape::None);
        std::string block;
        // The mail worker gets everything it needs in one tabbed block, with a single address in
        // To, so each recipient has a mail of their own.
        block = core::SetTabbedParam("To", address, block);
        block = core::SetTabbedParam("Html", html ? "1" : "0", block);
        block = core::SetTabbedParam("From", core::GetTabbedParam("Recipient.EmailFrom", settings), block);
        block = core::SetTabbedParam("Host", core::GetTabbedParam("SmtpServer", settings), block);
        block = core::SetTabbedParam("Port", core::GetTabbedParam("SmtpPort", settings), block);
        block = core::SetTabbedParam("UserID", core::GetTabbedParam("SmtpUserID", settings), block);
        // The password is held encrypted in the alert settings and decrypted only as it goes into
        // the block.
        block = core::SetTabbedParam("Password",
                                     core::DecryptSettingValue(core::GetTabbedParam("SmtpPassword", settings)), block);
        // Empty when no PDF was written; the mail is started all the same.
        block = core::SetTabbedParam("Attachments", attachment, block);
        StartAlarmMail(subject, body, block);
    }
}

// Prints the whole list to one target through the engine's numbered phases: 1 comes before the
// columns are set, 2 once for each row, 3 closes a list with at least one row counted, and 4
// closes one with none.
void PrintAlarmListLayout(std::string_view printer, const std::string& layoutFile, int orientation, double offsetTop,
                          double offsetLeft, int target, QTableView& grid) {
    if (!FileExists(layoutFile)) {
        core::ShowInfoBoxFmt("Layout %s saknas.", {layoutFile});
        return;
    }
    if (!AlarmPrintEngine) return;
    printing::PrintEngine& engine = *AlarmPrintEngine;
    auto* model = qobject_cast<QSqlQueryModel*>(grid.model());
    if (!model) return;
    // A preview printer turns the target into the screen, whatever the caller asked for. A real
    // printer is selected only for the printer target.
    if (printing::IsPreviewPrinter(printer)) {
        target = printing::kTargetScreen;
    } else if (target == printing::kTargetPrinter && !SelectAlarmPrinter(engine, printer)) {
        TellAlarmPrinterFailed(printer);
        return;
    }
    core::ShowStatus("Laddar layout");
    const int rowCount = model->rowCount();
    const auto phase = [&](int number) {
        return engine.PrintLayoutSheet(layoutFile, target, number, offsetTop, offsetLeft, 100, -1, -1, orientation,
                                       rowCount, -1, -1, -1);
    };
    if (!phase(1)) {
        core::CloseStatus();
        return;
    }
    // Read after phase 1 has succeeded, because the list line belongs to the layout loaded there.
    // The columns have to be set before the first row is printed.
    const printing::ListColumns columns = ListColumnsOf(engine.ListObjectLine(), grid);
    engine.SetListColumns(columns);
    core::CloseStatus();

    // Every column is looked up once here; the rows below read their cells by position.
    const QueryColumns queryColumns(model->record());
    const std::vector<CnmColumn> cnm =
        ResolveCnmColumns(core::SemicolonsToTabs(core::GetKeyValue("cnm", engine.ListObjectLine())), queryColumns);
    // Has to be the same column that GetAlarmVisitFields searches by, since the cell's text is
    // passed to it as the visit id.
    const int visitIdColumn = queryColumns.Index(Module().hasVisitId ? "id_visit" : "id");
    const std::vector<GridColumn> gridColumns = ShownGridColumns(grid);
    bool buildEveryRow = false;
    int printed = 0;
    const core::TDateTime now = core::Now();
    for (int row = 0; row < rowCount; ++row) {
        engine.ClearPrintVariables();
        printing::FieldList& fields = engine.PrintVariables();
        // Only the first row carries the two date fields; the clearing above takes them out again
        // before the second.
        if (row == 0) {
            AddLine(fields, "Dagens datum", core::FormatDateTime("yyyy-mm-dd", now));
            AddLine(fields, "Dagens datum och tid", core::FormatIsoDateShortTime(now));
        }
        if (!cnm.empty()) {
            // The visit fields by display name serve first once built: on the first row when a
            // column needs them, then on every row.
            std::string visitFields;
            bool built = false;
            // Building costs up to two queries a row, so it waits until a column turns up that the
            // list query cannot serve. A layout whose columns are all found in the query never
            // pays for it.
            const auto build = [&] {
                visitFields = GetAlarmVisitFields(CellText(*model, row, visitIdColumn), "Besokare");
                built = true;
            };
            if (buildEveryRow) build();
            for (const CnmColumn& column : cnm) {
                if (built && core::HasTabbedParam(column.field, visitFields)) {
                    AddLine(fields, column.caption, core::GetTabbedParam(column.field, visitFields));
                } else if (column.column >= 0) {
                    AddLine(fields, column.caption, CellText(*model, row, column.column));
                } else if (row == 0 && !built) {
                    // Take three columns of which only the second has no query column. Row 0 reads
                    // the first from the query, builds here for the second and looks for the third
                    // among the visit fields first. From row 1 on, the fields are built before the
                    // loop and all three look there first.
                    build();
                    buildEveryRow = true;
                    AddLine(fields, column.caption, core::GetTabbedParam(column.field, visitFields));
                }
            }
        } else {
            // Without column names in the layout the fields go by the grid's captions, the same
            // ones ListColumnsOf gave the engine.
            for (const GridColumn& column : gridColumns)
                if (column.width > 0) AddLine(fields, column.caption, CellText(*model, row, column.column));
        }
        // The alarm list never prints from its preview: there is no printer to print to.
        if (target == printing::kTargetScreen) engine.SetPreviewMayPrint(false);
        phase(2);
        // Leaves before the row is counted, so a preview closed during the first row ends with
        // phase 4, as an empty list does.
        if (target == printing::kTargetScreen && engine.PreviewClosed()) break;
        ++printed;
    }
    if (printed > 0) {
        phase(3);
    } else {
        phase(4);
        core::ShowInfoBox(kNothingToPrint);
    }
}

void PrintAlarmList() {
    if (!Module().initialised) {
        core::WriteLogLine("Evacuation list: run before InitAlarm; nothing listed", true, "log.txt");
        return;
    }
    const QSqlDatabase db = Connection();
    // Held by a pointer so that the rows can be let go before the function ends.
    auto rows = std::make_unique<VisitRows>();
    if (!OpenVisitRows(*rows)) return;
    const int rowCount = rows->Count();
    // With no visits the whole run ends here: no mail is sent, no card printed and no row
    // reported.
    if (rowCount == 0) {
        core::ShowInfoBox(kNothingToPrint);
        return;
    }
    const std::string folder = LayoutFolder();
    const AlarmPrinterSets printers = SortAlarmPrinters(AlarmPrinters, AlarmLayoutFolder);
    const auto offsets = [](const std::string& button, double* top, double* left) {
        *top = core::StrToFloatAnySep(core::GetTabbedParam("OffsetTop", button));
        *left = core::StrToFloatAnySep(core::GetTabbedParam("OffsetLeft", button));
        return static_cast<int>(core::GetTabbedParamInt("Orientation", button, 0));
    };

    // pdfNameMade says only that the mails are wanted. It is set even when no PDF can be made, and
    // pdfName then stays empty and the mails go without an attachment.
    std::string pdfName;
    bool pdfNameMade = false;
    if (!printers.listPrinters.empty() || !AlarmMailDisabled) {
        for (const std::string& button : printers.listPrinters) {
            double top = 0, left = 0;
            const int orientation = offsets(button, &top, &left);
            PrintAlarmListLayout(core::GetTabbedParam("Printer", button),
                                 folder + core::GetTabbedParam("FixedLayout", button) + ".qxl", orientation, top, left,
                                 printing::kTargetPrinter, rows->grid);
        }
        if (!AlarmMailDisabled) {
            pdfNameMade = true;
            if (TrimBlanks(AlarmMailLayout).empty()) {
                // Nothing to write the list with: the mail goes without it.
                core::ShowInfoBox(kNoMailLayout);
            } else if (const std::string pdfFolder = PrepareAlarmPdfFolder(); !pdfFolder.empty() && AlarmPrintEngine) {
                pdfName = pdfFolder + AlarmPdfFileName(core::Now());
                // The file name reaches the engine through its export settings, so they have to be
                // set before the list is printed to the PDF target.
                AlarmPrintEngine->SetPdfExportSettings(core::SetTabbedParam("Filename", pdfName, ""));
                PrintAlarmListLayout("pdf", LayoutPath(AlarmMailLayout), 0, 0, 0, printing::kTargetPdf, rows->grid);
                // Takes the rights of the written file down to its owner, in line with the folder
                // it lies in.
                const std::string fsName = core::CpToUtf8(pdfName);
                ::chmod(fsName.c_str(), 0600);
            }
        }
    }
    // Comes after the PDF is printed, because each mail is handed the path of that file.
    if (pdfNameMade) MailAlarmList(pdfName);

    if (!printers.cardPrinters.empty() && AlarmPrintEngine) {
        printing::PrintEngine& engine = *AlarmPrintEngine;
        // A card printer that cannot be selected or fails is told once and left out of the run.
        std::vector<bool> failed(printers.cardPrinters.size(), false);
        // Rows are the outer loop, so the cards of one visitor come out on all printers before the
        // next visitor's, and the fields filled once per row serve every printer.
        for (int row = 0; row < rowCount; ++row) {
            FillCardFields(engine, rows->model.record(row), rowCount);
            for (std::size_t i = 0; i < printers.cardPrinters.size(); ++i) {
                if (failed[i]) continue;
                const std::string& button = printers.cardPrinters[i];
                const std::string printer = core::GetTabbedParam("Printer", button);
                double top = 0, left = 0;
                const int orientation = offsets(button, &top, &left);
                const std::string layout = folder + core::GetTabbedParam("FixedLayout", button) + ".qxb";
                if (printing::IsPreviewPrinter(printer)) {
                    // The result of a preview is not looked at, so a preview printer stays in the
                    // run for the next row.
                    engine.PrintCardLayout(layout, printing::kTargetScreen, orientation, top, left, 100);
                } else if (!SelectAlarmPrinter(engine, printer)) {
                    failed[i] = true;
                    TellAlarmPrinterFailed(printer);
                } else if (!engine.PrintCardLayout(layout, printing::kTargetPrinter, orientation, top, left, 100)) {
                    failed[i] = true;  // the engine has said why
                }
            }
        }
    }
    // Releases the grid, the model and its statement before the next query opens on the same
    // connection.
    rows.reset();

    core::Query alerts;
    // This reads the visits anew, so a visit that changed during the printing is reported as it
    // stands now. If it fails, the prints and mails are already done and only the callback is
    // missed.
    if (!core::OpenQuery(AlertQuery(), alerts, db, true)) {
        core::ShowDebugBox("fel");
        return;
    }
    std::unordered_set<std::string> hostsSeen;
    for (; !alerts.Eof(); alerts.Next()) {
        const std::string row = core::RecordToNameValues(alerts, true);
        std::string result;
        // insert succeeds only the first time a host id appears, so the call with 9 comes once per
        // host and the one with 29 once per visit. Three visits, two of them to the same host,
        // give two calls with 9 and three with 29. Visits with an empty host id count together as
        // one host.
        if (hostsSeen.insert(alerts.Text("id_mottag")).second && AlarmRowCallback) AlarmRowCallback(9, row, result);
        // Emptied so that the second call starts with the same blank result as the first.
        result.clear();
        if (AlarmRowCallback) AlarmRowCallback(29, row, result);
    }
}

}  // namespace services
