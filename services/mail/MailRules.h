// What a mail's texts may hold, apart from the rest of the mail code so that the visit flow can
// check them without Qt: the address rules and the rule that makes a body HTML. Texts are
// Windows-1252.
#pragma once

#include <string_view>

namespace services {

/// True for an address with one "@", text on both sides, and only printable ASCII without blanks
/// and the characters <>()[],;:\". The rule for each entry of an address list.
bool IsValidMailAddress(std::string_view address);

/// True when Text is exactly one plain address: a dot-atom local part ("." neither first, last
/// nor doubled), "@" and a host name of letter-digit-hyphen labels. No list, display name, angle
/// brackets, group, blank or control byte can pass: the rule for an address a visitor typed.
bool IsSingleMailAddress(std::string_view text);

/// True when Body holds "<html>" (any letter case): it is sent as an HTML part.
bool IsHtmlMailBody(std::string_view body);

}  // namespace services
