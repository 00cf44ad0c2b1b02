#include "core/db/DbIni.h"

#include <QSqlDatabase>
#include <string>

#include "core/MessageSink.h"
#include "core/db/OpenQuery.h"
#include "core/qt/QtText.h"

namespace core {

namespace {

std::string g_connectionName;

QSqlDatabase StoreConnection() { return QSqlDatabase::database(CpToQString(g_connectionName), false); }

// "[Workstation] like ? ESCAPE '!' and ..." with the three texts bound as literal patterns.
SqlText RowCondition(std::string_view workstation, std::string_view section, std::string_view name) {
    SqlText condition("[Workstation] like ? ESCAPE '!' and [Section] like ? ESCAPE '!' and [Name] like ? ESCAPE '!'");
    condition.Bind(EscapeLikeText(workstation)).Bind(EscapeLikeText(section)).Bind(EscapeLikeText(name));
    return condition;
}

SqlText SelectRow(std::string_view workstation, std::string_view section, std::string_view name) {
    SqlText sql = RowCondition(workstation, section, name);
    sql.text = "select * from [Settings] where " + sql.text;
    return sql;
}

bool ReportWriteError() {
    const QSqlError& error = LastQueryError();
    ShowInfoBox(std::to_string(NativeErrorNumber(error)) + "\t" + ErrorDescription(error));
    return false;
}

}  // namespace

void DbIniSetConnection(std::string_view connectionName) { g_connectionName = std::string(connectionName); }

QVariant DbIniRead(std::string_view workstation, std::string_view section, std::string_view name,
                   const QVariant& defaultValue) {
    const QSqlDatabase db = StoreConnection();
    if (!db.isOpen()) return defaultValue;
    Query query;
    if (!OpenQuery(SelectRow(workstation, section, name), query, db, true) || query.Eof()) return defaultValue;
    const QVariant value = query.Value("Value");
    if (value.isNull() || FieldValueText(value).empty()) return defaultValue;
    return value;
}

bool DbIniWrite(std::string_view workstation, std::string_view section, std::string_view name, const QVariant& value) {
    const QSqlDatabase db = StoreConnection();
    if (!db.isOpen()) return false;
    const std::string text = FieldValueText(value);
    bool found = false;
    {
        Query query;
        if (!OpenQuery(SelectRow(workstation, section, name), query, db, true)) return ReportWriteError();
        found = !query.Eof();
        if (found && query.Text("Value") == text) return true;
    }
    if (!found) {
        SqlText insert("insert into [Settings] ([Workstation], [Section], [Name], [Value]) values (?, ?, ?, ?)");
        insert.Bind(workstation).Bind(section).Bind(name).Bind(text);
        return ExecStatement(insert, db, true) || ReportWriteError();
    }
    SqlText update = RowCondition(workstation, section, name);
    update.text = "update [Settings] set [Value] = ? where " + update.text;
    update.values.insert(update.values.begin(), CpToQString(text));
    return ExecStatement(update, db, true) || ReportWriteError();
}

QVariant DbIniReadSystem(std::string_view name, const QVariant& defaultValue) {
    return DbIniRead("", "", name, defaultValue);
}

QVariant DbIniReadSystemStr(std::string_view name) { return DbIniReadSystem(name, QString()); }

bool DbIniWriteSystem(std::string_view name, const QVariant& value) { return DbIniWrite("", "", name, value); }

}  // namespace core
