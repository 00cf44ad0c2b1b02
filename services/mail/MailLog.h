// The mail log: "MailLog.txt" in the program folder (every result), else "MailLogOK.txt"
// (successes) and "MailLogFailed.txt" (failures); a line goes only to a file that exists.
// Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace services {

/// The text of a mail log line after its time stamp: the items Result ("OK", or "Failed - " +
/// ErrorText), then From, To, CC, BCC, Subject and Host of Block (a mail parameter block) where
/// not empty, each as "Name: value, " ("=" anywhere becomes ": ", TAB ", ").
std::string MailLogBody(std::string_view errorText, std::string_view block);

/// Appends one line for the message Block describes; an empty ErrorText means success. Any
/// thread; never fails in a way the caller sees.
void WriteMailLog(std::string_view errorText, std::string_view block);

}  // namespace services
