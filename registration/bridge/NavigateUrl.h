// The navigation requests of older theme pages and the classic pages: a URL whose path and
// query carry a request. HandleNavigateUrl reads one URL and says what the main window must do;
// it changes nothing itself. Texts are Windows-1252; a query is form-encoded ("+" a blank, "%XX"
// any byte).
#pragma once

#include <string>
#include <string_view>

namespace registration {

/// The query (the text after the first "?") as a tabbed parameter string: one item a pair, in
/// their order; "+" becomes a blank, "%XX" its byte (a "%" without two hex digits stays as it
/// is), and a decoded TAB, CR or LF becomes a blank so that a value never adds items. Empty
/// pairs are left out.
std::string DecodeQueryParams(std::string_view query);

/// What comes after the matching navigation rule.
enum class NavigateStep {
    None,             // the browser goes on to the URL
    Wizard,           // "proc" = "Wizard": the page state moves to page wizardPage
    WizBack,          // "WizBack" = "1": the page state moves one page back
    SaveHtml,         // "proc" = "SaveHtml": SavePost(params); the browser goes on
    RegisterClassic,  // the file name is "Reg": the classic registration; cancelled
    ApplyLanguage,    // the file name is "Lang_<language>": ApplyLanguage; cancelled
};

struct NavigateDecision {
    std::string path;                // the URL before "?"
    std::string params;              // the decoded query (tabbed); "" without one
    bool cancel = false;             // the browser must not navigate
    bool saveAndShowResult = false;  // "SaveHtmlData" with a query: SavePost(params), then the result page
    bool reloadLanguage = false;     // LoadLanguage runs (after language, when set)
    std::string language;            // the "language" item: it becomes the current language first
    NavigateStep step = NavigateStep::None;
    int wizardPage = 0;        // Wizard: the new page index
    std::string stepLanguage;  // ApplyLanguage: the language behind "Lang_"
};

/// Reads one navigation: save requests, "donothing:", "javascript:", the language reload and
/// the wizard, save, classic-registration and language-button requests, in that order.
NavigateDecision HandleNavigateUrl(std::string_view url);

/// The page index after "WizBack": the present "Page" less 1, or 0 when it is not an integer.
int WizBackPage(std::string_view presentPage);

/// The page field list's (TAB list) item at Index: the first for a negative index, "" past the
/// end.
std::string PageFieldAt(std::string_view pageFields, int index);

}  // namespace registration
