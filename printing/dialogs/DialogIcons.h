// The tool-button pictures of the printing windows: small SVG files in the library's resources.
#pragma once

#include <QIcon>

namespace printing {

/// The icon ":/printing/icons/<name>.svg" ("fit", "full-size", "front", "back").
QIcon DialogIcon(const char* name);

}  // namespace printing
