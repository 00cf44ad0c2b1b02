// "Utskriftsinställningar": where and how the visitor badge prints. UI thread only.
#pragma once

#include <string>

namespace printing {

/// The badge print settings as the main window holds them. Texts are Windows-1252.
struct BadgePrintSettings {
    std::string printer;    // [Settings] "Printer": "" no print, "-1" the screen, else a printer
    double left = 0;        // [Settings] "Vänsterkant": correction of the card's left edge, mm
    double top = 0;         // [Settings] "Överkant": correction of the card's top edge, mm
    int orientation = 0;    // [Settings] "Orientering": 0 the printer's, 1 portrait, 2 landscape
    std::string layoutDir;  // [Sökväg] "Layout": the card layouts' folder, "" none
};

/// Shows the dialog on Settings. On OK writes the choices back (a correction that is no number
/// becomes 0; a folder chosen through "Välj..." ends in "/") and returns true; on "Avbryt" (or
/// off the UI thread) changes nothing and returns false.
bool ShowPrintSettings(BadgePrintSettings& settings);

}  // namespace printing
