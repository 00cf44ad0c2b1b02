// An outgoing message as the mail worker and the mail engine describe it, turned into what
// SmtpIF sends: the envelope, the headers (Date, Message-ID, From, To, Cc, Subject; never Bcc), the text
// part and the attachments that exist. Texts are Windows-1252.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/mail/SmtpIF.h"

namespace services {

struct MailParts {
    std::string from;         // one address: "addr" or "Name <addr>"
    std::string to, cc, bcc;  // comma-separated address lists
    std::string subject;
    std::string body;                      // plain text or HTML, as html says
    std::vector<std::string> attachments;  // file paths
    /// An HTML part or plain text; without a value the body decides (IsHtmlMailBody).
    std::optional<bool> html;
};

/// Fills the message items of *Request (everything but server, port, TLS and login). False with
/// *error naming the entry when From or an address of To, CC or BCC is not valid; nothing is to
/// be sent then. Attachment paths that name no existing file are skipped and listed in *missing.
bool BuildSmtpMessage(const MailParts& parts, SmtpRequest* request, std::vector<std::string>* missing,
                      std::string* error);

/// The paths of an "Attachments" item: ";" and TAB separate them; empty entries are dropped.
std::vector<std::string> SplitAttachmentList(const std::string& item);

}  // namespace services
