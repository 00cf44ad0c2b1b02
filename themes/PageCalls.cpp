#include "themes/PageCalls.h"

#include <algorithm>

#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "themes/RecipientFilter.h"

namespace themes {

namespace {

constexpr std::string_view kForbiddenInCall = ";)'\\<>\r\n";

}  // namespace

std::string_view PageBody(std::string_view html) {
    const std::size_t at = core::FindNoCaseAscii("<body", html);
    return at == std::string_view::npos ? html : html.substr(at + 5);
}

bool BodyHasCall(std::string_view name, std::string_view html) {
    return !name.empty() && core::ContainsText(std::string(name) + "(", PageBody(html));
}

std::string GetBodyCallArgs(std::string_view funcName, std::string_view html, bool debug) {
    const std::string search = std::string(funcName) + "(";
    const std::string_view body = PageBody(html);
    const std::size_t at = funcName.empty() ? std::string_view::npos : core::FindNoCaseAscii(search, body);
    if (at == std::string_view::npos) return {};
    if (debug) core::ShowDebugBox(search);
    const std::string_view after = body.substr(at + search.size());
    const std::size_t close = after.find(')');
    if (close == std::string_view::npos || close < 2) return {};
    return core::SemicolonsToTabs(after.substr(1, close - 2));
}

char ForbiddenPageCallChar(std::string_view args) {
    const auto firstBad = [](std::string_view text) {
        const std::size_t at = text.find_first_of(kForbiddenInCall);
        return at == std::string_view::npos ? '\0' : text[at];
    };
    std::size_t start = 0;
    while (start < args.size()) {
        const std::size_t end = std::min(args.find('\t', start), args.size());
        const std::string_view item = args.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos || !core::IsSameText(item.substr(0, eq), "MotFilter")) {
            if (const char bad = firstBad(item)) return bad;
            continue;
        }
        // The recipient filter: rules "field:operator:value" between "|"; its operators are the
        // one place where "<" and ">" belong.
        const std::string_view filter = item.substr(eq + 1);
        std::size_t ruleStart = 0;
        while (ruleStart <= filter.size()) {
            const std::size_t ruleEnd = std::min(filter.find('|', ruleStart), filter.size());
            const std::string_view ruleText = filter.substr(ruleStart, ruleEnd - ruleStart);
            ruleStart = ruleEnd + 1;
            if (std::count(ruleText.begin(), ruleText.end(), ':') > 2) return ':';
            const FilterRule rule = ParseFilterRule(ruleText);
            const auto& ops = FilterOperators();
            const bool knownOp = std::find(ops.begin(), ops.end(), rule.op) != ops.end();
            for (const std::string* part : {&rule.field, &rule.op, &rule.value}) {
                if (part == &rule.op && knownOp) continue;
                if (const char bad = firstBad(*part)) return bad;
            }
        }
    }
    return '\0';
}

bool SetPageCall(std::string_view name, std::string_view args, std::string_view fileName) {
    if (name.empty() || ForbiddenPageCallChar(args) != '\0') return false;
    // The logo is a picture beside the page: a bare file name.
    const std::string logo = core::IsSameText(name, "Logo") ? core::GetTabbedParam("file", args) : std::string();
    if (!logo.empty() && !core::PathInside("/", logo)) return false;
    std::string text;
    if (!ReadWholeFile(fileName, text)) return false;
    const std::string call = std::string(name) + "(";
    // The call is looked for where the readers look: after the body tag.
    const std::size_t bodyStart = text.size() - PageBody(text).size();
    if (core::FindNoCaseAscii(call, text, bodyStart) == std::string::npos) {
        const std::size_t bodyEnd = core::FindNoCaseAscii("</body>", text);
        if (args.empty() || bodyEnd == std::string::npos) return false;
        text = text.substr(0, bodyEnd) + "<script>" + std::string(name) + "('" + std::string(args) + "')" +
               "</script>\r\n</body>" + text.substr(bodyEnd + 7);
    }
    const std::string stored = core::TabsToSemicolons(args);
    const std::size_t at = core::FindNoCaseAscii(call, text, bodyStart);
    if (at == std::string::npos) return false;
    const std::size_t close = text.find(')', at + call.size());
    if (close == std::string::npos) return false;
    text = text.substr(0, at) + std::string(name) + "('" + stored + "')" + text.substr(close + 1);
    return ReplaceWholeFile(fileName, text);
}

std::string GetTagAttribute(std::string_view tag, std::string_view attr, std::string_view text) {
    const std::string open = "<" + std::string(tag);
    const std::size_t at = core::FindNoCaseAscii(open, text);
    if (tag.empty() || at == std::string_view::npos) return {};
    std::string_view tagText = text.substr(at + open.size());
    tagText = tagText.substr(0, tagText.find('>'));
    const std::string key = " " + std::string(attr) + "=";
    const std::size_t keyAt = core::FindNoCaseAscii(key, tagText);
    if (attr.empty() || keyAt == std::string_view::npos) return {};
    const std::string rest = TrimBlanks(tagText.substr(keyAt + key.size()));
    if (rest.empty()) return {};
    if (rest[0] == '"' || rest[0] == '\'') {
        const std::size_t closeQuote = rest.find(rest[0], 1);
        return closeQuote == std::string::npos ? rest : rest.substr(0, closeQuote + 1);
    }
    return rest.substr(0, rest.find(' '));
}

std::string SetTagAttribute(std::string_view tag, std::string_view attr, std::string_view value,
                            std::string_view text) {
    const std::string open = "<" + std::string(tag);
    const std::size_t at = core::FindNoCaseAscii(open, text);
    if (tag.empty() || at == std::string_view::npos) return std::string(text);
    const std::size_t attrsStart = at + open.size();
    const std::size_t tagEnd = text.find('>', attrsStart);
    if (tagEnd == std::string_view::npos) return std::string(text);
    const std::string_view before = text.substr(0, at);
    const std::string_view attrs = text.substr(attrsStart, tagEnd - attrsStart);
    const std::string_view after = text.substr(tagEnd + 1);
    const std::string key = " " + std::string(attr) + "=";
    const std::size_t keyAt = core::FindNoCaseAscii(key, attrs);
    std::string head(attrs);
    std::string tail;
    if (keyAt != std::string_view::npos) {
        head = std::string(attrs.substr(0, keyAt));
        const std::string old = TrimBlanks(attrs.substr(keyAt + key.size()));
        if (!old.empty()) {
            if (old[0] == '"' || old[0] == '\'') {
                const std::size_t closeQuote = old.find(old[0], 1);
                tail = closeQuote == std::string::npos ? "" : old.substr(closeQuote + 1);
            } else if (old.find(' ') != std::string::npos) {
                tail = old.substr(old.find(' ') + 1);
            }
            // An unquoted last value leaves nothing behind it.
            tail = TrimBlanks(tail);
        }
    }
    return std::string(before) + "<" + std::string(tag) + head + " " + std::string(attr) + "=" + std::string(value) +
           " " + tail + " >" + std::string(after);
}

bool RenameClassInList(std::string_view oldClass, std::string_view newClass, StringList& list) {
    const std::string from = "class=" + std::string(oldClass);
    const std::string to = newClass.empty() ? std::string() : "class=" + std::string(newClass);
    bool changed = false;
    StringList result = list;
    for (auto& line : result) {
        std::string next = core::ReplaceAll(from + " ", newClass.empty() ? std::string(" ") : to + " ", line);
        next = core::ReplaceAll(from + ">", to + ">", next);
        if (next != line) {
            line = std::move(next);
            changed = true;
        }
    }
    if (changed) list = std::move(result);
    return changed;
}

bool RenameClassInFile(std::string_view oldClass, std::string_view newClass, std::string_view fileName) {
    StringList list;
    if (!LoadListFromFile(fileName, list)) return false;
    if (!RenameClassInList(oldClass, newClass, list)) return false;
    return SaveListToFile(fileName, list);
}

}  // namespace themes
