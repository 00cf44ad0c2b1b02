#include "printing/layoutfile/LayoutContainer.h"

#include <cstdint>

#include "core/Translate.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"

namespace printing {

namespace {

constexpr char kMarker = '\xFE';

// Digits only; false on anything else or on overflow.
bool ReadSize(std::string_view item, std::uint64_t* value) {
    if (item.empty()) return false;
    std::uint64_t v = 0;
    for (char c : item) {
        if (c < '0' || c > '9') return false;
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (v > (UINT64_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    *value = v;
    return true;
}

}  // namespace

bool ParseContainerSizes(std::string_view header, std::uint64_t available, std::vector<std::uint64_t>* sizes,
                         std::string* reason) {
    sizes->clear();
    if (!header.empty() && header.back() == '\t') header.remove_suffix(1);
    for (std::size_t start = 0;;) {
        const std::size_t tab = header.find('\t', start);
        const std::string_view item =
            header.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        std::uint64_t size = 0;
        if (!ReadSize(item, &size)) {
            *reason = core::TranslateFmt("size item %d is not a number",
                                         "storlek %d i filens b\xF6rjan \xE4r inget tal", {sizes->size()});
            return false;
        }
        sizes->push_back(size);
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    std::uint64_t left = available;
    for (std::size_t i = 0; i < sizes->size(); ++i) {
        if ((*sizes)[i] > left) {
            *reason = i == 0 ? core::TranslateText("the layout text runs past the end",
                                                   "layouttexten tar slut f\xF6re sin l\xE4ngd")
                             : core::TranslateFmt("embedded file %d runs past the end",
                                                  "bild %d i filen tar slut f\xF6re sin l\xE4ngd", {i});
            return false;
        }
        left -= (*sizes)[i];
    }
    return true;
}

bool ParseLayoutContainer(std::string_view bytes, LayoutContainer* out, std::string* reason) {
    *out = LayoutContainer{};
    const std::size_t marker = bytes.find(kMarker);
    if (marker == std::string_view::npos) {
        out->text = bytes;
        return true;
    }
    std::vector<std::uint64_t> sizes;
    if (!ParseContainerSizes(bytes.substr(0, marker), bytes.size() - marker - 1, &sizes, reason)) return false;
    std::size_t pos = marker + 1;
    out->hasMarker = true;
    out->text = bytes.substr(pos, sizes[0]);
    pos += sizes[0];
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        out->files.push_back(bytes.substr(pos, sizes[i]));
        pos += sizes[i];
    }
    return true;
}

std::vector<std::string> EmbeddedPictureNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names{std::string()};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (GetLayoutValue(layoutkey::kKind, lines[i]) == layoutkind::kFixedPicture)
            names.push_back(GetLayoutValue(layoutkey::kData, lines[i]));
    }
    return names;
}

}  // namespace printing
