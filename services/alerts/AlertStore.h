// The alert settings and alert messages of the visitor database's settings table (system values:
// rows with an empty Workstation and Section, on the connection named with DbIniSetConnection).
//
// The settings are one value, "Alert.Settings", a semicolon parameter string kept in memory as a
// tabbed one (AlertSettingsText): loaded on first use, from the legacy file "MailSettings.cfg"
// when nothing is stored, replaced by the settings dialog's save. Items: SmtpServer, SmtpPort,
// SmtpUserID, SmtpPassword (an encrypted setting value), SMSProvider, SMSFrom,
// Recipient.EmailFrom, Visitor.EmailFrom, Recipient.EmailField, Recipient.SMSNumberField,
// Visitor.EmailField, Visitor.SMSNumberField, <Channel>.<Event>.Disabled ("1" = off) and LastChange.
//
// Each message is two values, "Alert.<Channel>.<Event>.Subject" and ".Body" (a body keeps its line
// breaks as CR LF), never cached. Texts are Windows-1252. UI thread only; nothing here throws.
#pragma once

#include <string>
#include <string_view>

namespace services {

/// The loaded settings text (tabbed); empty until loaded.
std::string& AlertSettingsText();
/// Empties the loaded text, so that the next use loads again (the program's end, tests).
void ForgetAlertSettings();

/// AlertSettingsText, loaded first when empty.
std::string GetAlertSettings();
/// Replaces AlertSettingsText and stores it, with ";" between the items, as "Alert.Settings".
void StoreAlertSettings(std::string_view settings);
std::string GetVisitorEmailField();
std::string GetVisitorSmsNumberField();

bool GetAlertMessageDisabled(std::string_view event, std::string_view channel);
/// Changes AlertSettingsText only.
void SetAlertMessageDisabled(std::string_view event, std::string_view channel, bool disabled);
/// The stored message, with the built-in texts of AreaRequest and AreaResponse where a part is
/// empty; true when subject or body is not empty.
bool GetAlertMessage(std::string_view event, std::string_view channel, std::string* subject, std::string* body);
bool GetAlertMessageEx(std::string_view event, std::string_view channel, std::string* subject, std::string* body,
                       bool* disabled);
/// Writes both keys; true when subject or body is not empty.
bool SetAlertMessage(std::string_view event, std::string_view channel, std::string_view subject, std::string_view body);
bool SetAlertMessageEx(std::string_view event, std::string_view channel, std::string_view subject,
                       std::string_view body, bool disabled);
/// Not switched off, the channel "Email" or "SMS" (any case) and a stored body.
bool HasAlertMessage(std::string_view event, std::string_view channel);

/// The settings built from "MailSettings.cfg" (empty when there is none); its three e-mail
/// messages are written to the message keys.
std::string ConvertMailSettingsToAlertSettings();

}  // namespace services
