// Card readings: a card, badge or barcode read on one of the workstation's readers (or given by
// the page command "ReaderEvent") finds its visit and, as the current reader is set up, checks the
// visitor out, in, or out-or-in, raises an I/O output or shows a page; the result is told on the
// checkout page or in the status window, in the current language.
//
// The reader's settings (a tabbed parameter string) are read from the capture service by its
// current reader index: "SearchField" (the Besokare column the reading is compared with; it must
// name one), "SearchFound" ("CheckOut", "CheckIn", "CheckOutIn", "Adam", "URL") and "URL".
// Readings are Windows-1252. UI thread only.
#pragma once

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "registration/visit/SavePost.h"

namespace registration {

class PageHost;

/// Handles one reading (trimmed first; blanks only do nothing). Log lines go to "log.txt".
void ReaderEvent(VisitFlowServices& flow, PageHost& host, const std::string& reading);

/// What a result text is filled from: the reading, the reader's "SearchField" and the visitor's
/// name ("FNamn ENamn").
struct ReadingContext {
    std::string reading;
    std::string searchField;
    std::string name;
};

/// Sets the state's reader result for Key ("CheckoutOK", "CheckinOK", "AllreadyCheckedOut",
/// "CanNotCheckIn", "CanNotCheckOutIn", "CouldNotFindCheckout", "CanNotCheckInInvalid"): the
/// message text under Key and the short text under "ReaderEvent" + Key, each from the current
/// language or else built in. A message with one, two or three "%s" is filled with the reading;
/// the search field and the reading; the name, the search field and the reading (a message with
/// any other directive stays as it is); then "{value}", "{searchfield}" and "{name}" are replaced,
/// letter case ignored.
void ReaderResultText(const std::string& key, const ReadingContext& context);

/// Shows the page of the reader at ReaderIndex ("URL") with "{ReaderValue}" and the visit's
/// columns (Visit, a visit record; may be empty) filled in, each value percent-encoded. A page
/// that is no address ("http://", "https://") and no absolute path is taken inside the active
/// theme's folder and must stay there; otherwise nothing is shown and a log line says why.
void ShowReaderPage(VisitFlowServices& flow, PageHost& host, int readerIndex, const std::string& reading,
                    const std::string& visit);

/// The readings as the main window receives them. A reading that arrives while a picture is
/// taken is kept with its reader index and handled after the capture, in arrival order, so that
/// a check-out, a badge or a page change never lands inside a registration's picture step.
class HeldReadings : public QObject {
public:
    /// Handle runs a reading with the current reader index already set.
    HeldReadings(capture::CaptureServices& capture, std::function<void(const std::string& reading)> handle,
                 QObject* parent = nullptr);

    /// One reading; ReaderIndex, when given, is the reader it counts as (else the current one).
    void Receive(const std::string& reading, std::optional<int> readerIndex);
    /// Readings waiting for the capture to end.
    std::size_t HeldCount() const { return m_held.size(); }

private:
    void HandleHeld();

    capture::CaptureServices& m_capture;
    std::function<void(const std::string&)> m_handle;
    std::deque<std::pair<int, std::string>> m_held;
    QTimer m_timer;
};

}  // namespace registration
