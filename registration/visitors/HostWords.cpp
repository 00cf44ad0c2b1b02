#include "registration/visitors/HostWords.h"

#include <sqlite3.h>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/TextCompare.h"
#include "core/db/DialectSql.h"
#include "core/db/Query.h"
#include "registration/visitors/HostWordsSchema.h"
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

bool PrepareHostWords(const QSqlDatabase& db) {
    sqlite3* handle = SqliteHandle(db);
    if (!handle) return false;
    if (HasWordObjects(handle)) return true;
    // Whatever was missing, the word index is filled afresh: rows written while a trigger was
    // missing would be absent from it.
    const std::string script = std::string("savepoint host_words;\n") + kHostWordsSchema +
                               "\ninsert into MottagWords (MottagWords) values ('rebuild');\nrelease host_words;";
    char* error = nullptr;
    if (sqlite3_exec(handle, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? core::Utf8ToCp(error) : std::string("?");
        sqlite3_free(error);
        sqlite3_exec(handle, "rollback to host_words; release host_words;", nullptr, nullptr, nullptr);
        core::LogMessage(std::string("Sökindex för mottagare kunde inte skapas: "_cp) + why);
        return false;
    }
    core::LogMessage("Sökindex för mottagare skapat"_cp);
    return true;
}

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
    auto statement = [&](const std::string& from, const core::SqlText& narrowing) {
        core::SqlText sql("select [id_mottag], " + quoted + " from " + from + " order by " + quoted + ", [id_mottag]");
        sql = WithCondition(WithCondition(WithCondition(sql, narrowing), words), query.filter);
        sql.text = core::FirstRowsSql(dialect, sql.text, query.limit);
        return sql;
    };

    std::string match;
    if (!RegHasHostWords() || !MatchExpression(query, &match)) return statement("[Mottag]", {});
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
