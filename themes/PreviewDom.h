// The theme editor's live preview: reads of the page shown in a QWebEnginePage and changes made
// to it without reloading.
//
// Reads that fill the editor's controls come from the files behind the page (its local file and
// the first style sheet it links), since the browser rewrites colours, url() and selector lists
// and drops IE-only values. Writes and measurements run as script in the page; their answers
// arrive through a callback in the caller's event loop. The ...Wait forms run a local event loop
// for at most 2 s and give false or 0 when no answer came. Texts are Windows-1252; sizes are CSS
// pixels.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class QWebEnginePage;

namespace themes {

/// The local file the page shows; "" when it shows no local file.
std::string PageFileName(const QWebEnginePage* page);

/// The href of the first style sheet the page's file links; "" when none.
std::string GetStyleSheetHref(const QWebEnginePage* page);
/// The value of style DomName in the rules of Selector of the page's first linked style sheet
/// (see GetSheetRuleValue); "" when the page has no readable style sheet.
std::string GetRuleStyleValue(std::string_view selector, std::string_view domName, const QWebEnginePage* page);
/// BodyHasCall on the page's file.
bool BodyHasCall(std::string_view name, const QWebEnginePage* page);
/// GetBodyCallArgs on the page's file.
std::string GetBodyCallArgs(std::string_view funcName, const QWebEnginePage* page, bool debug);
/// The page's file as it is stored; "" when there is none.
std::string GetDocumentSource(const QWebEnginePage* page);
/// True when the page's file contains Text (ASCII case ignored).
bool DocumentContainsText(std::string_view text, const QWebEnginePage* page);
/// True when Text contains Sub (ASCII case ignored).
bool TextContains(std::string_view sub, std::string_view text);

/// Sets style DomName to Value (empty clears it) in every rule of the loaded page whose selector
/// text equals Selector (case ignored); Done(true) when at least one rule matched (a DomName the
/// preview does not set changes nothing but still counts), Done(false) when none did: the caller
/// then reloads the page.
void SetRuleStyleValue(std::string_view selector, std::string_view domName, std::string_view value,
                       QWebEnginePage* page, std::function<void(bool)> done);
bool SetRuleStyleValueWait(std::string_view selector, std::string_view domName, std::string_view value,
                           QWebEnginePage* page);

/// The rendered height (width) of the first element, in document order, whose id equals Id
/// (case ignored); 0 when there is none.
void GetElementHeight(std::string_view id, QWebEnginePage* page, std::function<void(int)> done);
void GetElementWidth(std::string_view id, QWebEnginePage* page, std::function<void(int)> done);
int GetElementHeightWait(std::string_view id, QWebEnginePage* page);
int GetElementWidthWait(std::string_view id, QWebEnginePage* page);

/// Sets the zoom of the page's body style (1.0 is 100 %; a preview needs about 0.17); Done(false)
/// when the page has no body.
void SetBodyZoom(QWebEnginePage* page, double factor, std::function<void(bool)> done);
bool SetBodyZoomWait(QWebEnginePage* page, double factor);

}  // namespace themes
