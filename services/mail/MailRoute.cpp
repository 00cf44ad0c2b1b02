/*
 * Decides from the Host and Port texts whether a message goes to the relay or to an SMTP server,
 * and works out the address to use. No state is kept: the relay names come in with MailSettings.
 * The mail worker asks IsRelayHost first and then calls either RelayAddress or WorkerSmtpTarget.
 */
#include "services/mail/MailRoute.h"

#include <cstdint>

#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace services {

namespace {

bool ContainsNoCase(std::string_view needle, std::string_view text) {
    return core::FindNoCase(needle, text) != std::string_view::npos;
}

bool BeginsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && core::IsSameText(text.substr(0, start.size()), start);
}

// Text cut at ":tls" (any case); true in *tls when it was there.
std::string CutTls(std::string_view text, bool* tls) {
    // The flag is set here but never cleared, so calls for Host and Port can share it.
    // "smtp1:TLS:587" gives "smtp1", and the 587 is lost with the rest.
    const std::size_t at = core::FindNoCase(":tls", text);
    if (at == std::string_view::npos) return std::string(text);
    *tls = true;
    return std::string(text.substr(0, at));
}

int PortNumber(std::string_view text) {
    std::int32_t value = 0;
    return core::TryStrToInt32(text, &value) ? value : 25;
}

}  // namespace

bool IsRelayHost(std::string_view host, const MailSettings& settings) {
    if (core::IsSameText(host, "cloud") || core::IsSameText(host, "vesmar")) return true;
    if (!settings.relayHost1.empty() && ContainsNoCase("://" + settings.relayHost1 + "/visitormessage/", host))
        return true;
    // With an empty relayHost2 the needle would shrink to "/visitormessage" and match any server's
    // address with that path, hence the test.
    return !settings.relayHost2.empty() && ContainsNoCase(settings.relayHost2 + "/visitormessage", host);
}

std::string RelayAddress(std::string_view host, const MailSettings& settings) {
    if (BeginsWithNoCase(host, "http")) return std::string(host);
    if (settings.relayHost1.empty()) return {};
    return "https://" + settings.relayHost1 + "/visitormessage/";
}

SmtpTarget WorkerSmtpTarget(std::string_view host, std::string_view port) {
    SmtpTarget target;
    target.server = CutTls(host, &target.tls);
    target.port = PortNumber(CutTls(port, &target.tls));
    if (target.port == 587) target.tls = true;
    return target;
}

// A ":tls" stays in the server name here; IsPlainHostName in SmtpIF.cpp refuses a name with such a
// colon.
SmtpTarget EngineSmtpTarget(std::string_view host, std::string_view port) {
    SmtpTarget target;
    target.server = std::string(host);
    target.port = PortNumber(port);
    target.tls = target.port == 587;
    return target;
}

}  // namespace services
