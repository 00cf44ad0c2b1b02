// The visitor database of a busy site as an SQLite file, shared by the benchmarks: 100 000 hosts,
// 10 000 current visits and 1 000 000 history rows, generated once into the benchmarks' cache
// folder (visitors/) for the shipped schema as it stands.
#pragma once

#include <unistd.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace benchfixture {

namespace detail {

inline bool Run(QSqlQuery& q, const char* sql) {
    if (q.exec(QString::fromLatin1(sql))) return true;
    std::fprintf(stderr, "fixture: %s\n", q.lastError().text().toUtf8().constData());
    return false;
}

}  // namespace detail

/// Builds the fixture file, with or without the history, unless it is there already; its path.
/// The file's name holds a fingerprint of the schema it was made from: a changed schema makes a
/// new file.
inline std::string VisitorFixture(bool withHistory) {
    std::vector<QByteArray> statements;
    std::string schemaText = "hosts, visits and history of 2030";  // changed when the rows made change
    for (const char* name : {"settings.sql", "visitors.sql"}) {
        QFile f(QString::fromStdString(std::string(ORVANTA_SOURCE_DIR) + "/dist/schema/sqlite/" + name));
        f.open(QIODevice::ReadOnly);
        const QByteArray content = f.readAll();
        schemaText += content.toStdString();
        QByteArray text;
        for (const QByteArray& line : content.split('\n'))
            if (!line.startsWith("--")) text += line + '\n';
        for (const QByteArray& statement : text.split(';'))
            if (!statement.trimmed().isEmpty()) statements.push_back(statement);
    }
    char fingerprint[20];
    std::snprintf(fingerprint, sizeof fingerprint, "%016zx", std::hash<std::string>{}(schemaText));
    const std::string file = benchsupport::CacheFolder("visitors") +
                             (withHistory ? "visitordb-bench-" : "visitordb-bench-nohistory-") + fingerprint +
                             ".sqlite";
    if (std::filesystem::exists(file)) return file;
    const std::string temp = file + ".new" + std::to_string(getpid());
    std::filesystem::remove(temp);
    // A fixture that was not made whole is not kept.
    bool made = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(QString::fromStdString(temp));
        made = db.open();
        QSqlQuery q(db);
        for (const QByteArray& statement : statements)
            if (!q.exec(QString::fromUtf8(statement))) {
                std::fprintf(stderr, "schema: %s\n", q.lastError().text().toUtf8().constData());
                made = false;
            }
        made &= detail::Run(q, "begin");
        // Hosts: names made of syllables, so that a three-letter word matches a few hundred.
        made &= detail::Run(
            q,
            "with recursive n(x) as (select 0 union all select x + 1 from n where x < 99999), "
            "s(i, t) as (values (0,'an'),(1,'ber'),(2,'lin'),(3,'kar'),(4,'öst'),(5,'åsa'),(6,'mar'),(7,'erik'),"
            "(8,'son'),(9,'dahl'),(10,'ström'),(11,'qvist'),(12,'ing'),(13,'ola'),(14,'per'),(15,'hans')) "
            "insert into Mottag (id_mottag, FNAMN, ENAMN, ComDep, Telefon, Email, WantsEmail, ant) "
            "select x + 1, "
            "upper(substr((select t from s where i = x % 16), 1, 1)) || substr((select t from s where i = x % 16), 2) "
            "|| "
            "(select t from s where i = (x / 16) % 16), "
            "upper(substr((select t from s where i = (x / 7) % 16), 1, 1)) || substr((select t from s where i = (x / "
            "7) % 16), 2) || "
            "(select t from s where i = (x / 256) % 16), "
            "'Avdelning ' || (x % 50), '08-' || x, 'h' || x || '@example.com', '0', '' from n");
        // Current visits: ids 500001 to 510000.
        made &= detail::Run(
            q,
            "with recursive n(x) as (select 1 union all select x + 1 from n where x < 10000) "
            "insert into Besokare (ID, id_person, id_mottag, Status, antal, Enamn, Fnamn, Foretag, GiltFrom, GiltTom, "
            "CheckIn) select printf('%06d', 500000 + x), printf('%06d', 500000 + x), x % 1000, '2', '1', "
            "'Besökare' || x, 'Nr' || x, 'Företag ' || (x % 300), '2030-05-15', '2030-05-15', '2030-05-15 08:00' from "
            "n");
        if (withHistory)
            made &= detail::Run(
                q,
                "with recursive n(x) as (select 1 union all select x + 1 from n where x < 1000000) "
                "insert into BesOld (id_Visit, ID, id_person, id_mottag, Status, antal, Enamn, Fnamn, Foretag, "
                "GiltFrom, GiltTom, CheckIn, CheckUt) select x, printf('%06d', (x % 500000) + 1), "
                "printf('%06d', (x % 400000) + 1), x % 1000, '3', '1', 'Gammal' || x, 'Nr' || x, 'Företag', "
                "'2029-01-01', '2029-01-01', '2029-01-01 08:00', '2029-01-01 17:00' from n");
        made &= detail::Run(q, "commit");
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    if (!made) {
        std::filesystem::remove(temp);
        std::fprintf(stderr, "fixture: %s could not be made\n", file.c_str());
        std::exit(1);
    }
    std::filesystem::rename(temp, file);
    return file;
}

}  // namespace benchfixture
