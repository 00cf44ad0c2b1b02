/*
 * Takes one picture through a scanner session and lists the session's sources. A capture runs in a
 * fixed order: select, open, set the dialog flag, acquire, close. Each failure closes the session
 * before its message box opens, so the device is not held while the user reads the text.
 */
#include "capture/scanner/ScannerCapture.h"

#include <cerrno>

#include "core/MessageSink.h"

namespace capture {

bool CaptureFromTwain(SaneSession& session, const std::string& sourceName, bool showSourceDialog, QImage& bitmap) {
    if (!sourceName.empty()) session.TwainSelectSource(sourceName);
    if (session.State() < 3) session.TwainOpenSource();
    // A second try, as a source manager that has just loaded may not open the source at once.
    if (session.State() < 3 && session.TwainOpenSource() != 0) {
        // Read before TwainClose, so that closing cannot affect which of the three messages is
        // chosen.
        const int startError = session.Sane().StartError();
        session.TwainClose();
        if (startError == ENOENT)
            core::ShowInfoBox("Skannerprogrammet (orvanta_sane) saknas.");
        else if (startError != 0)
            core::ShowInfoBox("Skannerprogrammet (orvanta_sane) kunde inte startas.");
        else
            core::ShowInfoBox("Misslyckades att \xF6ppna skannern.");
        return false;
    }
    session.TwainSetShowUI(showSourceDialog);
    QImage picture;
    const int code = session.TwainAcquire(picture);
    session.TwainClose();
    if (code != 0) {
        core::ShowInfoBox("Misslyckades att h\xE4mta bild. (fel " + std::to_string(code) + ")");
        return false;
    }
    // Code 0 without a picture gives false with no message, and bitmap keeps its old content.
    if (picture.isNull()) return false;
    bitmap = std::move(picture);
    return true;
}

void GetTwainSourceList(SaneSession& session, std::string& list) {
    const int state = session.State();
    session.TwainGetSources(list);
    session.TwainSetState(state);
}

}  // namespace capture
