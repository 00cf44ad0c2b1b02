// Fake Wi-Fi controllers on libssh's server side, for the controller modules' tests: a Cisco
// wireless LAN controller (log-in method "none", then "User:" and "Password:" prompts in its
// shell) or an Aruba controller (password log-in, "enable" and its password), each answering the
// lines it receives from a table the test gives. Bound to 127.0.0.1 on a free port, with an
// ed25519 host key of its own; serves one connection at a time on a thread of its own.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

class FakeSshController {
public:
    enum class Kind { Wlc, Aruba };
    /// The answer to a command line: the text to send, or one of these. A text followed by kClose
    /// is sent and the connection then closed.
    static constexpr const char* kSilence = "<silence>";
    static constexpr const char* kClose = "<close>";
    /// Output that never stops: a line every 20 ms (kStream), or as fast as the channel takes it
    /// (kFlood), until the client leaves or 20 s have passed.
    static constexpr const char* kStream = "<stream>";
    static constexpr const char* kFlood = "<flood>";
    /// Answers a command line (after the log-in); the default answers with the prompt.
    using Answer = std::function<std::string(const std::string& line)>;

    FakeSshController(Kind kind, std::string user, std::string password, Answer answer = {});
    ~FakeSshController();
    FakeSshController(const FakeSshController&) = delete;
    FakeSshController& operator=(const FakeSshController&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    /// Every line received in the shells, in order (log-in lines included).
    std::vector<std::string> Lines() const;
    /// Shell log-ins completed (the user and password of the WLC's prompts, or Aruba's "enable"
    /// password).
    int LogIns() const;
    /// Connections accepted so far, and those the client ended.
    int Connections() const;
    /// The host key in the known-hosts form ("ssh-ed25519 AAAA...").
    std::string PublicKeyLine() const;
    /// The prompt a command is answered with.
    std::string Prompt() const;
    /// Aruba: "enable" gets no answer.
    std::atomic<bool> silentAfterEnable{false};
    /// Bytes of endless output sent so far.
    std::size_t Streamed() const;

private:
    void Serve();
    void Shell(void* session, void* channel);
    void Record(const std::string& line);
    void Stream(void* channel, bool flood);

    Kind m_kind;
    std::string m_user, m_password;
    Answer m_answer;
    void* m_bind = nullptr;
    void* m_key = nullptr;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    int m_logIns = 0;
    int m_connections = 0;
    std::size_t m_streamed = 0;
    std::thread m_thread;
};

}  // namespace testpeers
