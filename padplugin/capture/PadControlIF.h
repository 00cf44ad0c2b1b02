// The signature pad's capture control as the capture window drives it: one member per operation
// and property the window uses, each answering ok (true) or failed (false), so that every caller
// decides what a failure means. File names and folders are Windows-1252; a folder ends in "/".
// Picture types: 0 BMP, 1 JPEG, 2 GIF. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace padplugin {

class PadControlIF {
public:
    virtual ~PadControlIF() = default;

    /// The picture shown on the pad: Name inside Folder, placed at X,Y in Width x Height.
    virtual bool SetBackground(const std::string& name, int x, int y, int width, int height,
                               const std::string& folder) = 0;
    /// The ink colour as a Windows colour value (red in the low byte).
    virtual bool SetPenColor(int windowsColour) = 0;
    /// The pad's Boolean property 42.
    virtual bool SetFlag42(bool value) = 0;
    /// The pen width property 41, in pixels of the picture asked for next.
    virtual bool SetPenWidth(int width) = 0;
    /// Takes one signature; Status 2 means the signer abandoned it.
    virtual bool Start(int mode, int option, int& status) = 0;
    /// Saves the signature as FileName at Width x Height in Type at Quality.
    virtual bool SaveToFile(const std::string& fileName, int width, int height, int type, int quality, int flags) = 0;
    /// The signature as a text: the file bytes SaveToFile would write, in Base64.
    virtual bool GetAsText(int width, int height, int type, int quality, int flags, std::string& text) = 0;
    /// The signature as the bytes of a BMP file of Width x Height.
    virtual bool GetAsBitmap(int width, int height, int a, int b, int c, std::vector<uint8_t>& bmpFile) = 0;
};

/// Makes the control for a capture window; Parent is that window. May return null when no
/// control can be made.
using PadControlFactory = std::function<std::unique_ptr<PadControlIF>(QWidget* parent)>;

/// Replaces the factory; an empty one restores the default: the signing window, or "no pad" when
/// the platform has no screen.
void SetPadControlFactory(PadControlFactory factory);
/// A control from the current factory.
std::unique_ptr<PadControlIF> MakePadControl(QWidget* parent);

/// The control of a platform without a screen: Start answers status 2, every other call fails.
class NoPad : public PadControlIF {
public:
    bool SetBackground(const std::string&, int, int, int, int, const std::string&) override { return false; }
    bool SetPenColor(int) override { return false; }
    bool SetFlag42(bool) override { return false; }
    bool SetPenWidth(int) override { return false; }
    bool Start(int, int, int& status) override {
        status = 2;
        return true;
    }
    bool SaveToFile(const std::string&, int, int, int, int, int) override { return false; }
    bool GetAsText(int, int, int, int, int, std::string&) override { return false; }
    bool GetAsBitmap(int, int, int, int, int, std::vector<uint8_t>&) override { return false; }
};

}  // namespace padplugin
