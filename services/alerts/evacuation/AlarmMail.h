// The evacuation list's mail: one mail per recipient (a host id or an address) with the list's
// PDF, the host's record for the templates, and the hosts the settings dialog offers as
// recipients. UI thread only; the mails go on mail workers. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace services {

/// Mails the list (Attachment: the PDF's path, may be empty) to every recipient.
void MailAlarmList(const std::string& attachment);

/// "Dina besökare som är incheckade just nu:" and a line per visitor of the host still inside;
/// "" when there is none or the query fails.
std::string GetRecipientCurrentVisitors(std::string_view hostId);
/// The host's row as name = value items; "" when the query fails or finds nothing.
std::string GetAlarmHostRecord(std::string_view hostId);

/// The hosts with an e-mail address as check-list lines (id, TAB, "first last department"), one
/// line per host id (the later text), CR LF between lines; false when the query fails.
bool AlarmRecipientEntries(std::string* entries);

}  // namespace services
