// The evacuation list: when the alarm goes off, everybody checked in as a visitor is listed on
// the alarm printers (a list per list-layout printer, a card per visitor on card-layout printers),
// the list is written into a PDF file that is mailed to the chosen recipients, and every row is
// handed back to the main window for its alarm alerts.
//
// Module state is plain data used on the UI thread: the main window fills it before a run.
// Texts are Windows-1252; records are tabbed parameter strings. The run and its printers are here;
// the list layouts (AlarmListLayout.h), the mail (AlarmMail.h) and the visit fields by display
// name (AlarmFields.h) have headers of their own, included here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "services/alerts/evacuation/AlarmFields.h"
#include "services/alerts/evacuation/AlarmListLayout.h"
#include "services/alerts/evacuation/AlarmMail.h"

namespace printing {
class PrintEngine;
}

namespace services {

/// Called with 9 once per host (on its first row) and 29 for every row; Row is the row's record
/// text (every field, empty ones too), Result is emptied before each call and not read after it.
using AlarmRowCallbackFunction = std::function<void(int event, const std::string& row, std::string& result)>;
/// Starts one mail worker with its own copies of subject, body and mail parameter block.
using AlarmMailStarterFunction =
    std::function<void(const std::string& subject, const std::string& body, const std::string& params)>;

/// An extra SQL condition of the visit and alert queries. Set only by the program itself (the
/// main window empties it): it is put into the statements as it stands, so it must never carry
/// anything typed, read or received from outside.
extern std::string AlarmExtraFilter;
/// The folder of the list and card layouts ("\" or "/", final separator optional).
extern std::string AlarmLayoutFolder;
/// The alarm printers: a TAB list of printer buttons, each a semicolon parameter string.
extern std::string AlarmPrinters;
/// The list layout of the mailed PDF: a file name in the layout folder, or a full path.
extern std::string AlarmMailLayout;
extern std::string AlarmMailSubject;
extern std::string AlarmMailBody;
/// ";" list of host ids or e-mail addresses.
extern std::string AlarmMailRecipients;
/// No PDF and no mail.
extern bool AlarmMailDisabled;
/// Every visit in status 2 is listed; false: only those checked in today.
extern bool AlarmAllCheckedIn;
extern AlarmRowCallbackFunction AlarmRowCallback;
/// The engine the list and the cards print on; nothing is printed without one.
extern printing::PrintEngine* AlarmPrintEngine;
/// Where the mails go; empty: the mail worker (services/mail/MailWorker.h).
extern AlarmMailStarterFunction AlarmMailStarter;

/// The first call keeps the connection (by its Qt Sql name) and the two field lists (name =
/// display name items) and finds whether Besokare has id_visit; later calls change nothing.
void InitAlarm(std::string_view connectionName, std::string_view visitorFields, std::string_view hostFields);
/// Forgets what InitAlarm kept (at shut-down; a later InitAlarm takes effect again).
void ForgetAlarm();

/// Runs the whole list: the lists on the printers, the PDF and the mail, the cards, the per-row
/// callback, and last the previews of the preview printers, so that no job, mail or alert waits
/// for a preview. Everything is reported by message boxes and log lines. Before InitAlarm, or
/// while a run is still going (its previews open), only a "log.txt" line.
void PrintAlarmList();

// --- The pieces of a run, for the settings dialog, the benchmark and the tests ---

/// The alarm printers split by the layout each names in Folder: bare names with a ".qxl" file are
/// list printers, else with a ".qxb" file card printers; other entries are left out. Each entry
/// is returned as a tabbed parameter string, FixedLayout resolved to the file's own spelling.
struct AlarmPrinterSets {
    std::vector<std::string> listPrinters;
    std::vector<std::string> cardPrinters;
};
AlarmPrinterSets SortAlarmPrinters(std::string_view printers, std::string_view folder);

/// "VisitorAlarm - " + yyyymmddhhmmnnss (the minute twice) + ".pdf".
std::string AlarmPdfFileName(core::TDateTime now);
/// The user's own folder of alarm lists below TempFolder(), made 0700 and cleared of lists older
/// than a day; "" (with a "log.txt" line) when the name is taken by anything else.
std::string PrepareAlarmPdfFolder();

/// Filter with "enamn ", "fnamn ", "extra ", "extra2 " qualified as columns of Besokare.
std::string QualifyAlarmFilter(std::string_view filter);

}  // namespace services
