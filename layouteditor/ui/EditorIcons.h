// The editor's icons: small SVG pictures in the library's resources, drawn for the tool buttons
// and for the object list's rows and kind filter.
#pragma once

#include <QIcon>
#include <string_view>

namespace layouteditor {

/// The icon ":/layouteditor/icons/<Name>.svg"; a null icon when Name is null or the picture does
/// not load (unknown name, or no SVG support at run time), so the caller can fall back to text.
QIcon EditorIcon(const char* name);

/// The icon name of a tool button by its object name (ASCII); null for a button without one.
const char* ToolIconName(std::string_view controlName);

/// The icon name that the object list shows for an object of Kind; null for kinds without one.
const char* KindIconName(int kind);

}  // namespace layouteditor
