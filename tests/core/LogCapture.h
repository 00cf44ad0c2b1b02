// Captures what the program writes to "log.txt" in the test program home during one test: the
// file exists (so lines are written) while the object lives and is removed afterwards.
#pragma once

#include <cstdio>
#include <string>

#include "tests/support/TestSupport.h"

class LogCapture {
public:
    LogCapture() : m_path(testsupport::TestProgramHome() + "log.txt") { testsupport::WriteFileBytes(m_path, ""); }
    ~LogCapture() { std::remove(m_path.c_str()); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string Text() const { return testsupport::ReadFileBytes(m_path); }

private:
    std::string m_path;
};
