#include "themes/CssLines.h"

#include <array>
#include <utility>

#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "themes/ThemeFolders.h"

namespace themes {

namespace {

bool Holds(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// One step of the walk over the lines.
enum class LineKind { Outside, Opens, OneLineRule, Property, Ends, Inside };

// Walks the lines as GetCssValue and SetCssValue do, calling Visit(index, kind, trimmedLine) for
// every line; Visit returns false to stop.
template <typename Visit>
void WalkRules(const StringList& list, std::string_view selector, std::string_view name, bool exactSelector,
               Visit visit) {
    const std::string propertyKey = " " + std::string(name) + ":";
    bool inRule = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string line = TrimBlanks(list[i]);
        LineKind kind = LineKind::Inside;
        if (!inRule) {
            const std::string reduced = core::ReplaceAll("  ", " ", line);
            const bool opens =
                Holds(reduced, '{') && core::ContainsText(selector, reduced) && !(exactSelector && Holds(reduced, ','));
            if (!opens) {
                kind = LineKind::Outside;
            } else if (Holds(line.substr(line.find('{')), '}')) {
                kind = LineKind::OneLineRule;
            } else {
                kind = LineKind::Opens;
                inRule = true;
            }
        } else if (core::ContainsText(propertyKey, " " + line)) {
            kind = LineKind::Property;
        } else if (Holds(line, '}')) {
            kind = LineKind::Ends;
            inRule = false;
        }
        if (!visit(i, kind, line)) return;
    }
}

// True when the last brace of the text is an opening one: a rule runs to the end of the file.
bool EndsInsideRule(const StringList& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const std::size_t brace = it->find_last_of("{}");
        if (brace != std::string::npos) return (*it)[brace] == '{';
    }
    return false;
}

// The value of property Name among the declarations after the "{" of a rule's opening line: each
// runs up to the next ";" or "}"; "" when none names the property.
std::string OpeningLineValue(std::string_view line, std::string_view name) {
    std::string_view rest = line.substr(line.find('{') + 1);
    rest = rest.substr(0, rest.find('}'));
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view declaration = rest.substr(0, end);
        const std::size_t colon = declaration.find(':');
        if (colon != std::string_view::npos && core::SameTextAscii(TrimBlanks(declaration.substr(0, colon)), name))
            return TrimBlanks(declaration.substr(colon + 1));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return {};
}

}  // namespace

bool IsBackgroundImageValue(std::string_view value) {
    if (value.empty() || core::SameTextAscii(value, "none")) return true;
    if (value.size() < 5 || !core::SameTextAscii(value.substr(0, 4), "url(") || value.back() != ')') return false;
    return IsValidBackgroundRef(value.substr(4, value.size() - 5));
}

namespace {

// Document-model and CSS names of the style properties that differ.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kStyleNames{{
    {"backgroundColor", "background-color"},
    {"backgroundImage", "background-image"},
    {"backgroundRepeat", "background-repeat"},
    {"backgroundPosition", "background-position"},
    {"fontFamily", "font-family"},
    {"fontSize", "font-size"},
    {"fontWeight", "font-weight"},
    {"fontStyle", "font-style"},
    {"borderStyle", "border-style"},
}};

}  // namespace

std::string DomToCssName(std::string_view domName) {
    for (const auto& [dom, css] : kStyleNames) {
        if (core::SameTextAscii(dom, domName)) return std::string(css);
    }
    return std::string(domName);
}

std::string CssToDomName(std::string_view cssName) {
    for (const auto& [dom, css] : kStyleNames) {
        if (core::SameTextAscii(css, cssName)) return std::string(dom);
    }
    return std::string(cssName);
}

std::string GetCssValue(const StringList& list, std::string_view selector, std::string_view name, bool exactSelector,
                        bool readOpeningLine) {
    std::string value;
    const std::string propertyKey = " " + std::string(name) + ":";
    WalkRules(list, selector, name, exactSelector, [&](std::size_t, LineKind kind, const std::string& line) {
        if (readOpeningLine && (kind == LineKind::Opens || kind == LineKind::OneLineRule)) {
            value = OpeningLineValue(line, name);
            return value.empty();
        }
        if (kind != LineKind::Property) return true;
        value = TrimBlanks(core::TextAfter(propertyKey, " " + line));
        return false;
    });
    return value;
}

bool SetCssValue(StringList& list, std::string_view selector, std::string_view name, bool exactSelector,
                 std::string_view value) {
    const std::string propertyKey = " " + std::string(name) + ":";
    const std::string propertyLine = " " + std::string(name) + ": " + std::string(value) + "; ";
    bool done = false;
    WalkRules(list, selector, name, exactSelector, [&](std::size_t i, LineKind kind, const std::string& line) {
        if (kind == LineKind::Property) {
            if (value.empty()) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                const std::string spaced = " " + line;
                const std::size_t at = core::FindNoCaseAscii(propertyKey, spaced);
                const std::string head = spaced.substr(1, at > 0 ? at - 1 : 0);
                const std::string afterKey = spaced.substr(at + propertyKey.size());
                const std::size_t semicolon = afterKey.find(';');
                const std::string rest = semicolon == std::string::npos ? "" : afterKey.substr(semicolon + 1);
                list[i] = head + std::string(name) + ": " + std::string(value) + "; " + rest;
            }
            done = true;
            return false;
        }
        if (kind == LineKind::Ends && !value.empty()) {
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), propertyLine);
            done = true;
            return false;
        }
        return true;
    });
    if (done || value.empty()) return true;
    if (EndsInsideRule(list)) return false;
    list.emplace_back();
    list.push_back(std::string(selector) + " {");
    list.push_back(propertyLine);
    list.emplace_back("}");
    return true;
}

bool SetCssFileValue(std::string_view selector, std::string_view name, std::string_view value, bool exactSelector,
                     std::string_view fileName) {
    if (core::SameTextAscii(name, "background-image") && !IsBackgroundImageValue(value)) return false;
    StringList list;
    if (!LoadListFromFile(fileName, list)) return false;
    if (!SetCssValue(list, selector, name, exactSelector, value)) return false;
    return SaveListToFile(fileName, list);
}

}  // namespace themes
