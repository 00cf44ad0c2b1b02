// Loopback peers for the HTTP, mail and directory tests: throw-away certificates made with the
// openssl command line, and a peer process whose first output line names its ports.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace testpeers {

/// Certificates made once per test program in a temporary folder (PEM files, paths in UTF-8):
/// an authority and a server certificate for 127.0.0.1 and localhost signed by it, a second
/// authority nobody trusts with a server certificate of its own, and a certificate of the first
/// authority for another name.
struct Certificates {
    std::string caFile, serverCert, serverKey;
    std::string otherCaFile, untrustedCert, untrustedKey;
    std::string wrongNameCert, wrongNameKey;
};
const Certificates& TestCertificates();

/// How long a peer may take to start. A Python peer that starts in a second on a quiet machine
/// took over ten at a load of 50 (many test programs at once); a peer that works answers as soon
/// as it is up, so only a broken one costs the whole wait.
constexpr int kPeerStartMs = 30000;

/// A child process started with Argv, ended (SIGTERM, then waited for) when the object goes.
class PeerProcess {
public:
    /// Starts the process and reads its first output line, waiting at most TimeoutMs; with a
    /// ReadyPort, waits instead until that port on 127.0.0.1 takes connections.
    PeerProcess(const std::vector<std::string>& argv, int timeoutMs, int readyPort = 0);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    bool running() const { return m_pid > 0 && !m_firstLine.empty(); }
    const std::string& firstLine() const { return m_firstLine; }

private:
    pid_t m_pid = -1;
    std::string m_firstLine;
};

/// The HTTP(S) peer with four servers: "plain" (http), "good" (https, trusted authority once
/// its CAFile is set), "untrusted" (another authority) and "wrongname" (a certificate for another
/// name).
///
/// Made with a journal folder, it also answers requests below "/script/", and those a scripted
/// rule names (a controller's fixed path), from the answers the test scripts beforehand, and
/// keeps a journal of them (see peers/http_peer.py).
class HttpPeer {
public:
    HttpPeer();
    /// Scripted mode with its journal and answer table in JournalDir (UTF-8, an existing folder).
    explicit HttpPeer(const std::string& journalDir);
    bool running() const { return m_process.running(); }
    int port(const std::string& name) const;
    /// "http://127.0.0.1:<port>" + path for "plain", else "https://127.0.0.1:<port>" + path.
    std::string url(const std::string& name, const std::string& path) const;

    struct Answer {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;  // bytes
    };
    /// Requests with Method whose path (and query) begins with Prefix get these answers in turn,
    /// the last one repeating. Replaces an earlier rule for the same method and prefix; every rule
    /// starts over from its first answer.
    void Script(const std::string& method, const std::string& prefix, std::vector<Answer> answers);

    struct Request {
        std::string method;
        std::string path;     // path and query as sent
        std::string headers;  // tabbed items "h.<name in lower case>=value"
        std::string body;     // bytes
    };
    /// The scripted requests so far, oldest first.
    std::vector<Request> Journal() const;

private:
    std::string m_journalDir;
    struct Rule {
        std::string method, prefix;
        std::vector<Answer> answers;
    };
    std::vector<Rule> m_rules;
    PeerProcess m_process;
};

/// The SMTP peer (peers/smtp_peer.py on aiosmtpd) on a free 127.0.0.1 port, spooling every
/// accepted message in a temporary folder of its own.
class SmtpPeer {
public:
    struct Options {
        std::string certFile, keyFile;  // set: STARTTLS is offered with this certificate
        std::string auth;               // "USER:PASSWORD": AUTH LOGIN and PLAIN with these only
        bool authPlainOk = false;       // AUTH offered before STARTTLS too
        std::string rejectRcpt;         // recipients holding this text get 550
        bool tlsOld = false;            // with a certificate: TLS 1.0 at most, so no TLS comes up
    };
    SmtpPeer() : SmtpPeer(Options{}) {}
    explicit SmtpPeer(const Options& options);
    bool running() const { return m_process->running(); }
    int port() const;

    struct Message {
        std::string from;
        std::vector<std::string> recipients;
        bool tls = false;
        std::string login;  // the user name of an accepted AUTH; "" without
        std::string data;   // the message as received (after the dot-unstuffing of DATA)
    };
    /// The accepted messages so far, in the order they came.
    std::vector<Message> Messages() const;

private:
    testsupport::TempDir m_spool;
    std::unique_ptr<PeerProcess> m_process;
};

/// slapd on 127.0.0.1 with its own configuration and database in a temporary folder: suffix
/// "dc=example,dc=test", root "cn=admin,dc=example,dc=test" with password "secret", the test
/// users of "directory.ldif", ldap:// and ldaps:// (the test authority's server certificate).
class SlapdPeer {
public:
    SlapdPeer();
    bool running() const { return m_process && m_process->running(); }
    int ldapPort() const { return m_ldapPort; }
    int ldapsPort() const { return m_ldapsPort; }
    std::string error() const { return m_error; }

private:
    testsupport::TempDir m_dir;
    int m_ldapPort = 0;
    int m_ldapsPort = 0;
    std::string m_error;
    std::unique_ptr<PeerProcess> m_process;
};

/// A TCP relay (peers/tcp_relay.py) on a free 127.0.0.1 port to a target port there: a server
/// that can go away (Stop drops every connection and refuses new ones) and come back (Start).
class TcpRelay {
public:
    explicit TcpRelay(int targetPort);
    int port() const { return m_port; }
    /// Starts the relay when it is not running; true when it runs.
    bool Start();
    void Stop() { m_process.reset(); }

private:
    int m_port;
    int m_target;
    std::unique_ptr<PeerProcess> m_process;
};

/// A free TCP port on 127.0.0.1 at the moment of the call.
int FreePort();

}  // namespace testpeers
