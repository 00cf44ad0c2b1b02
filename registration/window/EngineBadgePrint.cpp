/*
 * Forwards the badge printer interface to a print engine that it refers to but does not own, so
 * the engine must outlive it. The variables, texts and picture file names come back as references
 * into the engine: what a caller writes there changes the engine's own data.
 */
#include "registration/window/EngineBadgePrint.h"

#include "printing/dialogs/PrintWindows.h"
#include "printing/engine/PrintEngine.h"
#include "printing/printers/Printers.h"

namespace registration {

std::vector<std::string>& EngineBadgePrint::PrintVariables() { return m_engine.PrintVariables(); }

std::vector<std::string>& EngineBadgePrint::FixedTexts() { return m_engine.FixedTexts(); }

std::string& EngineBadgePrint::PrintPhotoFile() { return m_engine.Pictures().photoFile; }

std::string& EngineBadgePrint::PrintSignatureFile() { return m_engine.Pictures().signatureFile; }

std::string EngineBadgePrint::GetCurrentPrinterName() { return m_engine.PrinterSet().GetCurrentPrinterName(); }

bool EngineBadgePrint::SelectPrinter(std::string_view name) { return m_engine.PrinterSet().SelectPrinter(name); }

bool EngineBadgePrint::PrintCardLayout(std::string_view fileName, int target, int orientation, double top, double left,
                                       double zoom) {
    return m_engine.PrintCardLayout(fileName, target, orientation, top, left, zoom);
}

bool EngineBadgePrint::PrintInProgress() { return m_engine.PrintInProgress(); }

// The initialiser runs once, on the first call, and installs the printing windows before any
// caller gets the engine. Later calls return the same object.
printing::PrintEngine& ProgramPrintEngine() {
    // Never destroyed: its printer object must not outlive the application object at exit.
    static printing::PrintEngine* engine = [] {
        auto* made = new printing::PrintEngine;
        printing::InstallPrintWindows(*made);
        return made;
    }();
    return *engine;
}

}  // namespace registration
