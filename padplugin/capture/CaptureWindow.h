// The capture window: a small frameless status window that prepares the pad 200 ms after it is
// shown, takes one signature into a file, a text or the held JPEG data, and closes with modal
// result 1 (captured) or 2 (not captured). Callers compare exec() with 1. Settings come from
// PadSettings; texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>
#include <string>

#include "padplugin/capture/PadControlIF.h"

class QLabel;

namespace padplugin {

class CaptureWindow : public QDialog {
public:
    /// 0: into TargetFile, or into SignatureText when TargetFile is empty; 1: into JPEG data.
    CaptureWindow(int captureMode, QWidget* parent);
    ~CaptureWindow() override;

    /// The pad control made for this window; null when none could be made.
    PadControlIF* Control() const { return m_control.get(); }

    int CaptureMode = 0;
    std::string TargetFile;
    /// Text mode: the picture type's name on entry, the signature text after a capture.
    std::string SignatureText;

    /// Prepares the pad from the settings and starts it; false when the signer abandoned it.
    bool InitPadControl();
    bool CaptureSignatureToFileOrText(const std::string& fileName, std::string& data);
    bool CaptureSignatureToJpeg();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1Timer();
    void ShowStatus(const QString& text);

    std::unique_ptr<PadControlIF> m_control;
    QTimer m_timer1;
    QLabel* m_paStatus;
};

/// Captures into FileName (file mode) or, for an empty FileName, into Data (text mode: the type's
/// name on entry, the signature's text on success). Data changes only on true.
bool ShowSignatureDialog(const std::string& fileName, std::string& data);
/// Captures into the held JPEG data; its size in bytes, 0 when nothing was captured.
int ShowJpegSignatureDialog();

/// The pad's picture type for a name: "bmp" 0, "gif" 2 (case ignored), anything else 1 (JPEG).
int PictureTypeOf(const std::string& name);
/// The pen width of a JPEG capture for the "Size" and "PenSize" values.
int JpegPenWidth(int scale, const std::string& penSize);
/// The scale of a JPEG capture for the "Size" value: Small 1, Large 3, else 2.
int JpegScale(const std::string& size);

}  // namespace padplugin
