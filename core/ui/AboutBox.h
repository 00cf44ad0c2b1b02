// The about box "Om" and the local IP address it reports. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

class QPixmap;

namespace core {

/// Shows the about box modally: Picture (the built-in picture when null), the web and mail links
/// (their built-in texts when empty), "Version: " + Version, Info or, with ShowFileDate, the
/// program file's date, and the physical memory. True (false only off the UI thread).
bool ShowImAbout(std::string_view webCaption, std::string_view mailCaption, std::string_view version,
                 std::string_view info, bool showFileDate, const QPixmap* picture = nullptr);

/// The four lines of the about box's hidden information box: "Username: ", "Domain: ",
/// "Machine: " and "LocalIP: " with their values, joined by CR LF.
std::string AboutSystemInfoText();

/// "Fysiskt minne tillgängligt:"'s value: total physical memory in MB ("#,##0") + " MB".
std::string PhysicalMemoryText();

/// The dotted IPv4 address of the host name, the last one it resolves to. When every address is
/// a loopback address, the first IPv4 address of an up, non-loopback interface, else that
/// loopback address; empty when the name does not resolve.
std::string LocalIpAddress();

}  // namespace core
