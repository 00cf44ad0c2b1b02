// Records and fields: a row as a tabbed parameter string, field tests, and writing a record with
// bound values (the append, edit and post of the data layer). Texts are Windows-1252; table and
// field names that are not fixed in the code are checked against the connection's lists first.
#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <string>
#include <string_view>

#include "core/db/Query.h"
#include "core/db/SqlText.h"

namespace core {

/// The current row as a tabbed parameter string of field name and FieldValueText: with KeepEmpty
/// an empty value stays as the name and "=", without it leaves no item; a later field of the
/// same name replaces the earlier value. "" for a query that is not open.
std::string RecordToNameValues(const Query& dataSet, bool keepEmpty);
/// The same for a record of values (a row kept by a model, say).
std::string RecordToNameValues(const QSqlRecord& record, bool keepEmpty);

/// The data set has a field called Field (ignoring case); false when it is not open.
bool DataSetHasField(std::string_view field, const Query& dataSet);
/// The table (found ignoring case) has a field called Field; false when it cannot be opened.
bool TableHasField(std::string_view field, std::string_view table, const QSqlDatabase& connection);
/// The table's field names, each followed by a TAB; "" for an unknown table or on any error.
std::string GetTableFieldNames(std::string_view table, const QSqlDatabase& connection);

/// An empty record of the table's fields, none of them marked for writing; an empty record for
/// an unknown table.
QSqlRecord TableRecord(std::string_view table, const QSqlDatabase& connection);
/// Sets a field of Record (found ignoring case) and marks it for writing; false when absent.
bool SetRecordValue(QSqlRecord& record, std::string_view field, const QVariant& value);

/// For every field of Dest that can be modified, whose name is in Only (when not empty) and not
/// in Except (when not empty), both TAB lists compared as whole items ignoring case: the value
/// of Source's field of that name, when it has one, marked for writing. Always true.
bool CopyMatchingFields(const Query& source, QSqlRecord& dest, std::string_view only, std::string_view except);

/// "insert into [Table] (...) values (?, ...)" with the record's fields marked for writing.
bool InsertRecord(std::string_view table, const QSqlRecord& record, const QSqlDatabase& connection, bool silent);
/// "update [Table] set [f] = ?, ... where <Where>" with the fields marked for writing; Where
/// brings its own bound values. *rowsAffected gets the number of rows changed.
bool UpdateRecord(std::string_view table, const QSqlRecord& record, const SqlText& where,
                  const QSqlDatabase& connection, bool silent, int* rowsAffected = nullptr);

}  // namespace core
