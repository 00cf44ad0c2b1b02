// The main window's I/O-module inputs and the evacuation list: the watched inputs "Alarm" and
// "URL", the list's preparation and row alerts, and the menu items of the I/O units and the
// list's settings.
#include <QPointer>
#include <QString>

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/db/DbIni.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "registration/RegistrationState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/visit/AlertSender.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/EngineBadgePrint.h"
#include "registration/window/MainWindow.h"
#include "themes/StringListFile.h"

namespace registration {

using namespace core::literals;

namespace {

// One text for both occasions: a watch refused for lack of set-up and a list run without it.
const std::string kEvacuationListNotSetUp =
    std::string("Funktionen \"Larmlista\" kan inte köras utan att skrivare och layout har ställts in."_cp);

bool IsErrorStatus(const std::string& status) { return core::IsSameText(status, "Error"); }

// An alarm printer with a layout of its own ("FixedLayout" of its printer button).
bool HasAlarmPrinterWithLayout(std::string_view printers) {
    // Two levels of packing: tabs part the printers, semicolons part the settings within one
    // printer. Turning the semicolons into tabs lets GetTabbedParam read a single entry:
    // "Printer=A;FixedLayout=b.qxl" gives "b.qxl", and one such printer is enough.
    for (const std::string& entry : core::NonEmptyTabbedItems(printers))
        if (!core::GetTabbedParam("FixedLayout", core::SemicolonsToTabs(entry)).empty()) return true;
    return false;
}

}  // namespace

// Fills the mail settings from the database, completes them from the local settings and hands them
// to the connected services. The layout is also kept in m_alarmMailLayout, which
// EvacuationListSetUp reads, so that check knows the mail layout only once this has run.
void TForm1::ReadAlarmMailSettings() {
    // The DbIni reads below name no connection, so it has to be chosen first.
    core::DbIniSetConnection(kRegConnectionName);
    services::ConnectedServices::AlarmMailSettings mail;
    // When the connection can't be opened the mail texts stay empty, and only the local settings
    // below reach the services.
    if (OpenRegConnectionIfClosed()) {
        mail.layout = core::QStringToCp(core::DbIniReadSystemStr("AlarmMail.Layout").toString());
        mail.subject = core::QStringToCp(core::DbIniReadSystemStr("AlarmMail.Subject").toString());
        mail.body = core::QStringToCp(core::DbIniReadSystemStr("AlarmMail.Body").toString());
        mail.recipients = core::QStringToCp(core::DbIniReadSystemStr("AlarmMail.Recipients").toString());
        // Read as text because the stored form may vary: missing, "0" and "False" leave the mail
        // on, any other value such as "1" or "True" turns it off.
        const QString disabled = core::DbIniReadSystem("AlarmMail.Disabled", QString()).toString();
        mail.disabled = !disabled.isEmpty() && disabled != QStringLiteral("0") &&
                        disabled.compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0;
    }
    // The local layout stands in for an empty one before the copy is taken, so EvacuationListSetUp
    // sees the layout that is really used.
    if (mail.layout.empty()) mail.layout = State().app.alarmLayout;
    mail.printers = State().app.alarmPrinters;
    mail.allCheckedIn = State().app.alarmAllCheckedIn;
    m_alarmMailLayout = mail.layout;
    m_services.connected->SetAlarmMailSettings(mail);
}

// Any one of three is enough: a printer together with a layout, a mail layout alone, or an alarm
// printer with a fixed layout.
bool TForm1::EvacuationListSetUp() const {
    const MainSettings& s = State().app;
    return (!s.alarmPrinter.empty() && !s.alarmLayout.empty()) || !m_alarmMailLayout.empty() ||
           HasAlarmPrinterWithLayout(s.alarmPrinters);
}

// The status arrives later, perhaps after the window has gone; the QPointer is then null and the
// event is dropped.
void TForm1::WatchAlarmInput() {
    m_services.connected->Dll_AdamGetDiEvent("Alarm", [window = QPointer<TForm1>(this)](const std::string& status) {
        if (window) window->AdamAlarmInput(status);
    });
}

void TForm1::WatchUrlInput() {
    m_services.connected->Dll_AdamGetDiEvent("URL", [window = QPointer<TForm1>(this)](const std::string& status) {
        if (window) window->AdamUrlInput(status);
    });
}

// Without the plug-in the method leaves at once, and the I/O menu items stay hidden as BuildMenus
// made them.
void TForm1::WatchInputEvents() {
    services::ConnectedServices& io = *m_services.connected;
    if (!io.IoPluginPresent()) return;
    m_ioUnitsItem->setVisible(true);
    m_ioUnitsSeparator->setVisible(true);
    io.AddInputEvent("URL");
    io.SetLeftOutEvents("Button");
    m_services.capture->SetIoPresent(true);
    // The alarm depends on a printer or layout and goes through the set-up check; the URL input
    // needs no such settings and is watched directly.
    if (io.AdamHasEvent("Alarm", false)) WatchAlarmInputIfSetUp();
    if (io.AdamHasEvent("URL", false)) WatchUrlInput();
}

// Refusing leaves the input unwatched for now. EditAlarmListSettings starts the watch itself once
// its settings have been accepted.
void TForm1::WatchAlarmInputIfSetUp() {
    if (EvacuationListSetUp())
        WatchAlarmInput();
    else
        core::ShowInfoBox(kEvacuationListNotSetUp);
}

// Shared by the run and the settings dialog, which both need the field lists and the row callback
// in place first. The callback answers through its result parameter; with the window gone it
// leaves that untouched.
void TForm1::PrepareAlarmList() {
    services::ConnectedServices& connected = *m_services.connected;
    connected.InitAlarm(kRegConnectionName, m_services.themes->VisitorFieldNames(true), GetHostFieldList(true));
    connected.PrepareAlarmRun(
        [window = QPointer<TForm1>(this)](int event, const std::string& row, std::string& result) {
            if (window) window->AlarmRowAlert(event, row, result);
        },
        "", State().app.layoutFolder, ProgramPrintEngine());
}

void TForm1::RunAlarmList() {
    // Without printer and layout nothing reaches paper or screen: said before the run, which still
    // hands out the alerts and mails the recipients.
    if (!EvacuationListSetUp()) core::ShowInfoBox(kEvacuationListNotSetUp);
    // Prepared anew for each run, so a layout folder changed since the last one counts.
    PrepareAlarmList();
    m_services.connected->PrintAlarmList();
}

// The row carries only the host's id, so the host's record is loaded before the alert is sent. The
// answer of SendAlert goes back to the run through result.
void TForm1::AlarmRowAlert(int event, const std::string& row, std::string& result) {
    // Straight to the workers: the notice time-outs are for the registrations' alerts.
    const std::string host = LoadHostRecord(core::GetTabbedParam("id_mottag", row));
    result = SendAlert(*m_services.connected, event, row, host);
}

// The two log lines bracket the handling: a "before" without an "after" means that the run or its
// message box has not returned.
void TForm1::AdamAlarmInput(const std::string& status) {
    services::ConnectedServices& io = *m_services.connected;
    io.AdamLog("AdamAlarm before: " + status);
    if (IsErrorStatus(status))
        core::ShowMessageBoxFlags("Error: " + io.AdamLastError(), core::MB_ICONERROR);
    else
        RunAlarmList();
    io.AdamLog("AdamAlarm after: " + status);
}

void TForm1::AdamUrlInput(const std::string& status) {
    services::ConnectedServices& io = *m_services.connected;
    io.AdamLog("AdamURL before: " + status);
    if (IsErrorStatus(status)) {
        core::ShowMessageBoxFlags("Error: " + io.AdamLastError(), core::MB_ICONERROR);
    } else if (std::string page = core::GetTabbedParam("Data", status); !page.empty()) {
        // The name comes from a device: only a bare page name is looked for.
        if (!core::PathInside(m_themeRoot, page)) {
            io.AdamLog("AdamURL refused page: " + page);
        } else {
            // A name without an extension gets one, so "fire" becomes "fire.htm" while "fire.html"
            // stays as it is.
            if (core::GetFileExtNoDot(page).empty()) page += ".htm";
            // The order is the priority: the chosen theme, the theme root, then the HTML folder
            // with the language in front. With theme "Blue", language "Swedish" and page
            // "fire.htm" these are "Blue/fire.htm", "fire.htm" and "Swedish_fire.htm".
            const std::string candidates[] = {
                core::ResolveNoCase(m_themeRoot, State().app.wizard + "/" + page),
                core::ResolveNoCase(m_themeRoot, page),
                core::ResolveNoCase(m_htmlFolder, State().language.currentLanguage + "_" + page),
            };
            for (const std::string& path : candidates) {
                // The first file that exists is shown. When none does, the current page stays.
                if (!themes::FileExists(path)) continue;
                NavigateToFile(path);
                break;
            }
        }
    }
    io.AdamLog("AdamURL after: " + status);
}

void TForm1::EditIoUnits() {
    services::ConnectedServices& io = *m_services.connected;
    io.SetAdamReaderNames(m_services.capture->GetAdamReaderNames());
    // A false answer ends here, with the watches as they were.
    if (!io.Dll_AdamManager()) return;
    if (!io.AdamHasEvent("Alarm", true)) io.DeleteRunningDiTimers("Alarm");
    if (io.AdamHasEvent("Alarm", false)) {
        // Missing settings are asked for at once. That dialog can be cancelled, so the set-up is
        // checked again before the watch.
        if (!EvacuationListSetUp()) EditAlarmListSettings();
        WatchAlarmInputIfSetUp();
    }
    if (io.AdamHasEvent("URL", false)) WatchUrlInput();
}

void TForm1::EditAlarmListSettings() {
    MainSettings& s = State().app;
    // The alarm list needs at least one layout file, so a folder without any must be replaced
    // first; cancelling that choice ends the whole method.
    if (s.layoutFolder.empty() || core::CountFiles(s.layoutFolder, "*.qxl;*.qxb", false) == 0) {
        // The folder has a change of its own and is saved right away, so it is kept even if the
        // alarm dialog is cancelled afterwards.
        SettingsChange folderChange(SettingsGroup::LayoutFolder);
        std::string folder = s.layoutFolder;
        if (!m_dialogs.selectLayoutDir(folder, "Mask=*.qxl;*.qxb")) return;
        s.layoutFolder = folder;
        KeepSettings(folderChange);
    }
    PrepareAlarmList();
    services::ConnectedServices& connected = *m_services.connected;
    SettingsChange change(SettingsGroup::AlarmList);
    if (!connected.ShowAlarmSettings(GetHostFieldList(true))) return;
    const services::ConnectedServices::AlarmMailSettings mail = connected.GetAlarmMailSettings();
    // The answers part here: the printers belong to this program's settings, the mail texts to the
    // database.
    s.alarmPrinters = mail.printers;
    KeepSettings(change);
    bool written = core::DbIniWriteSystem("AlarmMail.Layout", core::CpToQString(mail.layout));
    // The write stands before "&& written" so that it is carried out even after an earlier one
    // failed. If the subject fails, the body is still written and the result stays false.
    written = core::DbIniWriteSystem("AlarmMail.Subject", core::CpToQString(mail.subject)) && written;
    written = core::DbIniWriteSystem("AlarmMail.Body", core::CpToQString(mail.body)) && written;
    written = core::DbIniWriteSystem("AlarmMail.Recipients", core::CpToQString(mail.recipients)) && written;
    written = core::DbIniWriteSystem("AlarmMail.Disabled", mail.disabled) && written;
    if (!written) core::ShowInfoBox("Larmlistans inställningar kunde inte sparas."_cp);
    // Keeps EvacuationListSetUp in step without reading the database again, also when the writes
    // failed.
    m_alarmMailLayout = mail.layout;
    if (connected.AdamHasEvent("Alarm", false)) WatchAlarmInput();
}

}  // namespace registration
