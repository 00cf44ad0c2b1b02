// The one status window for texts that ask the user to wait: created on demand, freed when
// closed. Texts are Windows-1252. All routines run on the UI thread only; from any other thread
// they do nothing. Failures of the window are swallowed.
#pragma once

#include <string>
#include <string_view>

class QDialog;

namespace core {

/// Caption of the window; "Status" when set to an empty text.
extern std::string StatusCaption;
/// Caption of the abort button, initially "Cancel".
extern std::string StatusCancelCaption;
/// Cleared by ShowStatusWithAbort, set when its abort button is clicked.
extern bool StatusAborted;

/// Width of the window and its heights without and with the abort row, in px.
inline constexpr int kStatusWidth = 480;
inline constexpr int kStatusHeight = 101;
inline constexpr int kStatusHeightWithAbort = 136;

void SetStatusCaption(std::string_view caption);
/// Shows the window (created when missing) with StatusCaption and Msg, abort row hidden, painted
/// at once.
void ShowStatus(std::string_view msg, bool stayOnTop = false);
/// Nothing for 0 ms; else ShowStatus captioned Caption (StatusCaption when empty), and the window
/// closes by itself after Milliseconds.
void ShowStatusTimed(std::string_view msg, int milliseconds, std::string_view caption = {});
/// ShowStatus with the abort row shown and its button enabled; clears StatusAborted.
void ShowStatusWithAbort(std::string_view msg, bool stayOnTop = false);
/// Changes the message (and the caption back to StatusCaption with ResetCaption) and paints it at
/// once; opens the window with ShowStatus(Msg, false) when none is open.
void UpdateStatus(std::string_view msg, bool resetCaption = false);
/// Stops the timer, closes and frees the window; nothing when none is open.
void CloseStatus();
/// The open status window, nullptr when none.
QDialog* StatusWindow();

}  // namespace core
