// What the printer routines ask of the CUPS server, through libcups. The server is the one
// libcups finds (CUPS_SERVER, client.conf, else the local scheduler). Queue names are
// Windows-1252 here and UTF-8 towards CUPS. Every routine answers with its neutral result
// when the server or the queue cannot be reached; none throws.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace printing {

/// The bits of a queue's "printer-type" that the printer routines read (libcups' cups_ptype_t).
inline constexpr int kCupsPrinterRemote = 0x0002;
inline constexpr int kCupsPrinterColour = 0x0008;

/// The queue's "printer-type" option; no value when the queue is not known or the name is empty.
std::optional<int> CupsPrinterType(std::string_view queue);

/// The "*Manufacturer" of the queue's PPD (Windows-1252); "" when the queue has no PPD or none
/// is given there.
std::string CupsPrinterManufacturer(std::string_view queue);

/// The queue's default resolution in dots per inch (across): the PPD's "DefaultResolution",
/// else the IPP "printer-resolution-default"; no value when neither is given.
std::optional<int> CupsDefaultResolution(std::string_view queue);

/// Reads a resolution text of a PPD ("300dpi", "300x600dpi", "118dpcm"): dots per inch across;
/// no value when the text is not one.
std::optional<int> ParsePpdResolution(std::string_view text);

}  // namespace printing
