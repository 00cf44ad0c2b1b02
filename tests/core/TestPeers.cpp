#include "tests/core/TestPeers.h"

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "core/ParamStrings.h"

namespace testpeers {

namespace {

// The peers' files lie in tests/core/peers/ of the source tree; this file serves several test
// programs. The tests get the tree's folder in ORVANTA_SOURCE_DIR; __FILE__ is only the fallback,
// since a compiler cache may have made it relative to the build folder.
std::string PeersDir() {
    if (const char* root = std::getenv("ORVANTA_SOURCE_DIR"); root && *root)
        return std::string(root) + "/tests/core/peers/";
    const std::string file = __FILE__;
    return file.substr(0, file.find_last_of('/') + 1) + "peers/";
}

void Run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A key and a certificate for the given subject alternative names, signed by the authority.
void MakeServerCertificate(const std::string& dir, const std::string& name, const std::string& ca,
                           const std::string& san) {
    const std::string base = dir + name;
    testsupport::WriteFileBytes(base + ".ext", "subjectAltName=" + san + "\nbasicConstraints=CA:FALSE\n");
    Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + base + ".key -out " + base +
        ".csr -subj /CN=" + name);
    Run("openssl x509 -req -in " + base + ".csr -CA " + dir + ca + ".pem -CAkey " + dir + ca +
        ".key -CAcreateserial -days 2 -out " + base + ".pem -extfile " + base + ".ext");
}

void MakeAuthority(const std::string& dir, const std::string& name) {
    Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -keyout " + dir + name +
        ".key -out " + dir + name + ".pem -subj /CN=" + name +
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
}

}  // namespace

const Certificates& TestCertificates() {
    static testsupport::TempDir dir;
    static const Certificates certs = [] {
        const std::string d = dir.path();
        MakeAuthority(d, "testca");
        MakeAuthority(d, "otherca");
        MakeServerCertificate(d, "server", "testca", "DNS:localhost,IP:127.0.0.1");
        MakeServerCertificate(d, "untrusted", "otherca", "DNS:localhost,IP:127.0.0.1");
        MakeServerCertificate(d, "wrongname", "testca", "DNS:other.example");
        Certificates c;
        c.caFile = d + "testca.pem";
        c.serverCert = d + "server.pem";
        c.serverKey = d + "server.key";
        c.otherCaFile = d + "otherca.pem";
        c.untrustedCert = d + "untrusted.pem";
        c.untrustedKey = d + "untrusted.key";
        c.wrongNameCert = d + "wrongname.pem";
        c.wrongNameKey = d + "wrongname.key";
        return c;
    }();
    return certs;
}

namespace {

bool PortTakesConnections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& argv, int timeoutMs, int readyPort) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (readyPort > 0) {
        ::close(fds[0]);
        for (int waited = 0; m_pid > 0 && waited < timeoutMs; waited += 20) {
            if (PortTakesConnections(readyPort)) {
                m_firstLine = "ready";
                break;
            }
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            ::usleep(20000);
        }
        return;
    }
    std::string line;
    pollfd pfd{fds[0], POLLIN, 0};
    while (m_pid > 0 && ::poll(&pfd, 1, timeoutMs) == 1) {
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    ::close(fds[0]);
    m_firstLine = line;
}

PeerProcess::~PeerProcess() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}

HttpPeer::HttpPeer()
    : m_process(
          [] {
              const Certificates& c = TestCertificates();
              return std::vector<std::string>{"/usr/bin/python3",
                                              PeersDir() + "http_peer.py",
                                              "plain",
                                              "good:" + c.serverCert + ":" + c.serverKey,
                                              "untrusted:" + c.untrustedCert + ":" + c.untrustedKey,
                                              "wrongname:" + c.wrongNameCert + ":" + c.wrongNameKey};
          }(),
          10000) {}

int HttpPeer::port(const std::string& name) const {
    return static_cast<int>(core::GetTabbedParamInt(name, m_process.firstLine(), 0));
}

std::string HttpPeer::url(const std::string& name, const std::string& path) const {
    return std::string(name == "plain" ? "http" : "https") + "://127.0.0.1:" + std::to_string(port(name)) + path;
}

SlapdPeer::SlapdPeer() {
    const Certificates& c = TestCertificates();
    const std::string d = m_dir.path();
    m_ldapPort = FreePort();
    m_ldapsPort = FreePort();
    while (m_ldapsPort == m_ldapPort) m_ldapsPort = FreePort();
    const std::string conf = d + "slapd.conf";
    testsupport::WriteFileBytes(d + "db/.keep", "");
    testsupport::WriteFileBytes(conf,
                                "include /etc/ldap/schema/core.schema\n"
                                "include /etc/ldap/schema/cosine.schema\n"
                                "include /etc/ldap/schema/inetorgperson.schema\n"
                                "include " +
                                    PeersDir() +
                                    "directory.schema\n"
                                    "pidfile " +
                                    d +
                                    "slapd.pid\n"
                                    "modulepath /usr/lib/ldap\n"
                                    "moduleload back_mdb\n"
                                    "TLSCACertificateFile " +
                                    c.caFile +
                                    "\n"
                                    "TLSCertificateFile " +
                                    c.serverCert +
                                    "\n"
                                    "TLSCertificateKeyFile " +
                                    c.serverKey +
                                    "\n"
                                    "database mdb\n"
                                    "maxsize 10485760\n"
                                    "suffix \"dc=example,dc=test\"\n"
                                    "rootdn \"cn=admin,dc=example,dc=test\"\n"
                                    "rootpw secret\n"
                                    "directory " +
                                    d +
                                    "db\n"
                                    "access to * by * read\n");
    const std::string load = "/usr/sbin/slapadd -q -f " + conf + " -l " + PeersDir() + "directory.ldif";
    if (std::system((load + " >" + d + "slapadd.log 2>&1").c_str()) != 0) {
        m_error = "slapadd failed: " + testsupport::ReadFileBytes(d + "slapadd.log");
        return;
    }
    m_process = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/usr/sbin/slapd", "-d", "0", "-f", conf, "-h",
                                 "ldap://127.0.0.1:" + std::to_string(m_ldapPort) +
                                     "/ ldaps://127.0.0.1:" + std::to_string(m_ldapsPort) + "/"},
        10000, m_ldapsPort);
    if (!m_process->running()) m_error = "slapd did not start";
}

int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace testpeers
