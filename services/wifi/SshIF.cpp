/*
 * Holds a shell session on a controller through libssh. Open builds the connection in a local
 * Session and moves it to m_session only when the shell runs, so each early return releases what
 * was built so far. Send and Receive then work on that session's channel, and Close drops it. The
 * known-hosts path is shared by the whole process behind a mutex, and each Open reads it once.
 */
#include "services/wifi/SshIF.h"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>

#include "core/Paths.h"
#include "core/ProgramHome.h"

namespace services {

namespace {

std::mutex g_knownHostsMutex;
std::string g_knownHostsFile;

// Serves the trace lines only. Kinds other than RSA and DSS, Ed25519 among them, come out as
// "unknown" and are not refused for it.
std::string KeyTypeName(ssh_key key) {
    switch (ssh_key_type(key)) {
        case SSH_KEYTYPE_RSA:
            return "RSA";
        case SSH_KEYTYPE_DSS:
            return "DSS";
        default:
            return "unknown";
    }
}

// libssh allocates both the hash and the text, so both go back through its own free functions. An
// empty result means that one of the two could not be made; Open only traces the fingerprint and
// decides nothing by it.
std::string Fingerprint(ssh_key key) {
    unsigned char* hash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != 0) return {};
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    std::string fingerprint = text ? text : "";
    ssh_string_free_char(text);
    ssh_clean_pubkey_hash(&hash);
    return fingerprint;
}

// The known-hosts file exists as a regular file of mode 0600 (made so when missing).
bool PrepareKnownHosts(const std::string& path) {
    const std::string disk = core::DiskPath(path);
    // Without O_TRUNC an existing file keeps its records, while a missing one is created. Opening
    // for writing also shows that a new key could be recorded.
    const int fd = ::open(disk.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    struct stat info {};
    // Opening can succeed on a device or a pipe too, so the kind of file is tested separately.
    return ::stat(disk.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

void InitSshLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { ssh_init(); });
}

void SetSshKnownHostsFile(std::string path) {
    std::lock_guard<std::mutex> lock(g_knownHostsMutex);
    g_knownHostsFile = std::move(path);
}

std::string SshKnownHostsFile() {
    std::lock_guard<std::mutex> lock(g_knownHostsMutex);
    // The path is returned as a copy made under the lock, so a later SetSshKnownHostsFile does not
    // disturb a session being opened.
    return g_knownHostsFile.empty() ? core::ProgramFolder() + "ssh_known_hosts" : g_knownHostsFile;
}

struct SshIF::Session {
    ssh_session session = nullptr;
    ssh_channel channel = nullptr;

    // The channel belongs to the session and has to go first: ssh_free releases the session's
    // channels as well, so the channel calls must not come after it.
    ~Session() {
        if (channel) {
            ssh_channel_close(channel);
            ssh_channel_free(channel);
        }
        if (session) {
            ssh_disconnect(session);
            ssh_free(session);
        }
    }
};

SshIF::SshIF(Trace trace) : m_trace(std::move(trace)) { InitSshLibrary(); }

SshIF::~SshIF() = default;

// An end-of-file from the far side counts as closed even while the channel itself is still open.
bool SshIF::IsOpen() const {
    return m_session && m_session->channel && ssh_channel_is_open(m_session->channel) &&
           !ssh_channel_is_eof(m_session->channel);
}

bool SshIF::Open(const Options& options, bool* authRefused) {
    if (authRefused) *authRefused = false;
    // The earlier session is dropped before anything can fail, so a failed Open leaves no session
    // rather than the old one.
    Close();
    auto session = std::make_unique<Session>();
    session->session = ssh_new();
    if (!session->session) return false;
    ssh_session s = session->session;
    const std::string knownHosts = SshKnownHostsFile();
    // libssh takes whole seconds here: 10000 ms gives 10, 1500 ms gives 1, and 400 ms gives 0,
    // which is raised to 1.
    const long timeoutSeconds = std::max(1, options.connectTimeoutMs / 1000);
    const unsigned port = static_cast<unsigned>(options.port);
    ssh_options_set(s, SSH_OPTIONS_HOST, options.host.c_str());
    ssh_options_set(s, SSH_OPTIONS_PORT, &port);
    ssh_options_set(s, SSH_OPTIONS_USER, options.user.c_str());
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeoutSeconds);
    ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, knownHosts.c_str());
    ssh_options_set(s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, knownHosts.c_str());
    // Stops libssh from reading the user's and the system's ssh configuration files, which could
    // otherwise change the options set above.
    const int noConfig = 0;
    ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);

    if (ssh_connect(s) != SSH_OK) {
        m_trace("SSH connect failed: " + std::string(ssh_get_error(s)));
        return false;
    }
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(s, &key) != SSH_OK) {
        m_trace("SSH host key missing");
        return false;
    }
    const std::string type = KeyTypeName(key);
    const std::string fingerprint = Fingerprint(key);
    ssh_key_free(key);
    // This comes before the lookup, so a missing file is already an empty one by then, and before
    // the log-in, so no password is sent when the file is unusable.
    if (!PrepareKnownHosts(knownHosts)) {
        m_trace("SSH host key refused: the known-hosts file cannot be used, key " + type);
        return false;
    }
    switch (ssh_session_is_known_server(s)) {
        case SSH_KNOWN_HOSTS_OK:
            break;
        case SSH_KNOWN_HOSTS_UNKNOWN:
        case SSH_KNOWN_HOSTS_NOT_FOUND:
            // A first contact is accepted only once its key is written down; otherwise the next
            // connection would count as a first contact again and a changed key would go
            // unnoticed.
            if (ssh_session_update_known_hosts(s) != SSH_OK) {
                m_trace("SSH host key refused: not recorded, key " + type);
                return false;
            }
            m_trace("SSH host key recorded: " + fingerprint);
            break;
        default:
            m_trace("SSH host key refused: changed or not readable, key " + type);
            return false;
    }

    // Any result but SSH_AUTH_SUCCESS ends here, including a partial success, where the server
    // asks for a further method.
    const int auth = options.passwordAuth ? ssh_userauth_password(s, nullptr, options.password.c_str())
                                          : ssh_userauth_none(s, nullptr);
    if (auth != SSH_AUTH_SUCCESS) {
        m_trace(options.passwordAuth ? "HandleClientAuthenticationFailed" : "HandleClientAuthenticationFailed none");
        if (authRefused) *authRefused = true;
        return false;
    }
    m_trace("HandleClientAuthenticationSuccess");
    session->channel = ssh_channel_new(s);
    // The order matters: a channel, its session, a terminal, then the shell. The first step that
    // fails stops the chain.
    if (!session->channel || ssh_channel_open_session(session->channel) != SSH_OK ||
        ssh_channel_request_pty(session->channel) != SSH_OK || ssh_channel_request_shell(session->channel) != SSH_OK) {
        m_trace("SSH shell refused: " + std::string(ssh_get_error(s)));
        return false;
    }
    m_session = std::move(session);
    return true;
}

bool SshIF::Send(const std::string& text) {
    if (!IsOpen()) return false;
    const std::string line = text + "\r";
    // A short write counts as a failure: "show" goes out as five bytes with its carriage return,
    // so only a result of 5 is success.
    return ssh_channel_write(m_session->channel, line.data(), static_cast<uint32_t>(line.size())) ==
           static_cast<int>(line.size());
}

SshIF::Received SshIF::Receive(int timeoutMs, int quietMs, int chunkBytes) {
    Received received;
    if (!m_session || !m_session->channel) {
        received.closed = true;
        return received;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    ssh_channel channel = m_session->channel;
    // The same chunkBytes sizes the buffer and limits each read, so a read cannot run past its
    // end.
    std::string buffer(static_cast<std::size_t>(chunkBytes), '\0');
    // Takes one read of a stream; false once more than kMaxReplyBytes came.
    auto take = [&](int isError, int n) {
        (isError ? received.error : received.text).append(buffer.data(), static_cast<std::size_t>(n));
        if (!isError) received.count += static_cast<std::size_t>(n);
        // The chunk is appended before this test, so the one that crosses the limit is still kept;
        // timedOut tells the caller that the reply is not whole.
        if (received.text.size() + received.error.size() <= kMaxReplyBytes) return true;
        m_trace("SSH reply longer than " + std::to_string(kMaxReplyBytes) + " bytes: given up");
        received.timedOut = true;
        return false;
    };
    // The end of the channel: what both streams still hold is kept.
    auto ended = [&] {
        received.closed = true;
        for (const int isError : {0, 1})
            for (;;) {
                const int n =
                    ssh_channel_read_nonblocking(channel, buffer.data(), static_cast<uint32_t>(chunkBytes), isError);
                // Zero means that the stream is drained and a negative value that it failed; both
                // move on to the next stream.
                if (n <= 0) break;
                if (!take(isError, n)) return received;
            }
        return received;
    };
    bool any = false;
    for (;;) {
        // Before anything came, wait up to the deadline; after that, until the controller has
        // been quiet for QuietMs, but never past the deadline.
        const int left = static_cast<int>(std::max<Clock::rep>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
        // With quietMs 200 and 5000 ms left, the wait is 200 and an empty round ends the exchange.
        // With 80 ms left the wait is 80, too short to prove quiet, so unless more text comes the
        // exchange runs to the deadline and ends as timed out.
        const int wait = any ? std::min(quietMs, left) : left;
        bool got = false;
        for (const int isError : {0, 1}) {
            // Only the output stream is waited on. Error output gets a zero wait, so a round
            // blocks once, not twice.
            const int ready = ssh_channel_poll_timeout(channel, isError ? 0 : wait, isError);
            if (ready == SSH_ERROR || ready == SSH_EOF) return ended();
            if (ready <= 0) continue;
            const int n =
                ssh_channel_read_nonblocking(channel, buffer.data(), static_cast<uint32_t>(chunkBytes), isError);
            if (n == SSH_ERROR) return ended();
            if (n <= 0) continue;
            got = true;
            if (!take(isError, n)) return received;
        }
        if (got) {
            any = true;
        } else if (any && wait >= quietMs) {
            return received;  // quiet for QuietMs
        }
        // Tested after rounds that brought text as well, so a controller that keeps sending cannot
        // hold the caller past the deadline.
        if (Clock::now() >= deadline) {
            received.timedOut = true;
            return received;
        }
    }
}

void SshIF::Close() { m_session.reset(); }

}  // namespace services
