/*
 * Writes trace lines with the secrets of their exchange blotted out. WifiExchangeSecrets gathers
 * the secrets from the settings and the request, and the caller passes them along with each line.
 * WifiLog then masks the finished line as a whole, so a secret is found wherever it stands in it.
 */
#include "services/wifi/WifiTrace.h"

#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/SafeFile.h"
#include "core/SettingCipher.h"
#include "core/TextCompare.h"

namespace services {

std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets) {
    std::vector<bool> covered(text.size(), false);
    bool any = false;
    for (const std::string& secret : secrets) {
        if (secret.empty()) continue;
        // Stepping on by one also finds overlapping occurrences: "aa" in "aaa" is found at 0 and
        // 1, which covers all three characters.
        for (std::size_t at = text.find(secret); at != std::string_view::npos; at = text.find(secret, at + 1)) {
            for (std::size_t i = at; i < at + secret.size(); ++i) covered[i] = true;
            any = true;
        }
    }
    if (!any) return std::string(text);
    std::string masked;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!covered[i]) {
            masked += text[i];
        } else if (i == 0 || !covered[i - 1]) {
            // Written only at the start of a covered stretch: "abc" and "bcd" in "xabcdx" give
            // "x********x".
            masked += kMaskedSecret;
        }
    }
    return masked;
}

std::vector<std::string> WifiExchangeSecrets(std::string_view settings, std::string_view request) {
    std::vector<std::string> secrets;
    for (const char* name : {"Password", "sms.smtp.password"}) {
        const std::string stored = core::GetTabbedParam(name, settings);
        secrets.push_back(stored);
        // Either form can turn up in a line. Missing items give empty entries, which MaskSecrets
        // skips.
        secrets.push_back(core::DecryptSettingValue(stored));
    }
    secrets.push_back(core::GetTabbedParam("password", request));
    return secrets;
}

void WifiLog(std::string_view line, const std::vector<std::string>& secrets) {
    // The log names guests and their accounts: whatever mode it was made with, only the program's
    // user (and a shared home's group) reads it.
    core::KeepFilePrivate(core::ProgramFolder() + "wifilog.txt");
    core::WriteLogLine(MaskSecrets(line, secrets), false, "wifilog.txt");
}

void WifiLogPlainHttp(std::string_view module, std::string_view url, const std::vector<std::string>& secrets) {
    if (core::IsSameText(url.substr(0, 7), "http://"))
        WifiLog(std::string(module) + " - http: credentials are sent unencrypted", secrets);
}

}  // namespace services
