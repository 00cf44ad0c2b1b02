#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "orvanta-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    const fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

namespace {
TempDir* g_home = nullptr;

// With ORVANTA_TEST_WATCHDOG=N (scripts/test sets it below CTest's own timeout), a test program
// still running after N seconds prints which test it is in and every thread's stack (through gdb,
// when installed), then aborts: a hang then fails with the place it hangs at instead of being
// killed without a word.
void StartWatchdog() {
    const char* value = std::getenv("ORVANTA_TEST_WATCHDOG");
    const int seconds = value ? std::atoi(value) : 0;
    if (seconds <= 0) return;
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "\n*** test program still running after %d s (in %s.%s); its threads:\n", seconds,
                     test ? test->test_suite_name() : "-", test ? test->name() : "-");
        std::fflush(stderr);
        char command[160];
        std::snprintf(command, sizeof command, "gdb -q -nx -batch -p %d -ex 'thread apply all bt' 1>&2",
                      static_cast<int>(::getpid()));
        // Where the kernel lets a process be traced only by its ancestors, allow gdb (our child).
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
        if (std::system(command) != 0) std::fprintf(stderr, "(the stacks could not be printed)\n");
        std::abort();
    }).detach();
}
}  // namespace

const std::string& TestProgramHome() { return g_home->path(); }

int RunAllTests(int argc, char** argv) {
    TempDir home;
    g_home = &home;
    setenv("ORVANTA_HOME", home.path().c_str(), 1);
    setenv("LC_ALL", "C", 1);
    ::testing::InitGoogleTest(&argc, argv);
    StartWatchdog();
    const int result = RUN_ALL_TESTS();
    g_home = nullptr;
    return result;
}

}  // namespace testsupport
