// The host query of the suggestions, and the word index that lets it skip a scan of the host table
// on SQLite (dist/schema/sqlite/host-words.sql): a full-text index over the name columns, kept by
// triggers for every program that writes the table, and an index in suggestion order. PostgreSQL
// gets a table of the first letters of the hosts' words in suggestion order, kept by triggers
// likewise, besides a trigram index and the same name index for the statement as it is
// (dist/schema/postgresql/host-words.sql).
//
// The statement always keeps the full LIKE condition, so the index only decides which rows are
// looked at, never which rows are answered: the answer is the same with or without it.
#pragma once

#include <QSqlDatabase>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/SqlText.h"

namespace registration {

/// Adds the word index, its triggers and the name index to an open SQLite database that lacks
/// them (filling the word index from the table once, logged once), and fills the word index afresh
/// when its rows no longer match the table's; on PostgreSQL adds the name index, the trigram index
/// (where pg_trgm can be had) and the prefix table with its triggers, filling the table afresh
/// whenever a part was missing. True when the database has all of them afterwards; false on other
/// databases and when they cannot be made (read-only, no rights): the host query then reads the
/// host table as before.
bool PrepareHostWords(const QSqlDatabase& db);

/// The words of a typed text (split at blanks and TABs), each of which must match a host column
/// from its start or from the start of a word inside it.
struct HostWordsQuery {
    std::string words;                 // Windows-1252
    bool allWords = true;              // every word must match (false: any of them)
    std::vector<std::string> columns;  // the host columns shown, as the table names them
    core::SqlText filter;              // a further condition on the host table ("" for none)
    int limit = 0;                     // rows wanted
    int denseFrom = 2000;              // this many indexed candidates make a word "common"
};

/// The statement of the host query on the shared connection: id_mottag and Columns of the hosts
/// matching Words and Filter, ordered by Columns and id_mottag, at most Limit rows. With the word
/// index a rare word reads only its candidate rows and a common one walks the name index in order;
/// on PostgreSQL the prefix table gives the candidates of one word in order (for the columns fnamn,
/// enamn, comdep without a Filter).
core::SqlText HostWordsSql(const HostWordsQuery& query);

}  // namespace registration
