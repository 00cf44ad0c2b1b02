// Loopback peers for the HTTP and directory tests: throw-away certificates made with the openssl
// command line, and a peer process whose first output line names its ports.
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
class HttpPeer {
public:
    HttpPeer();
    bool running() const { return m_process.running(); }
    int port(const std::string& name) const;
    /// "http://127.0.0.1:<port>" + path for "plain", else "https://127.0.0.1:<port>" + path.
    std::string url(const std::string& name, const std::string& path) const;

private:
    PeerProcess m_process;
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

/// A free TCP port on 127.0.0.1 at the moment of the call.
int FreePort();

}  // namespace testpeers
