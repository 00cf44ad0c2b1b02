// The mail engine: one message sent at once on the calling thread, with its result.
//
// Smtp is the SMTP settings string, a tabbed parameter string: Host (used unchanged), Port (25
// when absent or not an integer; 587 asks for STARTTLS), UserID, Password (plain or an encrypted
// setting value). A login asks for STARTTLS on every port unless [Mail] "AllowPlainLogin" is set.
// A failure is shown in an information box and written to the mail log; the exchange writes its
// "status - ", "work ..." and "disconnected" lines to "log.txt". Texts are Windows-1252.
#pragma once

#include <string>

namespace services {

/// Sends one message (Mode 0: at once, nothing shown beforehand). Html: the body goes as an HTML
/// part, else as plain text; the caller takes it from its template, never from the filled body,
/// whose fields may hold anything. True when the server accepted it. Blocks for the whole
/// exchange.
bool SendMailMessage(const std::string& smtp, const std::string& from, const std::string& to, const std::string& cc,
                     const std::string& bcc, const std::string& subject, const std::string& body, int mode, bool html);

}  // namespace services
