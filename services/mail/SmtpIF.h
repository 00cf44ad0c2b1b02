// One SMTP delivery over libcurl: the layer under the mail worker and the mail engine.
//
// The message goes as libcurl's MIME (multipart/mixed): one text part, quoted-printable, then one
// base64 part per attachment; the headers given here go on top. TLS is STARTTLS, TLS 1.2 at least:
// - RequireTls: the connection must be upgraded before anything else is said, a login included,
//   with the certificate and host name verified against the system's and the [TLS] "CAFile"
//   authorities; a server without STARTTLS, or with a certificate not trusted, fails the delivery.
// - a login without RequireTls: upgraded whenever the server offers STARTTLS, verified as above.
// - no login, no RequireTls (opportunistic, as mail servers deliver to each other): upgraded
//   whenever the server offers STARTTLS, whatever certificate it shows (encrypted, the peer
//   unauthenticated); when TLS cannot be set up at all the message goes again without it.
// With a user name libcurl logs in with a mechanism the server offers; a server that offers none
// gets no login. Connect time-out 30 s; a transfer idle for 60 s fails. Of the exchange only one
// "log.txt" line is written: how the message went (SmtpChannelText); nothing else is logged or
// traced here.
//
// An SmtpIF serves one thread at a time. Texts are as they go on the wire: headers 7-bit ASCII,
// body and names UTF-8, paths in the file system's form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/TlsSettings.h"

namespace services {

struct SmtpAttachment {
    std::string diskPath;
    std::string fileName;     // as the recipient sees it
    std::string contentType;  // "application/pdf", ...
};

struct SmtpRequest {
    std::string server;  // host name or address
    int port = 25;
    /// STARTTLS required (the mail fails without it, the certificate verified), or else used
    /// whenever the server offers it (verified with a login, opportunistic without).
    bool requireTls = false;
    std::string userId;                   // login name; "" for no login
    std::string password;                 // plain
    std::string ehloName;                 // the name this machine gives in EHLO
    std::string mailFrom;                 // envelope sender, the bare address ("" for the null sender)
    std::vector<std::string> recipients;  // envelope recipients, bare addresses
    std::vector<std::string> headers;     // "Name: value" lines
    std::string body;
    std::string bodyType;  // "text/plain; charset=UTF-8", ...
    std::vector<SmtpAttachment> attachments;
    /// Our own phase texts ("Connecting to ...", "Starting TLS", "Logging in", "Sending", "Done").
    std::function<void(const std::string& text)> status;
    /// Bytes of the message sent so far and its expected total (0 while unknown).
    std::function<void(std::int64_t sent, std::int64_t total)> progress;
};

/// How a message travelled.
enum class SmtpChannel {
    Plain,                 // no STARTTLS (not offered, or refused)
    Tls,                   // STARTTLS, the certificate verified
    TlsUnverified,         // opportunistic STARTTLS, the certificate not checked
    PlainAfterTlsFailure,  // opportunistic: STARTTLS offered but TLS could not be set up
};

struct SmtpResult {
    bool ok = false;
    bool connectFailed = false;  // the failure came before the server greeted (or was a time-out)
    bool connected = false;      // the server greeted
    std::string error;           // libcurl's error text, then the server's last refusal in brackets
    SmtpChannel channel = SmtpChannel::Plain;
    std::string tlsError;  // PlainAfterTlsFailure: why TLS could not be set up
};

/// The "log.txt" line of a delivery to Server:Port that the server accepted: which way the message
/// went; "" for a failed one (the mail log says why).
std::string SmtpChannelText(const SmtpRequest& request, const SmtpResult& result);

class SmtpIF {
public:
    SmtpIF();
    ~SmtpIF();
    SmtpIF(const SmtpIF&) = delete;
    SmtpIF& operator=(const SmtpIF&) = delete;

    /// Delivers the message. Never throws.
    SmtpResult Send(const SmtpRequest& request, const core::TlsSettings& tls);

private:
    void* m_handle;  // CURL*
};

}  // namespace services
