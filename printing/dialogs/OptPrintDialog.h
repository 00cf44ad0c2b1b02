// "Extra utskrift": the printer, layout file, corrections and orientation of the extra print a
// visitor may ask for, held in a printer-button record. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace printing {

/// Asks for a layout file to open, starting on CurrentFile (Windows-1252, may be empty): the
/// chosen file's full path, "" when cancelled.
using LayoutFileQuestion = std::function<std::string(std::string_view currentFile)>;

/// Replaces the question behind "Välj..." (an empty function restores the file-open dialog with
/// the filter "Layouter (*.qxb)" and the default suffix "qxb"); returns the previous one. Tests
/// answer it.
LayoutFileQuestion SetLayoutFileQuestion(LayoutFileQuestion question);

/// Shows the dialog on Record (a tabbed printer-button record: "Printer" "-1" the screen, no item
/// no extra print; "FixedLayout" a full path). On OK sets "Printer", "OffsetLeft", "OffsetTop"
/// (as typed; an empty edit removes the item), "Orientation" and "FixedLayout" in place, keeps the
/// other items and returns true; on "Avbryt" (or off the UI thread) changes nothing, false.
bool ShowOptPrintSettings(std::string& record);

}  // namespace printing
