#include "registration/MainPageHost.h"

#include <QImageWriter>
#include <QPointer>
#include <QTimer>

#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "registration/BridgePage.h"
#include "registration/Lookups.h"
#include "registration/MainWindow.h"
#include "registration/VisitRecords.h"
#include "registration/kiosk/ResultDialog.h"

namespace registration {

std::string MainPageHost::CurrentUrl() {
    return m_window.CurrentUrl();
}

bool MainPageHost::Navigate(const std::string& path) {
    m_window.NavigateToFile(path);
    return true;
}

void MainPageHost::ShowStartPage() {
    BridgePage::RunAfterCall([window = QPointer<TForm1>(&m_window)] {
        if (window) window->initWebPage();
    });
}

void MainPageHost::StartResultTimer() {
    m_window.timResult()->start();
}

void MainPageHost::CloseWindow(bool askedByProgram) {
    BridgePage::RunAfterCall([window = QPointer<TForm1>(&m_window), askedByProgram] {
        if (!window) return;
        if (askedByProgram)
            window->CloseAskedByProgram();
        else
            window->close();
    });
}

void MainPageHost::AdminLogin(const std::string&) {
    // The switch into administrator mode from the pages is not built yet.
}

bool MainPageHost::AdminMode() {
    return m_window.AdminMode();
}

void MainPageHost::RestartIdleTimer() {
    m_window.RestartIdleTimer();
}

void MainPageHost::SetCaptureRunning(bool running) {
    m_window.SetCaptureRunning(running);
}

bool MainPageHost::TakePicture(int methodCode, const std::string& section, int kind, int delay, QImage* picture) {
    capture::CaptureServices& capture = m_window.CaptureService();
    capture.SetCaptureDelay(delay);
    const bool taken = capture.GetImageByMethod(methodCode, section, picture, kind);
    capture.SetCaptureDelay(0);
    return taken;
}

bool MainPageHost::SaveJpeg(const QImage& picture, const std::string& path, int quality) {
    QImageWriter writer(core::CpToQString(path), "jpeg");
    writer.setQuality(quality);
    return writer.write(picture);
}

std::string MainPageHost::PrintFieldListText() {
    return {};
}

void MainPageHost::ShowResultDialog(const std::string& upperLine, const std::string& lowerLine) {
    registration::ShowResultDialog(upperLine, lowerLine, m_window.timResult()->interval(), &m_window);
}

std::optional<std::string> MainPageHost::ThemeEditorVersion() {
    return std::nullopt;
}

std::string MainPageHost::ThemeVersion() {
    return m_window.ThemeVersion();
}

void MainPageHost::RunAlarmList() {
    m_window.ConnectedService().PrintAlarmList();
}

void MainPageHost::ReaderEvent(const std::string& reading, std::optional<int> readerIndex) {
    m_window.ReaderEvent(reading, readerIndex);
}

std::string SplitRegistrationName(const std::string& fields) {
    const std::string name = core::GetTabbedParam("Namn", fields);
    if (name.empty() || core::HasTabbedParam("Fnamn", fields) || core::HasTabbedParam("Enamn", fields)) return fields;
    std::string firstNames;
    std::string lastName;
    SplitNameAtLastBlank(name, &firstNames, &lastName);
    std::string result = core::SetTabbedParam("Fnamn", firstNames, fields);
    return core::SetTabbedParam("Enamn", lastName, result);
}

SaveOutcome MainPageHost::SavePost(const std::string& fields) {
    // Until the visit flow is built, a registration is the visit row alone: no badge, no photo,
    // no alerts.
    const SaveResult result = DoSavePost(SplitRegistrationName(fields));
    if (!result.stored) {
        core::LogMessage("SavePost: " + result.message);
        return SaveOutcome::NotStored;
    }
    return SaveOutcome::Done;
}

}  // namespace registration
