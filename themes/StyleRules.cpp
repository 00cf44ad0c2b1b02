#include "themes/StyleRules.h"

#include <array>

#include "core/TextCompare.h"
#include "themes/CssLines.h"
#include "themes/StringListFile.h"

namespace themes {

namespace {

constexpr std::array<std::string_view, 13> kReadable{
    "backgroundColor",    "fontSize",   "color",      "width",     "height", "backgroundImage", "backgroundRepeat",
    "backgroundPosition", "fontFamily", "fontWeight", "fontStyle", "filter", "padding"};

// Css with every comment replaced by a blank.
std::string WithoutComments(std::string_view css) {
    std::string text;
    std::size_t pos = 0;
    while (pos < css.size()) {
        const std::size_t open = css.find("/*", pos);
        if (open == std::string_view::npos) break;
        text.append(css.substr(pos, open - pos));
        text += ' ';
        const std::size_t close = css.find("*/", open + 2);
        pos = close == std::string_view::npos ? css.size() : close + 2;
    }
    if (pos < css.size()) text.append(css.substr(pos));
    return text;
}

std::string NormalSelector(std::string_view selector) {
    std::string text;
    for (const char c : TrimBlanks(selector)) {
        const bool blank = static_cast<unsigned char>(c) <= ' ';
        if (blank && !text.empty() && text.back() == ' ') continue;
        text += blank ? ' ' : c;
    }
    return text;
}

// The position of the "}" that closes the block whose "{" is at Open (nested blocks counted,
// quoted text skipped); the end of the text when it is never closed.
std::size_t BlockEnd(std::string_view css, std::size_t open) {
    int depth = 0;
    char quote = '\0';
    for (std::size_t i = open; i < css.size(); ++i) {
        const char c = css[i];
        if (quote != '\0') {
            if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i;
        }
    }
    return css.size();
}

// The value of property CssName in a rule's declarations; the last non-empty one wins.
std::string DeclarationValue(std::string_view body, std::string_view cssName) {
    std::string value;
    std::size_t start = 0;
    int parens = 0;
    char quote = '\0';
    for (std::size_t i = 0; i <= body.size(); ++i) {
        const char c = i < body.size() ? body[i] : ';';
        if (quote != '\0') {
            if (c == quote) quote = '\0';
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '(')
            ++parens;
        else if (c == ')' && parens > 0)
            --parens;
        if (c != ';' || (parens > 0 && i < body.size())) continue;
        const std::string_view declaration = body.substr(start, i - start);
        start = i + 1;
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;
        if (!core::SameTextAscii(TrimBlanks(declaration.substr(0, colon)), cssName)) continue;
        std::string found = TrimBlanks(declaration.substr(colon + 1));
        if (!found.empty()) value = std::move(found);
    }
    return value;
}

}  // namespace

bool IsReadableStyleName(std::string_view domName) {
    for (const auto name : kReadable) {
        if (core::SameTextAscii(name, domName)) return true;
    }
    return false;
}

bool IsSettableStyleName(std::string_view domName) {
    return IsReadableStyleName(domName) && !core::SameTextAscii(domName, "padding");
}

std::string GetSheetRuleValue(std::string_view selector, std::string_view domName, std::string_view css) {
    if (!IsReadableStyleName(domName)) return {};
    const std::string cssName = DomToCssName(domName);
    const std::string wanted = NormalSelector(selector);
    const std::string text = WithoutComments(css);
    std::string value;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('{', pos);
        if (open == std::string::npos) break;
        const std::size_t close = BlockEnd(text, open);
        const std::string ruleSelector = NormalSelector(std::string_view(text).substr(pos, open - pos));
        // A statement at-rule ("@import ...;") ends before the block that follows it.
        const std::size_t statementEnd = ruleSelector.rfind(';');
        const std::string_view name = statementEnd == std::string::npos
                                          ? std::string_view(ruleSelector)
                                          : std::string_view(ruleSelector).substr(statementEnd + 1);
        if (!name.empty() && name.front() != '@' && core::IsSameText(TrimBlanks(name), wanted)) {
            std::string found = DeclarationValue(std::string_view(text).substr(open + 1, close - open - 1), cssName);
            if (!found.empty()) value = std::move(found);
        }
        pos = close + 1;
    }
    return value;
}

}  // namespace themes
