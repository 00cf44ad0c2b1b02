#include "registration/visit/SavePost.h"

#include "capture/CaptureServices.h"
#include "core/Cp1252.h"
#include "core/Dates.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SystemInfo.h"
#include "core/TextUtils.h"
#include "registration/visit/BadgePrint.h"
#include "registration/visit/BadgePrintEngine.h"
#include "registration/pages/Completion.h"
#include "registration/visit/GuestWifiHandOff.h"
#include "registration/visitors/Lookups.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visit/VisitAlerts.h"
#include "registration/visitors/VisitRecords.h"
#include "registration/visitors/VisitorDbHelpers.h"
#include "registration/RegistrationState.h"
#include "services/ConnectedServices.h"

namespace registration {

using namespace core::literals;
namespace fs = std::filesystem;

namespace {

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

void AddLine(std::vector<std::string>& list, std::string_view name, std::string_view value) {
    list.push_back(std::string(name) + "\t" + std::string(value));
}

std::string Item(const std::string& record, std::string_view name) { return core::GetTabbedParam(name, record); }

// A date item of "yyyy-mm-dd hh:nn": characters 1 to 10 and 12 to 16.
std::string DatePart(const std::string& date) { return date.substr(0, 10); }
std::string TimePart(const std::string& date) { return date.size() > 11 ? date.substr(11, 5) : std::string(); }

// A date item as three lines: Name with the whole item, then "Datum" and "Klockslag".
void AddDateLines(std::vector<std::string>& list, const std::string& name, const std::string& date) {
    AddLine(list, name, date);
    AddLine(list, name + " Datum", DatePart(date));
    AddLine(list, name + " Klockslag", TimePart(date));
}

fs::path OnDisk(const std::string& path) { return fs::path(core::DiskPath(path)); }

bool IsSixDigits(const std::string& text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Copies Source to a temporary name beside Target and renames that over Target, so that Target
// is either the old file or the whole new one. False (Target untouched) on any failure.
bool CopyOver(const fs::path& source, const fs::path& target, std::error_code& error) {
    fs::path part = target;
    part += ".part";
    fs::copy_file(source, part, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(part, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(part, ignored);
        return false;
    }
    return true;
}

// Moves Source over Target in one rename; across file systems through a copy beside Target,
// after which Source is removed.
bool MoveOver(const fs::path& source, const fs::path& target, std::error_code& error) {
    RenamePicture(source, target, error);
    if (!error) return true;
    if (error != std::errc::cross_device_link) return false;
    error.clear();
    if (!CopyOver(source, target, error)) return false;
    std::error_code ignored;
    fs::remove(source, ignored);
    return true;
}

// Step 7: the photo is moved and the signature copied into the photo folder under the person's
// id; what was stored becomes the print engine's photo and signature file.
void StorePictures(VisitFlowServices& flow, const std::string& idPerson) {
    const std::string imageDir = core::GetTabbedParam("ImageDir", State().app.captureCommon);
    if (imageDir.empty()) return;
    const std::string temp = core::TempFolder();
    const bool photoWaiting =
        flow.capture.PhotoMethod() != capture::kNoCaptureMethod && fs::exists(OnDisk(temp + "photo.jpg"));
    const bool signatureWaiting =
        flow.capture.SignatureMethod() != capture::kNoCaptureMethod && fs::exists(OnDisk(temp + "signature.jpg"));
    if (!photoWaiting && !signatureWaiting) return;
    // The stored names come from the person id: only six digits may make a file name.
    if (!IsSixDigits(idPerson)) {
        core::LogMessage("Save post: id_person \"" + idPerson + "\" is not six digits; no picture stored");
        return;
    }
    const std::string folder = core::AddTrailingBackslash(core::ExpandRelativePath(imageDir));
    std::error_code error;
    if (photoWaiting) {
        const std::optional<std::string> target = core::PathInside(folder, idPerson + ".jpg");
        if (target && MoveOver(OnDisk(temp + "photo.jpg"), OnDisk(*target), error))
            flow.print.PrintPhotoFile() = *target;
        else
            core::LogMessage("Save post: photo not stored in " + folder + ": " + core::Utf8ToCp(error.message()));
    }
    error.clear();
    if (signatureWaiting) {
        const std::optional<std::string> target = core::PathInside(folder, "s" + idPerson + ".jpg");
        if (target && CopyOver(OnDisk(temp + "signature.jpg"), OnDisk(*target), error))
            flow.print.PrintSignatureFile() = *target;
        else
            core::LogMessage("Save post: signature not stored in " + folder + ": " + core::Utf8ToCp(error.message()));
    }
}

// Step 8: the host's items in the visit record, the log lines and the alerts.
void AlertHost(VisitFlowServices& flow, std::string& visit, const std::string& host) {
    visit = core::SetTabbedParam("Mottagare Efternamn", Item(host, "enamn"), visit);
    visit = core::SetTabbedParam("Mottagare Förnamn"_cp, Item(host, "fnamn"), visit);
    visit = core::SetTabbedParam("Mottagare Företag"_cp, Item(host, "ComDep"), visit);
    visit = core::SetTabbedParam("Mottagare Telefon", Item(host, "telefon"), visit);
    visit = core::SetTabbedParam("Mottagare Extra", Item(host, "extra"), visit);
    visit = core::SetTabbedParam("Mottagare Extra2", Item(host, "extra2"), visit);

    const MainSettings& settings = State().app;
    const bool regCheckin = State().reg.regCheckin;
    const bool wantsEmail = Item(host, "WantsEmail") == "1";
    core::LogMessage(std::string("Save post: FRegCheckin ") + (regCheckin ? "1" : "0"));
    core::LogMessage(std::string("Save post: FAlertOnPrint ") + (settings.alertOnPrint ? "1" : "0"));
    core::LogMessage(std::string("Save post: WantsEmail ") + (wantsEmail ? "1" : "0"));
    if (settings.useAlertVisitor) {
        core::LogMessage("Save post: SendMail Visitor " + visit);
        flow.alerts.SendMail(kAlertNewVisit, visit, host);
    }
    const bool printerSet = !TrimText(settings.printer).empty();
    if (wantsEmail && (regCheckin || (settings.alertOnPrint && printerSet))) {
        core::LogMessage("Save post: SendMail " + visit);
        flow.alerts.SendMail(kAlertCheckedIn, visit, host);
    }
}

}  // namespace

void SetPictureRenameForTest(FileRenameFunction rename) { PictureRename() = std::move(rename); }

std::string VisitErrand(const std::string& visit) {
    const std::string errand = Item(visit, "arende");
    if (!errand.empty()) return errand;
    return core::TextBefore("\t", State().reg.regArende);
}

void AppendVisitHeadLines(std::vector<std::string>& list, const std::string& visit, const std::string& errand) {
    AddLine(list, "Efternamn", Item(visit, "Enamn"));
    AddLine(list, "Förnamn"_cp, Item(visit, "fnamn"));
    AddLine(list, "PersonID", Item(visit, "personnr"));
    AddLine(list, "Företag"_cp, Item(visit, "foretag"));
    AddLine(list, "Ärende"_cp, errand);
    AddLine(list, "Arende", errand);
    AddLine(list, "Område Namn"_cp, Item(visit, "AreaName"));
    AddLine(list, "Område ID"_cp, Item(visit, "AreaID"));
}

void AppendHostLines(std::vector<std::string>& list, const std::string& host) {
    AddLine(list, "Mottagare Efternamn", Item(host, "enamn"));
    AddLine(list, "Mottagare Förnamn"_cp, Item(host, "fnamn"));
    AddLine(list, "Mottagare Företag"_cp, Item(host, "comdep"));
    AddLine(list, "Mottagare Telefon", Item(host, "telefon"));
    AddLine(list, "Mottagare Extra", Item(host, "extra"));
    AddLine(list, "Mottagare Extra2", Item(host, "extra2"));
}

void AppendVisitTailLines(std::vector<std::string>& list, const std::string& visit) {
    AddLine(list, "Mottagare", Item(visit, "Mottagare"));
    AddLine(list, "Kontakt", Item(visit, "Mottagare"));
    AddLine(list, "ID", Item(visit, "id"));
    AddLine(list, "Index", Item(visit, "id"));
    AddLine(list, "Nr", Item(visit, "nr"));
    AddLine(list, "RegNr", Item(visit, "Regnr"));
    const std::string from = Item(visit, "GiltFrom");
    AddLine(list, "Giltigt from", from);
    AddDateLines(list, "Bokad", from);
    AddDateLines(list, "Giltigt tom", Item(visit, "GiltTom"));
    AddDateLines(list, "InCheckad", Item(visit, "CheckIn"));
    AddDateLines(list, "UtCheckad", Item(visit, "CheckUt"));
    const core::TDateTime now = core::Now();
    AddLine(list, "Dagens datum", core::FormatIsoDate(now));
    AddLine(list, "Dagens datum och tid", core::FormatIsoDateShortTime(now));
    AddLine(list, "Extra", Item(visit, "Extra"));
    AddLine(list, "Extra2", Item(visit, "Extra2"));
}

std::string LoadVisitHost(const std::string& visit) {
    const std::string hostId = Item(visit, "ID_Mottag");
    core::LogMessage("Save post: mot " + hostId);
    if (hostId.empty()) return {};
    std::string host = LoadHostRecord(hostId);
    core::LogMessage("Save post: mot dat " + host);
    return host;
}

SaveOutcome SavePost(VisitFlowServices& flow, const std::string& input, std::string* message) {
    core::LogMessage("Save post: " + input);
    std::string fields = input;
    if (core::HasTabbedParam("Namn", fields)) {
        const std::string parts = SplitFullName(core::GetTabbedParam("Namn", fields));
        fields = core::SetTabbedParam("Fnamn", core::TextBefore("\t", parts), fields);
        fields = core::SetTabbedParam("Enamn", core::TextAfter("\t", parts), fields);
    }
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
    std::vector<std::string>& list = flow.print.PrintVariables();
    list.clear();
    flow.print.FixedTexts().clear();
    AppendVisitHeadLines(list, visit, errand);

    flow.print.PrintPhotoFile().clear();
    flow.print.PrintSignatureFile().clear();
    const std::string idPerson = Item(visit, "id_person");
    if (!idPerson.empty()) StorePictures(flow, idPerson);

    const std::string host = LoadVisitHost(visit);
    if (!host.empty()) {
        AppendHostLines(list, host);
        AlertHost(flow, visit, host);
    }
    AppendVisitTailLines(list, visit);

    if (!PrintVisitBadge(flow.print, errand)) return SaveOutcome::Stopped;
    core::LogMessage("dat: " + visit);
    if (!PrintExtraBadge(flow.print, extraAsked)) return SaveOutcome::Stopped;
    if (!flow.wifi.HandOffGuestWifi(visit, accessAsked)) return SaveOutcome::Stopped;

    flow.print.PrintPhotoFile().clear();
    flow.print.PrintSignatureFile().clear();
    return SaveOutcome::Done;
}

}  // namespace registration
