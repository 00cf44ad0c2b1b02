// What the badge prints of a registration need of the print engine: the print field list and the
// fixed-text list, the photo and signature files, the current printer and the card print.
// The window layer puts the program's print engine behind it (window/EngineBadgePrint.h); tests
// record the calls instead.
//
// Texts and paths are Windows-1252 (paths written with "/"). Offsets are millimetres, zoom a
// percent. UI thread only: the engine and the printer belong to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace registration {

/// Print targets of PrintCardLayout.
inline constexpr int kPrintToScreen = 1;
inline constexpr int kPrintToPrinter = 2;

class BadgePrintEngine {
public:
    virtual ~BadgePrintEngine() = default;

    /// The print field list and the fixed-text list: lines of a name, TAB and the value.
    virtual std::vector<std::string>& PrintVariables() = 0;
    virtual std::vector<std::string>& FixedTexts() = 0;
    /// The photo and signature files that picture objects draw ("" for none).
    virtual std::string& PrintPhotoFile() = 0;
    virtual std::string& PrintSignatureFile() = 0;

    /// The current printer's name; "" when there is none.
    virtual std::string GetCurrentPrinterName() = 0;
    /// Makes the installed printer named Name (letter case ignored) current; false when none is.
    virtual bool SelectPrinter(std::string_view name) = 0;
    /// Prints one card layout on Target (screen or the current printer). False when nothing, or
    /// not all, was printed; the engine has shown why.
    virtual bool PrintCardLayout(std::string_view fileName, int target, int orientation, double top, double left,
                                 double zoom) = 0;
    /// True while a print runs.
    virtual bool PrintInProgress() = 0;
};

}  // namespace registration
