// What the main window needs of the connected services: guest Wi-Fi, alerts and mail, worker
// threads, the I/O modules, the evacuation list and the online update.
//
// ConnectedServices is the interface; ConnectedServicesStandIn answers as a site with none of
// them set up: Wi-Fi not started, no accounts, empty alert settings, no mail, no I/O plug-in, no
// update. The program's own services (services/ProgramServices.h) derive from the stand-in and
// override what is built. Texts are Windows-1252; records are tabbed parameter strings. UI thread
// only, with two exceptions: the callbacks DoWithThread runs on its worker, and the Wi-Fi worker
// of a registration, which calls WifiCreateAccount, WifiSendSMS and WifiLastError with its own
// copies of the request, the visit and the Wi-Fi settings string.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace printing {
class PrintEngine;
}

namespace services {

class ConnectedServices {
public:
    /// Called with an input's status text, or exactly "Error", on the UI thread.
    using InputCallback = std::function<void(const std::string& status)>;

    virtual ~ConnectedServices() = default;

    // Guest Wi-Fi.
    /// The Wi-Fi settings string and the switches of [Settings] "WiFi ..." as start-up read them.
    struct WifiSwitches {
        bool autoCreate = false;          // "WiFi Auto"
        bool silent = false;              // "WiFi Silent"
        bool deleteUserVersion2 = false;  // "WiFi Delete User Version2"
        bool alwaysAlert = false;         // "WiFi Always Alert"
        bool doNotCreateAccount = false;  // "WiFi do not create account"
    };
    virtual void SetWifiSettings(const std::string& settings, const WifiSwitches& switches) = 0;
    /// A copy of the current Wi-Fi settings string.
    virtual std::string WifiSettings() const = 0;
    /// Marks the Wi-Fi service as started and loads the controller settings; always true.
    virtual bool StartWifiModule() = 0;
    virtual bool WifiModuleStarted() const = 0;
    /// A new guest password of the form the configured controller kind takes.
    virtual std::string WifiMakePassword() = 0;
    /// Creates the guest account of Request with Settings (a copy of the Wi-Fi settings string)
    /// and writes "ValidTo" into it; false with WifiLastError() on failure. Any thread.
    virtual bool WifiCreateAccount(std::string& request, bool silent, const std::string& settings) = 0;
    /// Sends the credentials SMS for Visit under Settings; false with WifiLastError(). Any thread.
    virtual bool WifiSendSMS(const std::string& visit, const std::string& settings) = 0;
    /// The failure text of the calling thread's last WifiCreateAccount or WifiSendSMS.
    virtual std::string WifiLastError() const = 0;
    /// The Wi-Fi settings dialog: TemplateFields (the ticket and SMS template fields) and
    /// VisitorFields (visitor fields with display names) are offered in it, ShowActive shows
    /// "Active". True on OK, with the edited string in WifiSettings().
    virtual bool WifiSettingsDialog(const std::string& defaultLayoutDir, const std::string& templateFields,
                                    const std::string& visitorFields, bool showActive) = 0;

    // Alerts and mail.
    /// The alert settings (a tabbed parameter string); "" when none.
    virtual std::string GetAlertSettings() = 0;
    /// "Visitor.EmailField" and "Visitor.SMSNumberField" of the alert settings; "" when none.
    virtual std::string GetVisitorEmailField() = 0;
    virtual std::string GetVisitorSmsNumberField() = 0;
    virtual bool HasAlertMessage(const std::string& event, const std::string& channel) = 0;
    virtual bool GetAlertMessage(const std::string& event, const std::string& channel, std::string* subject,
                                 std::string* body) = 0;
    /// One mail worker with its own copies of the three texts.
    virtual void StartMailThread(const std::string& subject, const std::string& body, const std::string& params) = 0;

    // Worker threads.
    /// Runs Callback after DelayMs on a worker of its own, or inside the UI thread when
    /// Synchronized; the caller is not waited for. The callback owns whatever it needs.
    virtual void DoWithThread(std::function<void()> callback, bool synchronized, int delayMs) = 0;

    // Guest Wi-Fi controller module, at start-up and shut-down.
    /// Reads the controller module's settings file; true when read.
    virtual bool LoadCiscoSettings() = 0;
    /// Whether LoadCiscoSettings has read them.
    virtual bool CiscoSettingsLoaded() const = 0;
    virtual void CloseCiscoConnection() = 0;

    // I/O modules.
    /// Locates the I/O plug-in, its runtime and its unit list in Folder (empty: the program home's
    /// "Plugin/"); true when found.
    virtual bool InitAdamPlugin(const std::string& folder) = 0;
    /// Releases the I/O plug-in; true when it was released.
    virtual bool FreeAdamPluginDll() = 0;
    /// Set when LoadPlugins found the I/O plug-in.
    virtual bool IoPluginPresent() const = 0;
    /// Adds an input event name to those the unit dialog offers.
    virtual void AddInputEvent(const std::string& eventName) = 0;
    /// The TAB list of event names the unit dialog leaves out.
    virtual void SetLeftOutEvents(const std::string& eventNames) = 0;
    virtual bool AdamHasEvent(const std::string& eventName, bool includeInactive) = 0;
    virtual bool Dll_AdamSetDOEvent(const std::string& eventName) = 0;
    virtual bool Dll_AdamGetDiEvent(const std::string& eventName, InputCallback callback) = 0;
    virtual void DeleteRunningDiTimers(const std::string& eventName) = 0;
    /// The I/O unit dialogs, the watches paused meanwhile; true when the unit list changed.
    virtual bool Dll_AdamManager() = 0;
    /// The TAB list of reader names the unit dialog offers as output events.
    virtual void SetAdamReaderNames(const std::string& names) = 0;
    /// The text of the last failed I/O operation.
    virtual std::string AdamLastError() const = 0;
    /// A line of the I/O log.
    virtual void AdamLog(const std::string& msg) = 0;

    // Evacuation list.
    /// Called with 9 once per host and 29 per visitor row, with the row's record text; Result is
    /// emptied before each call.
    using AlarmRowCallback = std::function<void(int event, const std::string& row, std::string& result)>;
    /// The evacuation-list mail keys of the system table, the alarm printers ([Settings] "Alarm
    /// Printers", a TAB list of printer buttons) and [Settings] "Alarm All Checked In".
    struct AlarmMailSettings {
        std::string layout;
        std::string subject;
        std::string body;
        std::string recipients;
        bool disabled = false;
        std::string printers;
        bool allCheckedIn = false;
    };
    virtual void SetAlarmMailSettings(const AlarmMailSettings& settings) = 0;
    /// The values as they are now (after the settings dialog's OK, the ones it set).
    virtual AlarmMailSettings GetAlarmMailSettings() = 0;
    /// The connection (by its Qt Sql name) and the visitor and host field lists; the first call
    /// only.
    virtual void InitAlarm(const std::string& connectionName, const std::string& visitorFields,
                           const std::string& hostFields) = 0;
    /// What a run needs besides the settings: the row callback, the extra filter (program-internal
    /// conditions only), the layout folder and the print engine.
    virtual void PrepareAlarmRun(AlarmRowCallback callback, const std::string& extraFilter,
                                 const std::string& layoutFolder, printing::PrintEngine& engine) = 0;
    virtual void PrintAlarmList() = 0;
    /// "Inställningar vid larm" over the message template fields; true on OK.
    virtual bool ShowAlarmSettings(const std::string& templateFields) = 0;

    // Online update.
    /// True when the program is to close so that the update can take over.
    virtual bool RunOnlineUpdate() = 0;
};

class ConnectedServicesStandIn : public ConnectedServices {
public:
    void SetWifiSettings(const std::string& settings, const WifiSwitches& switches) override {
        m_wifiSettings = settings;
        m_switches = switches;
    }
    std::string WifiSettings() const override { return m_wifiSettings; }
    bool StartWifiModule() override { return true; }
    bool WifiModuleStarted() const override { return false; }
    std::string WifiMakePassword() override { return {}; }
    bool WifiCreateAccount(std::string&, bool, const std::string&) override { return false; }
    bool WifiSendSMS(const std::string&, const std::string&) override { return false; }
    std::string WifiLastError() const override { return "Guest Wi-Fi is not available in this version."; }
    bool WifiSettingsDialog(const std::string&, const std::string&, const std::string&, bool) override { return false; }

    std::string GetAlertSettings() override { return {}; }
    std::string GetVisitorEmailField() override { return {}; }
    std::string GetVisitorSmsNumberField() override { return {}; }
    bool HasAlertMessage(const std::string&, const std::string&) override { return false; }
    bool GetAlertMessage(const std::string&, const std::string&, std::string* subject, std::string* body) override {
        if (subject) subject->clear();
        if (body) body->clear();
        return false;
    }
    void StartMailThread(const std::string&, const std::string&, const std::string&) override {}

    void DoWithThread(std::function<void()> callback, bool synchronized, int delayMs) override {
        std::thread([callback = std::move(callback), synchronized, delayMs]() {
            if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            if (!synchronized) {
                callback();
                return;
            }
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, callback, Qt::BlockingQueuedConnection);
        }).detach();
    }

    bool LoadCiscoSettings() override { return false; }
    bool CiscoSettingsLoaded() const override { return false; }
    void CloseCiscoConnection() override {}

    bool InitAdamPlugin(const std::string&) override { return false; }
    bool FreeAdamPluginDll() override { return false; }
    bool IoPluginPresent() const override { return false; }
    void AddInputEvent(const std::string&) override {}
    void SetLeftOutEvents(const std::string&) override {}
    bool AdamHasEvent(const std::string&, bool) override { return false; }
    bool Dll_AdamSetDOEvent(const std::string&) override { return false; }
    bool Dll_AdamGetDiEvent(const std::string&, InputCallback) override { return false; }
    void DeleteRunningDiTimers(const std::string&) override {}
    bool Dll_AdamManager() override { return false; }
    void SetAdamReaderNames(const std::string&) override {}
    std::string AdamLastError() const override { return {}; }
    void AdamLog(const std::string&) override {}

    void SetAlarmMailSettings(const AlarmMailSettings& settings) override { m_alarmMail = settings; }
    AlarmMailSettings GetAlarmMailSettings() override { return m_alarmMail; }
    void InitAlarm(const std::string&, const std::string&, const std::string&) override {}
    void PrepareAlarmRun(AlarmRowCallback, const std::string&, const std::string&, printing::PrintEngine&) override {}
    void PrintAlarmList() override {}
    bool ShowAlarmSettings(const std::string&) override { return false; }

    bool RunOnlineUpdate() override { return false; }

private:
    std::string m_wifiSettings;
    WifiSwitches m_switches;
    AlarmMailSettings m_alarmMail;
};

}  // namespace services
