/*
 * Implements the services interface mostly by forwarding to free functions and variables of the
 * services namespace. Little is kept in the object: Wi-Fi settings, event lists and alarm values
 * are shared by the whole process, so a second instance would work on the same ones. The
 * constructor registers the Wi-Fi controllers. SetWifiSettings has to come before StartWifiModule,
 * and PrepareAlarmRun before PrintAlarmList, because the later call uses what the earlier one
 * stored.
 */
#include "services/ProgramServices.h"

#include "core/ItemLists.h"
#include "services/WorkerThreads.h"
#include "services/alerts/AlarmSettingsDialog.h"
#include "services/alerts/AlertStore.h"
#include "services/alerts/evacuation/AlarmList.h"
#include "services/io/AdamBinding.h"
#include "services/io/AdamDialogs.h"
#include "services/mail/MailWorker.h"
#include "services/update/UpdateWizard.h"
#include "services/wifi/ArubaCli.h"
#include "services/wifi/CiscoCli.h"
#include "services/wifi/CiscoSettingsFile.h"
#include "services/wifi/Nexus.h"
#include "services/wifi/Nomadix.h"
#include "services/wifi/SshIF.h"
#include "services/wifi/WifiDispatcher.h"
#include "services/wifi/WifiPasswords.h"
#include "services/wifi/WifiSettingsDialog.h"
#include "services/wifi/WifiSettingsString.h"
#include "services/wifi/WifiSms.h"

namespace services {

ProgramServices::ProgramServices() {
    // The SSH library is set up before any controller is created or can be asked to connect.
    InitSshLibrary();
    // Each controller is registered under its kind constant; a further kind needs a constant of
    // its own and a line here.
    SetWifiController(kWifiCisco, std::make_shared<CiscoController>());
    SetWifiController(kWifiAruba, std::make_shared<ArubaController>());
    SetWifiController(kWifiNomadix, std::make_shared<NomadixController>());
    SetWifiController(kWifiNexus, std::make_shared<NexusController>());
}

ProgramServices::~ProgramServices() {
    // Only the Aruba connection is closed here; closing the Cisco one is left to the caller,
    // through CloseCiscoConnection.
    CloseArubaConnection();
    ForgetAlertSettings();
    ForgetAlarm();
    // Callback and engine pointer are namespace variables that outlive this object, so they are
    // cleared to keep nothing of the last run's caller. The qualifier is needed: inside the class,
    // AlarmRowCallback alone names the inherited callback type, not the variable.
    services::AlarmRowCallback = nullptr;
    AlarmPrintEngine = nullptr;
}

// The services:: prefix selects the free function. Without it the name would find this method
// itself and recurse without end; the same holds for the other forwarders that share a name with
// their target.
bool ProgramServices::LoadCiscoSettings() { return services::LoadCiscoSettings(); }

bool ProgramServices::CiscoSettingsLoaded() const { return services::CiscoSettingsLoaded(); }

void ProgramServices::CloseCiscoConnection() { services::CloseCiscoConnection(); }

void ProgramServices::SetWifiSettings(const std::string& settings, const WifiSwitches& switches) {
    // The base keeps its own copy of the string and of the complete switches. Only silent and
    // deleteUserVersion2 are passed on below.
    ConnectedServicesStandIn::SetWifiSettings(settings, switches);
    services::WifiSettings() = settings;
    SetWifiSilentDefault(switches.silent);
    m_wifiDeleteUserVersion2 = switches.deleteUserVersion2;
}

// Reads the shared string, not the copy in the base, so a change made to it elsewhere in the
// services shows up here.
std::string ProgramServices::WifiSettings() const { return services::WifiSettings(); }

bool ProgramServices::StartWifiModule() {
    // The flag is handed over only in this call; changing it later through SetWifiSettings has no
    // effect on a start already made.
    WifiStart(m_wifiDeleteUserVersion2);
    return true;
}

bool ProgramServices::WifiModuleStarted() const { return WifiStarted(); }

// Uses the settings current at the time of the call, unlike account creation and SMS, which work
// on the string their caller passes.
std::string ProgramServices::WifiMakePassword() { return services::WifiMakePassword(services::WifiSettings()); }

// The settings come in as an argument and are not read from the shared string, so a registration's
// worker does not depend on a string the UI thread may be changing. The request is passed by
// reference because the result is written into it.
bool ProgramServices::WifiCreateAccount(std::string& request, bool silent, const std::string& settings) {
    return services::WifiCreateAccount(request, silent, settings);
}

bool ProgramServices::WifiSendSMS(const std::string& visit, const std::string& settings) {
    return services::WifiSendSMS(visit, settings);
}

std::string ProgramServices::WifiLastError() const { return services::WifiLastError(); }

bool ProgramServices::WifiSettingsDialog(const std::string& defaultLayoutDir, const std::string& templateFields,
                                         const std::string& visitorFields, bool showActive) {
    // The dialog call takes only the layout folder, so the lists travel through this shared object
    // and must be filled before it opens. Every call overwrites the three values, so nothing
    // remains from an earlier opening.
    WifiDialogLists& lists = WifiSmsDialogLists();
    lists.numberFields = visitorFields;
    lists.tokenMap = templateFields;
    lists.showActive = showActive;
    return services::WifiSettingsDialog(defaultLayoutDir);
}

std::string ProgramServices::GetAlertSettings() { return services::GetAlertSettings(); }

std::string ProgramServices::GetVisitorEmailField() { return services::GetVisitorEmailField(); }

std::string ProgramServices::GetVisitorSmsNumberField() { return services::GetVisitorSmsNumberField(); }

bool ProgramServices::HasAlertMessage(const std::string& event, const std::string& channel) {
    return services::HasAlertMessage(event, channel);
}

bool ProgramServices::GetAlertMessage(const std::string& event, const std::string& channel, std::string* subject,
                                      std::string* body) {
    return services::GetAlertMessage(event, channel, subject, body);
}

void ProgramServices::StartMailThread(const std::string& subject, const std::string& body, const std::string& params) {
    services::StartMailThread(subject, body, params);
}

// Replaces the base's detached thread with the worker code of this namespace; the callback is
// moved, so its captured data is not copied again here.
void ProgramServices::DoWithThread(std::function<void()> callback, bool synchronized, int delayMs) {
    services::DoWithThread(std::move(callback), synchronized, delayMs);
}

bool ProgramServices::InitAdamPlugin(const std::string& folder) { return services::InitAdamPlugin(folder); }

bool ProgramServices::FreeAdamPluginDll() { return services::FreeAdamPluginDll(); }

bool ProgramServices::IoPluginPresent() const { return services::AdamPluginFound(); }

void ProgramServices::AddInputEvent(const std::string& eventName) {
    // The names form one tab-separated string, which is replaced by the extended one. A name
    // already known as an input event is skipped, so adding it twice does not list it twice.
    if (!IsAdamInputEvent(eventName)) AdamInputEvents() = core::AppendListItem(eventName, AdamInputEvents(), "\t");
}

// Replaces the whole list, unlike AddInputEvent, which extends one; a caller has to pass the
// complete set each time.
void ProgramServices::SetLeftOutEvents(const std::string& eventNames) { AdamHiddenEvents() = eventNames; }

bool ProgramServices::AdamHasEvent(const std::string& eventName, bool includeInactive) {
    return services::AdamHasEvent(eventName, includeInactive);
}

bool ProgramServices::Dll_AdamSetDOEvent(const std::string& eventName) {
    return services::Dll_AdamSetDOEvent(eventName);
}

bool ProgramServices::Dll_AdamGetDiEvent(const std::string& eventName, InputCallback callback) {
    return services::Dll_AdamGetDiEvent(eventName, std::move(callback));
}

void ProgramServices::DeleteRunningDiTimers(const std::string& eventName) {
    services::DeleteRunningDiTimers(eventName);
}

bool ProgramServices::Dll_AdamManager() { return services::Dll_AdamManager(); }

// Also a full replacement: readers missing from the new list are no longer in it.
void ProgramServices::SetAdamReaderNames(const std::string& names) { AdamReaderEvents() = names; }

std::string ProgramServices::AdamLastError() const { return services::AdamLastError(); }

void ProgramServices::AdamLog(const std::string& msg) { services::AdamLog(msg); }

bool ProgramServices::RunOnlineUpdate() { return services::RunOnlineUpdate(); }

// Copies field by field into the alarm code's variables, bypassing the base's copy. A new field of
// the struct must be added here and in GetAlarmMailSettings; if the getter missed it, reading the
// settings, changing one and writing them back would reset that field to its default.
void ProgramServices::SetAlarmMailSettings(const AlarmMailSettings& settings) {
    AlarmMailLayout = settings.layout;
    AlarmMailSubject = settings.subject;
    AlarmMailBody = settings.body;
    AlarmMailRecipients = settings.recipients;
    AlarmMailDisabled = settings.disabled;
    AlarmPrinters = settings.printers;
    AlarmAllCheckedIn = settings.allCheckedIn;
}

// Collects the values from the variables afresh, so changes made directly to them are included.
// The result is a separate struct: editing it changes nothing until it goes through
// SetAlarmMailSettings.
ConnectedServices::AlarmMailSettings ProgramServices::GetAlarmMailSettings() {
    AlarmMailSettings settings;
    settings.layout = AlarmMailLayout;
    settings.subject = AlarmMailSubject;
    settings.body = AlarmMailBody;
    settings.recipients = AlarmMailRecipients;
    settings.disabled = AlarmMailDisabled;
    settings.printers = AlarmPrinters;
    settings.allCheckedIn = AlarmAllCheckedIn;
    return settings;
}

void ProgramServices::InitAlarm(const std::string& connectionName, const std::string& visitorFields,
                                const std::string& hostFields) {
    services::InitAlarm(connectionName, visitorFields, hostFields);
}

void ProgramServices::PrepareAlarmRun(AlarmRowCallback callback, const std::string& extraFilter,
                                      const std::string& layoutFolder, printing::PrintEngine& engine) {
    // Stays in place after the run, until the next preparation or the destructor replaces it, so
    // whatever the callback captures must live that long.
    services::AlarmRowCallback = std::move(callback);
    AlarmExtraFilter = extraFilter;
    AlarmLayoutFolder = layoutFolder;
    // Only the address is kept, so the engine must outlive every run that uses it; the destructor
    // clears the pointer but does not delete the engine.
    AlarmPrintEngine = &engine;
}

// Takes no arguments: the run works from the values left by SetAlarmMailSettings, InitAlarm and
// PrepareAlarmRun.
void ProgramServices::PrintAlarmList() { services::PrintAlarmList(); }

bool ProgramServices::ShowAlarmSettings(const std::string& templateFields) {
    return services::ShowAlarmSettings(templateFields);
}

}  // namespace services
