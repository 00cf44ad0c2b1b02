#include "core/ParamStrings.h"

#include <cstring>

#include "core/ItemLists.h"
#include "core/NumberFormat.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace core {

namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view kTab = "\t";

// A byte-to-byte case mapping as a table, so that the searches below inline it.
struct Fold {
    unsigned char map[256];
};

template <unsigned char (*F)(unsigned char)>
constexpr Fold MakeFold() {
    Fold fold{};
    for (int i = 0; i < 256; ++i) fold.map[i] = F(static_cast<unsigned char>(i));
    return fold;
}

constexpr unsigned char KeepCaseChar(unsigned char c) { return c; }
constexpr Fold kKeepCase = MakeFold<KeepCaseChar>();
constexpr Fold kAscii = MakeFold<LowerAsciiChar>();
constexpr Fold kSwedish = MakeFold<LowerSwedishChar>();

inline unsigned char U(char c) { return static_cast<unsigned char>(c); }

// A text with a separator put in front of and behind it, searched in place so that a lookup in a
// record copies nothing but the value it returns. Positions count in the framed text.
struct Framed {
    std::string_view front, text, back;

    std::size_t size() const { return front.size() + text.size() + back.size(); }
    unsigned char at(std::size_t p) const {
        if (p < front.size()) return U(front[p]);
        p -= front.size();
        if (p < text.size()) return U(text[p]);
        return U(back[p - text.size()]);
    }
    // Position of the byte c at or after p; npos when none.
    std::size_t FindByte(unsigned char c, std::size_t p) const {
        std::size_t base = 0;
        for (const std::string_view* part : {&front, &text, &back}) {
            if (p < base + part->size()) {
                const std::size_t off = p - base;
                const void* hit = std::memchr(part->data() + off, c, part->size() - off);
                if (hit) return base + static_cast<std::size_t>(static_cast<const char*>(hit) - part->data());
                p = base + part->size();
            }
            base += part->size();
        }
        return npos;
    }
    std::string Slice(std::size_t b, std::size_t e) const {
        if (b >= front.size() && e <= front.size() + text.size())
            return std::string(text.substr(b - front.size(), e - b));
        std::string out;
        for (std::size_t p = b; p < e; ++p) out += static_cast<char>(at(p));
        return out;
    }
};

// First occurrence of needle in h at or after `from`, both sides compared through fold.
std::size_t FindIn(const Framed& h, std::string_view needle, std::size_t from, const Fold& fold) {
    const std::size_t n = needle.size();
    if (n == 0) return npos;
    std::string folded(needle);
    for (char& c : folded) c = static_cast<char>(fold.map[U(c)]);
    const unsigned char first = U(folded[0]);
    // Separators and other bytes without a case partner can be looked for with memchr.
    const bool caseless = LowerSwedishChar(first) == first && UpperSwedishChar(first) == first;
    const std::size_t total = h.size();
    const std::size_t textBegin = h.front.size(), textEnd = textBegin + h.text.size();
    const auto* text = reinterpret_cast<const unsigned char*>(h.text.data());
    for (std::size_t p = from; p + n <= total; ++p) {
        if (caseless) {
            p = h.FindByte(first, p);
            if (p == npos || p + n > total) return npos;
        } else if (fold.map[h.at(p)] != first) {
            continue;
        }
        std::size_t k = 1;
        if (p >= textBegin && p + n <= textEnd) {
            const unsigned char* s = text + (p - textBegin);
            while (k < n && fold.map[s[k]] == U(folded[k])) ++k;
        } else {
            while (k < n && fold.map[h.at(p + k)] == U(folded[k])) ++k;
        }
        if (k == n) return p;
    }
    return npos;
}

std::string WithEq(std::string_view name) {
    std::string out(name);
    if (out.empty() || out.back() != '=') out += '=';
    return out;
}

// The value behind the first sep + nameEq in h, up to the next sep (or the end).
std::string ValueAfter(const Framed& h, std::string_view sep, std::string_view nameEq, const Fold& fold) {
    const std::string needle = std::string(sep) + std::string(nameEq);
    const std::size_t p = FindIn(h, needle, 0, fold);
    if (p == npos) return {};
    const std::size_t start = p + needle.size();
    std::size_t end = FindIn(h, sep, start, fold);
    if (end == npos) end = h.size();
    return h.Slice(start, end);
}

// TAB put in front of and behind the text only where missing.
Framed TabFramed(std::string_view text) {
    return {text.front() == '\t' ? std::string_view() : kTab, text, text.back() == '\t' ? std::string_view() : kTab};
}

// Where the item that starts with nameEq lies in text: [begin, end) without its separator, and
// whether a separator follows it (then the rest starts at end + sep.size()).
struct ItemSpan {
    bool found = false;
    std::size_t begin = 0, end = 0;
    bool hasSep = false;
};

ItemSpan FindItem(std::string_view nameEq, std::string_view text, std::string_view sep) {
    const Framed h{sep, text, {}};
    const std::string needle = std::string(sep) + std::string(nameEq);
    const std::size_t p = FindIn(h, needle, 0, kAscii);
    ItemSpan span;
    if (p == npos) return span;
    span.found = true;
    span.begin = p;  // sep.size() into the framed text, less the separator put in front
    const std::size_t next = FindIn(h, sep, p + needle.size(), kAscii);
    span.hasSep = next != npos;
    span.end = span.hasSep ? next - sep.size() : text.size();
    return span;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Sets the item to value (which may be empty) in place or appends it.
std::string SetItem(std::string_view nameEq, std::string_view value, std::string_view text, std::string_view sep) {
    std::string out;
    if (text.empty()) return std::string(nameEq) + std::string(value) + std::string(sep);
    const ItemSpan span = FindItem(nameEq, text, sep);
    if (!span.found) {
        out.reserve(text.size() + sep.size() * 2 + nameEq.size() + value.size());
        out.append(text);
        if (!EndsWith(text, sep)) out.append(sep);
        out.append(nameEq).append(value).append(sep);
        return out;
    }
    out.reserve(text.size() + value.size() + sep.size());
    out.append(text.substr(0, span.begin)).append(nameEq).append(value);
    if (span.hasSep)
        out.append(text.substr(span.end));
    else if (sep != kTab)
        out.append(sep);  // with TAB the text keeps its own final state; other separators get one
    return out;
}

std::string RemoveItem(std::string_view nameEq, std::string_view text, std::string_view sep) {
    const ItemSpan span = FindItem(nameEq, text, sep);
    if (!span.found) return std::string(text);
    std::string out(text.substr(0, span.begin));
    if (span.hasSep) out.append(text.substr(span.end + sep.size()));
    return out;
}

}  // namespace

// --- Reading by name ---

std::string FindTabbedValue(std::string_view nameEq, std::string_view text) {
    if (nameEq.empty() || text.empty()) return {};
    return ValueAfter(TabFramed(text), kTab, nameEq, kSwedish);
}

std::string GetTabbedParam(std::string_view name, std::string_view text) {
    if (name.empty()) return {};
    return FindTabbedValue(WithEq(name), text);
}

std::string GetTabbedParamDef(std::string_view name, std::string_view text, std::string_view defaultValue) {
    return HasTabbedParam(name, text) ? GetTabbedParam(name, text) : std::string(defaultValue);
}

std::int64_t GetTabbedParamInt(std::string_view name, std::string_view text, std::int64_t defaultValue) {
    std::int32_t value = 0;
    return TryStrToInt32(GetTabbedParam(name, text), &value) ? value : defaultValue;
}

std::int64_t GetTabbedParamInt64(std::string_view name, std::string_view text, std::int64_t defaultValue) {
    return GetTabbedParamInt(name, text, defaultValue);
}

bool GetTabbedParamBool(std::string_view name, std::string_view text) { return GetTabbedParam(name, text) == "1"; }

bool IsTabbedParamTrue(std::string_view name, std::string_view text) { return GetTabbedParamBool(name, text); }

bool GetTabbedParamBoolDef(std::string_view name, std::string_view text, bool defaultValue) {
    const std::string value = GetTabbedParam(name, text);
    return defaultValue ? value != "0" : value == "1";
}

double GetTabbedParamFloat(std::string_view name, std::string_view text, double defaultValue) {
    return HasTabbedParam(name, text) ? StrToFloatAnySep(GetTabbedParam(name, text)) : defaultValue;
}

bool HasTabbedParam(std::string_view name, std::string_view text) { return HasSepParam(name, text, kTab); }

std::string TabbedNameToValue(std::string_view name, std::string_view text) {
    if (name.empty()) return {};
    return HasTabbedParam(name, text) ? GetTabbedParam(name, text) : std::string(name);
}

std::string GetSepParam(std::string_view name, std::string_view text, std::string_view sep) {
    if (name.empty() || sep.empty()) return {};
    return ValueAfter(Framed{sep, text, sep}, sep, WithEq(name), kSwedish);
}

bool HasSepParam(std::string_view name, std::string_view text, std::string_view sep) {
    if (name.empty() || sep.empty()) return false;
    return FindItem(WithEq(name), text, sep).found;
}

std::string GetPipeParam(std::string_view name, std::string_view text) {
    if (name.empty()) return {};
    return ValueAfter(Framed{"|", text, {}}, "|", WithEq(name), kAscii);
}

std::string GetKeyValue(std::string_view key, std::string_view line) {
    if (key.empty() || line.empty()) return {};
    return ValueAfter(TabFramed(line), kTab, key, kKeepCase);
}

// --- Writing by name ---

std::string PutSepParam(std::string_view nameEq, std::string_view value, std::string_view text, std::string_view sep) {
    if (nameEq.empty() || sep.empty()) return std::string(text);
    return value.empty() ? RemoveItem(nameEq, text, sep) : SetItem(nameEq, value, text, sep);
}

std::string SetSepParam(std::string_view name, std::string_view value, std::string_view text, std::string_view sep) {
    if (name.empty()) return std::string(text);
    return PutSepParam(WithEq(name), value, text, sep);
}

std::string SetTabbedParam(std::string_view name, std::string_view value, std::string_view text) {
    return SetSepParam(name, value, text, kTab);
}

std::string SetTabbedParamInt(std::string_view name, std::int64_t value, std::string_view text) {
    return SetTabbedParam(name, std::to_string(value), text);
}

std::string SetTabbedParamFloat(std::string_view name, double value, std::string_view text) {
    return SetTabbedParam(name, FloatToStr(value), text);
}

std::string SetTabbedParamDef(std::string_view name, std::string_view value, std::string_view text,
                              std::string_view defaultValue) {
    if (value.empty() || value == defaultValue) return SetTabbedParam(name, {}, text);
    return SetTabbedParam(name, value, text);
}

std::string SetTabbedParamBoolDef(std::string_view name, bool value, std::string_view text, bool defaultValue) {
    return SetTabbedParamDef(name, value ? "1" : "0", text, defaultValue ? "1" : "0");
}

std::string SetTabbedParamIntDef(std::string_view name, std::int64_t value, std::string_view text,
                                 std::int64_t defaultValue) {
    return SetTabbedParamDef(name, std::to_string(value), text, std::to_string(defaultValue));
}

std::string SetTabbedParamAllowEmpty(std::string_view name, std::string_view value, std::string_view text) {
    if (name.empty()) return std::string(text);
    return SetItem(WithEq(name), value, text, kTab);
}

std::string SetPipeParam(std::string_view name, std::string_view value, std::string_view text) {
    if (name.empty()) return std::string(text);
    const std::string nameEq = WithEq(name);
    const ItemSpan span = FindItem(nameEq, text, "|");
    std::string out;
    if (!span.found) {
        out.append(text);
        if (!text.empty()) out += '|';
        return out.append(nameEq).append(value);
    }
    out.append(text.substr(0, span.begin)).append(nameEq).append(value);
    if (span.hasSep) out.append(text.substr(span.end));
    return out;
}

std::string RenameTabbedParam(std::string_view oldName, std::string_view newName, std::string_view text) {
    if (!oldName.empty() && oldName.back() == '=') oldName.remove_suffix(1);
    if (oldName.empty()) return std::string(text);
    const int count = CountTabbedItems(text);
    for (int i = 0; i < count; ++i) {
        const std::string item = GetTabbedItem(i, text);
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || !IsSameText(std::string_view(item).substr(0, eq), oldName)) continue;
        return PutTabbedItem(i, text, WithEq(newName) + item.substr(eq + 1));
    }
    return std::string(text);
}

// --- Separator swaps ---

std::string TabsToSemicolons(std::string_view text) { return ReplaceChar('\t', ';', text); }
std::string SemicolonsToTabs(std::string_view text) { return ReplaceChar(';', '\t', text); }
std::string PipesToTabs(std::string_view text) { return ReplaceChar('|', '\t', text); }

}  // namespace core
