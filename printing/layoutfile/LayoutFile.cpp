#include "printing/layoutfile/LayoutFile.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/MessageSink.h"
#include "core/TextCompare.h"
#include "printing/layoutfile/FormLayout.h"
#include "printing/layoutfile/LayoutContainer.h"
#include "printing/layoutfile/LayoutImageStore.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace printing {

namespace {

constexpr std::array<std::string_view, 5> kContainerExtensions = {".qxb", ".qxc", ".qxe", ".qxl", ".qxm"};

void ShowOpenFailed(std::string_view fileName, std::string_view reason = {}) {
    std::string text = "Failed to open " + std::string(fileName);
    if (!reason.empty()) text += "\r\n" + std::string(reason);
    core::ShowAppMessageBox(text, "", core::MB_OK | core::MB_ICONERROR);
}

// The bytes of an existing file, with the box for a missing or unreadable one.
std::optional<std::string> ReadLayoutBytes(std::string_view fileName) {
    std::string bytes;
    const auto found = FindExistingFile(fileName);
    if (!found || !ReadWholeFile(*found, &bytes)) {
        ShowOpenFailed(fileName);
        return std::nullopt;
    }
    return bytes;
}

bool ReadContainerBytes(std::string_view fileName, std::string_view bytes, std::vector<std::string>& lines,
                        LayoutImageStore& store) {
    LayoutContainer container;
    std::string reason;
    if (!ParseLayoutContainer(bytes, &container, &reason)) {
        ShowOpenFailed(fileName, reason);
        return false;
    }
    lines = SplitLayoutText(container.text);
    const std::vector<std::string> names = EmbeddedPictureNames(lines);
    for (std::size_t i = 0; i < container.files.size() && i + 1 < names.size(); ++i) {
        // An empty entry stands for a picture the writer did not find: the object then falls
        // back to its file name, and the pictures after it keep their pairing.
        if (container.files[i].empty()) continue;
        store.StoreLayoutImage(
            names[i + 1], QByteArrayView(container.files[i].data(), static_cast<qsizetype>(container.files[i].size())));
    }
    return true;
}

}  // namespace

bool LoadLayoutFile(std::string_view fileName, std::vector<std::string>& lines, LayoutImageStore& store) {
    const std::string ext = LowerFileExt(fileName);
    if (ext == ".lay") {
        if (!FindExistingFile(fileName)) {
            ShowOpenFailed(fileName);
            return false;
        }
        return ConvertFormLayout(fileName, lines);
    }
    const auto bytes = ReadLayoutBytes(fileName);
    if (!bytes) return false;
    if (std::find(kContainerExtensions.begin(), kContainerExtensions.end(), ext) != kContainerExtensions.end())
        return ReadContainerBytes(fileName, *bytes, lines, store);
    lines = SplitLayoutText(*bytes);
    return true;
}

bool ReadLayoutContainer(std::string_view fileName, std::vector<std::string>& lines, LayoutImageStore& store) {
    const auto bytes = ReadLayoutBytes(fileName);
    return bytes && ReadContainerBytes(fileName, *bytes, lines, store);
}

bool ReadContainerText(std::string_view fileName, std::vector<std::string>& lines) {
    const auto found = FindExistingFile(fileName);
    std::string bytes;
    if (!found || !ReadWholeFile(*found, &bytes)) return false;
    LayoutContainer container;
    std::string reason;
    if (!ParseLayoutContainer(bytes, &container, &reason)) return false;
    lines = SplitLayoutText(container.text);
    return true;
}

std::string GetFirstLayoutLine(std::string_view fileName, const std::vector<std::string>& loadedFront) {
    if (fileName.empty()) return loadedFront.empty() ? std::string() : loadedFront.front();
    std::vector<std::string> lines;
    if (!ReadContainerText(fileName, lines) || lines.empty()) return {};
    return lines.front();
}

bool GetLayoutCardSize(std::string_view fileName, double* widthMm, double* heightMm,
                       const std::vector<std::string>& loadedFront, std::string_view layoutFolder) {
    std::string line = GetFirstLayoutLine(fileName, loadedFront);
    std::string folder = fileName.empty() ? std::string(layoutFolder) : FolderOfPath(fileName);
    std::vector<std::string> visited;
    if (!fileName.empty()) visited.push_back(FindExistingFile(fileName).value_or(std::string(fileName)));
    for (;;) {
        if (line.empty()) return false;
        const std::string mould = GetLayoutValue(layoutkey::kMould, line);
        if (mould.empty() || core::IsSameText(mould, layoutvalue::kBacksideNewPage)) break;
        const auto found = FindExistingFile(folder + mould + ".qxm");
        if (!found || std::find(visited.begin(), visited.end(), *found) != visited.end()) break;
        visited.push_back(*found);
        line = GetFirstLayoutLine(*found);
        folder = FolderOfPath(*found);
    }
    *widthMm = ParseLayoutNumber(GetLayoutValue(layoutkey::kWidth, line));
    *heightMm = ParseLayoutNumber(GetLayoutValue(layoutkey::kHeight, line));
    return true;
}

}  // namespace printing
