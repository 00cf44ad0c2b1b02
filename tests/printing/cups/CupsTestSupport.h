// Skips a test without the private CUPS server, or fails it when the run requires its peers.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

namespace cupstest {

/// True when the private CUPS server of scripts/test is there (ORVANTA_TEST_CUPS).
inline bool HavePrivateCups() {
    const char* socket = std::getenv("ORVANTA_TEST_CUPS");
    return socket && *socket;
}

/// The file a test queue of the private server writes its latest job to ("TestCard" ->
/// ".../testcard.prn", beside the server's socket); "" without the server.
inline std::string QueueOutputFile(const std::string& queue) {
    if (!HavePrivateCups()) return {};
    std::string path = std::getenv("ORVANTA_TEST_CUPS");
    path.erase(path.rfind('/') + 1);
    for (const char c : queue) path += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return path + ".prn";
}

/// Keeps other test programs off the private server's queues while it lives (tests run in
/// parallel and a queue's file holds only its latest job). Does nothing without the server.
/// Waits at most kWaitSeconds for another program to let the lock go, then fails the test and
/// goes on without it (a holder that hangs must not hang every test behind it). Nested locks in
/// one program share the first one: a second open file's flock would wait for the first.
class QueueLock {
public:
    static constexpr int kWaitSeconds = 180;

    QueueLock() {
        if (!HavePrivateCups()) return;
        m_counted = true;
        if (HeldHere()++ > 0) return;
        std::string path = std::getenv("ORVANTA_TEST_CUPS");
        path.erase(path.rfind('/') + 1);
        path += "queues.lock";
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            ADD_FAILURE() << "cannot open the test queues' lock " << path;
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "the test queues' lock " << path << " was not let go within " << kWaitSeconds
                              << " s: another test program holding it has hung (going on without the lock)";
                break;
            }
            ::usleep(20000);
        }
    }
    ~QueueLock() {
        if (m_counted) --HeldHere();
        if (m_fd >= 0) ::close(m_fd);  // closing lets the lock go
    }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    static int& HeldHere() {
        static int held = 0;
        return held;
    }
    int m_fd = -1;
    bool m_counted = false;
};

}  // namespace cupstest

#define CUPS_OR_SKIP()                                                                                       \
    do {                                                                                                     \
        if (!cupstest::HavePrivateCups()) {                                                                  \
            const char* require = std::getenv("ORVANTA_REQUIRE_PEERS");                                      \
            if (require && std::string(require) == "1") FAIL() << "ORVANTA_TEST_CUPS is not set";            \
            GTEST_SKIP() << "no private CUPS server: run scripts/test, which starts one (scripts/peers.sh)"; \
        }                                                                                                    \
    } while (0)
