// The layout properties command of the editor window: the page properties of the open layout in
// the dialog of its kind (card layouts, print templates and interface layouts; list layouts;
// label sheets), taken over on OK into the design panel, the rulers, the names, the table with its
// field list, and the background. It also ends a new layout's start. Texts are Windows-1252.
#pragma once

#include <string>

namespace layouteditor {

class LayoutEditorWindow;

/// Runs the dialog of the open layout's kind; true after OK (the window then shows the design
/// surface and counts the layout as changed), false after "Avbryt" with nothing changed.
bool RunLayoutProperties(LayoutEditorWindow& window);

/// Makes RunLayoutProperties the window's layout properties command.
void InstallLayoutPropertiesCommand();

/// The layout's table becomes Table: the data-field list is read from the table's field-list file
/// (left as it was when there is none; emptied for no table). When the layout's file exists and no
/// new layout is pending, every object keeps its data references across the change.
void ChangeTable(LayoutEditorWindow& window, const std::string& table);

}  // namespace layouteditor
