// The printer lists of the printer-button editor and the print settings dialogs, and which
// controls a chosen entry enables. Plain values, no widgets. Names are Windows-1252.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace printing {

/// Gives the installed printers in the spooler's order.
using PrinterNameSource = std::function<std::vector<std::string>()>;

/// Replaces the source of printer names (an empty function restores ListPrinters); returns the
/// previous one. UI thread only; tests give a fixed list.
PrinterNameSource SetPrinterNameSource(PrinterNameSource source);
/// The installed printers as the current source lists them.
std::vector<std::string> InstalledPrinters();

inline constexpr std::string_view kNoPrintEntry = "[Skriv inte ut]";
inline constexpr std::string_view kScreenEntry = "[Visa p\xE5 sk\xE4rmen]";  // "[Visa på skärmen]"
inline constexpr std::string_view kPreviewEntry = "(Granska)";

/// True for a stored printer that means the screen preview: "-1", nothing, or the printer-button
/// editor's "(Granska)" (compared ignoring case).
bool IsPreviewPrinter(std::string_view printer);

/// The print settings dialogs' list: "[Skriv inte ut]", "[Visa på skärmen]", then Printers.
std::vector<std::string> PrintTargetEntries(const std::vector<std::string>& printers);
/// The entry of that list for a stored printer setting: 1 for "-1" (the screen), else the first
/// printer equal to Printer without regard to case, else 0 ("[Skriv inte ut]", also for a printer
/// that is no longer installed).
int PrintTargetIndex(std::string_view printer, const std::vector<std::string>& entries);
/// The stored setting of an entry: "" for "[Skriv inte ut]" (or no entry), "-1" for the screen,
/// else the printer's name.
std::string PrintTargetSetting(int index, const std::vector<std::string>& entries);

/// "Utskriftsinställningar": corrections and orientation only for a real printer.
bool BadgeCorrectionsEnabled(int index);
/// "Utskriftsinställningar": the layout folder for every entry but "[Skriv inte ut]".
bool BadgeLayoutDirEnabled(int index);
/// "Extra utskrift": everything for every entry but "[Skriv inte ut]", the screen included.
bool ExtraPrintEnabled(int index);

/// The orientation entry (0 printer, 1 portrait, 2 landscape) of a stored text: its value when it
/// is one of these integers, else 0.
int OrientationIndex(std::string_view text);

}  // namespace printing
