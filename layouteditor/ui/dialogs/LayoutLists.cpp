#include "layouteditor/ui/dialogs/LayoutLists.h"

#include <QComboBox>
#include <cmath>

#include "core/FileHelpers.h"
#include "core/ItemLists.h"
#include "core/ProgramHome.h"
#include "core/ui/ControlHelpers.h"
#include "padplugin/support/FileRoutines.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace layouteditor {

std::vector<std::string> ListLayoutNames(std::string_view folder, std::string_view mask) {
    padplugin::ListFileDetails(folder, mask);
    std::vector<std::string> names = core::FoundFiles();
    core::SortByTabbedColumn(0, names);
    // Each line is the name, a TAB and the details: the name ends at its first "." or at the TAB.
    for (std::string& name : names) name.resize(name.find_first_of(".\t") == std::string::npos
                                                    ? name.size()
                                                    : name.find_first_of(".\t"));
    return names;
}

std::optional<std::string> FindTableFile(std::string_view table) {
    const std::string fileName = std::string(table) + ".tab";
    for (const char* sub : {"", "Sys/"}) {
        const std::optional<std::string> path = core::PathInside(core::ProgramFolder() + sub, fileName);
        if (!path) return std::nullopt;
        if (std::optional<std::string> found = printing::FindExistingFile(*path)) return found;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> ReadTableFields(std::string_view table) {
    const std::optional<std::string> path = FindTableFile(table);
    std::string bytes;
    if (!path || !printing::ReadWholeFile(*path, &bytes)) return std::nullopt;
    return printing::SplitLayoutText(bytes);
}

void ShowTableItem(QComboBox& tables, std::string_view table) {
    if (!table.empty()) {
        core::SelectComboItem(&tables, table, -1);
        return;
    }
    tables.setCurrentIndex(tables.count() < 3 ? 0 : 1);
}

std::optional<double> ReadNumber(std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    try {
        const double value = printing::ParseLayoutNumber(text);
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    } catch (const printing::LayoutNumberError&) {
        return std::nullopt;
    }
}

std::string NotANumberMessage(std::string_view text) { return printing::LayoutNumberError(text).what(); }

}  // namespace layouteditor
