// A fresh language state for the language and flag-bar tests: an empty System folder in the test
// program home, default settings, no current language and no main-window callbacks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "tests/support/TestSupport.h"
#include "themes/ThemeFolders.h"

namespace testsupport {

inline void ResetLanguageState() {
    std::filesystem::remove_all(themes::SystemFolderPath());
    std::filesystem::create_directories(themes::SystemFolderPath());
    registration::AppSettings() = registration::MainSettings{};
    registration::RegSettings() = registration::RegistrationSettings{};
    registration::CurrentLanguage() = registration::LanguageTexts{};
    registration::LanguageCallbacks() = registration::LanguageHost{};
}

/// Writes a file into the System folder.
inline void WriteSystemFile(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(themes::SystemFolderPath() + name, bytes));
}

}  // namespace testsupport
