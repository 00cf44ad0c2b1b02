#include "core/db/Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <map>
#include <mutex>

#include "core/TextCompare.h"
#include "core/db/OdbcDsn.h"
#include "core/db/OpenQuery.h"
#include "core/db/SqlText.h"
#include "core/qt/QtText.h"

namespace core {

using namespace core::literals;

namespace {

struct ConnectionInfo {
    std::string connectionString;  // as given, for IsOdbcConnection and IsMySqlOdbc
    ConnectionRoute route;
    SqlDialect dialect;
};

std::mutex g_mutex;
std::map<std::string, ConnectionInfo> g_connections;

bool FindInfo(const QSqlDatabase& db, ConnectionInfo* info) {
    std::lock_guard lock(g_mutex);
    const auto it = g_connections.find(QStringToCp(db.connectionName()));
    if (it == g_connections.end()) return false;
    *info = it->second;
    return true;
}

SqlDialect DialectOfOdbcDriver(std::string_view driver) {
    const std::string lower = LowerCaseAscii(driver);
    if (lower.find("mysql") != std::string::npos || lower.find("mariadb") != std::string::npos)
        return SqlDialect::MySql;
    if (lower.find("postgres") != std::string::npos || lower.find("psqlodbc") != std::string::npos)
        return SqlDialect::Postgres;
    if (lower.find("sqlite") != std::string::npos) return SqlDialect::Sqlite;
    if (lower.find("freetds") != std::string::npos || lower.find("tdsodbc") != std::string::npos ||
        lower.find("sql server") != std::string::npos)
        return SqlDialect::SqlServer;
    return SqlDialect::Jet;  // MDBTools and unknown drivers keep the Jet forms
}

// Qt's ODBC driver puts "DSN=" in front of a database name that holds neither "DRIVER=" nor
// "SERVER=", so a DSN connection text goes to it without its own "DSN=".
std::string QtOdbcDatabaseName(const std::string& odbcText) {
    const std::string lower = LowerCaseAscii(odbcText);
    if (lower.starts_with("dsn=") && lower.find("driver=") == std::string::npos &&
        lower.find("server=") == std::string::npos)
        return odbcText.substr(4);
    return odbcText;
}

// The dialect of an ODBC connection text: its DRIVER item, else the driver of its DSN (the DSN
// item, or the first item of a database name given to Qt as above).
SqlDialect DialectOfOdbcText(std::string_view odbcText) {
    const std::string driver = GetConnectionItem("DRIVER", odbcText);
    if (!driver.empty()) return DialectOfOdbcDriver(driver);
    std::string dsn = GetConnectionItem("DSN", odbcText);
    if (dsn.empty()) dsn = std::string(odbcText.substr(0, odbcText.find(';')));
    if (dsn.size() >= 2 && dsn.front() == '{' && dsn.back() == '}') dsn = dsn.substr(1, dsn.size() - 2);
    return DialectOfOdbcDriver(GetOdbcDsnDriver(dsn));
}

SqlDialect DialectOfRoute(const ResolvedConnection& resolved) {
    switch (resolved.route) {
        case ConnectionRoute::Sqlite:
            return SqlDialect::Sqlite;
        case ConnectionRoute::FreeTds:
            return SqlDialect::SqlServer;
        case ConnectionRoute::MdbTools:
            return SqlDialect::Jet;
        case ConnectionRoute::OdbcDsn:
            return DialectOfOdbcDriver(GetOdbcDsnDriver(resolved.target));
    }
    return SqlDialect::Jet;
}

// The error of a failed open, with any trace of the password taken out.
std::string OpenErrorText(const QSqlDatabase& db, const ResolvedConnection& resolved, std::string_view password) {
    const QSqlError err = db.lastError();
    std::string text = QStringToCp(err.databaseText().isEmpty() ? err.driverText() : err.databaseText());
    if (!password.empty()) {
        for (std::size_t p = text.find(password); p != std::string::npos; p = text.find(password, p))
            text.replace(p, password.size(), "***");
    }
    std::string message = std::string("Kan inte öppna databasen "_cp) + resolved.target;
    if (!text.empty()) message += ": " + text;
    if (resolved.route == ConnectionRoute::FreeTds &&
        resolved.databaseName.find("Trusted_Connection=Yes") != std::string::npos)
        message += " (inloggning utan användare kräver en Kerberos-biljett)"_cp;
    return message;
}

}  // namespace

QSqlDatabase OpenConnection(std::string_view connectionString, std::string_view userId, std::string_view password,
                            std::string_view name, std::string* error) {
    CloseConnection(name);
    ResolvedConnection resolved;
    std::string password2(password);
    if (password2.empty()) password2 = GetConnectionItem("Password", connectionString);
    if (!ResolveConnection(connectionString, userId, password, &resolved, error)) return {};
    const QString qname = CpToQString(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(CpToQString(resolved.driver), qname);
    if (!db.isValid()) {
        if (error) *error = "Databasdrivrutinen " + resolved.driver + " saknas.";
        return db;
    }
    db.setDatabaseName(
        CpToQString(resolved.driver == "QODBC" ? QtOdbcDatabaseName(resolved.databaseName) : resolved.databaseName));
    if (!resolved.connectOptions.empty()) db.setConnectOptions(CpToQString(resolved.connectOptions));
    {
        std::lock_guard lock(g_mutex);
        g_connections[std::string(name)] = {std::string(connectionString), resolved.route, DialectOfRoute(resolved)};
    }
    if (!db.open()) {
        if (error) *error = OpenErrorText(db, resolved, password2);
        return db;
    }
    return db;
}

void CloseConnection(std::string_view name) {
    const QString qname = CpToQString(name);
    if (QSqlDatabase::contains(qname)) {
        QSqlDatabase::database(qname, false).close();
        QSqlDatabase::removeDatabase(qname);
    }
    std::lock_guard lock(g_mutex);
    g_connections.erase(std::string(name));
}

SqlDialect DialectOf(const QSqlDatabase& db) {
    ConnectionInfo info;
    if (FindInfo(db, &info)) return info.dialect;
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE")) return SqlDialect::Sqlite;
    if (driver == QLatin1String("QPSQL")) return SqlDialect::Postgres;
    if (driver == QLatin1String("QMYSQL")) return SqlDialect::MySql;
    if (driver == QLatin1String("QODBC")) return DialectOfOdbcText(QStringToCp(db.databaseName()));
    return SqlDialect::Jet;
}

bool IsJetConnection(const QSqlDatabase& db) {
    ConnectionInfo info;
    if (FindInfo(db, &info)) return info.route == ConnectionRoute::MdbTools;
    return db.driverName() == QLatin1String("QODBC") &&
           LowerCaseAscii(QStringToCp(db.databaseName())).find("{mdbtools}") != std::string::npos;
}

bool IsOdbcConnection(const QSqlDatabase& db) {
    ConnectionInfo info;
    return FindInfo(db, &info) && FindNoCaseAscii("Provider=MSDASQL.1", info.connectionString) != std::string::npos;
}

bool IsMySqlOdbc(const QSqlDatabase& db) {
    ConnectionInfo info;
    if (!FindInfo(db, &info) || FindNoCaseAscii("Provider=MSDASQL.1", info.connectionString) == std::string::npos)
        return false;
    return DialectOfOdbcDriver(GetOdbcDsnDriver(GetConnectionItem("Data Source", info.connectionString))) ==
           SqlDialect::MySql;
}

std::string FindTableName(const QSqlDatabase& db, std::string_view table) {
    if (table.empty() || !db.isOpen()) return "";
    for (const QString& name : db.tables(QSql::Tables)) {
        std::string cp = QStringToCp(name);
        if (IsSameText(cp, table)) return cp;
    }
    return "";
}

bool IsConnectionAlive(const QSqlDatabase& db, std::string_view table) {
    if (!db.isValid() || !db.isOpen()) return false;
    if (!table.empty()) {
        const std::string found = FindTableName(db, table);
        if (found.empty()) return false;
        Query query;
        return OpenQuery(SqlText("select * from " + QuoteFieldName(found) + " where 1=2"), query, db, true);
    }
    if (!db.tables(QSql::Tables).isEmpty()) return true;
    QSqlQuery probe(db);
    return probe.exec(QStringLiteral("select 1"));
}

}  // namespace core
