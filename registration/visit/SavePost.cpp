/*
 * Turns a page's fields into a stored visit, then runs the follow-up steps in a fixed order. The
 * record returned by the database save drives the rest: it is read for the person id and the host,
 * gains the host's items, and goes on to the alerts, the print lines and the Wi-Fi step. Print
 * data is gathered in the print engine's own lists and file names, so these are emptied before a
 * visit fills them and must be complete before the badge prints. A failed save ends the run before
 * these steps; a later stop leaves the visit stored.
 */
#include "registration/visit/SavePost.h"

#include "capture/CaptureServices.h"
#include "core/Cp1252.h"
#include "core/Dates.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SafeFile.h"
#include "core/SystemInfo.h"
#include "core/TextUtils.h"
#include "registration/RegistrationState.h"
#include "registration/pages/Completion.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visit/BadgePrint.h"
#include "registration/visit/BadgePrintEngine.h"
#include "registration/visit/GuestWifiHandOff.h"
#include "registration/visit/VisitAlerts.h"
#include "registration/visit/VisitPrintFields.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/VisitRecords.h"
#include "registration/visitors/VisitorDbHelpers.h"
#include "services/ConnectedServices.h"

namespace registration {

using namespace core::literals;
namespace fs = std::filesystem;

namespace {

// Holds the replacement rename in a function-local static, shared by all calls. It starts empty,
// which RenamePicture takes to mean the real rename.
FileRenameFunction& PictureRename() {
    static FileRenameFunction rename;
    return rename;
}

void RenamePicture(const fs::path& from, const fs::path& to, std::error_code& error) {
    if (PictureRename())
        PictureRename()(from, to, error);
    else
        fs::rename(from, to, error);
}

// Converts a path for std::filesystem calls only; the core file functions are given the
// unconverted string.
fs::path OnDisk(const std::string& path) { return fs::path(core::DiskPath(path)); }

// Compares characters with '0' to '9' directly, so no locale matters: "004217" passes, while
// "4217" and "00421a" fail.
bool IsSixDigits(const std::string& text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Moves Source over Target in one rename; across file systems through a copy that replaces
// Target whole (core::CopyFileReplacing), after which Source is removed. A visitor's picture is
// personal data: it is stored as files of secrets are (0600, or 0640 with a group-shared photo
// folder's group), and made owner-only before it moves. Paths are Windows-1252.
bool MoveOver(const std::string& source, const std::string& target, std::string* reason) {
    // Done before the rename because a renamed file keeps its permissions; otherwise the picture
    // could appear under its final name while still readable by others.
    core::KeepFilePrivate(source);
    std::error_code error;
    RenamePicture(OnDisk(source), OnDisk(target), error);
    if (!error) {
        core::KeepFilePrivate(target);
        return true;
    }
    // Only a move between file systems goes on to the copy. For other errors, such as a denied
    // access, the source stays where it is and the caller gets the reason.
    if (error != std::errc::cross_device_link) {
        *reason = core::Utf8ToCp(error.message());
        return false;
    }
    if (!core::CopyFileReplacing(source, target, reason, core::FileKind::Secret)) return false;
    // The target is already whole here, so failing to remove the source does not make the move
    // count as failed.
    std::error_code ignored;
    fs::remove(OnDisk(source), ignored);
    return true;
}

// Step 7: the photo is moved and the signature copied into the photo folder under the person's
// id; what was stored becomes the print engine's photo and signature file.
void StorePictures(VisitFlowServices& flow, const std::string& idPerson) {
    const std::string temp = core::TempFolder();
    if (temp.empty()) return;  // no private temporary folder: no picture was taken either
    // The file alone is not enough: with no capture method set, a photo.jpg lying in the temporary
    // folder is ignored.
    const bool photoWaiting =
        flow.capture.PhotoMethod() != capture::kNoCaptureMethod && fs::exists(OnDisk(temp + "photo.jpg"));
    const bool signatureWaiting =
        flow.capture.SignatureMethod() != capture::kNoCaptureMethod && fs::exists(OnDisk(temp + "signature.jpg"));
    // Comes before the ImageDir check, so a visit without pictures does not log a missing photo
    // folder.
    if (!photoWaiting && !signatureWaiting) return;
    const std::string imageDir = core::GetTabbedParam("ImageDir", State().app.captureCommon);
    if (imageDir.empty()) {
        core::LogMessage(
            "Save post: no photo folder (ImageDir) is set; the visitor's photo and signature are not stored");
        return;
    }
    // The stored names come from the person id: only six digits may make a file name.
    if (!IsSixDigits(idPerson)) {
        core::LogMessage("Save post: id_person \"" + idPerson + "\" is not six digits; no picture stored");
        return;
    }
    const std::string folder = core::AddTrailingBackslash(core::ExpandRelativePath(imageDir));
    std::string reason;
    if (photoWaiting) {
        // For id "004217" the names are "004217.jpg" and, for the signature, "s004217.jpg", so the
        // two never overwrite each other. An empty result means no usable path, and MoveOver is
        // then not called.
        const std::optional<std::string> target = core::PathInside(folder, idPerson + ".jpg");
        // The engine's photo file is set only after a successful move, so it never names a picture
        // that was not stored. A failure is logged and the visit goes on.
        if (target && MoveOver(temp + "photo.jpg", *target, &reason))
            flow.print.PrintPhotoFile() = *target;
        else
            core::LogMessage("Save post: photo not stored in " + folder + ": " + reason);
    }
    // Keeps a photo's failure text out of the signature's log line.
    reason.clear();
    if (signatureWaiting) {
        const std::optional<std::string> target = core::PathInside(folder, "s" + idPerson + ".jpg");
        if (target && core::CopyFileReplacing(temp + "signature.jpg", *target, &reason, core::FileKind::Secret))
            flow.print.PrintSignatureFile() = *target;
        else
            core::LogMessage("Save post: signature not stored in " + folder + ": " + reason);
    }
}

// Step 8: the host's items in the visit record, the log lines and the alerts.
void AlertHost(VisitFlowServices& flow, std::string& visit, const std::string& host) {
    // Visit is the caller's record, changed in place, so these items are also present in the
    // alerts below and in the caller's later steps.
    visit = core::SetTabbedParam("Mottagare Efternamn", core::GetTabbedParam("enamn", host), visit);
    visit = core::SetTabbedParam("Mottagare Förnamn"_cp, core::GetTabbedParam("fnamn", host), visit);
    visit = core::SetTabbedParam("Mottagare Företag"_cp, core::GetTabbedParam("ComDep", host), visit);
    visit = core::SetTabbedParam("Mottagare Telefon", core::GetTabbedParam("telefon", host), visit);
    visit = core::SetTabbedParam("Mottagare Extra", core::GetTabbedParam("extra", host), visit);
    visit = core::SetTabbedParam("Mottagare Extra2", core::GetTabbedParam("extra2", host), visit);

    const MainSettings& settings = State().app;
    const bool regCheckin = State().reg.regCheckin;
    const bool wantsEmail = core::GetTabbedParam("WantsEmail", host) == "1";
    core::LogMessage(std::string("Save post: FRegCheckin ") + (regCheckin ? "1" : "0"));
    core::LogMessage(std::string("Save post: FAlertOnPrint ") + (settings.alertOnPrint ? "1" : "0"));
    core::LogMessage(std::string("Save post: WantsEmail ") + (wantsEmail ? "1" : "0"));
    // This alert depends on the setting alone; the host's "WantsEmail" has no say, and both alerts
    // may go out for one visit.
    if (settings.useAlertVisitor) {
        core::LogMessage("Save post: SendMail Visitor " + visit);
        flow.alerts.SendMail(kAlertNewVisit, visit, host);
    }
    const bool printerSet = !TrimText(settings.printer).empty();
    // The host must want mail, and either check-in is on or alert-on-print is set with a printer
    // named. With check-in off, alert-on-print set and a printer of "  ", the trimmed name is
    // empty and no mail is sent.
    if (wantsEmail && (regCheckin || (settings.alertOnPrint && printerSet))) {
        core::LogMessage("Save post: SendMail " + visit);
        flow.alerts.SendMail(kAlertCheckedIn, visit, host);
    }
}

}  // namespace

void SetPictureRenameForTest(FileRenameFunction rename) { PictureRename() = std::move(rename); }

SaveOutcome SavePost(VisitFlowServices& flow, const std::string& input, std::string* message) {
    core::LogMessage("Save post: " + input);
    std::string fields = input;
    // A full name is split at the tab that SplitFullName puts between its parts, and overwrites
    // any "Fnamn" and "Enamn" already given. Without "Namn" those two stay as they came.
    if (core::HasTabbedParam("Namn", fields)) {
        const std::string parts = SplitFullName(core::GetTabbedParam("Namn", fields));
        fields = core::SetTabbedParam("Fnamn", core::TextBefore("\t", parts), fields);
        fields = core::SetTabbedParam("Enamn", core::TextAfter("\t", parts), fields);
    }
    // Both requests are taken from the page's fields, not from the saved record that is used from
    // here on. Only exactly "1" counts as yes.
    const bool extraAsked = core::GetTabbedParam("Extra utskrift", fields) == "1";
    const bool accessAsked = core::GetTabbedParam("Internetaccess", fields) == "1";

    const SaveResult saved = DoSavePost(fields);
    std::string visit = saved.record;
    core::LogMessage("Save post dat: " + visit);
    if (!saved.stored) {
        // Nothing of a visit that is not in the database may be checked in, printed or alerted.
        core::LogMessage("Save post: not stored: " + saved.message);
        if (message) *message = saved.message;
        return SaveOutcome::NotStored;
    }

    if (State().reg.regCheckin) flow.connected.Dll_AdamSetDOEvent("CheckIn");

    const std::string errand = VisitErrand(visit);
    // A reference to the engine's own list: lines appended here are what the badge prints, and
    // clearing it drops those of the previous visit.
    std::vector<std::string>& list = flow.print.PrintVariables();
    list.clear();
    flow.print.FixedTexts().clear();
    AppendVisitHeadLines(list, visit, errand);

    // Needed at the start as well as at the end, since a run that returns Stopped leaves its file
    // names set. StorePictures fills them only on success, so an old name would otherwise put
    // another visitor's picture on this badge.
    flow.print.PrintPhotoFile().clear();
    flow.print.PrintSignatureFile().clear();
    const std::string idPerson = core::GetTabbedParam("id_person", visit);
    if (!idPerson.empty()) StorePictures(flow, idPerson);

    const std::string host = LoadVisitHost(visit);
    // Without a host AlertHost is skipped entirely, so the visitor alert is not sent either.
    if (!host.empty()) {
        AppendHostLines(list, host);
        AlertHost(flow, visit, host);
    }
    // Must follow AlertHost, so that the tail lines are built from a record that already holds the
    // host's items.
    AppendVisitTailLines(list, visit);

    // From here each step runs only if the one before it did not stop. A stopped badge skips the
    // extra print and the Wi-Fi step, but the visit, the stored pictures and the alerts already
    // sent remain.
    if (!PrintVisitBadge(flow.print, errand)) return SaveOutcome::Stopped;
    core::LogMessage("dat: " + visit);
    if (!PrintExtraBadge(flow.print, extraAsked)) return SaveOutcome::Stopped;
    // Called whether or not access was asked for; the answer is passed along with the record.
    if (!flow.wifi.HandOffGuestWifi(visit, accessAsked)) return SaveOutcome::Stopped;

    flow.print.PrintPhotoFile().clear();
    flow.print.PrintSignatureFile().clear();
    return SaveOutcome::Done;
}

}  // namespace registration
