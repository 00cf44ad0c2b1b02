#include "themes/FilterWhere.h"

#include <algorithm>

#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/db/DialectSql.h"
#include "themes/RecipientFilter.h"

namespace themes {

namespace {

// The column of HostColumns that Field names (case ignored), as the table spells it; "" when none.
std::string HostColumn(std::string_view field, std::string_view hostColumns) {
    if (field.empty()) return {};
    const int count = core::CountTabbedItems(hostColumns);
    for (int i = 0; i < count; ++i) {
        const std::string column = core::ItemName(core::GetTabbedItem(i, hostColumns));
        if (!column.empty() && core::IsSameText(column, field)) return column;
    }
    return {};
}

bool IsFilterOperator(std::string_view op) {
    const auto& ops = FilterOperators();
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

// The LIKE pattern of a value written with wildcards: "*" read as "%"; "%" and "_" stay
// wildcards, the escape character and "[" are escaped.
std::string WildcardPattern(std::string_view value) {
    std::string pattern;
    for (const char c : value) {
        if (c == '!' || c == '[') pattern += '!';
        pattern += c == '*' ? '%' : c;
    }
    return pattern;
}

bool UsesPattern(std::string_view value) {
    const char last = value.empty() ? '\0' : value.back();
    return last == '*' || last == '%' || value.find('_') != std::string_view::npos;
}

std::string OrderedColumn(const std::string& quoted, core::SqlDialect dialect) {
    switch (dialect) {
        case core::SqlDialect::Sqlite:
            return quoted + " COLLATE NOCASE";
        case core::SqlDialect::Postgres:
            return "upper(" + quoted + ")";
        default:
            return quoted;
    }
}

}  // namespace

core::SqlText BuildFilterWhere(std::string_view filter, std::string_view hostColumns, core::SqlDialect dialect) {
    const std::vector<FilterRule> rules = SplitRecipientFilter(filter);
    if (rules.empty()) return {};
    core::SqlText where("(");
    bool first = true;
    for (const FilterRule& rule : rules) {
        const std::string column = HostColumn(rule.field, hostColumns);
        if (column.empty() || !IsFilterOperator(rule.op)) {
            core::LogMessage("Mottagarfilter: ogiltig regel \"" + FilterRuleText(rule) + "\", inga mottagare visas");
            return core::SqlText("(1=0)");
        }
        const std::string quoted = core::QuoteFieldName(column);
        const std::string value = core::UpperCaseSwedish(rule.value);
        if (!first) where.text += " AND ";
        first = false;
        const std::string like = " " + std::string(core::CaseInsensitiveLike(dialect)) + " ? ESCAPE '!'";
        if (rule.op == "=" && UsesPattern(value)) {
            where.text += quoted + like;
            where.Bind(WildcardPattern(value));
        } else if (rule.op == "=" || rule.op == "<>") {
            where.text += quoted + (rule.op == "<>" ? " NOT" : "") + like;
            where.Bind(core::EscapeLikeText(value));
        } else {
            where.text += OrderedColumn(quoted, dialect) + " " + rule.op + " ?";
            where.Bind(value);
        }
    }
    where.text += ")";
    return where;
}

}  // namespace themes
