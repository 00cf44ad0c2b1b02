/*
 * Keeps one set of callbacks for the whole program and calls each one only if it is filled, so
 * callers need no check of their own.
 */
#include "registration/visitors/VisitorHooks.h"

#include <utility>

namespace registration {

namespace {

VisitorHooks& Installed() {
    // Built on the first call, so hooks can be set during static initialisation too.
    static VisitorHooks hooks;
    return hooks;
}

}  // namespace

// Replaces the whole set: a member left empty in the new one switches that hook off.
void SetVisitorHooks(VisitorHooks hooks) { Installed() = std::move(hooks); }

void ShowVisitorStatus(std::string_view text) {
    if (Installed().showStatus) Installed().showStatus(text);
}

void ShowVisitorStatusTimed(std::string_view text, int milliseconds, std::string_view caption) {
    if (Installed().showStatusTimed) Installed().showStatusTimed(text, milliseconds, caption);
}

void CloseVisitorStatus() {
    if (Installed().closeStatus) Installed().closeStatus();
}

bool RunConnectionLost(const std::function<bool()>& reconnect) {
    return Installed().connectionLost && Installed().connectionLost(reconnect);
}

VisitorWaitCursor::VisitorWaitCursor() {
    if (Installed().waitCursor) Installed().waitCursor(true);
}

VisitorWaitCursor::~VisitorWaitCursor() {
    if (Installed().waitCursor) Installed().waitCursor(false);
}

}  // namespace registration
