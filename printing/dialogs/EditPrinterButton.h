// The printer-button editor: printer, fixed layout, position corrections and orientation of one
// printer-button record (see PrinterButton.h). Texts are Windows-1252; UI thread only.
#pragma once

#include <string>
#include <string_view>

namespace printing {

/// Offers the screen-preview entry "(Granska)" at the head of the editor's printer list. Off at
/// start; callers that want the entry set it before EditPrinterButton and clear it afterwards.
extern bool EditorOffersPreview;

/// Edits Button (a tabbed parameter string) in the dialog captioned Caption ("Ändra skrivare" when
/// empty). LayoutDir is the folder of the layout files ("/" or "\" separators); the "LayType" item
/// of Options (tabbed) chooses the layouts offered: 10 list and card layouts, else card layouts.
/// On OK Button becomes the rebuilt record (BuildPrinterButton) and the result is true; on
/// "Avbryt" (or off the UI thread) Button is unchanged and the result is false.
bool EditPrinterButton(std::string& button, std::string_view layoutDir, std::string_view caption,
                       std::string_view options);

}  // namespace printing
