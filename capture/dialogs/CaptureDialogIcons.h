// The pictures of the capture dialogs (SVG in the library's resources).
#pragma once

#include <QIcon>

namespace capture {

/// The icon called Name ("none", "webcam", "scanner", "file", "pad", "split_horizontal",
/// "split_vertical", "split_none").
QIcon CaptureDialogIcon(const char* name);
/// The rotation list's icon for Degrees (0, 90, 180, 270): an arrow turned that far.
QIcon RotationIcon(int degrees);

}  // namespace capture
