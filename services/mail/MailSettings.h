// The mail settings of the program settings file, read once on the UI thread:
//   [Mail] "RelayHost1"      host name (and optional port and path) of the message relay; the
//                            built-in relay address is "https://" + it + "/visitormessage/"
//   [Mail] "RelayHost2"      the second relay host name of the route choice
//   [Mail] "AllowPlainLogin" "1": a login may go in clear to a server that cannot do STARTTLS
// Both host names are empty by default: "cloud" and "vesmar" then fail with a log line. Every
// mail worker copies the settings at its start. Texts are Windows-1252.
#pragma once

#include <memory>
#include <string>

namespace services {

struct MailSettings {
    std::string relayHost1;
    std::string relayHost2;
    bool allowPlainLogin = false;
};

/// Reads [Mail] through the settings store (UI thread) and makes it the copy every thread uses.
void LoadMailSettings();
/// The copy made by the last LoadMailSettings(); the defaults before the first. Any thread.
std::shared_ptr<const MailSettings> CurrentMailSettings();

}  // namespace services
