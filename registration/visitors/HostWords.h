// The host query of the suggestions, and the word index that lets it skip a scan of the host table.
// The index comes with the schema (dist/schema/<backend>/host-words.sql, applied by
// scripts/create-db, the test set-up and the site's administrator); the program only looks whether
// it is there and whole, and reads the host table with the plain statement when it is not.
//
// SQLite: a full-text index over the name columns, kept by triggers for every program that writes
// the table, and an index in suggestion order. PostgreSQL: a table of the first letters of the
// hosts' words in suggestion order, kept by triggers likewise, besides a trigram index and the name
// index for the statement on the host table; their ordered indexes hold only the hosts whose names
// fit an index entry, the longer ones are read apart (mottag_names_fit).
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

/// Whether an open database has the whole word index of host-words.sql: on SQLite its table,
/// triggers and name index, with the index's rows naming the table's rows (a VACUUM may have
/// renumbered them); on PostgreSQL the prefix table's indexes and its four triggers, enabled.
/// Creates and changes nothing. Logs once per database which statement the host query uses.
/// False on other databases.
bool FindHostWords(const QSqlDatabase& db);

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
