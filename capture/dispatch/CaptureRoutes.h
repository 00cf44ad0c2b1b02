// The routes of the capture dispatcher: one callable per capture method code that has a picture
// source. A route fills Bitmap and answers true when it obtained a picture, false when the user
// cancelled or the source failed; an unset route answers false. Routes show modal windows and
// let window messages run while they wait. Texts are Windows-1252. UI thread only.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <string>

namespace capture {

/// The capture method codes that have a route.
enum CaptureMethod : int {
    kMethodVideo = 1,
    kMethodTwain = 2,
    kMethodPictureFile = 3,
    kMethodSignaturePad = 51,
    kMethodDirectShow = 61,
};

struct CaptureRoutes {
    /// 61: the capture window on the DirectShow device of Settings (a photo or signature section).
    std::function<bool(const std::string& settings, QImage& bitmap)> captureFromDirectShow;
    /// 1: the capture window on the machine's first video device, in its own format; a message
    /// when there is none.
    std::function<bool(const std::string& settings, QImage& bitmap)> captureFromVideo;
    /// 2: one scan from the TWAIN source SourceName (empty: the current source).
    std::function<bool(const std::string& sourceName, bool showSourceDialog, QImage& bitmap)> captureFromTwain;
    /// 3: a picture file the user picks.
    std::function<bool(QImage& bitmap)> loadImageFromFileDialog;
    /// 51: a signature on the pad.
    std::function<bool(QImage& bitmap)> captureFromSignaturePad;
    /// For the capture settings dialog: the TWAIN source names, each followed by a TAB.
    std::function<void(std::string& list)> getTwainSourceList;
    /// For the capture settings dialog: the video device names, each followed by a TAB.
    std::function<void(std::string& list)> getDirectShowSources;
    /// For the capture settings dialog: the RGB, YUY2 and I420 formats of a video device, TAB-separated.
    std::function<void(const std::string& source, std::string& list)> getDirectShowFormats;
    /// For the capture settings dialog: a video device's settings dialog; false when it does not open.
    std::function<bool(const std::string& source)> showDirectShowSourceSettings;
    /// For the capture settings dialog: the video driver names, each followed by a TAB.
    std::function<void(std::string& list)> getVideoDrivers;
};

/// Asks the user for a picture file to open: its name as the file system gives it, "" when
/// cancelled.
using PictureFilePicker = std::function<QString()>;

/// Replaces the picker behind LoadImageFromFileDialog (an empty function restores the open-file
/// dialog); returns the previous one. Tests answer it.
PictureFilePicker SetPictureFilePicker(PictureFilePicker picker);

/// Where the picture-file dialog opens: the user's pictures folder when it exists, else the home
/// folder.
QString PictureStartFolder();

/// Lets the user pick a JPEG or BMP file in Qt's own open dialog, which starts in
/// PictureStartFolder() and cannot create, rename or delete anything, and loads it into Bitmap in
/// its own size and format. False when cancelled or when the file does not load (Bitmap
/// untouched).
bool LoadImageFromFileDialog(QImage& bitmap);

}  // namespace capture
