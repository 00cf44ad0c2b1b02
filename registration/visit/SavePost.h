// Saving a visit: the one routine that turns a completed registration into a stored visit and
// everything that follows from it (the I/O check-in event, the print field list, the stored photo
// and signature, the alerts, the badge, the extra print and the guest Wi-Fi step). The print field
// lines of a visit are in VisitPrintFields.h.
//
// Records are tabbed parameter strings; texts and paths are Windows-1252. UI thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace capture {
class CaptureServices;
}
namespace services {
class ConnectedServices;
}

namespace registration {

/// How a registration handed to SavePost ended.
enum class SaveOutcome {
    NotStored,  // the visit row could not be written; nothing else happened
    Stopped,    // stored, but a print or the guest Wi-Fi step stopped with its own message
    Done,       // stored and every step ran
};

class BadgePrintEngine;
class GuestWifiHandOff;
class VisitAlerts;

/// The services one registration goes through.
struct VisitFlowServices {
    BadgePrintEngine& print;
    capture::CaptureServices& capture;       // the photo's and the signature's capture methods
    services::ConnectedServices& connected;  // the I/O modules' "CheckIn" event
    VisitAlerts& alerts;
    GuestWifiHandOff& wifi;
};

/// Saves and processes one registration (Fields: the page's fields). NotStored when the visit
/// row could not be written (nothing after the save ran; *Message, when given, holds the
/// database's reason); Stopped when the badge, the extra print or the guest Wi-Fi step stopped
/// with its own message (the visit is stored); Done when every step ran.
SaveOutcome SavePost(VisitFlowServices& flow, const std::string& fields, std::string* message = nullptr);

/// The rename SavePost moves the temporary photo with (std::filesystem::rename); tests make it
/// fail as across file systems. An empty function restores the default.
using FileRenameFunction =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error)>;
void SetPictureRenameForTest(FileRenameFunction rename);

}  // namespace registration
