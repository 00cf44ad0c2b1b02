#include "registration/RegistrationState.h"

#include <cstdio>
#include <cstdlib>

namespace registration {

namespace {

RegistrationState* g_installed = nullptr;

}  // namespace

RegistrationState::RegistrationState() = default;
RegistrationState::~RegistrationState() = default;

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
