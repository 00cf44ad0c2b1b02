#include "core/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QSqlField>
#include <QTime>

#include "core/DateTime.h"
#include "core/NumberFormat.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"

namespace core {

namespace {

TDateTime ToDateTime(const QDate& date, const QTime& time) {
    if (!date.isValid()) return 0;
    const QTime t = time.isValid() ? time : QTime(0, 0);
    return EncodeDateTime(date.year(), date.month(), date.day(), t.hour(), t.minute(), t.second(), t.msec());
}

}  // namespace

std::string FieldValueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return "";
    switch (value.metaType().id()) {
        case QMetaType::Bool:
            return value.toBool() ? "1" : "0";
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::Long:
        case QMetaType::LongLong:
            return std::to_string(value.toLongLong());
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            return std::to_string(value.toULongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return FloatToStr(value.toDouble());
        case QMetaType::QDate:
            return FormatDateTime("c", ToDateTime(value.toDate(), QTime()));
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            return FormatDateTime("c", ToDateTime(dt.date(), dt.time()));
        }
        case QMetaType::QTime: {
            const QTime t = value.toTime();
            return FormatDateTime("c", (t.msecsSinceStartOfDay()) / 86400000.0);
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
        default:
            return QStringToCp(value.toString());
    }
}

Query::Query() = default;
Query::~Query() = default;
Query::Query(Query&&) noexcept = default;
Query& Query::operator=(Query&&) noexcept = default;

void Query::Attach(std::unique_ptr<QSqlQuery> query, std::string sql, QString connectionName) {
    m_query = std::move(query);
    m_sql = std::move(sql);
    m_connection = std::move(connectionName);
    m_fields = m_query->record();
    m_kept.reset();
    m_onRow = m_query->isSelect() && m_query->next();
}

bool Query::IsOpen() const { return m_kept || (m_query && m_query->isActive()); }

bool Query::Eof() const { return !m_onRow || !IsOpen(); }

bool Query::Next() {
    if (Eof()) return false;
    if (m_kept) {
        m_kept.reset();
        m_onRow = false;
        return false;
    }
    m_onRow = m_query->next();
    return m_onRow;
}

void Query::Close() {
    if (m_query) m_query->finish();
    m_kept.reset();
    m_onRow = false;
}

void Query::KeepCurrentRowOnly() {
    if (Eof() || m_kept) return;
    m_kept = m_query->record();
    m_query->finish();
}

int Query::FieldCount() const { return IsOpen() ? m_fields.count() : 0; }

std::string Query::FieldName(int index) const {
    if (index < 0 || index >= FieldCount()) return "";
    return QStringToCp(m_fields.fieldName(index));
}

int Query::FieldIndex(std::string_view name) const {
    const int count = FieldCount();
    for (int i = 0; i < count; ++i)
        if (IsSameText(QStringToCp(m_fields.fieldName(i)), name)) return i;
    return -1;
}

QVariant Query::Value(int index) const {
    if (Eof() || index < 0 || index >= FieldCount()) return {};
    return m_kept ? m_kept->value(index) : m_query->value(index);
}

QVariant Query::Value(std::string_view name) const { return Value(FieldIndex(name)); }

std::string Query::Text(int index) const { return FieldValueText(Value(index)); }

std::string Query::Text(std::string_view name) const { return FieldValueText(Value(name)); }

QSqlRecord Query::Record() const {
    if (!IsOpen()) return {};
    if (Eof()) return m_fields;
    return m_kept ? *m_kept : m_query->record();
}

}  // namespace core
