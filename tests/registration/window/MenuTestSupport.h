// The main window on a temporary program home with recording services and a recording table of
// menu dialogs: every call lands in one log, in order, as "<entry> <arguments>".
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "capture/CaptureServices.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/db/DbIni.h"
#include "core/ui/GenEditString.h"
#include "core/ui/MessageBoxes.h"
#include "registration/RegistrationState.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/DbConnectionLostDialog.h"
#include "registration/window/MainWindow.h"
#include "services/ConnectedServices.h"
#include "tests/registration/support/RegTestSupport.h"
#include "tests/support/TestSupport.h"
#include "themes/ThemeServices.h"

namespace menutest {

using Log = std::vector<std::string>;

// Answers come from the public fields, which a test can change between calls. Actions are logged,
// while plain queries such as HasAlertMessage, AdamHasEvent and WifiSettings stay out of the log,
// so expected logs list only what the window asked to have done.
class Connected : public services::ConnectedServicesStandIn {
public:
    explicit Connected(Log& log) : m_log(log) {}

    bool ioPresent = false;
    std::set<std::string> activeEvents;    // events of active units
    std::set<std::string> inactiveEvents;  // events of inactive units only
    bool managerAnswer = true;
    bool alarmSettingsAnswer = false;
    // Takes effect only together with alarmSettingsAnswer = true; on a cancelled dialog it is
    // ignored.
    AlarmMailSettings afterAlarmSettings;  // what the alarm settings dialog sets on OK
    bool updateAnswer = false;
    std::string lastError = "modulen svarar inte";
    // Empty until PrepareAlarmRun has been called; calling it earlier throws
    // std::bad_function_call. A test calls it to hand over alarm rows itself.
    AlarmRowCallback rowCallback;
    std::map<std::string, std::pair<std::string, std::string>> messages;  // "<Event>.<Channel>"

    bool HasAlertMessage(const std::string& event, const std::string& channel) override {
        return messages.count(event + "." + channel) != 0;
    }
    // A missing message returns false and leaves both output strings untouched. The key is built
    // as in HasAlertMessage: event "A" on channel "B" is looked up as "A.B".
    bool GetAlertMessage(const std::string& event, const std::string& channel, std::string* subject,
                         std::string* body) override {
        auto it = messages.find(event + "." + channel);
        if (it == messages.end()) return false;
        *subject = it->second.first;
        *body = it->second.second;
        return true;
    }
    // No thread is started and nothing is sent. The entry keeps the subject and the "To" value of
    // the tabbed parameters; the body is dropped, so a test cannot check it here.
    void StartMailThread(const std::string& subject, const std::string&, const std::string& params) override {
        m_log.push_back("mail " + subject + " to " + core::GetTabbedParam("To", params));
    }

    bool IoPluginPresent() const override { return ioPresent; }
    // An event found only in inactiveEvents gives false unless includeInactive is set; one in
    // activeEvents gives true either way.
    bool AdamHasEvent(const std::string& event, bool includeInactive) override {
        return activeEvents.count(event) || (includeInactive && inactiveEvents.count(event));
    }
    // The callback is not kept, so no input ever arrives through it; only the request is recorded.
    // It pairs with the "unwatch" entry of DeleteRunningDiTimers.
    bool Dll_AdamGetDiEvent(const std::string& event, InputCallback) override {
        m_log.push_back("watch " + event);
        return true;
    }
    void DeleteRunningDiTimers(const std::string& event) override { m_log.push_back("unwatch " + event); }
    bool Dll_AdamManager() override {
        m_log.push_back("Dll_AdamManager");
        return managerAnswer;
    }
    void SetAdamReaderNames(const std::string& names) override { m_log.push_back("SetAdamReaderNames " + names); }
    std::string AdamLastError() const override { return lastError; }
    void AdamLog(const std::string& msg) override { m_log.push_back("AdamLog " + msg); }
    void InitAlarm(const std::string& connection, const std::string&, const std::string&) override {
        m_log.push_back("InitAlarm " + connection);
    }
    // The brackets keep an empty filter visible: an empty filter and folder "/x/" log
    // "PrepareAlarmRun [] /x/".
    void PrepareAlarmRun(AlarmRowCallback callback, const std::string& filter, const std::string& folder,
                         printing::PrintEngine&) override {
        rowCallback = std::move(callback);
        m_log.push_back("PrepareAlarmRun [" + filter + "] " + folder);
    }
    void PrintAlarmList() override { m_log.push_back("PrintAlarmList"); }
    bool ShowAlarmSettings(const std::string&) override {
        m_log.push_back("ShowAlarmSettings");
        // Applied before returning, so the caller can read the new mail settings as soon as it
        // sees true.
        if (alarmSettingsAnswer) SetAlarmMailSettings(afterAlarmSettings);
        return alarmSettingsAnswer;
    }
    bool RunOnlineUpdate() override {
        m_log.push_back("RunOnlineUpdate");
        return updateAnswer;
    }
    std::string wifiAnswer;  // the Wi-Fi settings on OK; empty: cancelled
    // An empty wifiAnswer means Cancel and keeps the earlier m_wifi, so OK with an empty settings
    // string cannot be played. After OK, WifiSettings returns the new string.
    bool WifiSettingsDialog(const std::string&, const std::string&, const std::string&, bool) override {
        m_log.push_back("WifiSettingsDialog");
        if (wifiAnswer.empty()) return false;
        m_wifi = wifiAnswer;
        return true;
    }
    std::string WifiSettings() const override { return m_wifi; }
    bool StartWifiModule() override { return true; }

private:
    Log& m_log;
    std::string m_wifi;
};

// Holds a reference to the fixture's log, as the other two recorders do, so their entries
// interleave in true call order and the log must outlive the object.
class Capture : public capture::CaptureServicesStandIn {
public:
    explicit Capture(Log& log) : m_log(log) {}

    bool importAnswer = true;
    bool readerAnswer = false;
    std::string editedReaders;  // the reader list on OK
    bool openAnswer = true;
    int currentReader = -1;                   // the reader whose data arrived last
    std::vector<std::string> readerSettings;  // the settings of the readers, by index

    // The flags are written as digits without separators: delay and signature set but not folder
    // gives "ShowImportImageSettings 101".
    bool ShowImportImageSettings(bool delay, bool folder, bool signature) override {
        m_log.push_back("ShowImportImageSettings " + std::to_string(delay) + std::to_string(folder) +
                        std::to_string(signature));
        return importAnswer;
    }
    // Overwrites all three strings with fixed values and logs nothing; a test recognises these
    // values wherever the window stores them.
    void SaveImportImageSettings(std::string& common, std::string& photo, std::string& signature) override {
        common = "Delay=2\tImageDir=/bilder/";
        photo = "Method=1";
        signature = "Method=3";
    }
    bool OpenReaders(const std::string& list, ReaderCallback) override {
        m_log.push_back("OpenReaders " + list);
        return openAnswer;
    }
    void CloseReaders() override { m_log.push_back("CloseReaders"); }
    int CurrentReaderIndex() const override { return currentReader; }
    // Any index outside the list gives an empty string, including the -1 that currentReader starts
    // with. The size is cast to int so that a negative index is compared as signed.
    std::string GetReaderSettings(int index) const override {
        return index >= 0 && index < static_cast<int>(readerSettings.size()) ? readerSettings[index] : std::string();
    }
    std::string GetAdamReaderNames() const override { return "Door"; }
    // The caller's list is replaced only on OK; on Cancel it keeps its old contents.
    bool ShowReaderSettings(const std::string& searchFields, std::string& readerList) override {
        m_log.push_back("ShowReaderSettings " + searchFields);
        if (readerAnswer) readerList = editedReaders;
        return readerAnswer;
    }
    // Five digits in the order select, check-out, check-out-in, prompt, URL: only the first and
    // last offered gives "10001".
    void SetReaderActionOffers(capture::ReaderActionOffers o) override {
        m_log.push_back("SetReaderActionOffers " + std::to_string(o.OfferSelectAction) +
                        std::to_string(o.OfferCheckOutAction) + std::to_string(o.OfferCheckOutInAction) +
                        std::to_string(o.OfferPromptAction) + std::to_string(o.OfferUrlAction));
    }

private:
    Log& m_log;
};

// Calls that are not overridden here run the default theme services. The editors are replaced
// because a test must not wait for a person to answer them.
class Themes : public themes::DefaultThemeServices {
public:
    explicit Themes(Log& log) : m_log(log) {}
    std::function<bool()> themeEditor;     // what the theme editor does; none: cancelled
    std::function<bool()> languageEditor;  // what the language editor does; none: cancelled

    bool ConvertOldThemes(bool) override { return false; }
    bool ShowThemeEditor() override {
        // Logged before the editor function runs, so whatever that function causes to be logged
        // follows this entry. The function is tested before the call because calling an empty one
        // throws.
        m_log.push_back("ShowThemeEditor");
        return themeEditor && themeEditor();
    }
    bool ShowLanguageEditor(const std::string& language) override {
        m_log.push_back("ShowLanguageEditor " + language);
        return languageEditor && languageEditor();
    }

private:
    Log& m_log;
};

/// The menu item with Caption of Window (a menu's own item, or one of a sub-menu); null when none.
inline QAction* FindMenuItem(QMainWindow& window, const QString& caption) {
    // A work list: it starts with the menus of the bar and grows as sub-menus are found, so items
    // of the bar's menus are searched before those further down.
    std::vector<QMenu*> menus;
    for (QAction* top : window.menuBar()->actions())
        if (top->menu()) menus.push_back(top->menu());
    // Walks by index because push_back inside the loop may reallocate the vector, which would
    // invalidate iterators.
    for (std::size_t i = 0; i < menus.size(); ++i)
        for (QAction* action : menus[i]->actions()) {
            if (action->menu()) menus.push_back(action->menu());
            // The comparison is exact, so a mnemonic "&" or trailing dots must be part of the
            // caption. With equal captions the first one found wins.
            if (action->text() == caption) return action;
        }
    return nullptr;
}

/// The child program of the killed-program test (registration_tests --settings-writer HOME).
int RunSettingsWriter(int argc, char** argv);

/// The window, started on a temporary home whose settings file holds Ini, with its services and
/// dialogs recording into log.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHome = core::ProgramFolder();
        core::SetProgramFolder(home.path());
        // Every message box is answered with OK and its text kept, so no box can block a test.
        m_previousResponder = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            boxes.push_back(box.text);
            return core::IDOK;
        });
        // No modal connection-lost dialog: noted, and "Avsluta" at once.
        registration::SetConnectionLostRunner([this](const std::function<bool()>&) {
            boxes.push_back("connection lost");
            return false;
        });
    }
    void TearDown() override {
        // The window goes first, while the log, the responders and the temporary home are still in
        // place for anything its destruction calls. It owns the services, so capture, connected
        // and themes dangle from here on. The database connection is closed next, before the home
        // folder holding its file is removed.
        window.reset();
        registration::CloseRegConnection();
        registration::SetConnectionLostRunner({});
        core::SetMessageBoxResponder(m_previousResponder);
        core::SetProgramFolder(m_savedHome);
    }

    /// Makes and starts the window (FormCreate, shown in its mode).
    void Start(const std::string& ini, QStringList arguments = {}) {
        // A failed assertion leaves only Start, with window still null; the test body carries on
        // unless it checks for fatal failures.
        ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(), ini));
        registration::TForm1::Services services;
        auto c = std::make_unique<Capture>(log);
        auto io = std::make_unique<Connected>(log);
        // The raw pointers are taken before ownership moves to the window, so a test can still
        // reach the recorders afterwards.
        capture = c.get();
        connected = io.get();
        // Copied once, before start-up can ask for them. Later changes must go through connected;
        // changing the fixture's own fields then has no effect.
        io->ioPresent = ioPresent;
        io->activeEvents = activeEvents;
        services.capture = std::move(c);
        services.connected = std::move(io);
        auto th = std::make_unique<Themes>(log);
        themes = th.get();
        services.themes = std::move(th);
        window = std::make_unique<registration::TForm1>(std::move(arguments), std::move(services));
        // Must come after construction, since the table belongs to the window, and before
        // FormCreate, so that a dialog asked for during start-up is recorded instead of opened.
        RecordDialogs();
        window->FormCreate();
        window->ShowInMode();
        if (!keepStartLog) log.clear();
        // Cleared even when keepStartLog is set; that flag preserves only the log.
        boxes.clear();
    }

    /// A visitor database on SQLite in the home, as the shared connection and the settings store.
    void UseDatabase() {
        std::string message;
        bool skip = false;
        ASSERT_TRUE(regtest::PrepareDatabase(regtest::Backend::Sqlite, home.path(), "", &message, &skip)) << message;
        ASSERT_TRUE(registration::EnsureDbConnection());
        core::DbIniSetConnection(registration::kRegConnectionName);
    }

    /// Every dialog of the table records its call and answers with the answers below.
    void RecordDialogs() {
        // A reference, so the assignments change the window's own table. The functions capture the
        // fixture and read the answers when called, so a test may change them after Start.
        registration::MenuDialogs& d = window->Dialogs();
        d.settings = [this](const registration::SettingsDialogInputs&, QWidget*) {
            log.push_back("settings");
            return dialogAnswer;
        };
        d.printSettings = [this](printing::BadgePrintSettings& s) {
            log.push_back("printSettings " + s.printer);
            return dialogAnswer;
        };
        d.optionalPrintSettings = [this](std::string&) {
            log.push_back("optionalPrintSettings");
            return dialogAnswer;
        };
        d.mailSettings = [this](int page, std::string_view, bool areas) {
            log.push_back("mailSettings " + std::to_string(page) + " " + std::to_string(areas));
            return dialogAnswer;
        };
        d.alertSettings = [this](std::string_view, std::string_view, std::string_view, bool areas) {
            log.push_back("alertSettings " + std::to_string(areas));
            return dialogAnswer;
        };
        // Cancelled whatever dialogAnswer says, and the three strings stay as they were.
        d.selectDatabase = [this](std::string*, std::string*, std::string*) {
            log.push_back("selectDatabase");
            return false;
        };
        d.selectLayoutDir = [this](std::string& dir, std::string_view options) {
            log.push_back("selectLayoutDir " + std::string(options));
            if (layoutDirAnswer.empty()) return false;
            dir = layoutDirAnswer;
            return true;
        };
        d.zoom = [this](registration::TForm1&) { log.push_back("zoom"); };
        // The text is replaced before the answer is decided: an empty typed counts as Cancel and
        // also empties the caller's string.
        d.editString = [this](std::string_view caption, std::string_view, std::string& text) {
            log.push_back("editString " + std::string(caption));
            text = typed;
            return !typed.empty();
        };
        d.editNewPassword = [this](std::string_view caption, std::string_view,
                                   const core::NewPasswordOptions& options) {
            // The suffixes show which options the window passed: a required change of an existing
            // password ends in " (set) (required)".
            log.push_back("editNewPassword " + std::string(caption) + (options.passwordSet ? " (set)" : "") +
                          (options.required ? " (required)" : ""));
            return passwordAnswer;
        };
        d.about = [this](std::string_view version, const QPixmap&) { log.push_back("about " + std::string(version)); };
        d.shiftDown = [this] { return shift; };
        d.openDocument = [this](const std::string& path) { log.push_back("openDocument " + path); };
    }

    /// The menu item with Caption (a menu's own item, or one of a sub-menu).
    QAction* Item(const QString& caption) const {
        // A missing item is a non-fatal failure and returns null, so callers must check the
        // pointer, as Click does.
        QAction* action = FindMenuItem(*window, caption);
        if (!action) ADD_FAILURE() << "no menu item " << caption.toStdString();
        return action;
    }
    void Click(const char* utf8Caption) {
        if (QAction* action = Item(QString::fromUtf8(utf8Caption))) action->trigger();
    }

    testsupport::TempDir home;
    // The recorders keep references to this object, so it may be cleared but has to stay in place
    // while the window lives.
    Log log;
    std::vector<std::string> boxes;
    bool ioPresent = false;
    std::set<std::string> activeEvents;
    // Shared by the settings, print, optional print, mail and alert dialogs; the others have
    // answers of their own.
    bool dialogAnswer = false;
    std::string typed;
    core::NewPasswordAnswer passwordAnswer;  // Cancelled unless a test sets it
    bool shift = false;
    bool keepStartLog = false;  // Start keeps what the start-up asked
    std::string layoutDirAnswer;
    Capture* capture = nullptr;
    Connected* connected = nullptr;
    Themes* themes = nullptr;
    std::unique_ptr<registration::TForm1> window;

private:
    std::string m_savedHome;
    core::MessageBoxResponder m_previousResponder;
};

}  // namespace menutest
