// The capture window "Hämta bild": the live picture of a video device with the 360 x 480 crop
// frame over it, a count-down when a delay is set, and the take by Enter or at the end of the
// count-down, which crops the last frame under the crop frame. A kiosk step: nothing but the live
// picture. Made for one capture; UI thread only.
#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <string>
#include <string_view>

#include "capture/video/DsEx.h"
#include "capture/video/VideoPaintBox.h"

namespace capture {

/// The crop frame's size in displayed pixels.
inline constexpr int kCropFrameWidth = 360;
inline constexpr int kCropFrameHeight = 480;

/// The part of Frame (Wf x Hf) under the crop frame of a picture displayed at DisplaySize:
/// Round(360 s) x Round(480 s) with s = Wf / Wd, the frame's rectangle drawn scaled into it;
/// what lies outside the frame stays white. Null for an empty frame or display.
QImage CropTakenFrame(const QImage& frame, QSize displaySize);

class CaptureWindow : public QDialog {
    Q_OBJECT
public:
    /// Over Module, counting down CaptureDelay seconds of TickMs milliseconds each.
    CaptureWindow(DsExModule& module, int captureDelay, int tickMs = 1000, QWidget* parent = nullptr);

    /// Sets the window up for Source in Format, shows it modally and answers true when it ended by
    /// a take; Result then holds the cropped picture. Stops the count-down and frees the module
    /// afterwards in every case.
    bool RunCaptureDialog(const std::string& caption, const std::string& source, const std::string& format,
                          QImage& result);

    VideoPaintBox* PaintBox() const { return m_paintBox; }
    QWidget* LivePanel() const { return m_livePanel; }
    /// Takes the picture now, as Enter does.
    void Take();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CentreLivePanel();
    void Tick();

    DsExModule& m_module;
    int m_captureDelay;
    int m_counter = 0;
    QTimer m_countdown;
    QWidget* m_main;
    QWidget* m_livePanel;
    VideoPaintBox* m_paintBox;
    QImage m_result;
};

/// The route of a video device: the capture window on "Ds-Source" and "Ds-Format" of Settings (a
/// tabbed photo or signature section), captioned "ds". True with the cropped picture in Bitmap
/// when a picture was taken; false, Bitmap untouched, when the window was closed without one.
bool CaptureFromDirectShow(DsExModule& module, int captureDelay, const std::string& settings, QImage& bitmap,
                           int tickMs = 1000);

/// The message of the video route when the machine has no video device.
inline constexpr std::string_view kNoVideoDeviceText =
    "Ingen kamera hittades.\r\nAnslut en kamera (videoenhet) och f\xf6rs\xf6k igen.";

/// The route of the video method: the capture window of CaptureFromDirectShow on the first video
/// device in its own format. Without a device it logs, shows kNoVideoDeviceText and gives false,
/// Bitmap untouched.
bool CaptureFromVideo(DsExModule& module, int captureDelay, QImage& bitmap, int tickMs = 1000);

}  // namespace capture
