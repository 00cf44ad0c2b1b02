/*
 * Turns the update settings into service addresses and request URLs, and reads the texts the
 * service sends back: header lines, file names and list lines. Settings flow from
 * ReadUpdateSettings into MakeUpdateAddresses, whose script address the two URL builders can take.
 * The proxy half loads and saves the proxy file and turns its values into the settings string that
 * the HTTP calls expect. No request is sent from here, and no state is kept between calls.
 */
#include "services/update/UpdateService.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SafeFile.h"
#include "core/SettingCipher.h"
#include "core/Settings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/Translate.h"
#include "services/update/UpdateHttp.h"

using namespace core::literals;

namespace services {

namespace {

constexpr std::string_view kSection = "Update";

std::string EnsureSlash(std::string text) {
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

// Splits at runs of white space, so doubled blanks give no empty words.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

}  // namespace

UpdateSettings ReadUpdateSettings() {
    UpdateSettings s;
    s.baseUrl = core::ReadSettingString(kSection, "BaseUrl", "");
    s.customerNumber = core::ReadSettingString(kSection, "CustomerNumber", "");
    s.groupNumber = core::ReadSettingString(kSection, "GroupNumber", "");
    // Only the exact text "1" switches this on; "true" or "yes" leaves it off.
    s.groupFiles = core::ReadSettingString(kSection, "GroupFiles", "0") == "1";
    s.onlineDirAuto = core::ReadSettingString(kSection, "OnlineDir.Auto", "");
    s.onlineDirClientBase = core::ReadSettingString(kSection, "OnlineDir.ClientBase", "");
    s.onlineDirClient = core::ReadSettingString(kSection, "OnlineDir.Client", "");
    s.onlineDirClientAsp = core::ReadSettingString(kSection, "OnlineDir.ClientAsp", "");
    s.onlineDirUpdate = core::ReadSettingString(kSection, "OnlineDir.Update", "");
    s.signingPublicKey = core::ReadSettingString(kSection, "SigningPublicKey", "");
    return s;
}

std::string UpdateAddresses::Folder(int kind) const {
    switch (kind) {
        case 0:
            return programUpdate;
        case 1:
            return customerFiles;
        case 2:
            return updates;
        default:
            return base;
    }
}

// Each later setting overwrites what an earlier one gave, so the order of the steps is the
// precedence. With onlineDirClientBase "C/" the customer folder is "C/kundfiler/" and the script
// "C/plus_kundfiler.asp"; if onlineDirClient is "D/" as well, they become "D/" and
// "D/kundfiler.asp". The parts are joined as they stand, so these values must bring their own
// closing slash.
UpdateAddresses MakeUpdateAddresses(const UpdateSettings& settings, std::string_view url) {
    UpdateAddresses a;
    a.base = settings.baseUrl;
    a.programUpdate = a.base + "download/auto/";
    a.customerFiles = a.base + "kundfiler/";
    a.customerScript = a.base + "cgi-bin/kundfiler.asp";
    a.updates = a.base + "updates/";
    if (!settings.onlineDirAuto.empty()) a.programUpdate = settings.onlineDirAuto;
    if (!settings.onlineDirClientBase.empty()) {
        a.customerFiles = settings.onlineDirClientBase + "kundfiler/";
        a.customerScript = settings.onlineDirClientBase + "plus_kundfiler.asp";
    }
    if (!settings.onlineDirClient.empty()) {
        a.customerFiles = settings.onlineDirClient;
        a.customerScript = settings.onlineDirClient + "kundfiler.asp";
    }
    // Replaces the script alone; the customer folder keeps what the steps above gave it.
    if (!settings.onlineDirClientAsp.empty()) a.customerScript = settings.onlineDirClientAsp;
    if (!settings.onlineDirUpdate.empty()) a.updates = settings.onlineDirUpdate;
    if (!url.empty()) a.programUpdate = std::string(url);
    // Comes last so that a folder from the settings or from url gets its slash too. It is the only
    // address completed this way.
    a.programUpdate = EnsureSlash(a.programUpdate);
    return a;
}

// substr stops at the end of a shorter text, so an empty or short url simply compares unequal.
bool IsHttpsUrl(std::string_view url) { return core::SameTextAscii(url.substr(0, 8), "https://"); }

std::string PercentEncodeValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        // Plain char may be signed; without the cast, bytes from 128 up would give a negative
        // index into kHex. The byte 0xE5 has the halves 14 and 5 and becomes "%E5".
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                           b == '.' || b == '_' || b == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

std::string CustomerListUrl(std::string_view script, std::string_view owner) {
    // Two encoders are needed because EncodeUrlPath lets "&" and "=" pass: an owner "a&b" would
    // start a new parameter, whereas PercentEncodeValue makes it "a%26b". Sending the result
    // through HttpGetUrl would encode its "%" a second time.
    return EncodeUrlPath(std::string(script) + "?kundnr=") + PercentEncodeValue(owner);
}

std::string DeleteRequestUrl(std::string_view script, std::string_view fileName) {
    return EncodeUrlPath(std::string(script) + "?proc=delete&fil=") + PercentEncodeValue(fileName);
}

std::string HeaderContentLength(std::string_view headers) {
    constexpr std::string_view kName = "Content-Length: ";
    const std::size_t at = headers.find(kName);
    if (at == std::string_view::npos) return {};
    const std::string_view rest = headers.substr(at + kName.size());
    // Without a CR find gives npos, and the whole rest is returned. The value stays text and is
    // not checked to be a number.
    return std::string(rest.substr(0, rest.find('\r')));
}

std::string MonthNumber(std::string_view name) {
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (core::SameTextAscii(name, kMonths[i])) return core::ZeroPadInt(2, i + 1, false);
    return "01";
}

// For "Tue, 05 Mar 2013 07:28:00 GMT" the part after the comma gives the words "05", "Mar",
// "2013", "07:28:00" and "GMT". Four are required, and the zone is ignored.
std::string HeaderLastModified(std::string_view headers) {
    constexpr std::string_view kName = "Last-Modified: ";
    const std::size_t at = headers.find(kName);
    if (at == std::string_view::npos) return {};
    std::string_view value = headers.substr(at + kName.size());
    value = value.substr(0, value.find_first_of("\r\n"));
    const std::size_t comma = value.find(", ");
    if (comma == std::string_view::npos) return {};
    const std::vector<std::string> words = Words(value.substr(comma + 2));
    if (words.size() < 4) return {};
    std::int32_t day = 0, year = 0, hour = 0;
    // An unknown month name reads as January here rather than making the header unreadable, since
    // MonthNumber has no failure value.
    const std::string month = MonthNumber(words[1]);
    const std::string& time = words[3];
    const std::size_t colon = time.find(':');
    if (!core::TryStrToInt32(words[0], &day) || !core::TryStrToInt32(words[2], &year) || colon == std::string::npos ||
        !core::TryStrToInt32(time.substr(0, colon), &hour) || hour < 0)
        return {};
    core::TDateTime date = 0;
    if (!core::TryEncodeDate(year, std::stoi(month), day, &date)) return {};
    // Only the hour is a number by now: 7 becomes "08", and "28:00" is copied as text. The date is
    // formatted apart from the hour, so it never moves on to the next day.
    return core::FormatDateTime("yyyy-mm-dd", date) + " " + core::ZeroPadInt(2, hour + 1, false) + ":" +
           time.substr(colon + 1);
}

std::string CustomerFileType(std::string_view fileName) {
    struct Type {
        std::string_view ext, key, text;
    };
    static constexpr Type kTypes[] = {
        {"qxb", "Layout", "Layout"},
        {"qxc", "Backside", "Baksida"},
        {"qxm", "Template", "Kortmall"},
        {"jpg", "Image", "Bildfil"},
        {"jov", "SafeJov-archive", "SafeJov-paket"},
    };
    // The name alone decides; the file's content is not looked at.
    for (const Type& type : kTypes)
        if (core::HasFileExt(fileName, type.ext)) return core::TranslateText(type.key, type.text);
    return core::TranslateText("Unknown", "Okänd"_cp);
}

bool IsAcceptableFileName(std::string_view name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
    // The root is only a folder to test the name against; the resulting path is dropped.
    return core::PathInside("/", name).has_value();
}

CustomerFileLine ReadCustomerFileLine(std::string_view line) {
    return {core::GetTabbedItem(0, line), core::GetTabbedItem(1, line), core::GetTabbedItem(2, line)};
}

std::string ProxySettings::RequestSettings() const {
    // An empty string makes the request go direct. The same happens when the proxy is on but has
    // no address, because the HTTP side looks for the host first.
    if (!useProxy) return {};
    std::string text;
    if (!address.empty()) text = core::SetTabbedParam("Proxy", address, text);
    if (!port.empty()) text = core::SetTabbedParam("ProxyPort", port, text);
    if (!userId.empty()) text = core::SetTabbedParam("ProxyUserID", userId, text);
    if (!password.empty()) text = core::SetTabbedParam("ProxyPassword", password, text);
    return text;
}

// Lines may come in any order, a repeated name takes its last value, and unknown names are
// skipped.
std::optional<ProxySettings> LoadProxyFile(const std::string& fileName) {
    std::ifstream in(core::DiskPath(fileName), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ProxySettings s;
    for (const std::string& line : core::SplitLines(bytes.str())) {
        // Only the first "=" separates, so a value may contain more: "ProxyUserID=a=b" gives
        // "a=b".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (core::SameTextAscii(name, "ProxyAddress")) {
            s.address = value;
        } else if (core::SameTextAscii(name, "ProxyPort")) {
            s.port = value;
        } else if (core::SameTextAscii(name, "ProxyUserID")) {
            s.userId = value;
        } else if (core::SameTextAscii(name, "ProxyPassword")) {
            // A password without the mark of an encrypted value is taken as plain text, so a file
            // written by hand works; the next save encrypts it.
            s.password =
                core::IsEncryptedSettingValue(value)
                    ? core::BlowfishDecryptHex(core::CipherKeyText(), core::CipherIVText(), core::TextAfter(":", value))
                    : value;
        } else if (core::SameTextAscii(name, "Proxy")) {
            s.useProxy = value == "1";
        }
    }
    // An empty "ProxyPort=" line would otherwise leave no port, and IsDefault, which compares with
    // "80", would not recognise default values.
    if (s.port.empty()) s.port = "80";
    return s;
}

bool SaveProxyFile(const std::string& fileName, const ProxySettings& settings) {
    const std::string path = core::DiskPath(fileName);
    // A file that is already absent counts as deleted. A user or password without an address, and
    // with the proxy off, does not keep the file.
    if (settings.IsDefault()) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    std::string text;
    // Empty values get no line; LoadProxyFile then supplies the default, so an empty port comes
    // back as "80".
    const auto line = [&text](std::string_view name, std::string_view value) {
        if (!value.empty()) text += std::string(name) + "=" + std::string(value) + "\r\n";
    };
    line("ProxyAddress", settings.address);
    line("ProxyPort", settings.port);
    line("ProxyUserID", settings.userId);
    // Must use the same key and IV as LoadProxyFile, or saved passwords can no longer be read.
    line("ProxyPassword", std::string(core::kEncryptedValuePrefix) +
                              core::BlowfishEncryptHex(core::CipherKeyText(), core::CipherIVText(), settings.password));
    line("Proxy", settings.useProxy ? "1" : "0");
    return core::ReplaceFileBytes(fileName, text, core::FileKind::Secret);
}

std::string ReadSystemProxy() {
    std::string value;
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"}) {
        const char* env = std::getenv(name);
        // A variable that is set but empty is passed over, and the next name is tried.
        if (env && *env) {
            value = core::Utf8ToCp(env);
            break;
        }
    }
    // The cuts build on each other: "me:pw@host:3128/x" loses its path first and then everything
    // up to the last "@", leaving "host:3128". Searching from the end allows for an "@" inside the
    // password.
    const std::size_t scheme = value.find("://");
    if (scheme != std::string::npos) value.erase(0, scheme + 3);
    value = value.substr(0, value.find('/'));
    const std::size_t at = value.rfind('@');  // credentials are not proposed
    if (at != std::string::npos) value.erase(0, at + 1);
    return value;
}

}  // namespace services
