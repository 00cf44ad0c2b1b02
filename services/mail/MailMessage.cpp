/*
 * Turns the described parts of a mail into a complete SmtpRequest: the address lists are parsed
 * first, then the envelope, the headers, the body and the attachments are filled in. The address
 * checks all run before *request is touched, so a refused message leaves it as it was. The
 * envelope comes before the headers because the Message-ID is made from the sender in it.
 */
#include "services/mail/MailMessage.h"

#include <ctime>
#include <filesystem>

#include "core/Cp1252.h"
#include "core/Paths.h"
#include "core/SystemInfo.h"
#include "services/mail/MailHeaders.h"

namespace services {

namespace {

// error may be null, as it is when the mail worker calls; the text is then dropped.
bool Parse(const char* what, const std::string& list, std::vector<MailAddress>* addresses, std::string* error) {
    std::string bad;
    if (ParseAddressList(list, addresses, &bad)) return true;
    if (error) *error = std::string("Invalid address in ") + what + ": " + StripLineBreaks(bad);
    return false;
}

}  // namespace

std::vector<std::string> SplitAttachmentList(const std::string& item) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    // Runs one step past the end, so that the last entry is closed like one before a separator.
    // "a.pdf;;b.txt" gives "a.pdf" at i = 5, nothing at i = 6 because start is 6 too, and "b.txt"
    // at i = 12. Blanks around a path are kept.
    for (std::size_t i = 0; i <= item.size(); ++i) {
        if (i < item.size() && item[i] != ';' && item[i] != '\t') continue;
        if (i > start) paths.push_back(item.substr(start, i - start));
        start = i + 1;
    }
    return paths;
}

bool BuildSmtpMessage(const MailParts& parts, SmtpRequest* request, std::vector<std::string>* missing,
                      std::string* error) {
    std::vector<MailAddress> from, to, cc, bcc;
    if (!Parse("From", parts.from, &from, error) || !Parse("To", parts.to, &to, error) ||
        !Parse("CC", parts.cc, &cc, error) || !Parse("BCC", parts.bcc, &bcc, error))
        return false;
    if (from.size() > 1) {
        if (error) *error = "More than one sender in From";
        return false;
    }

    request->ehloName = core::ComputerName();
    // Without a From address the envelope sender is empty and the From header is left out.
    request->mailFrom = from.empty() ? std::string() : from.front().address;
    request->recipients.clear();
    // BCC addresses get the mail through this envelope list alone. An address in two lists is
    // entered twice.
    for (const auto* list : {&to, &cc, &bcc})
        for (const MailAddress& address : *list) request->recipients.push_back(address.address);

    request->headers.clear();
    request->headers.push_back("Date: " + FormatMailDate(std::time(nullptr)));
    request->headers.push_back("Message-ID: " + MakeMessageId(request->mailFrom));
    if (!from.empty()) request->headers.push_back("From: " + FormatAddressHeader(from));
    if (!to.empty()) request->headers.push_back("To: " + FormatAddressHeader(to));
    if (!cc.empty()) request->headers.push_back("Cc: " + FormatAddressHeader(cc));
    request->headers.push_back("Subject: " + EncodeHeaderText(parts.subject));

    request->body = core::CpToUtf8(parts.body);
    // An html value of false keeps even a body with "<html>" as plain text.
    request->bodyType =
        parts.html.value_or(IsHtmlMailBody(parts.body)) ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8";
    request->attachments.clear();
    for (const std::string& path : parts.attachments) {
        const std::string diskPath = core::DiskPath(path);
        std::error_code failure;
        // The error_code form does not throw for a path that cannot be looked up. A directory
        // counts as missing too, and missing gets the path as the caller wrote it.
        if (!std::filesystem::is_regular_file(diskPath, failure)) {
            if (missing) missing->push_back(path);
            continue;
        }
        SmtpAttachment attachment;
        attachment.diskPath = diskPath;
        attachment.fileName = core::CpToUtf8(StripLineBreaks(core::GetFileNamePart(path, true)));
        attachment.contentType = core::HasFileExt(path, "pdf") ? "application/pdf" : "application/octet-stream";
        request->attachments.push_back(std::move(attachment));
    }
    return true;
}

}  // namespace services
