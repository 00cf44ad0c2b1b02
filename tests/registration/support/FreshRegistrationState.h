// Every registration test runs on a registration state of its own: a fresh state of defaults is
// installed when a test starts and dropped when it ends, so no test sees what another one set.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "registration/RegistrationState.h"

namespace testsupport {

class FreshRegistrationState : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { m_state.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { m_state.reset(); }

private:
    std::optional<registration::ScopedRegistrationState> m_state;
};

/// Gives every test of the program its fresh registration state; call before RunAllTests.
inline void UseFreshRegistrationState() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRegistrationState);
}

}  // namespace testsupport
