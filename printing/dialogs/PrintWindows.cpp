/*
 * Connects a print engine's dialog hooks to the actual windows, so the engine can call them
 * through its hook table, and implements the one that asks for a PDF file name.
 */
#include "printing/dialogs/PrintWindows.h"

#include <QApplication>
#include <QFileDialog>

#include "core/Paths.h"
#include "core/qt/QtText.h"
#include "printing/dialogs/PreviewWindow.h"
#include "printing/dialogs/ProgressWindow.h"
#include "printing/engine/PrintEngine.h"

namespace printing {

void InstallPrintWindows(PrintEngine& engine) {
    engine.Dialogs().showPreview = ShowPrintPreview;
    engine.Dialogs().showProgress = ShowProgress;
    engine.Dialogs().stepProgress = StepProgressText;
    engine.Dialogs().closeProgress = CloseProgress;
    engine.Dialogs().askPdfFileName = AskPdfFileName;
}

std::optional<std::string> AskPdfFileName(std::string_view folder, std::string_view proposedName) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("dlgSavePdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(core::CpToQString(folder));
    // The proposal is given as a full path, joined from folder and name, so the dialog preselects
    // the file in that folder.
    dialog.selectFile(core::CpToQString(core::AddTrailingBackslash(folder) + std::string(proposedName)));
    // No value means the user cancelled, which the caller can tell apart from an empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return core::QStringToCp(dialog.selectedFiles().front());
}

}  // namespace printing
