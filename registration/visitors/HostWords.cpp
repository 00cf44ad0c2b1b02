#include "registration/visitors/HostWords.h"

#include <sqlite3.h>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/db/Connection.h"
#include "core/db/DialectSql.h"
#include "core/db/OpenQuery.h"
#include "core/db/Query.h"
#include "core/qt/QtText.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/SqliteLike.h"
#include "registration/visitors/VisitorDbHelpers.h"

namespace registration {

using namespace core::literals;

namespace {

// What host-words.sql makes; all of them must be there for the word index to be trusted.
constexpr const char* kWordObjects[] = {"IX_Mottag_Names", "MottagWords", "MottagWords_Insert", "MottagWords_Delete",
                                        "MottagWords_Update"};
constexpr const char* kWordColumns[] = {"FNAMN", "ENAMN", "ComDep"};

bool HasObject(sqlite3* db, const char* name) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select 1 from sqlite_master where name = ?1 collate nocase", -1, &statement, nullptr) !=
        SQLITE_OK)
        return false;
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

bool HasWordObjects(sqlite3* db) {
    for (const char* name : kWordObjects)
        if (!HasObject(db, name)) return false;
    return true;
}

// A letter or digit whose case the word index folds exactly as the program's like() does: ASCII
// and the Latin-1 letters with their case pairs. A word holding anything else (punctuation, a
// character outside the code page) could match where the index splits words differently.
bool IsIndexedChar(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7;
}

// The full-text expression that finds every host a LIKE filter of Query can match (and maybe a few
// more); false when the index cannot answer for these words or columns.
bool MatchExpression(const HostWordsQuery& query, std::string* expression) {
    std::string columns;
    for (const std::string& column : query.columns) {
        const char* indexed = nullptr;
        for (const char* name : kWordColumns)
            if (core::IsSameText(column, name)) indexed = name;
        if (!indexed) return false;
        columns += (columns.empty() ? "" : " ") + std::string(indexed);
    }
    const std::vector<std::string> words = core::LikeFilterWords(query.words);
    if (words.empty() || columns.empty()) return false;
    expression->clear();
    for (const std::string& word : words) {
        for (char c : word)
            if (!IsIndexedChar(static_cast<unsigned char>(c))) return false;
        if (!expression->empty()) *expression += query.allWords ? " AND " : " OR ";
        *expression += "{" + columns + "} : \"" + word + "\"*";
    }
    return true;
}

bool InNameOrder(const std::vector<std::string>& columns) {
    if (columns.size() != std::size(kWordColumns)) return false;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!core::IsSameText(columns[i], kWordColumns[i])) return false;
    return true;
}

core::SqlText WithCondition(const core::SqlText& sql, const core::SqlText& condition) {
    return condition.text.empty() ? sql : core::AddSqlCondition(condition, sql, "and");
}

}  // namespace

namespace {

// One value of a statement on an SQLite handle as text ("" when there is no row or it fails).
std::string SqliteValues(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return {};
    std::string values;
    if (sqlite3_step(statement) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            values += (text ? reinterpret_cast<const char*>(text) : "") + std::string("|");
        }
    sqlite3_finalize(statement);
    return values;
}

// The word index is keyed by the host table's rowid, and the table has no INTEGER PRIMARY KEY: a
// VACUUM may renumber its rows (SQLite does when the table has no index at the time), and the
// index then names the wrong rows. A renumbered table has rowids 1 to N, which changes their sum
// unless nothing moved; so the rowids of the table and of the index's own row list must agree.
bool WordIndexMatchesTable(sqlite3* db) {
    const std::string table = SqliteValues(db, "select count(*), max(rowid), sum(rowid) from Mottag");
    const std::string index = SqliteValues(db, "select count(*), max(id), sum(id) from MottagWords_docsize");
    return !table.empty() && table == index;
}

std::string FirstValue(const QSqlDatabase& db, const std::string& sql) {
    core::Query query;
    return core::OpenQuery(core::SqlText(sql), query, db, true) && !query.Eof() ? query.Text(0) : std::string();
}

// What host-words.sql makes on PostgreSQL and the host query needs, counted: the prefix table's two
// indexes and the four triggers that keep it, enabled (a disabled one missed writes).
constexpr const char* kPgHostWordsCount =
    "select (select count(*) from pg_index x join pg_class c on c.oid = x.indexrelid where x.indrelid = "
    "to_regclass('mottag_prefixes') and c.relname in ('ix_mottag_prefixes_fit', 'ix_mottag_prefixes_long')) + "
    "(select count(*) from pg_trigger where tgrelid = to_regclass('mottag') and tgenabled <> 'D' and tgname in "
    "('mottag_prefixes_insert', 'mottag_prefixes_delete', 'mottag_prefixes_update', 'mottag_prefixes_truncate'))";
constexpr const char* kPgHostWordsAll = "6";

enum class WordIndex { Used, Missing, Stale };

// "log.txt" hears once per database which statement the host query uses, and again when that
// changes.
void LogWordIndex(const QSqlDatabase& db, WordIndex state, std::string_view schemaFile) {
    static std::string lastLogged;
    // One PostgreSQL data source may lead to several application schemas.
    const std::string schema = schemaFile == "postgresql" ? FirstValue(db, "select current_schema()") : "";
    const std::string key = core::QStringToCp(db.driverName() + QLatin1Char('|') + db.databaseName()) + "|" + schema +
                            "|" + std::to_string(static_cast<int>(state));
    if (key == lastLogged) return;
    lastLogged = key;
    const std::string file = "dist/schema/" + std::string(schemaFile) + "/host-words.sql";
    switch (state) {
        case WordIndex::Used:
            core::LogMessage(std::string("Sökindex för mottagare används ("_cp) + file + ")");
            break;
        case WordIndex::Missing:
            core::LogMessage(
                std::string("Sökindex för mottagare saknas i databasen: mottagarna söks i hela tabellen Mottag ("_cp) +
                file + " ger det)");
            break;
        case WordIndex::Stale:
            core::LogMessage(std::string("Sökindex för mottagare stämmer inte med tabellen Mottag och används inte: "
                                         "mottagarna söks i hela tabellen (kör "_cp) +
                             file + " igen)");
            break;
    }
}

WordIndex SqliteWordIndex(sqlite3* handle) {
    if (!HasWordObjects(handle)) return WordIndex::Missing;
    return WordIndexMatchesTable(handle) ? WordIndex::Used : WordIndex::Stale;
}

}  // namespace

bool FindHostWords(const QSqlDatabase& db) {
    WordIndex state;
    std::string_view schemaFile;
    if (sqlite3* handle = SqliteHandle(db)) {
        state = SqliteWordIndex(handle);
        schemaFile = "sqlite";
    } else if (core::DialectOf(db) == core::SqlDialect::Postgres) {
        state = FirstValue(db, kPgHostWordsCount) == kPgHostWordsAll ? WordIndex::Used : WordIndex::Missing;
        schemaFile = "postgresql";
    } else {
        return false;
    }
    LogWordIndex(db, state, schemaFile);
    return state == WordIndex::Used;
}

namespace {

// On PostgreSQL the ordered indexes of host-words.sql hold only the hosts whose names fit an index
// entry; the others, few, have an index of their own. A statement in suggestion order is therefore
// run in two parts, each ordered and limited, and merged.
constexpr const char* kNamesFit = "mottag_names_fit([id_mottag], [fnamn], [enamn], [comdep])";

// Parts, each in the order Order with at most Limit rows, as one statement in that order.
core::SqlText MergedInOrder(const std::vector<core::SqlText>& parts, const std::string& order, int limit) {
    core::SqlText sql("select * from (");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        sql.text += (i ? ") union all (" : "(") + parts[i].text;
        sql.values.insert(sql.values.end(), parts[i].values.begin(), parts[i].values.end());
    }
    sql.text = core::FirstRowsSql(RegDialect(), sql.text + ")) [hosts]" + order, limit);
    return sql;
}

// Part(Condition) for the hosts that fit and for the others.
template <class Part>
void AddFitAndLong(std::vector<core::SqlText>& parts, Part part) {
    parts.push_back(part(core::SqlText(kNamesFit)));
    parts.push_back(part(core::SqlText(std::string("not ") + kNamesFit)));
}

// PostgreSQL's statement on the prefix table (the suggestion columns in name order, no further
// condition): the hosts having a word that starts with the first three letters of a typed word come
// in suggestion order from ix_mottag_prefixes_fit, and the full condition is checked on each, so only
// the hosts sharing those letters are read until enough match. Every word must match: the longest
// one leads. Any word may match: one part per word, each host under the first word it matches.
core::SqlText PrefixTableSql(const HostWordsQuery& query, const std::string& columnList, const std::string& quoted) {
    const core::SqlDialect dialect = RegDialect();
    const std::string_view like = core::CaseInsensitiveLike(dialect);
    const std::string order = " order by " + quoted + ", [id_mottag]";
    std::vector<core::SqlText> parts;
    auto keyed = [&](const std::string& word, const core::SqlText& condition) {
        AddFitAndLong(parts, [&](const core::SqlText& fit) {
            core::SqlText narrowing("[prefix] = left(lower(cast(? as text)), 3)");
            narrowing.Bind(word);
            core::SqlText sql("select [id_mottag], " + quoted + " from [mottag_prefixes]" + order);
            sql = core::AddSqlCondition(fit, core::AddSqlCondition(narrowing, sql, "and"), "and");
            sql = core::AddSqlCondition(condition, sql, "and");
            sql.text = core::FirstRowsSql(dialect, sql.text, query.limit);
            return sql;
        });
    };
    const std::vector<std::string> words = core::LikeFilterWords(query.words);
    if (query.allWords || words.size() == 1) {
        std::string longest;
        for (const std::string& word : words)
            if (word.size() > longest.size()) longest = word;
        keyed(longest, core::BuildLikeFilterAnd(query.words, columnList, true, like));
    } else {
        for (std::size_t i = 0; i < words.size(); ++i) {
            core::SqlText condition = core::BuildLikeFilterAnd(words[i], columnList, true, like);
            for (std::size_t j = 0; j < i; ++j) {
                const core::SqlText earlier = core::BuildLikeFilterAnd(words[j], columnList, true, like);
                condition.text += " and " + earlier.text + " is not true";
                condition.values.insert(condition.values.end(), earlier.values.begin(), earlier.values.end());
            }
            keyed(words[i], condition);
        }
    }
    return MergedInOrder(parts, order, query.limit);
}

}  // namespace

core::SqlText HostWordsSql(const HostWordsQuery& query) {
    const core::SqlDialect dialect = RegDialect();
    std::string columnList, quoted;
    for (const std::string& column : query.columns) {
        columnList += (columnList.empty() ? "" : "\t") + column;
        quoted += (quoted.empty() ? "" : ", ") + core::QuoteFieldName(column);
    }
    const std::string_view like = core::CaseInsensitiveLike(dialect);
    const core::SqlText words = query.allWords ? core::BuildLikeFilterAnd(query.words, columnList, true, like)
                                               : core::BuildLikeFilterOr(query.words, columnList, true, like);
    const std::string order = " order by " + quoted + ", [id_mottag]";
    auto statement = [&](const std::string& from, const core::SqlText& narrowing) {
        core::SqlText sql("select [id_mottag], " + quoted + " from " + from + order);
        sql = WithCondition(WithCondition(WithCondition(sql, narrowing), words), query.filter);
        sql.text = core::FirstRowsSql(dialect, sql.text, query.limit);
        return sql;
    };

    if (dialect == core::SqlDialect::Postgres && RegHasHostWords() && InNameOrder(query.columns)) {
        if (query.filter.text.empty() && !words.text.empty()) return PrefixTableSql(query, columnList, quoted);
        // With a further condition the statement on the host table, the hosts that fit in order
        // from the name index; PostgreSQL may take its trigram index instead.
        std::vector<core::SqlText> parts;
        AddFitAndLong(parts, [&](const core::SqlText& fit) { return statement("[Mottag]", fit); });
        return MergedInOrder(parts, order, query.limit);
    }
    std::string match;
    if (dialect != core::SqlDialect::Sqlite || !RegHasHostWords() || !MatchExpression(query, &match))
        return statement("[Mottag]", {});
    core::SqlText probe("select count(*) from (select 1 from MottagWords(?) limit " + std::to_string(query.denseFrom) +
                        ")");
    probe.Bind(match);
    core::Query counted;
    if (!OpenRegQuery(probe, counted) || counted.Eof()) return statement("[Mottag]", {});
    if (counted.Value(0).toInt() >= query.denseFrom)
        // A common word: the first rows in suggestion order come soon on the name index.
        return statement(InNameOrder(query.columns) ? "[Mottag] indexed by IX_Mottag_Names" : "[Mottag]", {});
    core::SqlText narrowing("rowid in (select rowid from MottagWords(?))");
    narrowing.Bind(match);
    return statement("[Mottag] not indexed", narrowing);
}

}  // namespace registration
