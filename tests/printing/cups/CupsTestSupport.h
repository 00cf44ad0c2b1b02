// Skips a test without the private CUPS server, or fails it when the run requires its peers.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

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
class QueueLock {
public:
    QueueLock() {
        if (!HavePrivateCups()) return;
        std::string path = std::getenv("ORVANTA_TEST_CUPS");
        path.erase(path.rfind('/') + 1);
        m_fd = ::open((path + "queues.lock").c_str(), O_RDWR | O_CREAT, 0600);
        if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
    }
    ~QueueLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing lets the lock go
    }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    int m_fd = -1;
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
