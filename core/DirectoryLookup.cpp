#include "core/DirectoryLookup.h"

#include "core/ItemLists.h"
#include "core/LdapIF.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/Settings.h"
#include "core/TextCompare.h"
#include "core/TlsSettings.h"

namespace core {

std::string AdLookupUser(std::string_view account, std::string_view attributes, std::string_view sep) {
    std::string result;
    if (account.empty()) return result;

    LdapConfig config;
    config.uri = ReadSettingString("Directory", "URI", "");
    config.bindDn = ReadSettingString("Directory", "BindDN", "");
    config.bindPassword = ReadSettingDecrypted("Directory", "BindPassword", "");
    config.startTls = ReadSettingBool("Directory", "StartTLS", false);
    config.timeoutSeconds = ReadSettingInt("Directory", "Timeout", 10);
    config.caFile = CurrentTlsSettings()->caFile;
    std::string base = ReadSettingString("Directory", "Base", "");
    if (config.uri.empty()) return result;

    LdapIF ldap;
    std::string error;
    if (!ldap.Open(config, &error)) {
        LogMessage("Directory: " + error);
        return result;
    }
    if (base.empty()) base = ldap.NamingContext();
    if (base.empty()) {
        LogMessage("Directory: no naming context");
        return result;
    }
    const std::string value = LdapIF::EscapeFilterValue(account);
    const std::string filter = "(&(CN=*)(|(sAMAccountName=" + value + ")(userPrincipalName=" + value + ")))";
    LdapIF::Entry entry;
    if (!ldap.FindFirst(base, filter, &entry, &error)) {
        if (!error.empty()) LogMessage("Directory: " + error);
        return result;
    }
    const std::string names = SemicolonsToTabs(attributes);
    const int count = CountTabbedItems(names);
    for (int i = 0; i < count; ++i) {
        const std::string name = GetTabbedItem(i, names);
        if (name.empty()) continue;
        const auto it = entry.find(AnsiLowerCase(name));
        if (it == entry.end()) continue;
        std::string joined;
        for (std::size_t k = 0; k < it->second.size(); ++k) {
            if (k > 0) joined += sep;
            joined += it->second[k];
        }
        result = SetTabbedParam(name, joined, result);
    }
    return result;
}

std::string GetWorkstationDomain() { return ReadSettingString("Directory", "Domain", ""); }

}  // namespace core
