// An SSH-2 client session on libssh for the controllers' command lines: connect with a time
// limit, the controller's host key checked against the program's own known-hosts file, log-in by
// method "none" or by password, a pty and a shell, lines typed with a carriage return, and
// received text handed over once the controller has been quiet for a while.
//
// Host keys: "ssh_known_hosts" in the program folder (mode 0600), libssh's known-hosts and global
// known-hosts file both, so no file of the system is read; ports other than 22 are kept as
// "[host]:port". A known and equal key goes on; a key seen for the first time is recorded and
// accepted; a changed key, a key of another type, or a file that cannot be read refuses the
// connection. A session is used by one thread at a time (the account lock serialises its users).
// Texts are Windows-1252 bytes as the controller sends them.
//
// An exchange (Receive) never outlasts its time limit, whatever the controller sends meanwhile,
// and keeps at most kMaxReplyBytes of text: a controller that never falls quiet (an endless
// banner or listing) ends it as a time-out.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace services {

/// Initialises libssh once (the program calls it on the UI thread before any worker starts; every
/// session asks again).
void InitSshLibrary();

/// The known-hosts file the controllers' sessions use; "" restores the program folder's
/// "ssh_known_hosts".
void SetSshKnownHostsFile(std::string path);
std::string SshKnownHostsFile();

class SshIF {
public:
    using Trace = std::function<void(const std::string& line)>;

    struct Options {
        std::string host;
        int port = 22;
        std::string user;
        std::string password;  // used only with passwordAuth
        bool passwordAuth = false;
        int connectTimeoutMs = 10000;
    };

    /// The most text (output and error output together) one exchange keeps.
    static constexpr std::size_t kMaxReplyBytes = 256 * 1024;

    /// What arrived before the controller fell quiet.
    struct Received {
        std::string text, error;
        std::size_t count = 0;  // bytes of text
        bool closed = false;    // the channel or the connection ended; what came before the end is kept
        bool timedOut = false;  // not quiet by the deadline, or more than kMaxReplyBytes
    };

    explicit SshIF(Trace trace);
    ~SshIF();
    SshIF(const SshIF&) = delete;
    SshIF& operator=(const SshIF&) = delete;

    /// Connects, checks the host key, logs in and opens a shell on a pty. False, with the reason
    /// traced, on any failure; a refused log-in sets *authRefused.
    bool Open(const Options& options, bool* authRefused = nullptr);
    bool IsOpen() const;
    /// Types Text followed by a carriage return. False when the channel is gone.
    bool Send(const std::string& text);
    /// Collects text until nothing came for QuietMs, taking at most ChunkBytes per stream and read.
    /// The whole exchange lasts at most TimeoutMs: past it, or past kMaxReplyBytes, it gives up as
    /// timed out (the text so far in Received).
    Received Receive(int timeoutMs, int quietMs = 200, int chunkBytes = 2048);
    void Close();

private:
    struct Session;
    std::unique_ptr<Session> m_session;
    Trace m_trace;
};

}  // namespace services
