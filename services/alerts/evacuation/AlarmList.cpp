/*
 * Lists the visitors who are checked in and sends the list out when an alarm is raised. InitAlarm
 * stores the connection and field lists once, and the caller sets the Alarm globals before
 * PrintAlarmList reads them. A run reads the visit rows into a grid model, sorts the configured
 * printers by the kind of layout they have, prints lists and cards, mails a PDF and hands each
 * visit to the row callback. Output that opens on screen comes last, because it may hold up
 * whatever follows it.
 */
#include "services/alerts/evacuation/AlarmList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <unordered_set>

#include "core/Cp1252.h"
#include "core/Dates.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/ScopedFlag.h"
#include "core/SystemInfo.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/db/OpenQuery.h"
#include "core/db/RecordTemplates.h"
#include "core/db/Records.h"
#include "core/qt/QtText.h"
#include "printing/dialogs/LayoutFiles.h"
#include "printing/dialogs/PrintTargets.h"
#include "printing/engine/PrintEngine.h"
#include "printing/engine/RenderContext.h"
#include "printing/printers/Printers.h"
#include "services/alerts/evacuation/AlarmModule.h"

namespace services {

// SQL condition added to both the visit query and the alert query; empty adds nothing.
std::string AlarmExtraFilter;
std::string AlarmLayoutFolder;
// Tab-separated printer entries whose own parameters are separated by semicolons, such as
// "Printer=Hall;FixedLayout=list;OffsetTop=5".
std::string AlarmPrinters;
std::string AlarmMailLayout;
std::string AlarmMailSubject;
std::string AlarmMailBody;
// Recipients separated by semicolons; a value of only semicolons and blanks counts as nobody.
std::string AlarmMailRecipients;
bool AlarmMailDisabled = false;
// When false, only visits checked in today are listed; when true, the check-in date does not
// matter.
bool AlarmAllCheckedIn = false;
AlarmRowCallbackFunction AlarmRowCallback;
// While this is null, no cards are printed and no PDF is made; the mail step still runs.
printing::PrintEngine* AlarmPrintEngine = nullptr;
AlarmMailStarterFunction AlarmMailStarter;

namespace alarmlist {

// Created on first use and shared by the functions of the evacuation list, so they must see
// InitAlarm's values before they use it.
AlarmModule& Module() {
    static AlarmModule module;
    return module;
}

// The false keeps Qt from opening a closed connection as a side effect of the look-up.
QSqlDatabase Connection() { return QSqlDatabase::database(Module().connection, false); }

std::string Today() { return core::FormatDateTime("yyyy-mm-dd", core::Now()); }

// The error code overload does not throw: a path that cannot be examined counts as missing, and so
// does a folder.
bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(core::CpToUtf8(path), error);
}

std::string TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Builds the where clause shared by both queries. The values must be bound in the order of their
// question marks: the status first, then the date.
core::SqlText VisitConditions(std::string_view statusColumn, std::string_view checkInColumn, std::string_view filter) {
    core::SqlText sql(" where (" + std::string(statusColumn) + " = ?)");
    sql.Bind(std::string_view("2"));
    // The brackets hold the filter together: with "a or b" the clause reads (Status = ?) and (a or
    // b), so the "or" cannot let in visits of another status.
    if (!filter.empty()) sql.text += " and (" + std::string(filter) + ")";
    if (!AlarmAllCheckedIn) {
        // Check-in times are compared as text by their first characters, so "2024-05-01%" finds
        // "2024-05-01 07:45".
        sql.text += " and " + std::string(checkInColumn) + " like ? ESCAPE '!'";
        sql.Bind(core::EscapeLikeText(Today()) + "%");
    }
    return sql;
}

// A printer that is already current is not selected again; the result is false only when selecting
// it fails.
bool SelectAlarmPrinter(printing::PrintEngine& engine, std::string_view printer) {
    printing::Printers& printers = engine.PrinterSet();
    return core::IsSameText(printers.GetCurrentPrinterName(), printer) || printers.SelectPrinter(printer);
}

void TellAlarmPrinterFailed(std::string_view printer) {
    core::ShowInfoBoxFmt("Det gick inte att skriva ut larmlistan p\xE5 skrivaren %s.", {std::string(printer)});
}

}  // namespace alarmlist

namespace {

constexpr std::string_view kNoMailLayout = "Ingen layout \xE4r vald f\xF6r larmlistans e-post: ingen PDF skapas.";
constexpr std::string_view kPdfFolderName = "orvanta-alarm";

// The layout folder as the file system takes it.
std::string LayoutFolder() { return printing::LayoutFolderPath(AlarmLayoutFolder); }

// Name in the layout folder, found ignoring case; a full path stays as it is.
std::string LayoutPath(std::string_view name) {
    // Only names relative to the layout folder are looked up ignoring case.
    if (!name.empty() && name.front() == '/') return std::string(name);
    const std::string folder = LayoutFolder();
    return core::ResolveNoCase(folder, name);
}

// The visit query's column list: every column of both tables once; a name both tables have is
// selected from each under "Besokare.<name>" and "Mottag.<name>".
std::string VisitColumns(const QSqlDatabase& db) {
    const std::vector<std::string> visit = core::NonEmptyTabbedItems(core::GetTableFieldNames("Besokare", db));
    const std::vector<std::string> host = core::NonEmptyTabbedItems(core::GetTableFieldNames("Mottag", db));
    // Without the field names of both tables the columns cannot be told apart, so they are
    // selected with stars and get no aliases.
    if (visit.empty() || host.empty()) return "besokare.*, mottag.*";
    const auto has = [](const std::vector<std::string>& names, const std::string& name) {
        for (const std::string& other : names)
            if (core::IsSameText(other, name)) return true;
        return false;
    };
    std::string columns;
    // A name in both tables, such as extra, is selected from besokare as "Besokare.extra" and from
    // mottag as "Mottag.extra". A name in one table keeps its bare form, which the card templates
    // count on.
    const auto add = [&columns](std::string_view table, std::string_view prefix, const std::string& name, bool alias) {
        if (!columns.empty()) columns += ", ";
        columns += std::string(table) + "." + core::QuoteFieldName(name);
        if (alias) columns += " as \"" + std::string(prefix) + "." + core::ReplaceAll("\"", "", name) + "\"";
    };
    for (const std::string& name : visit) add("besokare", "Besokare", name, has(host, name));
    for (const std::string& name : host) add("mottag", "Mottag", name, has(visit, name));
    return columns;
}

// The filter is qualified here because the join makes bare names such as enamn ambiguous. The left
// join keeps visitors without a host. Only the text is put together anew; the bound values stay
// valid because the part in front has no question marks.
core::SqlText VisitQuery(const QSqlDatabase& db) {
    core::SqlText where =
        alarmlist::VisitConditions("besokare.Status", "besokare.checkin", QualifyAlarmFilter(AlarmExtraFilter));
    where.text = "select " + VisitColumns(db) +
                 " from besokare left join mottag on mottag.id_mottag = besokare.id_mottag" + where.text;
    return where;
}

// Reads besokare alone, so the filter goes in with its bare names.
core::SqlText AlertQuery() {
    core::SqlText where = alarmlist::VisitConditions("Status", "checkin", AlarmExtraFilter);
    where.text = "select * from besokare" + where.text;
    return where;
}

// Opens the visit query into Rows; "fel" when it cannot be opened.
bool OpenVisitRows(alarmlist::VisitRows& rows) {
    const QSqlDatabase db = alarmlist::Connection();
    core::Query query;
    if (!core::OpenQuery(VisitQuery(db), query, db, true)) {
        core::ShowDebugBox("fel");
        return false;
    }
    // The model reads rows by position: run the prepared statement again scrollable.
    QSqlQuery* raw = query.Raw();
    // A forward-only result cannot be stepped back through, and the setting takes effect only at
    // the next exec.
    raw->setForwardOnly(false);
    if (!raw->exec()) {
        core::ShowDebugBox("fel");
        return false;
    }
    // The model takes the statement over, so query must not be read afterwards. Drivers that
    // cannot tell the size of a result deliver it in batches, and the loop fetches until the last
    // one is in.
    rows.model.setQuery(std::move(*raw));
    while (rows.model.canFetchMore()) rows.model.fetchMore();
    alarmlist::SetupListGrid(rows);
    return true;
}

// A printer button's offsets (mm) and orientation.
struct ButtonPlacement {
    double top = 0;
    double left = 0;
    int orientation = 0;
};

// Missing offsets go to the number parser as the empty text; a missing orientation is 0.
ButtonPlacement PlacementOf(const std::string& button) {
    return {core::StrToFloatAnySep(core::GetTabbedParam("OffsetTop", button)),
            core::StrToFloatAnySep(core::GetTabbedParam("OffsetLeft", button)),
            static_cast<int>(core::GetTabbedParamInt("Orientation", button, 0))};
}

// The list on each of Buttons' printers (the preview for a preview printer).
void PrintLists(const std::vector<std::string>& buttons, const std::string& folder, alarmlist::VisitRows& rows) {
    // Folder is joined directly to the layout name, so it has to end in a slash. The names were
    // already matched to the files on disk by SortAlarmPrinters.
    for (const std::string& button : buttons) {
        const ButtonPlacement at = PlacementOf(button);
        PrintAlarmListLayout(core::GetTabbedParam("Printer", button),
                             folder + core::GetTabbedParam("FixedLayout", button) + ".qxl", at.orientation, at.top,
                             at.left, printing::kTargetPrinter, rows.grid);
    }
}

// A card per visitor on each of Buttons' printers (on screen for a preview printer). A printer
// that cannot be selected or fails is told once and left out of the run.
void PrintCards(const std::vector<std::string>& buttons, const std::string& folder, alarmlist::VisitRows& rows) {
    if (buttons.empty() || !AlarmPrintEngine) return;
    printing::PrintEngine& engine = *AlarmPrintEngine;
    // Runs parallel to buttons. A failed printer is skipped for the remaining visitors, so its
    // message appears once and not once per visitor.
    std::vector<bool> failed(buttons.size(), false);
    for (int row = 0; row < rows.Count(); ++row) {
        // Filled once per visitor, before the printers are gone through, because they all print
        // from the same engine variables.
        alarmlist::FillCardFields(engine, rows.model.record(row), rows.Count());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (failed[i]) continue;
            const std::string printer = core::GetTabbedParam("Printer", buttons[i]);
            const ButtonPlacement at = PlacementOf(buttons[i]);
            const std::string layout = folder + core::GetTabbedParam("FixedLayout", buttons[i]) + ".qxb";
            if (printing::IsPreviewPrinter(printer)) {
                engine.PrintCardLayout(layout, printing::kTargetScreen, at.orientation, at.top, at.left, 100);
            } else if (!alarmlist::SelectAlarmPrinter(engine, printer)) {
                failed[i] = true;
                alarmlist::TellAlarmPrinterFailed(printer);
            } else if (!engine.PrintCardLayout(layout, printing::kTargetPrinter, at.orientation, at.top, at.left,
                                               100)) {
                failed[i] = true;  // the engine has said why
            }
        }
    }
}

// The list as a PDF in the user's own folder, mailed to every recipient (without it when no
// layout is chosen for it, which is said when there is someone to mail).
void MailTheList(alarmlist::VisitRows& rows) {
    // Stays empty when there is no layout, no usable folder or no print engine; MailAlarmList is
    // then called without an attachment.
    std::string pdfName;
    if (alarmlist::TrimBlanks(AlarmMailLayout).empty()) {
        if (!alarmlist::TrimBlanks(core::ReplaceAll(";", "", AlarmMailRecipients)).empty())
            core::ShowInfoBox(kNoMailLayout);
    } else if (const std::string pdfFolder = PrepareAlarmPdfFolder(); !pdfFolder.empty() && AlarmPrintEngine) {
        pdfName = pdfFolder + AlarmPdfFileName(core::Now());
        // The file name has to be set before the layout is printed, since the call that prints is
        // given only the target "pdf".
        AlarmPrintEngine->SetPdfExportSettings(core::SetTabbedParam("Filename", pdfName, ""));
        PrintAlarmListLayout("pdf", LayoutPath(AlarmMailLayout), 0, 0, 0, printing::kTargetPdf, rows.grid);
        const std::string fsName = core::CpToUtf8(pdfName);
        ::chmod(fsName.c_str(), 0600);
    }
    MailAlarmList(pdfName);
}

// The row callback: 9 once per host (on its first row), 29 for every row.
void HandOutAlerts(const QSqlDatabase& db) {
    core::Query alerts;
    if (!core::OpenQuery(AlertQuery(), alerts, db, true)) {
        core::ShowDebugBox("fel");
        return;
    }
    // Holds the host ids already met. For rows with hosts 5, 5, 8 the callback gets 9, 29, 29, 9,
    // 29.
    std::unordered_set<std::string> hostsSeen;
    for (; !alerts.Eof(); alerts.Next()) {
        const std::string row = core::RecordToNameValues(alerts, true);
        std::string result;
        // The insert stands first in the condition so that the host is recorded whether or not
        // there is a callback.
        if (hostsSeen.insert(alerts.Text("id_mottag")).second && AlarmRowCallback) AlarmRowCallback(9, row, result);
        result.clear();
        if (AlarmRowCallback) AlarmRowCallback(29, row, result);
    }
}

}  // namespace

// Later calls change nothing until ForgetAlarm has run, even when they name another connection.
void InitAlarm(std::string_view connectionName, std::string_view visitorFields, std::string_view hostFields) {
    alarmlist::AlarmModule& module = alarmlist::Module();
    if (module.initialised) return;
    module.initialised = true;
    // The connection name must be stored before the table is examined, because Connection() reads
    // it from the module.
    module.connection = core::CpToQString(connectionName);
    module.visitorFields = std::string(visitorFields);
    module.hostFields = std::string(hostFields);
    module.hasVisitId = core::TableHasField("id_visit", "Besokare", alarmlist::Connection());
}

// Puts the module back to its initial state so that InitAlarm works again. The Alarm globals keep
// their values.
void ForgetAlarm() { alarmlist::Module() = alarmlist::AlarmModule(); }

// "enamn like 'A%'" becomes "Besokare.enamn like 'A%'". The blank at the end of each name keeps
// "extra " from matching inside "extra2 ".
std::string QualifyAlarmFilter(std::string_view filter) {
    std::string text(filter);
    for (const auto& [bare, qualified] : {std::pair{"enamn ", "Besokare.enamn "},
                                          {"fnamn ", "Besokare.fnamn "},
                                          {"extra ", "Besokare.extra "},
                                          {"extra2 ", "Besokare.extra2 "}})
        text = core::ReplaceAllNoCase(bare, qualified, text);
    return text;
}

// Sorts the entries by the layout file found: .qxl makes a list printer, .qxb a card printer.
// Entries without such a file are dropped.
AlarmPrinterSets SortAlarmPrinters(std::string_view printers, std::string_view folder) {
    AlarmPrinterSets sets;
    const std::string path = printing::LayoutFolderPath(folder);
    for (const std::string& entry : core::NonEmptyTabbedItems(printers)) {
        std::string button = core::SemicolonsToTabs(entry);
        const std::string layout = core::GetTabbedParam("FixedLayout", button);
        // The layout must be a bare name inside the folder: an empty one, one with a dot, such as
        // "list.qxl", and one leading out of the folder are skipped.
        if (layout.empty() || layout.find('.') != std::string::npos || !core::PathInside(path, layout)) continue;
        for (auto [extension, list] : {std::pair{".qxl", &sets.listPrinters}, {".qxb", &sets.cardPrinters}}) {
            const std::string file = core::ResolveNoCase(path, layout + extension);
            if (!alarmlist::FileExists(file)) continue;
            // Replaces the configured name by the spelling on disk: "LIST" with a file "List.qxl"
            // becomes "List" once the four characters of the extension are cut off. Path has to be
            // the exact beginning of file for this.
            const std::string onDisk = file.substr(path.size());
            button = core::SetTabbedParam("FixedLayout", onDisk.substr(0, onDisk.size() - 4), button);
            list->push_back(button);
            // The first match wins, so a name with both kinds of file counts as a list printer
            // only.
            break;
        }
    }
    return sets;
}

// The beginning of the name is what PrepareAlarmPdfFolder looks for when it removes old lists, so
// the two must change together.
std::string AlarmPdfFileName(core::TDateTime now) {
    return "VisitorAlarm - " + core::FormatDateTime("yyyymmddhhmmnnss", now) + ".pdf";
}

// Returns the folder with a slash at the end, ready for a file name, or an empty string when it
// cannot be used.
std::string PrepareAlarmPdfFolder() {
    const std::string folder = core::TempFolder() + std::string(kPdfFolderName);
    const std::string fsFolder = core::CpToUtf8(folder);
    // A folder left by an earlier run is fine at this point; its kind and owner are checked next.
    if (::mkdir(fsFolder.c_str(), 0700) != 0 && errno != EEXIST) {
        core::WriteLogLine("Evacuation list: cannot make " + folder, true, "log.txt");
        return {};
    }
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link is refused even if it leads to a folder.
    if (::lstat(fsFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        core::WriteLogLine("Evacuation list: " + folder + " is not a folder of this user; no PDF written", true,
                           "log.txt");
        return {};
    }
    if ((info.st_mode & 0777) != 0700) ::chmod(fsFolder.c_str(), 0700);
    // Lists of earlier runs are kept for a day.
    std::error_code error;
    const auto limit = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& file : std::filesystem::directory_iterator(fsFolder, error)) {
        const std::string name = file.path().filename().string();
        // Other files in the folder are left alone; rfind from position 0 tests only the beginning
        // of the name.
        if (name.rfind("VisitorAlarm - ", 0) != 0 || !file.is_regular_file(error)) continue;
        if (file.last_write_time(error) < limit) std::filesystem::remove(file.path(), error);
    }
    return folder + "/";
}

// Runs one alarm from query to previews. It stops early, before anything is printed or mailed,
// when InitAlarm has not run, another run is active, the query fails or nobody is listed.
void PrintAlarmList() {
    if (!alarmlist::Module().initialised) {
        core::WriteLogLine("Evacuation list: run before InitAlarm; nothing listed", true, "log.txt");
        return;
    }
    // A run waits for nobody but its previews: an alarm while it runs (from a preview's event loop) has
    // nothing more to send.
    static bool running = false;
    if (running) {
        core::WriteLogLine("Evacuation list: a run is in progress; this one left out", true, "log.txt");
        return;
    }
    // Placed after the test, so that a call turned away does not touch the flag of the run in
    // progress.
    core::ScopedFlag guard(running);
    const QSqlDatabase db = alarmlist::Connection();
    auto rows = std::make_unique<alarmlist::VisitRows>();
    if (!OpenVisitRows(*rows)) return;
    if (rows->Count() == 0) {
        core::ShowInfoBox(alarmlist::kNothingToPrint);
        return;
    }
    const std::string folder = LayoutFolder();
    const AlarmPrinterSets printers = SortAlarmPrinters(AlarmPrinters, AlarmLayoutFolder);
    // Every printer gets its job, the mail and the alerts go, and only then do the previews open:
    // nothing waits for a preview that nobody closes.
    const auto onScreen = [](const std::string& button) {
        return printing::IsPreviewPrinter(core::GetTabbedParam("Printer", button));
    };
    // Copies the matching buttons in their configured order, so the paper and screen groups
    // together hold each button once.
    const auto pick = [](const std::vector<std::string>& buttons, const auto& which) {
        std::vector<std::string> picked;
        std::copy_if(buttons.begin(), buttons.end(), std::back_inserter(picked), which);
        return picked;
    };
    const auto onPaper = [&onScreen](const std::string& button) { return !onScreen(button); };

    // The list comes before the cards, so it does not wait for a card per visitor.
    PrintLists(pick(printers.listPrinters, onPaper), folder, *rows);
    if (!AlarmMailDisabled) MailTheList(*rows);
    PrintCards(pick(printers.cardPrinters, onPaper), folder, *rows);
    // Comes before the previews, so the callback has had its rows by the time the first one opens.
    HandOutAlerts(db);
    PrintLists(pick(printers.listPrinters, onScreen), folder, *rows);
    PrintCards(pick(printers.cardPrinters, onScreen), folder, *rows);
}

}  // namespace services
