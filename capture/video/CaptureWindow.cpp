/*
 * Shows live video in a window and takes one still picture from it, on Enter or when a countdown
 * runs out. CaptureFromVideo picks the first listed device and passes it to CaptureFromDirectShow,
 * which creates the window and calls RunCaptureDialog; that starts the module, waits in exec and
 * frees the module afterwards. While it waits, Tick counts down and Take crops the last frame into
 * m_result and ends the dialog. The size of the paint box ties the display to the crop, since it
 * gives the scale between them.
 */
#include "capture/video/CaptureWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "capture/video/VideoSources.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "core/ui/StatusWindow.h"

namespace capture {

namespace {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kPaintBoxWidth = 704;
constexpr int kPaintBoxHeight = 528;

int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

// Maps the crop frame, centred on the displayed picture, back to the pixels of the full frame. The
// scale s comes from the widths and is used for both directions, so the display must have the
// frame's proportion. With a frame 1408 wide shown 704 wide, s is 2, and a crop starting 100
// pixels into the display starts at 200 in the frame.
QImage CropTakenFrame(const QImage& frame, QSize displaySize) {
    if (frame.isNull() || displaySize.width() < 1 || displaySize.height() < 1) return {};
    const int dx = -((kCropFrameWidth - displaySize.width()) / 2);
    const int dy = -((kCropFrameHeight - displaySize.height()) / 2);
    const double s = double(frame.width()) / displaySize.width();
    // QRect's second corner is inclusive, hence the - 1. The two edges are rounded separately, so
    // the source can differ by a pixel from the rounded size of the result; sx and sy below even
    // that out.
    const QRect source(
        QPoint(RoundEven(dx * s), RoundEven(dy * s)),
        QPoint(RoundEven(dx * s + kCropFrameWidth * s) - 1, RoundEven(dy * s + kCropFrameHeight * s) - 1));
    QImage result(RoundEven(kCropFrameWidth * s), RoundEven(kCropFrameHeight * s), QImage::Format_RGB32);
    if (result.isNull() || source.isEmpty()) return {};
    // Where the crop frame reaches beyond the video, the result stays white.
    result.fill(Qt::white);
    // Only the part of the rectangle that lies on the frame is read; it goes to the matching part
    // of the result.
    const QRect inside = source.intersected(frame.rect());
    if (!inside.isEmpty()) {
        const double sx = double(result.width()) / source.width();
        const double sy = double(result.height()) / source.height();
        const QRectF target((inside.x() - source.x()) * sx, (inside.y() - source.y()) * sy, inside.width() * sx,
                            inside.height() * sy);
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, frame, QRectF(inside));
    }
    return result;
}

CaptureWindow::CaptureWindow(DsExModule& module, int captureDelay, int tickMs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_module(module),
      m_captureDelay(captureDelay) {
    setWindowTitle(QString::fromUtf8("Hämta bild"));
    setFixedSize(kWindowWidth, kWindowHeight);
    m_main = new QWidget(this);
    m_main->setObjectName(QStringLiteral("pMain"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_main);
    m_livePanel = new QWidget(m_main);
    m_livePanel->setObjectName(QStringLiteral("pDS"));
    m_paintBox = new VideoPaintBox(m_livePanel);
    m_paintBox->setObjectName(QStringLiteral("pbDS"));
    m_paintBox->setGeometry(1, 1, kPaintBoxWidth, kPaintBoxHeight);
    m_livePanel->resize(kPaintBoxWidth + 2, kPaintBoxHeight + 2);
    m_countdown.setInterval(tickMs);
    connect(&m_countdown, &QTimer::timeout, this, [this] { Tick(); });
}

// Leaves a margin of one pixel round the paint box, which sits at (1, 1) in the panel. It has to
// be called again after the paint box is resized.
void CaptureWindow::CentreLivePanel() {
    m_livePanel->resize(m_paintBox->width() + 2, m_paintBox->height() + 2);
    m_livePanel->move((width() - m_livePanel->width()) / 2, (height() - m_livePanel->height()) / 2);
}

bool CaptureWindow::RunCaptureDialog(const std::string& caption, const std::string& source, const std::string& format,
                                     QImage& result) {
    std::string status = source;
    if (!format.empty()) status += ", Format: " + format;
    m_livePanel->show();
    CentreLivePanel();
    core::ShowStatus(core::TranslateFmt("Opening DS-source %s...", "\xd6ppnar DS-k\xe4lla %s...", {source}), false);
    m_module.DsExStart(format, m_paintBox, source, "");
    int w = m_module.DsExVideoWidth, h = m_module.DsExVideoHeight;
    // If no fitting size is found, the paint box becomes 0 x 0; CropTakenFrame then returns a null
    // image, and Take ends the dialog as rejected.
    if (!core::FitAspectRatio(w, h, kPaintBoxWidth, kPaintBoxHeight)) w = h = 0;
    m_paintBox->resize(w, h);
    CentreLivePanel();
    m_module.DsExFrameWidth = kCropFrameWidth;
    m_module.DsExFrameHeight = kCropFrameHeight;
    m_module.DsExCountdown = -1;
    // Without a positive delay the timer is not started, and only Enter takes the picture.
    if (m_captureDelay > 0) {
        m_counter = m_captureDelay;
        m_countdown.start();
    }
    core::CloseStatus();
    // The title gives the video's own size, not the size it was fitted to.
    status += core::Format(" (%d x %d)", {m_module.DsExVideoWidth, m_module.DsExVideoHeight});
    std::string title = caption;
    if (!status.empty()) title += " - " + status;
    setWindowTitle(core::CpToQString(title));

    const bool taken = exec() == QDialog::Accepted;
    // Closing the window can leave the timer running, so it is stopped before the module is freed.
    m_countdown.stop();
    m_module.DsExFree();
    if (taken) result = m_result;
    return taken;
}

// With a delay of 3 the first three ticks show 3, 2 and 1 and the fourth takes the picture, so it
// comes after one interval more than the delay.
void CaptureWindow::Tick() {
    if (m_counter < 1) {
        m_countdown.stop();
        Take();
        return;
    }
    m_module.DsExCountdown = m_counter;
    --m_counter;
}

void CaptureWindow::Take() {
    // Enter can arrive during the countdown; stopping the timer here keeps a later tick from
    // taking a second picture.
    m_countdown.stop();
    const QImage frame = m_module.DsExLastFrame();
    const QSize display = m_paintBox->size();
    m_livePanel->hide();
    m_result = CropTakenFrame(frame, display);
    // Without a picture the dialog ends as rejected, so the caller gets the same false as when the
    // window is closed.
    if (m_result.isNull()) {
        core::LogMessage("CaptureFromDirectShow: no frame");
        reject();
        return;
    }
    accept();
}

void CaptureWindow::keyPressEvent(QKeyEvent* event) {
    // Enter takes; every other key, Escape included, does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) Take();
    // QDialog's own handler is not called, as it would close the window on Escape. Accepting the
    // event keeps it from going on to the parent.
    event->accept();
}

bool CaptureFromDirectShow(DsExModule& module, int captureDelay, const std::string& settings, QImage& bitmap,
                           int tickMs) {
    CaptureWindow window(module, captureDelay, tickMs, QApplication::activeWindow());
    QImage result;
    if (!window.RunCaptureDialog("ds", core::GetTabbedParam("Ds-Source", settings),
                                 core::GetTabbedParam("Ds-Format", settings), result))
        return false;
    // Assigned only on success, so the caller's picture is unchanged after a cancel.
    bitmap = result;
    return true;
}

bool CaptureFromVideo(DsExModule& module, int captureDelay, QImage& bitmap, int tickMs) {
    std::string devices;
    GetDirectShowSources(module, devices);
    const std::string first = core::GetTabbedItem(0, devices);
    if (first.empty()) {
        core::LogMessage("CaptureFromVideo: no video device");
        core::ShowInfoBox(kNoVideoDeviceText);
        return false;
    }
    // The settings are built from an empty text and hold just the source, with no Ds-Format entry.
    return CaptureFromDirectShow(module, captureDelay, core::SetTabbedParam("Ds-Source", first, ""), bitmap, tickMs);
}

}  // namespace capture
