#include "core/LdapIF.h"

#include <ldap.h>
#include <sys/time.h>

#include "core/Cp1252.h"
#include "core/TextCompare.h"

namespace core {

namespace {

const char kSystemBundle[] = "/etc/ssl/certs/ca-certificates.crt";

std::string LdapError(const char* step, int rc) { return std::string(step) + ": " + ldap_err2string(rc); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

}  // namespace

LdapIF::~LdapIF() { Close(); }

void LdapIF::Close() {
    if (m_ld) ldap_unbind_ext_s(static_cast<LDAP*>(m_ld), nullptr, nullptr);
    m_ld = nullptr;
}

bool LdapIF::Open(const LdapConfig& config, std::string* error) {
    Close();
    const bool ldaps = StartsWithNoCase(config.uri, "ldaps://");
    if (!ldaps && !StartsWithNoCase(config.uri, "ldap://")) {
        *error = "The directory URI must start with ldaps:// or ldap://";
        return false;
    }
    if (!ldaps && !config.startTls && !config.bindDn.empty()) {
        *error = "A bind identity needs ldaps:// or StartTLS; refused over plain ldap://";
        return false;
    }
    LDAP* ld = nullptr;
    int rc = ldap_initialize(&ld, CpToUtf8(config.uri).c_str());
    if (rc != LDAP_SUCCESS || !ld) {
        *error = LdapError("ldap_initialize", rc);
        return false;
    }
    m_ld = ld;
    m_timeoutSeconds = config.timeoutSeconds > 0 ? config.timeoutSeconds : 10;

    const int version = LDAP_VERSION3;
    ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    timeval timeout{m_timeoutSeconds, 0};
    ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
    ldap_set_option(ld, LDAP_OPT_TIMEOUT, &timeout);
    const int demand = LDAP_OPT_X_TLS_DEMAND;
    ldap_set_option(ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
    const std::string caFile = config.caFile.empty() ? std::string(kSystemBundle) : CpToUtf8(config.caFile);
    ldap_set_option(ld, LDAP_OPT_X_TLS_CACERTFILE, caFile.c_str());
    const int serverSide = 0;
    rc = ldap_set_option(ld, LDAP_OPT_X_TLS_NEWCTX, &serverSide);  // this handle's own TLS context
    if (rc != LDAP_OPT_SUCCESS) {
        *error = LdapError("TLS context", rc);
        Close();
        return false;
    }
    if (!ldaps && config.startTls) {
        rc = ldap_start_tls_s(ld, nullptr, nullptr);
        if (rc != LDAP_SUCCESS) {
            *error = LdapError("StartTLS", rc);
            Close();
            return false;
        }
    }
    const std::string dn = CpToUtf8(config.bindDn);
    std::string password = config.bindDn.empty() ? std::string() : CpToUtf8(config.bindPassword);
    berval credentials{static_cast<ber_len_t>(password.size()), password.data()};
    rc = ldap_sasl_bind_s(ld, dn.empty() ? nullptr : dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr,
                          nullptr);
    password.assign(password.size(), '\0');
    if (rc != LDAP_SUCCESS) {
        *error = LdapError("bind", rc);
        Close();
        return false;
    }
    return true;
}

bool LdapIF::Search(std::string_view base, int scope, std::string_view filter, char** attributes, Entry* entry,
                    std::string* error) {
    entry->clear();
    if (!m_ld) {
        *error = "not connected";
        return false;
    }
    LDAP* ld = static_cast<LDAP*>(m_ld);
    timeval timeout{m_timeoutSeconds, 0};
    LDAPMessage* result = nullptr;
    const std::string baseUtf8 = CpToUtf8(base);
    const std::string filterUtf8(filter);  // already UTF-8 and escaped
    const int rc = ldap_search_ext_s(ld, baseUtf8.c_str(), scope, filterUtf8.c_str(), attributes, 0, nullptr, nullptr,
                                     &timeout, LDAP_NO_LIMIT, &result);
    bool found = false;
    if (rc != LDAP_SUCCESS && rc != LDAP_SIZELIMIT_EXCEEDED) {
        *error = LdapError("search", rc);
    } else if (LDAPMessage* first = ldap_first_entry(ld, result)) {
        found = true;
        BerElement* ber = nullptr;
        for (char* name = ldap_first_attribute(ld, first, &ber); name; name = ldap_next_attribute(ld, first, ber)) {
            std::vector<std::string>& values = (*entry)[AnsiLowerCase(name)];
            if (berval** list = ldap_get_values_len(ld, first, name)) {
                for (berval** v = list; *v; ++v)
                    values.push_back(Utf8ToCp(std::string_view((*v)->bv_val, (*v)->bv_len)));
                ldap_value_free_len(list);
            }
            ldap_memfree(name);
        }
        if (ber) ber_free(ber, 0);
    }
    if (result) ldap_msgfree(result);
    return found;
}

std::string LdapIF::NamingContext() {
    char defaultContext[] = "defaultNamingContext";
    char contexts[] = "namingContexts";
    char* attributes[] = {defaultContext, contexts, nullptr};
    Entry root;
    std::string error;
    if (!Search("", LDAP_SCOPE_BASE, "(objectClass=*)", attributes, &root, &error)) return {};
    for (const char* name : {"defaultnamingcontext", "namingcontexts"}) {
        const auto it = root.find(name);
        if (it != root.end() && !it->second.empty() && !it->second.front().empty()) return it->second.front();
    }
    return {};
}

bool LdapIF::FindFirst(std::string_view base, std::string_view filter, Entry* entry, std::string* error) {
    return Search(base, LDAP_SCOPE_SUBTREE, filter, nullptr, entry, error);
}

std::string LdapIF::EscapeFilterValue(std::string_view value) {
    std::string utf8 = CpToUtf8(value);
    berval in{static_cast<ber_len_t>(utf8.size()), utf8.data()};
    berval out{0, nullptr};
    if (ldap_bv2escaped_filter_value(&in, &out) != 0 || !out.bv_val) return {};
    std::string escaped(out.bv_val, out.bv_len);
    ber_memfree(out.bv_val);
    return escaped;
}

}  // namespace core
