/*
 * Chooses the capture method for the photo or the signature, preferring the host's answer to the
 * settings.
 */
#include "registration/pages/PageHost.h"

#include "core/ParamStrings.h"
#include "registration/RegistrationState.h"

namespace registration {

int CaptureMethodCode(PageHost* host, int kind) {
    // Presence decides, not the value, so a bound code of 0 counts too.
    if (host)
        if (const std::optional<int> bound = host->CaptureMethod(kind)) return *bound;
    const MainSettings& settings = State().app;
    return static_cast<int>(
        core::GetTabbedParamInt("Method", kind == 1 ? settings.capturePhoto : settings.captureSignature, 4));
}

}  // namespace registration
