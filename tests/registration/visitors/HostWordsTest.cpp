#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/Cp1252.h"
#include "core/db/DialectSql.h"
#include "core/db/SqlText.h"
#include "registration/visitors/HostWords.h"
#include "registration/visitors/RegConnection.h"
#include "tests/registration/support/RegTestSupport.h"

using namespace core::literals;
using regtest::Backend;

namespace {

const std::vector<std::string> kColumns = {"fnamn", "enamn", "comdep"};

// Today's statement of the host query: the LIKE filter alone over the whole table.
core::SqlText Reference(const std::string& words, bool allWords, int limit) {
    const core::SqlDialect dialect = registration::RegDialect();
    const std::string_view like = core::CaseInsensitiveLike(dialect);
    const core::SqlText filter = allWords ? core::BuildLikeFilterAnd(words, "fnamn\tenamn\tcomdep", true, like)
                                          : core::BuildLikeFilterOr(words, "fnamn\tenamn\tcomdep", true, like);
    core::SqlText sql(
        "select [id_mottag], [fnamn], [enamn], [comdep] from [Mottag] order by [fnamn], [enamn], [comdep], "
        "[id_mottag]");
    if (!filter.text.empty()) sql = core::AddSqlCondition(filter, sql, "and");
    sql.text = core::FirstRowsSql(dialect, sql.text, limit);
    return sql;
}

core::SqlText Suggest(const std::string& words, bool allWords, int limit) {
    registration::HostWordsQuery query;
    query.words = words;
    query.allWords = allWords;
    query.columns = kColumns;
    query.limit = limit;
    return registration::HostWordsSql(query);
}

class HostWords : public regtest::VisitorDbTest {
protected:
    void SetUp() override {
        VisitorDbTest::SetUp();
        if (!ready) return;
        // Names with Å, Ä, Ö in either case, hyphens, inner blanks and departments of several words.
        const char* first[] = {"Anna",     "anna-Karin", "ÅSA", "Åke",  "Örjan", "Ärla", "Karl",
                               "Per Olof", "Ingrid",     "Eva", "Ebbe", "Ola",   "Kåre", "Élise"};
        const char* last[] = {"Berg",     "Öberg-Lind", "Karlsson", "af Klint", "ärlig",  "Lindqvist",
                              "Dahl-Ek ", "Ström",      "Kar",      "Andersén", "O'Brien"};
        const char* departments[] = {"Ekonomi", "Ekonomi och IT", "IT-stöd", "Lager 2", " Ledning", "Öppen vård", ""};
        int id = 0;
        QSqlDatabase db = registration::RegConnection();
        ASSERT_TRUE(db.transaction());
        for (const char* f : first)
            for (const char* l : last) {
                const std::string department = departments[id % std::size(departments)];
                // Some ids repeat: the id is the last key of the order.
                AddHost(std::to_string(id % 97), core::Utf8ToCp(l), core::Utf8ToCp(f), core::Utf8ToCp(department));
                ++id;
            }
        // Identical hosts, and names or ids left empty (NULL), which PostgreSQL orders last.
        AddHost("7", "Berg", "Anna", "Ekonomi");
        AddHost("7", "Berg", "Anna", "Ekonomi");
        Exec(
            core::SqlText("insert into [Mottag] ([id_mottag], [ENAMN], [FNAMN], [ComDep]) values ('98', 'Nollsson', "
                          "NULL, NULL), (NULL, NULL, 'Anna', 'Ekonomi'), ('99', NULL, 'Berg Anna', NULL)"));
        ASSERT_TRUE(db.commit());
    }
};

TEST_P(HostWords, SameRowsAsTheFullScan) {
    const std::vector<std::string> words = {
        "a",      "A",      "å",     "Å",          "ä",       "ö",     "Ö",     "an",      "Ann",  "anna",
        "KAR",    "kar",    "karin", "åke",        "ÅKE",     "öb",    "öberg", "lind",    "ek",   "it",
        "och",    "2",      "led",   "ström",      "STRÖM",   "élise", "Élise", "en",      "x",    "zzzz",
        "qv",     "af",     "klint", "a-k",        "dahl-ek", "o'b",   "e%",    "_",       "100%", "ek it",
        "anna ö", "ola ek", "  it",  "kåre lager", "é",       "ü",     "ßa",    "per olof"};
    int narrowed = 0;
    for (const std::string& typed : words) {
        const std::string word = core::Utf8ToCp(typed);
        for (bool allWords : {true, false})
            for (int limit : {7, 1000})
                for (int denseFrom : {1, 2000}) {
                    registration::HostWordsQuery query;
                    query.words = word;
                    query.allWords = allWords;
                    query.columns = kColumns;
                    query.limit = limit;
                    query.denseFrom = denseFrom;
                    const core::SqlText sql = registration::HostWordsSql(query);
                    narrowed += sql.text.find(IsPostgres() ? "mottag_prefixes" : "MottagWords") != std::string::npos;
                    EXPECT_EQ(Rows(sql), Rows(Reference(word, allWords, limit)))
                        << typed << (allWords ? " all" : " any") << " limit " << limit << " dense from " << denseFrom;
                }
    }
    // The word index answers most of these words on SQLite, the prefix table on PostgreSQL.
    EXPECT_GT(narrowed, 100);
}

TEST_P(HostWords, FilterAndOtherColumns) {
    // A further condition and a column the word index lacks keep the answer as well.
    registration::HostWordsQuery query;
    query.words = "ek";
    query.columns = kColumns;
    query.limit = 50;
    query.filter = core::SqlText("[comdep] = ?").Bind("Ekonomi och IT");
    const std::vector<std::string> rows = Rows(registration::HostWordsSql(query));
    EXPECT_FALSE(rows.empty());
    for (const std::string& row : rows) EXPECT_NE(row.find("|Ekonomi och IT"), std::string::npos) << row;
    query.filter = {};
    query.columns = {"fnamn", "telefon"};
    query.words = "ebbe";
    EXPECT_EQ(Rows(registration::HostWordsSql(query)).size(), std::size_t{11});
}

INSTANTIATE_TEST_SUITE_P(Sqlite, HostWords, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, HostWords, ::testing::Values(Backend::Postgres), regtest::BackendName);

class HostWordsOnSqlite : public regtest::VisitorDbTest {};

TEST_P(HostWordsOnSqlite, AddedOnOpenAndKeptForOtherWriters) {
    // The database was made without the word index: opening it added the index and filled it.
    EXPECT_TRUE(registration::RegHasHostWords());
    EXPECT_EQ(Value(core::SqlText("select count(*) from sqlite_master where name in ('IX_Mottag_Names', "
                                  "'MottagWords', 'MottagWords_Insert', 'MottagWords_Delete', 'MottagWords_Update')")),
              "5");
    AddHost("1", "Berg", "Anna", "Ekonomi");
    AddHost("2", "Lind", "Karin", "IT");

    // Another program writes the host table with plain SQL, without the program's functions.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-writer"));
        other.setDatabaseName(QString::fromStdString(dir.path() + "visitors.sqlite"));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        for (const char* sql :
             {"insert into Mottag (id_mottag, FNAMN, ENAMN, ComDep) values ('3', 'Östen', 'Ärlig', 'Vakt')",
              "update Mottag set ComDep = 'Kassa' where id_mottag = '1'", "delete from Mottag where id_mottag = '2'"})
            EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-writer"));

    auto suggest = [](const std::string& word) {
        registration::HostWordsQuery query;
        query.words = word;
        query.columns = kColumns;
        query.limit = 7;
        return registration::HostWordsSql(query);
    };
    EXPECT_NE(suggest(std::string("öst"_cp)).text.find("MottagWords"), std::string::npos);
    EXPECT_EQ(Rows(suggest(std::string("öst"_cp))), std::vector<std::string>{std::string("3|Östen|Ärlig|Vakt"_cp)});
    EXPECT_EQ(Rows(suggest("kassa")), std::vector<std::string>{"1|Anna|Berg|Kassa"});
    EXPECT_TRUE(Rows(suggest("ekonomi")).empty());
    EXPECT_TRUE(Rows(suggest("karin")).empty());
    // The index agrees with the table row for row.
    Exec(core::SqlText("insert into MottagWords (MottagWords) values ('integrity-check')"));
}

TEST_P(HostWordsOnSqlite, ReadOnlyDatabaseAsBefore) {
    registration::CloseRegConnection();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read-only"));
    db.setDatabaseName(QString::fromStdString(dir.path() + "visitors.sqlite"));
    // A fresh database without the word index, opened read-only.
    {
        QSqlDatabase writable = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drop"));
        writable.setDatabaseName(db.databaseName());
        ASSERT_TRUE(writable.open());
        QSqlQuery q(writable);
        for (const char* sql : {"drop trigger MottagWords_Update", "drop table MottagWords"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drop"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    ASSERT_TRUE(db.open());
    EXPECT_FALSE(registration::PrepareHostWords(db));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from sqlite_master where name = 'MottagWords'")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("read-only"));
    // Opened writable again, the missing parts are made again and the index filled afresh.
    ASSERT_TRUE(registration::EnsureDbConnection());
    EXPECT_TRUE(registration::RegHasHostWords());
}

TEST_P(HostWordsOnSqlite, RenumberedTableFoundOnOpen) {
    for (int id = 1; id <= 6; ++id) AddHost(std::to_string(id), "Efter" + std::to_string(id), "Host", "Avd");
    registration::CloseRegConnection();
    // Another program deletes a host and runs VACUUM while the table has no index: SQLite then
    // numbers the rows afresh, and the word index still names the old row numbers.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vacuum"));
        other.setDatabaseName(QString::fromStdString(dir.path() + "visitors.sqlite"));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        for (const char* sql :
             {"delete from Mottag where id_mottag = '2'", "drop index IX_Mottag_Id", "drop index IX_Mottag_Names",
              "vacuum", "create index IX_Mottag_Id on Mottag (id_mottag)",
              "create index IX_Mottag_Names on Mottag (FNAMN, ENAMN, ComDep, id_mottag)"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("select rowid from Mottag where id_mottag = '6'")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 5) << "VACUUM kept the row numbers";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vacuum"));

    ASSERT_TRUE(registration::EnsureDbConnection());
    registration::HostWordsQuery query;
    query.words = "efter6";
    query.columns = kColumns;
    query.limit = 7;
    const core::SqlText sql = registration::HostWordsSql(query);
    EXPECT_NE(sql.text.find("MottagWords"), std::string::npos);
    EXPECT_EQ(Rows(sql), std::vector<std::string>{"6|Host|Efter6|Avd"});
    Exec(core::SqlText("insert into MottagWords (MottagWords) values ('integrity-check')"));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, HostWordsOnSqlite, ::testing::Values(Backend::Sqlite), regtest::BackendName);

}  // namespace

namespace {

class HostWordsOnPostgres : public regtest::VisitorDbTest {
protected:
    // The prefix table's rows that a fresh fill from mottag would not give, and those it would give
    // that are missing, counted with their repeats: "0|0" when the table is right.
    std::string PrefixTableDifference() {
        const char* fresh =
            "select p, id_mottag, fnamn, enamn, comdep from mottag, unnest(mottag_prefixes_of(fnamn, enamn, comdep)) p";
        const char* kept = "select prefix, id_mottag, fnamn, enamn, comdep from mottag_prefixes";
        const std::vector<std::string> rows =
            Rows(core::SqlText(std::string("select (select count(*) from (") + kept + " except all " + fresh +
                               ") a), (select count(*) from (" + fresh + " except all " + kept + ") b)"));
        return rows.empty() ? "" : rows.front();
    }
    // The suggestions for Words against today's statement.
    void ExpectSameSuggestions(const std::vector<std::string>& words) {
        for (const std::string& word : words)
            for (bool allWords : {true, false}) {
                const core::SqlText sql = Suggest(word, allWords, 20);
                ASSERT_NE(sql.text.find("mottag_prefixes"), std::string::npos) << word;
                EXPECT_EQ(Rows(sql), Rows(Reference(word, allWords, 20))) << word << (allWords ? " all" : " any");
            }
    }
};

TEST_P(HostWordsOnPostgres, IndexesMadeOnOpen) {
    // The schema was made without them: opening the database added them all.
    EXPECT_TRUE(registration::RegHasHostWords());
    EXPECT_EQ(Value(core::SqlText("select count(*) from pg_indexes where schemaname = current_schema() and "
                                  "indexname in ('ix_mottag_names', 'ix_mottag_words', 'ix_mottag_prefixes')")),
              "3");
    // The extension does not live in the application schema, which a site may drop and make anew.
    EXPECT_NE(Value(core::SqlText("select n.nspname from pg_extension e join pg_namespace n on n.oid = "
                                  "e.extnamespace where e.extname = 'pg_trgm'")),
              schema);
}

TEST_P(HostWordsOnPostgres, PrefixTableKeptForOtherWriters) {
    // Another program writes mottag with plain SQL: identical hosts, empty (NULL) names and ids, a
    // name of several words, changes to names and to other columns, and a host removed of two
    // identical ones.
    for (const char* sql :
         {"insert into mottag (id_mottag, fnamn, enamn, comdep) values ('1', 'Anna', 'Berg', 'Ekonomi'), ('1', "
          "'Anna', 'Berg', 'Ekonomi'), ('2', 'Per Olof', NULL, 'IT'), (NULL, NULL, 'Ek', NULL), ('3', 'Ebbe', "
          "'Ekberg', ' Lager  2')",
          "update mottag set telefon = '123' where id_mottag = '1'",
          "update mottag set enamn = 'Olsson', comdep = NULL where id_mottag = '2'",
          "update mottag set id_mottag = '4' where enamn = 'Ek'",
          "delete from mottag where ctid = (select min(ctid) from mottag where id_mottag = '1')"}) {
        Exec(core::SqlText(sql));
        EXPECT_EQ(PrefixTableDifference(), "0|0") << sql;
    }
    ExpectSameSuggestions({"a", "anna", "berg", "ek", "ol", "olo", "olof", "ols", "lag", "2", "it", "ebbe ek"});
    EXPECT_EQ(Rows(Suggest("anna", true, 20)), std::vector<std::string>{"1|Anna|Berg|Ekonomi"});

    // A writer that may write mottag and nothing else keeps the table as well.
    const std::string writer = schema + "_writer";
    for (const std::string& sql :
         {"create role " + writer + " nologin", "grant " + writer + " to current_user",
          "grant usage on schema " + schema + " to " + writer,
          "grant select, insert, update, delete on mottag to " + writer, "set role " + writer,
          std::string("insert into mottag (id_mottag, fnamn, enamn) values ('5', 'Stina', 'Ek')"),
          std::string("delete from mottag where id_mottag = '3'"), std::string("reset role")})
        Exec(core::SqlText(sql));
    EXPECT_EQ(PrefixTableDifference(), "0|0");
    ExpectSameSuggestions({"ek", "sti", "ebbe"});
    Exec(core::SqlText("revoke all on mottag from " + writer));
    Exec(core::SqlText("revoke usage on schema " + schema + " from " + writer));
    Exec(core::SqlText("drop role " + writer));

    Exec(core::SqlText("truncate mottag"));
    EXPECT_EQ(Value(core::SqlText("select count(*) from mottag_prefixes")), "0");
}

TEST_P(HostWordsOnPostgres, MissingTriggerFoundOnOpen) {
    AddHost("1", "Berg", "Anna", "Ekonomi");
    // A trigger dropped by someone: the host written meanwhile is missing from the prefix table.
    Exec(core::SqlText("drop trigger mottag_prefixes_insert on mottag"));
    AddHost("2", "Lind", "Karin", "IT");
    EXPECT_EQ(PrefixTableDifference().substr(0, 2), "0|");
    EXPECT_NE(PrefixTableDifference(), "0|0");
    registration::CloseRegConnection();
    ASSERT_TRUE(registration::EnsureDbConnection());
    EXPECT_TRUE(registration::RegHasHostWords());
    EXPECT_EQ(PrefixTableDifference(), "0|0");
    EXPECT_EQ(Rows(Suggest("kar", true, 7)), std::vector<std::string>{"2|Karin|Lind|IT"});
}

INSTANTIATE_TEST_SUITE_P(Postgres, HostWordsOnPostgres, ::testing::Values(Backend::Postgres), regtest::BackendName);

}  // namespace
