// The printing windows put into a print engine's window hooks: the preview, the progress window
// and the PDF save dialog.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace printing {

class PrintEngine;

/// Engine's preview, progress and save-dialog hooks get the windows of this library.
void InstallPrintWindows(PrintEngine& engine);

/// The PDF save dialog: filter "PDF files (*.pdf)", default suffix "pdf", started in Folder with
/// ProposedName; the chosen path (Windows-1252), or no value when cancelled.
std::optional<std::string> AskPdfFileName(std::string_view folder, std::string_view proposedName);

}  // namespace printing
