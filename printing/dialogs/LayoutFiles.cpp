/*
 * Turns stored folder names and option strings into the paths and masks that the file helpers
 * take, and lists or counts the matching layouts. Both the listing and the count go through
 * LayoutFolderPath.
 */
#include "printing/dialogs/LayoutFiles.h"

#include <algorithm>

#include "core/FileHelpers.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"

namespace printing {

std::string LayoutFolderPath(std::string_view folder) {
    // The separator is added before the replacement, so it ends up as "/" whichever kind was
    // added: "D:\kort" becomes "D:/kort/".
    std::string path = core::AddTrailingBackslash(folder);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string LayoutTypeMasks(std::string_view options) {
    return core::GetTabbedParamInt("LayType", options, 0) == 10 ? "*.qxl;*.qxb" : "*.qxb";
}

std::string LayoutDirMasks(std::string_view options) {
    const std::string masks = core::GetTabbedParam("Mask", options);
    return masks.empty() ? std::string("*.qxb") : masks;
}

std::vector<std::string> LayoutEntries(std::string_view folder, std::string_view masks) {
    std::vector<std::string> entries{std::string(kNoLayoutEntry)};
    if (folder.empty()) return entries;
    core::ListFileTitles(LayoutFolderPath(folder), masks);
    // The listing leaves its titles in a shared result, so they are copied into the entries before
    // another listing can replace them.
    const std::vector<std::string>& titles = core::FoundFiles();
    entries.insert(entries.end(), titles.begin(), titles.end());
    return entries;
}

int CountLayouts(std::string_view folder, std::string_view masks) {
    return core::CountFiles(LayoutFolderPath(folder), masks, false);
}

}  // namespace printing
