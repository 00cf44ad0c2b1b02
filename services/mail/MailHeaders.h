// Addresses and header texts of outgoing mail: pure routines. Inputs are Windows-1252; header
// texts come out as 7-bit ASCII ready for the wire (RFC 5322, non-ASCII as RFC 2047 encoded words
// of UTF-8).
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "services/mail/MailRules.h"

namespace services {

struct MailAddress {
    std::string name;     // display name, without quotes; may be empty
    std::string address;  // the bare address
};

/// Parses a comma-separated address list: entries "Name <addr>", "\"Name, with comma\" <addr>" or
/// "addr"; empty entries are skipped; CR and LF count as blanks. False when an entry is malformed
/// or its address is not valid, with that entry in *badEntry.
bool ParseAddressList(std::string_view list, std::vector<MailAddress>* addresses, std::string* badEntry);

/// Text with every CR and LF turned into a blank.
std::string StripLineBreaks(std::string_view text);

/// A header value for Text (CR and LF stripped): the text itself when it is printable ASCII and
/// short enough for one line, else RFC 2047 encoded words ("=?UTF-8?B?...?=") folded onto lines
/// of their own.
std::string EncodeHeaderText(std::string_view text);

/// The addresses as a header value: "addr", or the display name (quoted where it holds special
/// characters, encoded where it is not ASCII) and "<addr>"; ", " between them.
std::string FormatAddressHeader(const std::vector<MailAddress>& addresses);

/// The RFC 5322 date of Time in local time with its offset, with English day and month names:
/// "Thu, 17 Dec 2026 09:05:01 +0100".
std::string FormatMailDate(std::time_t time);

/// A new Message-ID value, "<" random hex "@" domain ">": the domain of SenderAddress when it has a
/// valid one, else "localhost". Unique per call (128 random bits).
std::string MakeMessageId(std::string_view senderAddress);

}  // namespace services
