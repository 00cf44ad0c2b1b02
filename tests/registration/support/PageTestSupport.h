// Shared set-up of the page-command tests: a recording page host and a program home with a
// System folder, two themes and the running state of a loaded language.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "registration/pages/PageHost.h"
#include "tests/support/TestSupport.h"

namespace pagetest {

/// Records every call except the idle-timer restarts, which it counts.
class RecordingHost : public registration::PageHost {
public:
    std::string currentUrl;
    bool adminMode = false;
    registration::SaveOutcome saveOutcome = registration::SaveOutcome::Done;
    std::string printFields;
    std::optional<std::string> editorVersion;
    std::string themeVersion = "2";
    bool pictureTaken = true;
    bool realSave = false;           // SavePost runs DoSavePost on the visitor database
    std::optional<int> photoMethod;  // no value: no capture service bound
    std::optional<int> signatureMethod;
    bool wifiModuleStarted = false;
    bool themePageShowing = false;

    std::vector<std::string> calls;
    int idleRestarts = 0;
    std::string savedFields;

    /// The calls joined by ", ".
    std::string Calls() const;

    std::string CurrentUrl() override { return currentUrl; }
    bool Navigate(const std::string& path) override;
    void NavigateToUrl(const std::string& url) override { calls.push_back("NavigateToUrl:" + url); }
    void ShowStartPage() override { calls.push_back("ShowStartPage"); }
    void ShowStartPageForNextVisitor() override { calls.push_back("ShowStartPageForNextVisitor"); }
    void StartResultTimer() override { calls.push_back("StartResultTimer"); }
    void CloseWindow(bool askedByProgram) override;
    void AdminLogin(const std::string& password) override { calls.push_back("AdminLogin:" + password); }
    bool AdminMode() override { return adminMode; }
    void RestartIdleTimer() override { ++idleRestarts; }
    void SetCaptureRunning(bool running) override { calls.push_back(running ? "Capture:on" : "Capture:off"); }
    bool TakePicture(int methodCode, const std::string& section, int kind, int delay, QImage* picture) override;
    bool SaveJpeg(const QImage& picture, const std::string& path, int quality) override;
    std::optional<int> CaptureMethod(int kind) override { return kind == 1 ? photoMethod : signatureMethod; }
    bool WifiModuleStarted() override { return wifiModuleStarted; }
    bool ThemePageShowing() override { return themePageShowing; }
    void StopResultTimer() override { calls.push_back("StopResultTimer"); }
    void ShowClassicPage(const std::string& path) override { calls.push_back("ShowClassicPage:" + path); }
    std::string PrintFieldListText() override { return printFields; }
    void ShowResultDialog(const std::string& upperLine, const std::string& lowerLine) override;
    std::optional<std::string> ThemeEditorVersion() override { return editorVersion; }
    std::string ThemeVersion() override { return themeVersion; }
    void RunAlarmList() override { calls.push_back("RunAlarmList"); }
    void ReaderEvent(const std::string& reading, std::optional<int> readerIndex) override;
    registration::SaveOutcome SavePost(const std::string& fields) override;
};

/// A program home of its own while it lives: System/ with "Svenska.png", Themes/Standard
/// ("PREINDEX.htm", "index.htm", "Logo.PNG") and Themes/Other ("index.htm", "result.htm"); the
/// settings and the language state of the test's fresh registration state set to a known
/// language; "now" pinned to 2030-05-15 10:30. The previous program home comes back at the end.
class PageHome {
public:
    PageHome();
    ~PageHome();
    PageHome(const PageHome&) = delete;
    PageHome& operator=(const PageHome&) = delete;

    /// The home's folder (ends in "/"), Windows-1252 = UTF-8 for these ASCII names.
    const std::string& path() const { return m_dir.path(); }
    std::string themeRoot() const { return path() + "System/Themes/"; }
    /// Writes a file under the home.
    void Write(const std::string& relative, const std::string& bytes = "x") const;
    /// The lines of a log file of the home, each without its time stamp.
    std::vector<std::string> LogLines(const std::string& name) const;

private:
    testsupport::TempDir m_dir;
    std::string m_oldHome;
};

}  // namespace pagetest
