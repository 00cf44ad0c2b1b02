// The main window: its creation starts the whole program (FormCreate), its close stops it
// (FormCloseQuery, FormClose). It runs in administrator mode (a sizable window with menus) or in
// kiosk mode (a frameless window over the whole screen, no menus), shows the visitor pages of the
// active theme in its browser panel, or the classic mode with the flag bar, and owns the running
// state and the timers of the program.
//
// The services of capture, of the connected services and of the themes are given to it; the
// defaults are the built ones and stand-ins for what is not built yet. Texts are Windows-1252.
// UI thread only.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "capture/CaptureServices.h"
#include "registration/bridge/BridgePage.h"
#include "registration/settings/MainSettings.h"
#include "registration/visit/SavePost.h"
#include "registration/window/MenuDialogs.h"
#include "services/ConnectedServices.h"
#include "themes/ThemeServices.h"

class QAction;
class QLabel;
class QMenu;
class QPixmap;
class QTimer;
class QUrl;
class QWebEnginePage;
class QWebEngineView;

namespace registration {

class FlagBar;
class MainPageHost;
class MainLanguageEditorHost;
class MainThemeEditorHost;
class VisitAlerts;
class GuestWifiHandOff;
class PageHost;

/// The program's picture (the start-up status window, the about box): the name on a navy field.
QPixmap ProgramLogo();

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    struct Services {
        std::unique_ptr<capture::CaptureServices> capture;
        std::unique_ptr<services::ConnectedServices> connected;
        std::unique_ptr<themes::ThemeServices> themes;
    };
    /// The built services and the stand-ins.
    static Services DefaultServices();

    /// Makes the page of the browser view; the default is a plain QWebEnginePage.
    using PageFactory = std::function<QWebEnginePage*(QObject* parent)>;

    /// Arguments: the program's command-line arguments without the program name.
    explicit TForm1(QStringList arguments, Services services = DefaultServices(), PageFactory pageFactory = {});
    ~TForm1() override;

    /// The start-up: settings, mode, languages, database, plug-ins, start page.
    void FormCreate();
    /// Shows the window in the shape of its mode.
    void ShowInMode();

    /// Shows the start page of the active theme, or the classic mode.
    void initWebPage();
    /// Shows the start page again for settings a dialog changed: at once unless a visitor's
    /// registration is in progress on the page shown (the page's RegistrationInProgress(), else
    /// a field of the page typed into), else the next time the start page comes (after the
    /// registration, "Avbryt", the result time). The check runs in the page: the start page
    /// follows when its answer comes.
    void ShowStartPageWhenIdle();
    /// True while settings wait for the next start page.
    bool StartPageWaiting() const { return m_startPagePending; }
    /// Shows the start page to the next visitor: in the site's first language, then initWebPage.
    void ShowStartPageForNextVisitor();
    /// The menu item "WiFi...": the Wi-Fi settings dialog with the template fields (the visitor
    /// fields and the five credential fields) and the visitor fields; on OK the Wi-Fi service
    /// starts again, [Settings] "WiFi" is written at once and the start page is shown again.
    void EditWifiSettings();
    /// Fills the errand-name cache (a TAB list) from the visitor database.
    void LoadErrandNames();

    // Administrator mode.
    /// Switches to administrator mode when Password is the password setting (compared with
    /// case) or there is none; else asks for it in the password prompt. The window changes
    /// shape 300 ms later (timBorderSizable).
    void AdminLogin(const std::string& password);
    /// "Logga ut": back to kiosk mode, frameless over the whole screen, without menus.
    void LogOut();
    /// A "Size" item: Caption "<width> x <height>"; a maximised window becomes normal first.
    void SetWindowSize(const QString& caption);

    // I/O modules and the evacuation list.
    /// Prepares the evacuation list (connection, field lists, row alerts, layout folder) and
    /// prints it now.
    void RunAlarmList();
    /// The watched input "Alarm": the evacuation list, or the module's error.
    void AdamAlarmInput(const std::string& status);
    /// The watched input "URL": the page the module names in "Data" (a bare page name, looked
    /// for in the theme, the theme root and the language pages), or the module's error.
    void AdamUrlInput(const std::string& status);
    /// The evacuation list's alert of one row (Event 9 per host, 29 per visitor).
    void AlarmRowAlert(int event, const std::string& row, std::string& result);
    /// Whether the evacuation list has somewhere to go: the old [Alarm list] printer and
    /// layout, a mail list layout, or an alarm printer with a layout of its own.
    bool EvacuationListSetUp() const;
    /// The dialogs the menu items open; tests replace entries.
    MenuDialogs& Dialogs() { return m_dialogs; }
    /// Restarts the close-on-idle timer when [Special] "Close on idle" is above 0.
    void RestartIdleTimer();
    /// Whether the window may close now: always when the program asked; else a password set
    /// outside administrator mode must be typed in the password prompt.
    bool FormCloseQuery();
    /// Closes the window because the program itself asks (no password).
    void CloseAskedByProgram();

    /// Navigates the browser to a local page (Windows-1252 path) and makes it the current URL.
    void NavigateToFile(const std::string& path);
    /// The same for an address (an encoded URL text); both wait for the running page call.
    void NavigateToUrl(const std::string& url);
    /// The address of the page shown last: the local path of a file page, else the URL text.
    const std::string& CurrentUrl() const { return m_currentUrl; }
    void SetCurrentUrl(const std::string& url);

    // Running state.
    bool AdminMode() const { return m_adminMode; }
    bool StartupGuard() const { return m_startupGuard; }
    bool ProgramAskedToClose() const { return m_programAskedToClose; }
    bool CaptureRunning() const { return m_captureRunning; }
    void SetCaptureRunning(bool running) { m_captureRunning = running; }
    bool SettingsDialogOpen() const { return m_settingsDialogOpen; }
    bool ThemePageShowing() const { return m_themePage; }
    const std::string& ThemeVersion() const { return m_themeVersion; }
    const std::string& ErrandNames() const { return m_errandNames; }
    const std::string& VisitorEmailField() const { return m_visitorEmailField; }
    const std::string& VisitorSmsNumberField() const { return m_visitorSmsNumberField; }
    const std::string& SystemFolder() const { return m_systemFolder; }
    const std::string& ThemeRoot() const { return m_themeRoot; }
    const std::string& HtmlFolder() const { return m_htmlFolder; }
    bool KeyboardHookInstalled() const { return m_keyboardHook; }

    // Parts of the window.
    QWebEngineView* WebBrowser1() const { return m_view; }
    QWidget* paHtml() const { return m_panel; }
    FlagBar* PaFlagg() const { return m_flagBar; }
    QTimer* timResult() const { return m_timResult; }
    QTimer* timStart() const { return m_timStart; }
    QTimer* timAfterReg() const { return m_timAfterReg; }
    QTimer* timSpecialCloseOnIdle() const { return m_timIdle; }
    QTimer* timBorderSizable() const { return m_timBorderSizable; }
    // The same parts by readable names.
    QWebEngineView* browser() const { return m_view; }
    QWidget* pagePanel() const { return m_panel; }
    FlagBar* flagBar() const { return m_flagBar; }
    QTimer* resultTimer() const { return m_timResult; }
    QTimer* startPageTimer() const { return m_timStart; }
    QTimer* afterRegisterTimer() const { return m_timAfterReg; }
    QTimer* idleCloseTimer() const { return m_timIdle; }
    /// The window as the page commands see it.
    PageHost& Host();
    /// Answers the page calls of a browser view through the page commands on Host().
    BridgePage::CallHandler PageCallHandler();
    /// "&Tema...": the theme editor with the settings-dialog-open flag set; on OK the start page
    /// is shown again. True on OK.
    bool RunThemeEditor();
    /// "&Språk...": the language editor on the current language (the errand names read first when
    /// none are); on "Stäng" the language buttons are made again and the start page is shown.
    /// True on "Stäng".
    bool RunLanguageEditor();
    /// The alert and guest Wi-Fi services of the visit flow behind the page host; an empty one
    /// keeps the stand-in.
    void SetVisitServices(std::unique_ptr<VisitAlerts> alerts, std::unique_ptr<GuestWifiHandOff> wifi);
    /// The services a visit flow of this window runs with (see MainPageHost::VisitFlow).
    VisitFlowServices VisitFlow();

    // What other parts of the program plug in; empty ones do nothing.
    /// The classic registration: the register button's click, also asked for by a page link
    /// whose file name is "Reg".
    std::function<void()> onRegisterClassic;
    /// One card reading, from the card readers or the page command "ReaderEvent"; ReaderIndex,
    /// when given, is the reader it is to count as (the readers set the current index themselves).
    std::function<void(const std::string& reading, std::optional<int> readerIndex)> onReaderEvent;
    /// Runs the classic registration and the reading through the hooks above.
    void RegisterClassic();
    void ReaderEvent(const std::string& reading, std::optional<int> readerIndex);
    capture::CaptureServices& CaptureService() { return *m_services.capture; }
    services::ConnectedServices& ConnectedService() { return *m_services.connected; }
    themes::ThemeServices& ThemeService() { return *m_services.themes; }

protected:
    void closeEvent(QCloseEvent* event) override;
    /// True while a badge prints or a picture is taken: a close then waits for its end.
    bool CloseMustWait();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void timBorderSizableTimer();
    void ShowAdminMenus(bool shown);
    void PlaceAdministratorWindow();
    // The menu items' handlers.
    bool RunSettingsDialog(SettingsGroup group, const std::function<bool()>& dialog);
    /// Writes what a settings dialog changed (Change made before it ran); a refusal is logged and
    /// told. False then.
    bool KeepSettings(SettingsChange& change);
    /// No password is set and the window is to become a kiosk: asks the operator for one (Caption,
    /// Explanation) and keeps it at once. True once a password is set.
    bool AskPasswordBeforeKiosk(std::string_view caption, std::string_view explanation);
    void EditPrintSettings();
    void EditOptionalPrintSettings();
    void EditCaptureSettings();
    void EditMailSettings();
    void EditAlertSettings();
    void EditIoUnits();
    void EditAlarmListSettings();
    void EditReaders();
    void EditClosePassword();
    void EditDatabase();
    void RunOnlineUpdateItem();
    void ReadVisitorContactFields();
    /// Opens the readers of ReaderList with ReaderEvent as their callback; the failures in an
    /// information box, one "name - reason" line a reader.
    void OpenReadersOrTell(const std::string& readerList);
    void PrepareAlarmList();
    void WatchAlarmInput();
    /// Watches "Alarm" when the evacuation list is set up, else says that it is not.
    void WatchAlarmInputIfSetUp();
    void WatchUrlInput();
    void BindPluginServiceHooks();
    void ApplyWindowShape();
    void FormClose();
    void AppActivated();
    void timResultTimer();
    void timStartTimer();
    void InstallKeyboardHook();
    void RemoveKeyboardHook();
    void ReadAlarmMailSettings();
    void WatchInputEvents();
    void FocusWindow();
    void ShowAfterPageCall(const QUrl& url);

    QStringList m_arguments;
    Services m_services;
    std::unique_ptr<MainPageHost> m_pageHost;
    std::unique_ptr<MainThemeEditorHost> m_themeEditorHost;
    std::unique_ptr<MainLanguageEditorHost> m_languageEditorHost;

    bool m_adminMode = false;
    bool m_startupGuard = false;
    bool m_programAskedToClose = false;
    bool m_captureRunning = false;
    bool m_settingsDialogOpen = false;
    bool m_themePage = false;
    bool m_keyboardHook = false;
    bool m_closed = false;
    bool m_startPagePending = false;     // settings wait for the next start page
    bool m_loadLanguagePending = false;  // the language texts are read again at the next start page
    std::string m_themeVersion;
    std::string m_currentUrl;
    unsigned m_navigations = 0;  // navigations started, for the result timer's retry
    std::string m_errandNames;
    std::string m_alarmMailLayout;  // "AlarmMail.Layout", else [Alarm list] "Layout"
    std::string m_visitorEmailField;
    std::string m_visitorSmsNumberField;
    std::string m_systemFolder;
    std::string m_themeRoot;
    std::string m_htmlFolder;

    QWidget* m_panel = nullptr;
    QWebEngineView* m_view = nullptr;
    FlagBar* m_flagBar = nullptr;
    QLabel* m_caption = nullptr;
    QTimer* m_timResult = nullptr;
    QTimer* m_timStart = nullptr;
    QTimer* m_timAfterReg = nullptr;
    QTimer* m_timIdle = nullptr;
    QTimer* m_timBorderSizable = nullptr;
    QTimer* m_closeAfterPrint = nullptr;  // a close waiting for the running print or capture to end

    QMenu* m_menuFile = nullptr;
    QMenu* m_menuOptions = nullptr;
    QMenu* m_menuData = nullptr;
    QMenu* m_menuHelp = nullptr;
    QMenu* m_menuSize = nullptr;
    MenuDialogs m_dialogs = ProgramMenuDialogs();
    QAction* m_zoomItem = nullptr;
    QAction* m_themeItem = nullptr;
    QAction* m_mailItem = nullptr;
    QAction* m_alertItem = nullptr;
    QAction* m_alarmSettingsItem = nullptr;
    QAction* m_ioUnitsItem = nullptr;
    QAction* m_ioUnitsSeparator = nullptr;
    QAction* m_manualItem = nullptr;
    QAction* m_manualSeparator = nullptr;
};

}  // namespace registration
