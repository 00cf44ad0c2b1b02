// The update wizard's search: the https-only requests to the update service and the file list
// of what it offers.
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/FileHelpers.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "core/SystemInfo.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/StatusWindow.h"
#include "core/ui/TranslateForm.h"
#include "services/update/PackageReader.h"
#include "services/update/PackageSettings.h"
#include "services/update/UpdateHttp.h"
#include "services/update/UpdateRunner.h"
#include "services/update/UpdateSignature.h"
#include "services/update/UpdateWizard.h"
#include "services/update/UpdateWizardShared.h"

using namespace core::literals;
namespace fs = std::filesystem;

namespace services {

// --- Requests: https only ---

// Only https addresses are requested; any other is logged and counts as a failed request.
bool UpdateWizard::HttpsOnly(const std::string& url) {
    // The caller sees the same false as for a request that failed. Printable turns control bytes
    // into "?" so that an address with a line break in it still makes one log line.
    if (IsHttpsUrl(url)) return true;
    core::LogMessage("Online update: not requested (no https address): " + wizard::Printable(url));
    return false;
}

// A refused address returns before HttpHeadUrl runs, so failure is then left as the caller had it.
// ShowNothingFound therefore has to test the address itself before it reads failure.
bool UpdateWizard::Head(const std::string& url, std::string& headers, UpdateFailure* failure) const {
    return HttpsOnly(url) && HttpHeadUrl(url, headers, RequestSettings(), failure);
}

// Picks one of three explanations, and the order of the tests matters: failure describes a real
// request only when the address was https. For an https address, status 0 or 503 gives "could not
// reach the server", while 404 gives "no update found". The user gets Swedish texts and the log
// gets English ones with the technical reason.
void UpdateWizard::ShowNothingFound(const std::string& programUrl, const UpdateFailure& failure) {
    std::string heading, reason;
    if (!IsHttpsUrl(programUrl)) {
        heading = "Uppdateringen är inte inställd"_cp;
        reason =
            "Ingen https-adress till uppdateringsservern är angiven (BaseUrl under [Update] i "
            "inställningsfilen)."_cp;
        core::LogMessage("Online update: not set up, no https address of the update service");
    } else if (failure.status == 0 || failure.status >= 500) {
        heading = "Kunde inte nå uppdateringsservern"_cp;
        reason = "Orsak: " + wizard::Printable(failure.reason);
        core::LogMessage("Online update: the update server could not be reached: " + wizard::Printable(failure.reason) +
                         " (" + wizard::Printable(programUrl) + ")");
    } else {
        heading = "Kunde inte hitta någon uppdatering"_cp;
        reason = "Servern har ingen ny version av programmet."_cp;
        core::LogMessage("Online update: no update found: " + wizard::Printable(failure.reason) + " (" +
                         wizard::Printable(programUrl) + ")");
    }
    m_laErr->setText(wizard::Q(heading));
    m_laErrReason->setText(wizard::Q(reason));
}

// The body ends up in dest as text. It serves the small files: the version text, signatures and
// customer messages.
bool UpdateWizard::Get(const std::string& url, std::string& dest) const {
    return HttpsOnly(url) && HttpGetUrl(url, dest, RequestSettings());
}

// The string that Get receives as the body here goes in holding the path of the file to write. It
// is a copy, so whatever the request does to it leaves the caller's path alone.
bool UpdateWizard::GetFile(const std::string& url, const std::string& file) {
    std::string dest = file;
    return HttpsOnly(url) &&
           HttpGetUrl(url, dest, RequestSettings(), [this](int percent) { DownloadProgress(percent); });
}

// Checks a file that is already on disk; only its signature is fetched, from the same address with
// ".sig" added. Without a usable key the chain stops first and no request is made.
bool UpdateWizard::FetchVerified(const std::string& url, const std::string& file) const {
    std::string signature;
    const bool ok = m_keyUsable && Get(url + ".sig", signature) &&
                    VerifyFileSignature(file, signature, m_settings.signingPublicKey);
    // A missing key, a missing signature and a mismatch all end here, so an unverified file is not
    // left for a later step. Remove drops the result of unlink, so callers must go by the return
    // value and not by the file's absence.
    if (!ok) wizard::Remove(file);
    return ok;
}

// Reply and result are dropped: a failed delete is not retried here, and a message that is still
// listed is handled again by the next search.
void UpdateWizard::SendDeleteRequest(const std::string& fileName) const {
    const std::string url = DeleteRequestUrl(m_addresses.customerScript, fileName);
    std::string ignored;
    if (HttpsOnly(url)) HttpGetEncodedUrl(url, ignored, RequestSettings());
}

// --- Search ---

void UpdateWizard::AddEntry(const std::string& caption, const std::string& size, const std::string& type,
                            const std::string& date, const Entry& entry, bool ticked) {
    auto* item = new QTreeWidgetItem({wizard::Q(caption), wizard::Q(size), wizard::Q(type), wizard::Q(date)});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The real name and folder travel as hidden data, because the caption may have lost its
    // customer number. EntryOf reads them back under the same two roles, so both methods must
    // change together.
    item->setData(0, wizard::kFileRole, wizard::Q(entry.fileName));
    item->setData(0, wizard::kFolderRole, wizard::Q(entry.folder));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a checkbox only for an item that has a check state, so the unticked state is set
    // explicitly as well.
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    // From here on the tree owns the item and deletes it when the list is cleared.
    m_lvFileList->addTopLevelItem(item);
}

UpdateWizard::Entry UpdateWizard::EntryOf(const QTreeWidgetItem* item) const {
    return {wizard::Cp(item->data(0, wizard::kFileRole).toString()),
            wizard::Cp(item->data(0, wizard::kFolderRole).toString())};
}

void UpdateWizard::AddServiceFileEntry(const std::string& fileName, const std::string& typeKey,
                                       const std::string& typeText) {
    std::string headers;
    // A file the service does not offer simply gets no row; the headers alone supply its size and
    // date.
    if (!Head(m_addresses.updates + fileName, headers)) return;
    const std::string date = HeaderLastModified(headers);
    const std::string local = m_context.programHome + fileName;
    // Ticked when the local copy is missing or from an earlier day. The dates are compared as
    // text, which needs the year first: "2024-03-09" sorts before "2024-03-10". Copies from the
    // same day, or a reply without a date, leave an existing file unticked.
    const bool ticked =
        !wizard::IsFile(local) || wizard::DatePart(core::FileDateTimeText(local)) < wizard::DatePart(date);
    AddEntry(fileName, wizard::SizeText(HeaderContentLength(headers), true), core::TranslateText(typeKey, typeText),
             date, {fileName, m_addresses.updates}, ticked);
}

// Asks for the program first, then the help file and manual, then the customer's files, and fills
// the list as the answers come. The page starts as kError and changes only when the program or a
// ticked file turns up.
void UpdateWizard::Search() {
    {
        // The inner block ends the guard before the buttons are set below. Its destructor also
        // carries out a Cancel asked during the requests.
        Busy busy(this);
        ShowPage(kConnect);
        // A repeated search would otherwise double the rows and keep the date of the earlier
        // answer.
        m_lvFileList->clear();
        m_serverDate.clear();
        if (m_settings.baseUrl.empty())
            core::LogMessage("Online update: [Update] BaseUrl is not set, so no update service is known");
        const std::string program = m_addresses.programUpdate + m_fileBase;
        std::string headers;
        UpdateFailure failure;
        Page page = kError;
        if (Head(program, headers, &failure)) {
            page = kFound;
            m_serverDate = HeaderLastModified(headers);
            std::string info, version, date;
            // The ".txt" file is optional. A line "Version=7.2" gives the type text "Ver 7.2";
            // without it the row says "Update" and takes its date from the headers. If a name
            // occurs twice, the last line wins.
            if (Get(program + ".txt", info)) {
                for (const std::string& line : core::SplitLines(info)) {
                    const std::string name = core::TextBefore("=", line);
                    if (core::SameTextAscii(name, "Version")) version = core::TextAfter("=", line);
                    if (core::SameTextAscii(name, "Date")) date = core::TextAfter("=", line);
                }
            }
            AddEntry(core::TranslateText("Application update", "Programuppdatering"),
                     wizard::SizeText(HeaderContentLength(headers), false),
                     version.empty() ? core::TranslateText("Update", "Uppdatering") : "Ver " + version,
                     date.empty() ? m_serverDate : date, {m_fileBase, m_addresses.programUpdate}, true);
            // Row 0 is the program because the list was cleared and this entry was added first;
            // keep that order. A program file dated the same day as the server's or later is
            // unticked, and an unknown server date leaves the tick in place.
            if (!m_serverDate.empty() &&
                wizard::DatePart(core::FileDateTimeText(m_context.programFile)) >= wizard::DatePart(m_serverDate))
                m_lvFileList->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            AddServiceFileEntry(m_helpName, "Help file", std::string("Hjälpfil"_cp));
            AddServiceFileEntry(m_manualName, "Manual", "Manual");
        }
        const std::string& customer = m_settings.customerNumber;
        // Runs even when the program was not found, since customer files can be offered on their
        // own.
        ListCustomerFiles(customer, true);
        // The group's files are listed as well for an eight-character customer number. Without a
        // four-character group number its first four characters are used: "12345678" gives "1234".
        // Passing false keeps this search from deleting the group's message.
        if (customer.size() == 8 && m_settings.groupFiles)
            ListCustomerFiles(m_settings.groupNumber.size() == 4 ? m_settings.groupNumber : customer.substr(0, 4),
                              false);
        // A ticked file is enough for the result page; rows that are all unticked still end on the
        // error page.
        if (page == kError && AnyFileChecked()) page = kFound;
        // The page is still kError only if the program's Head failed, so failure belongs to that
        // request.
        if (page == kError) ShowNothingFound(program, failure);
        ShowPage(page);
    }
    // Busy leaves both buttons disabled, so they are set again here; Next needs at least one
    // ticked row.
    m_btPrior->setEnabled(true);
    m_btNext->setEnabled(AnyFileChecked());
}

// Adds a row for each file the service lists for owner, and shows the owner's message instead of
// listing it. With own set, the shown message is deleted on the service and captions lose the
// customer number.
void UpdateWizard::ListCustomerFiles(const std::string& owner, bool own) {
    const std::string url = CustomerListUrl(m_addresses.customerScript, owner);
    std::string list;
    if (!HttpsOnly(url) || !HttpGetEncodedUrl(url, list, RequestSettings())) return;
    const std::string& customer = m_settings.customerNumber;
    for (const std::string& line : core::SplitLines(list)) {
        const CustomerFileLine file = ReadCustomerFileLine(line);
        if (file.name.empty()) continue;
        if (core::IsSameText(file.name, owner + "-mess.txt")) {
            // Hides the outer url on purpose of scope: inside this block it is the address of the
            // message, and ".sig" is added to it.
            const std::string url = m_addresses.customerFiles + "/" + file.name;
            std::string message, signature;
            bool shown = false;
            if (Get(url, message)) {
                // Shown only as the site's own key signed it: the service could say anything.
                shown = m_keyUsable && Get(url + ".sig", signature) &&
                        VerifySignature(message, signature, m_settings.signingPublicKey);
                if (shown)
                    core::ShowAppMessageBox(message, core::TranslateText("Client message", "Kundmeddelande"),
                                            core::MB_ICONINFORMATION);
                else
                    core::LogMessage(
                        "Online update: the customer message is not shown, its signature does not "
                        "verify: " +
                        wizard::Printable(file.name));
            }
            // The service deletes a message once it was shown; one nobody saw stays for the next
            // search.
            if (own && shown) SendDeleteRequest(file.name);
            continue;
        }
        // The name comes from the service and later becomes part of a local path, so it is tested
        // before a target is worked out or a row is added.
        if (!IsAcceptableFileName(file.name)) {
            core::LogMessage("Online update: a customer file's name is refused: " + wizard::Printable(file.name));
            continue;
        }
        std::string caption = file.name;
        // With customer "12345678", the name "12345678-logo.qxb" is shown as "logo.qxb", while
        // "123456789.qxb" stays whole. The size test keeps the look at the character after the
        // number inside the text.
        if (own && caption.size() > customer.size() && caption.compare(0, customer.size(), customer) == 0 &&
            (caption[customer.size()] == ' ' || caption[customer.size()] == '-'))
            caption.erase(0, customer.size() + 1);
        const std::string target = CustomerFileTarget(file.name);
        // The full date and time are compared here, so a newer copy from the same day is ticked
        // too. A file without a known local place has nothing to compare with and is ticked.
        const bool ticked = target.empty() || !wizard::IsFile(target) || core::FileDateTimeText(target) < file.date;
        AddEntry(caption, wizard::SizeText(file.size, false), CustomerFileType(file.name), file.date,
                 {file.name, m_addresses.customerFiles}, ticked);
    }
}

// The setting wins and may be relative to the program home; without it the "layout" folder there
// is used. Both results end in a separator.
std::string UpdateWizard::LayoutFolder() const {
    const std::string setting = core::ReadSettingString("Sökväg"_cp, "Layout", "");
    if (!setting.empty()) return core::AddTrailingBackslash(core::ExpandRelativePath(setting, m_context.programHome));
    return core::AddTrailingBackslash(core::ResolveNoCase(m_context.programHome, "layout"));
}

// Only these three extensions have a place in the layout folder. Other types, and names for which
// PathInside gives no path, return an empty text.
std::string UpdateWizard::CustomerFileTarget(const std::string& fileName) const {
    for (const char* ext : {"qxb", "qxc", "qxm"})
        if (core::HasFileExt(fileName, ext)) return core::PathInside(LayoutFolder(), fileName).value_or("");
    return {};
}

}  // namespace services
