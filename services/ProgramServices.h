// The program's connected services: the stand-in's answers, with the members built so far
// overridden (guest Wi-Fi, alert settings and messages, mail workers, worker threads, the I/O
// modules, the online update). The main window makes one of these.
#pragma once

#include "services/ConnectedServices.h"

namespace services {

class ProgramServices : public ConnectedServicesStandIn {
public:
    /// Initialises the SSH library and registers the controller modules built so far (Cisco's
    /// command line, Aruba) with the account dispatcher.
    ProgramServices();
    /// The loaded alert settings and the Aruba connection end with the services.
    ~ProgramServices() override;

    /// The guest-access service (services/wifi/): its settings string and switches, its start,
    /// passwords, accounts and SMS.
    void SetWifiSettings(const std::string& settings, const WifiSwitches& switches) override;
    std::string WifiSettings() const override;
    /// Starts the service with the "WiFi Delete User Version2" switch SetWifiSettings received.
    bool StartWifiModule() override;
    bool WifiModuleStarted() const override;
    std::string WifiMakePassword() override;
    bool WifiCreateAccount(std::string& request, bool silent, const std::string& settings) override;
    bool WifiSendSMS(const std::string& visit, const std::string& settings) override;
    std::string WifiLastError() const override;
    /// The Cisco module's settings file and its kept connection (services/wifi/CiscoSettingsFile.h,
    /// CiscoCli.h).
    bool LoadCiscoSettings() override;
    bool CiscoSettingsLoaded() const override;
    void CloseCiscoConnection() override;
    /// Gives the service the dialog's SMS field lists and the show-Active switch, then shows the
    /// Wi-Fi settings dialog (services/wifi/WifiSettingsDialog.h).
    bool WifiSettingsDialog(const std::string& defaultLayoutDir, const std::string& templateFields,
                            const std::string& visitorFields, bool showActive) override;

    /// The alert store (services/alerts/AlertStore.h).
    std::string GetAlertSettings() override;
    std::string GetVisitorEmailField() override;
    std::string GetVisitorSmsNumberField() override;
    bool HasAlertMessage(const std::string& event, const std::string& channel) override;
    bool GetAlertMessage(const std::string& event, const std::string& channel, std::string* subject,
                         std::string* body) override;
    /// One mail worker per message (services/mail/MailWorker.h).
    void StartMailThread(const std::string& subject, const std::string& body, const std::string& params) override;
    /// A registered worker that catches every error of the callback (services/WorkerThreads.h).
    void DoWithThread(std::function<void()> callback, bool synchronized, int delayMs) override;
    /// The evacuation list (services/alerts/evacuation/AlarmList.h) and its settings dialog.
    void SetAlarmMailSettings(const AlarmMailSettings& settings) override;
    AlarmMailSettings GetAlarmMailSettings() override;
    void InitAlarm(const std::string& connectionName, const std::string& visitorFields,
                   const std::string& hostFields) override;
    void PrepareAlarmRun(AlarmRowCallback callback, const std::string& extraFilter, const std::string& layoutFolder,
                         printing::PrintEngine& engine) override;
    void PrintAlarmList() override;
    bool ShowAlarmSettings(const std::string& templateFields) override;

    /// The I/O module binding (services/io/AdamBinding.h) and its unit dialogs.
    bool InitAdamPlugin(const std::string& folder) override;
    bool FreeAdamPluginDll() override;
    bool IoPluginPresent() const override;
    void AddInputEvent(const std::string& eventName) override;
    void SetLeftOutEvents(const std::string& eventNames) override;
    bool AdamHasEvent(const std::string& eventName, bool includeInactive) override;
    bool Dll_AdamSetDOEvent(const std::string& eventName) override;
    bool Dll_AdamGetDiEvent(const std::string& eventName, InputCallback callback) override;
    void DeleteRunningDiTimers(const std::string& eventName) override;
    bool Dll_AdamManager() override;
    void SetAdamReaderNames(const std::string& names) override;
    std::string AdamLastError() const override;
    void AdamLog(const std::string& msg) override;

    /// The online update wizard (services/update/UpdateWizard.h).
    bool RunOnlineUpdate() override;

private:
    bool m_wifiDeleteUserVersion2 = false;
};

}  // namespace services
