#include "themes/RecipientFilter.h"

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"

using namespace core::literals;

namespace themes {

const std::vector<std::string>& FilterOperators() {
    static const std::vector<std::string> kOperators{"=", "<>", ">", "<", ">=", "<="};
    return kOperators;
}

const std::vector<std::string>& FilterConditionTexts() {
    static const std::vector<std::string> kTexts{
        std::string("= (lika med)"),
        std::string("<> (skilt från)"_cp),
        std::string("> (större än)"_cp),
        std::string("< (mindre än)"_cp),
        std::string(">= (större eller lika med)"_cp),
        std::string("<= (mindre eller lika med)"),
    };
    return kTexts;
}

std::string OperatorLabel(std::string_view op) {
    const auto& ops = FilterOperators();
    const auto& texts = FilterConditionTexts();
    const auto label = [&](std::string_view which) {
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (ops[i] == which) return texts[i];
        }
        return std::string(op);
    };
    const std::string_view two = op.substr(0, 2);
    if (two == "<>" || two == ">=" || two == "<=") return label(two);
    const std::string_view one = op.substr(0, 1);
    if (one == "=" || one == ">" || one == "<") return label(one);
    return std::string(op);
}

std::string OperatorFromLabel(std::string_view text) {
    const std::size_t at = text.find(" (");
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

FilterRule ParseFilterRule(std::string_view rule) {
    std::string parts[3];
    std::size_t start = 0;
    for (int i = 0; i < 3 && start <= rule.size(); ++i) {
        const std::size_t end = std::min(rule.find(':', start), rule.size());
        parts[i] = std::string(rule.substr(start, end - start));
        start = end + 1;
    }
    return {parts[0], parts[1], parts[2]};
}

std::vector<FilterRule> SplitRecipientFilter(std::string_view filter) {
    std::vector<FilterRule> rules;
    std::size_t start = 0;
    while (start < filter.size()) {
        const std::size_t end = std::min(filter.find('\t', start), filter.size());
        if (end > start) rules.push_back(ParseFilterRule(filter.substr(start, end - start)));
        start = end + 1;
    }
    return rules;
}

std::string FilterRuleText(const FilterRule& rule) { return rule.field + ":" + rule.op + ":" + rule.value; }

std::string JoinRecipientFilter(const std::vector<FilterRule>& rules) {
    std::string filter;
    for (const auto& rule : rules) {
        if (!filter.empty()) filter += '\t';
        filter += FilterRuleText(rule);
    }
    return filter;
}

std::string FilterDisplayOfColumn(std::string_view column, std::string_view fieldMap) {
    return core::TabbedNameToValue(column, fieldMap);
}

std::string FilterColumnOfDisplay(std::string_view display, std::string_view fieldMap) {
    const std::string column = core::FindTabbedNameByValue(display, fieldMap);
    return column.empty() ? std::string(display) : column;
}

std::string FilterToPageValue(std::string_view filter) { return core::ReplaceChar('\t', '|', filter); }

std::string FilterFromPageValue(std::string_view pageValue) { return core::ReplaceChar('|', '\t', pageValue); }

char ForbiddenFilterValueChar(std::string_view value) {
    constexpr std::string_view kForbidden(":\t|;)'\\<>\r\n");
    for (const char c : value) {
        if (kForbidden.find(c) != std::string_view::npos) return c;
    }
    return '\0';
}

std::string FilterCharName(char c) {
    switch (c) {
        case '\t':
            return "tabb";
        case '\r':
        case '\n':
            return "radbrytning";
        default:
            return "\"" + std::string(1, c) + "\"";
    }
}

std::string ForbiddenCharMessage(char c) {
    return std::string("Värdet får inte innehålla tecknet "_cp) + FilterCharName(c) + ".";
}

}  // namespace themes
