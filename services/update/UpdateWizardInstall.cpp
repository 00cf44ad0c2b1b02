// The update wizard's download of what stays ticked and its installation: customer files,
// packages, help file and manual, and the program through the restart program.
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

// --- Download ---

void UpdateWizard::StartProgressLine(const std::string& caption) {
    // Replaces the whole line, including the percentage left by the previous file. It must run
    // before the first DownloadProgress of a file, which keeps whatever caption it finds.
    m_laPG->setText(wizard::Q(caption));
    m_pg->setValue(0);
}

void UpdateWizard::DownloadProgress(int percent) {
    std::string line = wizard::Cp(m_laPG->text());
    const std::size_t cut = line.find(" - ");
    if (cut != std::string::npos) line.erase(cut);
    line += " - " + std::to_string(percent) + " % " + core::TranslateText("downloaded", "nedladdat");
    // Progress can be reported many times for the same percentage; the label is touched only when
    // its text changes.
    if (wizard::Q(line) != m_laPG->text()) m_laPG->setText(wizard::Q(line));
    // Only the bar is clamped. A percent of 104 fills it to 100 while the text shows 104.
    m_pg->setValue(std::clamp(percent, 0, 100));
}

void UpdateWizard::AddLog(const std::string& line) { m_memo2->appendPlainText(wizard::Q(line)); }

// Keeps the last slash, so names can be appended directly: "/opt/app/orvanta" gives "/opt/app/".
// Without a slash, npos + 1 wraps to 0 and the result is empty, which makes the names relative.
std::string UpdateWizard::ProgramDir() const {
    return m_context.programFile.substr(0, m_context.programFile.rfind('/') + 1);
}

// Makes a download folder that belongs to this user alone, or accepts an existing one after
// checking it. The path is written to folder even when the answer is false, so the caller must go
// by the return value.
bool UpdateWizard::DownloadFolderReady(std::string* folder) {
    *folder = core::AddTrailingBackslash(core::TempFolder() + std::string(wizard::kDownloadFolderName));
    // The trailing separator has to go before lstat: with it, the system would follow a symbolic
    // link and report the folder behind it.
    const std::string disk = core::DiskPath(core::RemoveTrailingBackslashes(*folder));
    if (::mkdir(disk.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // The folder lies under the temp folder, where another user may have made the name first.
    // lstat sees a link as a link, so S_ISDIR refuses it, and the owner must be the effective
    // user.
    if (::lstat(disk.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        AddLog(core::TranslateFmt("The download folder %s is not this user's own: nothing is downloaded.",
                                  "Nedladdningsmappen %s tillhör inte den här användaren: inget hämtas."_cp,
                                  {*folder}));
        return false;
    }
    // An existing folder may have been made with wider rights; mkdir's mode applies only to a new
    // one.
    return ::chmod(disk.c_str(), 0700) == 0;
}

// Fetches the ticked rows and sorts what verifies into the program flag and two lists, which
// Install later works from. The program row is handled apart from the others, because its file
// goes beside the program file and is run here.
void UpdateWizard::Download() {
    bool anyDownloaded = false;
    {
        Busy busy(this);
        ShowPage(kDownload);
        m_memo2->clear();
        // Results of an earlier round are dropped, so that Install cannot pick up files from a
        // download the user has since gone back from.
        m_programDownloaded = false;
        m_customerDownloads.clear();
        m_otherDownloads.clear();
        const std::string ok = " " + core::TranslateText("downloaded OK", "nedladdad OK");
        const std::string failed = " " + core::TranslateText("failed to download", "misslyckades att ladda ner");
        const std::string unverified = " " + core::TranslateText("failed to verify", "misslyckades att verifiera");
        if (!m_keyUsable)
            AddLog(core::TranslateText("No key for the signatures is set: nothing is installed.",
                                       "Ingen nyckel för signaturerna är angiven: inget installeras."_cp));
        // The first row in the list that the loop further down takes. It becomes 1 when row 0 is a
        // ticked program update, even if its download fails, so that row is not fetched a second
        // time as an ordinary file.
        int first = 0;
        if (m_keyUsable && m_lvFileList->topLevelItemCount() > 0) {
            const QTreeWidgetItem* item = m_lvFileList->topLevelItem(0);
            const Entry entry = EntryOf(item);
            if (core::IsSameText(entry.folder, m_addresses.programUpdate) && item->checkState(0) == Qt::Checked) {
                first = 1;
                const std::string file = ProgramDir() + m_fileBase;
                // Clears away a leftover of the same name before the fetch, so that the file
                // tested and run is the one fetched now.
                wizard::Remove(file);
                StartProgressLine(wizard::Cp(item->text(0)));
                const std::string url = m_addresses.programUpdate + m_fileBase;
                const bool fetched = GetFile(url, file);
                const bool verified = fetched && FetchVerified(url, file);
                const std::string caption = wizard::Cp(windowTitle());
                // The file needs the execute right to be run, and it gets it only after the
                // signature has been verified. If either fails, the file is removed.
                if (verified && ::chmod(core::DiskPath(file).c_str(), 0700) == 0) {
                    anyDownloaded = m_programDownloaded = true;
                    AddLog(caption + ok);
                } else {
                    wizard::Remove(file);
                    AddLog(caption + (fetched ? unverified : failed));
                }
            }
        }
        std::string folder;
        // The folder is checked at the first ticked row that needs it, and once only. A wizard
        // that fetches just the program never makes it, and a refused folder gives one log line
        // instead of one per row.
        bool folderChecked = false, folderReady = false;
        for (int i = first; m_keyUsable && i < m_lvFileList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = m_lvFileList->topLevelItem(i);
            if (item->checkState(0) != Qt::Checked) continue;
            if (!folderChecked) {
                folderChecked = true;
                folderReady = DownloadFolderReady(&folder);
            }
            if (!folderReady) break;
            const Entry entry = EntryOf(item);
            // The name came with the search result, so it must both give a path inside the
            // download folder and pass the name check before it is used. A refused name is logged
            // as failed and the loop goes on.
            const std::optional<std::string> target = core::PathInside(folder, entry.fileName);
            const std::string caption = wizard::Cp(item->text(0));
            if (!target || !IsAcceptableFileName(entry.fileName)) {
                AddLog(caption + failed);
                continue;
            }
            wizard::Remove(*target);
            StartProgressLine(caption);
            const std::string url = entry.folder + entry.fileName;
            const bool fetched = GetFile(url, *target);
            // The list chosen decides the installation: customer files may be layouts or packages
            // and can lead to a delete request, while the others just move to the program home.
            if (fetched && FetchVerified(url, *target)) {
                (core::IsSameText(entry.folder, m_addresses.customerFiles) ? m_customerDownloads : m_otherDownloads)
                    .push_back(*target);
                anyDownloaded = true;
                AddLog(caption + ok);
            } else {
                AddLog(caption + (fetched ? unverified : failed));
            }
        }
        // Runs before the restart notice is set, because it clears m_programDownloaded when the
        // update program does not finish.
        if (m_programDownloaded) RunUpdateProgram();
        m_laWillRestart->setVisible(m_programDownloaded);
        if (anyDownloaded) ShowPage(kInstall);
    }
    // Stands outside the inner block so that Busy has been destroyed before the buttons get their
    // final state. With something downloaded the way on is Next; with nothing, the only step left
    // is back to the start.
    if (anyDownloaded) {
        m_btNext->setText(wizard::Q(core::TranslateText("Finnish", "Slutför"_cp)));
        m_btNext->setEnabled(true);
        m_btPrior->setEnabled(false);
    } else {
        m_btNext->setEnabled(false);
        m_btPrior->setEnabled(true);
    }
}

// Runs the downloaded update program and waits for it, by default at most 10 * 60 * 1000 ms, which
// is ten minutes. The file is removed however the run went.
void UpdateWizard::RunUpdateProgram() {
    const std::string file = ProgramDir() + m_fileBase;
    core::ShowStatus(core::TranslateText("Extracting update", "Packar upp uppdatering"), false);
    const RunResult result = RunProgram(file, {}, true, m_context.updateProgramLimitMs);
    core::CloseStatus();
    wizard::Remove(file);
    if (result == RunResult::Ended) return;
    // With the flag cleared, Install leaves the program alone and still installs the other files.
    m_programDownloaded = false;
    core::LogMessage(result == RunResult::Killed
                         ? "Online update: the update program did not end in time and was killed"
                         : "Online update: the update program could not be started");
}

// --- Install ---

void UpdateWizard::Install() {
    {
        Busy busy(this);
        if (!m_customerDownloads.empty()) InstallCustomerFiles();
        if (!m_otherDownloads.empty()) InstallOtherFiles();
        if (m_programDownloaded) {
            InstallProgram();
            // accept has already ended the dialog, and the call to done below would turn its
            // result back into Rejected.
            if (result() == QDialog::Accepted) return;
        }
    }
    done(QDialog::Rejected);
}

// Moves a file over its target and returns true when it is there. reportMoveFailure chooses
// between a message box and a log line for a failed move; a target that cannot be removed brings
// up a box in both cases.
bool UpdateWizard::MoveIntoPlace(const std::string& source, const std::string& target, bool reportMoveFailure) {
    const std::string name = wizard::NameOf(target);
    const fs::path from(core::DiskPath(source));
    const fs::path to(core::DiskPath(target));
    if (wizard::Exists(target) && ::unlink(to.c_str()) != 0) {
        core::ShowInfoBoxFmt(core::TranslateText("Could not replace file %s", "Kunde inte ersätta filen %s"_cp),
                             {name});
        return false;
    }
    std::error_code error;
    fs::rename(from, to, error);
    // rename cannot cross file systems, which happens when the temp folder and the program home
    // lie on different ones.
    if (error == std::errc::cross_device_link) {
        // Another file system: a copy that replaces the target whole, then the source goes.
        error.clear();
        // Once the copy is in place the move counts as done, so a source that cannot be removed is
        // not reported.
        std::error_code ignored;
        if (core::CopyFileReplacing(source, target))
            fs::remove(from, ignored);
        else
            error = std::make_error_code(std::errc::io_error);
    }
    if (!error) return true;
    if (reportMoveFailure)
        core::ShowInfoBoxFmt(core::TranslateText("Could not move file %s", "Kunde inte flytta filen %s"), {name});
    else
        core::LogMessage("Online update: could not move " + name + " into place");
    return false;
}

// Packages are unpacked, layouts go to the layout folder and anything else to the program home. A
// file that fails is skipped and the rest are still installed.
void UpdateWizard::InstallCustomerFiles() {
    const std::string& customer = m_settings.customerNumber;
    for (const std::string& file : m_customerDownloads) {
        const std::string name = wizard::NameOf(file);
        if (core::HasFileExt(name, "jov")) {
            InstallPackage(file);
            continue;
        }
        std::string folder = m_context.programHome;
        if (!CustomerFileTarget(name).empty()) {
            folder = LayoutFolder();
            core::ForceFolder(folder);
        }
        const std::optional<std::string> target = core::PathInside(folder, name);
        // The continue also skips the delete request, which is sent only for a file that is in
        // place.
        if (!target || !MoveIntoPlace(file, *target, true)) continue;
        // The customer number must be followed by a hyphen, a space or a dot. With customer 1234,
        // "1234-logo.png" matches, but "12345.png" does not, since its next character is 5. The
        // size test comes first so that the index below stays inside the name.
        if (name.size() > customer.size() && name.compare(0, customer.size(), customer) == 0 &&
            std::string_view("- .").find(name[customer.size()]) != std::string_view::npos)
            SendDeleteRequest(name);
    }
}

// Unpacks a package into the program home, with a password made of the configured prefix and the
// customer number. An entry that fails does not stop those after it.
void UpdateWizard::InstallPackage(const std::string& file) {
    const PackageValues values = ReadPackageValues();
    PackageReader reader(values);
    const int count = reader.OpenPackage(file, values.passwordPrefix + m_settings.customerNumber, false);
    // Zero and negative counts are both treated as failure, and the count itself is the code for
    // the error text.
    if (count <= 0) {
        core::ShowInfoBox(std::string("Misslyckades att öppna SafeJov-paket.\r\n"_cp) + PackageErrorText(count));
        return;
    }
    std::string errors;
    for (int index = 0; index < count; ++index) {
        // Set anew for each entry, so nothing ExtractEntry leaves in it can reach the next one.
        std::string folder = m_context.programHome;
        const int result = reader.ExtractEntry(index, folder);
        if (result <= 0)
            errors = core::SetTabbedParamAllowEmpty(
                std::to_string(index), "Error: " + PackageErrorText(result) + " " + std::to_string(result), errors);
    }
    // The delete request needs every entry to have been extracted; after a partial failure none is
    // sent.
    if (!errors.empty())
        core::ShowInfoBox(errors);
    else
        SendDeleteRequest(wizard::NameOf(file));
}

// Help file and manual are less pressing than customer files: a failed move is logged, not shown.
void UpdateWizard::InstallOtherFiles() {
    for (const std::string& file : m_otherDownloads) {
        const std::optional<std::string> target = core::PathInside(m_context.programHome, wizard::NameOf(file));
        if (target) MoveIntoPlace(file, *target, false);
    }
}

// Hands the new program file to the restart program, or swaps the files itself when that cannot be
// started. The dialog is accepted only in the first case, which tells the caller to close the main
// window.
void UpdateWizard::InstallProgram() {
    const std::string dir = ProgramDir();
    // The file on disk may be spelled with other capitals, so the name is looked up without regard
    // to case.
    std::string restart = core::ResolveNoCase(dir, "restart");
    bool haveRestart = wizard::IsFile(restart);
    const std::string restartUrl = m_addresses.programUpdate + "restart";
    // A restart program already here runs only when it is the one the service signed.
    std::string signature;
    // The signature is fetched afresh to test the local file. The order of the tests means that
    // nothing is requested when no usable key is set.
    if (haveRestart && !(m_keyUsable && Get(restartUrl + ".sig", signature) &&
                         VerifyFileSignature(restart, signature, m_settings.signingPublicKey))) {
        core::LogMessage("Online update: the restart program is not run, its signature does not verify: " + restart);
        haveRestart = false;
    }
    std::string headers;
    // A restart program that is missing or was refused above is fetched anew, and has to pass the
    // same verification before it gets the execute right.
    if (Head(restartUrl, headers) && !haveRestart) {
        core::ShowStatus(core::TranslateFmt("Downloading %s update", "Hämtar uppdatering av %s"_cp, {"restart"}));
        restart = dir + "restart";
        wizard::Remove(restart);
        haveRestart = GetFile(restartUrl, restart) && FetchVerified(restartUrl, restart) &&
                      ::chmod(core::DiskPath(restart).c_str(), 0700) == 0;
        core::CloseStatus();
        if (!haveRestart) wizard::Remove(restart);
    }
    const std::string newFile = dir + m_context.programName + "_new";
    // The order of the arguments is what the restart program is called with: process id, new file,
    // program file, title. It is started without waiting, since this process has to end before it
    // can be restarted.
    if (haveRestart &&
        RunProgram(restart, {std::to_string(m_context.appHandle), newFile, m_context.programFile, m_context.appTitle},
                   false, 0) == RunResult::Started) {
        accept();
        return;
    }
    // Without a new program file there is nothing to swap in; Install then ends the wizard as
    // rejected.
    if (!wizard::IsFile(newFile)) return;
    const std::string oldFile = dir + m_context.programName + ".old";
    bool ok = true;
    if (wizard::Exists(oldFile) && ::unlink(core::DiskPath(oldFile).c_str()) != 0) ok = false;
    // A running program's file can be renamed on Unix, as the process keeps its open file. The
    // current file moves aside to ".old" first, which frees its name for the new one. Both names
    // are in the same folder, so rename never meets another file system.
    if (ok && std::rename(core::DiskPath(m_context.programFile).c_str(), core::DiskPath(oldFile).c_str()) != 0)
        ok = false;
    if (ok && std::rename(core::DiskPath(newFile).c_str(), core::DiskPath(m_context.programFile).c_str()) != 0)
        ok = false;
    // The old program keeps running after the swap, so the user is asked to restart it.
    core::ShowInfoBox(
        ok ? core::TranslateText("Update complete. Please restart application.",
                                 "Uppdateringen slutförd. Starta om programmet."_cp)
           : core::TranslateText("Failed to restart application.", "Misslyckades att köra omstartningsproceduren."_cp));
}

}  // namespace services
