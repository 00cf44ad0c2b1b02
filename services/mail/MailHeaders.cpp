/*
 * Parses address lists and turns addresses, texts and times into 7-bit header values. A list is
 * cut at its separating commas, then each piece is split into name and bare address and validated;
 * formatting goes the other way and restores the quotes that parsing removed. Text that is not
 * printable ASCII, or is too long, passes through UTF-8 and Base64 into encoded words. Line breaks
 * become blanks before encoding, because the encoding adds folds of its own.
 */
#include "services/mail/MailHeaders.h"

#include <cstdio>
#include <random>

#include "core/Cp1252.h"

namespace services {

namespace {

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22, 5, 46 and so
        // "TWFu". The casts keep bytes from 0x80 up from being sign-extended into indexes outside
        // the table.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One byte left over gives two characters and "==" ("M" becomes "TQ=="); two give three
    // characters and "=" ("Ma" becomes "TWE="). Empty input matches neither branch.
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

bool IsPrintableAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

std::string Trim(std::string_view text) {
    std::size_t start = 0, end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return std::string(text.substr(start, end - start));
}

// Encoded words of at most 45 bytes of UTF-8 each (60 Base64 characters), never splitting a
// character, one per line after the first.
std::string EncodedWords(std::string_view text) {
    const std::string utf8 = core::CpToUtf8(text);
    std::string out;
    std::size_t start = 0;
    while (start < utf8.size()) {
        // The cut moves back while it would land on a UTF-8 continuation byte. With 44 ASCII
        // letters followed by a two-byte character, 45 falls inside that character, so the word
        // ends at 44 and the next one starts with the whole character.
        std::size_t end = std::min(start + 45, utf8.size());
        while (end < utf8.size() && end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
        // The blank after the line break marks a folded header line; decoders drop it between
        // adjacent encoded words, so no space enters the text.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + Base64(std::string_view(utf8).substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

constexpr std::string_view kSpecials = "()<>[]:;@\\,.\"";

// Picks one of three forms: encoded words for non-ASCII or long names, the bare name, or a quoted
// string. Encoded words are returned without quotes, since they are not decoded inside a quoted
// string. A name such as Sales, North needs the quotes, or its comma would separate two addresses.
std::string DisplayName(std::string_view name) {
    const std::string clean = StripLineBreaks(name);
    if (!IsPrintableAscii(clean) || clean.size() > 200) return EncodedWords(clean);
    if (clean.find_first_of(kSpecials) == std::string::npos) return clean;
    std::string quoted = "\"";
    for (const char c : clean) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// One entry of an address list; false when it is malformed.
bool ParseEntry(std::string_view entry, MailAddress* address) {
    std::string name;
    bool quoted = false;
    std::size_t i = 0;
    for (; i < entry.size(); ++i) {
        const char c = entry[i];
        // Inside quotes a backslash makes the next character literal, so an escaped quote joins
        // the name instead of closing it. This undoes the escaping done by DisplayName.
        if (quoted && c == '\\' && i + 1 < entry.size()) {
            name += entry[++i];
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '<') {
            break;
        } else {
            name += c;
        }
    }
    if (quoted) return false;
    // The name collected so far is dropped here, and an entry with a quote but no angle brackets
    // is rejected.
    if (i == entry.size()) {  // no angle brackets: the entry is the address
        address->name.clear();
        address->address = Trim(entry);
        return entry.find('"') == std::string_view::npos;
    }
    // Only blanks may follow the closing bracket.
    const std::size_t close = entry.find('>', i);
    if (close == std::string_view::npos || !Trim(entry.substr(close + 1)).empty()) return false;
    address->name = Trim(name);
    address->address = Trim(entry.substr(i + 1, close - i - 1));
    return true;
}

}  // namespace

bool ParseAddressList(std::string_view list, std::vector<MailAddress>* addresses, std::string* badEntry) {
    addresses->clear();
    const std::string text = StripLineBreaks(list);
    bool quoted = false;
    bool angled = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The end of the text counts as a comma, so the last entry is cut like the others. If a
        // quote or bracket is still open there, the entry is cut all the same and ParseEntry
        // rejects it.
        const char c = i < text.size() ? text[i] : ',';
        if (quoted && c == '\\') {
            ++i;
            continue;
        }
        // Quotes inside angle brackets are ignored, as in ParseEntry, which stops reading the name
        // at the opening bracket.
        if (c == '"' && !angled) quoted = !quoted;
        if (!quoted && c == '<') angled = true;
        if (!quoted && c == '>') angled = false;
        if (c != ',' || (quoted && i < text.size()) || (angled && i < text.size())) continue;
        const std::string entry = Trim(std::string_view(text).substr(start, i - start));
        // Moved on before the empty check, so a skipped entry does not become part of the next
        // one.
        start = i + 1;
        if (entry.empty()) continue;
        MailAddress address;
        // ParseEntry must run first, as it fills in the address being validated. On failure the
        // entries already parsed stay in the list.
        if (!ParseEntry(entry, &address) || !IsValidMailAddress(address.address)) {
            if (badEntry) *badEntry = entry;
            return false;
        }
        addresses->push_back(std::move(address));
    }
    return true;
}

// Each break character becomes one blank, so CR LF leaves two and the length is unchanged. A value
// can then not end its header line early.
std::string StripLineBreaks(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

std::string EncodeHeaderText(std::string_view text) {
    const std::string clean = StripLineBreaks(text);
    // 900 leaves room for the longest header name within the line limit of 998.
    if (IsPrintableAscii(clean) && clean.size() <= 900) return clean;
    return EncodedWords(clean);
}

// Only the name is cleaned and encoded; the address is written as it stands, so it should already
// have passed ParseAddressList.
std::string FormatAddressHeader(const std::vector<MailAddress>& addresses) {
    std::string out;
    for (const MailAddress& address : addresses) {
        if (!out.empty()) out += ", ";
        if (address.name.empty())
            out += address.address;
        else
            out += DisplayName(address.name) + " <" + address.address + ">";
    }
    return out;
}

std::string FormatMailDate(std::time_t time) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&time, &local);
    // Minutes east of UTC. The sign is split off because division and remainder of a negative
    // offset would both be negative: -12600 seconds gives -210, magnitude 210, printed as "-0330".
    const long offset = local.tm_gmtoff / 60;
    const long magnitude = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday % 7],
                  local.tm_mday, kMonths[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

std::string MakeMessageId(std::string_view senderAddress) {
    std::random_device random;
    // Four 32-bit values print as 32 hex digits, which fit here with the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", random(), random(), random(), random());
    std::string domain = "localhost";
    if (IsValidMailAddress(senderAddress)) domain = std::string(senderAddress.substr(senderAddress.find('@') + 1));
    return "<" + std::string(text) + "@" + domain + ">";
}

}  // namespace services
