// Style sheets edited as lines of text, the way the theme editors keep them: a rule starts on a
// line holding "{" and its selector, a property the program writes stands on a line of its own
// (" name: value; "), the rule ends at a line holding "}". Texts are Windows-1252.
//
// Finding a rule: lines are trimmed; outside a rule, a line (runs of two blanks reduced once)
// opens it when it holds "{" and contains Selector (ASCII case ignored); with ExactSelector a
// line that also holds "," (a selector list) does not. A line that opens a rule and also holds
// "}" is a one-line rule: it is closed there and its properties are not read. Inside a rule, a
// line containing " name:" (after a blank put in front) holds the property; else a line holding
// "}" ends the rule, and the search goes on with the next rule of the selector.
#pragma once

#include <string>
#include <string_view>

#include "themes/StringListFile.h"

namespace themes {

/// The CSS name of a document-model style name (backgroundColor -> background-color and the
/// other names of the editor's table, case ignored); any other name comes back unchanged.
std::string DomToCssName(std::string_view domName);

/// The document-model name of a CSS name: DomToCssName's table read backwards (background-color
/// -> backgroundColor ...); any other name comes back unchanged.
std::string CssToDomName(std::string_view cssName);

/// The value of property Name in the first rule of Selector that holds it: the text after
/// "name:" on its line, trimmed (a trailing ";" stays); "" when no rule of the selector holds it.
/// With ReadOpeningLine a property written on the rule's opening line, also of a one-line rule
/// (".x { color: red; }"), counts too: its value runs up to the next ";" or "}", trimmed.
std::string GetCssValue(const StringList& list, std::string_view selector, std::string_view name, bool exactSelector,
                        bool readOpeningLine = false);

/// Sets property Name of rule Selector in List: its line is rewritten (other properties on it
/// kept, indentation lost) or, when the rule lacks it, " name: value; " is inserted before the
/// rule's closing line; a missing rule is appended as "", "selector {", the property line, "}".
/// An empty Value deletes the property's line. False, List unchanged, only when a rule would have
/// to be appended after a rule that is never closed.
bool SetCssValue(StringList& list, std::string_view selector, std::string_view name, bool exactSelector,
                 std::string_view value);

/// True for the background-image values the editors write: empty, "none", or "url(" and a valid
/// background-picture reference (see IsValidBackgroundRef) and ")".
bool IsBackgroundImageValue(std::string_view value);

/// LoadListFromFile, SetCssValue, SaveListToFile; false (file untouched) when the file is
/// missing, cannot be read, a background-image value is not one IsBackgroundImageValue accepts,
/// the value cannot be set or the file cannot be written.
bool SetCssFileValue(std::string_view selector, std::string_view name, std::string_view value, bool exactSelector,
                     std::string_view fileName);

}  // namespace themes
