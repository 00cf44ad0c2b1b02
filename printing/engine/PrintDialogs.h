// The windows a print opens, as hooks of the print engine: the printing library draws no widgets,
// so the program (or a test) installs what shows them. Texts are Windows-1252.
#pragma once

#include <QImage>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace printing {

/// Preview results, as the preview window closes.
inline constexpr int kPreviewPrint = 6;  // "Skriv ut"
inline constexpr int kPreviewNext = 4;   // "Nästa sida >"
inline constexpr int kPreviewClosed = 2;

struct PrintDialogs {
    /// Shows Front (and Back when not null) with the print and next-page buttons as asked; the
    /// result is one of the preview results above. Front may be replaced by its fitted copy.
    /// Empty: the preview counts as closed.
    std::function<int(QImage& front, const QImage* back, bool printButton, bool nextButton)> showPreview;
    /// The progress window: shown with a caption and a maximum, stepped once per object, closed.
    std::function<void(std::string_view caption, int max)> showProgress;
    std::function<void(std::string_view text)> stepProgress;
    std::function<void()> closeProgress;
    /// The PDF save dialog: Folder to start in, ProposedName (with ".pdf"); the chosen full path,
    /// or no value when cancelled. Empty: cancelled.
    std::function<std::optional<std::string>(std::string_view folder, std::string_view proposedName)> askPdfFileName;
};

}  // namespace printing
