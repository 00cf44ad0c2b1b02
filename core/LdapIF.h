// One LDAP connection over OpenLDAP's libldap: the layer under the directory look-up
// (core/DirectoryLookup.h).
//
// The server certificate is always required and checked (ldaps://, or ldap:// upgraded with
// StartTLS), each connection with a TLS context of its own that trusts the CA file given, else
// the system bundle. A simple bind with a password is made only over a checked TLS connection;
// an anonymous bind is allowed on plain ldap://. Texts in and out are Windows-1252 (UTF-8 on the
// wire). Used on one thread at a time; every call blocks at most the time-out given to Open.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct LdapConfig {
    std::string uri;           // "ldaps://host:port" or "ldap://host:port"
    std::string bindDn;        // "" binds anonymously
    std::string bindPassword;  // never logged
    bool startTls = false;     // upgrade an ldap:// connection before binding
    int timeoutSeconds = 10;   // connecting, and each search
    std::string caFile;        // PEM file of trusted authorities; "" for the system bundle
};

class LdapIF {
public:
    /// An entry's attributes: names lower-cased, values in the server's order.
    using Entry = std::map<std::string, std::vector<std::string>>;

    LdapIF() = default;
    ~LdapIF();
    LdapIF(const LdapIF&) = delete;
    LdapIF& operator=(const LdapIF&) = delete;

    /// Connects and binds. False with the reason in *error (no password in it).
    bool Open(const LdapConfig& config, std::string* error);
    /// The root DSE's "defaultNamingContext", else its first "namingContexts"; "" when neither.
    std::string NamingContext();
    /// The first entry under Base (whole subtree) that Filter (UTF-8, values escaped) matches,
    /// with all its attributes. False when there is none or the search fails.
    bool FindFirst(std::string_view base, std::string_view filter, Entry* entry, std::string* error);
    void Close();

    /// Value (Windows-1252) as UTF-8 escaped for use inside a search filter (RFC 4515).
    static std::string EscapeFilterValue(std::string_view value);

private:
    bool Search(std::string_view base, int scope, std::string_view filter, char** attributes, Entry* entry,
                std::string* error);
    void* m_ld = nullptr;  // LDAP*
    int m_timeoutSeconds = 10;
};

}  // namespace core
