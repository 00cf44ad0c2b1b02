/*
 * Plays the signature pad with a window on the screen. Start runs a SigningWindow and keeps its
 * strokes; the picture calls then draw those strokes afresh at the size asked for. Pen width is
 * kept state, so a value set between Start and a picture call shapes that picture.
 */
#include "padplugin/capture/QtSigningPad.h"

#include <algorithm>

#include "core/Cp1252.h"
#include "padplugin/capture/SigningWindow.h"
#include "padplugin/pictures/LibPictures.h"

namespace padplugin {

QtSigningPad::QtSigningPad(QWidget* parent) : m_parent(parent) {}

bool QtSigningPad::SetBackground(const std::string& name, int, int, int width, int height, const std::string& folder) {
    QImage picture;
    // A picture that cannot be loaded leaves the earlier background in use.
    if (!picture.load(QString::fromStdString(core::CpToUtf8(folder + name)))) return false;
    // The pad keeps its picture with every bit inverted; shown here as the pad would show it.
    InvertMonoBitmap(picture);
    // Crops but never enlarges, as copy() would pad a larger area: for 320 x 199, a 400 x 240
    // picture is cut and a 300 x 100 one stays.
    m_background = picture.copy(0, 0, std::min(picture.width(), width), std::min(picture.height(), height));
    return true;
}

bool QtSigningPad::SetPenColor(int windowsColour) {
    if (windowsColour < 0) return false;
    // Red is the low byte: 0xFF8000 gives red 0, green 128, blue 255.
    m_penColor = QColor(windowsColour & 0xFF, (windowsColour >> 8) & 0xFF, (windowsColour >> 16) & 0xFF);
    return true;
}

bool QtSigningPad::SetFlag42(bool value) {
    m_flag42 = value;
    return true;
}

bool QtSigningPad::SetPenWidth(int width) {
    if (width < 1) return false;
    m_penWidth = width;
    return true;
}

bool QtSigningPad::Start(int, int, int& status) {
    SigningWindow window(m_background, m_penColor, m_parent);
    if (window.exec() == QDialog::Accepted) {
        m_strokes = window.Strokes();
        status = 0;
    } else {
        // Drops an earlier signature, so that it cannot be drawn after an abandoned one.
        m_strokes.clear();
        status = 2;
    }
    return true;
}

QImage QtSigningPad::Picture(int width, int height) const {
    if (width <= 0 || height <= 0) return {};
    return DrawSignature(m_strokes, QSize(width, height), m_penColor, m_penWidth);
}

bool QtSigningPad::SaveToFile(const std::string& fileName, int width, int height, int type, int quality, int) {
    const QByteArray bytes = EncodeSignatureFile(Picture(width, height), type, quality);
    // Nothing is written when encoding gave no bytes.
    return !bytes.isEmpty() && WriteFileReplacing(fileName, bytes);
}

bool QtSigningPad::GetAsText(int width, int height, int type, int quality, int, std::string& text) {
    const QByteArray bytes = EncodeSignatureFile(Picture(width, height), type, quality);
    if (bytes.isEmpty()) return false;
    text = bytes.toBase64().toStdString();
    return true;
}

bool QtSigningPad::GetAsBitmap(int width, int height, int, int, int, std::vector<uint8_t>& bmpFile) {
    const QByteArray bytes = EncodeSignatureFile(Picture(width, height), 0, -1);
    if (bytes.isEmpty()) return false;
    bmpFile.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace padplugin
