// Capture method 2: one picture from a scanner through the scanner session, and the scanner list
// of the capture settings dialog. Texts are Windows-1252. UI thread only.
#pragma once

#include <QImage>
#include <string>

#include "capture/scanner/SaneSession.h"

namespace capture {

/// Selects SourceName when it is set (empty: the session's current device), opens the device,
/// shows the scanner's dialog when ShowSourceDialog is set and scans; the session is back at
/// state 0 afterwards in every case. A scanner program that is missing shows "Skannerprogrammet
/// (orvanta_sane) saknas.", one that cannot be started otherwise "Skannerprogrammet
/// (orvanta_sane) kunde inte startas." (the path and the reason are in "log.txt"), a device that
/// does not open "Misslyckades att öppna skannern.", a failed or cancelled scan "Misslyckades att
/// hämta bild. (fel <code>)"; each gives false. True with the picture in Bitmap.
bool CaptureFromTwain(SaneSession& session, const std::string& sourceName, bool showSourceDialog, QImage& bitmap);

/// The device names, each followed by a TAB; the session is left in the state it had.
void GetTwainSourceList(SaneSession& session, std::string& list);

}  // namespace capture
