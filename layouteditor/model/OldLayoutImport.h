// Old form layouts (".lay", a component stream starting "TPF0") opened in the editor: converted as
// the print engine converts them, with the editor's version in the card line and each fixed
// picture looked for beside the layout and, failing that, asked for. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace layouteditor {

/// Fills Lines with the converted object lines. A missing or unreadable file shows "Kan inte hitta
/// layout" and the name, leaves Lines empty and gives false. A fixed picture is looked for as its
/// Hint names it, in "Logo" beside the layout's folder, in the layout's folder, then through the
/// missing-picture question (cancelled: the picture is left out); the path found is written
/// relative to the program home. Components that do not convert are left out and named, one a
/// line, in one box "Vissa saker kunde inte öppnas" after the whole file.
bool ConvertOldLayoutFile(std::string_view fileName, std::vector<std::string>& lines,
                          std::string_view version = "4.11");

}  // namespace layouteditor
