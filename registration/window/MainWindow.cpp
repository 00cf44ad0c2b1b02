/*
 * Builds the registration window and runs the program's start-up. The constructor fills in missing
 * services, ties them together, lays out the browser panel with its flag bar, makes the timers and
 * puts its page host into State(). FormCreate is a separate, later call: it reads the settings,
 * decides between administrator and kiosk mode, loads the plug-ins and ends with the first page.
 * Page calls arrive through PageCallHandler, navigations through the events FormCreate sets on the
 * page. Steps in FormCreate use what earlier ones read or decided, so their order matters.
 */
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
#include "registration/window/RefusedPlugins.h"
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
// Counts from the start of timAfterReg to its first tick, which clears m_startupGuard.
constexpr int kAfterRegisterTimerMs = 300;
constexpr int kBorderSizableTimerMs = 300;
}  // namespace

// Painted at run time, so no picture file has to be shipped; a QPixmap needs the application
// object to exist first.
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

// The hooks keep the bare pointer of the connected services taken here. Call this after both
// services are in place, and again if the connected ones are ever replaced.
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
    // A page from the factory need not be a BridgePage; FormCreate then skips the browser events
    // and the zoom.
    if (pageFactory) {
        m_view->setPage(pageFactory(m_view));
    } else {
        m_view->setPage(new BridgePage(themes::SystemFolderPath(), PageCallHandler(), m_view));
    }
    // Stretch 1 gives the browser the height the caption leaves, which is all of it while the
    // caption is hidden.
    layout->addWidget(m_view, 1);
    setCentralWidget(client);

    // The flag bar is a child of the panel but not in its layout, so it floats over the page and
    // is placed by its own code. Made after the view, it lies above it.
    m_flagBar = new FlagBar(m_panel);
    FlagBar::Host& host = m_flagBar->host();
    // Area is in panel coordinates, the grab in view coordinates. With the view at (0, 20), an
    // area at (10, 50) is grabbed from (10, 30) of the view.
    host.grabPanel = [this](const QRect& area) { return m_view->grab(area.translated(-m_view->pos())); };
    host.startupGuard = [this] { return m_startupGuard; };
    host.adminMode = [this] { return m_adminMode; };
    host.themePageShowing = [this] { return m_themePage; };
    host.registerClassic = [this] { RegisterClassic(); };

    // Makes the timers without starting them. A repeating one goes on ticking until its handler or
    // another caller stops it.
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
    // The interval 0 is a placeholder: started with it, the timer would fire as soon as the event
    // loop is idle, so a real interval has to be set before the start.
    m_timIdle = makeTimer("timSpecialCloseOnIdle", 0, false);
    m_timBorderSizable = makeTimer("timBorderSizable", kBorderSizableTimerMs, true);
    connect(m_timBorderSizable, &QTimer::timeout, this, &TForm1::timBorderSizableTimer);
    connect(m_timResult, &QTimer::timeout, this, &TForm1::timResultTimer);
    connect(m_timStart, &QTimer::timeout, this, &TForm1::timStartTimer);
    // The timer repeats, so the first tick stops it. Until that tick the flag bar sees the guard
    // FormCreate raised.
    connect(m_timAfterReg, &QTimer::timeout, this, [this] {
        m_timAfterReg->stop();
        m_startupGuard = false;
    });
    // Stopped before the close is asked for, else a close that has to wait would be asked for
    // again at the next tick.
    connect(m_timIdle, &QTimer::timeout, this, [this] {
        m_timIdle->stop();
        CloseAskedByProgram();
    });

    connect(m_view, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
        SetCurrentUrl(url.isLocalFile() ? core::QStringToCp(url.toLocalFile()) : core::QStringToCp(url.toString()));
    });

    // Makes the menu items that FormCreate shows and hides; their pointers are null until then.
    BuildMenus();
    State().pageHost = m_pageHost.get();
}

// Clears the shared page host only if it is still this window's: a window made later has put its
// own there, and that one must stay.
TForm1::~TForm1() {
    RemoveKeyboardHook();
    if (State().pageHost == m_pageHost.get()) State().pageHost = nullptr;
}

// An SQL call counts as answered whatever DoGetSQL gives, and leaves Error untouched; other kinds
// return DoGetAny's own verdict and error. The handler captures the window by bare pointer, so no
// page may use it after the window is gone.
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

// Run it once for a window: a second run would connect AppActivated again, and each activation
// would then call it twice.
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
    // A failed read is logged and the start goes on with whatever State().app holds.
    if (!ReadStartupSettings({}, &error)) core::LogMessage(error);
    // Just one of the two items shows: with alert on it is the alert item, with alert off the mail
    // item.
    m_alertItem->setVisible(s.alert);
    m_mailItem->setVisible(!s.alert);
    m_systemFolder = themes::SystemFolderPath();
    m_themeRoot = themes::ThemesRootPath();
    m_htmlFolder = m_systemFolder;
    if (auto* page = qobject_cast<BridgePage*>(m_view->page())) {
        page->SetSystemFolder(m_systemFolder);
        page->SetBrowserEvents(
            [this](const std::string& url) {
                // Noted before the request is handled, so a command it runs finds the new address,
                // not that of the page being left.
                SetCurrentUrl(url);
                FocusWindow();
                // The callback may come after the window is destroyed; the QPointer is null then
                // and nothing happens.
                return RunNavigationRequest(Host(), url, [window = QPointer<TForm1>(this)] {
                    if (window) window->RegisterClassic();
                });
            },
            s.zoom);
    }
    m_services.capture->LoadImportImageSettings(s.captureCommon, s.capturePhoto, s.captureSignature);
    // The Adam switch and the reader folder are handed over before the readers open, so that
    // opening finds them set.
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
    // The menus, the window shape, the plug-in messages and the theme conversion below take the
    // mode from this flag, so it is settled before them.
    m_adminMode = DecideMode(s.password, firstArgument) == ProgramMode::Administrator;
    // A kiosk without a password would let its visitors in: the operator sets one first. Declined,
    // the kiosk starts all the same, and no corner press opens administrator mode.
    if (!m_adminMode) AskPasswordBeforeKiosk("Kioskl\xE4ge", kKioskPasswordText);
    // Replaces the 3000 ms the constructor gave the timer.
    m_timResult->setInterval(ResultTimerInterval(s.resultTime));
    // 24-27
    State().language.currentLanguageIndex = 0;
    // The buttons are made, then arranged, and selected only after the window has its shape.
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
    TellRefusedPlugins(m_adminMode);
    m_alarmSettingsItem->setVisible(true);
    // Old themes are converted before initWebPage, so the first page shown already comes from the
    // converted ones.
    m_services.themes->ConvertOldThemes(m_adminMode);
    initWebPage();
    CloseImStatus();
    // 35-37
    ReadAlarmMailSettings();
    // Comes after the plug-ins, which bring the I/O module, and after the alarm mail settings, as
    // a mail layout alone can make the evacuation list count as set up.
    WatchInputEvents();
    ReadVisitorContactFields();
}

}  // namespace registration
