/*
 * Takes one signature while a small status window is open. Showing the window starts a timer,
 * whose handler prepares the pad, runs the capture for CaptureMode and closes the window with the
 * result. Both capture paths begin with InitPadControl, which also does the signing, and then ask
 * the control for the picture. ShowSignatureDialog and ShowJpegSignatureDialog wrap this for
 * callers; they check that a control exists before exec(), because the capture uses it without a
 * test.
 */
#include "padplugin/capture/CaptureWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/Colours.h"
#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "padplugin/capture/JpegData.h"
#include "padplugin/pictures/LibPictures.h"
#include "padplugin/settings/PadSettings.h"
#include "printing/engine/LayoutFonts.h"
#include "printing/pictures/Resample.h"

namespace padplugin {

namespace {

namespace fs = std::filesystem;

// Picture size of a file or text capture: eight times the pad's 320 x 240.
constexpr int kFileWidth = 2560;
constexpr int kFileHeight = 1920;
constexpr int kStartStatusAbandoned = 2;

// The error_code overload makes an unreadable path count as "no file" instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(fs::path(core::CpToUtf8(path)), error);
}

// The pad's background file: "Background" or "back.bmp" in the library's "Interlink_redist/"
// (names found ignoring case); no value when it is missing or names a file outside that folder.
std::optional<std::string> BackgroundFile() {
    const std::string name = core::HasTabbedParam("Background", PadSettings)
                                 ? core::GetTabbedParam("Background", PadSettings)
                                 : std::string("back.bmp");
    const std::string module = core::ModuleFolder();
    if (!core::PathInside(module, name)) return std::nullopt;
    const std::string path = core::ResolveNoCase(module, "Interlink_redist/" + name);
    if (!IsFile(path)) return std::nullopt;
    return path;
}

}  // namespace

int PictureTypeOf(const std::string& name) {
    if (core::IsSameText(name, "bmp")) return 0;
    if (core::IsSameText(name, "gif")) return 2;
    return 1;
}

int JpegScale(const std::string& size) {
    if (core::IsSameText(size, "Small")) return 1;
    if (core::IsSameText(size, "Large")) return 3;
    return 2;
}

// The width counts pixels of the double-size bitmap that CaptureSignatureToJpeg asks for, so the
// finished strokes are about half as wide. Large (3) with the middle pen (3) gives 4.5 and thus 4;
// Small (1) with "Bold" (6) gives 3.
int JpegPenWidth(int scale, const std::string& penSize) {
    const int base = core::IsSameText(penSize, "Fine") ? 1 : core::IsSameText(penSize, "Bold") ? 6 : 3;
    // Halves go to the even neighbour.
    int width = static_cast<int>(std::nearbyint(scale * base / 2.0));
    // "Fine" needs both corrections: at scale 1 it gives 0.5, which rounds to 0 and is raised to
    // 1; at scale 2 it gives 1, which is raised to 2.
    if (width == 0) width = 1;
    if (width == 1 && scale == 2) width = 2;
    return width;
}

CaptureWindow::CaptureWindow(int captureMode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), CaptureMode(captureMode) {
    setObjectName(QStringLiteral("PadCaptureWindow"));
    setModal(true);
    printing::RegisterLayoutFonts();
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_paStatus = new QLabel(QStringLiteral("Initierar ePad..."), this);
    m_paStatus->setObjectName(QStringLiteral("PadCaptureStatus"));
    m_paStatus->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_paStatus->setLineWidth(2);
    m_paStatus->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_paStatus);
    setFixedSize(266, 39);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));

    // The delay gives the event loop time to draw the status window before the capture takes over.
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(200);
    connect(&m_timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // May be null; callers have to ask Control() before they run the window.
    m_control = MakePadControl(this);
}

CaptureWindow::~CaptureWindow() = default;

void CaptureWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_timer1.start();
}

void CaptureWindow::ShowStatus(const QString& text) { m_paStatus->setText(text); }

// Every way out ends in done(), so exec() returns even when a capture throws. Exceptions are
// caught here because they must not pass through Qt's event loop.
void CaptureWindow::Timer1Timer() {
    m_timer1.stop();
    bool captured = false;
    try {
        captured =
            CaptureMode == 0 ? CaptureSignatureToFileOrText(TargetFile, SignatureText) : CaptureSignatureToJpeg();
    } catch (const std::exception& e) {
        core::LogMessage(std::string("ePad: the signature capture failed: ") + e.what());
    } catch (...) {
        core::LogMessage("ePad: the signature capture failed");
    }
    done(captured ? 1 : 2);
}

// Background, colour and pen must be set before Start, which takes the signature with them.
bool CaptureWindow::InitPadControl() {
    PadControlIF& pad = *m_control;
    if (const auto background = BackgroundFile()) {
        // SetBackground wants name and folder apart, the folder with its final "/":
        // ".../Interlink_redist/back.bmp" is split after the last slash.
        const std::size_t slash = background->rfind('/');
        pad.SetBackground(background->substr(slash + 1), 0, 0, 320, 199, background->substr(0, slash + 1));
    }
    // A failing setter leaves the pad as it was; the capture goes on.
    if (core::HasTabbedParam("PenColor", PadSettings))
        pad.SetPenColor(core::HexToColor(core::GetTabbedParam("PenColor", PadSettings)));
    pad.SetFlag42(false);
    // This is the width while signing; both capture paths set another one for the picture
    // afterwards.
    pad.SetPenWidth(core::IsSameText(core::GetTabbedParam("PenSize", PadSettings), "Bold") ? 2 : 1);
    int status = 0;
    // A failed Start does not end the capture; only a successful call with the abandoned status
    // does, which is also what NoPad answers.
    if (!pad.Start(3, 1, status)) return true;
    return status != kStartStatusAbandoned;
}

bool CaptureWindow::CaptureSignatureToFileOrText(const std::string& fileName, std::string& data) {
    if (!InitPadControl()) return false;
    if (!fileName.empty()) {
        std::error_code error;
        // Done after signing, so an abandoned signature leaves the old file in place, and before
        // saving, so the old file cannot pass for the new signature. A missing file is no error
        // here.
        fs::remove(fs::path(core::CpToUtf8(fileName)), error);
    }
    // In pixels of the 2560 x 1920 picture, where 8 equals one pixel at 320 x 240.
    m_control->SetPenWidth(8);
    ShowStatus(QStringLiteral("Hämtar signatur..."));
    // Draws the new status at once, since the event loop does not run again until the saving is
    // finished.
    repaint();
    QCoreApplication::processEvents();
    if (!fileName.empty())
        return m_control->SaveToFile(fileName, kFileWidth, kFileHeight, PictureTypeOf(core::GetFileExtNoDot(fileName)),
                                     100, 0);
    // The type has to be read before clear(), as Data carries its name in and the signature text
    // out.
    const int type = PictureTypeOf(data);
    data.clear();
    std::string text;
    if (!m_control->GetAsText(kFileWidth, kFileHeight, type, 100, 0, text)) return false;
    data = std::move(text);
    return true;
}

// Draws at twice the target size and scales down for smoother strokes: "Large" gives a 960 x 720
// target from a 1920 x 1440 bitmap.
bool CaptureWindow::CaptureSignatureToJpeg() {
    if (!InitPadControl()) return false;
    ShowStatus(QStringLiteral("Hämtar signatur..."));
    const int scale = JpegScale(core::GetTabbedParam("Size", PadSettings));
    const QSize target(320 * scale, 240 * scale);
    m_control->SetPenWidth(JpegPenWidth(scale, core::GetTabbedParam("PenSize", PadSettings)));
    std::vector<uint8_t> bmpFile;
    if (!m_control->GetAsBitmap(target.width() * 2, target.height() * 2, 0, 0, 0, bmpFile)) return false;
    if (bmpFile.empty()) return false;
    QImage first;
    if (!first.loadFromData(bmpFile.data(), static_cast<int>(bmpFile.size()), "BMP") || first.isNull()) return false;
    bmpFile.clear();
    // The resampler fills the target at its current size.
    QImage second(target, QImage::Format_RGB32);
    second.fill(Qt::white);
    printing::ResampleBitmap(first, second, -1);
    first = QImage();
    // JPEG data held from before is dropped only once the new picture is ready.
    FreeJpegStream();
    auto& stream = JpegStream().emplace();
    if (SaveJpegStream(second, 100, stream) < 1) {
        // Without this a failed encoding would leave an empty or partial stream that looks like a
        // capture.
        FreeJpegStream();
        return false;
    }
    // ReadJpegData copies from the current position, so the first read has to find it at 0.
    stream.position = 0;
    return true;
}

bool ShowSignatureDialog(const std::string& fileName, std::string& data) {
    CaptureWindow window(0, QApplication::activeWindow());
    if (!window.Control()) {
        core::LogMessage("ePad: no pad control could be made");
        return false;
    }
    window.TargetFile = fileName;
    window.SignatureText = data;
    if (window.exec() != 1) return false;
    // The window worked on its own copy, so Data is untouched on failure. In file mode the same
    // text comes back.
    data = window.SignatureText;
    return true;
}

int ShowJpegSignatureDialog() {
    CaptureWindow window(1, QApplication::activeWindow());
    if (!window.Control()) {
        core::LogMessage("ePad: no pad control could be made");
        return 0;
    }
    // The result 1 and a held stream are both required, so data left from an earlier capture is
    // not reported as new.
    if (window.exec() != 1 || !JpegStream()) return 0;
    return static_cast<int>(JpegStream()->bytes.size());
}

}  // namespace padplugin
