#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <random>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/db/DialectSql.h"
#include "core/db/SqlText.h"
#include "registration/visitors/HostWords.h"
#include "registration/visitors/RegConnection.h"
#include "tests/core/LogCapture.h"
#include "tests/registration/support/RegTestSupport.h"

using namespace core::literals;
using regtest::Backend;

namespace {

const std::vector<std::string> kColumns = {"fnamn", "enamn", "comdep"};

// Rows with every value of more than 40 characters cut to its start and its length, for messages
// of a readable size.
std::vector<std::string> Short(const std::vector<std::string>& rows) {
    std::vector<std::string> cut;
    for (const std::string& row : rows) {
        std::string line;
        std::size_t from = 0;
        while (from <= row.size()) {
            std::size_t end = row.find('|', from);
            if (end == std::string::npos) end = row.size();
            const std::string value = row.substr(from, end - from);
            line += (from ? "|" : "") +
                    (value.size() > 40 ? value.substr(0, 20) + "...(" + std::to_string(value.size()) + ")" : value);
            from = end + 1;
        }
        cut.push_back(line);
    }
    return cut;
}

// Rows compared whole, shown cut when they differ.
::testing::AssertionResult SameRows(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    if (got == want) return ::testing::AssertionSuccess();
    auto join = [](const std::vector<std::string>& rows) {
        std::string text;
        for (const std::string& row : Short(rows)) text += "\n  " + row;
        return text;
    };
    return ::testing::AssertionFailure() << "got:" << join(got) << "\nwanted:" << join(want) << "\n";
}

// A name of 4 kB that does not compress: longer than any entry of an ordered index can hold.
std::string LongName(const std::string& start) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::seed_seq seed(start.begin(), start.end());  // each start its own letters
    std::mt19937 random(seed);
    std::string name = start;
    while (name.size() < 4096) name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Today's statement of the host query: the LIKE filter (and Filter) alone over the whole table.
core::SqlText Reference(const std::string& words, bool allWords, int limit, const core::SqlText& filter = {},
                        const std::string& columns = "fnamn\tenamn\tcomdep") {
    const core::SqlDialect dialect = registration::RegDialect();
    const std::string_view like = core::CaseInsensitiveLike(dialect);
    const core::SqlText match = allWords ? core::BuildLikeFilterAnd(words, columns, true, like)
                                         : core::BuildLikeFilterOr(words, columns, true, like);
    std::string quoted;
    for (const std::string& column : core::NonEmptyTabbedItems(columns))
        quoted += (quoted.empty() ? "" : ", ") + core::QuoteFieldName(column);
    core::SqlText sql("select [id_mottag], " + quoted + " from [Mottag] order by " + quoted + ", [id_mottag]");
    if (!match.text.empty()) sql = core::AddSqlCondition(match, sql, "and");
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
        // Names too long for an index entry, one of them twice, beside short ones of the same start.
        AddHost("141", "Berg", LongName("Anna "), "Ekonomi");
        AddHost("141", "Berg", LongName("Anna "), "Ekonomi");
        AddHost("142", LongName("Ek"), "Zeta", LongName("IT "));
        Exec(
            core::SqlText("insert into [Mottag] ([id_mottag], [ENAMN], [FNAMN], [ComDep]) values ('98', 'Nollsson', "
                          "NULL, NULL), (NULL, NULL, 'Anna', 'Ekonomi'), ('99', NULL, 'Berg Anna', NULL)"));
        ASSERT_TRUE(db.commit());
    }

    void ExpectSameRowsAsTheFullScan() {
        const std::vector<std::string> words = {
            "a",      "A",      "å",     "Å",          "ä",       "ö",     "Ö",     "an",       "Ann",  "anna",
            "KAR",    "kar",    "karin", "åke",        "ÅKE",     "öb",    "öberg", "lind",     "ek",   "it",
            "och",    "2",      "led",   "ström",      "STRÖM",   "élise", "Élise", "en",       "x",    "zzzz",
            "qv",     "af",     "klint", "a-k",        "dahl-ek", "o'b",   "e%",    "_",        "100%", "ek it",
            "anna ö", "ola ek", "  it",  "kåre lager", "é",       "ü",     "ßa",    "per olof", "zeta", "anna berg"};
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
                        narrowed +=
                            sql.text.find(IsPostgres() ? "mottag_prefixes" : "MottagWords") != std::string::npos;
                        EXPECT_TRUE(SameRows(Rows(sql), Rows(Reference(word, allWords, limit))))
                            << typed << (allWords ? " all" : " any") << " limit " << limit << " dense from "
                            << denseFrom;
                    }
        }
        // The word index answers most of these words on SQLite, the prefix table on PostgreSQL; without
        // it the plain statement answers all of them.
        EXPECT_EQ(registration::RegHasHostWords(), hostWords);
        if (hostWords)
            EXPECT_GT(narrowed, 100);
        else
            EXPECT_EQ(narrowed, 0);
    }

    void ExpectFilterAndOtherColumns() {
        // A further condition and a column the word index lacks keep the answer as well.
        registration::HostWordsQuery query;
        query.columns = kColumns;
        for (const char* typed : {"ek", "a", "zeta", "anna"})
            for (int limit : {3, 50}) {
                query.words = typed;
                query.limit = limit;
                query.filter = core::SqlText("[comdep] like ?").Bind("Ekonomi%");
                EXPECT_EQ(Rows(registration::HostWordsSql(query)), Rows(Reference(typed, true, limit, query.filter)))
                    << typed << " limit " << limit;
            }
        query.filter = {};
        query.columns = {"fnamn", "telefon"};
        query.words = "ebbe";
        query.limit = 50;
        EXPECT_EQ(Rows(registration::HostWordsSql(query)), Rows(Reference("ebbe", true, 50, {}, "fnamn\ttelefon")));
        EXPECT_EQ(Rows(registration::HostWordsSql(query)).size(), std::size_t{11});
    }

    void ExpectLongNamesWrittenAndFound() {
        // Written through the program's connection and changed by another statement: no index entry
        // refuses them.
        AddHost("143", "Ek", LongName("Zeta"), "IT");
        Exec(core::SqlText("update [Mottag] set [ComDep] = ? where [id_mottag] = '143'").Bind(LongName("Lager ")));
        EXPECT_EQ(Short(Rows(Suggest("zeta", true, 10))),
                  Short({"142|Zeta|" + LongName("Ek") + "|" + LongName("IT "),
                         "143|" + LongName("Zeta") + "|Ek|" + LongName("Lager ")}));
        // In their place among the short names.
        const std::vector<std::string> anna = Short(Rows(Suggest("anna berg", true, 1000)));
        const std::string long141 = Short({"141|" + LongName("Anna ") + "|Berg|Ekonomi"}).front();
        const auto at = std::find(anna.begin(), anna.end(), long141);
        ASSERT_NE(at, anna.end());
        ASSERT_NE(at, anna.begin());
        EXPECT_EQ(*(at - 1), "7|Anna|Berg|Ekonomi");
        ASSERT_NE(at + 1, anna.end());
        EXPECT_EQ(*(at + 1), long141);
        // Found by a word inside the long name, and gone with its rows.
        const std::string inner = LongName("Anna ").substr(5, 40);
        EXPECT_EQ(Rows(Suggest(inner, true, 10)).size(), 2u);
        Exec(core::SqlText("delete from [Mottag] where [id_mottag] = '141'"));
        EXPECT_EQ(Rows(Suggest(inner, true, 10)), std::vector<std::string>{});
    }
};

// The same database without the word index: the program reads the host table with its plain
// statement and makes nothing.
class HostWordsWithoutIndex : public HostWords {
public:
    HostWordsWithoutIndex() { hostWords = false; }
};

TEST_P(HostWords, SameRowsAsTheFullScan) { ExpectSameRowsAsTheFullScan(); }
TEST_P(HostWords, FilterAndOtherColumns) { ExpectFilterAndOtherColumns(); }
TEST_P(HostWords, LongNamesWrittenAndFound) { ExpectLongNamesWrittenAndFound(); }
TEST_P(HostWordsWithoutIndex, SameRowsAsTheFullScan) { ExpectSameRowsAsTheFullScan(); }
TEST_P(HostWordsWithoutIndex, FilterAndOtherColumns) { ExpectFilterAndOtherColumns(); }
TEST_P(HostWordsWithoutIndex, LongNamesWrittenAndFound) { ExpectLongNamesWrittenAndFound(); }

INSTANTIATE_TEST_SUITE_P(Sqlite, HostWords, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, HostWords, ::testing::Values(Backend::Postgres), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Sqlite, HostWordsWithoutIndex, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, HostWordsWithoutIndex, ::testing::Values(Backend::Postgres), regtest::BackendName);

// A database made without the word index; what "log.txt" says from its first opening on.
class HostWordsFromTheSchemaFile : public regtest::VisitorDbTest {
public:
    HostWordsFromTheSchemaFile() { hostWords = false; }

protected:
    LogCapture log;

    // The names of the database's tables, indexes, triggers and functions.
    std::string Objects() {
        if (!IsPostgres())
            return Value(
                core::SqlText("select group_concat(name, ',') from (select name from sqlite_master order by "
                              "name)"));
        const std::vector<std::string> rows = Rows(core::SqlText(
            "select (select string_agg(relname, ',' order by relname) from pg_class c join pg_namespace n on n.oid = "
            "c.relnamespace where n.nspname = current_schema()), (select string_agg(tgname, ',' order by tgname) "
            "from pg_trigger t join pg_class c on c.oid = t.tgrelid join pg_namespace n on n.oid = c.relnamespace "
            "where n.nspname = current_schema()), (select string_agg(proname, ',' order by proname) from pg_proc p "
            "join pg_namespace n on n.oid = p.pronamespace where n.nspname = current_schema())"));
        return rows.empty() ? "" : rows.front();
    }
    void Reopen() {
        registration::CloseRegConnection();
        ASSERT_TRUE(registration::EnsureDbConnection()) << registration::RegConnectionError();
    }
    int Logged(const std::string& text) {
        int count = 0;
        const std::string logged = log.Text();
        for (std::size_t at = logged.find(text); at != std::string::npos; at = logged.find(text, at + 1)) ++count;
        return count;
    }
    const char* IndexName() const { return IsPostgres() ? "mottag_prefixes" : "MottagWords"; }
};

TEST_P(HostWordsFromTheSchemaFile, NothingMadeOnOpenTheFileMakesAndRepairsIt) {
    AddHost("1", "Berg", "Anna", "Ekonomi");
    AddHost("2", "Lind", "Karin", "IT");
    // Opened again and again: nothing is made, the plain statement answers, the log says so once.
    const std::string objects = Objects();
    Reopen();
    Reopen();
    EXPECT_EQ(Objects(), objects);
    EXPECT_FALSE(registration::RegHasHostWords());
    EXPECT_EQ(Suggest("kar", true, 7).text.find(IndexName()), std::string::npos);
    EXPECT_EQ(Rows(Suggest("kar", true, 7)), std::vector<std::string>{"2|Karin|Lind|IT"});
    EXPECT_EQ(Logged(std::string("Sökindex för mottagare saknas"_cp)), 1) << log.Text();

    // The site's administrator applies host-words.sql: the index holds the hosts written before.
    std::string error;
    ASSERT_TRUE(regtest::ApplyHostWords(GetParam(), dir.path(), schema, &error)) << error;
    Reopen();
    Reopen();
    EXPECT_TRUE(registration::RegHasHostWords());
    EXPECT_NE(Suggest("kar", true, 7).text.find(IndexName()), std::string::npos);
    EXPECT_EQ(Rows(Suggest("kar", true, 7)), std::vector<std::string>{"2|Karin|Lind|IT"});
    EXPECT_EQ(Logged(std::string("Sökindex för mottagare används"_cp)), 1) << log.Text();

    // Someone breaks it: on SQLite a VACUUM renumbers the host table (it does while the table has
    // no index), on PostgreSQL a trigger is dropped; the host written meanwhile is missing from the
    // index. The program reads the table until the file is applied again.
    registration::CloseRegConnection();
    if (IsPostgres()) {
        ASSERT_TRUE(registration::EnsureDbConnection());
        Exec(core::SqlText("drop trigger mottag_prefixes_insert on mottag"));
        AddHost("3", "Karlsson", "Per", "Lager");
    } else {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vacuum"));
        other.setDatabaseName(QString::fromStdString(dir.path() + "visitors.sqlite"));
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        for (const char* sql :
             {"delete from Mottag where id_mottag = '1'", "drop index IX_Mottag_Id", "drop index IX_Mottag_Names",
              "vacuum", "create index IX_Mottag_Id on Mottag (id_mottag)",
              "create index IX_Mottag_Names on Mottag (FNAMN, ENAMN, ComDep, id_mottag)",
              "insert into Mottag (id_mottag, FNAMN, ENAMN, ComDep) values ('3', 'Per', 'Karlsson', 'Lager')"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("select rowid from Mottag where id_mottag = '2'")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 1) << "VACUUM kept the row numbers";
        q = QSqlQuery();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("vacuum"));
    }
    Reopen();
    EXPECT_FALSE(registration::RegHasHostWords());
    const std::vector<std::string> both = {"2|Karin|Lind|IT", "3|Per|Karlsson|Lager"};
    EXPECT_EQ(Rows(Suggest("kar", true, 7)), both);
    if (!IsPostgres())
        EXPECT_EQ(Logged(std::string("Sökindex för mottagare stämmer inte med tabellen Mottag"_cp)), 1) << log.Text();

    ASSERT_TRUE(regtest::ApplyHostWords(GetParam(), dir.path(), schema, &error)) << error;
    Reopen();
    EXPECT_TRUE(registration::RegHasHostWords());
    EXPECT_NE(Suggest("kar", true, 7).text.find(IndexName()), std::string::npos);
    EXPECT_EQ(Rows(Suggest("kar", true, 7)), both);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, HostWordsFromTheSchemaFile, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, HostWordsFromTheSchemaFile, ::testing::Values(Backend::Postgres),
                         regtest::BackendName);

class HostWordsOnSqlite : public regtest::VisitorDbTest {};

TEST_P(HostWordsOnSqlite, KeptForOtherWriters) {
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

    EXPECT_NE(Suggest(std::string("öst"_cp), true, 7).text.find("MottagWords"), std::string::npos);
    EXPECT_EQ(Rows(Suggest(std::string("öst"_cp), true, 7)),
              std::vector<std::string>{std::string("3|Östen|Ärlig|Vakt"_cp)});
    EXPECT_EQ(Rows(Suggest("kassa", true, 7)), std::vector<std::string>{"1|Anna|Berg|Kassa"});
    EXPECT_TRUE(Rows(Suggest("ekonomi", true, 7)).empty());
    EXPECT_TRUE(Rows(Suggest("karin", true, 7)).empty());
    // The index agrees with the table row for row.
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
          "delete from mottag where ctid = (select min(ctid) from mottag where id_mottag = '1')",
          // Names too long for an index entry, two alike, changed and one of the two removed.
          "insert into mottag (id_mottag, fnamn, enamn) select '6', 'Lo ' || string_agg(md5(i::text), ''), 'Ek' "
          "from generate_series(1, 200) i",
          "insert into mottag select * from mottag where id_mottag = '6'",
          "update mottag set comdep = 'Lager' where id_mottag = '6'",
          "delete from mottag where ctid = (select min(ctid) from mottag where id_mottag = '6')"}) {
        Exec(core::SqlText(sql));
        EXPECT_EQ(PrefixTableDifference(), "0|0") << sql;
    }
    ExpectSameSuggestions({"a", "anna", "berg", "ek", "ol", "olo", "olof", "ols", "lag", "2", "it", "ebbe ek", "lo"});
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

INSTANTIATE_TEST_SUITE_P(Postgres, HostWordsOnPostgres, ::testing::Values(Backend::Postgres), regtest::BackendName);

}  // namespace
