// The mail worker: one detached thread per message with its own copies of subject, body and
// mail parameter block (a tabbed parameter string: Host, Port, UserID, Password, From, To, CC,
// BCC, Attachments, and Html: "1" sends the body as HTML, "0" as plain text, absent lets a body
// holding "<html>" be HTML). It sends by SMTP, or to the message relay over HTTPS when Host names the
// relay, writes one mail log line and ends. Callers never learn the result. Texts are
// Windows-1252.
#pragma once

#include <string>

namespace services {

/// Starts a worker for the message and returns at once. Any thread.
void StartMailThread(const std::string& subject, const std::string& body, const std::string& params);

/// The worker's body, on the calling thread: the route by Host, the delivery and the mail log
/// line. Copies the mail and TLS settings at its start. Never throws.
void RunMailWorker(const std::string& subject, const std::string& body, const std::string& params);

/// The relay route of RunMailWorker: one POST of the message's items to the relay's https address
/// (the HTTP transport plug-in carries it when one is present), its answer as the mail log line.
void SendCloudMessage(const std::string& subject, const std::string& body, const std::string& params);

}  // namespace services
