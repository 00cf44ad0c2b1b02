/*
 * Carries out what the pages ask for by passing it on to the main window, its services and
 * State(). Returning to the start page and closing the window are put off with RunAfterCall until
 * the page's call is over, and a QPointer covers the window disappearing meanwhile. A saved visit
 * goes through SavePost, which collects the services in VisitFlow; the alerts and the Wi-Fi
 * hand-off must be in place by then.
 */
#include "registration/window/MainPageHost.h"

#include <QPointer>
#include <QTimer>

#include "printing/pictures/PictureFiles.h"
#include "registration/RegistrationState.h"
#include "registration/bridge/BridgePage.h"
#include "registration/visit/BadgePrintEngine.h"
#include "registration/visit/SavePost.h"
#include "registration/window/MainWindow.h"
#include "registration/window/ResultDialog.h"

namespace registration {

std::string MainPageHost::CurrentUrl() { return m_window.CurrentUrl(); }

// The answer is true whatever becomes of the page, so it says nothing about whether the file
// exists.
bool MainPageHost::Navigate(const std::string& path) {
    m_window.NavigateToFile(path);
    return true;
}

void MainPageHost::NavigateToUrl(const std::string& url) { m_window.NavigateToUrl(url); }

void MainPageHost::ShowStartPage() {
    BridgePage::RunAfterCall([window = QPointer<TForm1>(&m_window)] {
        if (window) window->initWebPage();
    });
}

void MainPageHost::ShowStartPageForNextVisitor() {
    BridgePage::RunAfterCall([window = QPointer<TForm1>(&m_window)] {
        if (window) window->ShowStartPageForNextVisitor();
    });
}

void MainPageHost::StartResultTimer() { m_window.timResult()->start(); }

void MainPageHost::CloseWindow(bool askedByProgram) {
    BridgePage::RunAfterCall([window = QPointer<TForm1>(&m_window), askedByProgram] {
        if (!window) return;
        // The two ways of closing are kept apart, so the window can tell the program's own request
        // from an ordinary close.
        if (askedByProgram)
            window->CloseAskedByProgram();
        else
            window->close();
    });
}

void MainPageHost::AdminLogin(const std::string& password) { m_window.AdminLogin(password); }

bool MainPageHost::AdminMode() { return m_window.AdminMode(); }

void MainPageHost::RestartIdleTimer() { m_window.RestartIdleTimer(); }

void MainPageHost::SetCaptureRunning(bool running) { m_window.SetCaptureRunning(running); }

// The delay applies to this picture alone: it is set before the capture and put back to 0
// afterwards, whether or not a picture was taken, so later captures don't inherit it.
bool MainPageHost::TakePicture(int methodCode, const std::string& section, int kind, int delay, QImage* picture) {
    capture::CaptureServices& capture = m_window.CaptureService();
    capture.SetCaptureDelay(delay);
    const bool taken = capture.GetImageByMethod(methodCode, section, picture, kind);
    capture.SetCaptureDelay(0);
    return taken;
}

bool MainPageHost::SaveJpeg(const QImage& picture, const std::string& path, int quality) {
    return printing::SaveBitmapToFile(picture, path, quality);
}

std::optional<int> MainPageHost::CaptureMethod(int kind) {
    const capture::CaptureServices& capture = m_window.CaptureService();
    // 1 is the photo; every other kind is answered as the signature.
    return kind == 1 ? capture.PhotoMethod() : capture.SignatureMethod();
}

bool MainPageHost::WifiModuleStarted() { return m_window.ConnectedService().WifiModuleStarted(); }

bool MainPageHost::ThemePageShowing() { return m_window.ThemePageShowing(); }

void MainPageHost::StopResultTimer() { m_window.timResult()->stop(); }

void MainPageHost::ShowClassicPage(const std::string& path) { m_window.NavigateToFile(path); }

std::string MainPageHost::PrintFieldListText() {
    std::string text;
    // Each line ends with CR LF, the last one too: "a" and "b" give "a\r\nb\r\n", and an empty
    // list gives an empty text.
    for (const std::string& line : State().BadgePrint().PrintVariables()) text += line + "\r\n";
    return text;
}

void MainPageHost::ShowResultDialog(const std::string& upperLine, const std::string& lowerLine) {
    // The namespace is needed: the bare name would find this method, not the free function. The
    // time shown is the result timer's interval.
    registration::ShowResultDialog(upperLine, lowerLine, m_window.timResult()->interval(), &m_window);
}

std::optional<std::string> MainPageHost::ThemeEditorVersion() {
    // Outside a settings dialog there is no version to give, which nullopt keeps apart from an
    // empty one.
    if (!m_window.SettingsDialogOpen()) return std::nullopt;
    return m_window.ThemeService().ThemeEditorVersion();
}

std::string MainPageHost::ThemeVersion() { return m_window.ThemeVersion(); }

void MainPageHost::RunAlarmList() { m_window.RunAlarmList(); }

void MainPageHost::ReaderEvent(const std::string& reading, std::optional<int> readerIndex) {
    m_window.ReaderEvent(reading, readerIndex);
}

// Takes over ownership. A null argument keeps the service already held, so either one can be
// replaced alone.
void MainPageHost::SetVisitServices(std::unique_ptr<VisitAlerts> alerts, std::unique_ptr<GuestWifiHandOff> wifi) {
    if (alerts) m_alerts = std::move(alerts);
    if (wifi) m_wifi = std::move(wifi);
}

VisitFlowServices MainPageHost::VisitFlow() {
    return {State().BadgePrint(), m_window.CaptureService(), m_window.ConnectedService(), *m_alerts, *m_wifi};
}

SaveOutcome MainPageHost::SavePost(const std::string& fields) {
    // A named variable because SavePost is given the services as an object to work with; the
    // namespace again picks the free function over this method.
    VisitFlowServices flow = VisitFlow();
    return registration::SavePost(flow, fields);
}

}  // namespace registration
