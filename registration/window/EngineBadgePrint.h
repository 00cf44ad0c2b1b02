// The program's print engine behind the badge printer interface (visit/BadgePrintEngine.h), and
// the one print engine of the program with its printing windows. The window layer makes the
// state's badge printer from these at start-up (InstallVisitorWindowHooks). UI thread only.
#pragma once

#include "registration/visit/BadgePrintEngine.h"

namespace printing {
class PrintEngine;
}

namespace registration {

/// The print engine itself behind the interface.
class EngineBadgePrint : public BadgePrintEngine {
public:
    explicit EngineBadgePrint(printing::PrintEngine& engine) : m_engine(engine) {}

    std::vector<std::string>& PrintVariables() override;
    std::vector<std::string>& FixedTexts() override;
    std::string& PrintPhotoFile() override;
    std::string& PrintSignatureFile() override;
    std::string GetCurrentPrinterName() override;
    bool SelectPrinter(std::string_view name) override;
    bool PrintCardLayout(std::string_view fileName, int target, int orientation, double top, double left,
                         double zoom) override;
    bool PrintInProgress() override;

private:
    printing::PrintEngine& m_engine;
};

/// The program's one print engine with the printing windows (preview, progress, PDF save dialog),
/// made on first use (UI thread).
printing::PrintEngine& ProgramPrintEngine();

}  // namespace registration
