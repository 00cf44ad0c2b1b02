// The page calls of a theme page and the attributes of its tags, read and written as text.
//
// A page call is a script element calling a page function with one quoted argument, a semicolon
// parameter string: <script>Name('key=value;key=value;')</script>. Reading takes the text after
// the first "<body" (all of it when there is none), finds the first Name + "(" ignoring ASCII
// case (so "BuildWizard(" also answers for "Wizard"), cuts before the next ")", drops the
// quotes and turns every ";" into a TAB. Texts and file names are Windows-1252; files are
// loaded and saved as their bytes are and replaced whole.
#pragma once

#include <string>
#include <string_view>

#include "themes/StringListFile.h"

namespace themes {

/// The part of a page that body-call reads look at: the text after the first "<body" (case
/// ignored), or the whole text when it has none.
std::string_view PageBody(std::string_view html);
/// True when the body of Html contains Name + "(" (ASCII case ignored).
bool BodyHasCall(std::string_view name, std::string_view html);
/// The arguments of the first page call FuncName in the body of Html, as a TAB list; "" when the
/// call is absent or empty. With Debug set the search text is first shown by ShowDebugBox.
std::string GetBodyCallArgs(std::string_view funcName, std::string_view html, bool debug = false);

/// The first character of Args (a TAB list of key=value items) that a page call cannot carry:
/// ";", ")", "'", "\", "<", ">", CR or LF anywhere, but in the item "MotFilter" "<" and ">" are
/// allowed as a rule's operator (one of the six), and a ":" inside a rule's value (more than
/// two ":" in a "|"-separated rule) is refused. '\0' when none.
char ForbiddenPageCallChar(std::string_view args);

/// Writes the page call Name with the TAB list Args into the HTML file: the first call found
/// where the readers look (after the body tag) gets the new arguments; without one, a script element is put before the
/// first "</body>" (written back as "</body>"). False, the file untouched, when the file is missing, Args hold a
/// forbidden character, the "file" of a "Logo" call is not a bare file name, a new call has no arguments or no
/// "</body>" to go before, the existing call is not closed by a ")", or the file cannot be written.
bool SetPageCall(std::string_view name, std::string_view args, std::string_view fileName);

/// The value of attribute Attr in the first tag "<" + Tag of Text (case ignored): quoted values
/// with their quotes, else up to the first blank; "" when the tag or the attribute is missing.
std::string GetTagAttribute(std::string_view tag, std::string_view attr, std::string_view text);
/// Text with attribute Attr of the first "<" + Tag set to Value (written as given, quotes and
/// all): before, "<", Tag, the other attributes, " ", Attr, "=", Value, " ", the attributes after
/// the old value, " >", after. Text unchanged when it holds no such tag or the tag is not closed.
std::string SetTagAttribute(std::string_view tag, std::string_view attr, std::string_view value, std::string_view text);

/// Replaces every unquoted "class=" + OldClass followed by a blank or ">" by NewClass (case
/// kept); an empty NewClass removes the attribute. True, List changed, only when the text changed.
bool RenameClassInList(std::string_view oldClass, std::string_view newClass, StringList& list);
/// RenameClassInList on the file's lines; true only when the text changed and was saved. A file
/// with nothing to rename is left untouched.
bool RenameClassInFile(std::string_view oldClass, std::string_view newClass, std::string_view fileName);

}  // namespace themes
