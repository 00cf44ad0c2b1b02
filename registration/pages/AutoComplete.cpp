/*
 * Turns what is typed in a page field into suggestion lines from the database. AutoCompleteQuery
 * chooses a builder by field name: visitor names, hosts, or the values of one visit column. The
 * builders ask for one row more than may be shown; that extra row is how AutoCompleteQuery learns
 * that there are too many matches and gives none. A failed query yields "Error: " lines, which
 * travel the same way as suggestions. Column names from the request or the host format setting are
 * matched against known columns before they enter SQL text.
 */
#include "registration/pages/AutoComplete.h"

#include <vector>

#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/ValueTemplates.h"
#include "core/db/DialectSql.h"
#include "core/db/Query.h"
#include "core/db/Records.h"
#include "core/db/SqlText.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PageRunState.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/HostWords.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitorDbHelpers.h"
#include "themes/FilterWhere.h"

namespace registration {
namespace {

// Takes effect in administrator mode only; otherwise it is searched for like any other typed text.
constexpr std::string_view kSelectOverride = "!SelectOverride";

// The column of Columns (a TAB list) called Name ignoring case, as the table names it; "".
std::string CheckedColumn(std::string_view name, std::string_view columns) {
    // The table's own spelling is returned, never the caller's, so the result can be put into SQL
    // as a column name.
    for (const std::string& column : core::NonEmptyTabbedItems(columns))
        if (core::IsSameText(column, name)) return column;
    return {};
}

// Sql with Condition added to its WHERE part, when there is one.
core::SqlText WithCondition(const core::SqlText& sql, const core::SqlText& condition) {
    return condition.text.empty() ? sql : core::AddSqlCondition(condition, sql, "and");
}

core::SqlText BookedOnly(const core::SqlText& sql) {
    // Applies to names and visit values; host suggestions do not pass through here.
    if (!State().reg.mustBePreBooked) return sql;
    return core::AddSqlCondition(core::SqlText("[status] = '1'"), sql, "and");
}

// The "Error: " lines of the last failed query.
std::vector<std::string> ErrorLines() {
    std::vector<std::string> lines;
    // CR LF becomes a single LF first. A lone CR also ends a line below, and empty pieces are
    // dropped, so "Error: A", an empty line and "B" give two lines.
    const std::string text = core::ReplaceAll("\r\n", "\n", "Error: " + LastRegErrorText());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> QueryLines(const core::SqlText& sql) {
    core::Query query;
    if (!OpenRegQuery(sql, query)) return ErrorLines();
    std::vector<std::string> lines;
    RowsToText(query, &lines);
    return lines;
}

std::string LikeTerm(std::string_view column, std::string_view likeWord) {
    // The value bound to this mark has to go through EscapeLikeText first, with any wildcard added
    // after that.
    return core::QuoteFieldName(column) + " " + std::string(likeWord) + " ? ESCAPE '!'";
}

std::vector<std::string> NameLines(const std::string& text, int limit) {
    const core::SqlDialect dialect = RegDialect();
    const std::string_view like = core::CaseInsensitiveLike(dialect);
    core::SqlText sql;
    // Without a blank only the first name is searched. "Eva Be" looks for first names starting
    // with "Eva" and last names starting with "Be". The lone blank of a full listing leaves both
    // halves empty, so both patterns become "%".
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) {
        sql.text = "select [fnamn], [enamn] from [Besokare] where " + LikeTerm("fnamn", like);
        sql.Bind(core::EscapeLikeText(text) + "%");
    } else {
        sql.text = "select [fnamn], [enamn] from [Besokare] where " + LikeTerm("fnamn", like) + " and " +
                   LikeTerm("enamn", like);
        // Bound in the order of the question marks: first name, then last name.
        sql.Bind(core::EscapeLikeText(text.substr(0, blank)) + "%");
        sql.Bind(core::EscapeLikeText(text.substr(blank + 1)) + "%");
    }
    // Grouping folds repeated visits under one name into one row, so the row limit counts names
    // and not visits.
    sql.text += " group by [fnamn], [enamn] order by [fnamn], [enamn]";
    sql = BookedOnly(sql);
    sql.text = core::FirstRowsSql(dialect, sql.text, limit);
    return QueryLines(sql);
}

// One host found by a search. The id is kept apart from the line so that HostLines can tell
// whether two searches found the same host.
struct HostRow {
    std::string id;
    std::string values;  // tabbed parameter string of the host columns
    std::string line;    // the suggestion
};

// The host rows of one query; false (with the error lines in Rows) when it failed.
bool HostRows(const core::SqlText& sql, const std::vector<std::string>& columns, std::vector<HostRow>& rows,
              std::vector<std::string>& errorLines) {
    core::Query query;
    if (!OpenRegQuery(sql, query)) {
        errorLines = ErrorLines();
        return false;
    }
    const std::string& format = State().app.recipientFieldFormat;
    for (; !query.Eof(); query.Next()) {
        HostRow row;
        // TAB separates the columns of a suggestion, so one inside a database value has to become
        // a blank. Column 0 is the id, which is why the named columns are read from i + 1.
        row.id = TrimRightBlanks(core::ReplaceAll("\t", " ", query.Text(0)));
        std::string plain;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string value = TrimRightBlanks(core::ReplaceAll("\t", " ", query.Text(static_cast<int>(i) + 1)));
            row.values = core::SetTabbedParam(columns[i], value, row.values);
            if (!value.empty()) plain += (plain.empty() ? "" : " ") + value;
        }
        std::string display = plain;
        if (!format.empty()) {
            display = TrimText(core::FillValueTemplate(format, row.values, "{", "}"));
            // An empty value in the middle of the format leaves two blanks side by side; they are
            // closed up here.
            display = core::ReplaceAll("  ", " ", display);
        }
        // The three TABs turn into semicolons at the end, so host 17 is sent as "Eva Berg;;;17".
        row.line = display + "\t\t\t" + row.id;
        rows.push_back(std::move(row));
    }
    return true;
}

std::vector<std::string> HostLines(const std::string& text, int n) {
    std::vector<std::string> columns;
    const std::string hostColumns = GetHostFieldList(false);
    std::vector<std::string> named =
        core::NonEmptyTabbedItems(core::ListTemplateFields(State().app.recipientFieldFormat));
    // Used when the display format is empty or names no columns.
    if (named.empty()) named = {"fnamn", "enamn", "comdep"};
    for (const std::string& name : named) {
        const std::string column = CheckedColumn(name, hostColumns);
        // One unknown column ends the host search with no suggestions, rather than searching by
        // the remaining columns.
        if (column.empty()) {
            core::LogMessage("AutoComplete - unknown host column: " + name);
            return {};
        }
        columns.push_back(column);
    }
    const core::SqlText filter = themes::BuildFilterWhere(State().run.recipientFilter, hostColumns, RegDialect());
    auto hostQuery = [&](bool allWords) {
        HostWordsQuery query;
        query.words = text;
        query.allWords = allWords;
        query.columns = columns;
        query.filter = filter;
        query.limit = n + 1;
        return HostWordsSql(query);
    };

    std::vector<HostRow> rows;
    std::vector<std::string> errorLines;
    if (!HostRows(hostQuery(true), columns, rows, errorLines)) return errorLines;
    // The stricter search runs first and its hits come first. The looser one only fills up free
    // places, and only for text with a blank, since a single word leaves nothing to loosen.
    if (text.find(' ') != std::string::npos && static_cast<int>(rows.size()) < n) {
        std::vector<HostRow> more;
        if (!HostRows(hostQuery(false), columns, more, errorLines)) return errorLines;
        const std::size_t firstCount = rows.size();
        for (HostRow& row : more) {
            // Stopping at n keeps the looser hits from pushing the list over the limit. With n =
            // 10, 3 strict hits and 11 loose ones give at most 10 lines, which are shown; 11
            // strict hits would be dropped by AutoCompleteQuery.
            if (static_cast<int>(rows.size()) >= n) break;
            bool known = false;
            // Only the strict hits are compared, by id, as those are the hosts the looser search
            // can find a second time.
            for (std::size_t i = 0; i < firstCount && !known; ++i) known = core::IsSameText(rows[i].id, row.id);
            if (!known) rows.push_back(std::move(row));
        }
    }
    std::vector<std::string> lines;
    for (const HostRow& row : rows) lines.push_back(row.line);
    return lines;
}

std::vector<std::string> FieldLines(std::string_view field, const std::string& text, int limit) {
    const std::string column = CheckedColumn(field, core::GetTableFieldNames("Besokare", RegConnection()));
    if (column.empty()) {
        core::LogMessage("AutoComplete - unknown field: " + std::string(field));
        return {};
    }
    const core::SqlDialect dialect = RegDialect();
    const std::string quoted = core::QuoteFieldName(column);
    core::SqlText sql("select " + quoted + " from [Besokare] order by " + quoted);
    sql = BookedOnly(
        WithCondition(sql, core::BuildLikeFilterAnd(text, column, false, core::CaseInsensitiveLike(dialect))));
    sql.text = core::FirstRowsSql(dialect, sql.text, limit);
    // Put in after the row limit because SQL dialects with "top" want "distinct" in front of it.
    // The statement must still begin with "select " at this point.
    sql.text.insert(std::string_view("select ").size(), "distinct ");
    return QueryLines(sql);
}

}  // namespace

std::string AutoCompleteRequest(PageHost& host, std::string_view field, std::string_view text) {
    return AutoCompleteQuery(host, field, text);
}

std::string AutoCompleteQuery(PageHost& host, std::string_view field, std::string_view typed) {
    if (typed.empty()) return {};
    int n = State().reg.autocompleteHits;
    std::string text(typed);
    const bool listAll = core::IsSameText(text, kSelectOverride) && host.AdminMode();
    if (listAll) {
        // A single blank is not empty text, and NameLines splits it into two patterns that match
        // any name.
        text = " ";
        n = 9999;
    }
    if (!EnsureDbConnection()) return {};

    std::vector<std::string> lines;
    if (core::IsSameText(field, "namn"))
        lines = NameLines(text, n + 1);
    else if (core::IsSameText(field, "mottagare"))
        lines = HostLines(text, n);
    else
        lines = FieldLines(field, text, n + 1);

    // With 10 hits allowed, an eleventh line empties the whole list instead of cutting it to 10.
    // Lines are counted before repeats are removed, and a full listing is exempt.
    if (!listAll && static_cast<int>(lines.size()) > n) lines.clear();
    std::string result;
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        bool repeated = false;
        for (const std::string& earlier : kept) repeated = repeated || core::IsSameText(earlier, line);
        // Lines that differ only in letter case count as one, and the first spelling stays.
        if (repeated) continue;
        kept.push_back(line);
        result += line + "\r\n";
    }
    return core::ReplaceAll("\t", ";", result);
}

}  // namespace registration
