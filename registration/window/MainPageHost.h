// The main window as the page commands see it: "Admin" logs in to administrator mode, "Alarm"
// prints the evacuation list, a registration runs the whole visit flow with the alerts and guest
// Wi-Fi the program entry sets (stand-ins that do nothing until then). Card readings go to the
// main window's reading hook. Texts are Windows-1252. UI thread only.
#pragma once

#include <memory>

#include "registration/pages/PageHost.h"
#include "registration/visit/GuestWifiHandOff.h"
#include "registration/visit/VisitAlerts.h"

namespace registration {

class TForm1;

class MainPageHost : public PageHost {
public:
    explicit MainPageHost(TForm1& window) : m_window(window) {}

    std::string CurrentUrl() override;
    bool Navigate(const std::string& path) override;
    void NavigateToUrl(const std::string& url) override;
    void ShowStartPage() override;
    void ShowStartPageForNextVisitor() override;
    void StartResultTimer() override;
    void CloseWindow(bool askedByProgram) override;
    void AdminLogin(const std::string& password) override;
    bool AdminMode() override;
    void RestartIdleTimer() override;
    void SetCaptureRunning(bool running) override;
    bool TakePicture(int methodCode, const std::string& section, int kind, int delay, QImage* picture) override;
    bool SaveJpeg(const QImage& picture, const std::string& path, int quality) override;
    std::optional<int> CaptureMethod(int kind) override;
    bool WifiModuleStarted() override;
    bool ThemePageShowing() override;
    void StopResultTimer() override;
    void ShowClassicPage(const std::string& path) override;
    std::string PrintFieldListText() override;
    void ShowResultDialog(const std::string& upperLine, const std::string& lowerLine) override;
    std::optional<std::string> ThemeEditorVersion() override;
    std::string ThemeVersion() override;
    void RunAlarmList() override;
    void ReaderEvent(const std::string& reading, std::optional<int> readerIndex) override;
    SaveOutcome SavePost(const std::string& fields) override;

    /// The alert and guest Wi-Fi services of the visit flow (stand-ins until these are set).
    void SetVisitServices(std::unique_ptr<VisitAlerts> alerts, std::unique_ptr<GuestWifiHandOff> wifi);
    /// The services a visit flow runs with: the badge printer, the window's capture and connected
    /// services, and the alert and guest Wi-Fi services set here.
    VisitFlowServices VisitFlow();

private:
    TForm1& m_window;
    std::unique_ptr<VisitAlerts> m_alerts = std::make_unique<VisitAlertsStandIn>();
    std::unique_ptr<GuestWifiHandOff> m_wifi = std::make_unique<GuestWifiHandOffStandIn>();
};

}  // namespace registration
