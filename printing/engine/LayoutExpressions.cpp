#include "printing/engine/LayoutExpressions.h"

#include <algorithm>

#include "core/FieldTemplates.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace printing {

namespace {

constexpr std::string_view kSpecialPrefix = "!!special:";
constexpr std::string_view kFunctionIf = "function_if(";
constexpr std::string_view kFunctionMod10 = "function_mod10(";
constexpr std::size_t kSpecialRestLimit = 250;

struct CallParts {
    std::string before, inner, after;
};

// Splits Text around a call whose name ends at nameEnd: the inner text runs to the next ")", the
// text after the call starts after the first ")" of the whole text. Missing ")" gives empty parts.
CallParts SplitCall(std::string_view text, std::size_t nameStart, std::size_t nameEnd) {
    CallParts parts;
    parts.before = std::string(text.substr(0, nameStart));
    const std::size_t close = text.find(')', nameEnd);
    if (close != std::string_view::npos) parts.inner = std::string(text.substr(nameEnd, close - nameEnd));
    const std::size_t firstClose = text.find(')');
    if (firstClose != std::string_view::npos) parts.after = std::string(text.substr(firstClose + 1));
    return parts;
}

// The text between the first double quote of Segment at or after From and the next one.
std::string Quoted(std::string_view segment, std::size_t from) {
    const std::size_t open = segment.find('"', from);
    if (open == std::string_view::npos) return {};
    const std::size_t close = segment.find('"', open + 1);
    return std::string(
        segment.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

}  // namespace

bool IsSpecialText(std::string_view text) {
    return text.size() >= kSpecialPrefix.size() &&
           core::SameTextAscii(text.substr(0, kSpecialPrefix.size()), kSpecialPrefix);
}

std::string EvaluateSpecialText(std::string_view text, const FieldList& fields) {
    std::string rest(text.substr(std::min(text.size(), kSpecialPrefix.size())));
    std::string result;
    for (std::size_t p = rest.find('!'); p != std::string::npos; p = rest.find('!')) {
        const std::string_view segment = std::string_view(rest).substr(0, p);
        const std::string head = core::LowerCaseAscii(segment.substr(0, 2));
        if (head == "ft") {
            // The literal between ft" and "!: characters 4 up to two before the "!".
            if (p >= 4) result += segment.substr(3, p - 4);
        } else if (head == "kd") {
            if (segment.size() > 2 && segment[2] == '"') {
                result += LookupFieldValue(Quoted(segment, 2), fields, "");
            } else {
                const std::size_t quote = segment.find('"');
                const std::string spec(
                    segment.substr(2, quote == std::string_view::npos ? std::string_view::npos : quote - 2));
                const std::string name = quote == std::string_view::npos ? std::string() : Quoted(segment, quote);
                result += core::FormatFieldValue(spec, LookupFieldValue(name, fields, ""));
            }
        }
        rest = rest.substr(p + 1, kSpecialRestLimit);
    }
    if (core::FindNoCaseAscii(kFunctionIf, result) != std::string::npos) result = EvaluateFunctionIf(result);
    return result;
}

std::string EvaluateFunctionIf(std::string_view text) {
    const std::size_t start = core::FindNoCaseAscii(kFunctionIf, text);
    if (start == std::string_view::npos) return std::string(text);
    const CallParts call = SplitCall(text, start, start + kFunctionIf.size());
    const std::string inner = core::ReplaceAll(" else ", "|", core::ReplaceAll(" then ", "|", call.inner));

    const std::size_t bar = inner.find('|');
    const std::string condition = inner.substr(0, bar);
    const std::string rest = bar == std::string::npos ? std::string() : inner.substr(bar + 1);
    const std::size_t restBar = rest.find('|');
    const std::string elsePart = restBar == std::string::npos ? std::string() : rest.substr(restBar + 1);
    const std::string thenPart = elsePart.empty() ? rest : rest.substr(0, restBar);

    const std::size_t equals = condition.find('=');
    const std::string left = condition.substr(0, equals);
    const std::string right = equals == std::string::npos ? std::string() : condition.substr(equals + 1);
    return call.before + (core::IsSameText(left, right) ? thenPart : elsePart) + call.after;
}

std::string ReplaceFunctionMod10(std::string_view text, RenderProfile profile) {
    const std::size_t start = text.find(kFunctionMod10);
    if (start == std::string_view::npos) return std::string(text);
    CallParts call = SplitCall(text, start, start + kFunctionMod10.size());
    if (profile == RenderProfile::Library) {
        const bool digits = !call.inner.empty() && std::all_of(call.inner.begin(), call.inner.end(),
                                                               [](char c) { return c >= '0' && c <= '9'; });
        return call.before + (digits ? core::LuhnCheckDigit(call.inner) : std::string()) + call.after;
    }
    std::string prefix;
    if (call.inner.starts_with("+=")) {
        call.inner.erase(0, 2);
        prefix = call.inner;
    }
    call.inner = core::IsInteger(call.inner) ? prefix + core::LuhnCheckDigit(call.inner) : std::string();
    return call.before + call.inner + call.after;
}

}  // namespace printing
