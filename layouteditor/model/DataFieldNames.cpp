#include "layouteditor/model/DataFieldNames.h"

#include <QFile>
#include <cstdint>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/Paths.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "layouteditor/model/LayoutDocument.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"

using namespace core::literals;

namespace layouteditor {

namespace {

constexpr std::string_view kMarker = printing::layoutvalue::kDataFieldMarker;
constexpr std::string_view kSpecial = "!!special:";
constexpr std::size_t kMaxRest = 255;

std::size_t FindMarker(std::string_view text) {
    if (text.size() < kMarker.size()) return std::string_view::npos;
    for (std::size_t i = 0; i + kMarker.size() <= text.size(); ++i)
        if (core::IsSameText(text.substr(i, kMarker.size()), kMarker)) return i;
    return std::string_view::npos;
}

// A reference split at its first "[DB]": the name before, the rest after (at most 255 characters).
struct Reference {
    std::string name;
    std::string rest;
    bool marked = false;
};

Reference SplitReference(std::string_view text) {
    Reference ref;
    const std::size_t at = FindMarker(text);
    if (at == std::string_view::npos) {
        ref.name = std::string(text);
        return ref;
    }
    ref.marked = true;
    ref.name = std::string(text.substr(0, at));
    ref.rest = std::string(text.substr(at + kMarker.size(), kMaxRest));
    return ref;
}

std::string_view DisplayPart(std::string_view line) {
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(0, eq);
}

}  // namespace

std::string DisplayToFieldName(const LayoutDocument& document, std::string_view text) {
    Reference ref = SplitReference(text);
    for (const std::string& line : document.DataFields) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || !core::IsSameText(std::string_view(line).substr(0, eq), ref.name)) continue;
        if (eq + 1 < line.size()) ref.name = line.substr(eq + 1);
        break;
    }
    return ref.marked ? ref.name + std::string(kMarker) + ref.rest : ref.name;
}

std::string FieldToDisplayName(const LayoutDocument& document, std::string_view text) {
    const Reference ref = SplitReference(text);
    const std::string wanted = "=" + core::AnsiUpperCase(ref.name);
    for (const std::string& line : document.DataFields) {
        if (line.find('=') == std::string::npos) continue;
        if (core::AnsiUpperCase(line).find(wanted) == std::string::npos) continue;
        return std::string(DisplayPart(line)) + std::string(kMarker) + ref.rest;
    }
    return ref.name + std::string(kMarker) + ref.rest;
}

std::string EditToCombined(const LayoutDocument& document, std::string_view text) {
    std::string result(kSpecial);
    while (!text.empty()) {
        const std::size_t close = text.front() == '{' ? text.find('}') : std::string_view::npos;
        if (text.front() != '{' || close == std::string_view::npos) {
            // Fixed text up to the next "{"; an unclosed "{" keeps the rest as fixed text.
            std::size_t end = text.front() == '{' ? text.size() : text.find('{');
            if (end == std::string_view::npos) end = text.size();
            result += "ft\"" + std::string(text.substr(0, end)) + "\"!";
            text.remove_prefix(end);
            continue;
        }
        const std::string_view reference = text.substr(1, close - 1);
        text.remove_prefix(close + 1);
        std::string format;
        std::string_view name = reference;
        const std::size_t bracket = reference.find('[');
        if (reference.find(']') != std::string_view::npos) {
            format = std::string(reference.substr(reference.find(']') + 1));
            if (format.size() == 1) format.insert(0, "0");
            name = reference.substr(0, bracket == std::string_view::npos ? reference.size() : bracket);
        } else if (bracket != std::string_view::npos) {
            name = reference.substr(0, bracket);
        }
        result += "kd" + format + "\"" + DisplayToFieldName(document, name) + "\"!";
    }
    return result;
}

std::string CombinedToEdit(const LayoutDocument& document, std::string_view text) {
    if (text.size() < kSpecial.size() || !core::IsSameText(text.substr(0, kSpecial.size()), kSpecial))
        return std::string(text);
    std::string result;
    std::string_view items = text.substr(kSpecial.size());
    while (items.size() >= 2) {
        const std::string_view start = items.substr(0, 2);
        const bool fixed = core::IsSameText(start, "ft");
        if (!fixed && !core::IsSameText(start, "kd")) break;
        const std::size_t open = items.find('"', 2);
        const std::size_t close = open == std::string_view::npos ? open : items.find('"', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view quoted = items.substr(open + 1, close - open - 1);
        if (fixed) {
            result += quoted;
        } else {
            std::string display = FieldToDisplayName(document, quoted);
            if (display.find('[') == std::string::npos) display += kMarker;
            result += "{" + display + std::string(items.substr(2, open - 2)) + "}";
        }
        const std::size_t end = items.find('!', close + 1);
        items = end == std::string_view::npos ? std::string_view() : items.substr(end + 1);
    }
    return result;
}

int DataFieldWidth(std::string_view text) {
    const std::size_t at = FindMarker(text);
    if (at == std::string_view::npos) return -1;
    std::string_view after = text.substr(at + kMarker.size());
    if (after.empty() || after == "}") return -1;
    after = after.substr(0, after.find('}'));
    std::int32_t width = 0;
    if (!core::IsInteger(after) || !core::TryStrToInt32(after, &width)) return -1;
    return width;
}

std::string StripDataMarks(std::string_view text) {
    std::string result;
    for (std::size_t at = FindMarker(text); at != std::string_view::npos; at = FindMarker(text)) {
        result += text.substr(0, at);
        text.remove_prefix(at + kMarker.size());
    }
    result += text;
    return result;
}

std::string FieldListText(const LayoutDocument& document) {
    std::string text;
    for (const std::string& line : document.DataFields) text += std::string(DisplayPart(line)) + "[DB]\t";
    return text;
}

std::vector<std::string> FieldComboItems(const LayoutDocument& document) {
    std::vector<std::string> items;
    for (const std::string& line : document.DataFields) items.push_back(std::string(DisplayPart(line)) + "[DB]");
    core::SortByTabbedColumn(0, items);
    return items;
}

void MergeClientFields(LayoutDocument& document) {
    constexpr std::string_view kGeneric = "Fält "_cp;
    std::vector<std::string> merged;
    std::string_view clients = document.ClientFields;
    for (int number = 1; !clients.empty() || number == 1; ++number) {
        const std::size_t tab = clients.find('\t');
        const std::string_view item = clients.substr(0, tab);
        if (!item.empty()) merged.push_back(std::string(item) + "=" + std::string(kGeneric) + std::to_string(number));
        if (tab == std::string_view::npos) break;
        clients.remove_prefix(tab + 1);
    }
    for (const std::string& line : document.DataFields) {
        const bool oneDigitGeneric =
            line.size() == kGeneric.size() + 1 && core::IsSameText(std::string_view(line).substr(0, 5), kGeneric);
        if (!oneDigitGeneric) merged.push_back(line);
    }
    document.DataFields = std::move(merged);
}

bool LoadTableFieldList(LayoutDocument& document, const std::string& fileName) {
    if (document.FieldsGiven) return true;
    QFile file(QString::fromUtf8(core::DiskPath(fileName)));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    document.DataFields = printing::SplitLayoutText(std::string_view(bytes.constData(), bytes.size()));
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (!document.ClientFields.empty() && core::IsSameText(base, "quorvexn.tab")) MergeClientFields(document);
    return true;
}

}  // namespace layouteditor
