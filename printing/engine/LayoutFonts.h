// Fonts for layout texts. Layouts name Windows fonts; fontconfig maps most of them to metric-
// compatible fonts from Debian packages (Liberation, Carlito, Caladea, URW). Wine's Tahoma and
// MS Sans Serif lie in a folder fontconfig does not search and are registered with Qt here.
#pragma once

#include <QFont>
#include <string_view>

namespace printing {

/// Registers Wine's Tahoma, Tahoma Bold and MS Sans Serif with Qt once per process when the
/// files are present. Needs a QGuiApplication; UI thread only.
void RegisterLayoutFonts();

/// A font of Name (Windows-1252) with a character height of PixelHeight pixels (the em height, as
/// a negative GDI height gives it) and the "fst" style: "1" bold, "2" italic, "3" both.
QFont MakeLayoutFont(std::string_view name, int pixelHeight, std::string_view style);

}  // namespace printing
