// The TLS trust of the program's HTTPS and LDAPS connections: the system's trusted authorities and,
// in addition, the PEM file named by [TLS] "CAFile" in the program settings file (a relative path
// counts from the program home), for sites whose servers carry a certificate of their own
// authority. Peer certificates and host names are always verified; nothing switches that off.
//
// LoadTlsSettings() reads the setting on the UI thread (at start-up); every thread then uses that
// copy. Paths are Windows-1252.
#pragma once

#include <memory>
#include <string>

namespace core {

struct TlsSettings {
    std::string caFile;  // full path of the extra authority file; "" when none is set
    std::string caPem;   // its contents, read once by LoadTlsSettings ("" when unreadable)
};

/// Reads [TLS] "CAFile" through the settings store and makes it the copy every thread uses.
/// A file that cannot be read leaves only the system's authorities trusted (and logs a line).
void LoadTlsSettings();
/// The copy made by the last LoadTlsSettings(); empty values before the first.
std::shared_ptr<const TlsSettings> CurrentTlsSettings();

/// Sets the TLS options of a libcurl easy handle (a CURL*): TLS 1.2 at least, the peer's
/// certificate and host name verified against the system's authorities and those of Settings'
/// CAFile. Settings must stay alive until the handle's transfers are done.
void SetCurlTlsOptions(void* curlHandle, const TlsSettings& settings);

}  // namespace core
