// The System folder of the language and flag-bar tests: empty in the test program home. Settings,
// language and main-window callbacks start from defaults in every test's fresh registration state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"
#include "themes/ThemeFolders.h"

namespace testsupport {

inline void MakeEmptySystemFolder() {
    std::filesystem::remove_all(themes::SystemFolderPath());
    std::filesystem::create_directories(themes::SystemFolderPath());
}

/// Writes a file into the System folder.
inline void WriteSystemFile(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(themes::SystemFolderPath() + name, bytes));
}

}  // namespace testsupport
