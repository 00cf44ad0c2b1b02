// What the online update knows of the update service without asking it: the update settings of
// [Update], the four addresses formed from them, the readers of a HEAD answer's header lines, the
// customer-file list's lines, the request addresses, and the proxy file "UpdateOnline.cfg" with
// the environment's proxy. Pure routines apart from the settings and file reads named. Texts are
// Windows-1252.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace services {

/// [Update] of the program settings file; each value empty (off) unless set.
struct UpdateSettings {
    std::string baseUrl;         // "BaseUrl", the service's base address, ending in "/"
    std::string customerNumber;  // "CustomerNumber"
    std::string groupNumber;     // "GroupNumber"
    bool groupFiles = false;     // "GroupFiles" ("1"/"0")
    std::string onlineDirAuto, onlineDirClientBase, onlineDirClient, onlineDirClientAsp, onlineDirUpdate;
    std::string signingPublicKey;  // "SigningPublicKey": base64 of an Ed25519 public key's DER
};
UpdateSettings ReadUpdateSettings();

/// The service's addresses: 0 the program-update folder (always ending in "/"), 1 the
/// customer-file folder, 2 the updates folder; the customer-file script; the base address.
struct UpdateAddresses {
    std::string base, programUpdate, customerFiles, customerScript, updates;
    /// Kind 0, 1 or 2 as above; any other kind the base address.
    std::string Folder(int kind) const;
};
/// The defaults of Settings' base address, the "OnlineDir." values in their order, then a
/// non-empty Url in place of the program-update folder.
UpdateAddresses MakeUpdateAddresses(const UpdateSettings& settings, std::string_view url);

/// True when Url begins with "https://" (any case): the only addresses the update requests.
bool IsHttpsUrl(std::string_view url);
/// Every byte but ASCII letters, digits and "-._~" as "%" and two upper-case hexadecimal digits.
std::string PercentEncodeValue(std::string_view value);
/// Script + "?kundnr=" + the owner, and Script + "?proc=delete&fil=" + the name, the values
/// percent-encoded and the rest through EncodeUrlPath: ready for HttpGetEncodedUrl.
std::string CustomerListUrl(std::string_view script, std::string_view owner);
std::string DeleteRequestUrl(std::string_view script, std::string_view fileName);

/// The text after the first "Content-Length: " (exact case) up to the next CR; "" without one.
std::string HeaderContentLength(std::string_view headers);
/// "Last-Modified: Tue, 05 Mar 2013 07:28:00 GMT" as "2013-03-05 08:28:00": the hour alone one
/// more (23 becomes "24"); "" without the header or when it does not read as a date and time.
std::string HeaderLastModified(std::string_view headers);
/// "Jan" "01" to "Dec" "12", case ignored; any other text "01".
std::string MonthNumber(std::string_view name);

/// The type text of a customer file by its extension ("Layout", "Baksida", "Kortmall", "Bildfil",
/// "SafeJov-paket", else "Okänd").
std::string CustomerFileType(std::string_view fileName);
/// True for a service's file name that may become a local file name: what PathInside accepts and
/// free of control bytes.
bool IsAcceptableFileName(std::string_view name);

/// A line of the customer-file list: TAB-separated name, size in bytes, date text.
struct CustomerFileLine {
    std::string name, size, date;
};
CustomerFileLine ReadCustomerFileLine(std::string_view line);

/// The proxy panel's values, as kept in "UpdateOnline.cfg".
struct ProxySettings {
    bool useProxy = false;
    std::string address;
    std::string port = "80";
    std::string userId;
    std::string password;  // plain text in memory
    /// Nothing worth keeping: no address, no proxy, port "80".
    bool IsDefault() const { return address.empty() && !useProxy && port == "80"; }
    /// The request settings of a request: "Proxy", "ProxyPort", "ProxyUserID", "ProxyPassword"
    /// (empty ones left out) when the proxy is used, else "".
    std::string RequestSettings() const;
};
/// The file's values over the defaults; no value when the file does not exist or cannot be read.
std::optional<ProxySettings> LoadProxyFile(const std::string& fileName);
/// Deletes the file for default values, else replaces it as a file of secrets (owner-only,
/// core::ReplaceFileBytes) with the password encrypted. False when that fails.
bool SaveProxyFile(const std::string& fileName, const ProxySettings& settings);
/// The environment's proxy ("https_proxy", else "http_proxy", either letter case) as
/// "host:port", without any "scheme://" and anything from a following "/"; "" when none.
std::string ReadSystemProxy();

}  // namespace services
