// Suggestions for what a visitor types on the pages (page command "AutoComplete"): names of
// earlier visitors, hosts, and earlier values of any other visit field. Typed words are bound
// and matched literally ("%" and "_" match themselves), without regard to letter case.
//
// Results are lines each ended by CR LF, columns separated by ";": names "first;last", hosts
// "display text;;;host id", other fields the value. More matches than [Input] "Autocomplete
// hits" give no suggestions. Texts are Windows-1252. UI thread only.
#pragma once

#include <string>
#include <string_view>

#include "registration/pages/PageHost.h"

namespace registration {

/// The page command "AutoComplete": the suggestions for Field and Text at once (the pages wait
/// for a pause in the typing themselves).
std::string AutoCompleteRequest(PageHost& host, std::string_view field, std::string_view text);

/// The suggestions for Field starting with Text. "!SelectOverride" lists everything, in
/// administrator mode only. An unknown field or an empty text gives "".
std::string AutoCompleteQuery(PageHost& host, std::string_view field, std::string_view text);

}  // namespace registration
