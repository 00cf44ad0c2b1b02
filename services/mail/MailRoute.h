// Which way a message goes and to which SMTP server: pure routines over the mail parameter
// block's "Host" and "Port" items. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

#include "services/mail/MailSettings.h"

namespace services {

/// True when Host selects the message relay instead of SMTP: "cloud" or "vesmar" (case ignored),
/// or a value holding "://" + RelayHost1 + "/visitormessage/" or RelayHost2 + "/visitormessage"
/// (case ignored; an empty relay host name never matches).
bool IsRelayHost(std::string_view host, const MailSettings& settings);

/// The relay's address for Host: Host itself when it begins with "http" (case ignored), else
/// "https://" + RelayHost1 + "/visitormessage/"; "" when that is wanted and RelayHost1 is empty.
std::string RelayAddress(std::string_view host, const MailSettings& settings);

struct SmtpTarget {
    std::string server;
    int port = 25;
    bool tls = false;  // STARTTLS asked for
};

/// The mail worker's reading: ":tls" (any case) in Host or Port asks for TLS and is cut off with
/// everything after it; the port is the remaining text's integer value, 25 when it is none; port
/// 587 asks for TLS too.
SmtpTarget WorkerSmtpTarget(std::string_view host, std::string_view port);
/// The mail engine's reading: Host unchanged; the port as above without the ":tls" rule; only
/// 587 asks for TLS.
SmtpTarget EngineSmtpTarget(std::string_view host, std::string_view port);

}  // namespace services
