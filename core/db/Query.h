// A data set: the rows of an opened query, read one at a time from the first.
//
// OpenQuery (OpenQuery.h) makes one and positions it on its first row (Eof when there is none).
// Field names compare ignoring case (IsSameText); names and texts are Windows-1252.
#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace core {

/// A field value as text: NULL gives ""; booleans "1" and "0"; integers in decimal; other
/// numbers as FloatToStr writes them (decimal ","); a date-time by the Swedish table with the
/// time left out at midnight (Delphi's DateTimeToStr); a date alone as a date-time at midnight;
/// texts converted to Windows-1252; bytes as they are.
std::string FieldValueText(const QVariant& value);

class Query {
public:
    Query();
    ~Query();
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;

    /// The query ran and has not been closed.
    bool IsOpen() const;
    /// There is no current row (no rows, past the last, or not open).
    bool Eof() const;
    /// Moves to the next row; false when there is none.
    bool Next();
    void Close();
    /// Keeps the current row's values and lets the statement go, with what it holds on the
    /// database (on SQLite its read lock, which would keep other programs from writing): the data
    /// set then has this one row, and Next ends it. Nothing at Eof.
    void KeepCurrentRowOnly();

    int FieldCount() const;
    std::string FieldName(int index) const;
    /// The index of the first field called Name (ignoring case), or -1.
    int FieldIndex(std::string_view name) const;
    /// The current row's value; a null QVariant for an unknown field or at Eof.
    QVariant Value(int index) const;
    QVariant Value(std::string_view name) const;
    /// FieldValueText of Value.
    std::string Text(int index) const;
    std::string Text(std::string_view name) const;
    /// The fields, with the current row's values.
    QSqlRecord Record() const;

    /// The statement as it ran (identifier quotes converted, "?" placeholders); Windows-1252.
    const std::string& Sql() const { return m_sql; }
    QSqlQuery* Raw() { return m_query.get(); }
    const QSqlQuery* Raw() const { return m_query.get(); }

    /// The name of the connection the query ran on.
    const QString& ConnectionName() const { return m_connection; }

    /// Takes over an executed query and moves to its first row.
    void Attach(std::unique_ptr<QSqlQuery> query, std::string sql, QString connectionName);

private:
    std::unique_ptr<QSqlQuery> m_query;
    std::string m_sql;
    QString m_connection;
    QSqlRecord m_fields;
    std::optional<QSqlRecord> m_kept;  // the row KeepCurrentRowOnly kept
    bool m_onRow = false;
};

}  // namespace core
