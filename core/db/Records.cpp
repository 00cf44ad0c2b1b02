#include "core/db/Records.h"

#include <QSqlField>

#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/db/Connection.h"
#include "core/db/OpenQuery.h"
#include "core/qt/QtText.h"

namespace core {

namespace {

// Opens "select * from [Table] where 1 = 2" silently when the connection has that table.
bool OpenEmptyTable(std::string_view table, const QSqlDatabase& connection, Query& query) {
    const std::string found = FindTableName(connection, table);
    if (found.empty()) return false;
    return OpenQuery(SqlText("select * from " + QuoteFieldName(found) + " where 1 = 2"), query, connection, true);
}

int RecordIndex(const QSqlRecord& record, std::string_view field) {
    for (int i = 0; i < record.count(); ++i)
        if (IsSameText(QStringToCp(record.fieldName(i)), field)) return i;
    return -1;
}

}  // namespace

std::string RecordToNameValues(const Query& dataSet, bool keepEmpty) {
    if (!dataSet.IsOpen()) return "";
    return RecordToNameValues(dataSet.Record(), keepEmpty);
}

std::string RecordToNameValues(const QSqlRecord& record, bool keepEmpty) {
    std::string result;
    for (int i = 0; i < record.count(); ++i) {
        const std::string name = QStringToCp(record.fieldName(i));
        const std::string value = FieldValueText(record.value(i));
        result = keepEmpty ? SetTabbedParamAllowEmpty(name, value, result) : SetTabbedParam(name, value, result);
    }
    return result;
}

bool DataSetHasField(std::string_view field, const Query& dataSet) {
    return dataSet.IsOpen() && dataSet.FieldIndex(field) >= 0;
}

bool TableHasField(std::string_view field, std::string_view table, const QSqlDatabase& connection) {
    Query query;
    return OpenEmptyTable(table, connection, query) && DataSetHasField(field, query);
}

std::string GetTableFieldNames(std::string_view table, const QSqlDatabase& connection) {
    Query query;
    if (!OpenEmptyTable(table, connection, query)) return "";
    std::string names;
    for (int i = 0; i < query.FieldCount(); ++i) names += query.FieldName(i) + "\t";
    return names;
}

QSqlRecord TableRecord(std::string_view table, const QSqlDatabase& connection) {
    Query query;
    if (!OpenEmptyTable(table, connection, query)) return {};
    QSqlRecord record = query.Record();
    for (int i = 0; i < record.count(); ++i) {
        record.setNull(i);
        record.setGenerated(i, false);
    }
    return record;
}

bool SetRecordValue(QSqlRecord& record, std::string_view field, const QVariant& value) {
    const int index = RecordIndex(record, field);
    if (index < 0) return false;
    record.setValue(index, value);
    record.setGenerated(index, true);
    return true;
}

bool CopyMatchingFields(const Query& source, QSqlRecord& dest, std::string_view only, std::string_view except) {
    for (int i = 0; i < dest.count(); ++i) {
        const QSqlField field = dest.field(i);
        if (field.isReadOnly() || field.isAutoValue()) continue;
        const std::string name = QStringToCp(field.name());
        if (!only.empty() && IndexOfTabbedItem(name, only) < 0) continue;
        if (!except.empty() && IndexOfTabbedItem(name, except) >= 0) continue;
        const int from = source.FieldIndex(name);
        if (from < 0) continue;
        dest.setValue(i, source.Value(from));
        dest.setGenerated(i, true);
    }
    return true;
}

bool InsertRecord(std::string_view table, const QSqlRecord& record, const QSqlDatabase& connection, bool silent) {
    SqlText sql;
    std::string names, marks;
    for (int i = 0; i < record.count(); ++i) {
        if (!record.isGenerated(i)) continue;
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += QuoteFieldName(QStringToCp(record.fieldName(i)));
        marks += "?";
        sql.Bind(record.value(i));
    }
    sql.text = "insert into " + QuoteFieldName(table);
    if (names.empty() && DialectOf(connection) != SqlDialect::MySql)
        sql.text += " default values";  // a row of defaults
    else
        sql.text += " (" + names + ") values (" + marks + ")";
    return ExecStatement(sql, connection, silent);
}

bool UpdateRecord(std::string_view table, const QSqlRecord& record, const SqlText& where,
                  const QSqlDatabase& connection, bool silent, int* rowsAffected) {
    SqlText sql;
    std::string sets;
    for (int i = 0; i < record.count(); ++i) {
        if (!record.isGenerated(i)) continue;
        if (!sets.empty()) sets += ", ";
        sets += QuoteFieldName(QStringToCp(record.fieldName(i))) + " = ?";
        sql.Bind(record.value(i));
    }
    sql.text = "update " + QuoteFieldName(table) + " set " + sets;
    if (!where.text.empty()) {
        sql.text += " where " + where.text;
        sql.values.insert(sql.values.end(), where.values.begin(), where.values.end());
    }
    return ExecStatement(sql, connection, silent, rowsAffected);
}

}  // namespace core
