/*
 * Reads a navigation URL into a NavigateDecision and touches no state. The query is cut off and
 * decoded to a tabbed string first, so the later tests see the path and the parameters apart. The
 * tests run in order, and some end the reading early, which keeps such URLs from reaching the
 * language reload and the steps.
 */
#include "registration/bridge/NavigateUrl.h"

#include <cstdint>

#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace registration {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in one pass and does not read its own output again: "a%20b" gives "a b", and "%2541"
// gives "%41".
std::string DecodePair(std::string_view pair) {
    std::string out;
    out.reserve(pair.size());
    for (std::size_t i = 0; i < pair.size(); ++i) {
        char c = pair[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%' && i + 2 < pair.size() && HexDigit(pair[i + 1]) >= 0 && HexDigit(pair[i + 2]) >= 0) {
            c = static_cast<char>(HexDigit(pair[i + 1]) * 16 + HexDigit(pair[i + 2]));
            i += 2;
        }
        // Tested after the decoding, so "%09" and a raw TAB end up alike.
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
        out += c;
    }
    return out;
}

bool Contains(std::string_view sub, std::string_view text) {
    return core::FindNoCaseAscii(sub, text) != std::string_view::npos;
}

}  // namespace

std::string DecodeQueryParams(std::string_view query) {
    std::string params;
    std::size_t start = 0;
    // A start equal to the size is still allowed; it yields an empty last pair, which is skipped.
    // "a=1&&b=2" gives two items.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        if (!pair.empty()) {
            if (!params.empty()) params += '\t';
            params += DecodePair(pair);
        }
        start = end + 1;
    }
    return params;
}

// "3" gives 2 and "0" gives -1. The result is not clamped here; PageFieldAt reads a negative index
// as the first item.
int WizBackPage(std::string_view presentPage) {
    std::int32_t page = 0;
    if (!core::TryStrToInt32(presentPage, &page)) return 0;
    return page - 1;
}

std::string PageFieldAt(std::string_view pageFields, int index) {
    if (index < 0) index = 0;
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t tab = pageFields.find('\t', start);
        if (tab == std::string_view::npos) return {};
        start = tab + 1;
    }
    const std::size_t tab = pageFields.find('\t', start);
    return std::string(pageFields.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
}

NavigateDecision HandleNavigateUrl(std::string_view url) {
    NavigateDecision d;
    const std::size_t question = url.find('?');
    if (question != std::string_view::npos) {
        d.params = DecodeQueryParams(url.substr(question + 1));
        url = url.substr(0, question);
    }
    d.path = std::string(url);
    // A view into d.params, which must stay unchanged from here on.
    const std::string_view params = d.params;

    if (Contains("SaveHtmlData", url)) {
        d.cancel = true;
        if (params.empty()) return d;
        // No return here: a save with a query can still carry a language item or a step.
        d.saveAndShowResult = true;
    }
    if (Contains("donothing:", url)) {
        d.cancel = true;
        return d;
    }
    if (Contains("javascript:", url)) return d;

    if (params.empty()) d.reloadLanguage = true;
    if (core::HasTabbedParam("language", params)) {
        d.language = core::GetTabbedParam("language", params);
        d.reloadLanguage = true;
    }

    const std::string proc = core::GetTabbedParam("proc", params);
    // The colon counts as a separator too, so "x:Reg" has the file name "Reg".
    const std::size_t sep = url.find_last_of("/\\:");
    const std::string_view fileName = sep == std::string_view::npos ? url : url.substr(sep + 1);
    if (core::SameTextAscii(proc, "Wizard")) {
        // The first movement item found wins: "Page" 2 with "direction" -1 gives 1, whatever
        // button is named. With no movement item at all the page goes one forward.
        int page = static_cast<int>(core::GetTabbedParamInt("Page", params, 0));
        if (core::HasTabbedParam("direction", params)) {
            page += static_cast<int>(core::GetTabbedParamInt("direction", params, 0));
        } else if (core::HasTabbedParam("btNext", params)) {
            page += 1;
        } else if (core::GetTabbedParam("Submit", params) == "-1") {
            page -= 1;
        } else {
            page += core::HasTabbedParam("btPrior", params) ? -1 : 1;
        }
        d.step = NavigateStep::Wizard;
        d.wizardPage = page;
    } else if (core::GetTabbedParam("WizBack", params) == "1") {
        d.step = NavigateStep::WizBack;
    } else if (core::SameTextAscii(proc, "SaveHtml")) {
        d.step = NavigateStep::SaveHtml;
    } else if (core::SameTextAscii(fileName, "Reg")) {
        d.step = NavigateStep::RegisterClassic;
        d.cancel = true;
    } else if (fileName.size() >= 5 && core::SameTextAscii(fileName.substr(0, 5), "Lang_")) {
        d.step = NavigateStep::ApplyLanguage;
        d.stepLanguage = std::string(fileName.substr(5));
        d.cancel = true;
    }
    return d;
}

}  // namespace registration
