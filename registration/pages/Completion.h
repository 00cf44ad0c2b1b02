// The end of a registration on the visitor pages ("Done"): the host, booking and required-field
// checks, the hand-over to SavePost, and the page that follows (the group page, the result page
// or the welcome dialog). Also the field rules the checks share. Texts are Windows-1252; the
// fields are a tabbed parameter string. UI thread only.
#pragma once

#include <string>
#include <string_view>

#include "registration/pages/PageHost.h"

namespace registration {

/// Runs the page command "Done" on Fields. Message receives the text the page shows: empty on
/// success, else the failed check's message. False when a message text of the current language
/// holds a format item other than "%s" (the call fails at the page; *error says why).
bool CompleteRegistration(PageHost& host, std::string_view fields, std::string& message, std::string* error = nullptr);

/// Fields with the keys that only the program's own pages set checked against the database:
/// "MotID" stays when empty, "-1" or the id of a host; "ID_Person" when six digits of a person
/// with a visit; "Use_This_ID_Visit" when the id_Visit of a visit. Every other value of these
/// keys, and every repeated item of them, is removed with a log line.
std::string RemoveForgedProgramKeys(std::string_view fields);

/// Shows the result page (from the active theme, the theme root or the current language) with
/// the result timer, or else the welcome dialog followed by the start page.
void GoResultPage(PageHost& host);

/// The message text of the current language under Key; BuiltIn when the language lacks the
/// key; an empty text when the key is there with no text.
std::string MessageText(std::string_view key, std::string_view builtIn);
/// The message of a visit that could not be stored: "SaveFailed", by default in Swedish.
std::string SaveFailedText();

/// With [Special] "NoName": true when "ActiveFields" holds Name with the value "1". Without it
/// "namn" (any letter case) is active too.
bool IsFieldActive(std::string_view name);

/// The trimmed Name split at its first blank: the first name, TAB and the rest; a name without
/// a blank gives "", TAB and the name.
std::string SplitFullName(std::string_view name);

}  // namespace registration
