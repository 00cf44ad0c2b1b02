// The pad's background picture: a layout rendered onto the pad's 320 x 199 screen, reduced to one
// bit per pixel with every bit inverted (paper 0, ink 1), as a bottom-up BMP file of 8,022 bytes;
// and the preview read back from such a file. Paths are Windows-1252.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace padplugin {

inline constexpr int kPadWidth = 320;
inline constexpr int kPadHeight = 199;

/// The BMP file of the layout at LayoutPath as the pad shows it: drawn in the pad's mode (objects
/// not printed left out), each pixel ink when its red + green + blue is below 383, else paper.
/// No bytes when the layout was not drawn (its message has been shown).
std::optional<std::vector<std::uint8_t>> RenderPadBackground(std::string_view layoutPath);

/// The BMP file of a 320 x 199 RGB32 image reduced as RenderPadBackground reduces it.
std::vector<std::uint8_t> PadBackgroundBytes(const QImage& rendered);

/// Replaces BmpPath with Bytes (core::ReplaceFileBytes: the old file's mode kept, 0644 when new).
/// False, the old file whole and no temporary file left, when that fails.
bool WritePadBackground(std::string_view bmpPath, const std::vector<std::uint8_t>& bytes);

/// A 1-bit BMP (top-down or bottom-up) read with its bits inverted back, as RGB32 resampled to
/// Size; a null image for a missing, unreadable or other kind of file.
QImage LoadPadBackgroundPreview(std::string_view bmpPath, QSize size = QSize(256, 160));

}  // namespace padplugin
