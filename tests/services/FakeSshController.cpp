/*
 * Runs a scripted SSH server on the local machine that plays one of two network controllers for
 * tests. The constructor makes a key, listens on a free port and starts one thread, which serves a
 * single client at a time. That thread takes each client through key exchange, authentication and
 * the shell request, then imitates the controller's own log-in dialogue and answers further lines
 * through a function given by the test. The test reads the recorded lines and counters from its
 * own thread, so these are shared under a mutex. The destructor raises a stop flag that the loops
 * check, and joins the thread before it frees anything.
 */
#include "tests/services/FakeSshController.h"

#include <arpa/inet.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

// The message API of libssh's server side is the simplest for a scripted peer; it is deprecated
// in favour of callbacks but still complete.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace testpeers {

namespace {

void Write(ssh_channel channel, const std::string& text) {
    if (!text.empty()) ssh_channel_write(channel, text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

// Every step that fails returns early and leaves the thread unstarted and the port unset. The key
// and the bind are stored as soon as they exist, so the destructor can free them in that case too.
FakeSshController::FakeSshController(Kind kind, std::string user, std::string password, Answer answer)
    : m_kind(kind), m_user(std::move(user)), m_password(std::move(password)), m_answer(std::move(answer)) {
    ssh_init();
    ssh_key key = nullptr;
    if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) != SSH_OK) return;
    m_key = key;
    ssh_bind bind = ssh_bind_new();
    m_bind = bind;
    ssh_bind_options_set(bind, SSH_BIND_OPTIONS_BINDADDR, "127.0.0.1");
    // Port 0 lets the system choose a free port, so several servers can run at once. The number
    // chosen is read back with getsockname after listening.
    ssh_bind_options_set(bind, SSH_BIND_OPTIONS_BINDPORT_STR, "0");
    // The bind takes its own copy of the key, which it frees.
    ssh_key serverKey = nullptr;
    char* b64 = nullptr;
    // The private key is copied by exporting it to text and importing it again, which leaves m_key
    // with this object for PublicKeyLine().
    if (ssh_pki_export_privkey_base64(key, nullptr, nullptr, nullptr, &b64) == SSH_OK) {
        ssh_pki_import_privkey_base64(b64, nullptr, nullptr, nullptr, &serverKey);
        ssh_string_free_char(b64);
    }
    if (!serverKey || ssh_bind_options_set(bind, SSH_BIND_OPTIONS_IMPORT_KEY, serverKey) != SSH_OK) return;
    if (ssh_bind_listen(bind) != SSH_OK) return;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(ssh_bind_get_fd(bind), reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    m_port = ntohs(address.sin_port);
    // Started last, when the socket already listens and the port is known. A client can therefore
    // connect as soon as the constructor returns.
    m_thread = std::thread([this] { Serve(); });
}

FakeSshController::~FakeSshController() {
    // The order matters: the thread uses the bind until it ends, so it is told to stop and joined
    // before the bind and the key are freed.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_bind) ssh_bind_free(static_cast<ssh_bind>(m_bind));
    if (m_key) ssh_key_free(static_cast<ssh_key>(m_key));
}

std::vector<std::string> FakeSshController::Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy made under the lock, so the caller can go through it while the server goes on
    // recording.
    return m_lines;
}

int FakeSshController::LogIns() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logIns;
}

int FakeSshController::Connections() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

std::size_t FakeSshController::Streamed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_streamed;
}

std::string FakeSshController::PublicKeyLine() const {
    char* b64 = nullptr;
    ssh_key key = static_cast<ssh_key>(m_key);
    if (!key || ssh_pki_export_pubkey_base64(key, &b64) != SSH_OK) return {};
    // The key type, a space and the key in base64, for example beginning with "ssh-ed25519 ". A
    // server without a key gives an empty string.
    std::string line = std::string(ssh_key_type_to_char(ssh_key_type(key))) + " " + b64;
    ssh_string_free_char(b64);
    return line;
}

std::string FakeSshController::Prompt() const {
    return m_kind == Kind::Wlc ? "\r\n(Cisco Controller) >" : "\r\n(host) #";
}

void FakeSshController::Record(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(line);
}

void FakeSshController::Serve() {
    ssh_bind bind = static_cast<ssh_bind>(m_bind);
    while (!m_stop) {
        pollfd fd{ssh_bind_get_fd(bind), POLLIN, 0};
        // Waits at most 100 ms for a client, so that the stop flag is seen soon even when nobody
        // connects.
        if (poll(&fd, 1, 100) <= 0) continue;
        ssh_session session = ssh_new();
        // A client that stops talking during the key exchange or the log-in must not keep this
        // thread (and the destructor's join) waiting: the session's blocking calls give up.
        long seconds = 10;
        ssh_options_set(session, SSH_OPTIONS_TIMEOUT, &seconds);
        if (ssh_bind_accept(bind, session) != SSH_OK || ssh_handle_key_exchange(session) != SSH_OK) {
            ssh_free(session);
            continue;
        }
        {
            // Counted after the key exchange, so a client that breaks off before that leaves no
            // trace in Connections().
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_connections;
        }
        ssh_channel channel = nullptr;
        bool authenticated = false, shell = false;
        // Answers requests until a shell is granted. A null message, from a client that left or
        // went quiet too long, ends the loop without one.
        while (!shell && !m_stop) {
            ssh_message message = ssh_message_get(session);
            if (!message) break;
            const int type = ssh_message_type(message);
            const int subtype = ssh_message_subtype(message);
            if (type == SSH_REQUEST_AUTH && !authenticated) {
                // The WLC lets everybody in at the SSH level and asks for user and password inside
                // the shell. The Aruba wants the right password here and asks for it again after
                // "enable".
                const bool none = m_kind == Kind::Wlc && subtype == SSH_AUTH_METHOD_NONE;
                const char* user = ssh_message_auth_user(message);
                const char* password = ssh_message_auth_password(message);
                const bool byPassword = m_kind == Kind::Aruba && subtype == SSH_AUTH_METHOD_PASSWORD && user &&
                                        password && m_user == user && m_password == password;
                if (none || byPassword) {
                    authenticated = true;
                    ssh_message_auth_reply_success(message, 0);
                } else {
                    // A refusal names the method that would work, so the client knows what to try
                    // next.
                    ssh_message_auth_set_methods(message,
                                                 m_kind == Kind::Wlc ? SSH_AUTH_METHOD_NONE : SSH_AUTH_METHOD_PASSWORD);
                    ssh_message_reply_default(message);
                }
            } else if (type == SSH_REQUEST_CHANNEL_OPEN && subtype == SSH_CHANNEL_SESSION && authenticated) {
                channel = ssh_message_channel_request_open_reply_accept(message);
            } else if (type == SSH_REQUEST_CHANNEL && channel &&
                       (subtype == SSH_CHANNEL_REQUEST_PTY || subtype == SSH_CHANNEL_REQUEST_SHELL)) {
                ssh_message_channel_request_reply_success(message);
                // A terminal request is granted but keeps the loop going; only the shell request
                // ends it.
                shell = subtype == SSH_CHANNEL_REQUEST_SHELL;
            } else {
                ssh_message_reply_default(message);
            }
            ssh_message_free(message);
        }
        if (shell) Shell(session, channel);
        // The channel belongs to the session, so it is freed first.
        if (channel) ssh_channel_free(channel);
        ssh_disconnect(session);
        ssh_free(session);
    }
}

void FakeSshController::Shell(void* sessionPtr, void* channelPtr) {
    (void)sessionPtr;
    ssh_channel channel = static_cast<ssh_channel>(channelPtr);
    // Log-in steps: WLC 0 "User:" sent, 1 "Password:" sent; Aruba 0 ">" shown, 1 "Password:" sent
    // after "enable"; 2 logged in.
    int step = 0;
    std::string user;
    Write(channel, m_kind == Kind::Wlc ? "\r\n(Cisco Controller)\r\nUser: " : "Welcome to Aruba\r\n(host) >");
    std::string pending;
    char buffer[4096];
    while (!m_stop && ssh_channel_is_open(channel) && !ssh_channel_is_eof(channel)) {
        // Returns after 100 ms without data, which lets the loop look at the stop flag again.
        const int n = ssh_channel_read_timeout(channel, buffer, sizeof buffer, 0, 100);
        if (n == SSH_ERROR || n == SSH_EOF) break;
        if (n <= 0) continue;
        pending.append(buffer, static_cast<std::size_t>(n));
        // A line ends at CR. One read may hold several lines or part of one; the unfinished rest
        // waits in pending for the next read.
        for (std::size_t cr = pending.find('\r'); cr != std::string::npos; cr = pending.find('\r')) {
            const std::string line = pending.substr(0, cr);
            pending.erase(0, cr + 1);
            if (!pending.empty() && pending[0] == '\n') pending.erase(0, 1);
            // Every line is recorded before it is interpreted, the user name and passwords
            // included, so a test can check the whole dialogue.
            Record(line);
            if (m_kind == Kind::Wlc && step == 0) {
                user = line;
                step = 1;
                Write(channel, "Password:");
            } else if (m_kind == Kind::Wlc && step == 1) {
                if (user == m_user && line == m_password) {
                    step = 2;
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        ++m_logIns;
                    }
                    Write(channel, Prompt());
                } else {
                    // A wrong user or password starts again at the user name, not at the password.
                    step = 0;
                    Write(channel, "\r\nUser: ");
                }
            } else if (m_kind == Kind::Aruba && step == 0 && line == "enable") {
                // The line has been recorded but gets no answer, which lets a test see how its
                // client handles a controller that stops replying.
                if (silentAfterEnable) continue;
                step = 1;
                Write(channel, "\r\nPassword:");
            } else if (m_kind == Kind::Aruba && step == 1) {
                if (line == m_password) {
                    step = 2;
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_logIns;
                }
                Write(channel, line == m_password ? Prompt() : "\r\n% Authentication failed\r\n(host) >");
            } else {
                // The controller echoes the command before its answer.
                std::string answer = m_answer ? m_answer(line) : Prompt();
                if (answer == kSilence) continue;
                // Streaming takes over the channel for good: when it returns, the shell is over as
                // well.
                if (answer == kStream || answer == kFlood) return Stream(channel, answer == kFlood);
                // An answer may end with kClose, which is cut off before sending and closes the
                // shell afterwards. An answer that is nothing but kClose closes it without even an
                // echo.
                const bool close = answer.size() >= std::strlen(kClose) &&
                                   answer.compare(answer.size() - std::strlen(kClose), std::string::npos, kClose) == 0;
                if (close) answer.resize(answer.size() - std::strlen(kClose));
                if (answer.empty() && close) return;
                // A pager key is not echoed.
                Write(channel, (line == " " ? "" : line + "\r\n") + answer);
                if (close) return;
            }
        }
    }
}

void FakeSshController::Stream(void* channelPtr, bool flood) {
    ssh_channel channel = static_cast<ssh_channel>(channelPtr);
    // A flood sends blocks of 8194 bytes about every millisecond; the ordinary stream sends 28
    // bytes about every 20 ms.
    const std::string line = flood ? std::string(8192, 'x') + "\r\n" : "Lorem ipsum dolor sit amet\r\n";
    // Ends the stream after 20 seconds even if the client neither closes nor the test stops the
    // server.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char sink[256];
    while (!m_stop && std::chrono::steady_clock::now() < end) {
        // Reading what comes notices a client that closed the channel.
        const int n = ssh_channel_read_nonblocking(channel, sink, sizeof sink, 0);
        if (n == SSH_ERROR || n == SSH_EOF || !ssh_channel_is_open(channel) || ssh_channel_is_eof(channel)) return;
        // Only as much as the client's window takes, so that a client that stopped reading never
        // blocks this thread.
        if (ssh_channel_window_size(channel) >= line.size()) {
            if (ssh_channel_write(channel, line.data(), static_cast<uint32_t>(line.size())) == SSH_ERROR) return;
            std::lock_guard<std::mutex> lock(m_mutex);
            // Counts only what was really written, so the number stands still while the client's
            // window is too small for a whole line.
            m_streamed += line.size();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(flood ? 1 : 20));
    }
}

}  // namespace testpeers
