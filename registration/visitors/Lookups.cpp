/*
 * Looks up hosts (Mottag), visitors and their visits (Besokare) and errands (Arende) on the shared
 * registration connection and hands most answers back as tabbed text. Search values travel beside
 * the SQL text as bound values, so statement parts must be joined with their values in placeholder
 * order. A failed query and an empty answer mostly look the same to the caller, "" or 0. Where
 * several rows match, the order clause decides which one counts. Errands, field order, active
 * fields and the last saved visit come from State().
 */
#include "registration/visitors/Lookups.h"

#include <QSqlRecord>
#include <algorithm>

#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/db/DialectSql.h"
#include "core/db/OpenQuery.h"
#include "core/db/Records.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitRecords.h"
#include "registration/visitors/VisitorDbHelpers.h"
#include "registration/visitors/VisitorHooks.h"

namespace registration {

using namespace core::literals;

namespace {

constexpr const char* kHostNameFields = "fnamn;enamn;comdep";

std::string LikeWord() { return std::string(core::CaseInsensitiveLike(RegDialect())); }

// Gives an empty condition when the text holds no words; the callers test for that before they put
// it after "where".
core::SqlText HostWordsFilter(std::string_view words) {
    return core::BuildLikeFilterAnd(words, kHostNameFields, true, LikeWord());
}

// Hidden columns drop out of GetHostFieldList, and thereby out of GetHostColumnValues too, which
// accepts only names from that list.
bool IsHiddenHostColumn(std::string_view name) {
    for (const char* hidden : {"id_mottag", "ant", "passver", "wantsemail"})
        if (core::IsSameText(name, hidden)) return true;
    return false;
}

// A column without a caption here is shown under its own name, so a column added to the table
// still appears in the list.
std::string HostCaption(std::string_view name) {
    static const std::pair<const char*, std::string_view> kCaptions[] = {
        {"ENAMN", "Efternamn"},      {"FNAMN", "Förnamn"_cp},
        {"COMDEP", "Avdelning"},     {"TELEFON", "Telefon"},
        {"EXTRA", "Extra"},          {"EXTRA2", "Extra2"},
        {"ID_MOTTAG", "MottagarID"}, {"PassVer", "Lösenord för webbokning"_cp},
        {"Email", "Epost"},          {"WantsEmail", "Skicka epost"},
    };
    for (const auto& [column, caption] : kCaptions)
        if (core::IsSameText(name, column)) return std::string(caption);
    return std::string(name);
}

// The value of a field of a row, found ignoring case; Found tells whether the row has it.
std::string FieldText(const QSqlRecord& row, std::string_view name, bool* found = nullptr) {
    for (int i = 0; i < row.count(); ++i) {
        if (core::IsSameText(core::QStringToCp(row.fieldName(i)), name)) {
            if (found) *found = true;
            return core::FieldValueText(row.value(i));
        }
    }
    if (found) *found = false;
    return "";
}

// Puts the blank in only when both parts exist, so a lone first or last name gets no stray blank.
std::string JoinName(const std::string& first, const std::string& last) {
    if (first.empty()) return last;
    if (last.empty()) return first;
    return first + " " + last;
}

// The first column of the first row of a query on the shared connection; "" when none.
std::string FirstValue(const core::SqlText& sql, std::string_view column) {
    // An empty Column means the first column of the row, whatever its name.
    core::Query query;
    if (!OpenRegQuery(sql, query) || query.Eof()) return "";
    return column.empty() ? query.Text(0) : query.Text(column);
}

}  // namespace

// "A B C" gives first names "A B" and last name "C"; a single word becomes the last name. Trimming
// comes first, as a trailing blank would otherwise be taken for the split and leave the last name
// empty. Both pointers must be valid.
void SplitNameAtLastBlank(std::string_view name, std::string* firstNames, std::string* lastName) {
    const std::string trimmed = TrimText(name);
    const std::size_t blank = trimmed.rfind(' ');
    if (blank == std::string::npos) {
        *firstNames = "";
        *lastName = trimmed;
        return;
    }
    *firstNames = TrimText(std::string_view(trimmed).substr(0, blank));
    *lastName = TrimText(std::string_view(trimmed).substr(blank + 1));
}

// Several hosts may match the words; the first in id order is taken, without telling the caller
// that there were more.
std::string FindHostIdByName(std::string_view name) {
    const core::SqlText filter = HostWordsFilter(name);
    // An empty condition would leave "where" with nothing after it.
    if (filter.text.empty()) return "";
    const std::string select = core::FirstRowsSql(
        RegDialect(), "select [id_mottag] from [Mottag] where " + filter.text + " order by [id_mottag]", 1);
    return FirstValue(core::SqlText(select, filter.values), "");
}

// Returns names with values, read through LikeEquals on the trimmed id. GetHostRecord differs in
// both respects: it compares the id with "=" as given and returns bare values.
std::string LoadHostRecord(std::string_view hostId) {
    const core::SqlText equals = LikeEquals("id_mottag", TrimText(hostId));
    core::Query query;
    if (!OpenRegQuery(
            core::SqlText("select * from [Mottag] where " + equals.text + " order by [id_mottag]", equals.values),
            query) ||
        query.Eof())
        return "";
    return core::RecordToNameValues(query, false);
}

std::string GetHostRecord(std::string_view hostId) {
    core::Query query;
    if (!OpenRegQuery(core::SqlText("SELECT * FROM [Mottag] WHERE [id_Mottag] = ? order by [id_mottag]").Bind(hostId),
                      query) ||
        query.Eof())
        return "";
    // The values carry no names and are told apart by position alone, so this column order is part
    // of the result and an empty value must keep its TAB.
    std::string values;
    for (const char* column :
         {"ENAMN", "FNAMN", "ComDep", "Telefon", "EXTRA", "EXTRA2", "PassVer", "Email", "WantsEmail"}) {
        values += query.Text(column);
        values += '\t';
    }
    return core::RemoveTrailingTab(values);
}

// With a List it returns the rows and their number; with a null List it only counts. -1 means no
// connection, 0 no match or a failed query. A failed query leaves the caller's list as it was,
// since the list is assigned only after the rows are read.
int MatchHosts(std::string_view words, std::vector<std::string>* list) {
    if (!EnsureDbConnection()) return -1;
    core::SqlText filter = HostWordsFilter(words);
    // Without words every host counts that has at least one name column that is not null.
    if (filter.text.empty()) filter.text = "([fnamn] is not null or [enamn] is not null or [comdep] is not null)";
    core::Query query;
    if (list) {
        if (!OpenRegQuery(core::SqlText("select [fnamn], [enamn], [comdep], [id_mottag] from [Mottag] Where " +
                                            filter.text + " order by [id_mottag]",
                                        filter.values),
                          query))
            return 0;
        std::vector<std::string> lines;
        RowsToText(query, &lines);
        *list = std::move(lines);
        return static_cast<int>(list->size());
    }
    if (!OpenRegQuery(core::SqlText("Select Count(*) From [Mottag] Where " + filter.text, filter.values), query) ||
        query.Eof())
        return 0;
    std::int32_t count = 0;
    return core::TryStrToInt32(query.Text(0), &count) ? count : 0;
}

// The result has two shapes: with captions a parameter string of column name and caption, without
// them just the column names with TABs between.
std::string GetHostFieldList(bool withCaptions) {
    const std::string names = core::GetTableFieldNames("Mottag", RegConnection());
    std::string result;
    const int count = core::CountTabbedItems(names);
    for (int i = 0; i < count; ++i) {
        const std::string name = core::GetTabbedItem(i, names);
        if (name.empty() || IsHiddenHostColumn(name)) continue;
        if (withCaptions) {
            result = core::SetTabbedParam(name, HostCaption(name), result);
        } else {
            if (!result.empty()) result += '\t';
            result += name;
        }
    }
    return result;
}

std::string GetHostColumnValues(std::string_view column) {
    // The name comes from the filter editor: only a listed column of the host table is taken.
    const std::string fields = GetHostFieldList(false);
    // A column name cannot be bound like a value, so it has to become part of the SQL text. What
    // goes in is the table's own spelling from the list, quoted, and not the caller's text.
    std::string name;
    const int count = core::CountTabbedItems(fields);
    for (int i = 0; i < count && name.empty(); ++i) {
        const std::string field = core::GetTabbedItem(i, fields);
        if (core::IsSameText(field, column)) name = field;
    }
    if (name.empty()) return "";
    std::vector<std::string> lines;
    {
        // The inner block ends the wait cursor as soon as the rows are read, before the sorting.
        const VisitorWaitCursor waiting;
        core::Query query;
        if (OpenRegQuery(core::SqlText("SELECT DISTINCT " + core::QuoteFieldName(name) + " FROM [Mottag]"), query))
            RowsToText(query, &lines);
    }
    // Sorted here so that case does not separate values, whatever order the database gives.
    // DISTINCT may return "abc" and "ABC" as two values; they compare equal here, and the stable
    // sort keeps them in the order they were read.
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return core::AnsiUpperCase(a) < core::AnsiUpperCase(b);
    });
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Finds the highest number among the visitor table's "Extra" columns: Extra, Extra2 and Extra5
// give 5. The result is never below 2, even when no numbered column is found.
int GetMaxExtraFieldNo() {
    EnsureDbConnection();
    const std::string names = core::GetTableFieldNames("Besokare", RegConnection());
    int max = 2;
    const int count = core::CountTabbedItems(names);
    for (int i = 0; i < count; ++i) {
        const std::string name = TrimText(core::GetTabbedItem(i, names));
        // The bare "Extra" has no number and is passed over by the length test; a name such as
        // "ExtraInfo" gets past it but counts as 0, which cannot raise the maximum.
        if (name.size() <= 5 || !core::SameTextAscii(std::string_view(name).substr(0, 5), "Extra")) continue;
        std::int32_t n = 0;
        if (!core::TryStrToInt32(std::string_view(name).substr(5), &n)) n = 0;
        max = std::max(max, static_cast<int>(n));
    }
    return max;
}

// All three texts are required; an empty one ends the search with "". A Foretag of "-1" leaves the
// company out of the search. When several visits match, the person of the first row in VisitOrder
// is returned.
std::string FindVisitorId(std::string_view enamn, std::string_view fnamn, std::string_view foretag, bool bookedOnly) {
    if (!EnsureDbConnection() || enamn.empty() || fnamn.empty() || foretag.empty()) return "";
    core::SqlText sql = LikeEquals("Enamn", enamn);
    sql.text = "Select * From [Besokare] Where " + sql.text;
    sql = core::AddSqlCondition(LikeEquals("Fnamn", fnamn), sql, "and");
    if (foretag != "-1") {
        std::string company(foretag);
        // The ending is cut off so that both spellings can be searched from either one: "X AB" and
        // "X" both look for "X" or "X ab".
        if (company.size() >= 3 && core::SameTextAscii(std::string_view(company).substr(company.size() - 3), " ab"))
            company.resize(company.size() - 3);
        const core::SqlText plain = LikeEquals("Foretag", company);
        const core::SqlText withAb = LikeEquals("Foretag", company + " ab");
        // The parentheses keep the OR together when the name conditions are joined to it with
        // "and". The values of the second half are appended after those of the first, as their
        // placeholders stand.
        core::SqlText either("(" + plain.text + " OR " + withAb.text + ")", plain.values);
        either.values.insert(either.values.end(), withAb.values.begin(), withAb.values.end());
        sql = core::AddSqlCondition(either, sql, "and");
    }
    if (bookedOnly) sql = core::AddSqlCondition(core::SqlText("[status] = '1'"), sql, "and");
    // Added last, once all conditions are in place, since the order clause has to end the
    // statement.
    sql.text += VisitOrder("Besokare");
    return FirstValue(sql, "id_Person");
}

// Searches visitors by whichever fields Input has and answers only when all hits are the same
// person. Input itself is changed: without "Fnamn", its "Namn" is split and stored as "Fnamn" and
// "Enamn", which the caller sees afterwards. IdMode returns just the person's id, otherwise the
// fields come back as a parameter string.
std::string CheckHits(std::string& input, bool idMode) {
    if (!EnsureDbConnection()) return "";
    if (!core::HasTabbedParam("Fnamn", input)) {
        std::string first, last;
        SplitNameAtLastBlank(core::GetTabbedParam("Namn", input), &first, &last);
        input = core::SetTabbedParam("Fnamn", first, input);
        input = core::SetTabbedParam("Enamn", last, input);
    }
    // Ends with the parenthesis that each use opens before the column name. The escape character
    // belongs with EscapeLikeText, which prepares the values bound to it.
    const std::string like = " " + LikeWord() + " ? ESCAPE '!')";
    core::SqlText conditions;
    for (const char* name :
         {"Fnamn", "Enamn", "Foretag", "Personnr", "nr", "regnr", "Extra", "Extra2", "Extra3", "Extra4", "Extra5"}) {
        if (!core::HasTabbedParam(name, input)) continue;
        const std::string value = core::GetTabbedParam(name, input);
        const std::string column = core::QuoteFieldName(name);
        if (!conditions.text.empty()) conditions.text += " and ";
        // The company matches as typed or with " ab" added, hence two placeholders and two values.
        // Unlike in FindVisitorId, a typed "AB" is not cut off.
        if (core::SameTextAscii(name, "Foretag")) {
            conditions.text += "((" + column + like + " or (" + column + like + ")";
            conditions.Bind(core::EscapeLikeText(value));
            conditions.Bind(core::EscapeLikeText(value + " ab"));
            continue;
        }
        conditions.text += "(" + column + like;
        conditions.Bind(core::EscapeLikeText(value));
        // Blanks and hyphens are ignored only for this test; the value bound below loses just its
        // blanks, so "12 34-5" is also looked for as "1234-5". As "and" binds tighter than "or",
        // Fnamn and Personnr become (Fnamn and Personnr) or Personnr without blanks, and a field
        // that follows is joined with "and" to that whole group. The new placeholder stands last,
        // so the values stay in order.
        const std::string digits = core::ReplaceAll("-", "", core::ReplaceAll(" ", "", value));
        if (!digits.empty() && core::IsDigitsOnly(digits)) {
            // A number (such as a personal number) also matches written without blanks, whatever
            // the other fields say.
            conditions.text = "( " + conditions.text + "or (" + column + like + " )";
            conditions.Bind(core::EscapeLikeText(core::ReplaceAll(" ", "", value)));
        }
    }
    // Without any condition the statement would have nothing after "where", so the search ends
    // here.
    if (TrimText(conditions.text).empty()) return "";
    const core::SqlText sql("select * from [Besokare] where " + conditions.text + VisitOrder("Besokare"),
                            conditions.values);
    core::LogMessage("CheckHits - " + SqlLogText(sql));
    core::Query query;
    if (!OpenRegQuery(sql, query) || query.Eof()) return "";
    // The hit counts only when every row belongs to one person; the last such row is read.
    const std::string person = query.Text("id_person");
    QSqlRecord row;
    for (; !query.Eof(); query.Next()) {
        if (query.Text("id_person") != person) return "";
        // The row is copied because the query moves on; after the loop it holds the last row in
        // VisitOrder.
        row = query.Record();
    }
    if (idMode) return FieldText(row, "id_person");
    std::string result;
    // A "Namn" in Input is handed back as it was typed; only without one is it put together from
    // the row that was found.
    const std::string name = core::HasTabbedParam("Namn", input)
                                 ? core::GetTabbedParam("Namn", input)
                                 : JoinName(FieldText(row, "Fnamn"), FieldText(row, "Enamn"));
    result = core::SetTabbedParam("Namn", name, result);
    for (const char* field :
         {"Fnamn", "Enamn", "Personnr", "Foretag", "nr", "regnr", "Extra", "Extra2", "Extra3", "Extra4", "Extra5"})
        result = core::SetTabbedParam(field, FieldText(row, field), result);
    return result;
}

// Builds a text table of a group's visits: a heading line of column names, then one line per
// visit. -1 stands for the group of the last saved visit; any id below 1, also from there, gives
// "", as does a group without visits.
std::string GetGroupVisits(int groupId) {
    if (!EnsureDbConnection()) return "";
    if (groupId == -1) groupId = static_cast<int>(core::GetTabbedParamInt("id_group", State().lastSavedVisit, -1));
    if (groupId < 1) return "";
    const RegistrationSettings& settings = State().reg;
    std::vector<std::string> columns{"id"};
    // The errand column appears only when the settings offer more than one errand to tell apart.
    if (core::CountTabbedItems(settings.regArende) > 1) columns.push_back("arende");
    const int fields = core::CountTabbedItems(settings.fieldOrder);
    for (int i = 0; i < fields; ++i) {
        const std::string field = core::GetTabbedItem(i, settings.fieldOrder);
        if (field.empty()) continue;
        // "namn" is shown whenever the field order lists it; other fields must also be marked "1"
        // among the active ones.
        if (core::IsSameText(field, "namn") || core::GetTabbedParam(field, settings.activeFields) == "1")
            columns.push_back(field);
    }
    columns.push_back("CheckIn");
    columns.push_back("CheckUt");
    core::Query query;
    if (!OpenRegQuery(core::SqlText("select * from [Besokare] where [id_group] = ?" + VisitOrder("Besokare"))
                          .Bind(QVariant(groupId)),
                      query) ||
        query.Eof())
        return "";
    std::string table;
    for (std::size_t i = 0; i < columns.size(); ++i) table += (i ? "\t" : "") + columns[i];
    for (; !query.Eof(); query.Next()) {
        // The line break comes before each visit, so the table does not end with one. In a visit's
        // line a TAB follows the last value too, whereas the heading has TABs only between the
        // names.
        table += "\r\n";
        for (const std::string& column : columns) {
            table += core::IsSameText(column, "namn") ? JoinName(query.Text("Fnamn"), query.Text("Enamn"))
                                                      : query.Text(column);
            table += '\t';
        }
    }
    return table;
}

// Each errand is followed by a TAB, the last one as well. The statement sets no order, so the
// errands come as the database returns them.
std::string GetErrandList() {
    if (!OpenRegConnectionIfClosed()) return "";
    core::Query query;
    if (!OpenRegQuery(core::SqlText("Select [Arende] From [Arende]"), query)) return "";
    std::string list;
    for (; !query.Eof(); query.Next()) list += query.Text(0) + "\t";
    return list;
}

// An empty errand stands for the first one in the settings. The answer is "" when no row matches,
// just as when the matching row has no layout.
std::string GetErrandLayout(std::string_view errand) {
    if (!OpenRegConnectionIfClosed()) return "";
    std::string name(errand);
    if (name.empty()) name = core::GetTabbedItem(0, State().reg.regArende);
    const core::SqlText equals = LikeEquals("arende", name);
    return FirstValue(core::SqlText("Select * From [Arende] where " + equals.text, equals.values), "Layout");
}

}  // namespace registration
