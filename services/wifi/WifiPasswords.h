// Guest passwords, in the form each controller kind takes. Every character is drawn uniformly and
// independently from OpenSSL's random generator. Texts are Windows-1252. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace services {

/// The ten signs of a Nexus password: ! " # ¤ (byte 0xA4) % & / ( ) =.
inline constexpr std::string_view kNexusSigns = "!\"#\xA4%&/()=";

/// 4 lower-case letters a-z, then 4 digits.
std::string MakeGuestPassword();
/// MakeGuestPassword with its first letter in upper case.
std::string MakeCiscoPassword();
/// 3 lower-case letters, one of kNexusSigns, then 4 digits.
std::string MakeNexusPassword();

/// A new guest password for the controller kind of Settings (a Wi-Fi settings string): Nexus
/// gets MakeNexusPassword, Nomadix and Aruba MakeGuestPassword, Cisco MakeCiscoPassword.
std::string WifiMakePassword(std::string_view settings);

}  // namespace services
