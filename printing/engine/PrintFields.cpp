#include "printing/engine/PrintFields.h"

#include "core/FieldTemplates.h"
#include "core/TextCompare.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace printing {

namespace {

std::string_view NameOf(std::string_view line) { return line.substr(0, line.find('\t')); }

}  // namespace

void SetFieldLine(FieldList& list, std::string_view name, std::string_view value) {
    std::string line = std::string(name) + '\t' + std::string(value);
    for (auto& existing : list) {
        if (core::IsSameText(NameOf(existing), name)) {
            existing = std::move(line);
            return;
        }
    }
    list.push_back(std::move(line));
}

std::string GetFieldLine(const FieldList& list, std::string_view name) {
    for (const auto& line : list) {
        const std::size_t tab = line.find('\t');
        if (!core::IsSameText(line.substr(0, tab), name)) continue;
        if (tab == std::string::npos) return {};
        const std::size_t next = line.find('\t', tab + 1);
        return line.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
    }
    return {};
}

std::string LookupFieldValue(std::string_view name, const FieldList& list, std::string_view defaultValue,
                             RenderProfile profile) {
    const std::string wanted = core::LowerCaseAscii(name);
    const std::string* found = nullptr;
    for (const auto& line : list) {
        if (core::LowerCaseAscii(NameOf(line)) == wanted) found = &line;
    }
    std::string value(defaultValue);
    if (found != nullptr) {
        const std::size_t tab = found->find('\t');
        value = tab == std::string::npos ? std::string() : found->substr(tab + 1);
    }
    if (profile == RenderProfile::Library) return found != nullptr && core::IsSameText(value, name) ? "" : value;
    if (value.find('{') == std::string::npos || value.find('}') == std::string::npos) return value;
    std::string params;
    for (const auto& line : list) {
        for (char c : line) params += c == '\t' ? '=' : c;
        params += '\t';
    }
    return core::ExpandFieldTemplate(value, params);
}

bool ReadPrintDataFile(std::string_view path, FieldList& list) {
    std::string bytes;
    if (!ReadWholeFile(path, &bytes)) return false;
    list = SplitLayoutText(bytes);
    return true;
}

}  // namespace printing
