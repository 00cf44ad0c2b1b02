// The guest Wi-Fi ticket: the credentials printed from the Wi-Fi settings' card layout on their
// printer. The print engine belongs to the UI thread, so a worker hands the ticket over with a
// blocking queued call and asks again while the engine is busy.
//
// Settings is a Wi-Fi settings string; Credentials a tabbed parameter string of the five fields
// WlanUser, WlanPassword, WlanValid, WlanSSID and WlanSSIDPassword. Texts and paths are
// Windows-1252.
#pragma once

#include <string>

namespace registration {

class BadgePrintEngine;

/// The ticket layout of Settings: "Layout" (".qxb" added when it has no extension) as it stands
/// when that is an existing file; else, with "LayoutDir" set, "LayoutDir" + layout when that
/// exists, else LayoutFolder + layout when that exists, else "LayoutDir" + layout; without
/// "LayoutDir", LayoutFolder + layout. "" when Settings names no layout.
std::string WifiTicketLayout(const std::string& settings, const std::string& layoutFolder);

struct WifiTicketResult {
    enum Outcome { Printed, Failed, Busy } outcome = Failed;
    std::string message;  // for Failed: "Internetaccess - ..." as the user or the log gets it
};

/// Puts Credentials into the print field list (replacing lines of the same name) and prints the
/// ticket layout (the layout folder of State().app, the program folder when none is set) on
/// "Printer" (empty or "-1": the screen) with "Orientation", "Top" and "Left" (mm). Failed when
/// the layout is missing, the printer cannot be selected or the engine did not print the ticket
/// ("Internetaccess - Biljetten kunde inte skrivas ut: <layout>."); Busy, with nothing done, when
/// CheckBusy and a print is running. UI thread only.
WifiTicketResult PrintWifiTicket(BadgePrintEngine& print, const std::string& settings, const std::string& credentials,
                                 bool checkBusy);

/// From a worker: PrintWifiTicket on the UI thread with State().BadgePrint(), asked again every
/// 200 ms while the engine is busy, for at most BusyWaitMs. Writes a failure, or
/// "Internetaccess - Biljetten skrevs inte ut: skrivaren upptagen." after the wait, to "log.txt".
/// Returns at once when there is no application to run it.
void PrintWifiTicketFromWorker(const std::string& settings, const std::string& credentials, int busyWaitMs = 120000);

}  // namespace registration
