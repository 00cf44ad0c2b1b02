#include "themes/FieldLists.h"

#include <QFont>
#include <array>
#include <utility>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "themes/StringListFile.h"
#include "themes/ThemeFolders.h"

using namespace core::literals;

namespace themes {

namespace {

std::string g_fieldNames;
std::string g_fieldInfo;
std::function<int()> g_maxExtraFieldNo;

// Fills List from one section of the Swedish language file. The section starts at its header
// line (Trimmed: the line may carry blanks around it) and ends at the next line starting with
// "["; inside it "key=value" lines are set into List by the key's part after its last ".", a
// later line replacing an earlier one and an empty value removing it.
void LoadSection(std::string_view header, bool trimmed, std::string& list) {
    list.clear();
    std::string bytes;
    if (!ReadWholeFile(core::ResolveNoCase(SystemFolderPath(), "Svenska.txt"), bytes)) return;
    bool inside = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (core::IsSameText(trimmed ? std::string_view(TrimBlanks(line)) : line, header)) {
            inside = true;
            continue;
        }
        if (!line.empty() && line.front() == '[') {
            inside = false;
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inside || eq == std::string_view::npos || eq == 0) continue;
        std::string_view key = line.substr(0, eq);
        const std::size_t dot = key.rfind('.');
        if (dot != std::string_view::npos) key.remove_prefix(dot + 1);
        list = core::SetTabbedParam(key, line.substr(eq + 1), list);
    }
}

}  // namespace

void LoadFieldDisplayNames() { LoadSection("[FieldNames]", true, g_fieldNames); }
void LoadFieldInfoTexts() { LoadSection("[FieldInfo]", false, g_fieldInfo); }
const std::string& FieldNamesList() { return g_fieldNames; }
const std::string& FieldInfoList() { return g_fieldInfo; }

std::string FieldDisplayName(std::string_view name) {
    std::string display = core::GetTabbedParam(name, g_fieldNames);
    return display.empty() ? std::string(name) : display;
}

void SetMaxExtraFieldNoSource(std::function<int()> source) { g_maxExtraFieldNo = std::move(source); }

std::string VisitorFieldNames(bool withDisplayNames) {
    std::string list = "enamn\tfnamn\tforetag\tpersonnr\tnr\tregnr\textra\textra2";
    const int last = g_maxExtraFieldNo ? g_maxExtraFieldNo() : 2;
    for (int n = 3; n <= last; ++n) list += "\tExtra" + std::to_string(n);
    if (!withDisplayNames) return list;
    const int count = core::CountTabbedItems(list);
    for (int i = 0; i < count; ++i) {
        const std::string item = core::GetTabbedItem(i, list);
        list = core::PutTabbedItem(i, list, item + "=" + FieldDisplayName(item));
    }
    return list;
}

std::string VisitorFieldDisplayNames() {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kVisitFields{{
        {"Arende", "Arende"},
        {"Efternamn", "Enamn"},
        {"Förnamn"_cp, "Fnamn"},
        {"Företag"_cp, "Foretag"},
        {"PersonID", "personnr"},
        {"Nr", "Nr"},
        {"RegNr", "RegNr"},
        {"Extra", "extra"},
        {"Extra2", "extra2"},
        {"ID", "ID"},
        {"ID_Visit", "ID_Visit"},
    }};
    static constexpr std::array<std::string_view, 21> kOwnNames{"Mottagare Efternamn",
                                                                "Mottagare Förnamn"_cp,
                                                                "Mottagare Telefon",
                                                                "Mottagare Företag"_cp,
                                                                "Mottagare Extra",
                                                                "Mottagare Extra2",
                                                                "Mottagare Epost",
                                                                "Bokad",
                                                                "Bokad datum",
                                                                "Bokad klockslag",
                                                                "Incheckad",
                                                                "Incheckad datum",
                                                                "Incheckad klockslag",
                                                                "Utcheckad",
                                                                "Utcheckad datum",
                                                                "Utcheckad klockslag",
                                                                "Giltigt tom",
                                                                "Giltigt tom datum",
                                                                "Giltigt tom klockslag",
                                                                "Dagens datum",
                                                                "Dagens datum och tid"};
    std::string list;
    for (const auto& [key, field] : kVisitFields) {
        const std::string display = FieldDisplayName(field);
        list = core::SetTabbedParam(key, display.empty() ? key : std::string_view(display), list);
    }
    list = core::SetTabbedParam("Kontakt", "Mottagare", list);
    for (const std::string_view key : kOwnNames) list = core::SetTabbedParam(key, key, list);
    return list;
}

bool ApplyFontParams(std::string_view params, FontParams& font) {
    if (params.empty()) return false;
    const auto number = [&](std::string_view name) {
        std::int32_t value = 0;
        return core::TryStrToInt32(core::GetTabbedParam(name, params), &value) ? value : -1;
    };
    if (core::HasTabbedParam("Name", params)) font.name = core::GetTabbedParam("Name", params);
    if (core::HasTabbedParam("Size", params)) font.size = number("Size");
    font.bold = font.italic = font.underline = font.strikeOut = false;
    const std::string style = core::GetTabbedParam("Style", params);
    const int count = core::CountSepItems(style, ",");
    for (int i = 0; i < count; ++i) {
        const std::string item = TrimBlanks(core::GetSepItem(i, style, ","));
        if (core::SameTextAscii(item, "Bold")) font.bold = true;
        if (core::SameTextAscii(item, "Italic")) font.italic = true;
        if (core::SameTextAscii(item, "Underline")) font.underline = true;
        if (core::SameTextAscii(item, "StrikeOut")) font.strikeOut = true;
    }
    if (core::HasTabbedParam("Color", params)) font.color = number("Color");
    return true;
}

void ApplyFontParamsToFont(const FontParams& params, QFont& font) {
    if (!params.name.empty()) font.setFamily(core::CpToQString(params.name));
    if (params.size >= 1) font.setPointSize(params.size);
    font.setBold(params.bold);
    font.setItalic(params.italic);
    font.setUnderline(params.underline);
    font.setStrikeOut(params.strikeOut);
}

}  // namespace themes
