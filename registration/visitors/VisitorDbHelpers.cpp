/*
 * Trims and converts texts, builds pieces of SQL, runs queries on the shared RegConnection and
 * turns their rows into text. A value reaches a statement as a bound parameter, while column names
 * are quoted into the text. LikeEquals builds such a piece, OpenRegQuery runs a finished statement
 * and logs a failure, and RowsToText reads an open query to its end.
 */
#include "registration/visitors/VisitorDbHelpers.h"

#include "core/LogFile.h"
#include "core/db/DialectSql.h"
#include "core/db/OpenQuery.h"
#include "core/db/Records.h"
#include "core/qt/QtText.h"
#include "registration/visitors/RegConnection.h"

namespace registration {

std::string TrimText(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(b, e - b));
}

std::string TrimRightBlanks(std::string_view text) {
    std::size_t e = text.size();
    while (e > 0 && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return std::string(text.substr(0, e));
}

QVariant TextValue(std::string_view text) { return QVariant(core::CpToQString(text)); }

bool OpenRegQuery(const core::SqlText& sql, core::Query& query) {
    if (core::OpenQuery(sql, query, RegConnection(), true)) return true;
    core::LogMessage(core::LastQueryErrorText());
    return false;
}

std::string LastRegErrorText() {
    return core::GetAdoErrorText(core::LastQueryError(), core::QStringToCp(RegConnection().driverName()));
}

std::string VisitOrder(std::string_view table) {
    const bool hasVisitKey = core::TableHasField("id_Visit", table, RegConnection());
    return hasVisitKey ? " order by [id_Visit]" : " order by [ID]";
}

core::SqlText LikeEquals(std::string_view column, std::string_view value) {
    // The ESCAPE character has to be the one that EscapeLikeText writes, or wildcards in the typed
    // text would match as wildcards.
    core::SqlText sql(core::QuoteFieldName(column) + " " + std::string(core::CaseInsensitiveLike(RegDialect())) +
                      " ? ESCAPE '!'");
    sql.Bind(core::EscapeLikeText(value));
    return sql;
}

std::string SqlLogText(const core::SqlText& sql) {
    std::string text = sql.text;
    if (sql.values.empty()) return text;
    text += " -- values:";
    for (const QVariant& value : sql.values) text += " '" + core::FieldValueText(value) + "'";
    return text;
}

std::string RowsToText(core::Query& query, std::vector<std::string>* lines) {
    std::string all;
    for (bool first = true; !query.Eof(); query.Next(), first = false) {
        if (!first) all += '\r';
        for (int i = 0; i < query.FieldCount(); ++i) {
            if (i > 0) all += '\t';
            all += query.Text(i);
        }
    }
    // A line break inside a value splits its row too, and empty columns at a row's end vanish with
    // their TABs: the rows ("a", "") and ("b", "c") give "a", then "b", TAB, "c".
    std::string text;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string::npos) end = all.size();
        const std::string line = TrimRightBlanks(std::string_view(all).substr(start, end - start));
        if (!TrimText(line).empty()) {
            text += line + "\r\n";
            if (lines) lines->push_back(line);
        }
        if (end == all.size()) break;
        // CR LF counts as one break and is skipped as two characters.
        start = end + ((all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n') ? 2 : 1);
    }
    return text;
}

}  // namespace registration
