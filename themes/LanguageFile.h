// The language text files of the visitor pages: "<language>.txt" in the System folder, an INI file
// in Windows-1252 with CR LF line ends (sections [FieldNames], [FieldInfo], [Categories], [HTML],
// [Pre_HTML], [Messages], [Buttons], [Text]).
#pragma once

#include <string>
#include <string_view>

namespace themes {

/// The file of a language in the System folder ("<language><suffix>"), found ignoring case, or
/// the path as typed when none exists; empty when Language is not a bare name (a separator, "..",
/// empty) so that nothing outside the folder is ever read or written.
std::string LanguageFilePath(std::string_view language, std::string_view suffix);

/// Keeps the Swedish language file ("Svenska.txt" in the System folder) complete: each of the
/// sixteen start-up keys of [HTML], [Pre_HTML] and [Messages] that its section lacks gets its
/// default text; a key that is present, also with an empty value, is left alone. The file is
/// created when missing and rewritten only when a key was added (temporary file, then rename).
/// False, with the reason in *error (Windows-1252), when the file could not be read or written.
bool WriteDefaultLanguageFile(std::string* error = nullptr);

/// Adds to the Swedish language file, the same way, the twelve texts the language editor needs
/// ([HTML] "CheckOut" and the check-in and check-out messages of [Messages]).
bool WriteEditorDefaultTexts(std::string* error = nullptr);

}  // namespace themes
