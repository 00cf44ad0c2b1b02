// The pad control of this system: a signing window on the kiosk's own screen. Start opens it
// modally over the capture window; the signer writes with the mouse, a finger or a stylus and
// ends with "OK" (status 0) or "Avbryt" or the close box (status 2). The strokes taken are what
// the picture calls draw. UI thread only.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "padplugin/capture/PadControlIF.h"
#include "padplugin/capture/SignaturePicture.h"

namespace padplugin {

class QtSigningPad : public PadControlIF {
public:
    /// Parent: the window the signing window opens over (may be null).
    explicit QtSigningPad(QWidget* parent);

    /// Reads Folder + Name as the pad's mono picture (its bits inverted, as the pad keeps it) and
    /// shows it at the top of the signing area; false when it cannot be read.
    bool SetBackground(const std::string& name, int x, int y, int width, int height,
                       const std::string& folder) override;
    bool SetPenColor(int windowsColour) override;
    /// Kept; it changes nothing here.
    bool SetFlag42(bool value) override;
    bool SetPenWidth(int width) override;
    /// Opens the signing window; Status 0 after "OK", 2 otherwise. The strokes of a cancelled
    /// window are dropped.
    bool Start(int mode, int option, int& status) override;
    bool SaveToFile(const std::string& fileName, int width, int height, int type, int quality, int flags) override;
    bool GetAsText(int width, int height, int type, int quality, int flags, std::string& text) override;
    bool GetAsBitmap(int width, int height, int a, int b, int c, std::vector<uint8_t>& bmpFile) override;

    const SignatureStrokes& Strokes() const { return m_strokes; }
    QColor PenColor() const { return m_penColor; }
    int PenWidth() const { return m_penWidth; }
    bool Flag42() const { return m_flag42; }

private:
    QImage Picture(int width, int height) const;

    QPointer<QWidget> m_parent;
    QImage m_background;  // as the pad shows it, black ink on white
    QColor m_penColor = Qt::black;
    int m_penWidth = 1;
    bool m_flag42 = false;
    SignatureStrokes m_strokes;
};

}  // namespace padplugin
