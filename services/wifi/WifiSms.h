// Guest credentials by SMS: an e-mail to the guest's mobile number at the provider's e-mail-to-SMS
// domain, sent at once through the mail engine with the SMS settings' own SMTP account.
//
// The SMS settings are the "sms.*" items of a Wi-Fi settings string: sms.smtp.server ("demo" in
// any case shows the message instead of sending it), sms.smtp.port, sms.smtp.userid,
// sms.smtp.password (an encrypted setting value), sms.smtp.provider, sms.smtp.sender,
// sms.numberfield, sms.subject and sms.body (line breaks as byte 255), the two templates with
// data-field tokens by field name. Texts are Windows-1252.
#pragma once

#include <string>

namespace services {

/// Sends the credentials SMS for Data (the visit record with WlanUser, WlanPassword, WlanValid,
/// WlanSSID, WlanSSIDPassword, FirstName and LastName added) under Settings (the caller's copy of
/// the Wi-Fi settings string, its sms.body the one chosen for this message). True when the mail
/// engine accepted the message or the demo showed it; else false with WifiLastError() set:
/// "Number not numeric." (nothing sent) or "Misslyckades att skicka epost till "<To>".". Its
/// traces go to "log.txt" with every password masked. Blocks for the whole exchange. On the UI
/// thread the demo shows an information box; on a worker it writes the lines to "log.txt".
/// Any thread.
bool WifiSendSMS(const std::string& data, const std::string& settings);

}  // namespace services
