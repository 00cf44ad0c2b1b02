// Traces of the guest-access service: "wifilog.txt" for the controller modules, "log.txt" for the
// SMS. No trace line carries a secret: every line, text received from a controller included,
// passes MaskSecrets with the secrets of its exchange. Texts are Windows-1252. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace services {

/// The stand-in a masked secret shows.
inline constexpr std::string_view kMaskedSecret = "********";

/// Text with every occurrence of each non-empty secret replaced by "********"; where occurrences
/// overlap or touch, their whole stretch becomes one "********".
std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets);

/// The secrets of an exchange under Settings (a Wi-Fi settings string) for Request (a guest
/// account request, may be ""): the administrator's and the SMTP password, each as stored and
/// decrypted, and the guest's password.
std::vector<std::string> WifiExchangeSecrets(std::string_view settings, std::string_view request);

/// Appends Line, masked, to "wifilog.txt" in the program folder when that file exists, first
/// giving the file the mode of a file of secrets (core::KeepFilePrivate).
void WifiLog(std::string_view line, const std::vector<std::string>& secrets);
/// WifiLog of "<Module> - http: credentials are sent unencrypted" when Url is a plain http
/// address (case ignored); nothing else.
void WifiLogPlainHttp(std::string_view module, std::string_view url, const std::vector<std::string>& secrets);

}  // namespace services
