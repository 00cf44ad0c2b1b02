// The capture settings: the general, photo and signature sections (tabbed parameter strings, the
// form that is stored and that the capture code reads) and their working values (the form the
// settings dialog edits and the main window asks). Texts are Windows-1252. Nothing here throws.
#pragma once

#include <string>

namespace capture {

/// The method a photo section without "Method" takes: a picture file.
inline constexpr int kPhotoDefaultMethod = 3;
/// The method a signature section without "Method" takes: none.
inline constexpr int kSignatureDefaultMethod = 4;

/// The working values of one side (photo or signature).
struct CaptureSideSettings {
    explicit CaptureSideSettings(int defaultMethod) : method(defaultMethod) {}

    int method;                   // capture method code
    std::string videoDriver;      // empty: the standard driver
    std::string twainDriver;      // TWAIN source; empty: the default source
    bool showTwainDialog = true;  // "TwainUI"
    std::string dsSource;         // DirectShow device name
    std::string dsFormat;         // DirectShow format as the device lists it
    std::string fileDir;          // carried through unchanged
    int angle = 0;                // rotation in degrees
    std::string sizeSpec;         // picture size spec with TAB between its items
};

/// The working values of all three sections.
struct CaptureSettings {
    bool split = false;
    int splitPos = 0;  // percent given to the first part
    bool splitVertical = false;
    int delay = 0;         // seconds of count-down before a capture window takes by itself
    std::string imageDir;  // photo folder ending with a backslash; empty keeps no pictures
    CaptureSideSettings photo{kPhotoDefaultMethod};
    CaptureSideSettings signature{kSignatureDefaultMethod};
};

/// The three section texts (tabbed parameter strings).
struct CaptureSectionTexts {
    std::string common;
    std::string photo;
    std::string signature;
};

/// Decodes the sections. Integers that are not whole 32-bit numbers read as their default;
/// "Proportion" loads with every "|" made a TAB; keys not listed are not read.
CaptureSettings LoadCaptureSettings(const CaptureSectionTexts& sections);

/// Rebuilds the sections from empty texts in the fixed key order: defaults and empty values are
/// left out, the size spec is written with "|" for TAB, and no section ends with a TAB. Keys
/// that LoadCaptureSettings did not read are gone.
CaptureSectionTexts SaveCaptureSettings(const CaptureSettings& settings);

}  // namespace capture
