// Saving a visit: the one routine that turns a completed registration into a stored visit and
// everything that follows from it (the I/O check-in event, the print field list, the stored photo
// and signature, the alerts, the badge, the extra print and the guest Wi-Fi step), and the print
// field lines of a visit that the card-reader check-in prints from as well.
//
// Records are tabbed parameter strings; texts and paths are Windows-1252. UI thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "registration/pages/PageHost.h"

namespace capture {
class CaptureServices;
}
namespace services {
class ConnectedServices;
}

namespace registration {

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

/// The errand of a visit record: its "arende", else the first errand of [Settings] "RegArende".
std::string VisitErrand(const std::string& visit);

/// The print field lines of a visit, appended to List in their fixed order: the visit's lines
/// "Efternamn" to "Område ID" (with Errand), then the six host lines when Host is not empty,
/// then "Mottagare" to "Extra2" (dates cut into "Datum" and "Klockslag" lines, today's date and
/// time from the clock).
void AppendVisitHeadLines(std::vector<std::string>& list, const std::string& visit, const std::string& errand);
void AppendHostLines(std::vector<std::string>& list, const std::string& host);
void AppendVisitTailLines(std::vector<std::string>& list, const std::string& visit);

/// Loads the host record of the visit's "ID_Mottag" with the save's log lines; "" when the visit
/// names no host or no host row matches.
std::string LoadVisitHost(const std::string& visit);

/// The rename SavePost moves the temporary photo with (std::filesystem::rename); tests make it
/// fail as across file systems. An empty function restores the default.
using FileRenameFunction =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error)>;
void SetPictureRenameForTest(FileRenameFunction rename);

}  // namespace registration
