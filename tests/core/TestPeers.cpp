#include "tests/core/TestPeers.h"

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "core/ParamStrings.h"

namespace testpeers {

namespace {

// The peers' files lie in tests/core/peers/ of the source tree; this file serves several test
// programs. The tests get the tree's folder in ORVANTA_SOURCE_DIR; __FILE__ is only the fallback,
// since a compiler cache may have made it relative to the build folder.
std::string PeersDir() {
    // An empty variable counts as unset.
    if (const char* root = std::getenv("ORVANTA_SOURCE_DIR"); root && *root)
        return std::string(root) + "/tests/core/peers/";
    const std::string file = __FILE__;
    // Keeps the slash. If the path has none, find_last_of gives npos, adding 1 wraps to 0, and the
    // result is plain "peers/", relative to the working folder.
    return file.substr(0, file.find_last_of('/') + 1) + "peers/";
}

// The command goes through the shell with its parts unquoted, so paths in it must hold no blanks
// or shell characters. A non-zero exit throws, which stops certificate making at the first failing
// step.
void Run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A key and a certificate for the given subject alternative names, signed by the authority.
void MakeServerCertificate(const std::string& dir, const std::string& name, const std::string& ca,
                           const std::string& san) {
    const std::string base = dir + name;
    // "openssl x509 -req" does not by default take extensions from the request, so the names are
    // handed over in a file of their own at signing.
    testsupport::WriteFileBytes(base + ".ext", "subjectAltName=" + san + "\nbasicConstraints=CA:FALSE\n");
    // -nodes leaves the key unencrypted, so a server can load it without asking for a passphrase.
    Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + base + ".key -out " + base +
        ".csr -subj /CN=" + name);
    // Needs the authority's .pem and .key in the same folder, so MakeAuthority must have run for
    // that name first.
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
    // Declared before certs, so it exists when the lambda writes into it and the files stay until
    // the program ends. If the lambda throws, certs remains uninitialised and the next call tries
    // again in the same folder.
    static testsupport::TempDir dir;
    static const Certificates certs = [] {
        const std::string d = dir.path();
        MakeAuthority(d, "testca");
        MakeAuthority(d, "otherca");
        MakeServerCertificate(d, "server", "testca", "DNS:localhost,IP:127.0.0.1");
        // Same names as "server" but the other authority, so a client that trusts testca can
        // object to the issuer alone.
        MakeServerCertificate(d, "untrusted", "otherca", "DNS:localhost,IP:127.0.0.1");
        // The reverse case: the issuer is testca and the host name is what fails to match.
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

// Makes a real connection and closes it at once, so the peer may see a client that sends nothing.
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

// Does not throw when the start fails: after a failed pipe or fork m_pid is -1, and after a
// timeout m_firstLine is empty. Either way running() is false, so callers have to ask it.
PeerProcess::PeerProcess(const std::vector<std::string>& argv, int timeoutMs, int readyPort) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    // Taken before the fork so the child can tell whether its parent is still there.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // The peer ends with the test program, also when that crashes or is killed: a peer left
        // running would hold the test's output open and CTest would wait for it forever. (The
        // signal follows the forking thread: peers are started on the test's own thread.)
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died between fork and prctl, the death signal would never come; the
        // changed parent id reveals that.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        // execv wants a null-terminated array of pointers; they point into argv's strings, which
        // the child has as its own copy. It does not search PATH, so argv[0] must be a full path.
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // With a ready port the output is not needed, and the pipe's reading end is closed before the
    // wait begins.
    if (readyPort > 0) {
        ::close(fds[0]);
        // Counts the 20 ms sleeps, not the time spent connecting: 30000 ms allows up to 1500
        // attempts.
        for (int waited = 0; m_pid > 0 && waited < timeoutMs; waited += 20) {
            if (PortTakesConnections(readyPort)) {
                // running() demands a non-empty first line, and none is read in this mode, so a
                // fixed word stands in for it.
                m_firstLine = "ready";
                break;
            }
            int status = 0;
            // The child has already exited and this call reaps it. Setting m_pid to -1 keeps the
            // destructor from signalling a process id that may have been reused.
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
    // The parent's writing end is closed by now, so a peer that exits silently gives end of file
    // and ends the loop instead of using up the timeout. The timeout starts anew for each byte.
    while (m_pid > 0 && ::poll(&pfd, 1, timeoutMs) == 1) {
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    ::close(fds[0]);
    m_firstLine = line;
}

// Also ends a child that never became ready, since a timeout leaves m_pid set.
PeerProcess::~PeerProcess() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // WNOHANG returns 0 while the child still runs. After 5000 ms in steps of 10 ms, SIGKILL
    // follows, and the blocking waitpid then reaps the child so that no zombie is left.
    for (int waited = 0; ::waitpid(m_pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited >= 5000) {
            ::kill(m_pid, SIGKILL);  // a peer stuck in a reply ends all the same
            ::waitpid(m_pid, &status, 0);
            break;
        }
        ::usleep(10000);
    }
}

HttpPeer::HttpPeer() : HttpPeer(std::string()) {}

namespace {

// A server is described as "name:certificate:key", so the paths must hold no colon. The names are
// the ones that port() and url() are later asked for.
std::vector<std::string> HttpPeerArguments(const std::string& journalDir) {
    const Certificates& c = TestCertificates();
    std::vector<std::string> argv{"/usr/bin/python3", PeersDir() + "http_peer.py"};
    if (!journalDir.empty()) {
        argv.push_back("--journal");
        argv.push_back(journalDir);
    }
    argv.insert(argv.end(), {"plain", "good:" + c.serverCert + ":" + c.serverKey,
                             "untrusted:" + c.untrustedCert + ":" + c.untrustedKey,
                             "wrongname:" + c.wrongNameCert + ":" + c.wrongNameKey});
    return argv;
}

// A JSON string of ASCII text (method, prefix, header names and values).
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Lets a body of arbitrary bytes travel inside JSON text. The casts matter where char is signed:
// byte 0xff must give indexes 15 and 15, not a negative one.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

}  // namespace

HttpPeer::HttpPeer(const std::string& journalDir)
    : m_journalDir(journalDir), m_process(HttpPeerArguments(journalDir), kPeerStartMs) {}

// Needs a peer made with a journal folder, since the table is written there. The whole table is
// rebuilt from m_rules at each call, and a rule that replaces an earlier one moves to the end of
// it.
void HttpPeer::Script(const std::string& method, const std::string& prefix, std::vector<Answer> answers) {
    std::erase_if(m_rules, [&](const Rule& rule) { return rule.method == method && rule.prefix == prefix; });
    m_rules.push_back({method, prefix, std::move(answers)});
    std::string json = "[";
    for (const Rule& rule : m_rules) {
        // More than the opening bracket means a rule has already been written, so a comma is due.
        if (json.size() > 1) json += ",";
        json += "{\"method\":" + JsonString(rule.method) + ",\"prefix\":" + JsonString(rule.prefix) + ",\"answers\":[";
        for (std::size_t i = 0; i < rule.answers.size(); ++i) {
            const Answer& answer = rule.answers[i];
            if (i > 0) json += ",";
            json += "{\"status\":" + std::to_string(answer.status) + ",\"headers\":[";
            for (std::size_t h = 0; h < answer.headers.size(); ++h) {
                if (h > 0) json += ",";
                // Pairs in an array, not an object, keep the order of the headers and allow a name
                // to occur twice.
                json += "[" + JsonString(answer.headers[h].first) + "," + JsonString(answer.headers[h].second) + "]";
            }
            json += "],\"body_hex\":\"" + Hex(answer.body) + "\"}";
        }
        json += "]}";
    }
    json += "]";
    // Written beside and renamed, so the peer never reads half a table.
    const std::string table = m_journalDir + "/answers.json";
    testsupport::WriteFileBytes(table + ".tmp", json);
    std::filesystem::rename(table + ".tmp", table);
}

// A record is a line of tabbed items, then as many body bytes as its "length" item says, then one
// separator byte. The body is taken by length because it may contain newlines itself.
std::vector<HttpPeer::Request> HttpPeer::Journal() const {
    const std::string text = testsupport::ReadFileBytes(m_journalDir + "/journal");
    std::vector<Request> requests;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // A head line without its newline is not complete yet; it is left for a later call.
        if (end == std::string::npos) break;
        const std::string head = text.substr(at, end - at);
        const auto length = static_cast<std::size_t>(core::GetTabbedParamInt("length", head, 0));
        Request request;
        // The added tab gives the first item the same start as the ones after it.
        request.method = core::GetKeyValue("method=", "\t" + head);
        request.path = core::GetKeyValue("path=", "\t" + head);
        for (std::size_t start = 0; start < head.size();) {
            std::size_t tab = head.find('\t', start);
            if (tab == std::string::npos) tab = head.size();
            // Header items are copied whole, each closed by a tab, which leaves out the other
            // items of the line.
            if (head.compare(start, 2, "h.") == 0) request.headers += head.substr(start, tab - start) + "\t";
            start = tab + 1;
        }
        request.body = text.substr(end + 1, length);
        requests.push_back(std::move(request));
        // With the newline at 40 and a length of 5, the body is 41 to 45, the separator 46, and
        // the next record starts at 47.
        at = end + 1 + length + 1;
    }
    return requests;
}

// The spool folder is a member declared before the process, so it exists when the peer starts and
// is removed after the peer has ended.
SmtpPeer::SmtpPeer(const Options& options) {
    std::vector<std::string> argv{"/usr/bin/python3", PeersDir() + "smtp_peer.py", m_spool.path()};
    if (!options.certFile.empty()) argv.insert(argv.end(), {"--starttls", options.certFile, options.keyFile});
    // Passed only together with a certificate; without one the option has no effect.
    if (!options.certFile.empty() && options.tlsOld) argv.push_back("--tls-old");
    if (!options.auth.empty()) argv.insert(argv.end(), {"--auth", options.auth});
    if (options.authPlainOk) argv.push_back("--auth-plain-ok");
    if (!options.rejectRcpt.empty()) argv.insert(argv.end(), {"--reject-rcpt", options.rejectRcpt});
    m_process = std::make_unique<PeerProcess>(argv, kPeerStartMs);
}

int SmtpPeer::port() const { return static_cast<int>(core::GetTabbedParamInt("smtp", m_process->firstLine(), 0)); }

std::vector<SmtpPeer::Message> SmtpPeer::Messages() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_spool.path()))
        if (entry.path().extension() == ".msg") files.push_back(entry.path().string());
    // directory_iterator promises no order, so the order of arrival rests on how the peer's file
    // names sort.
    std::sort(files.begin(), files.end());
    std::vector<Message> messages;
    for (const std::string& file : files) {
        const std::string text = testsupport::ReadFileBytes(file);
        const std::size_t end = text.find('\n');
        // Without a newline end is npos, and the whole text counts as the head; data is then
        // empty.
        const std::string head = text.substr(0, end);
        Message message;
        message.from = core::GetKeyValue("from=", "\t" + head);
        message.tls = core::GetKeyValue("tls=", "\t" + head) == "1";
        message.login = core::GetKeyValue("login=", "\t" + head);
        const std::string recipients = core::GetKeyValue("rcpt=", "\t" + head);
        // For "ann;bob" the first turn cuts at 3 and continues at 4, the second cuts at the size,
        // 7, and ends the loop. A trailing semicolon adds no empty recipient.
        for (std::size_t start = 0; start < recipients.size();) {
            std::size_t semicolon = recipients.find(';', start);
            if (semicolon == std::string::npos) semicolon = recipients.size();
            message.recipients.push_back(recipients.substr(start, semicolon - start));
            start = semicolon + 1;
        }
        message.data = end == std::string::npos ? std::string() : text.substr(end + 1);
        messages.push_back(std::move(message));
    }
    return messages;
}

int HttpPeer::port(const std::string& name) const {
    return static_cast<int>(core::GetTabbedParamInt(name, m_process.firstLine(), 0));
}

std::string HttpPeer::url(const std::string& name, const std::string& path) const {
    return std::string(name == "plain" ? "http" : "https") + "://127.0.0.1:" + std::to_string(port(name)) + path;
}

// The order matters: ports and configuration first, then slapadd fills the database, then slapd
// opens it. A failure is kept in m_error and not thrown.
SlapdPeer::SlapdPeer() {
    const Certificates& c = TestCertificates();
    const std::string d = m_dir.path();
    m_ldapPort = FreePort();
    // FreePort releases its port before returning, so a second call may name the same one; the
    // loop below repeats until they differ.
    m_ldapsPort = FreePort();
    while (m_ldapsPort == m_ldapPort) m_ldapsPort = FreePort();
    const std::string conf = d + "slapd.conf";
    // The mdb backend expects its directory to exist, so something is put into "db" before slapadd
    // runs.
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
    // slapadd writes the database files directly, so it has to finish before slapd starts.
    const std::string load = "/usr/sbin/slapadd -q -f " + conf + " -l " + PeersDir() + "directory.ldif";
    if (std::system((load + " >" + d + "slapadd.log 2>&1").c_str()) != 0) {
        // Returns with m_process still null, which is why running() tests the pointer first.
        m_error = "slapadd failed: " + testsupport::ReadFileBytes(d + "slapadd.log");
        return;
    }
    // "-d 0" keeps slapd in the foreground, so the forked process is the server itself and can be
    // ended by its id. No port line is expected from it; an accepted connection on the ldaps port
    // is the sign that it is up.
    m_process = std::make_unique<PeerProcess>(
        std::vector<std::string>{"/usr/sbin/slapd", "-d", "0", "-f", conf, "-h",
                                 "ldap://127.0.0.1:" + std::to_string(m_ldapPort) +
                                     "/ ldaps://127.0.0.1:" + std::to_string(m_ldapsPort) + "/"},
        kPeerStartMs, m_ldapsPort);
    if (!m_process->running()) m_error = "slapd did not start";
}

// The port is chosen once and kept, so clients find the relay at the same address after Stop and
// Start.
TcpRelay::TcpRelay(int targetPort) : m_port(FreePort()), m_target(targetPort) { Start(); }

bool TcpRelay::Start() {
    // The pointer is null at first and after Stop; a process whose start failed is replaced as
    // well.
    if (!m_process || !m_process->running())
        m_process =
            std::make_unique<PeerProcess>(std::vector<std::string>{"/usr/bin/python3", PeersDir() + "tcp_relay.py",
                                                                   std::to_string(m_port), std::to_string(m_target)},
                                          kPeerStartMs);
    return m_process->running();
}

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket is
// closed before returning, so nothing reserves the port and the caller should use it soon. Gives 0
// on failure.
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
