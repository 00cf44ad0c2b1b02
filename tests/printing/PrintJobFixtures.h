// Print runs in tests: layout files written into a temporary program home, the preview, progress
// and save-dialog hooks answered and recorded, and PDF files read back with QtPdf.
#pragma once

#include <QImage>
#include <QPdfDocument>
#include <optional>
#include <string>
#include <vector>

#include "printing/engine/PrintEngine.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"

namespace fixtures {

/// A black filled rectangle object at Left, Top, Width x Height mm.
inline std::string BlackBox(const std::string& left, const std::string& top, const std::string& width,
                            const std::string& height, const std::vector<std::string>& more = {}) {
    std::vector<std::string> keys{"knd0", "bcl0", "pcl0", "psz0,1"};
    keys.insert(keys.end(), more.begin(), more.end());
    return BoxedObject("shp", left, top, width, height, keys);
}

/// Writes a layout container of Lines (no pictures) below the home; returns its path.
inline std::string WriteLayout(const ProgramHomeScope& home, const std::string& name,
                               const std::vector<std::string>& lines) {
    return home.Write(name, ContainerBytes(JoinLines(lines), {}));
}

/// Records what the engine's windows were asked to show, and answers them.
struct DialogRecorder {
    struct Preview {
        QImage front;
        QImage back;  // null without a back side
        bool printButton = false;
        bool nextButton = false;
    };
    std::vector<Preview> previews;
    std::vector<int> answers;  // preview results, in turn (then 2)
    std::vector<std::string> progressCaptions;
    std::vector<int> progressMax;
    int steps = 0;
    int closes = 0;
    std::string askedFolder;
    std::string askedName;
    std::optional<std::string> saveAnswer;  // no value: the save dialog is cancelled
    int saveAsks = 0;

    void Install(printing::PrintEngine& engine) {
        engine.Dialogs().showPreview = [this](QImage& front, const QImage* back, bool print, bool next) {
            previews.push_back({front, back ? *back : QImage(), print, next});
            const std::size_t i = previews.size() - 1;
            return i < answers.size() ? answers[i] : printing::kPreviewClosed;
        };
        engine.Dialogs().showProgress = [this](std::string_view caption, int max) {
            progressCaptions.emplace_back(caption);
            progressMax.push_back(max);
        };
        engine.Dialogs().stepProgress = [this](std::string_view) { ++steps; };
        engine.Dialogs().closeProgress = [this] { ++closes; };
        engine.Dialogs().askPdfFileName = [this](std::string_view folder, std::string_view name) {
            ++saveAsks;
            askedFolder = folder;
            askedName = name;
            return saveAnswer;
        };
    }
};

/// One engine printing in a temporary program home, its windows answered by a DialogRecorder and
/// its message boxes recorded.
struct PrintJobRun {
    ProgramHomeScope home;
    printing::PrintEngine engine;
    DialogRecorder dialogs;
    BoxRecorder boxes;
    PrintJobRun() { dialogs.Install(engine); }
    /// Writes a layout container of Lines below the home; returns its path.
    std::string Write(const std::string& name, const std::vector<std::string>& lines) const {
        return WriteLayout(home, name, lines);
    }
};

/// Number of pages of a PDF file; -1 when it does not load.
inline int PdfPageCount(const std::string& path) {
    QPdfDocument document;
    if (document.load(QString::fromStdString(path)) != QPdfDocument::Error::None) return -1;
    return document.pageCount();
}

}  // namespace fixtures
