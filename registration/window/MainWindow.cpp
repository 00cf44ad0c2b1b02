#include "registration/window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <filesystem>

#include "capture/DefaultCaptureServices.h"
#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SettingCipher.h"
#include "core/Settings.h"
#include "core/SystemInfo.h"
#include "core/TextUtils.h"
#include "core/TlsSettings.h"
#include "core/db/DbIni.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/bridge/BridgePage.h"
#include "registration/bridge/BrowserEvents.h"
#include "registration/pages/PageCommands.h"
#include "registration/pages/PageRunState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/visit/BadgePrintEngine.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/FlagBar.h"
#include "registration/window/MainLanguageEditorHost.h"
#include "registration/window/MainPageHost.h"
#include "registration/window/MainThemeEditorHost.h"
#include "registration/window/PasswordPrompt.h"
#include "registration/window/StartupMode.h"
#include "registration/window/StartupStatus.h"
#include "services/ProgramServices.h"
#include "services/WorkerThreads.h"
#include "services/mail/MailSettings.h"
#include "themes/FieldLists.h"
#include "themes/StringListFile.h"
#include "themes/ThemeFolders.h"

namespace registration {

using namespace core::literals;

namespace {

constexpr int kStartTimerMs = 400;
constexpr int kAfterRegisterTimerMs = 300;
constexpr int kBorderSizableTimerMs = 300;
constexpr QSize kAdminWindowSize{1024, 768};

QRect PrimaryScreenRect() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, kAdminWindowSize.width(), kAdminWindowSize.height());
}

// One step of the switch into the administrator window, logged as "<step> OK" or "<step> err".
template <typename Step>
void LoggedStep(const char* name, Step&& step) {
    try {
        step();
        core::LogMessage(std::string(name) + " OK");
    } catch (...) {
        core::LogMessage(std::string(name) + " err");
    }
}

}  // namespace

QPixmap ProgramLogo() {
    QPixmap logo(320, 120);
    logo.fill(QColor(0x1f, 0x2a, 0x44));
    QPainter painter(&logo);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(logo.rect(), Qt::AlignCenter,
                     QString::fromLatin1(core::kApplicationTitle.data(), core::kApplicationTitle.size()));
    return logo;
}

void TForm1::BindPluginServiceHooks() {
    // Both services live as long as the window; the capture service's plug-in loading reaches
    // the controller module and the I/O plug-in through these.
    services::ConnectedServices* connected = m_services.connected.get();
    capture::PluginServiceHooks hooks;
    hooks.loadCiscoSettings = [connected] { return connected->LoadCiscoSettings(); };
    hooks.ciscoSettingsLoaded = [connected] { return connected->CiscoSettingsLoaded(); };
    hooks.closeCiscoConnection = [connected] { connected->CloseCiscoConnection(); };
    hooks.initAdamPlugin = [connected](const std::string& folder) { return connected->InitAdamPlugin(folder); };
    hooks.freeAdamPluginDll = [connected] { return connected->FreeAdamPluginDll(); };
    m_services.capture->SetPluginServiceHooks(std::move(hooks));
}

TForm1::Services TForm1::DefaultServices() {
    Services services;
    services.capture = std::make_unique<capture::DefaultCaptureServices>();
    services.connected = std::make_unique<services::ProgramServices>();
    services.themes = std::make_unique<themes::DefaultThemeServices>();
    return services;
}

TForm1::TForm1(QStringList arguments, Services services, PageFactory pageFactory)
    : m_arguments(std::move(arguments)),
      m_services(std::move(services)),
      m_pageHost(std::make_unique<MainPageHost>(*this)),
      m_themeEditorHost(std::make_unique<MainThemeEditorHost>(*this)),
      m_languageEditorHost(std::make_unique<MainLanguageEditorHost>(*this)) {
    setObjectName(QStringLiteral("Form1"));
    if (!m_services.capture) m_services.capture = std::make_unique<capture::CaptureServicesStandIn>();
    if (!m_services.connected) m_services.connected = std::make_unique<services::ProgramServices>();
    if (!m_services.themes) m_services.themes = std::make_unique<themes::DefaultThemeServices>();
    m_services.themes->SetThemeEditorHost(m_themeEditorHost.get());
    m_services.themes->SetLanguageEditorHost(m_languageEditorHost.get());
    BindPluginServiceHooks();
    themes::SetMaxExtraFieldNoSource(GetMaxExtraFieldNo);

    // The browser panel fills the client area below the menu bar; its own top there is 0, as
    // the flag bar's distances expect.
    auto* client = new QWidget(this);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(client);
    m_panel->setObjectName(QStringLiteral("paHtml"));
    clientLayout->addWidget(m_panel);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption = new QLabel(m_panel);
    m_caption->setObjectName(QStringLiteral("lCaption"));
    m_caption->hide();
    layout->addWidget(m_caption);
    m_view = new QWebEngineView(m_panel);
    m_view->setObjectName(QStringLiteral("WebBrowser1"));
    if (pageFactory) {
        m_view->setPage(pageFactory(m_view));
    } else {
        m_view->setPage(new BridgePage(themes::SystemFolderPath(), PageCallHandler(), m_view));
    }
    layout->addWidget(m_view, 1);
    setCentralWidget(client);

    m_flagBar = new FlagBar(m_panel);
    FlagBar::Host& host = m_flagBar->host();
    host.grabPanel = [this](const QRect& area) { return m_view->grab(area.translated(-m_view->pos())); };
    host.startupGuard = [this] { return m_startupGuard; };
    host.adminMode = [this] { return m_adminMode; };
    host.themePageShowing = [this] { return m_themePage; };
    host.registerClassic = [this] { RegisterClassic(); };

    auto makeTimer = [this](const char* name, int interval, bool singleShot) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        timer->setSingleShot(singleShot);
        return timer;
    };
    m_timResult = makeTimer("timResult", 3000, false);
    m_timStart = makeTimer("timStart", kStartTimerMs, false);
    m_timAfterReg = makeTimer("timAfterReg", kAfterRegisterTimerMs, false);
    m_timIdle = makeTimer("timSpecialCloseOnIdle", 0, false);
    m_timBorderSizable = makeTimer("timBorderSizable", kBorderSizableTimerMs, true);
    connect(m_timBorderSizable, &QTimer::timeout, this, &TForm1::timBorderSizableTimer);
    connect(m_timResult, &QTimer::timeout, this, &TForm1::timResultTimer);
    connect(m_timStart, &QTimer::timeout, this, &TForm1::timStartTimer);
    connect(m_timAfterReg, &QTimer::timeout, this, [this] {
        m_timAfterReg->stop();
        m_startupGuard = false;
    });
    connect(m_timIdle, &QTimer::timeout, this, [this] {
        m_timIdle->stop();
        CloseAskedByProgram();
    });

    connect(m_view, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
        SetCurrentUrl(url.isLocalFile() ? core::QStringToCp(url.toLocalFile()) : core::QStringToCp(url.toString()));
    });

    BuildMenus();
    State().pageHost = m_pageHost.get();
}

TForm1::~TForm1() {
    RemoveKeyboardHook();
    if (State().pageHost == m_pageHost.get()) State().pageHost = nullptr;
}

BridgePage::CallHandler TForm1::PageCallHandler() {
    return [this](BridgePage::CallKind kind, const std::string& text, std::string& result, std::string* error) {
        if (kind == BridgePage::CallKind::Sql) {
            result = DoGetSQL(Host(), text);
            return true;
        }
        return DoGetAny(Host(), text, result, error);
    };
}

PageHost& TForm1::Host() { return *m_pageHost; }

void TForm1::SetVisitServices(std::unique_ptr<VisitAlerts> alerts, std::unique_ptr<GuestWifiHandOff> wifi) {
    m_pageHost->SetVisitServices(std::move(alerts), std::move(wifi));
}

VisitFlowServices TForm1::VisitFlow() { return m_pageHost->VisitFlow(); }

void TForm1::FormCreate() {
    MainSettings& s = State().app;
    // The site's cipher key, TLS trust and mail settings, before anything reads a setting.
    core::LoadCipherSettings();
    core::LoadTlsSettings();
    services::LoadMailSettings();
    // 1-3: the version text is kVersionText; the formats are the fixed Swedish table.
    core::LogMessage("Start");
    // 4: the browser is Chromium, newer than anything the flag asks about.
    m_services.themes->SetBrowserVersionFlag(true);
    // 5-6
    setWindowTitle(core::CpToQString(std::string(core::kApplicationTitle) + " " + std::string(kVersionText)));
    const QPixmap logo = ProgramLogo();
    ShowImStatus(core::kApplicationTitle, "Öppnar..."_cp, &logo);
    // 7: the manual beside the program.
    const bool manual = themes::FileExists(core::ProgramFolder() + core::ProgramBaseName() + ".pdf");
    m_manualItem->setVisible(manual);
    m_manualSeparator->setVisible(manual);
    // 8: the program becoming active again shows the start page.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) AppActivated();
    });
    // 9
    m_view->setUrl(QUrl(QStringLiteral("about:blank")));

    // 10-20: the settings file in one batch.
    m_startupGuard = true;
    m_programAskedToClose = false;
    std::string error;
    if (!ReadStartupSettings({}, &error)) core::LogMessage(error);
    m_alertItem->setVisible(s.alert);
    m_mailItem->setVisible(!s.alert);
    m_systemFolder = themes::SystemFolderPath();
    m_themeRoot = themes::ThemesRootPath();
    m_htmlFolder = m_systemFolder;
    if (auto* page = qobject_cast<BridgePage*>(m_view->page())) {
        page->SetSystemFolder(m_systemFolder);
        page->SetBrowserEvents(
            [this](const std::string& url) {
                SetCurrentUrl(url);
                FocusWindow();
                return RunNavigationRequest(Host(), url, [window = QPointer<TForm1>(this)] {
                    if (window) window->RegisterClassic();
                });
            },
            s.zoom);
    }
    m_services.capture->LoadImportImageSettings(s.captureCommon, s.capturePhoto, s.captureSignature);
    m_services.capture->SetAllReadersAreAdam(s.allReadersAreAdam);
    m_services.capture->SetReaderFolder(s.readerFolder);
    if (!s.readerList.empty()) OpenReadersOrTell(s.readerList);
    services::ConnectedServices::WifiSwitches wifi;
    wifi.autoCreate = s.wifiAuto;
    wifi.silent = s.wifiSilent;
    wifi.deleteUserVersion2 = s.wifiDeleteUserVersion2;
    wifi.alwaysAlert = s.wifiAlwaysAlert;
    wifi.doNotCreateAccount = s.wifiDoNotCreateAccount;
    m_services.connected->SetWifiSettings(s.wifi, wifi);

    // 21
    if (core::IsTabbedParamTrue("Active", s.wifi) || s.wifiAuto) m_services.connected->StartWifiModule();
    // 22-23
    const std::string firstArgument = m_arguments.isEmpty() ? std::string() : core::QStringToCp(m_arguments.first());
    m_adminMode = DecideMode(s.password, firstArgument) == ProgramMode::Administrator;
    m_timResult->setInterval(ResultTimerInterval(s.resultTime));
    // 24-27
    State().language.currentLanguageIndex = 0;
    m_flagBar->CreateLanguageButtons();
    m_flagBar->ArrangeLanguageButtons();
    ShowAdminMenus(m_adminMode);
    ApplyWindowShape();
    m_flagBar->SelectLanguageButton(State().language.currentLanguageIndex);
    // 28-29: the connection is built here and opened by the first data access.
    m_errandNames.clear();
    SetupRegConnection();
    // 30-34
    m_services.capture->LoadPlugins();
    m_alarmSettingsItem->setVisible(true);
    m_services.themes->ConvertOldThemes(m_adminMode);
    initWebPage();
    CloseImStatus();
    // 35-37
    ReadAlarmMailSettings();
    WatchInputEvents();
    ReadVisitorContactFields();
}

void TForm1::ApplyWindowShape() {
    if (m_adminMode) {
        setWindowFlags(Qt::Window);
        PlaceAdministratorWindow();
        menuBar()->show();
    } else {
        m_caption->setText(windowTitle());
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setWindowState(Qt::WindowNoState);
        setGeometry(PrimaryScreenRect());
        menuBar()->hide();
    }
    // A kiosk's visitors get no browser menu (back, reload, inspect).
    m_view->setContextMenuPolicy(m_adminMode ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

void TForm1::PlaceAdministratorWindow() {
    const QRect screen = PrimaryScreenRect();
    setWindowState(Qt::WindowNoState);
    resize(kAdminWindowSize);
    move(screen.x() + (screen.width() - kAdminWindowSize.width()) / 2,
         screen.y() + (screen.height() - kAdminWindowSize.height()) / 2);
    setWindowState(Qt::WindowMaximized);
}

void TForm1::ShowAdminMenus(bool shown) {
    for (QMenu* menu : {m_menuFile, m_menuOptions, m_menuData, m_menuHelp, m_menuSize})
        menu->menuAction()->setVisible(shown);
    m_zoomItem->setVisible(shown);
    menuBar()->setVisible(shown);
}

void TForm1::AdminLogin(const std::string& password) {
    if (m_adminMode) return;
    const std::string& setting = State().app.password;
    if (!setting.empty() && password != setting) {
        std::string typed;
        AskPassword(PasswordPurpose::Administer, typed);
        if (typed.empty()) return;
        if (typed != setting) {
            core::ShowInfoBox("Felaktigt lösenord"_cp);
            return;
        }
    }
    m_adminMode = true;
    QCoreApplication::processEvents();
    m_timBorderSizable->start();
}

void TForm1::timBorderSizableTimer() {
    m_timBorderSizable->stop();
    core::LogMessage("BorderResize");
    QCoreApplication::processEvents();
    LoggedStep("fsNormal", [this] { setWindowFlag(Qt::WindowStaysOnTopHint, false); });
    m_caption->hide();
    LoggedStep("bsSizeable", [this] { setWindowFlags(Qt::Window); });
    LoggedStep("wsMaximized", [this] {
        PlaceAdministratorWindow();
        show();
    });
    QCoreApplication::processEvents();
    ShowAdminMenus(true);
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    QCoreApplication::processEvents();
    LoggedStep("initWebPage", [this] { initWebPage(); });
    QCoreApplication::processEvents();
}

void TForm1::LogOut() {
    m_adminMode = false;
    hide();
    QCoreApplication::processEvents();
    try {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    } catch (...) {
        // The window goes on with the border it has.
    }
    setWindowState(Qt::WindowNoState);
    setGeometry(PrimaryScreenRect());
    show();
    ShowAdminMenus(false);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    initWebPage();
}

void TForm1::SetWindowSize(const QString& caption) {
    // "<width> x <height>"; anything else, or a zero, changes nothing.
    const qsizetype separator = caption.indexOf(QStringLiteral(" x "));
    if (separator < 0) return;
    const int width = caption.left(separator).trimmed().toInt();
    const int height = caption.mid(separator + 3).trimmed().toInt();
    if (width <= 0 || height <= 0) return;
    if (isMaximized()) setWindowState(windowState() & ~Qt::WindowMaximized);
    resize(width, height);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_flagBar->PlaceFlagBar();
    if (isVisible()) m_menuSize->setTitle(QString::asprintf("%d x %d", width(), height()));
}

void TForm1::ShowInMode() {
    if (m_adminMode)
        showMaximized();
    else
        showNormal();
}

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
    if (!connected.WifiSettingsDialog(State().app.layoutFolder, templateFields, themes.VisitorFieldNames(true), true))
        return;
    connected.StartWifiModule();
    State().app.wifi = connected.WifiSettings();
    // The close writes the value again; a refusal now is told at once.
    if (!core::WriteSettingTabbed("Settings", "WiFi", State().app.wifi))
        core::ShowInfoBox("Wi-Fi-inställningarna kunde inte sparas i inställningsfilen."_cp);
    initWebPage();
}

void TForm1::initWebPage() {
    MainSettings& s = State().app;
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
    initWebPage();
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

bool TForm1::FormCloseQuery() {
    if (m_programAskedToClose) return true;
    const std::string& password = State().app.password;
    if (password.empty() || m_adminMode) return true;
    std::string typed;
    AskPassword(PasswordPurpose::Close, typed);
    return !typed.empty() && typed == password;
}

void TForm1::CloseAskedByProgram() {
    m_programAskedToClose = true;
    close();
}

bool TForm1::CloseMustWait() {
    return State().BadgePrint().PrintInProgress() || m_services.capture->CaptureInProgress();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_closed) {
        event->accept();
        return;
    }
    // A close asked while a print or a capture runs (from inside its message pumping) waits for
    // its end: both use objects the close frees.
    if (CloseMustWait()) {
        event->ignore();
        if (!m_closeAfterPrint) {
            m_closeAfterPrint = new QTimer(this);
            m_closeAfterPrint->setInterval(100);
            connect(m_closeAfterPrint, &QTimer::timeout, this, [this] {
                if (CloseMustWait()) return;
                m_closeAfterPrint->stop();
                close();
            });
        }
        m_closeAfterPrint->start();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TForm1::FormClose() {
    m_closed = true;
    m_timIdle->stop();
    m_timResult->stop();
    // A mail started just before closing still goes out; a worker that hangs is left behind.
    services::WaitForWorkers(10000);
    m_services.capture->FreePlugins();
    RemoveKeyboardHook();
    CloseRegConnection();
    if (m_adminMode) m_flagBar->StorePlacement();
    std::string error;
    if (!WriteCloseSettings(m_adminMode, m_services.connected->IoPluginPresent(), {}, &error)) {
        core::LogMessage(error);
        core::ShowInfoBox(error);
    }
}

void TForm1::InstallKeyboardHook() {
    if (m_keyboardHook) return;
    qApp->installEventFilter(this);
    m_keyboardHook = true;
}

void TForm1::RemoveKeyboardHook() {
    if (!m_keyboardHook) return;
    qApp->removeEventFilter(this);
    m_keyboardHook = false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The classic mode owns the keyboard while its window is active: every key event is
    // swallowed, and a fresh key press (no auto-repeat) goes to the kiosk keys. Keys of other
    // windows, dialogs included, pass.
    const QEvent::Type type = event->type();
    if (m_keyboardHook && QApplication::activeWindow() == this && isVisible() &&
        (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress && !key->isAutoRepeat()) m_flagBar->HandleKioskKey(key->key());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace registration
