#include "core/db/OpenQuery.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <cstdint>
#include <cstdio>

#include "core/MessageSink.h"
#include "core/db/Connection.h"
#include "core/db/SqlDialect.h"
#include "core/qt/QtText.h"

namespace core {

namespace {

thread_local std::string t_lastError;
thread_local QSqlError t_lastSqlError;

std::string WithSqlText(std::string errorText, std::string_view sql) {
    if (errorText.empty()) errorText = "DB Error";
    return errorText + "\r\n\r\nSQL: " + std::string(sql);
}

// Prepares and runs Sql; on failure sets the last error text, shows it unless Silent, and gives
// no query.
std::unique_ptr<QSqlQuery> Run(const SqlText& sql, const QSqlDatabase& connection, bool silent, std::string* ran) {
    t_lastError.clear();
    t_lastSqlError = QSqlError();
    *ran = ConvertIdentifierQuotes(sql.text, DialectOf(connection));
    auto query = std::make_unique<QSqlQuery>(connection);
    query->setForwardOnly(true);
    bool ok = query->prepare(CpToQString(*ran));
    if (ok) {
        for (const QVariant& value : sql.values) query->addBindValue(value);
        ok = query->exec();
    }
    if (ok) return query;
    QSqlError error = query->lastError();
    if (error.type() == QSqlError::NoError) error = connection.lastError();
    t_lastSqlError = error;
    t_lastError = WithSqlText(GetAdoErrorText(error, QStringToCp(connection.driverName())), *ran);
    if (!silent) ShowDebugBox(t_lastError);
    return nullptr;
}

}  // namespace

bool OpenQuery(const SqlText& sql, Query& query, const QSqlDatabase& connection, bool silent) {
    std::string ran;
    std::unique_ptr<QSqlQuery> result = Run(sql, connection, silent, &ran);
    if (!result) return false;
    query.Attach(std::move(result), std::move(ran), connection.connectionName());
    return true;
}

bool OpenQueryFmt(std::string_view fmt, FormatArgs args, Query& query, const QSqlDatabase& connection, bool silent) {
    return OpenQuery(SqlText(Format(fmt, args)), query, connection, silent);
}

bool ExecStatement(const SqlText& sql, const QSqlDatabase& connection, bool silent, int* rowsAffected) {
    std::string ran;
    std::unique_ptr<QSqlQuery> result = Run(sql, connection, silent, &ran);
    if (rowsAffected) *rowsAffected = result ? result->numRowsAffected() : 0;
    return result != nullptr;
}

const std::string& LastQueryErrorText() { return t_lastError; }

const QSqlError& LastQueryError() { return t_lastSqlError; }

long long NativeErrorNumber(const QSqlError& error) {
    bool ok = false;
    const long long number = error.nativeErrorCode().trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

std::string ErrorDescription(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return QStringToCp(text.trimmed());
}

std::string GetAdoErrorText(const QSqlError& error, std::string_view driverName) {
    if (error.type() == QSqlError::NoError) return "";
    const long long number = NativeErrorNumber(error);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(static_cast<uint32_t>(number)));
    return std::to_string(number) + " (" + hex + ") " + ErrorDescription(error) + " - " + std::string(driverName);
}

std::string GetAdoErrorText(const QSqlDatabase& connection) {
    return GetAdoErrorText(connection.lastError(), QStringToCp(connection.driverName()));
}

std::string GetQueryErrorText(const Query& query, bool withSql) {
    std::string text;
    if (const QSqlQuery* raw = query.Raw()) {
        const QSqlDatabase connection = QSqlDatabase::database(query.ConnectionName(), false);
        QSqlError error = raw->lastError();
        if (error.type() == QSqlError::NoError) error = connection.lastError();
        text = GetAdoErrorText(error, QStringToCp(connection.driverName()));
    }
    return withSql ? WithSqlText(text, query.Sql()) : text;
}

}  // namespace core
