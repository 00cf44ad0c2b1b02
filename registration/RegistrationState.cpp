#include "registration/RegistrationState.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace registration {

namespace {

RegistrationState* g_installed = nullptr;

BadgePrintMaker& ProgramBadgePrintMaker() {
    static BadgePrintMaker maker;
    return maker;
}

}  // namespace

RegistrationState::RegistrationState() = default;
RegistrationState::~RegistrationState() = default;

BadgePrintEngine& RegistrationState::BadgePrint() {
    if (m_badgePrint) return *m_badgePrint;
    if (!m_engineBadgePrint) {
        if (!ProgramBadgePrintMaker()) {
            std::fputs("registration::State().BadgePrint() called with no badge printer maker set\n", stderr);
            std::abort();
        }
        m_engineBadgePrint = ProgramBadgePrintMaker()();
    }
    return *m_engineBadgePrint;
}

void SetProgramBadgePrintMaker(BadgePrintMaker maker) { ProgramBadgePrintMaker() = std::move(maker); }

RegistrationState& State() {
    if (!g_installed) {
        std::fputs("registration::State() called with no registration state installed\n", stderr);
        std::abort();
    }
    return *g_installed;
}

ScopedRegistrationState::ScopedRegistrationState()
    : m_owned(std::make_unique<RegistrationState>()), m_state(m_owned.get()), m_previous(g_installed) {
    g_installed = m_state;
}

ScopedRegistrationState::ScopedRegistrationState(RegistrationState& state) : m_state(&state), m_previous(g_installed) {
    g_installed = m_state;
}

ScopedRegistrationState::~ScopedRegistrationState() { g_installed = m_previous; }

}  // namespace registration
