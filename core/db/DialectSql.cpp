#include "core/db/DialectSql.h"

#include <cstdint>

#include "core/TextCompare.h"
#include "core/db/SqlText.h"

namespace core {

namespace {

// The name of the id-allocation lock, and its key among PostgreSQL's advisory locks (the bytes of
// "OrvIds" read as a number), shared by every program of this system on the database.
constexpr std::string_view kIdAllocationLock = "orvanta_visit_ids";
constexpr std::int64_t kIdAllocationLockKey = 0x4F7276496473;

}  // namespace

std::string_view CaseInsensitiveLike(SqlDialect dialect) {
    return dialect == SqlDialect::Postgres ? std::string_view("ILIKE") : std::string_view("Like");
}

std::string FirstRowsSql(SqlDialect dialect, std::string_view select, int count) {
    const std::string n = std::to_string(count);
    if (dialect == SqlDialect::SqlServer || dialect == SqlDialect::Jet) {
        constexpr std::string_view kSelect = "select ";
        if (select.size() >= kSelect.size() && SameTextAscii(select.substr(0, kSelect.size()), kSelect))
            return std::string(select.substr(0, kSelect.size())) + "top " + n + " " +
                   std::string(select.substr(kSelect.size()));
        return std::string(select);
    }
    return std::string(select) + " limit " + n;
}

std::string GreatestSixDigitSql(SqlDialect dialect, std::string_view table, std::string_view column) {
    const std::string c = QuoteFieldName(column);
    const std::string from = " from " + QuoteFieldName(table) + " where " + c + " between '000000' and '999999'";
    const std::string order = " order by " + c + " desc";
    std::string digits;
    switch (dialect) {
        case SqlDialect::Sqlite:
            digits = " and length(" + c + ") = 6 and " + c + " not glob '*[^0-9]*'";
            break;
        case SqlDialect::Postgres:
            digits = " and " + c + " ~ '^[0-9]{6}$'";
            break;
        case SqlDialect::MySql:
            digits = " and " + c + " regexp '^[0-9]{6}$'";
            break;
        case SqlDialect::SqlServer:
            digits = " and len(" + c + ") = 6 and " + c + " not like '%[^0-9]%'";
            break;
        case SqlDialect::Jet:
            digits = " and len(" + c + ") = 6 and " + c + " not like '*[!0-9]*'";
            break;
    }
    return FirstRowsSql(dialect, "select " + c + from + digits + order, 1);
}

std::string IdAllocationLockSql(SqlDialect dialect) {
    switch (dialect) {
        case SqlDialect::Postgres:
            return "select pg_advisory_xact_lock(" + std::to_string(kIdAllocationLockKey) + ")";
        case SqlDialect::SqlServer:
            return "declare @granted int; exec @granted = sp_getapplock @Resource = '" +
                   std::string(kIdAllocationLock) +
                   "', @LockMode = 'Exclusive', @LockOwner = 'Transaction', @LockTimeout = 30000; "
                   "if @granted < 0 raiserror('" +
                   std::string(kIdAllocationLock) + ": lock not granted (%d)', 16, 1, @granted)";
        case SqlDialect::MySql:
            return "select get_lock('" + std::string(kIdAllocationLock) + "', 30)";
        case SqlDialect::Sqlite:
        case SqlDialect::Jet:
            break;
    }
    return "";
}

std::string IdAllocationUnlockSql(SqlDialect dialect) {
    if (dialect == SqlDialect::MySql) return "select release_lock('" + std::string(kIdAllocationLock) + "')";
    return "";
}

std::string LockingSelectSql(SqlDialect dialect, std::string_view table, std::string_view where) {
    const std::string from = "select * from [" + std::string(table) + "]";
    switch (dialect) {
        case SqlDialect::Postgres:
        case SqlDialect::MySql:
            return from + " where " + std::string(where) + " for update";
        case SqlDialect::SqlServer:
            return from + " with (updlock, rowlock) where " + std::string(where);
        case SqlDialect::Sqlite:
        case SqlDialect::Jet:
            break;
    }
    return from + " where " + std::string(where);
}

std::string LockWaitLimitSql(SqlDialect dialect) {
    return dialect == SqlDialect::Postgres ? "set local lock_timeout = '30s'" : "";
}

}  // namespace core
