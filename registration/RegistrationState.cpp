#include "registration/RegistrationState.h"

#include <cstdio>
#include <cstdlib>

#include "registration/visit/BadgePrintEngine.h"

namespace registration {

namespace {

RegistrationState* g_installed = nullptr;

}  // namespace

RegistrationState::RegistrationState() = default;
RegistrationState::~RegistrationState() = default;

BadgePrintEngine& RegistrationState::BadgePrint() {
    if (m_badgePrint) return *m_badgePrint;
    if (!m_engineBadgePrint) m_engineBadgePrint = std::make_unique<EngineBadgePrint>(ProgramPrintEngine());
    return *m_engineBadgePrint;
}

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
