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

bool RunSqlite(sqlite3* handle, const std::string& script) {
    char* error = nullptr;
    const std::string full = "savepoint host_words;\n" + script + "\nrelease host_words;";
    if (sqlite3_exec(handle, full.c_str(), nullptr, nullptr, &error) == SQLITE_OK) return true;
    const std::string why = error ? core::Utf8ToCp(error) : std::string("?");
    sqlite3_free(error);
    sqlite3_exec(handle, "rollback to host_words; release host_words;", nullptr, nullptr, nullptr);
    core::LogMessage(std::string("Sökindex för mottagare kunde inte skapas: "_cp) + why);
    return false;
}

constexpr const char* kRebuild = "insert into MottagWords (MottagWords) values ('rebuild');";

bool PrepareOnSqlite(sqlite3* handle) {
    if (HasWordObjects(handle)) {
        if (WordIndexMatchesTable(handle)) return true;
        if (!RunSqlite(handle, kRebuild)) return false;
        core::LogMessage("Sökindex för mottagare byggt om: det stämde inte med tabellen Mottag"_cp);
        return true;
    }
    // Whatever was missing, the word index is filled afresh: rows written while a trigger was
    // missing would be absent from it.
    if (!RunSqlite(handle, std::string(kHostWordsSchema) + "\n" + kRebuild)) return false;
    core::LogMessage("Sökindex för mottagare skapat"_cp);
    return true;
}

// The statements of a schema file: comment lines dropped, each ended by a line ending in ";" outside
// a $$-quoted body, that ";" dropped.
std::vector<std::string> SchemaStatements(std::string_view script) {
    std::vector<std::string> statements;
    std::string statement;
    bool inBody = false;
    for (std::string line : core::SplitLines(script)) {
        if (line.rfind("--", 0) == 0) continue;
        for (std::size_t at = line.find("$$"); at != std::string::npos; at = line.find("$$", at + 2)) inBody = !inBody;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (!inBody && !line.empty() && line.back() == ';') {
            line.pop_back();
            statements.push_back(statement + line);
            statement.clear();
        } else {
            statement += line + "\n";
        }
    }
    return statements;
}

std::string FirstValue(const QSqlDatabase& db, const std::string& sql) {
    core::Query query;
    return core::OpenQuery(core::SqlText(sql), query, db, true) && !query.Eof() ? query.Text(0) : std::string();
}

std::string TrigramSchema(const QSqlDatabase& db) {
    return FirstValue(db,
                      "select n.nspname from pg_extension e join pg_namespace n on n.oid = e.extnamespace "
                      "where e.extname = 'pg_trgm'");
}

// What host-words.sql makes on PostgreSQL, counted: "7" when all of it is there. The prefix table
// is trusted only with its index and every trigger in place (a disabled one missed writes).
constexpr const char* kPgHostWordsCount =
    "select (select count(*) from pg_index x join pg_class c on c.oid = x.indexrelid where (x.indrelid = "
    "to_regclass('mottag') and c.relname in ('ix_mottag_names', 'ix_mottag_words')) or (x.indrelid = "
    "to_regclass('mottag_prefixes') and c.relname = 'ix_mottag_prefixes')) + (select count(*) from pg_trigger "
    "where tgrelid = to_regclass('mottag') and tgenabled <> 'D' and tgname in ('mottag_prefixes_insert', "
    "'mottag_prefixes_delete', 'mottag_prefixes_update', 'mottag_prefixes_truncate'))";
// The same without the trigram index, where the extension cannot be had.
constexpr const char* kPgHostWordsAll = "7";
constexpr const char* kPgHostWordsNoTrigrams = "6";

// Ensures pg_trgm, in the schema public where that can be, so that it outlives any one application
// schema, else where the file's first statement puts it; the schema it is in, or "" with the
// reason in *Failure.
std::string EnsureTrigrams(const QSqlDatabase& db, const std::string& createStatement, std::string* failure) {
    std::string schema = TrigramSchema(db);
    for (const std::string& create :
         {std::string("create extension if not exists pg_trgm schema public"), createStatement, createStatement}) {
        if (!schema.empty()) break;
        // Two programs opening at once may both try: the one that loses finds it made on the
        // next look.
        if (!core::ExecStatement(core::SqlText(create), db, true)) *failure = core::LastQueryErrorText();
        schema = TrigramSchema(db);
    }
    if (!schema.empty()) failure->clear();
    if (schema.empty() && failure->empty()) *failure = "pg_trgm";
    return schema;
}

// The statement with the trigram operator class named with the schema the extension is in.
std::string WithTrigramSchema(std::string statement, const std::string& schema) {
    std::string quoted = "\"";
    for (char c : schema) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\".";
    for (std::size_t at = statement.find("gin_trgm_ops"); at != std::string::npos;
         at = statement.find("gin_trgm_ops", at + quoted.size() + 12))
        statement.insert(at, quoted);
    return statement;
}

// PostgreSQL: the name index, the trigram index (where pg_trgm can be had) and the prefix table
// with its triggers, on the host table as the search path finds it. What is missing is made in one
// transaction that holds off other writers of mottag, and the prefix table filled afresh.
bool PrepareOnPostgres(const QSqlDatabase& db) {
    const std::string present = FirstValue(db, kPgHostWordsCount);
    if (present == kPgHostWordsAll) return true;
    const std::vector<std::string> statements = SchemaStatements(kHostWordsPgSchema);
    std::string trigramFailure;
    const std::string trigrams = EnsureTrigrams(db, statements.front(), &trigramFailure);
    if (trigrams.empty()) {
        core::LogMessage(std::string("Sökindex för mottagare kunde inte skapas: "_cp) + trigramFailure);
        if (present == kPgHostWordsNoTrigrams) return true;
    }
    QSqlDatabase writer = db;
    std::string failure;
    if (!writer.transaction()) failure = core::ErrorDescription(writer.lastError());
    auto run = [&](const std::string& statement) {
        if (failure.empty() && !core::ExecStatement(core::SqlText(statement), writer, true))
            failure = core::LastQueryErrorText();
    };
    // Two programs opening at once: the second finds everything made once the first is done.
    run("lock table mottag in share row exclusive mode");
    const bool madeMeanwhile = failure.empty() && FirstValue(writer, kPgHostWordsCount) ==
                                                      (trigrams.empty() ? kPgHostWordsNoTrigrams : kPgHostWordsAll);
    for (std::size_t i = 1; i < statements.size() && !madeMeanwhile; ++i) {
        if (statements[i].find("gin_trgm_ops") == std::string::npos)
            run(statements[i]);
        else if (!trigrams.empty())
            run(WithTrigramSchema(statements[i], trigrams));
    }
    if (failure.empty() && !writer.commit()) failure = core::ErrorDescription(writer.lastError());
    if (!failure.empty()) {
        writer.rollback();
        core::LogMessage(std::string("Sökindex för mottagare kunde inte skapas: "_cp) + failure);
        return false;
    }
    if (!madeMeanwhile) core::LogMessage("Sökindex för mottagare skapat"_cp);
    return true;
}

}  // namespace

bool PrepareHostWords(const QSqlDatabase& db) {
    if (sqlite3* handle = SqliteHandle(db)) return PrepareOnSqlite(handle);
    if (core::DialectOf(db) == core::SqlDialect::Postgres) return PrepareOnPostgres(db);
    return false;
}

namespace {

// PostgreSQL's statement on the prefix table (the suggestion columns in name order, no further
// condition): the hosts having a word that starts with the first three letters of a typed word come
// in suggestion order from ix_mottag_prefixes, and the full condition is checked on each, so only
// the hosts sharing those letters are read until enough match. Every word must match: the longest
// one leads. Any word may match: one part per word, each host under the first word it matches.
core::SqlText PrefixTableSql(const HostWordsQuery& query, const std::string& columnList, const std::string& quoted) {
    const core::SqlDialect dialect = RegDialect();
    const std::string_view like = core::CaseInsensitiveLike(dialect);
    const std::string order = " order by " + quoted + ", [id_mottag]";
    auto keyed = [&](const std::string& word, const core::SqlText& condition) {
        core::SqlText narrowing("[prefix] = left(lower(cast(? as text)), 3)");
        narrowing.Bind(word);
        core::SqlText sql("select [id_mottag], " + quoted + " from [mottag_prefixes]" + order);
        sql = core::AddSqlCondition(condition, core::AddSqlCondition(narrowing, sql, "and"), "and");
        sql.text = core::FirstRowsSql(dialect, sql.text, query.limit);
        return sql;
    };
    const std::vector<std::string> words = core::LikeFilterWords(query.words);
    if (query.allWords || words.size() == 1) {
        std::string longest;
        for (const std::string& word : words)
            if (word.size() > longest.size()) longest = word;
        return keyed(longest, core::BuildLikeFilterAnd(query.words, columnList, true, like));
    }
    core::SqlText sql("select * from (");
    for (std::size_t i = 0; i < words.size(); ++i) {
        core::SqlText condition = core::BuildLikeFilterAnd(words[i], columnList, true, like);
        for (std::size_t j = 0; j < i; ++j) {
            const core::SqlText earlier = core::BuildLikeFilterAnd(words[j], columnList, true, like);
            condition.text += " and " + earlier.text + " is not true";
            condition.values.insert(condition.values.end(), earlier.values.begin(), earlier.values.end());
        }
        const core::SqlText part = keyed(words[i], condition);
        sql.text += (i ? ") union all (" : "(") + part.text;
        sql.values.insert(sql.values.end(), part.values.begin(), part.values.end());
    }
    sql.text = core::FirstRowsSql(dialect, sql.text + ")) [hosts]" + order, query.limit);
    return sql;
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
    auto statement = [&](const std::string& from, const core::SqlText& narrowing) {
        core::SqlText sql("select [id_mottag], " + quoted + " from " + from + " order by " + quoted + ", [id_mottag]");
        sql = WithCondition(WithCondition(WithCondition(sql, narrowing), words), query.filter);
        sql.text = core::FirstRowsSql(dialect, sql.text, query.limit);
        return sql;
    };

    if (dialect == core::SqlDialect::Postgres && RegHasHostWords() && query.filter.text.empty() &&
        InNameOrder(query.columns) && !words.text.empty())
        return PrefixTableSql(query, columnList, quoted);
    // Else PostgreSQL chooses between its trigram and name indexes for today's statement by itself.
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
