// Badge printing: the badge of a saved visit or a card-reader check-in, the extra print of a
// registration on its own printer button, the classic kiosk form's badge and register action,
// and the badge printed from a visit record. A printer named "-1" shows the card on screen.
//
// Settings come from State().app (the badge printer, "Layout", "Orientering", the offsets in
// millimetres, "Optional printer" and the layout folder). Failures are information boxes
// (ShowDebugBox) with the texts the users know. Texts and paths are Windows-1252. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace registration {

class BadgePrintEngine;
class PageHost;

enum class PrintOutcome { Printed, NoPrinter, PrintFailed };

/// Prints LayoutPath on Printer: "-1" shows it on screen; else the current printer when its name
/// equals Printer (letter case ignored), or the printer SelectPrinter makes current. NoPrinter
/// when no printer could be selected (nothing printed, no message); PrintFailed when the print
/// engine did not print it all (the engine has shown why).
PrintOutcome PrintOnPrinter(BadgePrintEngine& print, std::string_view printer, const std::string& layoutPath,
                            int orientation, double top, double left);

/// The badge of a saved visit or a check-in, with the print field list already filled: the
/// errand's layout, else "Standard.qxb", else "Besökare.qxb" in the layout folder (the program
/// folder when none is set). True when printed or when no badge printer is set; false when it
/// stopped with a message.
bool PrintVisitBadge(BadgePrintEngine& print, std::string_view errand);

/// The extra print of a registration when Asked and the "Optional printer" button names a
/// printer: its fixed layout on its printer with its offsets and orientation. False when it
/// stopped with a message.
bool PrintExtraBadge(BadgePrintEngine& print, bool asked);

/// The badge of the classic kiosk form: [Settings] "Layout", else the default layouts, in the
/// layout folder as it stands.
void PrintBadge(BadgePrintEngine& print);

/// Fills the print field list from Visit (a visit record) as a saved visit does, host lines
/// included, and prints its badge with the visit's errand.
void DoPrintDat(BadgePrintEngine& print, const std::string& visit);

/// The register action of the classic mode: the kiosk input form; after a saved visit the
/// language's result page ("<language>_result.htm" in HtmlFolder) with the result timer, else the
/// welcome dialog from the result templates and the print fields; then the badge.
/// StartAfterRegisterTimer runs when the result page could not be shown.
void RegisterClassic(BadgePrintEngine& print, PageHost& host, const std::string& htmlFolder,
                     const std::function<void()>& startAfterRegisterTimer);

}  // namespace registration
