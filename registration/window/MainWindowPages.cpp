// The main window's pages: the start page, navigation, the result and idle timers, and the
// events that bring the start page back.
#include <QCoreApplication>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <filesystem>

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SystemInfo.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/bridge/BridgePage.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/visitors/Lookups.h"
#include "registration/window/FlagBar.h"
#include "registration/window/MainWindow.h"
#include "registration/window/StartupMode.h"
#include "services/ProgramServices.h"
#include "themes/ThemeFolders.h"

namespace registration {

using namespace core::literals;

void TForm1::EditWifiSettings() {
    themes::ThemeServices& themes = *m_services.themes;
    themes.LoadFieldDisplayNames();
    std::string templateFields = themes.VisitorFieldDisplayNames();
    const std::pair<const char*, std::string_view> credentialFields[] = {
        {"WlanSSID", "Wlan SSID"},         {"WlanSSIDPassword", "Wlan SSID lösenord"_cp},
        {"WlanUser", "Wlan Användare"_cp}, {"WlanPassword", "Wlan Lösenord"_cp},
        {"WlanValid", "Wlan Giltighet"},
    };
    for (const auto& [name, caption] : credentialFields)
        templateFields = core::SetTabbedParam(name, caption, templateFields);
    services::ConnectedServices& connected = *m_services.connected;
    SettingsChange change(SettingsGroup::Wifi);
    if (!connected.WifiSettingsDialog(State().app.layoutFolder, templateFields, themes.VisitorFieldNames(true), true))
        return;
    connected.StartWifiModule();
    State().app.wifi = connected.WifiSettings();
    KeepSettings(change);
    ShowStartPageWhenIdle();
}

namespace {

// Whether a visitor has begun a registration on the page: the page's own answer when it gives
// one, else a text field typed into or a box ticked.
constexpr char kRegistrationInProgressScript[] = R"JS((function () {
    if (typeof window.RegistrationInProgress === 'function') return !!window.RegistrationInProgress();
    var fields = document.querySelectorAll('input, textarea');
    for (var i = 0; i < fields.length; i++) {
        var e = fields[i];
        if (e.type === 'checkbox' || e.type === 'radio') {
            if (e.checked !== e.defaultChecked) return true;
        } else if (!/^(hidden|button|submit|reset|image)$/.test(e.type) && e.value !== e.defaultValue) {
            return true;
        }
    }
    return false;
})())JS";

}  // namespace

void TForm1::ShowStartPageWhenIdle() {
    m_startPagePending = true;
    // The classic mode's entries live in its own form, not in the page.
    if (!m_themePage) {
        initWebPage();
        return;
    }
    m_view->page()->runJavaScript(QString::fromLatin1(kRegistrationInProgressScript),
                                  [window = QPointer<TForm1>(this)](const QVariant& busy) {
                                      // A start page shown meanwhile has taken the settings.
                                      if (!window || !window->m_startPagePending) return;
                                      if (busy.toBool()) {
                                          core::LogMessage("Settings wait for the next start page");
                                          return;
                                      }
                                      window->initWebPage();
                                  });
}

void TForm1::initWebPage() {
    MainSettings& s = State().app;
    m_startPagePending = false;
    if (m_loadLanguagePending) {
        m_loadLanguagePending = false;
        LoadLanguage();
    }
    m_timResult->stop();
    RestartIdleTimer();
    State().run.recipientFilter.clear();

    const StartPage start = ChooseStartPage(m_themeRoot, s.wizard);
    if (start.kind == StartPage::Kind::NoTheme) {
        core::ShowDebugBox("felx");
        return;
    }
    s.wizard = start.theme;
    if (start.kind == StartPage::Kind::Theme) {
        m_themeVersion = m_services.themes->GetThemeVersion(core::ResolveNoCase(start.folder, "style.css"));
        RemoveKeyboardHook();
        m_themePage = true;
        m_flagBar->hide();
        NavigateToFile(start.page);
    } else {
        m_themeVersion.clear();
        InstallKeyboardHook();
        m_themePage = false;
        m_flagBar->UpdateVisibility();
        ApplyLanguage(State().language.currentLanguage);
        m_flagBar->ArrangeLanguageButtons();
        m_flagBar->CaptureFlagBackground();
    }

    const std::string temp = core::TempFolder();
    for (const char* name : {"photo.jpg", "signature.jpg"}) {
        std::error_code ec;
        if (!temp.empty()) std::filesystem::remove(core::DiskPath(temp + name), ec);
    }
    if (isVisible()) m_view->setFocus();
    RestartIdleTimer();
}

void TForm1::ShowStartPageForNextVisitor() {
    // A visitor's language choice ends with the visit: the next one starts in the site's first.
    const QToolButton* first = m_flagBar->FindLanguageButton(0);
    if (first && (State().language.currentLanguageIndex != 0 ||
                  !core::IsSameText(core::QStringToCp(first->property("language").toString()),
                                    State().language.currentLanguage)))
        m_flagBar->SelectLanguageButton(0);
    initWebPage();
}

void TForm1::NavigateToFile(const std::string& path) {
    ++m_navigations;
    m_currentUrl = path;
    ShowAfterPageCall(QUrl::fromLocalFile(core::CpToQString(path)));
}

void TForm1::NavigateToUrl(const std::string& url) {
    ++m_navigations;
    m_currentUrl = url;
    ShowAfterPageCall(QUrl(core::CpToQString(url)));
}

void TForm1::ShowAfterPageCall(const QUrl& url) {
    // Never inside a page call: the pending call would lose its answer.
    BridgePage::RunAfterCall([view = QPointer<QWebEngineView>(m_view), url] {
        if (view) view->setUrl(url);
    });
}

void TForm1::SetCurrentUrl(const std::string& url) {
    if (url != m_currentUrl) ++m_navigations;
    m_currentUrl = url;
}

void TForm1::LoadErrandNames() { m_errandNames = GetErrandList(); }

void TForm1::RestartIdleTimer() {
    m_timIdle->stop();
    const int seconds = State().app.closeOnIdle;
    if (seconds > 0) {
        m_timIdle->setInterval(seconds * 1000);
        m_timIdle->start();
    }
}

void TForm1::timResultTimer() {
    // A navigation that has not started after the start page was asked for (an unreachable start
    // page) leaves the count as it was: the page is asked for once more, then the timer retries.
    const unsigned before = m_navigations;
    QCoreApplication::processEvents();
    m_timResult->stop();
    ShowStartPageForNextVisitor();
    QCoreApplication::processEvents();
    if (m_navigations == before) {
        initWebPage();
        if (m_navigations == before) m_timResult->start();
    }
}

void TForm1::RegisterClassic() {
    if (onRegisterClassic) onRegisterClassic();
}

void TForm1::ReaderEvent(const std::string& reading, std::optional<int> readerIndex) {
    if (onReaderEvent) onReaderEvent(reading, readerIndex);
}

void TForm1::FocusWindow() {
    if (isVisible() && !isActiveWindow()) activateWindow();
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
    // A key that reached the window rather than the page: the page takes the keys from now on.
    QMainWindow::keyReleaseEvent(event);
    m_view->setFocus();
}

void TForm1::timStartTimer() {
    m_timStart->stop();
    m_startupGuard = false;
    m_flagBar->CaptureFlagBackground();
}

void TForm1::AppActivated() {
    if (isVisible() && !m_captureRunning) initWebPage();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    m_timStart->start();
    m_flagBar->PlaceFlagBar();
}

}  // namespace registration
