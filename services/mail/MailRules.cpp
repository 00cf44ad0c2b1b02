/*
 * Checks mail addresses at two levels of strictness and spots HTML bodies, using nothing but the
 * text handed in. IsValidMailAddress is the looser rule; IsSingleMailAddress splits the address
 * and hands the halves to IsDotAtom and IsHostName. "a..b@c" passes the first and fails the
 * second.
 */
#include "services/mail/MailRules.h"

#include "core/TextCompare.h"

namespace services {

namespace {

bool IsAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The characters of a dot-atom besides letters and digits (RFC 5322 atext).
bool IsAtomSpecial(char c) { return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos; }

bool IsDotAtom(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            // i - 1 is in range, since a leading dot was refused above. In "a..b" the second dot,
            // at i = 2, fails.
            if (text[i - 1] == '.') return false;
        } else if (!IsAsciiLetterOrDigit(c) && !IsAtomSpecial(c)) {
            return false;
        }
    }
    return true;
}

bool IsHostName(std::string_view text) {
    // 253 here and 63 below are the DNS length limits for a name and for a label.
    if (text.empty() || text.size() > 253) return false;
    std::size_t start = 0;
    // The "<=" makes a trailing dot visible: "host." leaves start at 5, the size, and the empty
    // label there is refused. When no dot is left, end is the size and start moves past it, which
    // ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view label = text.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (const char c : label)
            if (!IsAsciiLetterOrDigit(c) && c != '-') return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool IsValidMailAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
    if (address.find('@', at + 1) != std::string_view::npos) return false;
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Leaves 0x21 to 0x7E, so accented Windows-1252 letters are refused.
        if (byte <= 0x20 || byte >= 0x7F) return false;
        if (std::string_view("<>()[],;:\\\"").find(c) != std::string_view::npos) return false;
    }
    return true;
}

bool IsSingleMailAddress(std::string_view text) {
    // An earlier "@" stays in the local part, where IsDotAtom refuses it. The local part may have
    // 64 characters at most.
    const std::size_t at = text.rfind('@');
    // 254: the longest address a mail path can carry.
    if (at == std::string_view::npos || text.size() > 254 || at > 64) return false;
    return IsDotAtom(text.substr(0, at)) && IsHostName(text.substr(at + 1));
}

bool IsHtmlMailBody(std::string_view body) { return core::FindNoCase("<html>", body) != std::string_view::npos; }

}  // namespace services
